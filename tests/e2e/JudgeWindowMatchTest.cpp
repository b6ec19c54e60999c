// The judges' window after a punch, on a court in a match under the points system: a punch on Hong's trunk
// protector, judge 2 confirms it at once through the receiver, and judge 3 near the end of the 1000 ms the
// judges have, through the receiver or on its wired device. Inside the window the punch scores for Chung,
// outside it does not.
#include "tests/e2e/Court.h"

#include "app/IniFiles.h"
#include "devices/JudgeSerialPort.h"
#include "registration/RegDlg.h"
#include "tools/FakeJudge.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr BYTE kPunchSensor = 0x31; // the e-socks byte of a punch

class JudgeWindowMatch : public Court, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Configure(3, 0));
        ASSERT_NO_FATAL_FAILURE(RegisterAndLoad("001", "KIM MINJUN", "LEE SEOYEON"));
        ASSERT_NO_FATAL_FAILURE(PairDevices());
        if (Wired()) {
            // Judge 3 moves from its wireless device to the wire: switched off, the wire ticked, connected.
            ASSERT_TRUE(wired.IsOpen());
            WriteIniString(u"JUDGE_3", u"Port",
                           QString::fromStdString(wired.SlavePath()).toStdU16String().c_str(),
                           u"JudgeDev.ini");
            CTK_RegDlg* dialog = view->m_pRegDlg;
            ASSERT_NE(dialog, nullptr);
            prompter.answer(IDYES); // "Are you sure to disconnect this equipment?"
            ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1331)));
            ASSERT_EQ(md->bJudgeWired[2], 0);
            ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1062)));
            ASSERT_EQ(md->nJudgeUse[2], 1);
            ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1331)));
            ASSERT_NO_FATAL_FAILURE(WiredJudgeAnswers());
        }
        CloseRegistration();
    }
    void TearDown() override {
        Court::TearDown();
        CloseWiredJudge(2);
    }

    bool Wired() const { return GetParam(); }
    // The wired judge's device is heard from once its port is open: the judge is connected then.
    void WiredJudgeAnswers() {
        ASSERT_TRUE(Until([&] { return g_JudgeSerial[2].IsOpen(); }));
        if (!md->bJudgeWired[2]) {
            ASSERT_TRUE(wired.SendValue(90));
            ASSERT_TRUE(Until([&] { return md->bJudgeWired[2] == 1; }))
                << ::testing::PrintToString(prompter.texts());
        }
    }
    // Judge 3's press of Chung's bottom button, taken by the view.
    void JudgeThreePunch() {
        const bool sent = Wired() ? wired.SendPress(1, 0) : fake.SendJudge("judge3", 1, 0);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(Until([&] { return view->m_judgeWindows[0].mask[2] != 0; }));
    }

    FakeJudge wired;
};

TEST_P(JudgeWindowMatch, APunchScoresWhenTheSecondJudgeConfirmsItInsideTheWindow) {
    const int punch = md->nLevelPunch;
    ASSERT_EQ(md->bUsePunch, 1);
    ASSERT_EQ(md->nJudgeButtonTime, 1000);
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    Advance(3000);
    int chung = 0;
    for (const unsigned second : {900u, 950u, 990u, 1010u}) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(fake.SendHit("HV", punch + 5, kPunchSensor));
        ASSERT_TRUE(Until([&] { return view->m_judgeWindows[0].punchHit == 1; }));
        ASSERT_TRUE(fake.SendJudge("judge2", 1, 0));
        ASSERT_TRUE(Until([&] { return view->m_judgeWindows[0].mask[1] != 0; }));
        Advance(second);
        ASSERT_NO_FATAL_FAILURE(JudgeThreePunch());
        Advance(2000); // every window has ended
        chung += second < 1000 ? 1 : 0;
        Scores({chung, 0});
    }
}

INSTANTIATE_TEST_SUITE_P(Judges, JudgeWindowMatch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WiredJudgeThree" : "WirelessJudges");
                         });

} // namespace
