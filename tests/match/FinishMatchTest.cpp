// Finishing a match and the small handlers around the result pop-ups, over a recording view.
#include "app/MatchData.h"
#include "app/Network.h"
#include "app/Timers.h"
#include "match/ScoreRules.h"
#include "screens/OperatorLayout.h"
#include "tests/match/RecordingView.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The question and retry texts are compared exactly, wording and CRLF line break included.
constexpr const char* kFinishQuestion = "Do you want finish the game?";
constexpr const char* kRetryQuestion =
    "Fail to sending the results[1]!!\r\nWould you send the results again?";

// Also records the pop-up closers, the receiver, the JSON action, the match reset and the tournament notice.
class FinishView : public RecordingView {
public:
    // SendTournamentMatchFinished fails while this is above zero and decrements it on every call.
    int tournamentFailures = 0; // the next notices that fail
    void CloseWinnerScreens() override { events.push_back("close winner"); }
    void CloseRoundEndScreens() override { events.push_back("close roundend"); }
    void CloseRoundWinnerPopup() override { events.push_back("close roundwinner"); }
    void SendReceiverCommand(int code, const char* text) override {
        events.push_back("receiver " + std::to_string(code) + " " + text);
    }
    void BuildJsonAction(int kind, int value, int level) override {
        events.push_back("json " + std::to_string(kind) + " " + std::to_string(value) + " " +
                         std::to_string(level));
    }
    void ResetAfterMatch() override { events.push_back("reset"); }
    bool SendTournamentMatchFinished() override {
        events.push_back("tournament");
        // Post-decrement: starting from 2, the calls return false, false, then true, since 2 and 1
        // are above 0 and 0 is not.
        return tournamentFailures-- <= 0;
    }
};

// Replaces the view with a FinishView so the overrides above record into events; fv points at the
// same object to reach the counter that only FinishView has.
class FinishMatchTest : public MatchTest {
protected:
    FinishMatchTest() {
        view = std::make_unique<FinishView>();
        // The static_cast holds because the line above just stored a FinishView in view.
        fv = static_cast<FinishView*>(view.get());
    }
    FinishView* fv;
};

// prompter.answer queues the reply to the next box, so one IDYES answers the finish question.
TEST_F(FinishMatchTest, FinishStopsTheMatchReleasesDevicesAndTellsTheOutsideSystems) {
    md->nGameState = 5;
    md->bPSSAutoOff = 1;
    md->nOvrSupplier = 8;
    view->SetTimer(TIMER_ROUND_CLOCK, 10);
    prompter.answer(IDYES);
    view->OnClickedFinishGame();
    EXPECT_EQ(prompter.texts(), Lines{kFinishQuestion});
    EXPECT_EQ(U8(prompter.boxes()[0].caption), "Information");
    EXPECT_EQ(md->nGameState, 0);
    // The order is part of the expectation: the three closers, the receiver and JSON notices, the
    // reset, then the ivr line.
    EXPECT_EQ(view->events, (Lines{"close roundend", "close winner", "close roundwinner", "receiver 44 ED",
                                   "json 3 7 0", "reset", "ivr 8 |||"}));
}

TEST_F(FinishMatchTest, ATeamMatchEndRebuildsTheDeviceTableAsANewTeamMatchDoes) {
    md->nCompetitionType = 1;
    md->nGameState = 5;
    md->bPSSAutoOff = 1;
    // A reference to the shared table, so the resize and the entries are what the finish sees and
    // changes.
    std::vector<TTK_Network>& table = *g_pNetworkArr;
    table.resize(3);
    table[0].name = "CV2";
    table[0].kind = 0x01;
    table[1].name = "judge1";
    table[1].kind = 0x21;
    table[2].name = "HH";
    table[2].kind = 0x13;
    prompter.answer(IDYES);
    view->OnClickedFinishGame();
    EXPECT_EQ(fv->With("receiver"), (Lines{"receiver 51 1", "receiver 51 C"}));
    // Of the kinds 0x01, 0x21 and 0x13, only the second entry is expected to remain.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "judge1");
}

TEST_F(FinishMatchTest, FinishRefusedInTheEquipmentTestOrByTheOperator) {
    struct Case {
        int state;
        int answer;
        const char* box;
    } cases[] = {
        {13, IDOK,
         "Current mode is Equipment Test Mode.\r\nPlease use this function, after exiting Equipment Test "
         "Mode."},
        {3, IDNO, kFinishQuestion},
    };
    // Each case is refused by one box: in state 13 an explanatory box answered with IDOK, and in
    // state 3 an IDNO to the finish question.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        md->nGameState = c.state;
        md->bPSSAutoOff = 1;
        view->events.clear();
        prompter.answer(c.answer);
        // prompter keeps its texts across cases, so the check counts only the boxes this case
        // adds.
        const auto before = prompter.texts().size();
        view->OnClickedFinishGame();
        ASSERT_EQ(prompter.texts().size(), before + 1);
        EXPECT_EQ(prompter.texts().back(), c.box);
        EXPECT_EQ(md->nGameState, c.state);
        // No events at all: a refusal closes no pop-up and sends nothing outside.
        EXPECT_TRUE(view->events.empty());
    }
}

TEST_F(FinishMatchTest, FinishClosesAnOpenMatchLog) {
    md->nGameState = 11;
    view->m_bLogOpen = TRUE;
    prompter.answer(IDYES);
    view->OnClickedFinishGame();
    EXPECT_FALSE(view->m_bLogOpen);
    EXPECT_EQ(md->nGameState, 0);
}

// The match is finished locally before the tournament database is told; a refused retry drops only the
// IVR notice.
TEST_F(FinishMatchTest, TournamentNoticeIsRetriedWhileTheOperatorSaysYes) {
    md->nGameState = 11;
    md->nOvrSupplier = 3;
    md->bOvrConnected = 1;
    // With 2 failures the notice is sent three times and a retry is asked for twice; the three
    // queued IDYES answer the finish question and both retries.
    fv->tournamentFailures = 2;
    prompter.answer(IDYES);
    prompter.answer(IDYES);
    prompter.answer(IDYES);
    view->OnClickedFinishGame();
    EXPECT_EQ(prompter.texts(), (Lines{kFinishQuestion, kRetryQuestion, kRetryQuestion}));
    EXPECT_EQ(view->With("tournament").size(), 3u);
    // The ivr line appears exactly once despite three tournament attempts.
    EXPECT_EQ(view->With("ivr 8").size(), 1u);
    EXPECT_EQ(md->nGameState, 0);
}

TEST_F(FinishMatchTest, TournamentNoticeGivenUpEndsWithoutTheIvrNotice) {
    md->nGameState = 11;
    md->nOvrSupplier = 3;
    md->bOvrConnected = 1;
    // 5 exceeds the attempts made, so every notice fails; the IDNO to the first retry question
    // ends the retries with a final notice box.
    fv->tournamentFailures = 5;
    prompter.answer(IDYES);
    prompter.answer(IDNO);
    view->OnClickedFinishGame();
    EXPECT_EQ(prompter.texts(),
              (Lines{kFinishQuestion, kRetryQuestion,
                     "Fail to sending the results[1]!!\r\nPlease inform the person concerned!"}));
    EXPECT_TRUE(view->With("ivr").empty());
    // The match still ends in state 0 although the tournament was never told.
    EXPECT_EQ(md->nGameState, 0);
}

TEST_F(FinishMatchTest, WinnerCancelReturnsADecidedMatchToPlay) {
    md->nGameState = 11;
    md->nDecisionKind = 2;
    // Item 1000 is shown first so the cancel can be seen hiding it.
    view->ShowDlgItem(1000, true);
    // Expected effect: state 11 becomes 7, decision kind 2 becomes 11, and the pop-ups close in
    // the order winner, roundend, roundwinner.
    view->OnClickedWinnerCancel();
    EXPECT_EQ(md->nGameState, 7);
    EXPECT_EQ(md->nDecisionKind, 11);
    EXPECT_FALSE(view->GetDlgItem(1000)->isVisible());
    EXPECT_EQ(view->events, (Lines{"close winner", "close roundend", "close roundwinner"}));
}

TEST_F(FinishMatchTest, WinnerCancelOutsideADecisionChangesNothing) {
    md->nGameState = 3;
    md->nDecisionKind = 2;
    view->OnClickedWinnerCancel();
    EXPECT_EQ(md->nGameState, 3);
    EXPECT_EQ(md->nDecisionKind, 2);
    EXPECT_TRUE(view->events.empty());
}

// Opening needs rule 1, bRoundOver set and state 5, 2 or 8; states 3 and 9, bRoundOver 0 or rule 0
// each keep it closed, by button and by click alike.
TEST_F(FinishMatchTest, RoundResultOpensOnlyWhileAFinishedRoundWaitsUnderTheRoundWinSystem) {
    struct Case {
        int rule, over, state;
        bool opens;
    } cases[] = {
        {1, 1, 5, true},  {1, 1, 2, true},  {1, 1, 8, true},  {1, 1, 3, false},
        {1, 1, 9, false}, {1, 0, 5, false}, {0, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule << " " << c.over << " " << c.state);
        md->nCompetitionRule = c.rule;
        md->bRoundOver = c.over;
        md->nGameState = c.state;
        // nCurRound is 2 in every case, so wherever the dialog opens the expected rndres line is
        // the same.
        md->nCurRound = 2;
        view->events.clear();
        view->OnClickedRoundResult();
        EXPECT_EQ(view->events, c.opens ? Lines{"rndres 1 0 11"} : Lines{});
        view->events.clear();
        // The click path must give exactly what the button gave, so events are cleared between the
        // two.
        view->OnLButtonDown(600, 200); // the round result area
        EXPECT_EQ(view->events, c.opens ? Lines{"rndres 1 0 11"} : Lines{});
    }
}

TEST_F(FinishMatchTest, ClickOnTheNextRoundMarkAsksForTheNextRound) {
    md->nCompetitionRule = 1;
    md->bRoundOver = 1;
    md->nGameState = 5;
    md->bRegBody[0] = md->bRegBody[1] = 1; // the next round needs the protectors registered
    md->nRoundWinner[0] = 1;               // and the finished round decided
    // IDNO to the first click leaves the round at 1; the second click, at another point of the
    // mark, is answered IDYES.
    prompter.answer(IDNO);
    view->OnLButtonDown(600, 500);
    EXPECT_EQ(prompter.texts(), Lines{"Are you sure to go to the next round?"});
    EXPECT_EQ(md->nCurRound, 1);
    prompter.answer(IDYES);
    view->OnLButtonDown(700, 450);
    EXPECT_EQ(md->nCurRound, 2);
    EXPECT_EQ(md->nGameState, 3);

    md->nGameState = 3; // the same click while the clock runs: nothing
    const auto boxes = prompter.texts().size();
    view->OnLButtonDown(600, 500);
    view->OnLButtonDown(660, 500); // between the marks
    // Neither click adds a box: state 3 blocks the mark, and 660 lies between the marks.
    EXPECT_EQ(prompter.texts().size(), boxes);
}

TEST_F(FinishMatchTest, TeamPointButtonsScoreOnlyInTeamMatches) {
    md->nGameState = 4;
    md->nCompetitionType = 0;
    view->OnClickedAddChungTeamPoint();
    view->OnClickedAddHongTeamPoint();
    EXPECT_EQ(md->aSide[0].nScore, 0);
    EXPECT_EQ(md->aSide[1].nScore, 0);

    md->nCompetitionType = 1;
    view->OnClickedAddChungTeamPoint();
    view->OnClickedAddHongTeamPoint();
    view->OnClickedAddHongTeamPoint();
    // One Chung add against two Hong adds; removing one Hong add is expected to bring Hong back to
    // Chung's score, so each add is worth the same.
    const int chung = md->aSide[0].nScore, hong = md->aSide[1].nScore;
    EXPECT_GT(chung, 0);
    EXPECT_GT(hong, chung);
    view->OnClickedRemoveHongTeamPoint();
    EXPECT_EQ(md->aSide[1].nScore, chung);
    view->OnClickedRemoveChungTeamPoint();
    EXPECT_EQ(md->aSide[0].nScore, 0);

    // While the clock runs the button changes nothing and the operator screen says why.
    md->nGameState = 3;
    view->OnClickedAddChungTeamPoint();
    EXPECT_EQ(md->aSide[0].nScore, 0);
    const QLabel* notice = view->Static(OperatorIds::OperatorNotice);
    // isVisibleTo checks visibility relative to the view, so the result does not depend on whether
    // the view itself is shown.
    EXPECT_TRUE(notice->isVisibleTo(view.get()));
    // Compared as UTF-16, the type toStdU16String returns, against the rule's own text.
    EXPECT_EQ(notice->text().toStdU16String(), ScoreRules::kScoreWhileRunning);
}

TEST_F(FinishMatchTest, ClosingTheViewSaysFarewellToAConnectedOvrOfSupplierZeroOnly) {
    struct Case {
        int supplier, connected;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{0, 1, {"ctrl 11 ||"}}, {0, 0, {}}, {2, 1, {}}};
    for (const Case& c : cases) {
        // A fresh view per case, so its events hold only this case's close; the match data is set
        // after the view is built and read when OnDestroy runs.
        auto closing = std::make_unique<FinishView>();
        md->nOvrSupplier = c.supplier;
        md->bOvrConnected = c.connected;
        closing->OnDestroy();
        // Only supplier 0 with a connection sends the ctrl line; a disconnected supplier 0 and a
        // connected supplier 2 send nothing.
        EXPECT_EQ(closing->With("ctrl"), c.sent) << c.supplier << " " << c.connected;
    }
}

} // namespace
