/*
 * Makes things that are not regular files at a path, for tests. PipeRescue starts a watcher
 * thread. After the bound, and every 100 ms from then on, it opens the given pipes for writing and
 * calls letGo, when one is given. The thread holds m_lock except while it waits, so rescued() and
 * the destructor wait out a round in progress.
 */
#include "tests/support/OddFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* OddFileName(OddFile kind) {
    switch (kind) {
    case OddFile::Pipe:
        return "a named pipe";
    case OddFile::Folder:
        return "a folder";
    case OddFile::Device:
        return "a device node";
    case OddFile::LinkToFile:
        return "a link to a file";
    }
    return "?";
}

bool MakeOddFile(OddFile kind, const QString& path, const QString& target) {
    // Whatever is at the path goes first, as mkfifo and link fail on an existing name.
    QFile::remove(path);
    switch (kind) {
    case OddFile::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case OddFile::Folder:
        return QDir().mkpath(path);
    case OddFile::Device:
        // A symbolic link to /dev/zero, which needs no privilege to make.
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case OddFile::LinkToFile:
        return QFile::link(target, path);
    }
    return false;
}

// m_thread is declared last, so the lock, the flags and the condition exist before the thread
// starts.
PipeRescue::PipeRescue(std::vector<QString> pipes, std::function<bool()> letGo, int seconds)
    : m_thread([this, pipes = std::move(pipes), letGo = std::move(letGo), seconds] {
          std::unique_lock lock(m_lock);
          // A destructor that runs before the bound ends the thread without touching any pipe.
          if (m_done.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_stop; }))
              return;
          // From here on every wait in a pipe's open is ended, until the test is over.
          do {
              for (const QString& pipe : pipes) {
                  // Opens only where a reader waits in the open; never waits itself.
                  const int fd =
                      ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      m_rescued = true;
                      ::close(fd);
                  }
              }
              if (letGo && letGo())
                  m_rescued = true;
          } while (!m_done.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_stop; }));
      }) {}

PipeRescue::~PipeRescue() {
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_done.notify_all();
    m_thread.join();
}

bool PipeRescue::rescued() {
    std::lock_guard lock(m_lock);
    return m_rescued;
}
