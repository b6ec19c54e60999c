// Wired judge devices: the frame parser on its own, then a judge port against a real pseudo-terminal.
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Messages.h"
#include "devices/JudgeFrame.h"
#include "devices/JudgeSerialPort.h"
#include "platform/ProfileFile.h"
#include "platform/ThreadPriority.h"
#include "platform/UsbReceiverPort.h"
#include "platform/WindowMessages.h"
#include "tests/platform/EventPump.h"
#include "tests/support/TestCourt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern HWND g_hMainWnd;

namespace {

using Bytes = std::vector<BYTE>;

std::vector<std::string> Parse(const Bytes& bytes, std::size_t chunk) {
    JudgeFrame::Parser parser;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - i);
        parser.Feed(bytes.data() + i, n, [&](const JudgeFrame::Frame& frame) {
            const auto message = JudgeFrame::MessageOf(frame);
            if (!message)
                out.push_back("ignored type " + std::to_string(frame[2]));
            else
                out.push_back((message->message == UM_WIRED_JUDGE_INPUT ? "press " : "value ") +
                              message->text);
        });
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kPress = {0x55, 0x55, 0x03, 0x02, 0x05, 0x01, 0xAA, 0xAA};
const Bytes kValue = {0x55, 0x55, 0x01, 0x02, 0x00, 0x07, 0xAA, 0xAA};

TEST(JudgeFrameTest, FramesAreCutFromTheStreamHoweverTheBytesArrive) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::string> want;
    } const cases[] = {
        {"press", kPress, {"press 5,1"}},
        {"value", kValue, {"value 7"}},
        {"glued", Concat({kPress, kValue, kPress}), {"press 5,1", "value 7", "press 5,1"}},
        {"noise before", Concat({{0x00, 0xAA, 0x55, 0x00}, kValue}), {"value 7"}},
        {"extra start bytes", Concat({{0x55, 0x55, 0x55}, kPress}), {"press 5,1"}},
        {"bad trailer, then a frame",
         Concat({{0x55, 0x55, 0x03, 0x02, 0x05, 0x01, 0xAA, 0x00}, kValue}),
         {"value 7"}},
        {"trailer broken by a new start",
         Concat({{0x55, 0x55, 0x03, 0x02, 0x05, 0x01}, kValue}),
         {"value 7"}},
        {"length 0", Concat({{0x55, 0x55, 0x03, 0x00}, kPress}), {"press 5,1"}},
        {"55 00 resets", Concat({{0x55, 0x00, 0x55, 0x03, 0x02, 0x05, 0x01, 0xAA, 0xAA}}), {}},
        {"too short for a press", {0x55, 0x55, 0x03, 0x01, 0x05, 0xAA, 0xAA}, {"ignored type 3"}},
        {"too short for a value", {0x55, 0x55, 0x01, 0x01, 0x05, 0xAA, 0xAA}, {"ignored type 1"}},
        {"other type", {0x55, 0x55, 0x02, 0x01, 0x01, 0xAA, 0xAA}, {"ignored type 2"}},
        {"longest payload", Concat({{0x55, 0x55, 0x03, 122}, Bytes(122, 9), {0xAA, 0xAA}}), {"press 9,9"}},
        {"length past the buffer",
         Concat({{0x55, 0x55, 0x03, 123}, Bytes(123, 9), {0xAA, 0xAA}, kValue}),
         {"value 7"}},
        {"length 255", Concat({{0x55, 0x55, 0x03, 0xFF}, kPress}), {"press 5,1"}},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(Parse(c.bytes, chunk), c.want);
        }
    }
}

TEST(JudgeFrameTest, SideFramesNameTheSideThatScored) {
    EXPECT_EQ(JudgeFrame::SideFrame(0), (std::array<BYTE, 7>{0x55, 0x55, 0x02, 0x01, 0x00, 0xAA, 0xAA}));
    EXPECT_EQ(JudgeFrame::SideFrame(1), (std::array<BYTE, 7>{0x55, 0x55, 0x02, 0x01, 0x01, 0xAA, 0xAA}));
}

// A pseudo-terminal whose master plays the judge device.
struct Pty {
    Pty() {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, name, &raw, nullptr) == 0)
            path = name;
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        CloseMaster();
        if (slave >= 0)
            ::close(slave);
    }
    void CloseMaster() {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void Send(const Bytes& bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    Bytes Receive(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(5)) const {
        Bytes got;
        pumpUntil(
            [&] {
                BYTE chunk[64];
                const ssize_t n = ::read(master, chunk, sizeof chunk);
                if (n > 0)
                    got.insert(got.end(), chunk, chunk + n);
                return got.size() >= count;
            },
            bound);
        return got;
    }
    int master = -1;
    int slave = -1;
    std::string path;
};

// The operator view as the judge port sees it: a window that keeps what reached it.
class JudgeInbox : public MessageWindow {
public:
    std::vector<std::string> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        got.push_back(std::to_string(message - WM_USER) + " " + std::to_string(wParam) + " " +
                      (lParam ? reinterpret_cast<const char*>(lParam) : ""));
        return 0;
    }
};

class JudgePortTest : public ::testing::Test, protected TestCourt {
protected:
    JudgePortTest() : m_savedView(g_hMainWnd) { g_hMainWnd = inbox.GetSafeHwnd(); }
    ~JudgePortTest() override {
        for (int judge = 0; judge < kJudges; ++judge)
            CloseWiredJudge(judge);
        g_hMainWnd = m_savedView;
    }
    void SetPort(int judge, const std::string& path) {
        const std::string section = "JUDGE_" + std::to_string(judge + 1);
        WritePrivateProfileStringA(section.c_str(), "Port", path.c_str(),
                                   home.file("ini/JudgeDev.ini").c_str());
    }
    bool Got(std::size_t count) {
        return pumpUntil([&] { return inbox.got.size() >= count; }, std::chrono::seconds(5));
    }

    JudgeInbox inbox;
    Pty pty;

private:
    HWND m_savedView;
};

TEST_F(JudgePortTest, PressesAndValuesReachTheViewAndTheSideFrameGoesBack) {
    ASSERT_FALSE(pty.path.empty());
    SetPort(1, pty.path);
    ASSERT_TRUE(OpenWiredJudge(1));
    EXPECT_EQ(g_JudgeSerial[1].bOpened, 1);
    EXPECT_EQ(md->bJudgeWired[1], 0) << "connected once its device answers";

    pty.Send(Concat({kPress, kValue}));
    ASSERT_TRUE(Got(2));
    EXPECT_EQ(inbox.got, (std::vector<std::string>{"300 2 5,1", "301 2 7"}));

    // A read of many bytes reaches the parser whole: 300 frames in one write.
    Bytes burst;
    for (int i = 0; i < 300; ++i)
        burst.insert(burst.end(), kPress.begin(), kPress.end());
    pty.Send(burst);
    ASSERT_TRUE(Got(302));
    EXPECT_EQ(inbox.got.size(), 302u);

    const auto frame = JudgeFrame::SideFrame(1);
    EXPECT_EQ(g_JudgeSerial[1].Write(frame.data()), 7);
    EXPECT_EQ(pty.Receive(7), Bytes(frame.begin(), frame.end()));

    CloseWiredJudge(1);
    EXPECT_EQ(g_JudgeSerial[1].bOpened, 0);
    EXPECT_EQ(md->bJudgeWired[1], 0);
    EXPECT_EQ(g_JudgeSerial[1].Write(frame.data()), 0); // closed: nothing written
}

TEST_F(JudgePortTest, SideFramesToAJudgeThatTakesNothingNeverHoldTheViewAndArriveWhole) {
    SetPort(0, pty.path);
    ASSERT_TRUE(OpenWiredJudge(0));
    // Far more than the tty holds (20 KiB) while the device reads nothing: each call returns at once,
    // the frames beyond what waits in the queue refused.
    std::vector<int> taken; // the sides of the frames taken, in order
    for (int i = 0; i < 5000; ++i) {
        const auto frame = JudgeFrame::SideFrame(i % 2);
        const int n = g_JudgeSerial[0].Write(frame.data());
        ASSERT_TRUE(n == 7 || n == 0) << n;
        if (n == 7)
            taken.push_back(i % 2);
    }
    EXPECT_LT(taken.size(), 5000u) << "a device that takes nothing does not make the queue grow without end";
    // The device reads again: every frame taken arrives whole, in the order taken.
    const Bytes got = pty.Receive(7 * taken.size());
    ASSERT_EQ(got.size(), 7 * taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const auto frame = JudgeFrame::SideFrame(taken[i]);
        ASSERT_TRUE(std::equal(frame.begin(), frame.end(), got.begin() + static_cast<std::ptrdiff_t>(7 * i)))
            << "frame " << i;
    }
}

TEST_F(JudgePortTest, CloseReturnsWhileTheReaderWaitsForTheView) {
    ASSERT_TRUE(g_JudgeSerial[0].Open(pty.path));
    g_JudgeSerial[0].nJudge = 1;
    g_JudgeSerial[0].nMode = 1;
    g_JudgeSerial[0].bEnabled = 1;
    pty.Send(kPress);
    // The UI thread does not run the handler: the reader stays blocked in its send.
    ASSERT_TRUE(pumpUntil([] { return platform::pendingSendCount() > 0; }, std::chrono::seconds(5), false));
    g_JudgeSerial[0].Close();
    EXPECT_FALSE(g_JudgeSerial[0].IsOpen());
    EXPECT_TRUE(inbox.got.empty());

    // And while it waits for bytes that never come.
    ASSERT_TRUE(g_JudgeSerial[0].Open(pty.path));
    g_JudgeSerial[0].Close();
    EXPECT_FALSE(g_JudgeSerial[0].IsOpen());
}

TEST_F(JudgePortTest, OpeningAgainLeavesOneReaderAndAFailedOpenLeavesNothing) {
    ASSERT_TRUE(g_JudgeSerial[2].Open(pty.path));
    ASSERT_TRUE(g_JudgeSerial[2].Open(pty.path));
    g_JudgeSerial[2].nJudge = 3;
    g_JudgeSerial[2].nMode = 1;
    g_JudgeSerial[2].bEnabled = 1;
    pty.Send(kValue);
    ASSERT_TRUE(Got(1));
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(inbox.got, (std::vector<std::string>{"301 3 7"})); // one reader, one message

    // Another opener of the same port is refused while this one holds it.
    JudgeSerialPort other;
    EXPECT_FALSE(other.Open(pty.path));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_FALSE(other.LastError().empty());

    EXPECT_FALSE(other.Open("/nonexistent/judge"));
    EXPECT_FALSE(other.IsOpen());
    SetPort(0, "");
    EXPECT_FALSE(OpenWiredJudge(0)); // no port set
    EXPECT_EQ(md->bJudgeWired[0], 0);

    // Disabled ports read and drop.
    g_JudgeSerial[2].bEnabled = 0;
    pty.Send(kPress);
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(inbox.got.size(), 1u);
}

TEST_F(JudgePortTest, AnUnpluggedDeviceEndsTheReaderTellsTheViewAndCloseStillWorks) {
    ASSERT_TRUE(g_JudgeSerial[0].Open(pty.path));
    g_JudgeSerial[0].nJudge = 1;
    ::close(pty.slave);
    pty.slave = -1;
    pty.CloseMaster();
    ASSERT_TRUE(Got(1));
    EXPECT_EQ(inbox.got, std::vector<std::string>{"302 1 "}) << "judge 1's port hung up";
    g_JudgeSerial[0].Close();
    EXPECT_FALSE(g_JudgeSerial[0].IsOpen());
}

// A child process that holds the terminal until End() or the object's end: it waits on a pipe this process
// closes then.
class ChildOnTerminal {
public:
    ChildOnTerminal() = default;
    ChildOnTerminal(const ChildOnTerminal&) = delete;
    ChildOnTerminal& operator=(const ChildOnTerminal&) = delete;
    ~ChildOnTerminal() { End(); }
    void End() {
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

protected:
    pid_t m_pid = -1;
    int m_hold = -1; // this process's end of the child's pipe
};

// A process that holds the terminal as its session's controlling terminal, as a shell in a terminal
// window does, until the object goes.
class SessionOnTerminal : public ChildOnTerminal {
public:
    explicit SessionOnTerminal(int terminal) {
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            char byte = 0;
            const bool held = ::setsid() >= 0 && ::ioctl(terminal, TIOCSCTTY, 0) == 0;
            byte = held ? 1 : 0;
            [[maybe_unused]] const ssize_t w = ::write(ready[1], &byte, 1);
            [[maybe_unused]] const ssize_t r = ::read(hold[0], &byte, 1); // until the parent closes it
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        char byte = 0;
        m_held = m_pid > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 1;
        ::close(ready[0]);
    }
    bool Held() const { return m_held; }

private:
    bool m_held = false;
};

TEST_F(JudgePortTest, APortThatIsMissingUnsetOrAnotherTerminalIsRefusedNamingTheJudge) {
    struct Case {
        int judge;
        std::string port;
        std::string reason;
    };
    const Case cases[] = {
        {0, "", "Judge 1: no port is set in JudgeDev.ini"},
        {1, "/dev/serial/by-id/usb-belvanta-no-such-judge",
         "Judge 2: port /dev/serial/by-id/usb-belvanta-no-such-judge "
         "missing (no such device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        SetPort(c.judge, c.port);
        std::string why;
        EXPECT_FALSE(OpenWiredJudge(c.judge, &why));
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(md->bJudgeWired[c.judge], 0);
        EXPECT_FALSE(g_JudgeSerial[c.judge].IsOpen());
    }

    // The port of a judge whose pseudo-terminal number now belongs to someone's terminal window.
    SessionOnTerminal shell(pty.slave);
    ASSERT_TRUE(shell.Held());
    SetPort(2, pty.path);
    std::string why;
    EXPECT_FALSE(OpenWiredJudge(2, &why));
    EXPECT_EQ(why.rfind("Judge 3: port " + pty.path + " the terminal of a running session", 0), 0u) << why;
    EXPECT_EQ(md->bJudgeWired[2], 0);
    shell.End();
    EXPECT_TRUE(OpenWiredJudge(2, &why)) << "a terminal nobody holds is a port again";
}

// Another program that has the terminal open (a serial console, another court program), until the object
// goes: it holds the tty without being its session's terminal.
class AnotherProgramOnTerminal : public ChildOnTerminal {
public:
    explicit AnotherProgramOnTerminal(const std::string& path) {
        int hold[2];
        if (::pipe(hold) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only the terminal and the pipe: not the master side this test process plays the device on.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != hold[0])
                    ::close(fd);
            const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
            char byte = 0;
            [[maybe_unused]] const ssize_t r = ::read(hold[0], &byte, 1); // until the parent closes it
            ::close(fd);
            ::_exit(0);
        }
        ::close(hold[0]);
        m_hold = hold[1];
    }
    pid_t Pid() const { return m_pid; }
};

// The device on a pseudo-terminal does not hold the master as a separate program does: the pseudo-terminal
// of this test stands for a tty that another program opened after the device numbers moved.
TEST_F(JudgePortTest, TheReceiversPortOrAPortAnotherProgramHoldsIsNeverAJudgesAndIsNamed) {
    // The receiver's own tty, by every name of it (a link as udev makes one, a link to that link, another
    // spelling), whether the receiver holds it now or not: the refusal names the judge's port and the
    // receiver's.
    Pty receiverTty;
    QTemporaryDir dir;
    const std::string link = dir.filePath("ttyUSB0").toStdString();
    const std::string linkToLink = dir.filePath("usb-receiver-if00-port0").toStdString();
    ASSERT_EQ(::symlink(receiverTty.path.c_str(), link.c_str()), 0);
    ASSERT_EQ(::symlink(link.c_str(), linkToLink.c_str()), 0);
    ASSERT_EQ(receiverTty.path.rfind("/dev/pts/", 0), 0u);
    const std::string respelled = "/dev/pts/./" + receiverTty.path.substr(9);
    const struct {
        const char* what;
        std::string named; // BELVANTA_RECEIVER
        bool held;
        std::vector<std::string> ports;
    } cases[] = {
        {"held", receiverTty.path, true, {receiverTty.path, link, linkToLink, respelled}},
        {"not opened yet", receiverTty.path, false, {receiverTty.path, link, linkToLink, respelled}},
        {"named by its link, held", link, true, {receiverTty.path, link, linkToLink, respelled}},
        {"named by its link, not held", link, false, {receiverTty.path, link, linkToLink, respelled}},
    };
    for (const auto& c : cases) {
        setenv("BELVANTA_RECEIVER", c.named.c_str(), 1);
        USB_HANDLE receiver;
        if (c.held) {
            ASSERT_EQ(SI_Open(0, &receiver), SI_SUCCESS) << c.what;
        }
        for (const std::string& port : c.ports) {
            SCOPED_TRACE(std::string(c.what) + ": " + port);
            SetPort(2, port);
            std::string why;
            EXPECT_FALSE(OpenWiredJudge(2, &why));
            EXPECT_EQ(why, "Judge 3: port " + port + " is the receiver's port (BELVANTA_RECEIVER " + c.named +
                               ")");
            EXPECT_EQ(md->bJudgeWired[2], 0);
            EXPECT_FALSE(g_JudgeSerial[2].IsOpen());
        }
        SI_Close(receiver);
    }
    // Nothing of the receiver's stream went to a judge.
    receiverTty.Send(kPress);
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(inbox.got.empty());

    // Unplugged: the link it was opened by is gone, and its tty comes back under its own name first. The
    // tty and the link are still the receiver's.
    {
        USB_HANDLE receiver;
        ASSERT_EQ(SI_Open(0, &receiver), SI_SUCCESS); // BELVANTA_RECEIVER is the link
        SI_Close(receiver);
        ASSERT_EQ(::unlink(link.c_str()), 0);
        for (const std::string& port : {receiverTty.path, link, linkToLink}) {
            SCOPED_TRACE("unplugged: " + port);
            SetPort(2, port);
            std::string why;
            EXPECT_FALSE(OpenWiredJudge(2, &why));
            EXPECT_EQ(why,
                      "Judge 3: port " + port + " is the receiver's port (BELVANTA_RECEIVER " + link + ")");
        }
        ASSERT_EQ(::symlink(receiverTty.path.c_str(), link.c_str()), 0);
    }
    // Named but not plugged in since the start: its path, however spelled, is still the receiver's.
    {
        const std::string never = dir.filePath("never-plugged").toStdString();
        setenv("BELVANTA_RECEIVER", never.c_str(), 1);
        for (const std::string& port : {never, dir.path().toStdString() + "/./never-plugged"}) {
            SCOPED_TRACE("not plugged in: " + port);
            SetPort(2, port);
            std::string why;
            EXPECT_FALSE(OpenWiredJudge(2, &why));
            EXPECT_EQ(why,
                      "Judge 3: port " + port + " is the receiver's port (BELVANTA_RECEIVER " + never + ")");
        }
        setenv("BELVANTA_RECEIVER", link.c_str(), 1);
    }

    // Beside it: another tty is a judge's port; so is this one once no receiver names it or holds it.
    SetPort(2, pty.path);
    EXPECT_TRUE(OpenWiredJudge(2));
    CloseWiredJudge(2);
    unsetenv("BELVANTA_RECEIVER");
    SetPort(2, link);
    EXPECT_TRUE(OpenWiredJudge(2)) << "no receiver names or holds it";
    CloseWiredJudge(2);

    // A tty another program holds.
    AnotherProgramOnTerminal other(pty.path);
    ASSERT_GT(other.Pid(), 0);
    SetPort(2, pty.path);
    std::string why;
    bool refused = false;
    // The other program opens the tty right after it starts.
    ASSERT_TRUE(pumpUntil([&] {
        refused = !OpenWiredJudge(2, &why);
        if (!refused)
            CloseWiredJudge(2);
        return refused;
    }));
    EXPECT_EQ(why, "Judge 3: port " + pty.path + " in use by another program (process " +
                       std::to_string(other.Pid()) + " (devices_tests))");
    EXPECT_EQ(md->bJudgeWired[2], 0);
    other.End();
    EXPECT_TRUE(OpenWiredJudge(2, &why)) << "a port nobody else holds is a judge's port again";
}

// A thread's scheduling class and nice value, as the system schedules it.
struct Scheduling {
    int policy = -1;
    int nice = 0;
    auto operator<=>(const Scheduling&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Scheduling& s) {
        return out << "class " << s.policy << " nice " << s.nice;
    }
};

// Every thread of this process by its id, read as the system shows it (fields 19 and 41 of its stat).
std::map<std::string, Scheduling> ThreadSchedulings() {
    std::map<std::string, Scheduling> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t name = text.rfind(')');
        if (name == std::string::npos)
            continue; // ended meanwhile
        std::istringstream fields(text.substr(name + 1));
        std::vector<std::string> after; // field 3 onwards
        for (std::string field; fields >> field;)
            after.push_back(field);
        if (after.size() >= 39)
            threads[task.path().filename().string()] = {std::stoi(after[41 - 3]), std::stoi(after[19 - 3])};
    }
    return threads;
}

// What a thread of this process gets from the receive thread's raise, and what a thread gets without it.
Scheduling SchedulingOfAThread(bool raised) {
    Scheduling s;
    std::thread([&] {
        if (raised)
            platform::raiseScoringPriority("probe");
        s = {sched_getscheduler(0) & ~SCHED_RESET_ON_FORK,
             getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
    }).join();
    return s;
}

// A press is taken inside the same window whether it comes through the receiver or a wire: every judge's
// reader runs at the receive thread's priority (the real-time class where the system permits it, else the
// raised nice value, else the normal priority), the first opening and an opening again alike, while the
// port's writer stays at the normal priority.
TEST_F(JudgePortTest, EveryJudgesReaderTakesTheReceiveThreadsPriorityAndItsWriterDoesNot) {
    const Scheduling scoring = SchedulingOfAThread(true);
    const Scheduling normal = SchedulingOfAThread(false);
    std::vector<Scheduling> expected = {scoring, normal};
    std::ranges::sort(expected);
    Pty ports[kJudges];
    for (int judge = 0; judge < kJudges; ++judge)
        SetPort(judge, ports[judge].path);
    const struct {
        const char* what;
        int judge;
    } cases[] = {{"judge 1", 0}, {"judge 2", 1}, {"judge 3", 2}, {"judge 1 opened again", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<std::string, Scheduling> before = ThreadSchedulings();
        ASSERT_TRUE(OpenWiredJudge(c.judge));
        // The port's reader and writer, the reader once it has raised itself.
        std::vector<Scheduling> started;
        pumpUntil([&] {
            started.clear();
            for (const auto& [id, scheduling] : ThreadSchedulings())
                if (!before.contains(id))
                    started.push_back(scheduling);
            std::ranges::sort(started);
            return started == expected;
        });
        EXPECT_EQ(started, expected) << "the scoring priority here: " << scoring;
    }
}

// A wired judge lost while its device was unplugged, configured on the tty the receiver comes back on: the
// device check tries its port every second, is refused each time, and tells the conflict once, naming both;
// the receiver then opens its port. Beside it: a judge whose port is simply missing is not told by a box.
TEST_F(JudgePortTest, ALostJudgeOnTheReceiversPortIsToldOnceAndTheReceiverKeepsItsPort) {
    Pty receiverTty;
    setenv("BELVANTA_RECEIVER", receiverTty.path.c_str(), 1);
    SetPort(0, receiverTty.path);
    SetPort(1, "/dev/serial/by-id/usb-belvanta-judge-unplugged");
    for (int judge : {0, 1}) {
        md->nJudgeUse[judge] = 1;
        g_JudgeSerial[judge].bLost = 1;
    }
    {
        CMainWnd view;
        for (int check = 0; check < 3; ++check)
            view.ReopenReturnedWiredJudges();
        EXPECT_FALSE(g_JudgeSerial[0].IsOpen());
        EXPECT_FALSE(g_JudgeSerial[1].IsOpen());
        EXPECT_EQ(prompter.texts(),
                  std::vector<std::string>{"Judge 1: port " + receiverTty.path +
                                           " is the receiver's port (BELVANTA_RECEIVER " + receiverTty.path +
                                           ").\r\nPlease set another port for the judge in "
                                           "JudgeDev.ini."});
        USB_HANDLE receiver;
        EXPECT_EQ(SI_Open(0, &receiver), SI_SUCCESS);
        SI_Close(receiver);
    }
    unsetenv("BELVANTA_RECEIVER");
}

TEST_F(JudgePortTest, TheViewTellsEveryJudgeInUseWhoseDeviceIsWiredWhichSideScored) {
    Pty second;
    SetPort(0, pty.path);
    SetPort(1, second.path);
    ASSERT_TRUE(OpenWiredJudge(0));
    ASSERT_TRUE(OpenWiredJudge(1));
    md->nJudgeNumber = 3;
    md->nJudgeUse[0] = 1; // judge 2 is not in use; judge 3 has no port
    md->nJudgeUse[2] = 1;
    // Read while the view lives: its end closes the ports, and a close drops what the line has not taken.
    CMainWnd view;
    view.NotifyWiredJudges(1);
    view.NotifyWiredJudges(0);
    EXPECT_EQ(pty.Receive(14), Concat({{0x55, 0x55, 0x02, 0x01, 0x01, 0xAA, 0xAA},
                                       {0x55, 0x55, 0x02, 0x01, 0x00, 0xAA, 0xAA}}));
    EXPECT_TRUE(second.Receive(1, std::chrono::milliseconds(200)).empty());
}

} // namespace
