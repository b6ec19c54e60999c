/*
 * Makes file writes reach the disk and reports when they do not. ReplaceFileDurably writes a
 * temporary file beside the target, fsyncs it, renames it over the target and then flushes the
 * folder. SyncToDisk flushes an open file to the disk, and ReserveSpace preallocates room for one.
 * Fail builds each message from errno, so errno must still hold the cause when it is called.
 */
#include "platform/DurableFile.h"

#include "platform/SystemError.h"

#include <QFileDevice>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take part of the buffer, or be interrupted (EINTR); both cases loop until
        // every byte is written.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC; // a write that takes nothing and says nothing: the device has no room
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder's entry of a renamed file reaches the disk with the folder's own flush.
bool SyncFolder(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    // "/data/a.xls" gives "/data", "/a.xls" gives "/", and "a.xls" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot flush a folder; the rename is made all the same.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool Fail(std::string* error, const std::string& what) {
    if (error)
        *error = what + ": " + SystemErrorText(errno);
    return false;
}

} // namespace

bool ReplaceFileDurably(const std::string& path, std::string_view bytes, std::string* error) {
    std::string target = path;
    // realpath fails for a file that does not exist yet; the path is then used as given.
    if (char* real = ::realpath(path.c_str(), nullptr)) { // write through a link, not over it
        target = real;
        std::free(real);
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // The name is the target plus ".<pid>.tmp", in the same folder, so the rename stays on one
    // file system.
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".tmp";
    ::unlink(temporary.c_str()); // left by a crashed run that had the same process id
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(error, "cannot create " + temporary);
    std::string failed;
    // Only the permission bits are copied. A new target keeps 0666 less the umask.
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0)
        failed = "cannot keep the permissions of " + target;
    else if (!WriteAll(fd, bytes))
        failed = "cannot write " + temporary;
    else if (::fsync(fd) != 0)
        failed = "cannot flush " + temporary + " to the disk";
    // close can overwrite errno; it is restored so the message reports the first failure.
    const int writeErrno = errno;
    if (::close(fd) != 0 && failed.empty())
        failed = "cannot close " + temporary;
    else if (!failed.empty())
        errno = writeErrno;
    if (failed.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        failed = "cannot replace " + target;
    if (!failed.empty()) {
        // unlink may change errno; the saved value keeps the cause of the failure.
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return Fail(error, failed);
    }
    if (!SyncFolder(target))
        return Fail(error, "cannot flush the folder of " + target + " to the disk");
    return true;
}

bool SyncToDisk(QFileDevice& file, std::string* error) {
    // flush moves Qt's buffer into the kernel first; fsync alone would miss bytes still held by
    // Qt.
    if (!file.isOpen() || !file.flush()) {
        if (error)
            *error =
                "cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return SyncToDisk(file.handle(), error);
}

bool SyncToDisk(int handle, std::string* error) {
    if (handle < 0 || ::fsync(handle) != 0)
        return Fail(error, "cannot flush the file to the disk");
    return true;
}

bool ReserveSpace(int handle, long long bytes) {
    // FALLOC_FL_KEEP_SIZE allocates blocks but leaves the file's length unchanged. A negative
    // handle gives false.
    return handle >= 0 && ::fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0;
}

} // namespace platform
