/*
 * Mounts a tmpfs of the given size on the temporary folder through the mount command, and records
 * the error text when that fails; the destructor unmounts only what was mounted. Fill, Free and
 * MakeReadOnly all work through path(), either on one filler file or on the mount itself.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

SmallDisk::SmallDisk(const char* size) {
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(size), "tmpfs", m_dir.path()});
    if (!mount.waitForFinished(20000) || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0) {
        m_skip = "no small file system can be mounted here: " + mount.readAllStandardError().toStdString() +
                 mount.errorString().toStdString();
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        QProcess::execute("umount", {"-l", m_dir.path()});
}

std::string SmallDisk::path() const {
    return m_dir.path().toStdString() + "/";
}

bool SmallDisk::Fill() {
    QFile filler(QString::fromStdString(path() + "filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // The block sizes shrink from 1 MiB through 4096 bytes to 1 byte, and each is written until a
    // write comes back short, so the last free byte is taken too.
    for (const qint64 chunk : {qint64{1} << 20, qint64{4096}, qint64{1}}) {
        const QByteArray block(chunk, 'x');
        while (filler.write(block) == chunk) {
        }
    }
    return filler.size() > 0;
}

bool SmallDisk::Free() {
    return QFile::remove(QString::fromStdString(path() + "filler"));
}

bool SmallDisk::MakeReadOnly() {
    return m_mounted && QProcess::execute("mount", {"-o", "remount,ro", m_dir.path()}) == 0;
}
