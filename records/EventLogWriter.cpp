#include "records/EventLogWriter.h"

#include "app/AdoObject.h"
#include "app/Messages.h"
#include "platform/DebugOutput.h"
#include "platform/DurableFile.h"
#include "platform/WindowMessages.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// A lock another program holds makes an attempt fail after this long, so the operator hears of it and the
// links are not held for the whole wait; the worker then tries again.
constexpr int kBusyTimeoutMs = 250;
constexpr int kMaxPauseMs = 5'000;

// A record of the queue file: the magic, the payload's length and checksum (little-endian), then the
// statements, each ended by a NUL. A record cut short by a crash fails its checksum and ends the file.
constexpr char kMagic[4] = {'E', 'V', 'Q', '1'};
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint32_t kMaxPayload = 1u << 20;

std::uint32_t Checksum(const char* data, std::size_t size) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 16777619u;
    }
    return hash;
}

void PutU32(char* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t GetU32(const char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

QByteArray Record(const EventLogBatch& batch) {
    QByteArray payload;
    for (const std::string& statement : batch) {
        payload.append(statement.data(), static_cast<qsizetype>(statement.size()));
        payload.append('\0');
    }
    char header[kHeaderSize];
    std::memcpy(header, kMagic, 4);
    PutU32(header + 4, static_cast<std::uint32_t>(payload.size()));
    PutU32(header + 8, Checksum(payload.constData(), static_cast<std::size_t>(payload.size())));
    return QByteArray(header, kHeaderSize) + payload;
}

} // namespace

EventLogWriter::EventLogWriter() = default;

EventLogWriter::~EventLogWriter() {
    Stop();
}

void EventLogWriter::Start(const std::string& connectionString, const std::string& databasePath) {
    Stop();
    m_connection = connectionString;
    m_queuePath = databasePath + "-queue";
    m_setAsidePath = databasePath + "-set-aside.sql";
    m_keys.Open(databasePath + "-keys");
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_failing = false;
        m_fileStale = false;
        m_unflushed = false;
        ReadFile();
        m_file = std::make_unique<QFile>(QString::fromStdString(m_queuePath));
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            DebugPrintf("event log: the queue file %s cannot be opened (%s); a killed program loses the "
                        "events not yet written",
                        m_queuePath.c_str(), m_file->errorString().toStdString().c_str());
        m_fileSize = m_file->isOpen() ? m_file->size() : 0;
        if (m_file->isOpen() && !platform::ReserveSpace(m_file->handle(), m_fileSize + kQueueReserve))
            DebugPrintf("event log: no room could be set aside for the queue file %s", m_queuePath.c_str());
    }
    m_thread = std::thread(&EventLogWriter::Run, this);
}

void EventLogWriter::ReadFile() {
    QFile file(QString::fromStdString(m_queuePath));
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return;
    const QByteArray all = file.readAll();
    qsizetype at = 0;
    int kept = 0;
    while (all.size() - at >= static_cast<qsizetype>(kHeaderSize)) {
        const char* header = all.constData() + at;
        const std::uint32_t size = GetU32(header + 4);
        if (std::memcmp(header, kMagic, 4) != 0 || size > kMaxPayload ||
            all.size() - at - static_cast<qsizetype>(kHeaderSize) < static_cast<qsizetype>(size))
            break;
        const char* payload = header + kHeaderSize;
        if (Checksum(payload, size) != GetU32(header + 8))
            break;
        EventLogBatch batch;
        for (std::size_t i = 0; i < size;) {
            const std::size_t end = std::find(payload + i, payload + size, '\0') - payload;
            batch.emplace_back(payload + i, end - i);
            i = end + 1;
        }
        m_queue.push_back(Job{++m_lastQueued, std::move(batch), true, 0});
        ++kept;
        at += static_cast<qsizetype>(kHeaderSize + size);
    }
    if (at != all.size()) {
        DebugPrintf("event log: the queue file %s ends in a damaged record; cut back to its %d whole ones",
                    m_queuePath.c_str(), kept);
        file.resize(at);
    }
    if (kept > 0)
        DebugPrintf("event log: %d events of an earlier run are written now", kept);
}

void EventLogWriter::Stop() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // What is left must be in the file, on the disk, for the next start.
    bool stale;
    {
        std::lock_guard lock(m_mutex);
        stale = m_fileStale;
        m_unflushed = m_unflushed || !m_queue.empty();
    }
    TendFile(stale);
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty())
        DebugPrintf("event log: %d events are left in %s for the next start",
                    static_cast<int>(m_queue.size()), m_queuePath.c_str());
    const int lost = static_cast<int>(
        std::count_if(m_queue.begin(), m_queue.end(), [](const Job& job) { return !job.inFile; }));
    if (lost > 0)
        DebugPrintf("event log: %d of them could not be written to the disk at all and are lost", lost);
    m_queue.clear();
    m_file.reset();
    m_settled = m_lastQueued.load(); // nothing waits for a worker that is gone
    m_failing = false;
    m_written.notify_all();
}

void EventLogWriter::SetNotifyWindow(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    m_notify = hwnd;
}

std::uint64_t EventLogWriter::Post(EventLogBatch batch, HWND replyTo) {
    if (!IsRunning()) {
        DebugPrintf("event log: no writer runs; an event of %d statements is not written",
                    static_cast<int>(batch.size()));
        return 0;
    }
    std::uint64_t sequence;
    {
        std::lock_guard lock(m_mutex);
        const bool inFile = AppendToFile(batch);
        m_fileStale = m_fileStale || !inFile;
        m_unflushed = true;
        sequence = ++m_lastQueued;
        m_queue.push_back(Job{sequence, std::move(batch), inFile, replyTo});
    }
    m_wake.notify_one();
    return sequence;
}

bool EventLogWriter::Mentions(const std::string& text) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_queue.begin(), m_queue.end(), [&](const Job& job) {
        return std::any_of(job.batch.begin(), job.batch.end(), [&](const std::string& statement) {
            return statement.find(text) != std::string::npos;
        });
    });
}

bool EventLogWriter::AppendToFile(const EventLogBatch& batch) {
    if (!m_file || !m_file->isOpen())
        return false;
    const QByteArray record = Record(batch);
    const qint64 before = m_fileSize;
    if (m_file->write(record) == record.size()) {
        m_fileSize += record.size();
        return true;
    }
    // A full disk takes part of the record at most: cut it off, so the records after it still read.
    DebugPrintf("event log: the queue file %s did not take an event (%s); it waits in memory until the disk "
                "takes it",
                m_queuePath.c_str(), m_file->errorString().toStdString().c_str());
    m_fileSize = m_file->resize(before) ? before : m_file->size();
    return false;
}

int EventLogWriter::MemoryOnly() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(
        std::count_if(m_queue.begin(), m_queue.end(), [](const Job& job) { return !job.inFile; }));
}

void EventLogWriter::TendFile(bool rewrite) {
    if (rewrite) {
        // Written beside the file and renamed over it; the batches queued meanwhile are appended to the new
        // file under the mutex, since the user-interface thread may have appended them to the old one.
        std::uint64_t last = 0;
        QByteArray whole;
        {
            std::lock_guard lock(m_mutex);
            for (const Job& job : m_queue)
                whole += Record(job.batch);
            last = m_lastQueued.load();
        }
        std::string error;
        if (!platform::ReplaceFileDurably(m_queuePath, std::string_view(whole.constData(), whole.size()),
                                          &error)) {
            DebugPrintf("event log: the queue file is still not written: %s", error.c_str());
            return;
        }
        auto file = std::make_unique<QFile>(QString::fromStdString(m_queuePath));
        std::lock_guard lock(m_mutex);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            DebugPrintf("event log: the queue file %s cannot be opened again (%s)", m_queuePath.c_str(),
                        file->errorString().toStdString().c_str());
            return;
        }
        m_file = std::move(file);
        m_fileSize = m_file->size();
        m_fileStale = false;
        for (Job& job : m_queue) {
            job.inFile = job.sequence <= last || AppendToFile(job.batch);
            m_fileStale = m_fileStale || !job.inFile;
        }
        if (!m_fileStale)
            DebugPrintf("event log: every event waiting is in the queue file %s again", m_queuePath.c_str());
        m_unflushed = true; // what was appended to it just now
        platform::ReserveSpace(m_file->handle(), m_fileSize + kQueueReserve);
    }
    int handle;
    {
        std::lock_guard lock(m_mutex);
        if (!m_unflushed)
            return;
        m_unflushed = false;
        if (!m_file || !m_file->isOpen())
            return;
        handle = m_file->handle(); // the file is replaced and closed by this thread only
    }
    std::string error;
    if (!platform::SyncToDisk(handle, &error)) {
        // The file may not hold what it took: it is written whole again after the next attempt.
        DebugPrintf("event log: %s", error.c_str());
        std::lock_guard lock(m_mutex);
        m_fileStale = true;
    }
}

bool EventLogWriter::SetAside(const Job& job, const std::string& error) {
    QByteArray text = "-- event " + QByteArray::number(static_cast<qulonglong>(job.sequence)) +
                      ", set aside " + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ": " +
                      QByteArray::fromStdString(error).replace('\n', ' ') + "\nBEGIN;\n";
    for (const std::string& statement : job.batch)
        text += QByteArray::fromStdString(statement) + ";\n";
    text += "COMMIT;\n";
    QFile file(QString::fromStdString(m_setAsidePath));
    const qint64 before = file.exists() ? file.size() : 0;
    std::string why;
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) &&
        file.write(text) == text.size() && platform::SyncToDisk(file, &why))
        return true;
    DebugPrintf("event log: the batch of event %llu could not be set aside in %s (%s %s); it is kept",
                static_cast<unsigned long long>(job.sequence), m_setAsidePath.c_str(),
                file.errorString().toStdString().c_str(), why.c_str());
    if (file.isOpen())
        file.resize(before);
    return false;
}

bool EventLogWriter::WaitWritten(int waitMs) {
    std::unique_lock lock(m_mutex);
    return m_written.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_queue.empty(); });
}

void EventLogWriter::Run() {
    CAdoObject db; // this worker's own connection, used on this thread only
    db.SetBusyTimeout(kBusyTimeoutMs);
    std::string error;           // why the last attempt failed
    bool statementFault = false; // ... and whether the batch itself is at fault
    const auto failed = [&](const std::string& what) {
        error = what + ": " + db.lastError();
        statementFault = db.statementFault();
        DebugPrintf("event log: %s", error.c_str());
        return false;
    };
    const auto write = [&](const EventLogBatch& batch) {
        if (!db.bOpen && !db.Open(m_connection.c_str()))
            return failed("the local database does not open");
        if (!db.Execute("BEGIN IMMEDIATE"))
            return failed("no write access");
        for (const std::string& statement : batch)
            if (!db.Execute("%s", statement.c_str())) {
                failed("not written (" + statement + ")");
                db.Execute("ROLLBACK");
                return false;
            }
        if (!db.Execute("COMMIT")) {
            failed("commit failed");
            db.Execute("ROLLBACK");
            statementFault = false;
            return false;
        }
        return true;
    };
    using Clock = std::chrono::steady_clock;
    int pauseMs = 0;
    // The head's refusals as written in a row, and when the first of them came.
    std::uint64_t refusedSequence = 0;
    int refusals = 0;
    Clock::time_point firstRefusal;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            job = m_queue.front(); // stays queued until it is written
        }
        const bool ok = write(job.batch);
        LPARAM result = ok ? kWritten : kFailed;
        if (!ok && statementFault) {
            if (refusedSequence != job.sequence) {
                refusedSequence = job.sequence;
                refusals = 0;
                firstRefusal = Clock::now();
            }
            ++refusals;
            if (refusals >= m_setAsideTries.load() &&
                Clock::now() - firstRefusal >= std::chrono::milliseconds(m_setAsideAfterMs.load()) &&
                SetAside(job, error)) {
                DebugPrintf("event log: the batch of event %llu can never be written; it is set aside in %s",
                            static_cast<unsigned long long>(job.sequence), m_setAsidePath.c_str());
                result = kSetAside;
            }
        } else if (!ok) {
            refusals = 0; // the database's state, not the batch: it may well be taken later
        }
        HWND notify;
        bool rewrite = false;
        int emptied = -1; // the queue file's handle, when it was emptied
        {
            std::lock_guard lock(m_mutex);
            if (result != kFailed) {
                m_queue.pop_front();
                if (m_queue.empty() && m_file && m_file->isOpen() && m_file->resize(0)) {
                    m_fileSize = 0; // all of it is in the database (or set aside) now
                    m_fileStale = false;
                    emptied = m_file->handle();
                } else if (result == kSetAside) {
                    m_fileStale = true; // a next start must not find it again
                }
            }
            // A failure settles every batch queued so far: the links do not wait while the disk does not
            // take them.
            m_settled = result == kFailed ? m_lastQueued.load() : job.sequence;
            m_failing = result == kFailed;
            notify = m_notify;
            rewrite = m_fileStale && result != kWritten;
        }
        if (emptied >= 0)
            platform::ReserveSpace(emptied, kQueueReserve); // the room a truncation gave back
        // A batch with a window of its own (a deletion) that is set aside is told there; the view's notice
        // speaks of events.
        if (notify)
            PostMessage(notify, UM_EVENT_LOG_SETTLED, static_cast<WPARAM>(job.sequence),
                        job.replyTo && result == kSetAside ? kWritten : result);
        if (job.replyTo)
            PostMessage(job.replyTo, UM_LOCAL_DB_WRITTEN, static_cast<WPARAM>(job.sequence), result);
        if (result != kFailed) {
            if (rewrite)
                TendFile(true);
            pauseMs = 0;
            m_written.notify_all();
            continue;
        }
        // While the database takes nothing the queue file is what keeps the events: written whole again
        // when the disk refused some of it, and flushed after every append.
        TendFile(rewrite);
        pauseMs = pauseMs == 0 ? m_firstPauseMs.load() : std::min(pauseMs * 2, kMaxPauseMs);
        const auto due = Clock::now() + std::chrono::milliseconds(pauseMs);
        std::unique_lock lock(m_mutex);
        while (!m_stop && Clock::now() < due) {
            if (m_wake.wait_until(lock, due, [&] { return m_stop || m_unflushed; }) && !m_stop) {
                lock.unlock();
                TendFile(false);
                lock.lock();
            }
        }
        if (m_stop)
            break;
    }
    db.Close();
}

EventLogWriter& TheEventLogWriter() {
    static EventLogWriter writer;
    return writer;
}
