// The scripts a newcomer starts from the README, run as a person runs them: two builds at once, the virtual
// display asked for from terminals started together and later, outliving the terminal that started it, and
// refused so that the line stops, the mistakes that must be told before a build starts, and how a long
// build shows its progress.
#include "tests/support/FreeDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// A folder first on PATH whose cmake only notes that it was called, and fails so that nothing built is
// started: a script that must not build yet leaves no note.
class NoBuild {
public:
    NoBuild() {
        QFile cmake(m_dir.filePath(QStringLiteral("cmake")));
        cmake.open(QIODevice::WriteOnly);
        cmake.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nexit 1\n").arg(Note()).toUtf8());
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

TEST(ScriptsBuildProgress, ALongBuildIsShownInAFewLinesWithWhatTheCompilerSays) {
    const struct {
        const char* name;
        std::string ninja, shown;
    } cases[] = {
        {"a build of 20 steps",
         "[1/20] Building a\n[2/20] Building b\n[3/20] Building c\n[10/20] Building d\n[20/20] Linking e\n",
         "test: building, 20 steps\ntest: built 2 of 20 steps\ntest: built 10 of 20 steps\n"
         "test: built 20 of 20 steps\n"},
        {"the compiler's lines between",
         "[1/30] Building a\nFAILED: a.o\na.cpp:1:1: error: x\nninja: build stopped: subcommand failed.\n",
         "test: building, 30 steps\nFAILED: a.o\na.cpp:1:1: error: x\nninja: build stopped: subcommand "
         "failed.\n"},
        {"more steps after CMake ran again", "[1/1] Re-running CMake...\n[1/2] Building a\n[2/2] Linking b\n",
         "test: building, 1 step\ntest: built 1 of 1 step\ntest: building, 2 steps\n"
         "test: built 1 of 2 steps\ntest: built 2 of 2 steps\n"},
        {"steps that fall as unchanged outputs are found",
         "[1/100] Building a\n[20/98] Building b\n[50/90] Building c\n[90/90] Linking d\n",
         "test: building, 100 steps\ntest: built 20 of 98 steps\ntest: built 50 of 90 steps\n"
         "test: built 90 of 90 steps\n"},
        {"nothing to build", "ninja: no work to do.\n", "test: the build is up to date\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess filter;
        filter.start(kScripts + QStringLiteral("build-progress"), {QStringLiteral("test")});
        ASSERT_TRUE(filter.waitForStarted());
        filter.write(QByteArray::fromStdString(c.ninja));
        filter.closeWriteChannel();
        ASSERT_TRUE(filter.waitForFinished(10'000));
        EXPECT_EQ(filter.exitCode(), 0);
        EXPECT_EQ(filter.readAllStandardOutput().toStdString(), c.shown);
    }
}

// The tests that start a server and the one that needs a number no server answers search display numbers
// apart, as ctest may run them at once.
constexpr int kDisplaySpan = 250;

// Whether the virtual display can take the display NUMBER: no server holds it, or its own server does.
bool DisplayUsable(int number) {
    const bool socket = QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    if (!lock.open(QIODevice::ReadOnly))
        return !socket;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(lock.readAll().trimmed())));
    if (!command.open(QIODevice::ReadOnly))
        return !socket; // a lock its server left
    QList<QByteArray> words = command.readAll().split('\0');
    words.removeLast();
    return !words.isEmpty() && words.takeFirst().endsWith("Xvfb") &&
           words.join(' ') == ':' + QByteArray::number(number) + " -screen 0 3840x1080x24 -noreset";
}

TEST(ScriptsRun, ADisplayThatCannotShowTheWindowsIsToldBeforeAnyBuild) {
    const QString noServer = QStringLiteral(":%1").arg(FreeDisplay(400, kDisplaySpan));
    struct Case {
        const char* name;
        QString platform, display, wayland;
        std::string told;
        const char* run; // how the line it gives starts the program again
    };
    std::vector<Case> cases = {
        {"no display", {}, {}, {}, "run: no display is available", "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"a display with no server",
         {},
         noServer,
         {},
         "the display " + noServer.toStdString() + " does not answer",
         "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"X asked for, no display",
         QStringLiteral("xcb"),
         {},
         {},
         "run: no display is available",
         "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"X asked for, a display with no server",
         QStringLiteral("xcb"),
         noServer,
         {},
         "the display " + noServer.toStdString() + " does not answer",
         "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"a Wayland display left behind and no X display",
         {},
         {},
         QStringLiteral("wayland-gone"),
         "no X display is set in DISPLAY",
         "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"Wayland asked for, its display not there",
         QStringLiteral("wayland"),
         {},
         QStringLiteral("wayland-gone"),
         "wayland",
         "&& QT_QPA_PLATFORM=xcb " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"a platform Qt does not have",
         QStringLiteral("xbc"),
         noServer,
         {},
         "QT_QPA_PLATFORM asks for the platform \"xbc\", which this Qt does not have",
         "&& QT_QPA_PLATFORM=xcb " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"neither platform of a list",
         QStringLiteral("xbc;xcb"),
         noServer,
         {},
         "\"xbc\", which this Qt does not have (it has: ",
         "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"X asked for in capitals, as Qt takes it, no display",
         QStringLiteral("XCB"),
         {},
         {},
         "run: no display is available",
         "&& " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"the framebuffer platform on a device that is no framebuffer",
         QStringLiteral("linuxfb:fb=/dev/null"),
         {},
         {},
         "the platform linuxfb draws on a framebuffer device, and /dev/null is not a framebuffer",
         "&& QT_QPA_PLATFORM=xcb " BELVANTA_SOURCE_DIR "/scripts/run"},
        {"the framebuffer platform on a device that is not there",
         QStringLiteral("LinuxFB:fb=/dev/fb-gone:size=1920x1080"),
         {},
         {},
         "the platform linuxfb draws on a framebuffer device, and /dev/fb-gone is not there",
         "&& QT_QPA_PLATFORM=xcb " BELVANTA_SOURCE_DIR "/scripts/run"},
    };
    // The platforms that draw on the screen hardware, where this machine has none.
    if (!QFileInfo::exists(QStringLiteral("/dev/fb0")) && !QFileInfo::exists(QStringLiteral("/dev/dri"))) {
        const char* xcb = "&& QT_QPA_PLATFORM=xcb " BELVANTA_SOURCE_DIR "/scripts/run";
        cases.push_back({"the framebuffer platform without a framebuffer",
                         QStringLiteral("linuxfb"),
                         {},
                         {},
                         "the platform linuxfb draws on a framebuffer device, and /dev/fb0 is not there",
                         xcb});
        cases.push_back(
            {"the EGL platform without a graphics card",
             QStringLiteral("eglfs"),
             {},
             {},
             "the platform eglfs needs a graphics card's DRM device (/dev/dri/card*), and there is none",
             xcb});
        cases.push_back(
            {"the minimal EGL platform without either",
             QStringLiteral("minimalegl"),
             {},
             {},
             "the platform minimalegl needs a framebuffer device (/dev/fb0) or a graphics card's DRM "
             "device",
             xcb});
    }
    // The line that starts the virtual display: its own number, or the first one no other server holds
    // when another holds it.
    static const QRegularExpression advised(
        QStringLiteral("eval \"\\$\\(") +
        QRegularExpression::escape(QStringLiteral(BELVANTA_SOURCE_DIR "/scripts/virtual-display")) +
        QStringLiteral("( (\\d+))?\\)\" (.*)\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NoBuild cmake;
        const QTemporaryDir scratch;
        const QString home = scratch.filePath(QStringLiteral("home"));
        const Outcome run = RunScript(QStringLiteral("run"), {},
                                      {{"PATH", cmake.Path()},
                                       {"DISPLAY", c.display},
                                       {"WAYLAND_DISPLAY", c.wayland},
                                       {"XDG_RUNTIME_DIR", scratch.path()},
                                       {"QT_QPA_PLATFORM", c.platform},
                                       {"BELVANTA_HOME", home}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("so the program cannot show its windows"), std::string::npos) << run.err;
        // How to get one, and the line that starts the program on it.
        const auto line = advised.match(QString::fromStdString(run.err));
        ASSERT_TRUE(line.hasMatch()) << run.err;
        EXPECT_EQ(line.captured(3).toStdString(), c.run) << run.err;
        if (line.hasCaptured(2)) {
            EXPECT_FALSE(DisplayUsable(77)) << "the default display is usable, yet another is advised";
            EXPECT_TRUE(DisplayUsable(line.captured(2).toInt())) << run.err;
        } else {
            EXPECT_TRUE(DisplayUsable(77)) << "the advised default display is another server's";
        }
        EXPECT_FALSE(cmake.Built());
        EXPECT_FALSE(QFileInfo::exists(home)) << "the program folder was prepared";
    }
}

// Those platforms need no display, whatever case their names are in, and the framebuffer platform needs
// the framebuffer it names alone (a device made here where the user may: a character device of the
// framebuffers' major number).
TEST(ScriptsRun, APlatformThatNeedsNoDisplayIsBuiltForWithoutOne) {
    const QTemporaryDir devices;
    const QString framebuffer = devices.filePath(QStringLiteral("fb7"));
    QStringList platforms{QStringLiteral("offscreen"), QStringLiteral("OffScreen"),
                          QStringLiteral("minimal:enable_fonts")};
    if (QProcess::execute(QStringLiteral("mknod"),
                          {framebuffer, QStringLiteral("c"), QStringLiteral("29"), QStringLiteral("7")}) == 0)
        platforms << QStringLiteral("linuxfb:fb=") + framebuffer;
    for (const QString& platform : platforms) {
        SCOPED_TRACE(platform.toStdString());
        const NoBuild cmake;
        const QTemporaryDir scratch;
        const Outcome run = RunScript(QStringLiteral("run"), {},
                                      {{"PATH", cmake.Path()},
                                       {"DISPLAY", {}},
                                       {"WAYLAND_DISPLAY", {}},
                                       {"QT_QPA_PLATFORM", platform},
                                       {"BELVANTA_HOME", scratch.filePath(QStringLiteral("home"))}});
        EXPECT_EQ(run.err.find("cannot show its windows"), std::string::npos) << run.err;
        EXPECT_TRUE(cmake.Built()) << run.err;
    }
}

// The pids of the Xvfb processes serving the display NUMBER.
std::vector<int> XvfbServing(int number) {
    std::vector<int> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = file.readAll().split('\0');
        if (words.size() > 1 && words[0].endsWith("Xvfb") && words[1] == ':' + QByteArray::number(number))
            pids.push_back(entry.toInt());
    }
    return pids;
}

// Every server of the display goes at the end of a test, whatever the script said.
struct StopDisplayAtEnd {
    int number;
    ~StopDisplayAtEnd() {
        for (const int pid : XvfbServing(number))
            ::kill(pid, SIGTERM);
    }
};

TEST(ScriptsVirtualDisplay, TerminalsStartedTogetherAndLaterShareOneDisplayAndHowToStopIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
        GTEST_SKIP() << "Xvfb or xrandr is not installed (scripts/setup installs xvfb and x11-xserver-utils)";
    const int number = FreeDisplay(150, kDisplaySpan);
    ASSERT_GT(number, 0);
    const QString display = QStringLiteral(":%1").arg(number);
    const std::string exported = "export DISPLAY=" + display.toStdString() + "\n";
    static const QRegularExpression stop("stop it with: kill (\\d+)");
    const StopDisplayAtEnd stopAtEnd{number};

    // Three terminals at the same moment, as the README's three terminals are started.
    QProcess terminals[3];
    for (QProcess& terminal : terminals)
        terminal.start(kScripts + QStringLiteral("virtual-display"), {QString::number(number)});
    std::set<std::string> named;
    for (QProcess& terminal : terminals) {
        ASSERT_TRUE(terminal.waitForFinished(60'000));
        const std::string err = terminal.readAllStandardError().toStdString();
        EXPECT_EQ(terminal.exitCode(), 0) << err;
        EXPECT_EQ(terminal.readAllStandardOutput().toStdString(), exported) << err; // all that eval sees
        const auto pid = stop.match(QString::fromStdString(err));
        EXPECT_TRUE(pid.hasMatch()) << err;
        named.insert(pid.captured(1).toStdString());
    }
    // One server runs, and every terminal names it.
    const std::vector<int> servers = XvfbServing(number);
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(named, std::set<std::string>{std::to_string(servers[0])});

    // A later terminal: the same display, and the same way to stop it.
    const Outcome again = RunScript(QStringLiteral("virtual-display"), {QString::number(number)});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, exported);
    EXPECT_NE(again.err.find("is running (Xvfb pid " + std::to_string(servers[0]) + "); stop it with: kill " +
                             std::to_string(servers[0])),
              std::string::npos)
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

    // Stopped as told, the display is started anew by the next terminal.
    ::kill(servers[0], SIGTERM);
    for (int wait = 0; wait < 100 && !XvfbServing(number).empty(); ++wait)
        QThread::msleep(100);
    const Outcome anew = RunScript(QStringLiteral("virtual-display"), {QString::number(number)});
    EXPECT_EQ(anew.exitCode, 0) << anew.err;
    EXPECT_NE(anew.err.find("started " + display.toStdString()), std::string::npos) << anew.err;
}

// The monitors the display NUMBER lists ("" when it does not answer).
std::string Monitors(int number) {
    QProcess monitors;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
    monitors.setProcessEnvironment(env);
    monitors.start(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    if (!monitors.waitForFinished(10'000) || monitors.exitCode() != 0)
        return {};
    return monitors.readAllStandardOutput().toStdString();
}

// An interactive shell on a terminal of its own (a pseudo-terminal whose master end is the terminal
// window), the session's leader as in a terminal window. Closing the window hangs the terminal up.
class TerminalWindow {
public:
    TerminalWindow() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const std::string slave = ::ptsname(m_master);
        m_shell = ::fork();
        if (m_shell == 0) {
            ::setsid();
            const int terminal = ::open(slave.c_str(), O_RDWR); // the session's controlling terminal
            for (int fd = 0; fd < 3; ++fd)
                ::dup2(terminal, fd);
            ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~TerminalWindow() {
        Close();
        if (m_shell > 0) {
            ::kill(m_shell, SIGKILL);
            ::waitpid(m_shell, nullptr, 0);
        }
    }
    bool Open() const { return m_shell > 0; }
    // Types a line and waits (60 s at most) until the window shows `shown`.
    bool Type(const std::string& line, const std::string& shown) {
        const std::string typed = line + "\n";
        if (::write(m_master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
            return false;
        const QDeadlineTimer deadline(60'000);
        while (m_screen.find(shown) == std::string::npos && !deadline.hasExpired()) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char bytes[512];
            const ssize_t n = ::read(m_master, bytes, sizeof bytes);
            if (n <= 0)
                return false;
            m_screen.append(bytes, static_cast<std::size_t>(n));
        }
        return m_screen.find(shown) != std::string::npos;
    }
    // Closes the window: the terminal hangs up, and its shell ends.
    bool Close() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
        if (m_shell <= 0)
            return false;
        int status = 0;
        const bool ended = ::waitpid(m_shell, &status, 0) == m_shell;
        m_shell = -1;
        return ended;
    }
    const std::string& Screen() const { return m_screen; }

private:
    int m_master = -1;
    pid_t m_shell = -1;
    std::string m_screen;
};

bool XTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty();
}

// The README's line in a terminal window that is then closed: the display goes on with both monitors, and
// a later terminal finds it and names its pid. A hang-up of its server by hand (an X server resets on it)
// costs the monitors only until the next terminal asks.
TEST(ScriptsVirtualDisplay, TheDisplayOutlivesTheTerminalThatStartedItWithBothMonitors) {
    if (!XTools())
        GTEST_SKIP() << "Xvfb or xrandr is not installed (scripts/setup installs xvfb and x11-xserver-utils)";
    const int number = FreeDisplay(200, kDisplaySpan);
    ASSERT_GT(number, 0);
    const StopDisplayAtEnd stopAtEnd{number};
    const std::string display = ":" + std::to_string(number);

    TerminalWindow window;
    ASSERT_TRUE(window.Open());
    ASSERT_TRUE(window.Type("eval \"$(" BELVANTA_SOURCE_DIR "/scripts/virtual-display " +
                                std::to_string(number) + ")\" && echo \"on $DISPLAY\"",
                            "on " + display))
        << window.Screen();
    const std::vector<int> servers = XvfbServing(number);
    ASSERT_EQ(servers.size(), 1u) << window.Screen();
    ASSERT_TRUE(window.Close());

    const auto bothMonitors = [&] {
        const std::string listed = Monitors(number);
        EXPECT_NE(listed.find("Monitors: 2"), std::string::npos) << listed;
        EXPECT_NE(listed.find("operator 1920/508x1080/286+0+0"), std::string::npos) << listed;
        EXPECT_NE(listed.find("arena 1920/508x1080/286+1920+0"), std::string::npos) << listed;
    };
    const auto laterTerminalFindsIt = [&] {
        const Outcome later = RunScript(QStringLiteral("virtual-display"), {QString::number(number)});
        EXPECT_EQ(later.exitCode, 0) << later.err;
        EXPECT_EQ(later.out, "export DISPLAY=" + display + "\n") << later.err;
        EXPECT_NE(later.err.find(display + " is running (Xvfb pid " + std::to_string(servers[0]) +
                                 "); stop it with: kill " + std::to_string(servers[0])),
                  std::string::npos)
            << later.err;
    };
    QThread::msleep(500); // time for a hang-up to reach the server, were it in the terminal's session
    EXPECT_EQ(XvfbServing(number), servers);
    bothMonitors();
    laterTerminalFindsIt();

    ::kill(servers[0], SIGHUP);
    bool reset = false;
    for (int wait = 0; wait < 100 && !reset; ++wait, QThread::msleep(100))
        reset = Monitors(number).find("Monitors: 1") != std::string::npos;
    ASSERT_TRUE(reset) << "the server kept its monitors through a hang-up: " << Monitors(number);
    laterTerminalFindsIt();
    bothMonitors();
}

// A refused display stops the line that evaluates it, and only the line: the shell goes on, and the
// refusal names a number the virtual display can take.
TEST(ScriptsVirtualDisplay, ARefusedDisplayStopsTheLineAndNamesAUsableNumber) {
    if (!XTools())
        GTEST_SKIP() << "Xvfb or xrandr is not installed (scripts/setup installs xvfb and x11-xserver-utils)";
    // Another X server, not the virtual display's.
    const int number = FreeDisplay(250, kDisplaySpan);
    ASSERT_GT(number, 0);
    QProcess other;
    other.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number)});
    struct Stop {
        QProcess& server;
        ~Stop() {
            server.terminate();
            server.waitForFinished(10'000);
        }
    } stopAtEnd{other};
    ASSERT_TRUE(other.waitForStarted());
    for (int wait = 0; wait < 100 && Monitors(number).empty(); ++wait)
        QThread::msleep(100);
    ASSERT_FALSE(Monitors(number).empty());

    const struct {
        const char* name;
        QString argument;
        std::string told;
    } cases[] = {
        {"another X server's display", QString::number(number),
         ":" + std::to_string(number) + " is another X server's; give another number: "},
        {"no number", QStringLiteral("x"), "usage: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess shell;
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"),
                     QStringLiteral("eval \"$(\"$0\" %1)\" && echo ran; echo \"the shell goes on ($?)\"")
                         .arg(c.argument),
                     kScripts + QStringLiteral("virtual-display")});
        ASSERT_TRUE(shell.waitForFinished(60'000));
        const std::string err = shell.readAllStandardError().toStdString();
        EXPECT_EQ(shell.readAllStandardOutput().toStdString(), "the shell goes on (1)\n") << err;
        EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
    const Outcome refused = RunScript(QStringLiteral("virtual-display"), {QString::number(number)});
    static const QRegularExpression another(
        QStringLiteral("give another number: .*virtual-display (\\d+)\n"));
    const auto advised = another.match(QString::fromStdString(refused.err));
    ASSERT_TRUE(advised.hasMatch()) << refused.err;
    EXPECT_NE(advised.captured(1).toInt(), number);
    EXPECT_TRUE(DisplayUsable(advised.captured(1).toInt())) << refused.err;
}

} // namespace
