// Referee calls and the operator's corrections on a court, through the program's own buttons, keys and
// dialogs: a round result a rule opened and the correction that takes the rule's winner away, a video
// replay confirmed while the clock runs, a change refused while the clock runs, the decision proposed at an
// undecided round end, the time an event keeps after the golden round, and the gam-jeoms shown as a new
// round begins. Each checks what the operator screen and the public scoreboard show and what the local
// database keeps.
#include "tests/e2e/Court.h"

#include "app/MyListCtrl.h"
#include "match/RoundResultDlg.h"
#include "match/ScoreRules.h"
#include "match/VideoReplayDlg.h"
#include "match/VideoReplayDlgRules.h"
#include "match/WinSelDlg.h"
#include "match/WinnerDisplayDlg.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorLayout.h"
#include "screens/ScoreboardRules.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class CallsCourt : public Court {
protected:
    void PlayedCourt(int rule) {
        ASSERT_NO_FATAL_FAILURE(ReadyCourt(rule));
        roundMs = static_cast<unsigned>(md->nMatchTime) * 1000;
    }
    // Space: the round clock runs (from a stop, or the first round).
    void Run() {
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    }
    void Stop() {
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 8);
    }
    std::string EventCounts() const {
        const auto rows = Rows("SELECT (SELECT count(*) FROM CHUNGLOG), (SELECT count(*) FROM HONGLOG)");
        return rows.size() == 1 ? rows[0] : "?";
    }
    // The arena's reason banner (point gap, gam-jeom limit) over the public scoreboard.
    bool BannerShown() const { return view->m_pWinPopDlg && view->m_pWinPopDlg->isVisible(); }
    bool RoundResultOpen() const { return view->m_pRndResDlg && view->m_pRndResDlg->isVisible(); }
    std::string PenaltiesShown() const {
        return view->Static(OperatorIds::PenaltyChung)->text().toStdString() + ":" +
               view->Static(OperatorIds::PenaltyHong)->text().toStdString();
    }
    std::string PenaltiesOnTheArena() const {
        return std::to_string(Scoreboard::PenaltyCount(*md, 0)) + ":" +
               std::to_string(Scoreboard::PenaltyCount(*md, 1));
    }
    unsigned roundMs = 0;
};

// ---- a round result a rule opened, then corrected ----

struct RuleCase {
    const char* what;
    int add;    // the button pressed until the rule names a winner
    int remove; // the correction
    int times;
    const char* winner; // the dialog's winner text
    const char* totals; // its total points, Chung's:Hong's
    int roundWinner;    // 1 Chung, 2 Hong
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.what;
}

class RuleRoundResult : public CallsCourt, public ::testing::WithParamInterface<RuleCase> {
protected:
    // The tournament plays this court with a point gap of 6 and a limit of two gam-jeoms a round.
    void PrepareFolder() override {
        const std::string path = folder + "ini/Rule.ini";
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        std::string rule = text.str();
        for (const auto& [from, to] :
             {std::pair{"\nPoint_Gap=12", "\nPoint_Gap=6"}, std::pair{"\nGam-jeom=10", "\nGam-jeom=2"}}) {
            const size_t at = rule.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            rule.replace(at, std::string(from).size(), to);
        }
        std::ofstream(path) << rule;
    }
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PlayedCourt(1));
        ASSERT_EQ(md->nPointGap, 6);
        ASSERT_EQ(md->nGamJeom, 2);
    }
};

TEST_P(RuleRoundResult, ACorrectionThatTakesTheRulesWinnerAwayClosesItAndTheRoundGoesOn) {
    const RuleCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Run());
    Advance(2000);
    ASSERT_NO_FATAL_FAILURE(Stop());
    const int remain = md->nRemainTime;
    for (int i = 0; i < c.times; ++i) {
        EXPECT_FALSE(RoundResultOpen()) << "before press " << i + 1;
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(c.add)));
        Deliver();
    }
    ASSERT_TRUE(Until([&] { return RoundResultOpen(); })) << "the rule opened no round result";
    CTK_RndResDlg* result = view->m_pRndResDlg;
    EXPECT_EQ(Text(*result, CTK_RndResDlg::IDC_WINNER), c.winner);
    EXPECT_EQ(Pair(*result, CTK_RndResDlg::IDC_TOTAL_CHUNG), c.totals);
    EXPECT_TRUE(BannerShown());

    // The correction: the rule names no winner any more, so nothing proposes one.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(c.remove)));
    EXPECT_TRUE(Until([&] { return view->m_pRndResDlg.isNull(); })) << "the round result stays proposed";
    EXPECT_FALSE(BannerShown()) << "the arena still reads that the round is won";
    EXPECT_EQ(md->nGameState, 8);
    EXPECT_EQ(md->nRemainTime, remain);
    EXPECT_EQ(md->nCurRound, 1);
    EXPECT_EQ(md->nRoundWinner[0], 0);
    EXPECT_EQ(Shown(), (std::pair{view->m_pExtScrDlg->Score(0), view->m_pExtScrDlg->Score(1)}));

    // The round resumes where it stood.
    ASSERT_NO_FATAL_FAILURE(Run());
    Advance(1000);
    EXPECT_LT(md->nRemainTime, remain);
    ASSERT_NO_FATAL_FAILURE(Stop());

    // Given again, the rule's round result comes back, and its confirm ends the round for its winner.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(c.add)));
    ASSERT_TRUE(Until([&] { return RoundResultOpen(); }));
    EXPECT_EQ(Text(*view->m_pRndResDlg, CTK_RndResDlg::IDC_WINNER), c.winner);
    EXPECT_TRUE(BannerShown());
    ASSERT_NO_FATAL_FAILURE(Confirm(*view->m_pRndResDlg));
    EXPECT_EQ(md->nRoundWinner[0], c.roundWinner);
    EXPECT_EQ(md->nGameState, 5);
    EXPECT_EQ(EventCounts(), std::to_string(c.times + 2) + "|0") << "each press and the correction kept";
    EXPECT_EQ(Win(), "");
}

INSTANTIATE_TEST_SUITE_P(
    GapAndGamJeomLimit, RuleRoundResult,
    ::testing::Values(RuleCase{"PointGap", kChungTrunkAdd, kChungTrunkRemove, 3, "WINNER : BLUE", "6:0", 1},
                      RuleCase{"GamJeomLimit", kChungGamJeomAdd, kChungGamJeomRemove, 2, "WINNER : RED",
                               "0:2", 2}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.what); });

// ---- the points system ----

class PointsCalls : public CallsCourt {
protected:
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PlayedCourt(0));
    }
    CTK_IVRDlg* ReplayForm() {
        if (!Until([&] { return !view->m_pIvrDlg.isNull() && view->m_pIvrDlg->isVisible(); }))
            return nullptr;
        return view->m_pIvrDlg;
    }
    // BLUE, 2 POINT Trunk, ADD, ACCEPT in the replay form, then Apply and Yes.
    void AcceptChungTrunk(CTK_IVRDlg& form) {
        for (const int id : {int(CTK_IVRDlg::IDC_BLUE), int(VideoReplayDlgRules::kTrunkButton),
                             int(CTK_IVRDlg::IDC_ADD), int(CTK_IVRDlg::IDC_ACCEPT)})
            ASSERT_NO_FATAL_FAILURE(Click(Child(form, id)));
        prompter.answer(IDYES); // the confirmation of the decision
        ASSERT_NO_FATAL_FAILURE(Click(Child(form, CTK_IVRDlg::IDC_APPLY)));
        Deliver();
    }
    void CloseForm(CTK_IVRDlg& form) {
        ASSERT_NO_FATAL_FAILURE(Click(Child(form, CTK_IVRDlg::IDC_CLOSE)));
        ASSERT_TRUE(Until([&] { return view->m_pIvrDlg.isNull(); }));
    }
};

TEST_F(PointsCalls, AReplayRequestStopsTheClockAndItsConfirmedDecisionIsAlwaysApplied) {
    struct Case {
        const char* what;
        int request;       // the button that asks for the replay
        bool clockStarted; // the operator starts the clock again while the replay is watched
    };
    const Case cases[] = {
        {"Chung's request", OperatorIds::VideoReplayChung, false},
        {"the referee's request", OperatorIds::RefereeReplay, false},
        {"Chung's request, the clock started again before Apply", OperatorIds::VideoReplayChung, true},
    };
    int chung = 0;
    int events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Run());
        Advance(1000);
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(c.request)));
        CTK_IVRDlg* form = ReplayForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(md->nGameState, 8) << "the clock runs on under the replay";
        const int remain = md->nRemainTime;
        Advance(3000);
        EXPECT_EQ(md->nRemainTime, remain);
        if (c.clockStarted) {
            ASSERT_NO_FATAL_FAILURE(Run());
            Advance(1000);
        }

        ASSERT_NO_FATAL_FAILURE(AcceptChungTrunk(*form));
        chung += 2;
        ++events;
        EXPECT_EQ(md->nGameState, 8);
        EXPECT_TRUE(form->Decided());
        Scores({chung, 0});
        EXPECT_EQ(view->m_pExtScrDlg->Score(0), chung);
        EXPECT_EQ(view->EventList(OperatorIds::EventListChung)->rowCount(), events);
        EXPECT_EQ(EventCounts(), std::to_string(events) + "|0");
        ASSERT_NO_FATAL_FAILURE(CloseForm(*form));
    }
    EXPECT_EQ(md->aSide[0].nVRRemain, 1) << "an accepted replay keeps the request";
}

TEST_F(PointsCalls, AReplayDecisionTheDecidedMatchCannotTakeIsRefusedWithAWordAndKeptForAnotherApply) {
    ASSERT_NO_FATAL_FAILURE(Run());
    Advance(1000);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::VideoReplayChung)));
    CTK_IVRDlg* form = ReplayForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(md->nGameState, 8);

    // The match is decided while the replay is watched.
    WhenModal<CTK_WinSelDlg>([](CTK_WinSelDlg& dialog) { Click(Child(dialog, CTK_WinSelDlg::IDC_OK)); });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::HongWinner)));
    Deliver();
    ASSERT_EQ(md->nGameState, 11);
    const std::string win = Win();
    ASSERT_EQ(win, "H.WIN((RSC) Referee Stop Contest)");

    ASSERT_NO_FATAL_FAILURE(AcceptChungTrunk(*form));
    EXPECT_EQ(prompter.texts().back(),
              "The video replay decision was not applied: the match is decided (Winner Cancel first).");
    EXPECT_FALSE(form->Decided());
    EXPECT_TRUE(Child(*form, CTK_IVRDlg::IDC_APPLY)->isEnabled());
    Scores({0, 0});
    EXPECT_EQ(EventCounts(), "0|0");
    EXPECT_EQ(Win(), win);
    EXPECT_EQ(md->nGameState, 11);

    // Winner Cancel, then Apply again: the decision is applied and recorded.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    prompter.answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Click(Child(*form, CTK_IVRDlg::IDC_APPLY)));
    Deliver();
    EXPECT_TRUE(form->Decided());
    Scores({2, 0});
    EXPECT_EQ(view->m_pExtScrDlg->Score(0), 2);
    EXPECT_EQ(EventCounts(), "1|0");
    EXPECT_EQ(Win(), "");
}

TEST_F(PointsCalls, AChangePressedWhileTheClockRunsIsRefusedAndTheScreenSaysWhy) {
    const std::string score =
        QString::fromStdU16String(std::u16string(ScoreRules::kScoreWhileRunning)).toStdString();
    const std::string gamJeom =
        QString::fromStdU16String(std::u16string(ScoreRules::kGamJeomWhileRunning)).toStdString();
    struct Press {
        const char* what;
        std::function<void()> press;
        std::string notice;
    };
    const Press presses[] = {
        {"Chung's trunk button", [&] { Click(view->Button(kChungTrunkAdd)); }, score},
        {"Chung's trunk removal", [&] { Click(view->Button(kChungTrunkRemove)); }, score},
        {"Hong's gam-jeom button", [&] { Click(view->Button(kHongGamJeomAdd)); }, gamJeom},
        {"Hong's double gam-jeom button", [&] { Click(view->Button(kHongDoubleGamJeomAdd)); }, gamJeom},
        {"the Left key", [&] { Key(Qt::Key_Left); }, gamJeom},
    };
    ASSERT_NO_FATAL_FAILURE(Run());
    Advance(1000);
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        ASSERT_NO_FATAL_FAILURE(p.press());
        Deliver();
        EXPECT_EQ(NoticeShown(), p.notice);
        EXPECT_EQ(prompter.texts(), Names{}) << "no box stops the operator";
        EXPECT_EQ(md->nGameState, 3) << "the clock runs on";
        EXPECT_EQ(Shown(), (std::pair{0, 0}));
        EXPECT_EQ(view->m_pExtScrDlg->Score(1), 0);
        EXPECT_EQ(PenaltiesShown(), "0:0");
        EXPECT_EQ(EventCounts(), "0|0");
        Advance(1000);
    }
    // The line goes by itself; a change with the clock stopped is taken and says nothing.
    Advance(5000);
    EXPECT_EQ(NoticeShown(), "");
    ASSERT_NO_FATAL_FAILURE(Stop());
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkAdd)));
    Scores({2, 0});
    EXPECT_EQ(NoticeShown(), "");
    EXPECT_EQ(EventCounts(), "1|0");
}

// The hit buttons in a conventional round: no counter counts its hits, so a press counts nothing, clock
// running or stopped, and the notice line says why once per press.
TEST_F(PointsCalls, TheHitButtonsOfAConventionalRoundCountNothingAndSayWhy) {
    const std::string why =
        QString::fromStdU16String(std::u16string(ScoreRules::kHitsNotCounted)).toStdString();
    struct Press {
        const char* what;
        int button;
        bool running;
    };
    const Press presses[] = {
        {"Chung: add a hit, the clock running", kChungHitAdd, true},
        {"Hong: remove a hit, the clock running", kHongHitRemove, true},
        {"Chung: add a hit, the clock stopped", kChungHitAdd, false},
        {"Hong: remove a hit, the clock stopped", kHongHitRemove, false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        ASSERT_NO_FATAL_FAILURE(Run());
        Advance(6000); // the last press's line has gone
        ASSERT_EQ(NoticeShown(), "");
        if (!p.running) {
            ASSERT_NO_FATAL_FAILURE(Stop());
        }
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(p.button)));
        Deliver();
        EXPECT_EQ(NoticeShown(), why);
        EXPECT_EQ(prompter.texts(), Names{}) << "no box stops the operator";
        EXPECT_EQ(md->nGameState, p.running ? 3 : 8);
        EXPECT_FALSE(view->Static(OperatorIds::HitCountChung)->isVisible());
        EXPECT_EQ(EventCounts(), "0|0");
        if (p.running) {
            ASSERT_NO_FATAL_FAILURE(Stop());
        }
    }
}

// After the golden round ran out the clock shows the rest, while an event of the round is at 0:00: the
// record keeps the time the history row shows.
TEST_F(PointsCalls, AnEventAfterTheGoldenRoundRanOutIsRecordedAtTheTimeTheHistoryShows) {
    // Every regular round at 0:0; the golden round is not played at once ("Are you sure to play a Golden
    // Point Round?" is not answered Yes).
    ASSERT_NO_FATAL_FAILURE(Run());
    Advance(roundMs + 1000);
    while (md->nCurRound < md->nRound) {
        SCOPED_TRACE(md->nCurRound);
        ASSERT_EQ(md->nGameState, 5);
        Advance(static_cast<unsigned>(md->nRestTime) * 1000 + 1000);
        ASSERT_NO_FATAL_FAILURE(Run());
        Advance(roundMs + 1000);
    }
    ASSERT_EQ(md->nGameState, 4) << "the regular rounds at 0:0 wait for the golden round";
    prompter.answer(IDYES); // "Are you sure to start a Golden Point Round and clear all point?"
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::Start)));
    ASSERT_EQ(md->nGameState, 3);
    ASSERT_EQ(md->nCurRound, 4);
    Advance(static_cast<unsigned>(md->nGRndMatchTime) * 1000 + 1000);
    ASSERT_EQ(md->nGameState, 5) << ::testing::PrintToString(prompter.texts());

    // Each change asks for the decision it gives; the operator cancels it and the next one is made.
    struct Change {
        const char* what;
        int button;
        const char* table;
        int list;
    };
    const Change changes[] = {
        {"a gam-jeom against Hong", kHongGamJeomAdd, "HONGLOG", OperatorIds::EventListHong},
        {"a trunk kick for Chung", kChungTrunkAdd, "CHUNGLOG", OperatorIds::EventListChung},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        WhenModal<CTK_WinSelDlg>(
            [](CTK_WinSelDlg& dialog) { Click(Child(dialog, CTK_WinSelDlg::IDC_CANCEL)); });
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(c.button)));
        Deliver();
        const QTableWidget* list = view->EventList(c.list);
        ASSERT_GE(list->rowCount(), 1);
        EXPECT_EQ(list->item(list->rowCount() - 1, 4)->text().toStdString(), "0:00");
        const auto times = Rows(std::string("SELECT rtime FROM ") + c.table + " ORDER BY dbindex");
        ASSERT_FALSE(times.empty());
        EXPECT_EQ(times.back(), "0:00");
    }
}

// ---- the round-win system ----

class RoundWinCalls : public CallsCourt {
protected:
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PlayedCourt(1));
    }
};

TEST_F(RoundWinCalls, AWinnerButtonAtAnUndecidedRoundEndProposesNothingAndInAStoppedRoundRsc) {
    struct Case {
        const char* what;
        std::function<void()> reach;
        int row; // preselected; -1 none
        std::string shown;
    };
    const Case cases[] = {
        {"round 1 ended at 0:0, its result open",
         [&] {
             ASSERT_NO_FATAL_FAILURE(Run());
             ASSERT_NE(RoundResultAfter(roundMs + 1000), nullptr);
             ASSERT_EQ(Text(*view->m_pRndResDlg, CTK_RndResDlg::IDC_WINNER), "DRAW");
         },
         -1, ""},
        {"round 2 stopped",
         [&] {
             // Round 1 to Chung by superiority, the rest run out, round 2 started and stopped.
             ASSERT_FALSE(view->m_pRndResDlg.isNull());
             ASSERT_NO_FATAL_FAILURE(Click(Child(*view->m_pRndResDlg, CTK_RndResDlg::IDC_SUP_CHUNG)));
             ASSERT_NO_FATAL_FAILURE(Confirm(*view->m_pRndResDlg));
             Advance(static_cast<unsigned>(md->nRestTime) * 1000 + 1000);
             ASSERT_NO_FATAL_FAILURE(Run());
             ASSERT_EQ(md->nCurRound, 2);
             Advance(2000);
             ASSERT_NO_FATAL_FAILURE(Stop());
         },
         3, "(RSC) Referee Stops Contest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.reach());
        const int state = md->nGameState;
        int row = -2;
        std::string shown;
        bool note = true;
        std::string refusal;
        WhenModal<CTK_WinSelDlg>([&](CTK_WinSelDlg& dialog) {
            row = dialog.List()->currentIndex();
            shown = dialog.List()->currentText().toStdString();
            note = Child(dialog, CTK_WinSelDlg::IDC_NOTE)->isVisible();
            // OK as it opened: a choice the operator did not make is refused.
            const std::size_t boxes = prompter.texts().size();
            Click(Child(dialog, CTK_WinSelDlg::IDC_OK));
            if (prompter.texts().size() > boxes)
                refusal = prompter.texts().back();
            if (dialog.isVisible())
                Click(Child(dialog, CTK_WinSelDlg::IDC_CANCEL));
        });
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::HongWinner)));
        Deliver();
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(note) << "no proposal to explain";
        if (c.row < 0) {
            EXPECT_EQ(refusal, "Please select the decision.");
            EXPECT_EQ(md->nGameState, state);
            EXPECT_EQ(Win(), "") << "no final score that no score gave";
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(md->nGameState, 11);
            EXPECT_EQ(Win(), "H.WIN((RSC) Referee Stop Contest)");
        }
    }
}

TEST_F(RoundWinCalls, BothScreensShowTheNewRoundsGamJeomsFromItsStart) {
    struct Round {
        int button; // the gam-jeoms given in the round
        int count;
        const char* shown;
    };
    const Round rounds[] = {
        {kHongGamJeomAdd, 1, "0:1"},
        {kChungGamJeomAdd, 2, "2:0"},
        {kHongGamJeomAdd, 1, "0:1"},
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r + 1);
        ASSERT_NO_FATAL_FAILURE(Run());
        ASSERT_EQ(md->nCurRound, r + 1);
        EXPECT_EQ(PenaltiesShown(), "0:0") << "the round before's gam-jeoms on the operator screen";
        EXPECT_EQ(PenaltiesOnTheArena(), "0:0");
        Advance(2000);
        ASSERT_NO_FATAL_FAILURE(Stop());
        for (int i = 0; i < rounds[r].count; ++i)
            ASSERT_NO_FATAL_FAILURE(Click(view->Button(rounds[r].button)));
        EXPECT_EQ(PenaltiesShown(), rounds[r].shown);
        EXPECT_EQ(PenaltiesOnTheArena(), rounds[r].shown);
        if (r == 2)
            break;
        ASSERT_NO_FATAL_FAILURE(Run());
        CTK_RndResDlg* result = RoundResultAfter(roundMs - 2000 + 1000);
        ASSERT_NE(result, nullptr);
        ASSERT_NO_FATAL_FAILURE(Confirm(*result));
        Advance(static_cast<unsigned>(md->nRestTime) * 1000 + 1000);
        ASSERT_EQ(md->nGameState, 6);
    }
}

} // namespace
