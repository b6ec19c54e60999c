/*
 * Checks the video-replay rules and the operator view's handling of a replay, from request to
 * decision. The rules come first as tables: parsing the six-token decision text, the points a 5
 * stands for, and the quota helpers. The view tests swap in ReplayView, which records dialog
 * openings. They then drive the request, decision and quota handlers against the shared MatchData
 * md and read the effects back as match totals, gam-jeom counts, remaining quotas, queued JSON
 * actions and recorded events. Each view test starts stopped within the round, with one request
 * left for each side.
 */
#include "match/ClockRules.h"
#include "match/VideoReplayRules.h"
#include "tests/match/RecordingView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;
using VideoReplayRules::Change;

namespace {

// ---- the decision text and the quota rules ----

TEST(VideoReplayRulesTest, ParsesEveryDecisionTheDialogSends) {
    struct Case {
        const char* text;
        int requester, side;
        bool add;
        Change change;
        int points;
        bool accepted;
        int category;
    };
    // Token by token: B, R or J name requester 0, 1 or 2; B or R names the side; P adds and any
    // other letter removes; a digit is points, G a gam-jeom, SG a double one and C an appeal with
    // no points; A or R is the result; the last token is the category. So B,R,M,SG,R,8 is Chung
    // asking about Red: remove a double gam-jeom, rejected, category 8.
    const Case cases[] = {
        {"B,B,P,3,A,2", 0, 0, true, Change::Points, 3, true, 2},
        {"R,B,M,1,A,1", 1, 0, false, Change::Points, 1, true, 1},
        {"J,R,P,G,A,0", 2, 1, true, Change::GamJeom, 0, true, 0},
        {"B,R,M,SG,R,8", 0, 1, false, Change::DoubleGamJeom, 0, false, 8},
        {"R,R,P,C,R,4", 1, 1, true, Change::Points, 0, false, 4}, // appeal to reject names no points
        {"J,B,X,5,A,5", 2, 0, false, Change::Points, 5, true, 5}, // any letter but P removes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = VideoReplayRules::ParseDecision(c.text);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->requester, c.requester);
        EXPECT_EQ(d->side, c.side);
        EXPECT_EQ(d->add, c.add);
        EXPECT_EQ(d->change, c.change);
        EXPECT_EQ(d->points, c.points);
        EXPECT_EQ(d->accepted, c.accepted);
        EXPECT_EQ(d->category, c.category);
    }
}

TEST(VideoReplayRulesTest, RefusesMalformedAndOverlongTexts) {
    // Ten characters of prefix, kMaxDecisionText - 10 zeros and a 1 make kMaxDecisionText + 1
    // characters whose category still reads as 1, so only the length can refuse it.
    const std::string overlong =
        "B,B,P,3,A," + std::string(VideoReplayRules::kMaxDecisionText - 10, '0') + "1";
    ASSERT_GT(overlong.size(), VideoReplayRules::kMaxDecisionText);
    // Each text must be refused with a reason. The NUL case is twelve bytes, the valid text plus a
    // NUL that std::string keeps, so the parser meets one character past the category.
    const std::string cases[] = {
        "",
        "B,B,P,3,A",    // five tokens
        "B,B,P,3,A,2,", // seven
        "X,B,P,3,A,2",  // requester
        "B,J,P,3,A,2",  // the referee has no score
        "b,B,P,3,A,2",  // letters are upper case
        "B,B,PP,3,A,2", // add or remove is one letter
        "B,B,,3,A,2",
        "B,B,P,0,A,2", // no points
        "B,B,P,9,A,2",
        "B,B,P,-1,A,2",
        "B,B,P, 3,A,2",
        "B,B,P,3x,A,2",
        "B,B,P,3,X,2", // result
        "B,B,P,3,A,9", // category
        "B,B,P,3,A,-1",
        "B,B,P,3,A,",
        std::string("B,B,P,3,A,2\0", 12),
        overlong,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(VideoReplayRules::ParseDecision(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// A 5 counts as 6 points when nJudgePointMiddle is -1 and as 5 otherwise; other point values pass
// through unchanged.
TEST(VideoReplayRulesTest, FiveStandsForSixWhenTheMiddleJudgePointIsOff) {
    const auto five = *VideoReplayRules::ParseDecision("B,B,P,5,A,5");
    EXPECT_EQ(VideoReplayRules::DecisionPoints(five, -1), 6);
    EXPECT_EQ(VideoReplayRules::DecisionPoints(five, 2), 5);
    const auto three = *VideoReplayRules::ParseDecision("B,B,P,3,A,2");
    EXPECT_EQ(VideoReplayRules::DecisionPoints(three, -1), 3);
}

// QuotaUp adds one up to the limit but never lowers a count already above it, so 3 of 1 stays 3.
// QuotaDown subtracts one and stops at 0. A negative count comes back as 0 from both.
TEST(VideoReplayRulesTest, QuotaStaysWithinZeroAndTheLimit) {
    struct Case {
        int remain, limit, up, down;
    };
    const Case cases[] = {
        {0, 1, 1, 0},  {1, 1, 1, 0}, {2, 5, 3, 1},
        {5, 5, 5, 4},  {0, 0, 0, 0}, {3, 1, 3, 2}, // above a lowered limit: "+" keeps it, "-" steps down
        {-2, 1, 0, 0},                             // a broken count is repaired, never pushed further down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remain << " of " << c.limit);
        EXPECT_EQ(VideoReplayRules::QuotaUp(c.remain, c.limit), c.up);
        EXPECT_EQ(VideoReplayRules::QuotaDown(c.remain), c.down);
    }
    // For competition type 1 the limit is the third argument, the team quota; types 0 and 2 take
    // the second.
    EXPECT_EQ(VideoReplayRules::QuotaLimit(0, 2, 4), 2);
    EXPECT_EQ(VideoReplayRules::QuotaLimit(1, 2, 4), 4);
    EXPECT_EQ(VideoReplayRules::QuotaLimit(2, 2, 4), 2);
}

// ---- the view ----

// Records the replay dialog's opening; a dialog stays "open" until the test closes it.
class ReplayView : public RecordingView {
public:
    // The event is recorded before the open check, so a refused second opening still shows in the
    // events. The return tells the view whether a dialog was opened.
    bool OpenReplayDialog(int requester) override {
        events.push_back("dialog " + std::to_string(requester));
        if (dialogOpen)
            return false;
        dialogOpen = true;
        return true;
    }
    // Tests clear this to let the next request open a dialog again, as after a close.
    bool dialogOpen = false;
};

class VideoReplayTest : public MatchTest {
protected:
    // Replaces the fixture's view with a ReplayView and keeps a raw pointer to it, valid while
    // view owns it. The clock text and the shown seconds agree: 1:23 is 60 + 23 = 83.
    VideoReplayTest() {
        auto replay = std::make_unique<ReplayView>();
        rv = replay.get();
        view = std::move(replay);
        md->nGameState = 8; // stopped within the round: operator changes are taken
        md->nOvrSupplier = 8;
        md->nVRQuota = 1;
        md->aSide[0].nVRRemain = 1;
        md->aSide[1].nVRRemain = 1;
        rv->m_strClockText = u"1:23";
        rv->m_nShownSeconds = 83;
    }
    // A side's match total as the clock rules compute it.
    int Total(int side) const { return ClockRules::MatchTotal(*md, side); }
    int GamJeoms(int side) const { return md->aSide[side].nPenaltyCount1 + md->aSide[side].nPenaltyCount2; }
    // The JSON actions queued, without their levels.
    Lines Json() {
        Lines out;
        for (const std::string& e : rv->TakeJson())
            out.push_back(e.substr(0, e.find(':')));
        return out;
    }
    ReplayView* rv = nullptr;
};

TEST_F(VideoReplayTest, RequestOpensTheDialogAndTellsTheOutsideSystems) {
    // Hong's request opens dialog 1, sends the 11 notice for requester 1 and queues JSON action
    // 26, with no box.
    rv->OnClickedHongVideoReplay();
    EXPECT_EQ(rv->With("dialog"), Lines{"dialog 1"});
    EXPECT_EQ(rv->With("wt"), Lines{"wt 0 11 1 0"});
    EXPECT_EQ(Json(), Lines{"26"});
    EXPECT_EQ(md->aSide[1].nVRRemain, 1); // a request costs nothing until it is rejected
    EXPECT_TRUE(prompter.boxes().empty());

    // A second request while the dialog is open opens nothing new but is still announced.
    rv->events.clear();
    // The open dialog refuses the opening, but it is recorded and still announced with Chung's
    // notice and action 23.
    rv->OnClickedChungVideoReplay();
    EXPECT_EQ(rv->With("dialog"), Lines{"dialog 0"});
    EXPECT_EQ(rv->With("wt"), Lines{"wt 0 11 0 0"});
    EXPECT_EQ(Json(), Lines{"23"});
}

TEST_F(VideoReplayTest, RequestWithoutQuotaIsRefusedAndChangesNothing) {
    md->aSide[0].nVRRemain = 0;
    // With no quota left the box is the only effect: no dialog attempt, notice or JSON action, and
    // the count stays 0.
    rv->OnClickedChungVideoReplay();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(U8(prompter.boxes()[0].text), "There is no Video Request Quota!");
    EXPECT_TRUE(rv->events.empty());
    EXPECT_TRUE(Json().empty());
    EXPECT_EQ(md->aSide[0].nVRRemain, 0);
}

// Each row starts from a fresh MatchData, so nothing carries over. With nGamJeomPoint 1, a
// gam-jeom against Hong gives Chung 1 point, and a double against Chung gives Hong 2 while Chung's
// count rises by one. A rejection costs the requester's quota unless the referee asked. The wt
// notice carries the requester and 1 for accept or 0 for reject. A referee's decision queues two
// JSON actions where a side's queues one.
TEST_F(VideoReplayTest, EachDecisionChangesScoresPenaltiesQuotaAndNotices) {
    struct Case {
        const char* text;
        int chungPoints, hongPoints;     // match totals gained
        int chungGamJeoms, hongGamJeoms; // gam-jeoms gained, single or double
        int chungQuota, hongQuota;       // left afterwards (both start at 1)
        Lines json;                      // the replay's own actions, first in the queue
        const char* wt;
    };
    const Case cases[] = {
        {"B,B,P,3,A,2", 3, 0, 0, 0, 1, 1, {"24"}, "wt 0 13 0 1"},
        {"R,R,P,2,A,1", 0, 2, 0, 0, 1, 1, {"27"}, "wt 0 13 1 1"},
        {"J,B,P,1,A,1", 1, 0, 0, 0, 1, 1, {"23", "24"}, "wt 0 13 2 1"},
        {"J,R,P,1,A,1", 0, 1, 0, 0, 1, 1, {"26", "27"}, "wt 0 13 2 1"},
        {"B,R,P,G,A,0", 1, 0, 0, 1, 1, 1, {"24"}, "wt 0 13 0 1"},  // gam-jeom against Hong
        {"R,B,P,SG,A,8", 0, 2, 1, 0, 1, 1, {"27"}, "wt 0 13 1 1"}, // double against Chung
        {"B,B,P,3,R,2", 0, 0, 0, 0, 0, 1, {"25"}, "wt 0 13 0 0"},
        {"R,B,P,3,R,2", 0, 0, 0, 0, 1, 0, {"28"}, "wt 0 13 1 0"},
        {"J,B,P,3,R,2", 0, 0, 0, 0, 1, 1, {"23", "25"}, "wt 0 13 2 0"}, // the referee has no quota
        {"J,R,P,3,R,2", 0, 0, 0, 0, 1, 1, {"26", "28"}, "wt 0 13 2 0"},
        {"B,B,P,C,R,4", 0, 0, 0, 0, 0, 1, {"25"}, "wt 0 13 0 0"}, // appeal rejected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        *md = MatchData{};
        md->nRound = 3;
        md->nCurRound = 1;
        md->nGameState = 8;
        md->nOvrSupplier = 8;
        md->nGamJeomPoint = 1;
        md->nJudgePointMiddle = 2;
        md->nVRQuota = 1;
        md->aSide[0].nVRRemain = md->aSide[1].nVRRemain = 1;
        rv->events.clear();
        rv->TakeJson();

        rv->OnFinalDecision(c.text);

        EXPECT_EQ(Total(0), c.chungPoints);
        EXPECT_EQ(Total(1), c.hongPoints);
        EXPECT_EQ(GamJeoms(0), c.chungGamJeoms);
        EXPECT_EQ(GamJeoms(1), c.hongGamJeoms);
        EXPECT_EQ(md->aSide[0].nVRRemain, c.chungQuota);
        EXPECT_EQ(md->aSide[1].nVRRemain, c.hongQuota);
        const Lines json = Json();
        ASSERT_GE(json.size(), c.json.size());
        // The replay's own actions must lead the queue; whatever is queued after them is not
        // checked.
        EXPECT_EQ(Lines(json.begin(), json.begin() + static_cast<long>(c.json.size())), c.json);
        EXPECT_EQ(rv->With("wt 0 13"), Lines{c.wt});
        ASSERT_FALSE(rv->events.empty());
        const std::string t = c.text;
        // The first event echoes the requester, the side and the tokens from add/remove to the
        // result. For B,B,P,3,A,2 the last comma is at 9, so substr(4, 5) gives P,3,A and the
        // event reads ctrl 10 B|B|P,3,A.
        EXPECT_EQ(rv->events.front(),
                  "ctrl 10 " + t.substr(0, 1) + "|" + t.substr(2, 1) + "|" + t.substr(4, t.rfind(',') - 4));
    }
}

TEST_F(VideoReplayTest, RemovalTakesThePointsBackAndFiveMeansSix) {
    // With the middle judge point off, the added 5 counts 6, and removing the 5 takes all 6 back.
    md->nJudgePointMiddle = -1;
    rv->OnFinalDecision("B,R,P,5,A,5");
    EXPECT_EQ(Total(1), 6);
    rv->OnFinalDecision("R,R,M,5,A,5");
    EXPECT_EQ(Total(1), 0);
    // A removal the round cannot pay leaves the score alone.
    rv->OnFinalDecision("R,R,M,2,A,1");
    EXPECT_EQ(Total(1), 0);
    // The accepted removal still costs no quota.
    EXPECT_EQ(md->aSide[1].nVRRemain, 1);
}

// Accepted in state 8 or 3, the 3 points are added, and state 3 is stopped to 8. In states 11 and
// 10 nothing changes and a box gives the reason. No accepted row costs quota.
TEST_F(VideoReplayTest, AnAcceptedDecisionIsAppliedOrRefusedWithAWordNeverDropped) {
    struct Case {
        const char* what;
        int state;
        bool applied;
        int stateAfter;
        std::string box;
    };
    const Case cases[] = {
        {"the clock stopped", 8, true, 8, ""},
        {"the clock started again during the replay: it stops", 3, true, 8, ""},
        {"the match decided", 11, false, 11,
         "The video replay decision was not applied: the match is decided (Winner Cancel first)."},
        {"the coach's time-out", 10, false, 10,
         "The video replay decision was not applied: a time-out or Kye-Shi count runs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Chung's side is reset each row, so the total shows only this row's change.
        md->aSide[0] = {};
        md->aSide[0].nVRRemain = 1;
        md->nGameState = c.state;
        // Boxes are counted before the call so that only a box this decision opened is compared;
        // no new box reads as empty text.
        const std::size_t boxes = prompter.boxes().size();
        EXPECT_EQ(rv->OnFinalDecision("B,B,P,3,A,2"), c.applied);
        EXPECT_EQ(Total(0), c.applied ? 3 : 0);
        EXPECT_EQ(md->nGameState, c.stateAfter);
        EXPECT_EQ(md->aSide[0].nVRRemain, 1);
        EXPECT_EQ(prompter.boxes().size() > boxes ? U8(prompter.boxes().back().text) : "", c.box);
    }
    // A rejection only costs the request, in any state but a decided match's: that keeps its quotas too.
    md->nGameState = 11;
    EXPECT_FALSE(rv->OnFinalDecision("B,B,P,3,R,2"));
    EXPECT_EQ(md->aSide[0].nVRRemain, 1);
    EXPECT_EQ(U8(prompter.boxes().back().text),
              "The video replay decision was not applied: the match is decided (Winner Cancel first).");
    md->nGameState = 10;
    EXPECT_TRUE(rv->OnFinalDecision("B,B,P,3,R,2"));
    EXPECT_EQ(md->aSide[0].nVRRemain, 0);
}

TEST_F(VideoReplayTest, MalformedDecisionChangesNothingAndIsReported) {
    const char* texts[] = {"", "B,B,P,3,A", "B,B,P,3,A,2,9", "Q,B,P,3,A,2", "B,B,P,3,A,12", "B,B,P,3,?,2"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Each malformed text must be reported on stderr and change no event, JSON action, total
        // or quota.
        testing::internal::CaptureStderr();
        rv->OnFinalDecision(text);
        const std::string debug = testing::internal::GetCapturedStderr();
        EXPECT_NE(debug.find("video-replay decision"), std::string::npos);
        EXPECT_NE(debug.find("ignored"), std::string::npos);
        EXPECT_TRUE(rv->events.empty());
        EXPECT_TRUE(Json().empty());
        EXPECT_EQ(Total(0) + Total(1), 0);
        EXPECT_EQ(md->aSide[0].nVRRemain + md->aSide[1].nVRRemain, 2);
    }
    // Far longer than the dialog's buffer, and not read to its end.
    const std::string huge(100000, 'B');
    testing::internal::CaptureStderr();
    rv->OnFinalDecision(huge.c_str());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than"), std::string::npos);
    EXPECT_TRUE(rv->events.empty());
}

TEST_F(VideoReplayTest, QuotaOfOneIsKeptByAnAcceptedReplayAndUsedUpByARejectedOne) {
    rv->OnClickedChungVideoReplay();
    // Clearing dialogOpen after each request lets the next request open a dialog again.
    rv->dialogOpen = false;
    rv->OnFinalDecision("B,B,P,2,A,1");
    EXPECT_EQ(md->aSide[0].nVRRemain, 1);

    rv->OnClickedChungVideoReplay();
    rv->dialogOpen = false;
    rv->OnFinalDecision("B,B,P,2,R,1");
    EXPECT_EQ(md->aSide[0].nVRRemain, 0);

    // A second rejection never drives the count below zero.
    rv->OnFinalDecision("B,B,P,2,R,1");
    EXPECT_EQ(md->aSide[0].nVRRemain, 0);

    // The events are cleared so the check below sees only this last click, which the empty quota
    // refuses before any dialog is attempted.
    rv->events.clear();
    rv->OnClickedChungVideoReplay();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(U8(prompter.boxes()[0].text), "There is no Video Request Quota!");
    EXPECT_TRUE(rv->With("dialog").empty());
}

TEST_F(VideoReplayTest, QuotaButtonsClampAtZeroAndAtTheQuotaInForce) {
    // Up is refused at the limit. Two rejections stop at 0, and up then gives the one request
    // back.
    rv->OnClickedChungReplayQuotaUp(); // already full
    EXPECT_EQ(md->aSide[0].nVRRemain, 1);
    rv->OnClickedChungReplayRejected();
    rv->OnClickedChungReplayRejected();
    EXPECT_EQ(md->aSide[0].nVRRemain, 0);
    rv->OnClickedChungReplayQuotaUp();
    EXPECT_EQ(md->aSide[0].nVRRemain, 1);

    md->nCompetitionType = 1; // a team match counts the team quota
    md->nTeamVRQuota = 3;
    // Five presses from 1 stop at the team quota of 3. The rejection then lowers only Hong's
    // count.
    for (int i = 0; i < 5; ++i)
        rv->OnClickedHongReplayQuotaUp();
    EXPECT_EQ(md->aSide[1].nVRRemain, 3);
    rv->OnClickedHongReplayRejected();
    EXPECT_EQ(md->aSide[1].nVRRemain, 2);
    EXPECT_EQ(md->aSide[0].nVRRemain, 1);
}

TEST_F(VideoReplayTest, ATieAfterTheLastRoundAsksForTheGoldenPoint) {
    // Last round, state 5, no time shown and Chung on 1. Hong's accepted point ties it 1 to 1, so
    // the view asks about a golden point; after No the game state is 4.
    md->nCurRound = md->nRound = 3;
    md->nGameState = 5;
    rv->m_nShownSeconds = 0;
    md->aSide[0].nRoundScore[2] = 1;
    md->aSide[0].nScore = 1;
    ASSERT_EQ(Total(0), 1);

    prompter.answer(IDNO);
    rv->OnFinalDecision("R,R,P,1,A,1");
    ASSERT_EQ(Total(1), 1);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(U8(prompter.boxes()[0].text), "Are you sure to play a Golden Point Round?");
    EXPECT_EQ(md->nGameState, 4);

    // No question while the totals differ or the round still has time.
    rv->OnFinalDecision("R,R,P,1,A,1");
    // Hong's second point made it 2 to 1. With 10 seconds shown, Chung's tying point asks nothing
    // either.
    rv->m_nShownSeconds = 10;
    rv->OnFinalDecision("B,B,P,1,A,1");
    EXPECT_EQ(prompter.boxes().size(), 1u);
}

} // namespace
