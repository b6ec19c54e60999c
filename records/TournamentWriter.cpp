#include "records/TournamentWriter.h"

#include "app/AdoObject.h"
#include "platform/DebugOutput.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <chrono>
#include <vector>

struct TournamentWriter::Outcome {
    bool done = false;
    bool ok = false;
};

namespace {

enum class Written { Yes, Refused, Unreachable };

// Runs one statement, reconnecting once when the connection turns out to be gone (a restarted server).
Written Write(CAdoObject& db, const std::string& connectionText, const TournamentStatement& s) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db.bOpen && !db.Open(connectionText.c_str())) {
            db.Close();
            DebugPrintf("tournament database: not connected (%s); kept to be sent again: %s",
                        db.lastError().c_str(), s.sql.c_str());
            return Written::Unreachable;
        }
        if (db.ExecuteBound(s.sql, s.values)) {
            if (db.rowsAffected() == 0)
                DebugPrintf("tournament database: no row of the active tournament matched: %s",
                            s.sql.c_str());
            return Written::Yes;
        }
        if (!db.connectionLost()) {
            // Some drivers report a broken connection as a plain error: only a server that still answers has
            // refused the statement.
            const std::string refusal = db.lastError();
            if (db.ExecuteBound("SELECT 1", {})) {
                DebugPrintf("tournament database: refused (%s): %s", refusal.c_str(), s.sql.c_str());
                return Written::Refused;
            }
        }
        db.Close();
    }
    DebugPrintf("tournament database: connection lost (%s); kept to be sent again", db.lastError().c_str());
    return Written::Unreachable;
}

} // namespace

TournamentWriter::~TournamentWriter() {
    Stop();
}

std::u16string TournamentWriter::Start(const std::string& connectionText, int connectSeconds,
                                       int statementSeconds, const std::string& storePath) {
    Stop();
    m_state = State::Starting;
    m_written = 0;
    m_failed = 0;
    const std::string server = TournamentServerOf(connectionText);
    std::u16string note;
    {
        std::lock_guard lock(m_mutex);
        // What a stop left in memory is what its store holds, or newer.
        TournamentKeptWrites kept = KeptLocked();
        const std::string storeOfKept = m_storePath;
        const bool inMemory = !kept.statements.empty();
        if (!inMemory && !storePath.empty() && !ReadTournamentWrites(storePath, kept))
            DebugPrintf("tournament database: %s could not be read whole; %zu write(s) taken from it",
                        storePath.c_str(), kept.statements.size());
        m_queue.clear();
        if (!kept.statements.empty() && kept.server != server) {
            // Rows of the same codes on another server are other matches: these wait for their own server.
            const std::string aside =
                (storeOfKept.empty() ? storePath : storeOfKept) + "-" +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
            const bool saved = !aside.starts_with('-') && SaveTournamentWrites(aside, kept);
            DebugPrintf("tournament database: %zu write(s) for %s are not sent to %s%s%s",
                        kept.statements.size(), kept.server.c_str(), server.c_str(),
                        saved ? "; kept in " : "", saved ? aside.c_str() : "");
            if (saved) {
                note = u"Results of an earlier match wait for another results database and are not sent "
                       u"to this one.\r\nThey are kept in " +
                       QString::fromStdString(aside).toStdU16String();
                if (storePath == storeOfKept || storeOfKept.empty())
                    SaveTournamentWrites(storePath, {});
            }
            kept.statements.clear();
        }
        const Clock::time_point earlier = Clock::now() - std::chrono::milliseconds(kHeldMs);
        for (TournamentStatement& s : kept.statements) {
            std::string key = s.rowKey();
            QueueLocked(Job{std::move(s), std::move(key), {}, earlier});
        }
        if (!m_queue.empty())
            DebugPrintf("tournament database: %zu write(s) of an earlier run wait to be sent",
                        m_queue.size());
        m_server = server;
        m_storePath = storePath;
        m_stored = !m_queue.empty();
        // Writes a stop left in memory are written to the store again: its save may have failed.
        m_kept = ++m_change - (inMemory && m_stored ? 1 : 0);
        m_stop = false;
        m_ended = false;
        m_leftBehind = false;
        m_unreachable = false;
        m_unkept = false;
    }
    m_thread = std::thread(&TournamentWriter::Run, this, connectionText, connectSeconds, statementSeconds);
    m_keeper = std::thread(&TournamentWriter::Keep, this);
    m_state = State::Running;
    return note;
}

bool TournamentWriter::BeginStop() {
    if (!m_thread.joinable())
        return false;
    m_state = State::Stopping;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_keep.notify_all();
    return true;
}

bool TournamentWriter::Stop(int waitMs) {
    if (!BeginStop())
        return true;
    if (waitMs >= 0) {
        std::unique_lock lock(m_mutex);
        if (!m_idle.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_ended; })) {
            // A server frozen in the middle of a statement never enforces its time-out: the worker may wait
            // for ever. What it holds goes to the store now, so the next start sends it; the worker writes
            // it too if the server wakes first, and a row written twice ends with the same values.
            const TournamentKeptWrites kept = KeptLocked();
            const std::string path = m_storePath;
            m_leftBehind = true;
            lock.unlock();
            if (m_keeper.joinable())
                m_keeper.join(); // it ends at the stop flag
            const bool saved = !path.empty() && SaveTournamentWrites(path, kept);
            DebugPrintf("tournament database: the server has not answered for %d ms; %zu write(s) kept %s, "
                        "the writer is left to end on its own",
                        waitMs, kept.statements.size(), saved ? ("in " + path).c_str() : "nowhere");
            lock.lock();
            m_unkept = !kept.statements.empty() && !saved;
            return false;
        }
    }
    m_thread.join();
    if (m_keeper.joinable())
        m_keeper.join();
    TournamentKeptWrites kept;
    std::string path;
    {
        std::lock_guard lock(m_mutex);
        kept = KeptLocked();
        path = m_storePath;
        // Whoever still waits is answered: the write stays, to be sent after the next start.
        for (Job& job : m_queue) {
            for (const auto& outcome : job.outcomes)
                outcome->done = true;
            job.outcomes.clear();
        }
    }
    m_idle.notify_all();
    const bool saved = !path.empty() && SaveTournamentWrites(path, kept);
    if (!kept.statements.empty())
        DebugPrintf("tournament database: %zu write(s) not taken by the server; kept %s to be sent after the "
                    "next start",
                    kept.statements.size(), saved ? ("in " + path).c_str() : "in memory only");
    {
        std::lock_guard lock(m_mutex);
        m_unkept = !path.empty() && !saved;
        if (saved) {
            // The file holds them now; a later Start reads them back from it, as the next run of the program
            // does.
            m_queue.clear();
            m_stored = !kept.statements.empty();
        }
        m_leftBehind = false;
    }
    m_state = State::Stopped;
    return true;
}

bool TournamentWriter::LeftBehind() const {
    std::lock_guard lock(m_mutex);
    return m_leftBehind && !m_ended;
}

void TournamentWriter::QueueLocked(Job job) {
    const auto waiting =
        std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& j) { return j.key == job.key; });
    if (waiting != m_queue.end()) {
        // The newer values go where the older would have been overwritten by them: behind what was queued
        // meanwhile, which may write some of the same columns of the row.
        job.since = std::min(job.since, waiting->since);
        job.outcomes.insert(job.outcomes.end(), waiting->outcomes.begin(), waiting->outcomes.end());
        m_queue.erase(waiting);
    }
    m_queue.push_back(std::move(job));
    ++m_change;
}

bool TournamentWriter::Post(TournamentBatch batch) {
    if (!IsRunning()) {
        for (const TournamentStatement& s : batch)
            DebugPrintf("tournament database: not connected; not written: %s", s.sql.c_str());
        return false;
    }
    const Clock::time_point now = Clock::now();
    std::vector<Job> jobs;
    jobs.reserve(batch.size());
    for (TournamentStatement& s : batch) {
        std::string key = s.rowKey();
        jobs.push_back(Job{std::move(s), std::move(key), {}, now});
    }
    {
        std::lock_guard lock(m_mutex);
        for (Job& job : jobs)
            QueueLocked(std::move(job));
    }
    m_wake.notify_one();
    m_keep.notify_one();
    return true;
}

bool TournamentWriter::RunAndWait(TournamentStatement statement, int waitMs) {
    auto outcome = std::make_shared<Outcome>();
    std::string key = statement.rowKey();
    std::unique_lock lock(m_mutex);
    // Looked at under the lock that the stop's last look at the queue is taken under: a helper thread calls
    // this while the owner may be stopping the worker, and a statement queued after it would wait for no
    // worker.
    if (!IsRunning() || m_stop) {
        DebugPrintf("tournament database: not connected; not written: %s", statement.sql.c_str());
        return false;
    }
    if (m_unreachable) {
        // Nobody waits for a server that is away: the write is queued, once, to go when it is back.
        DebugPrintf("tournament database: the server is not reached; queued, not written yet: %s",
                    statement.sql.c_str());
        QueueLocked(Job{std::move(statement), std::move(key), {}, Clock::now()});
        lock.unlock();
        m_wake.notify_one();
        m_keep.notify_one();
        return false;
    }
    QueueLocked(Job{std::move(statement), std::move(key), {outcome}, Clock::now()});
    m_wake.notify_one();
    m_keep.notify_one();
    if (!m_idle.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return outcome->done; })) {
        DebugPrintf("tournament database: no answer within %d ms; taken as not written", waitMs);
        return false;
    }
    return outcome->ok;
}

bool TournamentWriter::WaitIdle(int waitMs) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [&] { return m_queue.empty() && !m_current; });
}

TournamentWriter::Clock::time_point TournamentWriter::OldestLocked() const {
    Clock::time_point oldest = Clock::time_point::max();
    if (m_current)
        oldest = m_current->since;
    for (const Job& job : m_queue)
        oldest = std::min(oldest, job.since);
    return oldest;
}

bool TournamentWriter::HeldLocked(Clock::time_point now) const {
    if (m_queue.empty() && !m_current)
        return false;
    return m_unreachable || now - OldestLocked() >= std::chrono::milliseconds(kHeldMs);
}

TournamentKeptWrites TournamentWriter::KeptLocked() const {
    TournamentKeptWrites kept;
    kept.server = m_server;
    if (m_current)
        kept.statements.push_back(m_current->statement);
    for (const Job& job : m_queue)
        kept.statements.push_back(job.statement);
    return kept;
}

TournamentWriter::Backlog TournamentWriter::Pending() const {
    std::lock_guard lock(m_mutex);
    Backlog backlog;
    backlog.writes = m_queue.size() + (m_current ? 1 : 0);
    backlog.held = HeldLocked(Clock::now());
    backlog.unkept = m_unkept && backlog.writes > 0;
    return backlog;
}

void TournamentWriter::Run(std::string connectionText, int connectSeconds, int statementSeconds) {
    CAdoObject db; // this worker's own connection, used on this thread only
    db.SetTimeouts(connectSeconds, statementSeconds);
    for (;;) {
        TournamentStatement statement;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            // A stop lets what waits go while the server takes it.
            if (m_queue.empty() || (m_stop && m_unreachable))
                break;
            m_current = std::move(m_queue.front());
            m_queue.pop_front();
            statement = m_current->statement;
        }
        const Written written = Write(db, connectionText, statement);
        if (written == Written::Yes)
            ++m_written;
        else if (written == Written::Refused)
            ++m_failed;
        {
            std::lock_guard lock(m_mutex);
            Job job = std::move(*m_current);
            m_current.reset();
            m_unreachable = written == Written::Unreachable;
            // Whoever waits is answered now; a write the server was not asked stays queued all the same.
            for (const auto& outcome : job.outcomes) {
                outcome->done = true;
                outcome->ok = written == Written::Yes;
            }
            job.outcomes.clear();
            if (m_unreachable) {
                // A newer statement of the same row already waits with the newer values: this one may go.
                const auto newer = std::find_if(m_queue.begin(), m_queue.end(),
                                                [&](const Job& j) { return j.key == job.key; });
                if (newer != m_queue.end())
                    newer->since = std::min(newer->since, job.since);
                else
                    m_queue.push_front(std::move(job));
            }
            ++m_change;
        }
        m_idle.notify_all();
        m_keep.notify_one();
        if (written == Written::Unreachable) {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::milliseconds(kRetryMs), [&] { return m_stop; }))
                break;
        }
    }
    db.Close();
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_idle.notify_all();
}

void TournamentWriter::Keep() {
    std::unique_lock lock(m_mutex);
    bool failed = false; // the last save failed: the next is tried after a pause
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        const bool changed = m_change != m_kept;
        const bool outstanding = !m_queue.empty() || m_current;
        // The file is written once the operator is told that writes wait, and from then on follows every
        // change until nothing waits; while all goes well the disk is left alone.
        if (!changed || m_storePath.empty()) {
            m_keep.wait(lock);
            continue;
        }
        if (failed) {
            failed = false;
            m_keep.wait_for(lock, std::chrono::milliseconds(kRetryMs), [&] { return m_stop; });
            continue;
        }
        if (!m_stored && !HeldLocked(now)) {
            if (outstanding)
                m_keep.wait_until(lock, OldestLocked() + std::chrono::milliseconds(kHeldMs));
            else
                m_keep.wait(lock);
            continue;
        }
        const TournamentKeptWrites kept = KeptLocked();
        const std::uint64_t change = m_change;
        const std::string path = m_storePath;
        lock.unlock();
        const bool saved = SaveTournamentWrites(path, kept);
        lock.lock();
        if (saved) {
            m_kept = change;
            m_stored = !kept.statements.empty();
        }
        m_unkept = !saved;
        failed = !saved;
    }
}

TournamentWriter& TheTournamentWriter() {
    static TournamentWriter writer;
    return writer;
}
