/*
 * Runs the program's file writes on one worker thread. Queue starts the worker on first use and
 * either puts a keyed replacement in place of a waiting one or adds the entry at the back. Run
 * takes queued entries before due retries and runs each job outside the lock. A failed keyed entry
 * with no newer copy queued goes into m_retries, kept sorted by due time, with a doubling pause.
 * m_busy and m_idle let WaitIdle tell when nothing is left; Stop sets m_stop, wakes the worker and
 * joins it.
 */
#include "app/FileWriter.h"

#include "platform/DebugOutput.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

FileWriter::~FileWriter() {
    Stop();
}

void FileWriter::Replace(const std::string& key, Job job, OnFailure onFailure) {
    Queue({key, std::move(job), std::move(onFailure)});
}

void FileWriter::Append(Job job, OnFailure onFailure) {
    Queue({std::string(), std::move(job), std::move(onFailure)});
}

void FileWriter::Queue(Entry entry) {
    {
        std::lock_guard lock(m_mutex);
        // m_stop is reset under the lock so that a worker restarted after Stop does not quit at
        // once.
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread(&FileWriter::Run, this);
        }
        bool replaced = false;
        if (!entry.key.empty()) {
            // The new content makes pending retries of the same file needless; a waiting
            // replacement is overwritten in its own queue position.
            std::erase_if(m_retries, [&](const Entry& failed) { return failed.key == entry.key; });
            for (Entry& waiting : m_queue)
                if (waiting.key == entry.key) {
                    waiting = std::move(entry);
                    replaced = true;
                    break;
                }
        }
        if (!replaced)
            m_queue.push_back(std::move(entry));
    }
    m_wake.notify_one();
}

bool FileWriter::WaitIdle(int waitMs) {
    std::unique_lock lock(m_mutex);
    // A popped job that is still running counts as busy; entries in m_retries are not counted.
    return m_idle.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [&] { return m_queue.empty() && !m_busy; });
}

int FileWriter::FailedCount() {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_failedKeys.size());
}

void FileWriter::SetFirstRetryForTests(int ms) {
    std::lock_guard lock(m_mutex);
    m_firstRetryMs = ms;
}

void FileWriter::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_thread = std::thread();
}

void FileWriter::Run() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(m_mutex);
            // A failed replacement waits for its due time (all of them once more at the stop).
            const auto retryDue = [&] {
                return !m_retries.empty() && (m_stop || m_retries.front().due <= Clock::now());
            };
            // m_retries is sorted, so its front is the earliest due time to sleep until.
            while (!m_stop && m_queue.empty() && !retryDue()) {
                if (m_retries.empty())
                    m_wake.wait(lock);
                else
                    m_wake.wait_until(lock, m_retries.front().due);
            }
            if (!m_queue.empty()) {
                entry = std::move(m_queue.front());
                m_queue.pop_front();
            } else if (retryDue()) {
                entry = std::move(m_retries.front());
                m_retries.pop_front();
            } else {
                break; // stopping, with everything written or tried once more
            }
            // m_busy is set before the lock is dropped, so WaitIdle never reads the emptied queue
            // as idle while the job runs.
            m_busy = true;
        }
        // The job runs unlocked, so Replace and Append can queue meanwhile.
        const bool ok = entry.job();
        if (!ok) {
            DebugPrintf("file writer: a write of %s failed", entry.key.empty() ? "a log" : entry.key.c_str());
            if (entry.onFailure)
                if (QCoreApplication* app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(app, entry.onFailure, Qt::QueuedConnection);
        }
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            if (!entry.key.empty()) {
                if (ok)
                    m_failedKeys.erase(entry.key);
                else
                    m_failedKeys.insert(entry.key);
            }
            const bool newer = std::any_of(m_queue.begin(), m_queue.end(),
                                           [&](const Entry& waiting) { return waiting.key == entry.key; });
            if (!ok && !entry.key.empty() && !newer) {
                // Stopping makes every retry due at once; an entry that already waited (pauseMs !=
                // 0) is not kept after failing again.
                if (m_stop && entry.pauseMs != 0) {
                    DebugPrintf("file writer: %s is left as it was before its last save", entry.key.c_str());
                } else {
                    // Pauses run 1000, 2000, 4000, 8000, 8000 ms with the default first pause.
                    entry.pauseMs =
                        entry.pauseMs == 0 ? m_firstRetryMs : std::min(2 * entry.pauseMs, kLastRetryMs);
                    entry.due = Clock::now() + std::chrono::milliseconds(entry.pauseMs);
                    // Inserting before the first later due time keeps m_retries sorted, with equal
                    // times in arrival order.
                    const auto at = std::find_if(m_retries.begin(), m_retries.end(),
                                                 [&](const Entry& failed) { return failed.due > entry.due; });
                    m_retries.insert(at, std::move(entry));
                }
            }
        }
        m_idle.notify_all();
    }
}

FileWriter& TheFileWriter() {
    static FileWriter writer;
    return writer;
}
