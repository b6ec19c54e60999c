/*
 * Exercises how MatchTest's view scores a point, removes one and counts a hit, and what each step
 * leaves in MatchData and in the view's recorded events. Every test follows the same order. It
 * sets the game state and the rule fields on md, zeroes aSide so totals start from nothing, and
 * calls AddPoint, RemovePoint or a button handler. It then reads back the scores, the tally rows,
 * the hit counters, the event lines picked out by prefix with With, the queued JSON actions, the
 * played sounds and the prompter's boxes. The state must be set first, because admission depends
 * on it: operator points need a stopped clock and device points need a running one.
 */
#include "match/ScoreRules.h"
#include "tests/match/RecordingView.h"

#include "app/MyListCtrl.h"
#include "screens/OperatorLayout.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace ScoreRules;
using Lines = std::vector<std::string>;

namespace {

// The clock text passed to every AddPoint and RemovePoint call; no expectation below reads it
// back.
constexpr std::u16string_view kTime = u"1:23";

// Round one of a side: its score and the fifteen tally rows.
struct RoundState {
    // Checked against both round one's score and the match total nScore, so a case only holds when
    // aSide was zeroed before the call.
    int score;
    std::map<int, int> tallies; // row -> value; every other row 0
};

// Looks only at round index 0. A row missing from want.tallies is asserted to be 0, so each case
// must list every row the call raises. For example, a case expecting {2, {}} fails if any row
// moves.
void ExpectRound(const MatchData& md, int side, const RoundState& want) {
    EXPECT_EQ(md.aSide[side].nRoundScore[0], want.score);
    EXPECT_EQ(md.aSide[side].nScore, want.score);
    for (int row = 0; row < kTallyRows; ++row) {
        const auto it = want.tallies.find(row);
        EXPECT_EQ(md.aSide[side].nTechTally[row][0], it == want.tallies.end() ? 0 : it->second)
            << "row " << row;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Tallies and scores

TEST_F(MatchTest, EachKindRaisesItsTalliesBySourceAndRules) {
    // One call to AddPoint for side 0, together with the settings it reads. pss goes to nPSSType,
    // type to nCompetitionType and usePunch to bUsePunch; source, kind, value and extra are passed
    // through unchanged.
    struct Case {
        const char* name;
        int pss, type, usePunch;
        int source, kind, value, extra;
        // Copied into m_bTrunkHit[0] and m_bHeadHit[0]. They decide where a judges' bonus (kind 8)
        // lands under pss 2: the trunk rows with a trunk hit, the head rows with a head hit, and
        // no rows without either, though the score still rises.
        int trunkPending, headPending;
        RoundState want;
    };
    // EBP 2, EHP 3, judge points bottom 1, middle 2, top 3.
    const Case cases[] = {
        {"operator punch", 1, 0, 0, 0, 0, 1, 0, 0, 0, {1, {{0, 1}, {1, 1}}}},
        {"device punch, punch sensors on: points only", 1, 0, 1, 2, 0, 1, 99, 0, 0, {1, {}}},
        {"operator punch, punch sensors on", 1, 0, 1, 0, 0, 1, 0, 0, 0, {1, {{0, 1}, {1, 1}}}},
        {"valid punch, punch sensors on", 1, 0, 1, 2, 19, 1, 99, 0, 0, {1, {{0, 1}, {1, 1}}}},
        {"valid punch, punch sensors off", 1, 0, 0, 2, 19, 1, 99, 0, 0, {1, {}}},
        {"trunk kick", 1, 0, 0, 1, 3, 2, 30, 0, 0, {2, {{2, 2}, {3, 1}}}},
        {"turning trunk kick", 1, 0, 0, 1, 4, 3, 0, 0, 0, {3, {{2, 3}, {3, 1}, {6, 1}, {7, 1}, {10, 3}}}},
        {"spinning kick", 1, 0, 0, 1, 5, 4, 0, 0, 0, {4, {{2, 4}, {3, 1}, {6, 2}, {7, 1}, {10, 4}}}},
        {"head kick", 2, 0, 0, 1, 6, 3, 0, 0, 0, {3, {{4, 3}, {5, 1}}}},
        {"turning head kick", 2, 0, 0, 1, 7, 5, 0, 0, 0, {5, {{4, 5}, {5, 1}, {8, 2}, {9, 1}, {10, 5}}}},
        {"judges' bonus, trunk protector", 1, 0, 0, 1, 8, 2, 0, 0, 0, {2, {{6, 2}, {7, 1}, {10, 4}}}},
        {"judges' bonus after a trunk hit", 2, 0, 0, 1, 8, 2, 0, 1, 0, {2, {{6, 2}, {7, 1}, {10, 4}}}},
        {"judges' bonus after a head hit", 2, 0, 0, 1, 8, 2, 0, 0, 1, {2, {{8, 2}, {9, 1}, {10, 5}}}},
        {"judges' bonus without a hit", 2, 0, 0, 1, 8, 2, 0, 0, 0, {2, {}}},
        {"bonus of -1, head hit", 2, 0, 0, 1, 8, -1, 0, 0, 1, {3, {{8, 3}, {9, 1}, {10, 6}}}},
        {"type-2 technical", 1, 2, 0, 1, 9, 2, 0, 0, 0, {2, {{6, 2}, {7, 1}, {10, 4}, {5, 1}}}},
        {"technical, trunk", 2, 0, 0, 0, 11, 2, 2, 0, 0, {2, {{6, 2}, {7, 1}, {10, 4}}}},
        {"technical, head", 2, 0, 0, 0, 11, 2, 3, 0, 0, {2, {{8, 2}, {9, 1}, {10, 5}}}},
        {"technical, head, trunk protector only", 1, 0, 0, 0, 11, 2, 3, 0, 0, {2, {{6, 2}, {7, 1}, {10, 4}}}},
        {"technical, head, type 2", 1, 2, 0, 0, 11, 2, 3, 0, 0, {2, {{6, 2}, {7, 1}, {10, 4}, {5, 1}}}},
        {"technical head, type 2, gear", 2, 2, 0, 0, 11, 2, 3, 0, 0, {2, {{8, 2}, {9, 1}, {10, 5}}}},
        {"technical, no answer", 2, 0, 0, 0, 11, 2, 0, 0, 0, {2, {}}},
        {"technical of value -1, head", 2, 0, 0, 0, 11, -1, 3, 0, 0, {3, {{8, 3}, {9, 1}, {10, 6}}}},
        {"replay 1 punch", 1, 0, 0, 0, 12, 1, 1, 0, 0, {1, {{0, 1}, {1, 1}}}},
        {"replay 2 trunk", 1, 0, 0, 0, 12, 2, 2, 0, 0, {2, {{2, 2}, {3, 1}}}},
        {"replay 3 head", 1, 0, 0, 0, 12, 3, 3, 0, 0, {3, {{4, 3}, {5, 1}}}},
        {"replay 4", 1, 0, 0, 0, 12, 4, 4, 0, 0, {4, {{2, 4}, {3, 1}, {6, 2}, {7, 1}, {10, 4}}}},
        {"replay 4, type 2", 1, 2, 0, 0, 12, 4, 4, 0, 0, {4, {{2, 4}, {3, 1}, {6, 1}, {7, 1}, {10, 4}}}},
        {"replay 5", 1, 0, 0, 0, 12, 5, 5, 0, 0, {5, {{4, 5}, {5, 1}, {8, 2}, {9, 1}, {10, 5}}}},
        {"replay 5, t2", 1, 2, 0, 0, 12, 5, 5, 0, 0, {5, {{2, 5}, {3, 1}, {6, 2}, {7, 1}, {10, 5}, {5, 1}}}},
        {"replay 6 trunk technique", 1, 0, 0, 0, 12, 2, 6, 0, 0, {2, {{6, 2}, {7, 1}, {10, 4}}}},
        {"replay 7 head technique", 1, 0, 0, 0, 12, 3, 7, 0, 0, {3, {{8, 3}, {9, 1}, {10, 6}}}},
        {"replay 7, type 2", 1, 2, 0, 0, 12, 3, 7, 0, 0, {3, {{8, 3}, {9, 1}, {10, 5}, {5, 1}}}},
        {"replay, unknown outcome", 1, 0, 0, 0, 12, 2, 9, 0, 0, {2, {}}},
        {"knockdown, team match", 1, 1, 0, 0, 20, 10, 0, 0, 0, {10, {{11, 10}, {12, 1}}}},
        {"knockdown, individual match", 1, 0, 0, 0, 20, 10, 0, 0, 0, {10, {}}},
    };
    // The state follows the source, 8 for the operator and 3 for devices, because AddPoint admits
    // each source only in those states (see the next test).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        md->nPSSType = c.pss;
        md->nCompetitionType = c.type;
        md->bUsePunch = static_cast<BYTE>(c.usePunch);
        md->nGameState = c.source == kOperator ? 8 : 3;
        view->m_bTrunkHit[0] = c.trunkPending;
        view->m_bHeadHit[0] = c.headPending;
        // Succeeds in every case, including those where no tally row moves. As a worked case, a
        // bonus of -1 with a head hit pending scores 3 and puts 3 in row 8.
        EXPECT_TRUE(view->AddPoint(kTime, c.source, 0, c.kind, c.value, c.extra));
        ExpectRound(*md, 0, c.want);
        // The opponent must stay untouched, so a point booked to the wrong side shows up here.
        ExpectRound(*md, 1, {0, {}});
    }
}

// Runs every source from 0 to 2 against every state from 0 to 15. Each pair must be admitted or
// refused exactly as the two flags below predict.
TEST_F(MatchTest, OperatorPointsOnlyWhileTheClockStandsDevicePointsOnlyWhileItRuns) {
    for (int source = 0; source <= 2; ++source) {
        for (int state = 0; state <= 15; ++state) {
            SCOPED_TRACE("source " + std::to_string(source) + ", state " + std::to_string(state));
            std::memset(md->aSide, 0, sizeof md->aSide);
            md->nGameState = state;
            // The clock is standing in state 2 and in states 4 to 9. The operator's points and
            // removals are admitted only there.
            const bool standing = state == 2 || (state >= 4 && state <= 9);
            // Devices (sources 1 and 2) score only in state 3, the running clock.
            const bool admitted = source == 0 ? standing : state == 3;
            // A trunk kick (kind 3) of 2 points for side 1. When it is admitted, the score is
            // exactly 2.
            EXPECT_EQ(view->AddPoint(kTime, source, 1, 3, 2, 0), admitted);
            EXPECT_EQ(md->aSide[1].nScore, admitted ? 2 : 0);
            // RemovePoint takes no source, so only the operator's rule is checked. The round score
            // is seeded with 2 so that an admitted removal reaches exactly 0.
            if (source == 0) {
                md->aSide[1].nRoundScore[0] = 2;
                EXPECT_EQ(view->RemovePoint(kTime, 1, 3, 2, 0), standing);
                EXPECT_EQ(md->aSide[1].nRoundScore[0], standing ? 0 : 2);
            }
        }
    }
}

// DisplayedScores turns the scores and gam-jeoms into the pair shown for Chung and Hong. Each case
// seeds only the current round's slots.
TEST_F(MatchTest, ScoresShownByTheRulesOfTheRound) {
    struct SideSetup {
        int score, round; // nScore, nRoundScore of the round
        int pen1, pen2;   // gam-jeoms of the match
        // The round's two gam-jeom counts and their penalty points, written at index curRound - 1.
        int roundPen1, roundPen2, roundPenPoints;
    };
    struct Case {
        const char* name;
        // roundWins goes to nCompetitionRule, rounds to nRound and curRound to nCurRound. A
        // curRound of rounds + 1 is the golden round.
        int roundWins, type, rounds, curRound;
        SideSetup chung, hong;
        std::pair<int, int> shown;
    };
    // Worked case "regular, round wins": Chung shows 6, his round score of 4 plus Hong's 2 round
    // penalty points, and Hong shows 2, his 1 plus Chung's 1. In the golden rows, a single
    // gam-jeom alone shows 0 to 0, while two gam-jeoms show 2 for the opponent.
    const Case cases[] = {
        {"regular", 0, 0, 3, 2, {5, 1, 2, 0, 0, 0, 0}, {3, 1, 1, 1, 0, 0, 0}, {8, 5}},
        {"regular, round wins", 1, 0, 3, 2, {9, 4, 0, 0, 0, 0, 1}, {9, 1, 0, 0, 0, 0, 2}, {6, 2}},
        {"golden: 1 gam-jeom alone", 0, 0, 3, 4, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 1}, {0, 0}},
        {"golden: point + gam-jeom", 0, 0, 3, 4, {1, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 1}, {2, 0}},
        {"golden: 2 gam-jeoms", 0, 0, 3, 4, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 2, 0, 2, 0, 2}, {2, 0}},
        {"golden type 2: 1 gam-jeom", 0, 2, 3, 4, {1, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 1}, {1, 0}},
        {"golden type 2: 1 double", 0, 2, 3, 4, {1, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 1, 2}, {1, 0}},
        {"golden type 2: by counts", 0, 2, 3, 4, {1, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1, 0}, {4, 0}},
        {"golden team", 0, 1, 3, 4, {2, 2, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 1}, {3, 0}},
        {"golden of 4 rounds", 0, 0, 4, 5, {3, 3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        md->nCompetitionRule = c.roundWins;
        md->nCompetitionType = c.type;
        md->nRound = c.rounds;
        md->nCurRound = c.curRound;
        // Only this round's array slots are written; every other round stays zero from the memset.
        const int r = c.curRound - 1;
        for (int side = 0; side < 2; ++side) {
            const SideSetup& s = side == 0 ? c.chung : c.hong;
            TTK_SideScore& score = md->aSide[side];
            score.nScore = s.score;
            score.nRoundScore[r] = s.round;
            score.nPenaltyCount1 = s.pen1;
            score.nPenaltyCount2 = s.pen2;
            score.nRoundPenalty1[r] = s.roundPen1;
            score.nRoundPenalty2[r] = s.roundPen2;
            score.nRoundPenaltyPoints1[r] = s.roundPenPoints;
        }
        EXPECT_EQ(DisplayedScores(*md), c.shown);
    }
}

// Rounds 5, 6 and 40 all lie beyond nRound 4, and each must land in the last slots of the arrays
// instead of indexing past them.
TEST_F(MatchTest, ARoundBeyondTheArraysStaysInsideThem) {
    md->nRound = 4;
    md->nCompetitionRule = 1;
    // Three rounds with one hit and one 2-point trunk kick each. The last hit slot must reach 3
    // (one hit times 3) and the last round score 6 (2 points times 3), with no write outside the
    // arrays.
    for (const int round : {5, 6, 40}) {
        md->nCurRound = round;
        for (const int kind : {16, 3}) {
            md->nGameState = 3; // the golden point scored before stopped the clock
            EXPECT_TRUE(view->AddPoint(kTime, 1, 0, kind, 2, 25));
        }
    }
    EXPECT_EQ(md->aSide[0].nPssHits[5], 3);
    EXPECT_EQ(md->aSide[0].nRoundScore[4], 6);
}

// ---------------------------------------------------------------------------------------------------------
// Removals

TEST_F(MatchTest, ARemovalBelowZeroChangesNothing) {
    // State 8 lets the operator remove. The round holds 1 point, which is less than the 2 the
    // removal asks for.
    md->nGameState = 8;
    md->aSide[0].nRoundScore[0] = 1;
    md->aSide[0].nScore = 1;
    md->aSide[0].nTechTally[2][0] = 1;
    md->aSide[0].nTechTally[3][0] = 1;
    md->nOvrSupplier = 0;
    // The IVR link and the sound effects are switched on, so a removal that went through would
    // leave an event or a sound to find.
    md->bIvrConnected = 1;
    md->bUseSoundEffect = 1;
    // A byte copy of the whole MatchData, compared after the call, proves that not one field
    // changed, including fields these tests never name.
    std::vector<char> before(sizeof(MatchData));
    std::memcpy(before.data(), md, sizeof(MatchData));
    EXPECT_FALSE(view->RemovePoint(kTime, 0, 3, 2, 0));
    EXPECT_EQ(std::memcmp(before.data(), md, sizeof(MatchData)), 0);
    EXPECT_TRUE(view->events.empty());
    EXPECT_TRUE(sound.played.empty());
    // List 1081 is Chung's event history. A refused removal adds no row to it.
    EXPECT_EQ(view->EventList(1081)->rowCount(), 0);
    // No hit counted: a hit removal changes nothing either.
    md->nCompetitionRule = 1;
    EXPECT_FALSE(view->RemovePoint(kTime, 0, 16, 0, 0));
    EXPECT_EQ(md->aSide[0].nPssHits[1], 0);
    EXPECT_TRUE(view->events.empty());
}

TEST_F(MatchTest, ARemovalLowersWhatTheAdditionRaisedAndNoTallyBelowZero) {
    md->nGameState = 8;
    // With pss 2 the head kinds tally in their own rows, so the removal has to undo those rows as
    // well.
    md->nPSSType = 2;
    struct Case {
        const char* name;
        int kind, value, extra;
    };
    const Case cases[] = {
        {"punch", 0, 1, 0},
        {"trunk", 3, 2, 0},
        {"head", 6, 3, 0},
        {"technical trunk", 11, 2, 2},
        {"technical head", 11, 2, 3},
        {"replay 4", 12, 4, 4},
        {"replay 7", 12, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        // Adds to side 1 as the operator and removes the same point, kind, value and extra. Side 1
        // must then be back to all zeros: every row the addition raised is lowered by the same
        // amount.
        ASSERT_TRUE(view->AddPoint(kTime, 0, 1, c.kind, c.value, c.extra));
        ASSERT_TRUE(view->RemovePoint(kTime, 1, c.kind, c.value, c.extra));
        ExpectRound(*md, 1, {0, {}});
    }
    // A turning kick leaves its technique tallies; a tally already at zero stays there.
    std::memset(md->aSide, 0, sizeof md->aSide);
    md->aSide[0].nRoundScore[0] = 5;
    md->aSide[0].nTechTally[2][0] = 1; // fewer trunk points than the removal
    // The score goes from 5 to 2 for a removal of 3. Row 2 holds 1 against that 3 and ends at 0,
    // not at -2.
    ASSERT_TRUE(view->RemovePoint(kTime, 0, 4, 3, 0));
    ExpectRound(*md, 0, {2, {}});
}

TEST_F(MatchTest, ARemovalClearsTheJudgesSlotAndTellsTheLinks) {
    md->nGameState = 8;
    md->bIvrConnected = 1;
    md->bUseSoundEffect = 1;
    // The judges' current slot for Chung is 3, which the clear event must name.
    view->m_nCurrentSlot[0] = 3;
    md->aSide[0].nRoundScore[0] = 6;
    // A 2-point trunk removal from 6. It clears that slot, resets the cursors, tells the IVR and
    // the WT link, and plays the removal sound, each once.
    view->RemovePoint(kTime, 0, 3, 2, 0);
    EXPECT_EQ(view->With("clear"), (Lines{"clearslot 0 3"}));
    EXPECT_EQ(view->With("resetcursors"), (Lines{"resetcursors 0"}));
    EXPECT_EQ(view->With("ivr"), (Lines{"ivr 4 B|2|S|"}));
    EXPECT_EQ(view->With("wt"), (Lines{"wt 0 4 0 0"}));
    EXPECT_EQ(sound.played, (Lines{"manualptrmv.wav"}));
    view->events.clear();
    // A technical trunk removal (kind 11, extra 2) needs a technique in row 7 before it goes
    // through; see the 1279 case near the end.
    md->aSide[0].nTechTally[7][0] = 1;
    // This removal clears the judges' marks for slot 3 instead of the slot itself, and it leaves
    // the cursors alone.
    view->RemovePoint(kTime, 0, 11, 2, 2);
    EXPECT_EQ(view->With("clear"), (Lines{"clearmarks 0 3"}));
    EXPECT_TRUE(view->With("resetcursors").empty());
}

// ---------------------------------------------------------------------------------------------------------
// Hits

TEST_F(MatchTest, HitsCountOnlyWhereACounterCountsThem) {
    // slot is the one hit counter expected to rise, or -1 when the hit must be counted nowhere.
    struct Case {
        const char* name;
        int roundWins, curRound, kind, usePunch;
        int slot; // counter raised, -1 none
    };
    // Under the round-win system the counter is the one for the current round (round 2 gives slot
    // 2). In the golden round it is slot 0. A punch hit (kind 18) counts only with the punch
    // sensors on.
    const Case cases[] = {
        {"round-win system: the round's counter", 1, 2, 16, 0, 2},
        {"golden round: counter 0", 0, 4, 17, 0, 0},
        {"regular round: no counter", 0, 2, 16, 0, -1},
        {"punch hit, punch sensors on", 0, 4, 18, 1, 0},
        {"punch hit, punch sensors off", 0, 4, 18, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        view->events.clear();
        md->nCompetitionRule = c.roundWins;
        md->nCurRound = c.curRound;
        md->bUsePunch = static_cast<BYTE>(c.usePunch);
        // A device hit for Hong with value 0 and level 40. It is accepted even where no counter
        // rises.
        EXPECT_TRUE(view->AddPoint(kTime, 1, 1, c.kind, 0, 40));
        // At most one slot rises, so a hit counted twice or in the wrong round fails here.
        for (int slot = 0; slot < kRoundNumberSlots; ++slot)
            EXPECT_EQ(md->aSide[1].nPssHits[slot], slot == c.slot ? 1 : 0) << slot;
        // Hits never add to the score.
        EXPECT_EQ(md->aSide[1].nScore, 0);
        // The IVR line carries the level 40 in every case. B marks kind 16, and H marks kinds 17
        // and 18.
        EXPECT_EQ(view->With("ivr"), (Lines{std::string("ivr 5 R|") + (c.kind == 16 ? "B" : "H") + "|40|"}));
        // Without the round-win system a device hit also enters the judges' slot queue.
        EXPECT_EQ(view->With("queue").size(), c.roundWins ? 0u : 1u);
        // No control-character record is sent for a hit.
        EXPECT_TRUE(view->With("ctrl").empty());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Outside systems

TEST_F(MatchTest, EachSupplierGetsThePointInItsOwnRecord) {
    // supplier goes to nOvrSupplier. 0, 2, 7 and 4 each have their own record format; 6 and 3 must
    // send none of these records.
    struct Case {
        const char* name;
        int supplier, removal, side, kind, value, extra;
        Lines records;
    };
    const Case cases[] = {
        {"control characters, trunk", 0, 0, 0, 3, 2, 0, {"ctrl 4 B|2|P"}},
        {"control characters, head", 0, 0, 1, 6, 3, 0, {"ctrl 4 R|3|L"}},
        {"control characters, removal", 0, 1, 0, 3, 2, 0, {"ctrl 4 B|2|S"}},
        {"colon, punch", 2, 0, 0, 0, 1, 0, {"colon 9 Blue|Punch|"}},
        {"colon, valid punch", 2, 0, 1, 19, 1, 0, {"colon 9 Red|Punch|"}},
        {"colon, trunk", 2, 0, 0, 3, 2, 0, {"colon 9 Blue|Body|"}},
        {"colon, head", 2, 0, 0, 6, 3, 0, {"colon 9 Blue|Head|"}},
        {"colon, judges' bonus", 2, 0, 0, 8, 2, 0, {"colon 9 Blue|Tech Point|"}},
        {"colon, turning kick by its letter", 2, 0, 0, 4, 2, 0, {"colon 9 Blue|H|"}},
        {"colon, technical point", 2, 0, 1, 11, 2, 2, {"colon 10 Red|2|"}},
        {"colon, removal", 2, 1, 1, 6, 3, 0, {"colon 10 Red|-3|"}},
        {"pipe, trunk", 7, 0, 1, 3, 2, 0, {"pipe 9 Red|Body|"}},
        {"pipe, removal", 7, 1, 0, 3, 2, 0, {"pipe 10 Blue|-2|"}},
        {"bracket, punch", 4, 0, 0, 0, 1, 0, {"bracket 1 0|1|BLUE"}},
        {"bracket, trunk", 4, 0, 1, 3, 2, 0, {"bracket 1 4|2|RED"}},
        {"bracket, head", 4, 0, 0, 6, 3, 0, {"bracket 1 5|3|BLUE"}},
        {"bracket, judges' bonus", 4, 0, 0, 8, 2, 0, {"bracket 1 3|2|BLUE"}},
        {"bracket, other", 4, 0, 0, 7, 4, 0, {"bracket 1 6|4|BLUE"}},
        {"bracket, removal", 4, 1, 1, 3, 2, 0, {"bracket 1 7|2|RED"}},
        {"WT text only", 6, 0, 0, 3, 2, 0, {}},
        {"tournament database", 3, 0, 0, 3, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        view->events.clear();
        md->nOvrSupplier = c.supplier;
        md->nCompetitionType = 0;
        // A removal needs state 8 and enough round score; 10 covers every removal value in the
        // table.
        if (c.removal) {
            md->nGameState = 8;
            md->aSide[c.side].nRoundScore[0] = 10;
            ASSERT_TRUE(view->RemovePoint(kTime, c.side, c.kind, c.value, c.extra));
        } else {
            // A technical point (kind 11) is scored only by the operator, so it runs with the
            // stopped clock. Every other kind comes from a device while the clock runs.
            const int source = c.kind == 11 ? 0 : 1;
            md->nGameState = source == 0 ? 8 : 3;
            ASSERT_TRUE(view->AddPoint(kTime, source, c.side, c.kind, c.value, c.extra));
        }
        Lines records;
        // Collects from all four record channels, so a point also sent down another supplier's
        // channel breaks the equality.
        for (const char* prefix : {"ctrl", "colon", "pipe", "bracket"})
            for (const std::string& line : view->With(prefix))
                records.push_back(line);
        EXPECT_EQ(records, c.records);
    }
}

// With supplier 8 each point queues one or more JSON actions as "code:level". The expected lists
// fix how many each kind makes and their order.
TEST_F(MatchTest, TheJsonSupplierQueuesTheActionsOfEachPoint) {
    struct Case {
        const char* name;
        int pss, type, removal, source, side, kind, value, extra;
        Lines actions;
    };
    const Case cases[] = {
        {"protector trunk hit with its level", 1, 0, 0, 1, 0, 3, 2, 31, {"9:31"}},
        {"judges' head kick", 2, 0, 0, 1, 1, 6, 3, 0, {"17:"}},
        {"operator punch", 1, 0, 0, 0, 1, 0, 1, 0, {"14:"}},
        {"replay 4: kick then turning kick", 1, 0, 0, 0, 0, 12, 4, 4, {"9:", "10:"}},
        {"replay 5, type 2: head then spinning", 1, 2, 0, 0, 1, 12, 5, 5, {"17:", "59:"}},
        {"replay 7", 1, 0, 0, 0, 0, 12, 3, 7, {"12:"}},
        {"technical head with head gear", 2, 0, 0, 0, 0, 11, 2, 3, {"12:"}},
        {"technical head, type 2, trunk protector", 1, 2, 0, 0, 1, 11, 2, 3, {"59:"}},
        {"technical, trunk protector", 1, 0, 0, 0, 1, 11, 2, 3, {"16:"}},
        {"technical without protectors", 0, 0, 0, 0, 0, 11, 2, 2, {}},
        {"removal of a trunk kick", 1, 0, 1, 0, 0, 3, 2, 0, {"47:"}},
        {"removal of a head kick", 1, 0, 1, 0, 1, 6, 3, 0, {"56:"}},
    };
    // Set once, since every case uses the JSON supplier.
    md->nOvrSupplier = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        md->nPSSType = c.pss;
        md->nCompetitionType = c.type;
        if (c.removal) {
            md->nGameState = 8;
            md->aSide[c.side].nRoundScore[0] = 10;
            ASSERT_TRUE(view->RemovePoint(kTime, c.side, c.kind, c.value, c.extra));
        } else {
            md->nGameState = c.source == 0 ? 8 : 3;
            ASSERT_TRUE(view->AddPoint(kTime, c.source, c.side, c.kind, c.value, c.extra));
        }
        // TakeJson hands back the queued actions. Because each case ends by taking them, the next
        // case sees only its own.
        EXPECT_EQ(view->TakeJson(), c.actions);
    }
}

TEST_F(MatchTest, IvrAndTvgHearOfEveryPoint) {
    md->bOvrConnected = 1;
    md->nOvrSupplier = 0; // the IVR notice also goes with a connected supplier-0 OVR link
    md->nTvgSupplier = 1;
    // A device head kick for Hong with level 44. The IVR line carries the level, while the TVG
    // line carries the same point without it.
    view->AddPoint(kTime, 1, 1, 6, 3, 44);
    EXPECT_EQ(view->With("ivr"), (Lines{"ivr 4 R|3|L|44"}));
    EXPECT_EQ(view->With("tvg 1 2"), (Lines{"tvg 1 2 R|3|L"}));
    view->events.clear();
    // With the OVR link down and an operator point in state 8, neither line goes out.
    md->bOvrConnected = 0;
    md->nGameState = 8;
    view->AddPoint(kTime, 0, 0, 3, 2, 0);
    EXPECT_TRUE(view->With("ivr").empty());
    EXPECT_TRUE(view->With("tvg 1 2").empty()); // operator points are not device points
}

// For each kind, checks what reaches the judges (slot queue, marks or scored) and which WT score
// code, if any, goes out.
TEST_F(MatchTest, WtScoreCodesAndJudgeMarksByKind) {
    struct Case {
        const char* name;
        int pss, type, source, kind, value, extra, trunkPending, headPending;
        Lines judges; // slot-queue and mark events
        int wtCode;   // 0 none
    };
    const Case cases[] = {
        {"device punch", 1, 0, 2, 0, 1, 99, 0, 0, {"queue 0 0 2 99"}, 1},
        {"zero-value punch", 1, 0, 2, 0, 0, 99, 0, 0, {"queue 0 0 2 99"}, 0},
        {"device valid punch", 1, 0, 2, 19, 1, 99, 0, 0, {"queue 0 19 2 99"}, 1},
        {"device trunk", 1, 0, 1, 3, 2, 30, 0, 0, {"queue 0 3 1 30"}, 2},
        {"device head", 2, 0, 1, 6, 3, 30, 0, 0, {"queue 0 6 1 30"}, 3},
        {"turning head", 2, 0, 1, 7, 5, 0, 0, 0, {"queue 0 7 1 0"}, 3},
        {"type-2 technical", 1, 2, 1, 9, 2, 0, 0, 0, {"queue 0 9 1 0"}, 4},
        {"bonus, trunk protector", 1, 0, 1, 8, 2, 0, 0, 0, {"queue 0 8 1 0"}, 4},
        {"bonus, no protectors", 0, 0, 1, 8, 2, 0, 0, 0, {"queue 0 8 1 0"}, 2},
        {"bonus after a trunk hit", 2, 0, 1, 8, 2, 0, 1, 0, {"queue 0 8 1 0"}, 4},
        {"bonus after a head hit", 2, 0, 1, 8, 2, 0, 0, 1, {"queue 0 8 1 0"}, 5},
        {"bonus without a hit", 2, 0, 1, 8, 2, 0, 0, 0, {"queue 0 8 1 0"}, 2},
        {"operator punch", 1, 0, 0, 0, 1, 0, 0, 0, {"queue 0 0 0 0", "marks 0 4 1"}, 1},
        {"operator trunk", 1, 0, 0, 3, 2, 0, 0, 0, {"queue 0 3 0 0"}, 2},
        {"operator head", 2, 0, 0, 6, 3, 0, 0, 0, {"queue 0 6 0 0"}, 3},
        {"technical trunk", 2, 0, 0, 11, 2, 2, 0, 0, {"scored 0 2"}, 4},
        {"technical head", 2, 0, 0, 11, 2, 3, 0, 0, {"scored 0 5"}, 5},
        {"technical head, type 2", 2, 2, 0, 11, 2, 3, 0, 0, {"marks 0 4 3"}, 5},
        {"replay 1", 1, 0, 0, 12, 1, 1, 0, 0, {"queue 0 0 0 99", "marks 0 4 1"}, 1},
        {"replay 2", 1, 0, 0, 12, 2, 2, 0, 0, {"queue 0 3 0 99"}, 2},
        {"replay 3", 1, 0, 0, 12, 3, 3, 0, 0, {"queue 0 6 0 99"}, 3},
        {"replay 4", 1, 0, 0, 12, 4, 4, 0, 0, {"queue 0 3 0 99", "marks 0 4 2"}, 4},
        {"replay 5", 1, 0, 0, 12, 5, 5, 0, 0, {"queue 0 6 0 99", "marks 0 4 2"}, 5},
        {"replay 6", 1, 0, 0, 12, 2, 6, 0, 0, {"scored 0 2"}, 4},
        {"replay 7", 1, 0, 0, 12, 3, 7, 0, 0, {"scored 0 5"}, 5},
        {"replay 7, type 2", 1, 2, 0, 12, 3, 7, 0, 0, {"marks 0 4 3"}, 4},
        {"replay, unknown outcome", 1, 0, 0, 12, 3, 8, 0, 0, {}, 0},
    };
    // Chung's current slot is 4, which every "marks 0 4 n" line names.
    view->m_nCurrentSlot[0] = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        view->events.clear();
        md->nPSSType = c.pss;
        md->nCompetitionType = c.type;
        md->nGameState = c.source == 0 ? 8 : 3;
        view->m_bTrunkHit[0] = c.trunkPending;
        view->m_bHeadHit[0] = c.headPending;
        ASSERT_TRUE(view->AddPoint(kTime, c.source, 0, c.kind, c.value, c.extra));
        Lines judges;
        for (const char* prefix : {"queue", "marks", "scored"})
            for (const std::string& line : view->With(prefix))
                judges.push_back(line);
        EXPECT_EQ(judges, c.judges);
        // "wt 0 3" appears only with a non-zero code. For example, a zero-value punch still queues
        // for the judges but sends no score code.
        EXPECT_EQ(view->With("wt 0 3"), c.wtCode ? Lines{"wt 0 3 0 " + std::to_string(c.wtCode)} : Lines{});
        // Every accepted point sends "wt 0 4 0 0", even the unknown replay outcome that reaches no
        // judge and has no code.
        EXPECT_EQ(view->With("wt 0 4"), (Lines{"wt 0 4 0 0"}));
    }
}

// Under the round-win system a zero-value device punch and a hit send no WT line at all, yet both
// enter the history. A punch worth 1 sends the usual "wt 0 4" line.
TEST_F(MatchTest, UnderTheRoundWinSystemAZeroPunchAndHitsSendNoScoreLine) {
    md->nCompetitionRule = 1;
    EXPECT_TRUE(view->AddPoint(kTime, 2, 0, 0, 0, 99));
    EXPECT_TRUE(view->AddPoint(kTime, 1, 0, 16, 0, 20));
    EXPECT_TRUE(view->With("wt").empty());
    EXPECT_EQ(view->EventList(1081)->rowCount(), 2); // both are in the history
    view->AddPoint(kTime, 2, 0, 0, 1, 99);
    EXPECT_EQ(view->With("wt 0 4"), (Lines{"wt 0 4 0 0"}));
}

// pss and usePunch decide whether a device point has a sound. effects goes to bUseSoundEffect,
// which silences every sound when it is 0.
TEST_F(MatchTest, SoundsOfPointsBySourceAndProtectors) {
    struct Case {
        const char* name;
        int pss, usePunch, effects, source, kind;
        Lines played;
    };
    const Case cases[] = {
        {"trunk with head gear", 2, 0, 1, 1, 3, {"hitbody.wav"}},
        {"head with head gear", 2, 0, 1, 1, 6, {"hithead.wav"}},
        {"head, trunk protector only", 1, 0, 1, 1, 6, {}},
        {"trunk, trunk protector only", 1, 0, 1, 1, 3, {"hitbody.wav"}},
        {"punch, sensors off", 1, 0, 1, 2, 0, {"hitfunch.wav"}},
        {"punch, sensors on", 1, 1, 1, 2, 0, {}},
        {"valid punch, sensors on", 1, 1, 1, 2, 19, {"hitfunch.wav"}},
        {"effects off", 2, 0, 0, 1, 3, {}},
        {"operator point", 1, 0, 1, 0, 3, {"manualptadd.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound.played.clear();
        md->nPSSType = c.pss;
        md->bUsePunch = static_cast<BYTE>(c.usePunch);
        md->bUseSoundEffect = static_cast<BYTE>(c.effects);
        md->nGameState = c.source == 0 ? 8 : 3;
        // Each point is worth 1 for Hong. Only the source, kind and settings vary between cases.
        ASSERT_TRUE(view->AddPoint(kTime, c.source, 1, c.kind, 1, 0));
        EXPECT_EQ(sound.played, c.played);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Equipment test

TEST_F(MatchTest, InTheEquipmentTestHitsLightTilesAndRemovalsAreRefused) {
    // In state 13 (equipment test) every AddPoint returns false and scores nothing. Each one only
    // records a "test" event built from the kind and the level.
    md->nGameState = 13;
    EXPECT_FALSE(view->AddPoint(kTime, 1, 0, 3, 2, 87));
    EXPECT_FALSE(view->AddPoint(kTime, 1, 1, 6, 3, 123456)); // a long level is not cut
    EXPECT_FALSE(view->AddPoint(kTime, 1, 0, 0, 0, 5));
    EXPECT_FALSE(view->AddPoint(kTime, 1, 1, 19, 0, 5));
    view->ShowTestJudge(21, 2, 6);
    // The events come in call order, with the judge test last. The level 123456 comes back whole.
    EXPECT_EQ(view->events, (Lines{"test 2 87", "test 1 123456", "test 24 5", "test 23 5", "test 21 2,6"}));
    EXPECT_EQ(md->aSide[0].nScore + md->aSide[1].nScore, 0);

    md->aSide[0].nRoundScore[0] = 4;
    // A removal in the test mode is refused with the one message box. Since texts() holds only
    // that box, none of the four hits above raised a box.
    EXPECT_FALSE(view->RemovePoint(kTime, 0, 3, 2, 0));
    EXPECT_EQ(md->aSide[0].nRoundScore[0], 4);
    EXPECT_EQ(prompter.texts(), (Lines{"Current mode is Equipment Test Mode.\r\nPlease use this function, "
                                       "after exiting Equipment Test Mode."}));
}

// ---------------------------------------------------------------------------------------------------------
// Point buttons and the technical-point prompts

TEST_F(MatchTest, PointButtonsGiveTheirValueAndWorkOnlyWhereTheyApply) {
    // Each button id scores its own side for its own value in round one. In type 2 the punch and
    // head buttons score 0.
    struct Case {
        const char* name;
        int id, type, roundWins;
        int side, score; // expected own round score after the click
    };
    const Case cases[] = {
        {"Chung punch", 1119, 0, 0, 0, 1}, {"Chung punch, type 2", 1119, 2, 0, 0, 0},
        {"Chung trunk", 1120, 2, 0, 0, 2}, {"Chung head", 1122, 0, 0, 0, 3},
        {"Hong punch", 1128, 0, 0, 1, 1},  {"Hong trunk", 1129, 0, 0, 1, 2},
        {"Hong head", 1131, 0, 0, 1, 3},   {"Hong head, type 2", 1131, 2, 0, 1, 0},
    };
    md->nGameState = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        md->nCompetitionType = c.type;
        // Any value works here, since each click must reset m_nLastInputTime to 0.
        view->m_nLastInputTime = 777;
        view->OnClickedPointButton(c.id);
        EXPECT_EQ(md->aSide[c.side].nRoundScore[0], c.score);
        EXPECT_EQ(view->m_nLastInputTime, 0u);
    }
}

// The hit buttons count under the round-win system and in the golden round; in a conventional round they
// count nothing, clock running or not, and the notice line says why.
TEST_F(MatchTest, HitButtonsCountWhereACounterCountsAndSayWhyElsewhere) {
    // id is the hit button pressed, and side is the side whose counter and history are checked.
    // notice is the text the operator notice label must show, or empty when it must be hidden.
    struct Case {
        const char* name;
        int id, roundWins, round, state;
        int side, slot;             // the counter raised, slot -1 none
        std::u16string_view notice; // the line the press shows, or none
    };
    const Case cases[] = {
        {"conventional round, Chung +HIT, stopped", 1124, 0, 2, 8, 0, -1, kHitsNotCounted},
        {"conventional round, Chung +HIT, running", 1124, 0, 2, 3, 0, -1, kHitsNotCounted},
        {"conventional round, Hong -HIT, stopped", 1281, 0, 2, 8, 1, -1, kHitsNotCounted},
        {"conventional round, Hong -HIT, running", 1281, 0, 2, 3, 1, -1, kHitsNotCounted},
        {"golden round, Chung +HIT", 1124, 0, 4, 8, 0, 0, {}},
        {"golden round, Hong +HIT", 1133, 0, 4, 8, 1, 0, {}},
        {"round-win system, Hong +HIT", 1133, 1, 1, 8, 1, 1, {}},
        {"round-win system, Hong +HIT, running", 1133, 1, 1, 3, 1, -1, kScoreWhileRunning},
    };
    const QLabel* notice = view->Static(OperatorIds::OperatorNotice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(md->aSide, 0, sizeof md->aSide);
        // Hides the label so that a notice left from the previous case is not read as this one's.
        view->HideOperatorNotice();
        md->nCompetitionRule = c.roundWins;
        md->nCurRound = c.round;
        md->nGameState = c.state;
        md->nRemainTime = 30000; // the golden round's time has not run out
        // List 1081 is Chung's and 1080 is Hong's. A row is added only when a counter rises.
        const int rows = view->EventList(c.side == 0 ? 1081 : 1080)->rowCount();
        view->OnClickedPointButton(c.id);
        for (int slot = 0; slot < kRoundNumberSlots; ++slot)
            EXPECT_EQ(md->aSide[c.side].nPssHits[slot], slot == c.slot ? 1 : 0) << slot;
        EXPECT_EQ(view->EventList(c.side == 0 ? 1081 : 1080)->rowCount(), rows + (c.slot >= 0 ? 1 : 0));
        // A hidden label counts as an empty notice, so the cases with no notice demand that the
        // label be hidden.
        EXPECT_EQ(notice->isVisibleTo(view.get()) ? notice->text().toStdU16String() : u"", c.notice);
    }
}

// In the golden round a removal also steps the judges' cursors back. In a regular round it does
// not, and a removal with nothing left to remove steps nothing back.
TEST_F(MatchTest, AGoldenRoundRemovalAlsoStepsTheJudgesCursorsBack) {
    md->nGameState = 8;
    md->nCurRound = 4;
    view->m_nCurrentSlot[1] = 2;
    // Round 4 is index 3. Its 2 points are exactly what one trunk removal takes away.
    md->aSide[1].nRoundScore[3] = 2;
    view->OnClickedPointButton(1277); // Hong trunk removal
    EXPECT_EQ(view->With("stepback"), (Lines{"stepback 1 3"}));
    view->events.clear();
    view->OnClickedPointButton(1277); // nothing left to remove: nothing steps back
    EXPECT_TRUE(view->With("stepback").empty());
    md->nCurRound = 2;
    // Round 2 has points to remove, so the removal goes through, but a regular round must still
    // step no cursor back.
    md->aSide[1].nRoundScore[1] = 2;
    view->OnClickedPointButton(1277);
    EXPECT_TRUE(view->With("stepback").empty());
}

// TechnicalPromptText builds the YES/NO text from the competition type, the middle point setting,
// the side and the direction. The side changes the text, so both sides are checked.
TEST(TechnicalPromptTest, TextsBySideTypeAndPointSetting) {
    struct Case {
        const char* name;
        int type, middle, side;
        bool removal;
        const char* text;
    };
    const Case cases[] = {
        {"type 2 by technique, Chung add", 2, -1, 0, false,
         "YES => TRUNK Tech. (+1) Points\r\n\r\nNO => TRUNK Tech. (+2) Points"},
        {"type 2 by technique, Hong add", 2, -1, 1, false,
         "YES => TRUNK Tech. (+1) Points\r\n\r\nNO => TRUNK Tech. (+X2) Points"},
        {"type 2, Hong add", 2, 4, 1, false,
         "YES => TRUNK Tech. (+1) Points\r\n\r\nNO => TRUNK Tech. (+4) Points"},
        {"by technique, Chung add", 0, -1, 0, false,
         "YES => TRUNK Tech. (X2) Points\r\n\r\nNO => HEAD Tech. (2 or 3) Points"},
        {"by technique, Hong add", 1, -1, 1, false,
         "YES => TRUNK Tech. (+2) Points\r\n\r\nNO => HEAD Tech. (+2 or 3) Points"},
        {"fixed, Chung add", 0, 4, 0, false,
         "YES => TRUNK Tech. (+4) Points\r\n\r\nNO => HEAD Tech. (+4) Points"},
        {"type 2 by technique, Chung remove", 2, -1, 0, true,
         "YES => TRUNK Tech. (-1) Points\r\n\r\nNO => TRUNK Tech. (-X2) Points"},
        {"type 2 by technique, Hong remove", 2, -1, 1, true,
         "YES => TRUNK Tech. (-X2) Points\r\n\r\nNO => TRUNK Tech. (-X2) Points"},
        {"type 2, Hong remove", 2, 4, 1, true,
         "YES => TRUNK Tech. (-1) Points\r\n\r\nNO => TRUNK Tech. (-4) Points"},
        {"by technique, Hong remove", 0, -1, 1, true,
         "YES => TRUNK Tech. (-X2) Points\r\n\r\nNO => HEAD Tech. (-2 or 3) Points"},
        {"fixed, Chung remove", 0, 4, 0, true,
         "YES => TRUNK Tech. (-4) Points\r\n\r\nNO => HEAD Tech. (-4) Points"},
    };
    // A bare MatchData with a bottom point of 1. In the type-2 rows the YES line's 1 matches it,
    // and a middle of 4 shows as 4 on the NO line.
    const auto md = std::make_unique<MatchData>();
    md->nJudgePointBottom = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        md->nCompetitionType = c.type;
        md->nJudgePointMiddle = c.middle;
        EXPECT_EQ(U8(TechnicalPromptText(*md, c.side, c.removal)), c.text);
    }
}

TEST_F(MatchTest, TechnicalPointButtonsAskThenScoreOrRemove) {
    md->nGameState = 8;
    md->nPSSType = 2;
    md->nJudgePointMiddle = 4;
    // NO means head. Chung's technical button scores the middle setting of 4 and puts one
    // technique in row 9.
    prompter.answer(IDNO); // head
    view->OnClickedPointButton(1430);
    EXPECT_EQ(md->aSide[0].nRoundScore[0], 4);
    EXPECT_EQ(md->aSide[0].nTechTally[9][0], 1);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // The question was asked once, with Yes, No and Cancel.
    EXPECT_EQ(prompter.boxes()[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);

    // Cancel scores nothing, and the score stays at 4.
    prompter.answer(IDCANCEL);
    view->OnClickedPointButton(1430);
    EXPECT_EQ(md->aSide[0].nRoundScore[0], 4);

    // Hong has no trunk technique: Yes is asked and nothing happens.
    md->bTeamDrawUse = 1;
    md->aSide[1].nRoundScore[0] = 8;
    prompter.answer(IDYES);
    // Hong's technical removal button with YES chooses trunk. Hong has no trunk technique in row
    // 7, so after the box (now the third) nothing changes.
    view->OnClickedPointButton(1279);
    EXPECT_EQ(md->aSide[1].nRoundScore[0], 8);
    EXPECT_EQ(prompter.boxes().size(), 3u);
    // With one, the same answer removes it; the draw setting is no business of the removal.
    md->aSide[1].nTechTally[7][0] = 1;
    md->aSide[1].nTechTally[6][0] = 4;
    prompter.answer(IDYES);
    view->OnClickedPointButton(1279);
    EXPECT_EQ(md->aSide[1].nRoundScore[0], 4);
    EXPECT_EQ(md->aSide[1].nTechTally[7][0], 0);
    EXPECT_EQ(md->bTeamDrawUse, 1);
}

} // namespace
