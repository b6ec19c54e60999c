// The program itself started twice, on the virtual display with the operator's and the arena's monitors: a
// second copy from another environment of the same machine (no runtime folder, another home, another
// program folder), and one on the same program folder from a machine of its own, each say that the program
// has already started, on the operator's monitor wherever the pointer is, and end at OK.
#include "tests/platform/EventPump.h"
#include "tests/support/ApartFromMachine.h"
#include "tests/support/FreeDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// Runs a tool to its end; its standard output, or "" when it failed.
QString Tool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForFinished(60'000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class SecondProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = WhyNotApart(); !why.empty())
            GTEST_SKIP() << "the program cannot be started apart from the machine's other copies: " << why;
        for (const char* tool : {"Xvfb", "xrandr", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_number = FreeDisplay(520, 100); // apart from the numbers the scripts' tests search
        ASSERT_GT(m_number, 0);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(m_number));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.insert(QStringLiteral("BELVANTA_RECEIVER"),
                     QStringLiteral("/nonexistent/belvanta-test-receiver"));
        ASSERT_FALSE(Tool(QStringLiteral(BELVANTA_SOURCE_DIR "/scripts/virtual-display"),
                          {QString::number(m_number)}, m_env)
                         .isEmpty());
    }
    void TearDown() override {
        for (QProcess* program : {&m_first, &m_second}) {
            program->kill();
            program->waitForFinished(30'000);
        }
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(m_number));
        if (m_number > 0 && lock.open(QIODevice::ReadOnly))
            ::kill(lock.readAll().trimmed().toInt(), SIGTERM);
    }

    // A program folder made as scripts/run makes it.
    QString Folder(const QString& name) {
        const QString folder = m_dir.filePath(name) + '/';
        EXPECT_EQ(QProcess::execute(QStringLiteral("bash"),
                                    {QStringLiteral(BELVANTA_SOURCE_DIR "/scripts/prepare-home"), folder}),
                  0);
        return folder;
    }
    QProcessEnvironment Environment(const QString& folder) const {
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("BELVANTA_HOME"), folder);
        return env;
    }
    // Whether a running program holds the lock file, as the system's table of locks shows it (trying the
    // lock would hold it for a moment, long enough to refuse the program that tries it then).
    static bool Held(const QString& lockFile) {
        struct stat file {};
        QFile locks(QStringLiteral("/proc/locks"));
        if (::stat(lockFile.toLocal8Bit().constData(), &file) != 0 || !locks.open(QIODevice::ReadOnly))
            return false;
        const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(file.st_ino)) + ' ';
        for (const QByteArray& line : locks.readAll().split('\n'))
            if (line.contains(" FLOCK ") && line.contains(inode))
                return true;
        return false;
    }
    QString Xdotool(const QStringList& arguments) const {
        return Tool(QStringLiteral("xdotool"), arguments, m_env);
    }

    // The second program, started: its box says it has already started, stands on the operator's monitor
    // (the left one) though the pointer is on the arena's, and OK ends it.
    void ExpectRefusedAtOk(QProcess& second) {
        ASSERT_TRUE(second.waitForStarted(60'000));
        std::string said;
        ASSERT_TRUE(pumpUntil(
            [&] {
                second.waitForReadyRead(100);
                said += second.readAllStandardError().toStdString();
                return said.find("[box] VEZIRUDUZ: This program has already started.") != std::string::npos ||
                       second.state() == QProcess::NotRunning;
            },
            120s))
            << said;
        ASSERT_EQ(second.state(), QProcess::Running) << said;
        // Its box, among the windows of its own.
        QString window;
        for (const QString& shown :
             Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(second.processId())})
                 .split('\n', Qt::SkipEmptyParts))
            if (Xdotool({QStringLiteral("getwindowname"), shown}).trimmed() == QStringLiteral("VEZIRUDUZ"))
                window = shown;
        ASSERT_FALSE(window.isEmpty()) << said;
        const QString geometry =
            Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        static const QRegularExpression field(QStringLiteral("(X|Y|WIDTH|HEIGHT)=(\\d+)"));
        std::map<QString, int> at;
        for (auto match = field.globalMatch(geometry); match.hasNext();) {
            const auto m = match.next();
            at[m.captured(1)] = m.captured(2).toInt();
        }
        const int centreX = at[QStringLiteral("X")] + at[QStringLiteral("WIDTH")] / 2;
        EXPECT_TRUE(at[QStringLiteral("WIDTH")] > 0 && centreX < 1920)
            << "the box stands at " << geometry.toStdString() << ", not on the operator's monitor";
        EXPECT_EQ(second.state(), QProcess::Running) << "it ended before its OK";

        Xdotool({QStringLiteral("windowfocus"), window});
        Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(second.waitForFinished(60'000)) << "OK did not end it";
        said += second.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << said;
        EXPECT_EQ(second.exitCode(), 1) << said;
        EXPECT_EQ(said.find("OLEDB"), std::string::npos) << "it went on to the database:\n" << said;
    }

    QTemporaryDir m_dir;
    int m_number = -1;
    QProcessEnvironment m_env;
    QProcess m_first, m_second;
};

TEST_F(SecondProgram, ACopyFromAnotherEnvironmentOrOnTheSameFolderSaysSoOnTheOperatorsMonitorAndEndsAtOk) {
    const QString court = Folder(QStringLiteral("court"));
    m_first.setProcessEnvironment(Environment(court));
    m_first.setProcessChannelMode(QProcess::ForwardedChannels);
    StartApart(m_first, QStringLiteral(BELVANTA_PROGRAM));
    ASSERT_TRUE(m_first.waitForStarted(60'000));
    ASSERT_TRUE(pumpUntil(
        [&] { return Held(court + "VezIrudUz.lock") || m_first.state() == QProcess::NotRunning; }, 120s));
    ASSERT_EQ(m_first.state(), QProcess::Running);
    // The pointer on the arena's monitor.
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("2880"), QStringLiteral("540")});

    {
        SCOPED_TRACE("the same machine, no runtime folder, another home and program folder");
        QProcessEnvironment env = Environment(Folder(QStringLiteral("other")));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("other")));
        m_second.setProcessEnvironment(env);
        StartBeside(m_first.processId(), m_second, QStringLiteral(BELVANTA_PROGRAM));
        ExpectRefusedAtOk(m_second);
    }
    {
        SCOPED_TRACE("the same program folder from a machine of its own");
        m_second.setProcessEnvironment(Environment(court));
        StartApart(m_second, QStringLiteral(BELVANTA_PROGRAM));
        ExpectRefusedAtOk(m_second);
    }
    EXPECT_EQ(m_first.state(), QProcess::Running);
    EXPECT_TRUE(Held(court + "VezIrudUz.lock"));
}

} // namespace
