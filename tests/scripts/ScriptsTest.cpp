// The scripts a newcomer starts from the README, run as a person runs them: two builds at once, the virtual
// display asked for from a second terminal, and the mistakes that must be told before a build starts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

const QString kScripts = QStringLiteral(BELVANTA_SOURCE_DIR "/scripts/");

// A script run to its end with the environment changed as given (an empty value unsets the name).
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};
Outcome RunScript(const QString& script, const QStringList& arguments,
                  const std::vector<std::pair<QString, QString>>& environment = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        value.isEmpty() ? env.remove(name) : env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(kScripts + script, arguments);
    Outcome run;
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// A folder first on PATH whose cmake only notes that it was called: a script that must not build yet
// leaves no note.
class NoBuild {
public:
    NoBuild() {
        QFile cmake(m_dir.filePath(QStringLiteral("cmake")));
        cmake.open(QIODevice::WriteOnly);
        cmake.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(Note()).toUtf8());
        cmake.close();
        cmake.setPermissions(cmake.permissions() | QFileDevice::ExeOwner);
    }
    QString Path() const { return m_dir.path() + ':' + qEnvironmentVariable("PATH"); }
    bool Built() const { return QFileInfo::exists(Note()); }

private:
    QString Note() const { return m_dir.filePath(QStringLiteral("built")); }
    QTemporaryDir m_dir;
};

TEST(ScriptsBuild, ASecondBuildOfAFolderWaitsForTheFirstAndSaysSo) {
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    // The first build: a holder of the folder's lock that lets go when its input ends.
    QProcess first;
    first.start(QStringLiteral("flock"),
                {build.filePath(QStringLiteral(".build-lock")), QStringLiteral("cat")});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(QProcess::execute(
                    QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("until ! flock -n '%1' true; do sleep 0.05; done")
                                               .arg(build.filePath(QStringLiteral(".build-lock")))}) == 0);

    QProcess second;
    second.start(kScripts + QStringLiteral("build"),
                 {QStringLiteral("emulators"), build.path(),
                  QStringLiteral("-DCMAKE_BUILD_TYPE=RelWithDebInfo"), QStringLiteral("-DBELVANTA_TESTS=OFF"),
                  QStringLiteral("--"), QStringLiteral("strandel_autogen")});
    ASSERT_TRUE(second.waitForStarted());
    std::string said;
    while (said.find("waiting") == std::string::npos && second.state() == QProcess::Running) {
        second.waitForReadyRead(1000);
        said += second.readAllStandardError().toStdString();
    }
    EXPECT_NE(said.find("emulators: another build of " + build.path().toStdString() + " is running"),
              std::string::npos)
        << said;
    // Waiting, it has touched nothing of the folder.
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(build.filePath(QStringLiteral("CMakeCache.txt"))));

    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10'000));
    ASSERT_TRUE(second.waitForFinished(300'000));
    said += second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << said << second.readAllStandardOutput().toStdString();
    EXPECT_NE(said.find("emulators: the other build is done; building"), std::string::npos) << said;
    EXPECT_TRUE(QFileInfo::exists(build.filePath(QStringLiteral("CMakeCache.txt"))));
}

TEST(ScriptsEmulators, AMisspeltEmulatorIsToldBeforeAnyBuild) {
    const NoBuild cmake;
    const Outcome run =
        RunScript(QStringLiteral("emulators"), {QStringLiteral("recever")}, {{"PATH", cmake.Path()}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no emulator \"recever\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
    EXPECT_FALSE(cmake.Built());
}

// A display number no server of this machine has.
int FreeDisplay() {
    for (int number = 150; number < 400; ++number)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return number;
    return -1;
}

TEST(ScriptsRun, ADisplayThatCannotShowTheWindowsIsToldBeforeAnyBuild) {
    const struct {
        const char* name;
        QString display;
        const char* told;
    } cases[] = {
        {"no display", QString(), "run: no display is available"},
        {"a display with no server", QStringLiteral(":%1").arg(FreeDisplay()), "does not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NoBuild cmake;
        const QTemporaryDir scratch;
        const QString home = scratch.filePath(QStringLiteral("home"));
        const Outcome run = RunScript(QStringLiteral("run"), {},
                                      {{"PATH", cmake.Path()},
                                       {"DISPLAY", c.display},
                                       {"WAYLAND_DISPLAY", {}},
                                       {"QT_QPA_PLATFORM", {}},
                                       {"BELVANTA_HOME", home}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        // How to get one.
        EXPECT_NE(run.err.find("eval \"$(" BELVANTA_SOURCE_DIR "/scripts/virtual-display)\""),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(cmake.Built());
        EXPECT_FALSE(QFileInfo::exists(home)) << "the program folder was prepared";
    }
}

TEST(ScriptsVirtualDisplay, ASecondTerminalGetsTheRunningDisplayAndHowToStopIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
        GTEST_SKIP() << "Xvfb or xrandr is not installed (scripts/setup installs xvfb and x11-xserver-utils)";
    const int number = FreeDisplay();
    ASSERT_GT(number, 0);
    const QString display = QStringLiteral(":%1").arg(number);
    const std::string exported = "export DISPLAY=" + display.toStdString() + "\n";
    static const QRegularExpression stop("stop it with: kill (\\d+)");
    // The server goes at the end whatever the script said: the lock file of its display names it.
    struct Stop {
        QString lock;
        ~Stop() {
            QFile file(lock);
            if (file.open(QIODevice::ReadOnly))
                if (const int pid = file.readAll().trimmed().toInt(); pid > 0)
                    ::kill(pid, SIGTERM);
        }
    } stopAtEnd{QStringLiteral("/tmp/.X%1-lock").arg(number)};

    const Outcome started = RunScript(QStringLiteral("virtual-display"), {QString::number(number)});
    const auto pid = stop.match(QString::fromStdString(started.err));
    ASSERT_TRUE(pid.hasMatch()) << started.err;
    EXPECT_EQ(started.exitCode, 0) << started.err;
    EXPECT_EQ(started.out, exported); // all that eval sees
    // The pid named is the server's.
    QFile command(QStringLiteral("/proc/%1/comm").arg(pid.captured(1)));
    ASSERT_TRUE(command.open(QIODevice::ReadOnly));
    EXPECT_EQ(command.readAll().trimmed(), "Xvfb");

    // A second terminal: the same display, and the same way to stop it.
    const Outcome again = RunScript(QStringLiteral("virtual-display"), {QString::number(number)});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, exported);
    EXPECT_NE(again.err.find("stop it with: kill " + pid.captured(1).toStdString()), std::string::npos)
        << again.err;

    // Both monitors, once each.
    QProcess monitors;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    monitors.setProcessEnvironment(env);
    monitors.start(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    ASSERT_TRUE(monitors.waitForFinished(10'000));
    const QString listed = QString::fromUtf8(monitors.readAllStandardOutput());
    EXPECT_TRUE(listed.contains(QStringLiteral("Monitors: 2"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("operator 1920/508x1080/286+0+0"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("arena 1920/508x1080/286+1920+0"))) << listed.toStdString();
}

} // namespace
