/*
 * Checks how the match view records a round's result through DecideRoundWinner(round, winner,
 * reason, ended). The checks cover the per-round winner, reason and ended slots of the shared
 * record md, each side's round-win count, the operator view's marks, and the events and JSON
 * actions sent out. The fixture puts the record under the round-win rule in round 3 and builds the
 * view's controls before each test. Winner 1 counts for aSide[0] (Chung) and winner 2 for aSide[1]
 * (Hong). Later tests vary call order, repeats, supplier, out-of-range input, the totals rule and
 * team golden bouts.
 */
#include "match/DecisionRules.h"
#include "match/RoundWinRules.h"
#include "screens/OperatorLayout.h"
#include "tests/match/RecordingView.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Every test starts from rule 1, the round-win system, and current round 3, with the operator-view
// controls already built so the mark checks can find them.
class RoundWinTest : public MatchTest {
protected:
    RoundWinTest() {
        md->nCompetitionRule = 1;
        md->nCurRound = 3;
        view->SetupControls();
    }
    // A control the view lacks counts as not shown, so a check on a missing mark fails instead of
    // dereferencing null.
    bool Shown(int id) const {
        QWidget* control = view->GetDlgItem(id);
        return control && !control->isHidden();
    }
    // Every JSON action waiting, as {kind, value}.
    std::vector<std::array<int, 2>> TakeJsonValues() {
        std::vector<std::array<int, 2>> out;
        // Drains the queue completely, so a later call sees only actions queued after this one; an
        // empty vector means nothing was queued.
        while (auto entry = view->m_JsonQueue.TakeNext())
            out.push_back({entry->nKind, entry->nValue});
        return out;
    }
};

TEST_F(RoundWinTest, WinnersAreCountedWhateverTheOrderOfTheCalls) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    const int winners[3] = {1, 2, 1};
    for (const std::vector<int>& order : orders) {
        // Starts each order from cleared round wins, so each pass is checked on its own.
        view->ClearRoundWins();
        for (int r : order)
            view->DecideRoundWinner(r, winners[r], 4, 1);
        EXPECT_EQ(md->aSide[0].nRoundWins, 2);
        EXPECT_EQ(md->aSide[1].nRoundWins, 1);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(md->nRoundWinner[r], winners[r]);
            EXPECT_EQ(md->nRoundReason[r], 4);
            EXPECT_EQ(md->bRoundEnded[r], 1);
        }
    }
    // The marks of the operator view: two for Chung, one for Hong.
    EXPECT_TRUE(Shown(OperatorIds::RoundWonChung[0]));
    EXPECT_TRUE(Shown(OperatorIds::RoundWonChung[1]));
    EXPECT_TRUE(Shown(OperatorIds::RoundWonHong[0]));
    EXPECT_FALSE(Shown(OperatorIds::RoundWonHong[1]));
    // The winner marks are indexed by round: round 1 went to Hong, since winners[1] is 2.
    EXPECT_TRUE(Shown(OperatorIds::RoundWinnerHong[1]));
}

TEST_F(RoundWinTest, RedecidingARoundReplacesItsWinnerWithoutCountingTwice) {
    // The same winner twice leaves Chung at one win; a change of winner then moves the win from
    // Chung to Hong and takes the new reason.
    view->DecideRoundWinner(0, 1, 0, 1);
    view->DecideRoundWinner(0, 1, 0, 1);
    EXPECT_EQ(md->aSide[0].nRoundWins, 1);
    view->DecideRoundWinner(0, 2, 1, 1);
    EXPECT_EQ(md->nRoundWinner[0], 2);
    EXPECT_EQ(md->nRoundReason[0], 1);
    EXPECT_EQ(md->aSide[0].nRoundWins, 0);
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);
    // Closing the round without a winner takes the win away again.
    view->DecideRoundWinner(0, 3, 11, 0);
    EXPECT_EQ(md->nRoundWinner[0], 3);
    EXPECT_EQ(md->aSide[1].nRoundWins, 0);
    EXPECT_FALSE(Shown(OperatorIds::RoundWonHong[0]));
}

TEST_F(RoundWinTest, TwoRoundWinsDecideTheMatch) {
    md->nCurRound = 2;
    md->nGameState = 5;
    view->DecideRoundWinner(0, 2, 0, 1);
    EXPECT_EQ(DecisionRules::ProposedDecision(*md, 5), DecisionRules::kNoProposal)
        << "one round win decides nothing";
    view->DecideRoundWinner(1, 2, 4, 1);
    EXPECT_EQ(md->aSide[1].nRoundWins, 2);
    EXPECT_EQ(DecisionRules::ProposedDecision(*md, 5), DecisionRules::kPTF);
    // After the second win, the last 'ivr 12' event carries the round-win result.
    EXPECT_EQ(view->With("ivr 12").back(), "ivr 12 R|0|2|");
}

TEST_F(RoundWinTest, NoticesBySupplier) {
    struct Case {
        int supplier;
        int notify;
        std::vector<std::string> events;
        std::vector<std::array<int, 2>> json;
    };
    const Case cases[] = {
        {6, 1, {"wt 0 20 0 2", "ivr 12 B|1|0|"}, {}},
        {6, 0, {"ivr 12 B|1|0|"}, {}},
        {4, 1, {"bracket 8 ||", "wt 0 20 0 2", "ivr 12 B|1|0|"}, {}},
        {8, 1, {"wt 0 20 0 2", "ivr 12 B|1|0|"}, {{JsonActionQueue::kIntermediateResult, 2}}},
        {3, 0, {"ivr 12 B|1|0|"}, {}},
    };
    for (const Case& c : cases) {
        // The trace reads as supplier and notify flag, e.g. 81 for supplier 8 with notify.
        // Supplier 4 puts a bracket event first, 8 alone queues an intermediate-result JSON
        // action, and without notify only the ivr event goes out.
        SCOPED_TRACE(c.supplier * 10 + c.notify);
        view->ClearRoundWins();
        view->events.clear();
        md->nOvrSupplier = c.supplier;
        view->DecideRoundWinner(1, 1, 0, c.notify);
        EXPECT_EQ(view->events, c.events);
        EXPECT_EQ(TakeJsonValues(), c.json);
    }
}

TEST_F(RoundWinTest, OutOfRangeInputsChangeNothing) {
    md->nOvrSupplier = 8;
    // One valid decision first gives the record a win, and with supplier 8 it sends events and a
    // JSON action. Clearing both afterwards means anything left at the end came from the bad
    // inputs.
    view->DecideRoundWinner(0, 1, 0, 1);
    view->events.clear();
    TakeJsonValues();
    const MatchData before = *md;
    const int inputs[][2] = {{0, 0}, {0, 4}, {0, -1}, {-1, 2}, {kMaxRounds, 2}, {1000000, 1}};
    for (const auto& in : inputs) {
        view->DecideRoundWinner(in[0], in[1], 4, 1);
        // A byte compare of the whole record: no field may change for winners 0, 4 or -1, or for
        // rounds -1, kMaxRounds or far above.
        EXPECT_EQ(std::memcmp(&before, md, sizeof(MatchData)), 0) << in[0] << " " << in[1];
    }
    EXPECT_TRUE(view->events.empty());
    EXPECT_TRUE(TakeJsonValues().empty());
    // The last slot of the record is a round like any other.
    view->DecideRoundWinner(kMaxRounds - 1, 2, 0, 0);
    EXPECT_EQ(md->nRoundWinner[kMaxRounds - 1], 2);
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);
}

TEST_F(RoundWinTest, OutsideTheRoundWinSystemTheTotalsDecide) {
    md->nCompetitionRule = 0;
    md->nOvrSupplier = 8;
    // Round 0: Chung's 3 against Hong's 1 plus 3 from the penalty points, so Hong takes it with 4;
    // round 1 is 2 to 2.
    md->aSide[0].nRoundScore[0] = 3;
    md->aSide[1].nRoundScore[0] = 1;
    md->aSide[0].nRoundPenaltyPoints1[0] = 3; // Chung's gam-jeoms give Hong 3: Hong 4, Chung 3
    md->aSide[0].nRoundScore[1] = 2;
    md->aSide[1].nRoundScore[1] = 2;
    // Winner 3 is passed, yet the record gets the totals' winner, and deciding round 0 twice still
    // counts Hong once.
    view->DecideRoundWinner(0, 3, 11, 1);
    view->DecideRoundWinner(0, 3, 11, 1);
    view->DecideRoundWinner(1, 1, 0, 1);
    EXPECT_EQ(md->nRoundWinner[0], 2);
    EXPECT_EQ(md->nRoundWinner[1], 0) << "equal totals, whatever the caller says";
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);
    EXPECT_EQ(md->aSide[0].nRoundWins, 0);
    // Ended 1 is passed, but under this rule round 0 is not marked ended.
    EXPECT_EQ(md->bRoundEnded[0], 0);
    EXPECT_TRUE(view->events.empty()) << "the notices belong to the round-win system";
    EXPECT_TRUE(TakeJsonValues().empty());
}

TEST_F(RoundWinTest, TeamGoldenBoutIsWonByItsPointsAndStartsTheNextFromNothing) {
    md->nCompetitionRule = 0;
    md->nCompetitionType = 1;
    md->nRound = 3;
    md->nCurRound = 4;
    md->nTeamGRndGPoint = 2;
    struct Case {
        int chung, hong, want;
    };
    // Each result comes from slot 3's scores together with the penalty and tally set below, not
    // from the winner 3 passed in: 1 to 1 and 0 to 0 go to nobody, 2 to 3 goes to Chung, 1 to 2 to
    // Hong.
    const Case cases[] = {{1, 1, 0}, {2, 3, 1}, {1, 2, 2}, {0, 0, 0}};
    // Bouts are recorded in round slots 0 to 3, while their points always sit in slot 3, which
    // each decision clears for the next.
    int bout = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(bout);
        md->aSide[0].nRoundScore[3] = c.chung;
        md->aSide[1].nRoundScore[3] = c.hong;
        md->aSide[0].nRoundPenalty1[3] = 1;
        md->aSide[1].nTechTally[5][3] = 2;
        view->DecideRoundWinner(bout, 3, 11, 1);
        EXPECT_EQ(md->nRoundWinner[bout], c.want);
        EXPECT_EQ(md->aSide[0].nRoundScore[3], 0);
        EXPECT_EQ(md->aSide[1].nRoundScore[3], 0);
        EXPECT_EQ(md->aSide[0].nRoundPenalty1[3], 0);
        EXPECT_EQ(md->aSide[1].nTechTally[5][3], 0);
        ++bout;
    }
    EXPECT_EQ(md->aSide[0].nRoundWins, 1);
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);
    // Two 'resetcursors' events per bout, eight in all.
    EXPECT_EQ(view->With("resetcursors").size(), 2 * std::size(cases));
}

} // namespace
