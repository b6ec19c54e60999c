/*
 * Starts programs under `unshare` in a private mount namespace where a fresh tmpfs is mounted over
 * the machine lock folder, then runs the program through `sh` and `exec "$@"`. WhyNotApart first
 * runs `true` through exactly the command StartApart uses and reports what stops it, or returns
 * empty. StartBeside joins the namespaces of a process started apart, found by its pid, so a
 * second program sees the same tmpfs and therefore the same machine lock. Unshare and StartBeside
 * both choose their flags by effective uid, because a user other than root needs a user namespace
 * before it may mount.
 */
#include "tests/support/ApartFromMachine.h"

#include "platform/SingleInstance.h"

#include <QStandardPaths>

#include <unistd.h>

namespace {

// Root makes a mount namespace as it is; another user makes it inside a user namespace of its own.
QStringList Unshare() {
    // For root, private propagation keeps the tmpfs mount from reaching the host's mount table;
    // for another user, --map-root-user makes it root inside a new user namespace so the mount is
    // permitted there.
    return ::geteuid() == 0 ? QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                          QStringLiteral("private")}
                            : QStringList{QStringLiteral("--map-root-user"), QStringLiteral("--mount")};
}

QStringList MountLockFolderThen(const QString& program, const QStringList& arguments) {
    // Mode 1777 lets any user create lock files in the new folder; `&&` runs the program only if
    // the mount worked; the second "sh" becomes $0, so program and arguments become "$@"; exec
    // replaces the shell, so the pid QProcess reports is the program's own.
    QStringList words{QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o mode=1777 belvanta-locks '%1' && exec \"$@\"")
                          .arg(QString::fromStdString(platform::machineLockFolder())),
                      QStringLiteral("sh"), program};
    return words + arguments;
}

} // namespace

std::string WhyNotApart() {
    // A tmpfs mounted over /tmp would hide the folders the test itself works in.
    if (platform::machineLockFolder() == "/tmp")
        return "the machine lock folder is /tmp, which the test's own folders are in";
    for (const char* tool : {"unshare", "nsenter"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return std::string(tool) + " is not installed";
    QProcess probe;
    // `true` exits 0 only if unshare made the namespace and the mount succeeded, so the exit code
    // alone tells whether StartApart can work.
    probe.start(QStringLiteral("unshare"), Unshare() + MountLockFolderThen(QStringLiteral("true"), {}));
    if (!probe.waitForFinished(30'000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return "this user cannot make a mount namespace: " + probe.readAllStandardError().toStdString();
    return {};
}

void StartApart(QProcess& process, const QString& program, const QStringList& arguments) {
    process.start(QStringLiteral("unshare"), Unshare() + MountLockFolderThen(program, arguments));
}

// The pid must be that of a process started by StartApart, which after the execs is the program
// itself and lives in the namespace.
void StartBeside(qint64 apartPid, QProcess& process, const QString& program, const QStringList& arguments) {
    QStringList words{QStringLiteral("-t"), QString::number(apartPid)};
    // The mount namespace belongs to the user namespace a non-root user made, so -U joins that
    // first; --preserve-credentials keeps the caller's uid and gid instead of switching to the
    // mapped root.
    words += ::geteuid() == 0 ? QStringList{QStringLiteral("-m")}
                              : QStringList{QStringLiteral("-U"), QStringLiteral("-m"),
                                            QStringLiteral("--preserve-credentials")};
    // "--" ends nsenter's options, so arguments of the program that begin with a dash reach the
    // program.
    process.start(QStringLiteral("nsenter"), words + QStringList{QStringLiteral("--"), program} + arguments);
}
