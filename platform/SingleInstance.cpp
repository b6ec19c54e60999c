#include "platform/SingleInstance.h"

#include "platform/DebugOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string machineLockFolder() {
    struct stat folder {};
    return ::stat("/run/lock", &folder) == 0 && S_ISDIR(folder.st_mode) ? "/run/lock" : "/tmp";
}

int SingleInstanceLock::lock(const std::string& path) {
    // Read access is all a lock needs, so the file one user made serves every other user. It is opened
    // before it is made: a file another user made in a shared sticky folder may not be opened with O_CREAT.
    // No link is followed.
    constexpr int kOpen = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), kOpen);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), kOpen | O_CREAT | O_EXCL, 0644);
            if (fd >= 0)
                ::fchmod(fd, 0644); // readable by all whatever the umask
            else if (errno == EEXIST)
                continue; // another copy made it meanwhile
        }
        if (fd < 0)
            break;
    }
    if (fd < 0) {
        DebugPrintf("single-instance lock %s: %s; passed over", path.c_str(), std::strerror(errno));
        return -2;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return -1;
        DebugPrintf("single-instance lock %s: %s; passed over", path.c_str(), std::strerror(error));
        return -2;
    }
    return fd;
}

SingleInstanceLock::SingleInstanceLock(const std::string& name, const std::string& programFolder,
                                       const std::string& machineFolder) {
    const std::string file = "/" + name + ".lock";
    m_machineFd = lock((machineFolder.empty() ? machineLockFolder() : machineFolder) + file);
    if (m_machineFd == -1)
        return;
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    m_folderFd = lock(folder + file);
    m_acquired = m_folderFd != -1;
}

SingleInstanceLock::~SingleInstanceLock() {
    // Closing releases a lock; the files stay for the next start.
    for (const int fd : {m_machineFd, m_folderFd})
        if (fd >= 0)
            ::close(fd);
}

} // namespace platform
