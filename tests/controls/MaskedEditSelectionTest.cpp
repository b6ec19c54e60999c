// The masked edit's middle-click paste on a real X server: the selection belongs to another program and
// the click comes from the pointer, as on a court machine's desktop. The test runs an X server of its own
// (Xvfb, from scripts/setup) and fails, saying why, when it cannot.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The next line a program writes, without its end; empty when none came in time or the program ended.
QString NextLine(QProcess& program, int ms = 60000) {
    const QDeadlineTimer deadline(ms);
    while (!program.canReadLine() && program.state() != QProcess::NotRunning && !deadline.hasExpired())
        program.waitForReadyRead(100);
    return program.canReadLine() ? QString::fromUtf8(program.readLine()).trimmed() : QString();
}

// An X server on a display number it picks itself, so that tests running at once each have their own.
class XServer {
public:
    XServer() {
        // -displayfd 1: the server writes its display number to standard output once it takes clients.
        // -terminate: it ends when its last client leaves, so it does not outlive a test that went.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-terminate")});
        if (!m_server.waitForStarted(30000)) {
            m_why = QStringLiteral("Xvfb did not start (%1); scripts/setup installs it")
                        .arg(m_server.errorString());
            return;
        }
        const QString number = NextLine(m_server);
        if (number.isEmpty())
            m_why =
                QStringLiteral("Xvfb gave no display: ") + QString::fromUtf8(m_server.readAllStandardError());
        else
            m_display = QLatin1Char(':') + number;
    }
    ~XServer() {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }
    bool Running() const { return !m_display.isEmpty(); }
    std::string Why() const { return m_why.toStdString(); }

    // Starts a program on this display, the Qt ones on its X platform.
    void Start(QProcess& program, const QString& path, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(path, args);
    }

private:
    QProcess m_server;
    QString m_display;
    QString m_why;
};

// A middle click over the start of a time field pastes the selection when it fits the field's mask as
// typed; anything else is refused whole, with a beep, and the field keeps what it showed.
TEST(MaskedEditSelection, AMiddleClickPastesTheSelectionThatFitsTheMaskAndRefusesAnyOtherWhole) {
    const struct {
        const char* mask;
        const char* before;
        const char* selection;
        const char* shown;
        int refused;
    } cases[] = {
        {"# : ##", "2:00", "9:59", "9 : 59", 0},
        {"# : ##", "2:00", "10:00", "2 : 00", 1}, // two digits of minutes where the field has one
        {"# : ##", "2:00", "12:34", "2 : 00", 1},
        {"# : ##", "2:00", "abc", "2 : 00", 1},
        {"# : ## . ##", "2:00.00", "1:23.45", "1 : 23 . 45", 0},
        {"# : ## . ##", "2:00.00", "12:34", "2 : 00 . 00", 1},
    };
    const XServer x;
    ASSERT_TRUE(x.Running()) << x.Why();
    // The selection's owner, a client of the server from the first case to the last.
    QProcess owner;
    x.Start(owner, QStringLiteral(SELECTION_PASTE_PROBE), {QStringLiteral("own")});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection << " into " << c.mask);
        owner.write(QByteArray(c.selection) + '\n');
        ASSERT_EQ(NextLine(owner), "owning");
        QProcess edit;
        x.Start(edit, QStringLiteral(SELECTION_PASTE_PROBE),
                {QStringLiteral("edit"), QString::fromUtf8(c.mask), QString::fromUtf8(c.before)});
        const QStringList ready = NextLine(edit).split(u' ');
        ASSERT_EQ(ready.size(), 3) << ready.join(u' ').toStdString();
        ASSERT_EQ(ready[0], "click");
        // The pointer's own middle click, through the X server.
        QProcess click;
        x.Start(
            click, QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), ready[1], ready[2], QStringLiteral("click"), QStringLiteral("2")});
        ASSERT_TRUE(click.waitForFinished(60000))
            << "xdotool did not run (" << click.errorString().toStdString() << "); scripts/setup installs it";
        ASSERT_EQ(click.exitCode(), 0);
        EXPECT_EQ(NextLine(edit).toStdString(),
                  "shown [" + std::string(c.shown) + "] refused " + std::to_string(c.refused));
        EXPECT_TRUE(edit.waitForFinished(60000));
        EXPECT_EQ(edit.exitCode(), 0);
    }
    owner.closeWriteChannel();
    EXPECT_TRUE(owner.waitForFinished(60000));
    EXPECT_EQ(owner.exitCode(), 0);
}

} // namespace
