/*
 * Checks how the operator view turns each timer tick into its action, using a recording subclass
 * that overrides the actions and senders so each reached one leaves one line in calls. The fixture
 * arms timers on the view and moves the manual clock by hand, so every due timer fires within
 * advance() and its effect can be checked right after. Tests reset calls or kill the timer between
 * cases, because a periodic timer stays armed and would fire again on the next advance. Beyond
 * timer dispatch, they cover the JSON action queue, the serial receive buffers and the mapping
 * from point kinds to JSON action kinds.
 */
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Timers.h"
#include "platform/TickSource.h"
#include "screens/OperatorLayout.h"
#include "tests/support/DialogContrast.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestCourt.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The view with every timer action and sender it reaches recorded as one line each.
class RecordingView : public CMainWnd {
public:
    // Tests compare the whole vector, so both the order and the number of entries matter, not only
    // which actions ran.
    std::vector<std::string> calls;
    // Per device check: the snapshot's Chung head battery and the battery the screen showed at that moment.
    std::vector<std::pair<int, int>> checks;

    // The pair is taken before anything else in the check, so it shows the snapshot and the shown
    // battery exactly as they stood when that tick's check began.
    void CheckDeviceStatus() override {
        checks.emplace_back(g_pMatchSnapshot->nHeadBattery[0], m_nShownHeadBattery[0]);
        calls.push_back("device check");
    }
    void OnRoundClockTick() override { calls.push_back("round clock"); }
    void OnRestTick() override { calls.push_back("rest"); }
    void OnKyeShiTick() override { calls.push_back("kye-shi"); }
    void OnTimeoutTick() override { calls.push_back("time-out"); }
    void OnJudgeWindowTimer(int side) override { calls.push_back("judge window " + std::to_string(side)); }
    void OnJudgeWindowTimerB(int side) override { calls.push_back("judge window B " + std::to_string(side)); }
    void OnTechWindowA(int side, int force) override { Tech("A", side, force); }
    void OnTechWindowB(int side, int force) override { Tech("B", side, force); }
    void OnTechWindowC(int side, int force) override { Tech("C", side, force); }
    void OnTechWindowD(int side, int force) override { Tech("D", side, force); }
    void ShowRoundResultDialog(int roundIndex, int winner, int reason) override {
        calls.push_back("round result " + std::to_string(roundIndex) + " " + std::to_string(winner) + " " +
                        std::to_string(reason));
    }
    // The three texts are reduced to one " texts" suffix when any is non-empty, so expected lines
    // need not carry the texts; the TVG tick with supplier 1 and code 0 and no texts records "tvg
    // 1 0".
    void SendTvgMessage(int supplier, int code, std::u16string_view text1, std::u16string_view text2,
                        std::u16string_view text3) override {
        const bool empty = text1.empty() && text2.empty() && text3.empty();
        calls.push_back("tvg " + std::to_string(supplier) + " " + std::to_string(code) +
                        (empty ? "" : " texts"));
    }
    void SendSwissTiming(int code) override { calls.push_back("swiss timing " + std::to_string(code)); }
    // For example, a queued Append(16, 0, u"35") arrives here as kind 3, value 16, hit level 35.
    void BuildJsonAction(int kind, int value, int hitLevel) override {
        calls.push_back("json " + std::to_string(kind) + " " + std::to_string(value) + " " +
                        std::to_string(hitLevel));
    }

private:
    // Shared by the four technique windows, so window B, side 1, force 0 reads "tech B 1 0".
    void Tech(const char* window, int side, int force) {
        calls.push_back(std::string("tech ") + window + " " + std::to_string(side) + " " +
                        std::to_string(force));
    }
};

// A fresh program folder and match record per test, the manual clock, and the view on it.
class ViewTimersTest : public ::testing::Test, protected TestCourt {
protected:
    // The clock member is built before this body runs, so the view's timers are created while the
    // manual time source already exists; hwnd is kept to ask the clock whether a given timer is
    // still armed.
    ViewTimersTest() {
        view = std::make_unique<RecordingView>();
        hwnd = view->GetSafeHwnd();
    }
    // The view goes first, while the clock and the base's state it may touch during teardown still
    // exist.
    ~ViewTimersTest() override { view.reset(); }

    // Arms the timer with its period and lets exactly one period pass.
    void TickOnce(UINT_PTR id, UINT period) {
        // Advancing by exactly the period fires the timer once; a periodic timer stays armed
        // afterwards.
        view->SetTimer(id, period);
        clock.advance(period);
    }

    platform::ManualTime clock;
    std::unique_ptr<RecordingView> view;
    HWND hwnd = 0;
};

using Calls = std::vector<std::string>;

// Each period is only what the timer needs to fire once; the expected line is the single action
// that tick must reach.
TEST_F(ViewTimersTest, EveryTimerReachesItsAction) {
    struct Case {
        UINT_PTR id;
        UINT period;
        Calls expected;
    };
    // Set so the TVG tick reports supplier 1 rather than 0.
    md->nTvgSupplier = 1;
    const Case cases[] = {
        {TIMER_ROUND_CLOCK, 10, {"round clock"}},
        {TIMER_REST_CLOCK, 1000, {"rest"}},
        {TIMER_KYESHI_CLOCK, 1000, {"kye-shi"}},
        {TIMER_JUDGE_WINDOW[0], 100, {"judge window 0"}},
        {TIMER_JUDGE_WINDOW[1], 100, {"judge window 1"}},
        {TIMER_TECH_WINDOW_A[0], 100, {"tech A 0 0"}},
        {TIMER_TECH_WINDOW_A[1], 100, {"tech A 1 0"}},
        {TIMER_TECH_WINDOW_B[0], 100, {"tech B 0 0"}},
        {TIMER_TECH_WINDOW_B[1], 100, {"tech B 1 0"}},
        {TIMER_TECH_WINDOW_C[0], 100, {"tech C 0 0"}},
        {TIMER_TECH_WINDOW_C[1], 100, {"tech C 1 0"}},
        {TIMER_TECH_WINDOW_D[0], 100, {"tech D 0 0"}},
        {TIMER_TECH_WINDOW_D[1], 100, {"tech D 1 0"}},
        {TIMER_TIMEOUT_CLOCK, 1000, {"time-out"}},
        {TIMER_JUDGE_WINDOW_B[0], 100, {"judge window B 0"}},
        {TIMER_JUDGE_WINDOW_B[1], 100, {"judge window B 1"}},
        {TIMER_TVG_CLOCK, 1000, {"tvg 1 0"}},
        {TIMER_SWISS_TIMING, 3000, {"swiss timing 0"}},
        // Ids the view does not use reach nothing.
        {102, 100, {}},
        {124, 100, {}},
        {199, 100, {}},
        {205, 100, {}},
        {301, 100, {}},
    };
    // Calls are cleared and the timer killed per case, so each case sees only its own timer's
    // tick.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->calls.clear();
        TickOnce(c.id, c.period);
        EXPECT_EQ(view->calls, c.expected);
        EXPECT_TRUE(clock.isArmed(hwnd, c.id)) << "a periodic timer keeps running";
        view->KillTimer(c.id);
    }
}

// Each one-shot delay clears only its own flag and disarms itself, reaching no recorded action.
TEST_F(ViewTimersTest, OneShotDelaysClearTheirFlagAndStop) {
    view->m_bRefereeCallMute = 1;
    view->m_bRoundEndPending = 1;

    TickOnce(TIMER_REFEREE_CALL_MUTE, 2000);
    EXPECT_EQ(view->m_bRefereeCallMute, 0);
    // The mute delay leaves the round-end flag as it was; only its own delay clears it.
    EXPECT_EQ(view->m_bRoundEndPending, 1);
    EXPECT_FALSE(clock.isArmed(hwnd, TIMER_REFEREE_CALL_MUTE));

    TickOnce(TIMER_ROUND_END_DELAY, 2000);
    EXPECT_EQ(view->m_bRoundEndPending, 0);
    EXPECT_FALSE(clock.isArmed(hwnd, TIMER_ROUND_END_DELAY));
    EXPECT_TRUE(view->calls.empty());

    // The notice is shown first, so the 5000 tick delay is what hides it.
    view->ShowOperatorNotice(u"The clock runs: stop it to change a score.");
    ASSERT_TRUE(view->Static(OperatorIds::OperatorNotice)->isVisibleTo(view.get()));
    TickOnce(TIMER_OPERATOR_NOTICE, 5000);
    EXPECT_FALSE(view->Static(OperatorIds::OperatorNotice)->isVisibleTo(view.get()));
    EXPECT_FALSE(clock.isArmed(hwnd, TIMER_OPERATOR_NOTICE));
}

// The notices the operator screen shows in a line of their own read at 4.5:1 or more: why a press changed
// nothing, and the WT server's documents waiting.
TEST_F(ViewTimersTest, TheNoticeLinesReadWell) {
    // The delivery label is found by its object name and shown by hand; each label must show
    // exactly one text and none of them under 4.5:1.
    view->ShowOperatorNotice(u"The clock runs: stop it to change a score.");
    auto* delivery = view->findChild<QLabel*>(QStringLiteral("WtDeliveryNotice"));
    ASSERT_NE(delivery, nullptr);
    delivery->setText(QStringLiteral("WT server: 3 document(s) waiting to be delivered"));
    delivery->show();
    for (QLabel* notice : {view->Static(OperatorIds::OperatorNotice), delivery}) {
        SCOPED_TRACE(notice->text().toStdString());
        ASSERT_EQ(ShownTexts(*notice).size(), 1u);
        EXPECT_EQ(UnreadableTexts(*notice), std::vector<std::string>{});
    }
}

// The dialog opens only under rule 1 with the current round between 1 and nRound; its first
// argument is the round counted from 0, so current round 3 gives "round result 2 0 11".
TEST_F(ViewTimersTest, RoundResultOpensOnlyForARegularRoundOfTheRoundWinSystem) {
    struct Case {
        const char* name;
        int competitionRule;
        int curRound;
        Calls expected;
    };
    const Case cases[] = {
        {"round-win system, first round", 1, 1, {"round result 0 0 11"}},
        {"round-win system, last regular round", 1, 3, {"round result 2 0 11"}},
        {"round-win system, golden round", 1, 4, {}},
        {"round-win system, before the first round", 1, 0, {}},
        {"round-win system off", 0, 2, {}},
    };
    // With three regular rounds, current round 4 is the golden round that opens nothing.
    md->nRound = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        md->nCompetitionRule = c.competitionRule;
        md->nCurRound = c.curRound;
        // The extra advance of 10 checks that the one-shot neither rearms nor fires again.
        TickOnce(TIMER_OPEN_ROUND_RESULT, 2);
        EXPECT_EQ(view->calls, c.expected);
        EXPECT_FALSE(clock.isArmed(hwnd, TIMER_OPEN_ROUND_RESULT)) << "one-shot in every case";
        clock.advance(10);
        EXPECT_EQ(view->calls, c.expected) << "it does not come again";
    }
}

// Trace: the first tick checks with (0, 0), the refresh sees the old snapshot's 0, then 50 is
// copied in; the second tick checks with (50, 0) and the refresh then shows 50.
TEST_F(ViewTimersTest, DeviceTickChecksThenRefreshesAgainstTheOldSnapshotThenTakesIt) {
    // The snapshot of one second before shows no battery; the record has 50 %.
    md->nHeadBattery[0] = 50;
    view->SetTimer(TIMER_DEVICE_STATUS, 1000);

    clock.advance(1000);
    // The refresh saw the old snapshot (nothing to repaint yet); then the record was copied.
    EXPECT_EQ(view->m_nShownHeadBattery[0], 0);
    EXPECT_EQ(g_pMatchSnapshot->nHeadBattery[0], 50);

    clock.advance(1000);
    EXPECT_EQ(view->m_nShownHeadBattery[0], 50) << "the refresh now sees the copied state";
    // Each check ran before that tick's refresh and snapshot.
    const std::vector<std::pair<int, int>> checks = {{0, 0}, {50, 0}};
    EXPECT_EQ(view->checks, checks);
    EXPECT_EQ(view->calls, (Calls{"device check", "device check"}));
}

// Kind 8 is skipped here because it depends on the current slot; kinds outside 0..21 and sides
// other than 0 or 1 all give 8.
TEST_F(ViewTimersTest, PointActionKindsBySideAndKind) {
    // Point kinds 0..21: {Chung, Hong}; kind 8 goes by the current slot (next test).
    const int table[22][2] = {
        {8, 14},  {8, 8},   {8, 8},   {9, 15},  {10, 16}, {58, 59}, {11, 17}, {12, 18},
        {-1, -1}, {10, 16}, {13, 19}, {21, 21}, {21, 21}, {8, 8},   {8, 8},   {8, 8},
        {8, 8},   {8, 8},   {8, 8},   {8, 8},   {60, 61}, {64, 65},
    };
    for (int kind = 0; kind < 22; ++kind) {
        if (kind == 8)
            continue;
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(view->JsonPointActionKind(side, kind), table[kind][side]) << kind << " side " << side;
    }
    for (const int kind : {-1, 22, 99})
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(view->JsonPointActionKind(side, kind), 8) << kind << " side " << side;
    for (const int side : {-1, 2})
        EXPECT_EQ(view->JsonPointActionKind(side, 3), 8) << "side " << side;
}

// Only the current slot's state counts: states 2 and 4 give {10, 16}, state 3 gives {12, 18}, and
// 0, 1 and 5 give 8.
TEST_F(ViewTimersTest, JudgeBonusTakesTheTechniqueOfTheCurrentSlot) {
    struct Case {
        int slotState;
        int expected[2];
    };
    const Case cases[] = {
        {0, {8, 8}}, {1, {8, 8}}, {2, {10, 16}}, {3, {12, 18}}, {4, {10, 16}}, {5, {8, 8}},
    };
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(c.slotState);
            view->m_nCurrentSlot[side] = 5;
            md->aSide[side].aSlotState[5].nState = c.slotState;
            // Slot 0 holds state 3, which would give {12, 18} if it were read, so a wrong slot
            // shows up.
            md->aSide[side].aSlotState[0].nState = 3; // another slot's technique does not count
            EXPECT_EQ(view->JsonPointActionKind(side, 8), c.expected[side]) << "side " << side;
        }
    }
    // A current slot outside the queue reads as no technique.
    for (const int slot : {-1, kQueueSlots}) {
        view->m_nCurrentSlot[0] = slot;
        EXPECT_EQ(view->JsonPointActionKind(0, 8), 8) << slot;
    }
}

// Three ticks over an empty queue must neither send nor grow the queue. After that, each tick
// sends the head entry: 16 with u"35" goes as kind 3, 30 with 2 as kind 4 value 2, and 40 as kind
// 5.
TEST_F(ViewTimersTest, JsonQueueSendsOneActionPerTickInOrder) {
    view->SetTimer(TIMER_JSON_QUEUE, 100);
    clock.advance(300);
    EXPECT_TRUE(view->calls.empty()) << "an empty queue sends nothing";
    EXPECT_EQ(view->m_JsonQueue.Size(), 0u) << "looking at an empty queue adds no entry";
    EXPECT_EQ(view->m_JsonQueue.Next(), 0);

    view->m_JsonQueue.Append(16, 0, u"35"); // a point action with its hit level
    view->m_JsonQueue.Append(30, 2);        // the result of round 2
    view->m_JsonQueue.Append(40);           // the final result
    clock.advance(100);
    EXPECT_EQ(view->calls, (Calls{"json 3 16 35"}));
    clock.advance(200);
    EXPECT_EQ(view->calls, (Calls{"json 3 16 35", "json 4 2 0", "json 5 0 0"}));

    // Once all are sent, Size is 0 while Next and Count stay at 3.
    clock.advance(500);
    EXPECT_EQ(view->calls.size(), 3u) << "each entry goes once";
    EXPECT_EQ(view->m_JsonQueue.Size(), 0u);
    EXPECT_EQ(view->m_JsonQueue.Next(), 3);
    EXPECT_EQ(view->m_JsonQueue.Count(), 3);
}

// After the first entry goes, ten ticks pass with the entry appended as 7 still at the head:
// nothing more is sent and Next stays 1.
TEST_F(ViewTimersTest, AHoldEntryKeepsEveryLaterEntryWaiting) {
    view->m_JsonQueue.Append(13);
    view->m_JsonQueue.Append(7);
    view->m_JsonQueue.Append(19);
    view->SetTimer(TIMER_JSON_QUEUE, 100);
    clock.advance(1000);
    EXPECT_EQ(view->calls, (Calls{"json 3 13 0"})) << "an empty hit-level text sends level 0";
    EXPECT_EQ(view->m_JsonQueue.Size(), 2u);
    EXPECT_EQ(view->m_JsonQueue.Next(), 1);
}

// A flush tick empties a buffer only when its count did not change since the previous tick. Buffer
// 0 stays at 3 and is emptied on the second tick; buffer 1 grows to 3 and waits until the third.
TEST_F(ViewTimersTest, EachSerialBufferIsEmptiedOnceItsLinkWentQuietForATick) {
    SerialBuffers& buffers = view->m_SerialRecv;
    buffers.Append(0, "abc", 3);
    buffers.Append(1, "de", 2);
    for (const UINT_PTR id : TIMER_SERIAL_FLUSH)
        view->SetTimer(id, 100);

    clock.advance(100); // every buffer's count seen
    EXPECT_STREQ(buffers[0].szData, "abc");
    EXPECT_STREQ(buffers[1].szData, "de");

    buffers.Append(1, "f", 1); // the IVR link keeps sending
    clock.advance(100);
    EXPECT_STREQ(buffers[0].szData, "");
    EXPECT_EQ(buffers[0].nLen, 0);
    EXPECT_STREQ(buffers[1].szData, "def") << "a buffer still filling is kept";
    EXPECT_EQ(buffers[2].nLen, 0);

    clock.advance(100);
    EXPECT_EQ(buffers[1].nLen, 0);

    // As many bytes as were just dropped, arriving right after the flush, still wait a whole quiet tick.
    buffers.Append(0, "xyz", 3);
    // Three bytes equal the count seen before the flush, yet they still wait a tick, so the flush
    // must forget the count it saw.
    buffers.Append(1, "xyz", 3);
    clock.advance(100);
    EXPECT_STREQ(buffers[0].szData, "xyz");
    EXPECT_STREQ(buffers[1].szData, "xyz");
    clock.advance(100);
    EXPECT_EQ(buffers[0].nLen, 0);
    EXPECT_EQ(buffers[1].nLen, 0);
}

TEST_F(ViewTimersTest, SerialBufferKeepsTextUpToItsCapacity) {
    SerialBuffers& buffers = view->m_SerialRecv;
    // Append returns the bytes it took, stopping at the first zero byte; a negative length or a
    // null pointer takes nothing.
    EXPECT_EQ(buffers.Append(2, "ab\0cd", 5), 2) << "the text ends at its first zero byte";
    EXPECT_STREQ(buffers[2].szData, "ab");
    EXPECT_EQ(buffers.Append(2, "x", -1), 0);
    EXPECT_EQ(buffers.Append(2, nullptr, 4), 0);

    const std::string overlong(3000, 'x');
    // 2 bytes already held plus 2045 taken reach the capacity of 2047 characters, with the
    // terminator after them.
    EXPECT_EQ(buffers.Append(2, overlong.data(), static_cast<int>(overlong.size())), 2045);
    EXPECT_EQ(buffers[2].nLen, 2047);
    EXPECT_EQ(std::strlen(buffers[2].szData), 2047u);
    EXPECT_EQ(buffers.Append(2, "more", 4), 0) << "a full buffer drops what comes";
    EXPECT_EQ(buffers[2].nLen, 2047);
    EXPECT_EQ(buffers[0].nLen, 0) << "the other buffers are untouched";
    EXPECT_EQ(buffers[1].nLen, 0);

    // A full buffer gone quiet is emptied like any other.
    view->SetTimer(TIMER_SERIAL_FLUSH[2], 100);
    // Two ticks of 100: the first records the count, and the second finds it unchanged and empties
    // the buffer.
    clock.advance(200);
    EXPECT_EQ(buffers[2].nLen, 0);
    EXPECT_EQ(buffers.Append(2, "ok", 2), 2);
}

} // namespace
