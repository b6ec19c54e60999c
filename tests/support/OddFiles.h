// Things that are not files, put where the program reads a file: a named pipe, a folder, a device node
// (a link to the system's zero device), and a link to a regular file for the step beside them. A rescue
// lets a test fail instead of hanging when the program waits on such a thing after all: after the bound it
// opens the pipes for writing, which ends a wait in a pipe's open, lets go of what else the test holds,
// and says so.
#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

enum class OddFile { Pipe, Folder, Device, LinkToFile };

const char* OddFileName(OddFile kind);
// Makes `path` that kind of thing (LinkToFile: a link to `target`); false when it could not be made.
bool MakeOddFile(OddFile kind, const QString& path, const QString& target = {});

class PipeRescue {
public:
    // Watches the pipes given; after `seconds`, and from then on, a pipe waited on is opened for writing
    // and closed, and letGo (when given) is called: true when it let go of something held.
    explicit PipeRescue(std::vector<QString> pipes, std::function<bool()> letGo = {}, int seconds = 20);
    ~PipeRescue();
    PipeRescue(const PipeRescue&) = delete;
    PipeRescue& operator=(const PipeRescue&) = delete;
    // True when something had to be let go.
    bool rescued();

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_stop = false;    // under m_lock
    bool m_rescued = false; // under m_lock
    std::thread m_thread;
};
