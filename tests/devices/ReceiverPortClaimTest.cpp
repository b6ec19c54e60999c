// The receiver's port wins over a wired judge's. Judge 1 is wired on .../j1 and the receiver named by
// .../rcv (BELVANTA_RECEIVER), links as the system names plugged devices. Both are unplugged; then one new
// pseudo-terminal, the receiver's, comes up under both names, in either order and at any distance. The
// receiver (the fake on its pseudo-terminal) and judge 1's device (the judge emulator's) are real peers; the
// receiver's threads run on a manual clock, and the view's device check runs at its second on that timeline.
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "devices/JudgeSerialPort.h"
#include "devices/Receiver.h"
#include "platform/ProfileFile.h"
#include "platform/TickSource.h"
#include "platform/UsbReceiverPort.h"
#include "tests/platform/EventPump.h"
#include "tests/support/TestCourt.h"
#include "tools/FakeJudge.h"
#include "tools/FakeReceiver.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern HWND g_hMainWnd;

namespace {

namespace fs = std::filesystem;

// One court for one order of the links: the view started on its receiver, judge 1 wired and connected.
class ClaimCourt : protected TestCourt {
public:
    ClaimCourt() : m_savedView(g_hMainWnd) {
        m_j1 = m_dir.filePath("j1").toStdString();
        m_rcv = m_dir.filePath("rcv").toStdString();
    }
    ~ClaimCourt() {
        view.reset();
        CloseWiredJudge(0);
        if (m_oldReceiverTty >= 0)
            ::close(m_oldReceiverTty);
        unsetenv("BELVANTA_RECEIVER");
        g_hMainWnd = m_savedView;
    }

    // Judge 1 on its device and the receiver linked, as a match runs.
    void Start() {
        ASSERT_TRUE(fake.IsOpen() && judge.IsOpen());
        // Held by the test until the end, so the receiver's new pseudo-terminal gets another number, as a
        // re-plugged device may.
        m_oldReceiverTty = ::open(fake.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_oldReceiverTty, 0);
        fs::create_symlink(fake.SlavePath(), m_rcv);
        fs::create_symlink(judge.SlavePath(), m_j1);
        setenv("BELVANTA_RECEIVER", m_rcv.c_str(), 1);
        WritePrivateProfileStringA("JUDGE_1", "Port", m_j1.c_str(), home.file("ini/JudgeDev.ini").c_str());
        md->nJudgeUse[0] = 1;
        view = std::make_unique<CMainWnd>();
        view->m_pReceiver->clock = &clock;
        view->OnInitialUpdate();
        ASSERT_TRUE(fake.WaitForCommand(0x07));
        ASSERT_TRUE(OpenWiredJudge(0));
        ASSERT_TRUE(judge.SendValue(90));
        ASSERT_TRUE(pumpUntil([&] { return md->bJudgeWired[0] == 1; }));
        ASSERT_TRUE(pumpUntil([&] { return Receiver().checkThread.SleepingIn() == 1; }));
    }

    // Both unplugged: the judge's reader and the receiver's next pass find them gone.
    void UnplugBoth() {
        judge.Unplug();
        fs::remove(m_j1);
        fake.Unplug();
        fs::remove(m_rcv);
        ASSERT_TRUE(pumpUntil([&] { return g_JudgeSerial[0].bLost == 1; }));
        ASSERT_NO_FATAL_FAILURE(Pass());
        ASSERT_FALSE(Receiver().IsOpen());
        ASSERT_TRUE(fake.Replug());
    }

    // One pass of the receiver's check thread: a second on its clock.
    void Pass() {
        clock.Advance(1000);
        ++m_sleep;
        ASSERT_TRUE(pumpUntil([&] { return Receiver().checkThread.SleepingIn() == m_sleep; }));
    }
    // The view's device check, as its timer runs it each second.
    void DeviceCheck() {
        QCoreApplication::processEvents();
        view->ReopenReturnedWiredJudges();
        QCoreApplication::processEvents();
    }

    void LinkJudgePort() { fs::create_symlink(fake.SlavePath(), m_j1); }
    void LinkReceiverPort() { fs::create_symlink(fake.SlavePath(), m_rcv); }

    TTK_Receiver& Receiver() { return *view->m_pReceiver; }
    bool ReceiverHoldsItsPort() { return platform::usbReceiverPath(CurrentHandle()) == m_rcv; }
    USB_HANDLE CurrentHandle() {
        std::lock_guard guard(Receiver().linkLock);
        return Receiver().hDevice;
    }
    std::string Conflict() const {
        return "Judge 1: port " + m_j1 + " is the receiver's port (BELVANTA_RECEIVER " + m_rcv + ")";
    }
    const ScriptedPrompter& Boxes() const { return prompter; }

    platform::ManualTime viewClock{1000}; // the view's timers wait: the test runs its device check
    WorkerClock clock{true};
    FakeReceiver fake;
    FakeJudge judge;
    std::unique_ptr<CMainWnd> view;

private:
    QTemporaryDir m_dir;
    std::string m_j1;
    std::string m_rcv;
    int m_oldReceiverTty = -1;
    int m_sleep = 1;
    HWND m_savedView;
};

// judgeLead: how long before the receiver's link judge 1's link names the new pseudo-terminal (negative:
// after it). The device check falls checkPhase ms after each whole second of the timeline, which starts
// with the first of the two links; the receiver's check thread passes half-way through each second.
TEST(ReceiverPortClaim, TheReceiversPortWinsOverAJudgesWhateverTheOrderOfTheirLinks) {
    const struct Case {
        const char* what;
        int judgeLead; // ms
        int checkPhase;
    } cases[] = {
        {"judge first by 0.1 s", 100, 50},
        {"judge first by 0.1 s, no device check between", 100, 950},
        {"judge first by 0.5 s", 500, 50},
        {"judge first by 1.2 s", 1200, 50},
        {"judge first by 1.2 s, device check late", 1200, 950},
        {"judge first by 3 s", 3000, 50},
        {"receiver first by 1.2 s", -1200, 50},
        {"receiver first by 1.2 s, device check late", -1200, 950},
        {"both at once", 0, 50},
    };
    const auto phase = [](int t) { return (t % 1000 + 1000) % 1000; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClaimCourt court;
        ASSERT_NO_FATAL_FAILURE(court.Start());
        ASSERT_NO_FATAL_FAILURE(court.UnplugBoth());
        const int versions = static_cast<int>(std::ranges::count_if(
            court.fake.Commands(), [](const FakeReceiver::Bytes& f) { return f[2] == 0x07; }));

        const int judgeAt = c.judgeLead >= 0 ? 0 : -c.judgeLead;
        const int receiverAt = c.judgeLead >= 0 ? c.judgeLead : 0;
        bool judgeLinked = false;
        bool receiverLinked = false;
        bool judgeOpensFirst = false; // a device check came between the two links
        bool judgeHeldIt = false;
        for (int t = -1000; t <= 8000; t += 50) {
            if (!judgeLinked && t >= judgeAt) {
                court.LinkJudgePort();
                judgeLinked = true;
            }
            if (!receiverLinked && t >= receiverAt) {
                court.LinkReceiverPort();
                receiverLinked = true;
            }
            if (phase(t) == c.checkPhase) {
                judgeOpensFirst = judgeOpensFirst || (judgeLinked && !receiverLinked);
                court.DeviceCheck();
                judgeHeldIt = judgeHeldIt || g_JudgeSerial[0].IsOpen();
            }
            if (phase(t) == 500) {
                ASSERT_NO_FATAL_FAILURE(court.Pass());
            }
        }
        EXPECT_EQ(judgeHeldIt, judgeOpensFirst)
            << "the judge opens the port only before the receiver names it";

        // The receiver holds its port and is asked its version again.
        EXPECT_TRUE(court.ReceiverHoldsItsPort());
        EXPECT_TRUE(court.fake.WaitForCommand(0x07, versions + 1));
        EXPECT_TRUE(
            pumpUntil([&] { return court.Receiver().protocol.nState.load() >= kReceiverVersionReceived; }));
        // The judge has no port; the conflict was told once, naming both.
        EXPECT_FALSE(g_JudgeSerial[0].IsOpen());
        EXPECT_EQ(g_JudgeSerial[0].strProblem, court.Conflict());
        EXPECT_EQ(court.Boxes().texts(),
                  std::vector<std::string>{court.Conflict() +
                                           ".\r\nPlease set another port for the judge in JudgeDev.ini."});
        EXPECT_NE(DeviceStatusLoad(*g_pMatchData) & DeviceLostBit("judge1"), 0) << "judge 1 counts as lost";
    }
}

} // namespace
