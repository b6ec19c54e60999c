// The one worker that writes the local event log, so a busy disk, a full disk or another program holding the
// database never holds up scoring or the round clock. The user-interface thread hands over each event as one
// batch of statements and goes on; the worker runs a batch in one transaction on its own connection, so an
// event's row and the match totals it changes reach the disk together or not at all.
//
// A batch is queued in memory and appended to a queue file beside the database before Post returns, so a
// killed program loses no event it has shown: the next start writes what the file still holds. The
// statements are written so that running them again changes nothing (a row is inserted only when its key and
// index are not there yet, totals are set, not added), which makes that safe whatever the kill interrupted.
// A batch that fails stays at the head of the queue and is tried again, with a growing pause, in order; the
// batches behind it wait. A batch that the database refuses as written (not for being busy, full or
// unreadable) for kSetAsideTries attempts over at least kSetAsideAfterMs can never succeed: it is set aside
// into a file beside the database (SetAsidePath, an SQL script) and the batches behind it go on. Each
// attempt that ends is posted to the notify window as UM_EVENT_LOG_SETTLED (the batch's sequence number,
// and kWritten, kFailed or kSetAside).
//
// While the database takes no batch the queue file is flushed to the disk after each append, so a power
// cut loses no event shown either. The file keeps room set aside on the disk (kQueueReserve), so appends
// still find room on a full disk; an append that finds none leaves the batch in memory only, and the worker
// writes the whole queue file again as soon as the disk takes it. MemoryOnly() counts the batches that a
// close would lose.
//
// Threads: every public member is called on the user-interface thread, except the atomics' readers
// (LastQueued, Settled, Failing), which any thread may call. m_mutex protects the queue, the queue file and
// the flags the worker reads.
#pragma once

#include "platform/WinTypes.h"
#include "records/MatchKeys.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QFile;

using EventLogBatch = std::vector<std::string>; // the statements of one event, run in one transaction

class EventLogWriter {
public:
    EventLogWriter();
    ~EventLogWriter(); // stops and joins
    EventLogWriter(const EventLogWriter&) = delete;
    EventLogWriter& operator=(const EventLogWriter&) = delete;

    // Starts the worker on the local database of that connection string (a database file; a running
    // worker is stopped first) and queues, ahead of anything new, the batches its queue file kept from a
    // program that ended before writing them.
    void Start(const std::string& connectionString, const std::string& databasePath);
    // Lets the worker finish the batch under way and the queue while it writes without failing, then joins
    // it. What is left stays in the queue file for the next start (written whole once more and flushed, when
    // some of it was in memory only).
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    const std::string& connectionString() const { return m_connection; }

    // The window told of each settled batch (0: none).
    void SetNotifyWindow(HWND hwnd);
    // Queues the batch behind everything queued and returns at once with its sequence number (0 when no
    // worker runs: nothing is queued). The local database's other writers (registration, the result
    // browser) queue theirs here too, with the window that is posted UM_LOCAL_DB_WRITTEN after each attempt
    // at it (the batch's sequence number, and kWritten, kFailed or kSetAside).
    std::uint64_t Post(EventLogBatch batch, HWND replyTo = 0);

    // The sequence number of the last batch queued, and the highest one whose attempt has ended.
    std::uint64_t LastQueued() const { return m_lastQueued.load(); }
    std::uint64_t Settled() const { return m_settled.load(); }
    // The last attempt failed and batches wait to be tried again.
    bool Failing() const { return m_failing.load(); }
    // Batches queued that are neither in the database nor in the queue file: a close now would lose them.
    int MemoryOnly() const;
    // The keys given to matches on this database, by this run and earlier ones (read at Start).
    // User-interface thread only.
    MatchKeyLedger& matchKeys() { return m_keys; }
    // Some batch not yet written (one an earlier run left in the queue file included) holds the text.
    bool Mentions(const std::string& text) const;
    // The file that keeps the batches set aside ("" before the first Start).
    const std::string& SetAsidePath() const { return m_setAsidePath; }

    // What an ended attempt was, in UM_EVENT_LOG_SETTLED's lParam.
    static constexpr LPARAM kFailed = 0;
    static constexpr LPARAM kWritten = 1;
    static constexpr LPARAM kSetAside = 2;
    static constexpr int kSetAsideTries = 5;
    static constexpr int kSetAsideAfterMs = 30'000;
    static constexpr long long kQueueReserve = 256 * 1024;

    // Tests and shutdown only: waits at most waitMs until nothing is queued; true when written.
    bool WaitWritten(int waitMs);
    // Tests: the pause before the next attempt after a failure (ms); it doubles after each failure, to 5 s.
    void SetRetryPauseForTests(int ms) { m_firstPauseMs = ms; }
    // Tests: how long a batch the database refuses as written is tried before it is set aside.
    void SetSetAsideForTests(int tries, int afterMs) {
        m_setAsideTries = tries;
        m_setAsideAfterMs = afterMs;
    }

private:
    struct Job {
        std::uint64_t sequence;
        EventLogBatch batch;
        bool inFile = true; // its record is in the queue file
        HWND replyTo = 0;
    };
    void Run();
    // Under m_mutex: the queue file's record of the batch appended, whole or not at all; false when not.
    bool AppendToFile(const EventLogBatch& batch);
    // Under m_mutex: the batches the queue file kept queued, and a damaged end cut off.
    void ReadFile();
    // Worker: the queue file written whole again from the queue (when some batch is in memory only) and
    // flushed to the disk (when appended to since the last flush).
    void TendFile(bool rewrite);
    // Worker: the batch appended to the set-aside file, flushed; false when the disk did not take it.
    bool SetAside(const Job& job, const std::string& error);

    std::string m_connection;
    std::string m_queuePath;
    std::string m_setAsidePath;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;    // the worker: a batch, or the stop flag
    std::condition_variable m_written; // the owner: the queue ran empty
    std::deque<Job> m_queue;           // the batch under way stays at the front until it is written
    std::unique_ptr<QFile> m_file;     // the queue file, open for appending while the worker runs
    std::int64_t m_fileSize = 0;       // its length, kept here so that an append asks the disk nothing
    bool m_fileStale = false;          // some queued batch is not in the file
    bool m_unflushed = false;          // appended to since the worker last flushed it
    bool m_stop = false;
    HWND m_notify = 0;
    MatchKeyLedger m_keys;
    std::atomic<int> m_firstPauseMs{100};
    std::atomic<int> m_setAsideTries{kSetAsideTries};
    std::atomic<int> m_setAsideAfterMs{kSetAsideAfterMs};
    std::thread m_thread;
    std::atomic<std::uint64_t> m_lastQueued{0};
    std::atomic<std::uint64_t> m_settled{0};
    std::atomic<bool> m_failing{false};
};

// The program's writer of the local event log.
EventLogWriter& TheEventLogWriter();
