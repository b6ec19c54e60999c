#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The stand-in's state outlives every stand-in: a thread released at the end may still be inside.
struct Stall {
    std::mutex lock;
    std::condition_variable released;
    QString folder; // empty: no stall
    int waiting = 0;
};

Stall& TheStall() {
    static Stall& stall = *new Stall;
    return stall;
}

void WaitWhileStalled(const QString& path) {
    Stall& s = TheStall();
    std::unique_lock lock(s.lock);
    if (s.folder.isEmpty() || !path.startsWith(s.folder))
        return;
    ++s.waiting;
    s.released.wait(lock, [&] { return s.folder.isEmpty() || !path.startsWith(s.folder); });
    --s.waiting;
}

FileStamp StampOf(const struct stat& st) {
    return {static_cast<qint64>(st.st_size),
            QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000)};
}

FileRead Refusal(int error) {
    return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Failed;
}

} // namespace

std::optional<FileStamp> RegularFileStamp(const QString& path) {
    WaitWhileStalled(path);
    struct stat st {};
    if (::stat(path.toUtf8().constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampOf(st);
}

namespace {

// The whole file, or with `cut` its first maxBytes, into a buffer that `resize` sizes (and may move) and
// that holds the bytes read so far.
template <class Resize>
FileRead ReadInto(const QString& path, qint64 maxBytes, bool cut, Resize&& resize, FileStamp* stamp) {
    WaitWhileStalled(path);
    const QByteArray name = path.toUtf8();
    // Asked first, so a pipe or a device is never opened at all.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return Refusal(errno);
    if (!S_ISREG(st.st_mode))
        return FileRead::NotRegular;
    if (st.st_size > maxBytes && !cut)
        return FileRead::TooLarge;
    // Without waiting and without taking a terminal, in case the name was given to something else since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Refusal(errno);
    FileRead result = FileRead::Ok;
    qint64 done = 0;
    if (::fstat(fd, &st) != 0) {
        result = FileRead::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        result = FileRead::NotRegular;
    } else if (st.st_size > maxBytes && !cut) {
        result = FileRead::TooLarge;
    } else {
        if (stamp)
            *stamp = StampOf(st);
        qint64 size = std::min<qint64>(st.st_size, maxBytes);
        char* buffer = resize(size);
        // A file that grows meanwhile is read to its end, within the bound.
        for (;;) {
            if (done == size) {
                if (cut && done == maxBytes)
                    break;
                if (done > maxBytes) {
                    result = FileRead::TooLarge;
                    break;
                }
                size = std::min(done + 4096, cut ? maxBytes : maxBytes + 1);
                buffer = resize(size);
            }
            const ssize_t n = ::read(fd, buffer + done, static_cast<std::size_t>(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = FileRead::Failed;
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
    }
    ::close(fd);
    resize(result == FileRead::Ok ? done : 0);
    return result;
}

FileRead Read(const QString& path, qint64 maxBytes, bool cut, QByteArray& bytes, FileStamp* stamp) {
    bytes.clear();
    return ReadInto(
        path, maxBytes, cut,
        [&bytes](qint64 size) {
            bytes.resize(static_cast<qsizetype>(size));
            return bytes.data();
        },
        stamp);
}

} // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, FileStamp* stamp) {
    return Read(path, maxBytes, false, bytes, stamp);
}

FileRead ReadRegularFileStart(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    return Read(path, maxBytes, true, bytes, nullptr);
}

FileBytes::~FileBytes() {
    release();
}

void FileBytes::release() {
    if (m_pages)
        ::munmap(m_pages, m_mapped);
    m_pages = nullptr;
    m_mapped = 0;
    m_size = 0;
}

QByteArray FileBytes::view() const {
    return QByteArray::fromRawData(m_pages, m_size);
}

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, FileBytes& bytes, FileStamp* stamp) {
    bytes.release();
    // Room for the bound and one byte more (a file grown past it) is only reserved: a page is taken when
    // it is read into.
    const std::size_t room = static_cast<std::size_t>(std::max<qint64>(maxBytes, 0)) + 1;
    void* pages = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return FileRead::Failed;
    bytes.m_pages = static_cast<char*>(pages);
    bytes.m_mapped = room;
    const FileRead result = ReadInto(
        path, maxBytes, false,
        [&bytes](qint64 size) {
            bytes.m_size = static_cast<qsizetype>(size);
            return bytes.m_pages;
        },
        stamp);
    if (result != FileRead::Ok)
        bytes.release();
    return result;
}

FileStall::FileStall(const QString& folder) {
    Stall& s = TheStall();
    std::lock_guard lock(s.lock);
    s.folder = folder;
}

FileStall::~FileStall() {
    release();
}

void FileStall::release() {
    Stall& s = TheStall();
    {
        std::lock_guard lock(s.lock);
        s.folder.clear();
    }
    s.released.notify_all();
}

int FileStall::waiting() const {
    Stall& s = TheStall();
    std::lock_guard lock(s.lock);
    return s.waiting;
}

} // namespace platform
