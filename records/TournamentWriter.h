// The one worker that writes into the tournament results database, so a slow or lost server never holds up
// scoring or the round clock. Statements wait in one ordered queue and run on the worker's own connection,
// which it opens (again) when needed. Each statement carries full values, so a newer statement of a row
// takes the place of the one still waiting: it goes behind what was queued meanwhile, and the row ends with
// the newest values. A statement the server could not be asked (no connection, a lost one, no answer in
// time) stays first in the queue and is sent again every kRetryMs until the server takes it. A statement
// the server refuses is reported on the debug output and counted, never taken for written.
//
// What waits is kept in a store file once a write has been outstanding for kHeldMs (or the server could not
// be reached), and when the worker stops; a later Start sends it first. A helper thread of the writer keeps
// the file, so neither the owner nor the worker waits for the disk.
//
// Threads: every public member is called on the user-interface thread (the owner), except RunAndWait and
// the Stop that follows a BeginStop, which a helper thread may call while the owner's event loop turns;
// the worker runs the statements, the keeper writes the store. m_mutex protects the queue, the statement
// under way and the flags the worker and the keeper read.
#pragma once

#include "records/TournamentStatements.h"
#include "records/TournamentWriteStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TournamentWriter {
public:
    enum class State { Stopped, Starting, Running, Stopping };
    // The pause between two attempts while the server cannot be reached.
    static constexpr int kRetryMs = 1000;
    // A write outstanding this long is shown to the operator and kept on disk, whatever the statement's
    // time-out.
    static constexpr int kHeldMs = 1500;

    TournamentWriter() = default;
    ~TournamentWriter(); // stops and joins
    TournamentWriter(const TournamentWriter&) = delete;
    TournamentWriter& operator=(const TournamentWriter&) = delete;

    // Starts the worker for that ODBC connection text (a running one is stopped first). It connects when the
    // first statement arrives. storePath names the file that keeps what waits ("" for none); the writes a
    // stop left, in memory or in that file, go first. Writes kept for another server are not sent: they are
    // moved to a file of their own, and the returned text (else empty) tells the operator where.
    std::u16string Start(const std::string& connectionText, int connectSeconds, int statementSeconds,
                         const std::string& storePath = {});
    // Tells the worker to end without waiting for it: it goes on while the server takes what waits, and
    // ends at the first write the server is not reached for, or once nothing waits. Nothing is queued from
    // then on. False when no worker runs.
    bool BeginStop();
    // BeginStop, then joins the worker and keeps what still waits in the store file (in memory, for the next
    // Start, when there is no store or it cannot be written). After BeginStop it may be called on another
    // thread, while the owner's thread goes on. With waitMs >= 0 the worker is waited for that long at
    // most: a worker still in a statement then (a server that stopped answering) is left to end on its own,
    // and what waits, the statement under way included, is kept in the store file; false then.
    bool Stop(int waitMs = -1);
    // A worker a bounded Stop left behind has not ended yet; a Start would wait for it.
    bool LeftBehind() const;
    bool IsRunning() const { return m_state.load() == State::Running; }

    // Queues the statements behind everything queued and returns at once. False when the worker is not
    // running (nothing is queued).
    bool Post(TournamentBatch batch);
    // Queues one statement behind everything queued (instead of a waiting one of its row) and waits at most
    // waitMs for it to run. True only when it ran without a database error. While the server is not reached
    // it returns false at once, and the statement stays queued to be written when the server is back.
    bool RunAndWait(TournamentStatement statement, int waitMs);
    // Waits at most waitMs until nothing waits or runs; true when idle.
    bool WaitIdle(int waitMs);

    // The writes that have not reached the server yet: those queued and the one under way. held: the server
    // was not reached at the last attempt, or one of them has been outstanding for kHeldMs. unkept: the
    // store file could not be written the last time it was tried (a full disk), so a close would lose them.
    struct Backlog {
        std::size_t writes = 0;
        bool held = false;
        bool unkept = false;
    };
    Backlog Pending() const;

    // Statements written, and refused, since Start. One kept to be sent again is neither until its end.
    std::uint64_t WrittenCount() const { return m_written.load(); }
    std::uint64_t FailedCount() const { return m_failed.load(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Outcome;
    struct Job {
        TournamentStatement statement;
        std::string key; // the statement's row key
        // Those who wait for the statement; a newer one of the row answers them in its place.
        std::vector<std::shared_ptr<Outcome>> outcomes;
        Clock::time_point since; // when the row's oldest write not yet taken was queued
    };
    // Queues the job behind everything queued, in place of a waiting job of its row. m_mutex held.
    void QueueLocked(Job job);
    Clock::time_point OldestLocked() const;
    bool HeldLocked(Clock::time_point now) const;
    TournamentKeptWrites KeptLocked() const;
    void Run(std::string connectionText, int connectSeconds, int statementSeconds);
    void Keep();

    std::atomic<State> m_state{State::Stopped};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the worker: a job or the stop flag
    std::condition_variable m_idle; // the owner: the queue ran empty
    std::condition_variable m_keep; // the keeper: a change, or the stop flag
    std::deque<Job> m_queue;
    std::optional<Job> m_current; // the job under way
    bool m_unreachable = false;   // the last attempt could not reach the server
    bool m_stop = false;
    bool m_ended = false;       // the worker has left its loop
    bool m_leftBehind = false;  // a bounded Stop returned before the worker ended
    std::string m_server;       // TournamentServerOf the connection the writes are meant for
    std::string m_storePath;    // "" for none
    std::uint64_t m_change = 0; // counts the changes of what is outstanding
    std::uint64_t m_kept = 0;   // the change the store file holds
    bool m_stored = false;      // the store file holds writes
    bool m_unkept = false;      // the last save of the store file failed
    std::thread m_thread;
    std::thread m_keeper;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_failed{0};
};

// The program's writer of the tournament results database.
TournamentWriter& TheTournamentWriter();
