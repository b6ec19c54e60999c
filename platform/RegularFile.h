// Reading a whole file of the program's folder (a flag picture, a sound) so that nothing but a file is ever
// opened: a named pipe, a folder or a device node under a file's name is refused without waiting for a
// writer or touching the device. A file on a share that stops answering can still hold the calling thread
// in the system's calls; a caller that must not wait reads on a worker it can leave behind.
//
// Thread: any.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>

namespace platform {

enum class FileRead { Ok, Missing, NotRegular, TooLarge, Failed };

// What tells one version of a file from the next.
struct FileStamp {
    qint64 bytes = 0;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (a link is followed); nothing when the path names no regular file.
std::optional<FileStamp> RegularFileStamp(const QString& path);
// The whole file into `bytes` when it is a regular file of at most `maxBytes`; its stamp into `stamp` when
// given.
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, FileStamp* stamp = nullptr);
// The first `maxBytes` of a regular file (all of a shorter one); a longer file is not refused.
FileRead ReadRegularFileStart(const QString& path, qint64 maxBytes, QByteArray& bytes);

// A file's bytes in pages of their own, handed back to the system when it goes rather than kept by the
// allocator for later allocations: a large file read once on a worker (a flag picture) leaves no memory
// behind in that thread's heap.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    // The bytes, without a copy: valid while this lives and reads nothing else.
    QByteArray view() const;

private:
    friend FileRead ReadRegularFile(const QString&, qint64, FileBytes&, FileStamp*);
    void release();
    char* m_pages = nullptr;
    std::size_t m_mapped = 0;
    qsizetype m_size = 0;
};
// ReadRegularFile into pages of their own.
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, FileBytes& bytes, FileStamp* stamp = nullptr);

// Test stand-in: while one lives, every look at a path under `folder` (a stamp or a read) waits, as on a
// share that stopped answering, until release() or its end.
class FileStall {
public:
    explicit FileStall(const QString& folder);
    ~FileStall();
    FileStall(const FileStall&) = delete;
    FileStall& operator=(const FileStall&) = delete;
    void release();
    // How many threads wait in it now.
    int waiting() const;
};

} // namespace platform
