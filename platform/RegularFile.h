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
