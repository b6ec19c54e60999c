// The public scoreboard: where it goes, what each area shows, which rectangles each update repaints, the
// hit-level blink on its timer, and the layouts as they come out of a real paint.
#include "app/AppGlobals.h"
#include "app/ColorRef.h"
#include "app/MatchData.h"
#include "app/PngResource.h"
#include "controls/AnimatedPicture.h"
#include "platform/TickSource.h"
#include "screens/ExtScrDlg.h"
#include "screens/ScoreboardRules.h"
#include "tests/platform/EventPump.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

using namespace Scoreboard;

using RecordingBoard = RecordingRepaints<CExtScrDlg>;

// Each test gets a new match data record, a temporary folder used as the program folder, and two
// monitors: a 1366x768 primary and a 1920x1080 second one to its right (x from 1366 to 3286).
// Resolution 0 selects the 1920x1080 layout. The board is built only on the first Board() call, so
// a test can set the match data first. Tests that change the data afterwards call board.reset(),
// and the next Board() then builds a board from the new values.
class ScoreboardTest : public ::testing::Test {
protected:
    // The global program folder and the match data's narrow copy both name the temporary home, so
    // the flag files a test writes under Img/Flag are the ones the board loads.
    void SetUp() override {
        g_strAppDir = home.widePath();
        CreateMatchData();
        Put(md().szAppDirA, home.path().c_str());
        md().nMonitorCount = 2;
        md().nPrimaryRight = 1366;
        md().nPrimaryBottom = 768;
        md().nSecondRight = 1366 + 1920;
        md().nSecondBottom = 1080;
        md().nDisplayResolution = 0;
        md().nExtScrWidth = 1920;
        md().nExtScrHeight = 1080;
        md().nRound = 3;
        md().nJudgeNumber = 3;
    }
    // The board goes first, while the match data it reads still exists, and only then is the
    // record freed.
    void TearDown() override {
        board.reset();
        FreeMatchData();
        g_strAppDir.clear();
    }
    // Valid only between CreateMatchData in SetUp and FreeMatchData in TearDown.
    MatchData& md() { return *g_pMatchData; }
    // Built on demand and kept until board.reset(). The tests read and clear its invalidated list
    // to see which rectangles each update asked to repaint.
    RecordingBoard& Board() {
        if (!board)
            board = std::make_unique<RecordingBoard>();
        return *board;
    }
    // A nation row whose flag is a plain PNG of one colour in the program folder.
    void Nation(int row, const char* code, QColor colour) {
        const QString file = QStringLiteral("%1.gif").arg(QLatin1String(code));
        QImage flag(30, 20, QImage::Format_RGB32);
        flag.fill(colour);
        ASSERT_TRUE(flag.save(QString::fromStdString(home.file("Img/Flag/")) + file, "PNG"));
        PutWide(md().aNation[row].wszField[0], QLatin1String(code));
        PutWide(md().aNation[row].wszField[3], file);
    }
    // The board is sized to the layout the current match data selects before grabbing. A change of
    // resolution or rule between two renders therefore also changes the picture's size.
    QImage Render() {
        Board().resize(SizeOf(LayoutOf(md())));
        return Board().grab().toImage();
    }

    // Temporary program folder; its Img/Flag folder receives the flag files written by Nation.
    TempHome home;
    std::unique_ptr<RecordingBoard> board;
};

// Worked example for the first case: left = 1366 + (1920 - 1280) / 2 = 1686 and top = 0 + (1080 -
// 720) / 2 = 180. Negative origins work the same way (-1920 + 320 = -1600, -1200 + 60 = -1140).
// When the layout is larger than the monitor, as 1920x1080 on 1366x768, the offset would be
// negative. It is held at zero, which keeps the window's corner on the monitor's corner.
TEST(ScoreboardRulesTest, PlacementCentresOnTheSecondMonitorWhereverItLies) {
    struct Case {
        const char* name;
        QRect monitor;
        QSize size;
        QRect expected;
    };
    const Case cases[] = {
        {"right of the primary", {1366, 0, 1920, 1080}, {1280, 720}, {1686, 180, 1280, 720}},
        {"left of the primary", {-1920, 0, 1920, 1080}, {1280, 720}, {-1600, 180, 1280, 720}},
        {"above the primary", {0, -1200, 1920, 1200}, {1920, 1080}, {0, -1140, 1920, 1080}},
        {"smaller than the layout keeps the corner on it",
         {1920, 0, 1366, 768},
         {1920, 1080},
         {1920, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentreOnMonitor(c.monitor, c.size), c.expected);
    }
}

// Without bSecondOrigin only the edges count: the second monitor spans 1366..3286 by 0..1080, and
// the 1280x720 board centres at 1686,180. With the flag set, the measured left and top apply: a
// 1920x1080 monitor at -1920,-100 gives -1920 + 320 = -1600 and -100 + 180 = 80.
TEST_F(ScoreboardTest, PublicScreenUsesTheMeasuredMonitorAndOtherwiseTheOneRightOfThePrimary) {
    md().nExtScrWidth = 1280;
    md().nExtScrHeight = 720;
    EXPECT_EQ(PublicScreenRect(md()), QRect(1686, 180, 1280, 720)) << "edges alone: right of the primary";
    md().bSecondOrigin = 1;
    md().nSecondLeft = -1920;
    md().nSecondTop = -100;
    md().nSecondRight = 0;
    md().nSecondBottom = 980;
    EXPECT_EQ(PublicScreenRect(md()), QRect(-1600, 80, 1280, 720));
}

// The text alone picks the colours. In the minutes form, "0:10" is still white on near black and
// "0:09" turns black on yellow. In the hundredths form, "5.50" is yellow on near black and "5.49"
// is black on yellow. An empty text takes the normal white on near black.
TEST(ScoreboardRulesTest, ClockColoursFollowTheTimeLeft) {
    struct Case {
        const char* text;
        COLORREF textColour, back;
    };
    const Case cases[] = {
        {"0:09", kBlack, kYellow},     {"0:10", kWhite, kNearBlack}, {"1:00", kWhite, kNearBlack},
        {"5.50", kYellow, kNearBlack}, {"5.49", kBlack, kYellow},    {"0.00", kBlack, kYellow},
        {"", kWhite, kNearBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextColours colours = ClockColours(QString::fromLatin1(c.text));
        EXPECT_EQ(colours.text, c.textColour);
        EXPECT_EQ(colours.back, c.back);
    }
}

// An individual match shows gender F as W, and the team case's "x" shows as Mixed, with a trailing
// space for its empty weight. Type 2 puts the letter inside the weight: after its first space
// ("-44 kg" becomes "-44 Wkg") or, with no space, after its first character ("-M44kg"). It keeps
// at most 13 weight characters and gives an empty line without a weight. With supplier 3
// connected, the phase number becomes a name and no letter shows. Supplier 8 drops the letter but
// keeps both spaces.
TEST_F(ScoreboardTest, TitleLineByMatchTypeLinkAndGender) {
    struct Case {
        const char* name;
        int type, supplier, connected;
        const char *phase, *weightClass, *gender, *weight;
        const char* expected;
    };
    const Case cases[] = {
        {"individual", 0, 0, 0, "Final", "Senior", "F", "-57kg", "Final Senior W -57kg"},
        {"team: mixed", 1, 0, 0, "Final", "Team", "x", "", "Final Team Mixed "},
        {"supplier 8 has no gender", 0, 8, 0, "Final", "Senior", "M", "-68kg", "Final Senior  -68kg"},
        {"type 2: the letter after the first space", 2, 0, 0, "R16", "Jr", "F", "-44 kg", "R16 Jr -44 Wkg"},
        {"type 2: no space, after the first character", 2, 0, 0, "R16", "Jr", "M", "-44kg", "R16 Jr -M44kg"},
        {"type 2: no gender keeps the weight", 2, 0, 0, "R16", "Jr", "", "-44 kg", "R16 Jr -44 kg"},
        {"type 2: at most 13 characters", 2, 0, 0, "F", "C", "", "1234567890ABCDEF", "F C 1234567890ABC"},
        {"type 2 without a weight", 2, 0, 0, "R16", "Jr", "F", "", ""},
        {"OVR 3: final", 0, 3, 1, "2", "Senior", "F", "-57kg", "Final Senior -57kg"},
        {"OVR 3: quarter-final", 0, 3, 1, "8", "Senior", "F", "-57kg", "Quarter-final Senior -57kg"},
        {"OVR 3: round of 16", 0, 3, 1, "16", "Senior", "F", "-57kg", "Round of 16 Senior -57kg"},
        {"OVR 3 not connected", 0, 3, 0, "8", "Senior", "F", "-57kg", "8 Senior W -57kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        md().nCompetitionType = c.type;
        md().nOvrSupplier = c.supplier;
        md().bOvrConnected = c.connected;
        Put(md().szPhase, c.phase);
        Put(md().szWeightClass, c.weightClass);
        Put(md().szGender, c.gender);
        Put(md().szWeight, c.weight);
        EXPECT_EQ(TitleLine(md()).toStdString(), c.expected);
    }
}

// Read the table by side. The left score shrinks only when it is itself three digits: 100 : 5
// gives size 200, moved 8 left and 60 down, while 5 : 100 leaves it at 270. On the small layout
// the right side shrinks when either score has three digits, to 200 moved 6 left. On the large
// layout the right side goes from 400 to 300, moved 80 down. The one-judge row checks that a
// three-digit right score leaves the left side at 400.
TEST(ScoreboardRulesTest, ScoresOfAHundredShrink) {
    struct Case {
        Layout layout;
        int left, right;
        bool rightSide;
        ScoreStyle expected;
    };
    const Case cases[] = {
        {Layout::Small, 99, 99, false, {270, 0, 0}},  {Layout::Small, 100, 5, false, {200, -8, 60}},
        {Layout::Small, 100, 5, true, {200, -6, 60}}, {Layout::Small, 5, 100, false, {270, 0, 0}},
        {Layout::Small, 5, 100, true, {200, -6, 60}}, {Layout::Large, 5, 5, true, {400, 0, 0}},
        {Layout::Large, 100, 5, true, {300, 0, 80}},  {Layout::RoundWinOneJudge, 5, 120, false, {400, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " : " << c.right << (c.rightSide ? " right" : " left"));
        const ScoreStyle style = ScoreStyleFor(c.layout, c.left, c.right, c.rightSide);
        EXPECT_EQ(style.size, c.expected.size);
        EXPECT_EQ(style.dx, c.expected.dx);
        EXPECT_EQ(style.dy, c.expected.dy);
    }
}

// A round's score adds the other side's penalty points of that round: side 0 scored 4 and side 1
// gave away 1 + 2, so round index 0 reads 7. With the current round 2, round index 1 reads 0 and
// round index 2 is empty.
TEST_F(ScoreboardTest, ValuesOfTheAreas) {
    md().nGameState = 3;
    md().nCurRound = 2;
    md().aSide[0].nRoundScore[0] = 4;
    md().aSide[1].nRoundPenaltyPoints1[0] = 1;
    md().aSide[1].nRoundPenaltyPoints2[0] = 2;
    EXPECT_EQ(RoundScoreText(md(), 0, 0), QStringLiteral("7"));
    EXPECT_EQ(RoundScoreText(md(), 0, 1), QStringLiteral("0"));
    EXPECT_EQ(RoundScoreText(md(), 0, 2), QString()) << "a round not begun";

    // Under the points system the count is the match's two counts together, 2 + 1 = 3. Under the
    // round-win rule it is the current round's entry of nRoundPenalty1: round 2 reads index 1
    // (value 1) and round 4 reads index 3 (value 4).
    md().aSide[1].nPenaltyCount1 = 2;
    md().aSide[1].nPenaltyCount2 = 1;
    md().aSide[1].nRoundPenalty1[1] = 1;
    md().aSide[1].nRoundPenalty1[3] = 4;
    EXPECT_EQ(PenaltyCount(md(), 1), 3) << "the match's";
    md().nCompetitionRule = 1;
    EXPECT_EQ(PenaltyCount(md(), 1), 1) << "the current round's";
    md().nCurRound = 4;
    EXPECT_EQ(PenaltyCount(md(), 1), 4) << "the golden round's";

    // Rounds won read as a digit with three judges and as a filled circle with one judge. They are
    // empty for a side with no wins and everywhere outside the round-win rule.
    md().aSide[0].nRoundWins = 1;
    EXPECT_EQ(RoundsWonText(md(), 0), QStringLiteral("1"));
    md().nJudgeNumber = 1;
    EXPECT_EQ(RoundsWonText(md(), 0), QStringLiteral("\u25CF"));
    EXPECT_EQ(RoundsWonText(md(), 1), QString());
    md().nCompetitionRule = 0;
    EXPECT_EQ(RoundsWonText(md(), 0), QString()) << "outside the round-win system";

    // TagText counts down the tag time over the seconds since the tag started. A start at 75 000
    // ms with 60 000 left means 15 s gone of 30, so it reads "15"; at 30 s gone, or with the tag
    // not active, it reads "TAG". The 60-second cases pin the end: 59 s gone reads "1", and
    // exactly 60 s gone reads "TAG".
    struct TagCase {
        int tagTime, active, startMs, remainMs;
        const char* text;
    };
    const TagCase tags[] = {
        {30, 1, 75'000, 60'000, "15"}, {30, 1, 75'000, 45'000, "TAG"},  {30, 0, 75'000, 70'000, "TAG"},
        {60, 1, 120'000, 61'000, "1"}, {60, 1, 120'000, 60'000, "TAG"}, // a whole minute ends the window
    };
    for (const TagCase& t : tags) {
        md().nTeamTagTime = t.tagTime;
        md().nRemainTime = t.remainMs;
        EXPECT_EQ(TagText(md(), t.active, t.startMs).toStdString(), t.text) << t.tagTime << " " << t.remainMs;
    }
}

// These cases use the 1280 layout with "0:05" on the clock. States 6 and 14 move the 170-high
// clock down to y 397 and put the 67-high time-out box just above it at 330 (330 + 67 = 397).
// State 8 keeps the clock at 330 and puts the box just below it at 500 (330 + 170). State 15 shows
// the notice and no time-out box. State 3 shows the clock alone, black on yellow with five seconds
// left.
TEST_F(ScoreboardTest, ClockModesByGameState) {
    struct Case {
        int state;
        QRect clock;
        COLORREF text, back;
        bool timeOut, notice;
        QRect timeOutRect;
    };
    md().nDisplayResolution = 1;
    const Case cases[] = {
        {6, {493, 397, 294, 170}, kWhite, kBlack, true, false, {493, 330, 294, 67}},
        {14, {493, 397, 294, 170}, kBlack, kYellow, true, false, {493, 330, 294, 67}},
        {8, {493, 330, 294, 170}, kYellow, kBlack, true, false, {493, 500, 294, 67}},
        {15, {493, 330, 294, 170}, kYellow, kBlack, false, true, {}},
        {3, {493, 330, 294, 170}, kBlack, kYellow, false, false, {}},
    };
    // The clock text is set once; each mode below is applied to that same text.
    Board().SetClockText(QStringLiteral("0:05"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        md().nGameState = c.state;
        Board().ApplyClockMode();
        EXPECT_EQ(Board().ClockRect(), c.clock);
        EXPECT_EQ(Board().ClockTextColour(), c.text);
        EXPECT_EQ(Board().ClockBackColour(), c.back);
        EXPECT_EQ(Board().TimeOutShown(), c.timeOut);
        EXPECT_EQ(Board().NoticeShown(), c.notice);
    }
    // The round-win panel comes with the rest and goes when the clock runs again.
    md().nCompetitionRule = 1;
    md().nGameState = 6;
    Board().ApplyClockMode();
    EXPECT_TRUE(Board().RoundWinPanelShown());
    md().nGameState = 3;
    Board().ApplyClockMode();
    EXPECT_FALSE(Board().RoundWinPanelShown());
}

// The board is put in the running state first, and the repaints this causes are cleared so that
// only the ticks are recorded. "9.87" to "9.86" must repaint only inside the clock's rectangle,
// and the last repaint lies right of its centre, where the changed hundredth stands. The text is
// yellow because 9.86 lies between 5.50 and 10 seconds.
TEST_F(ScoreboardTest, ClockTicksRepaintOnlyTheClock) {
    RecordingBoard& board = Board();
    md().nGameState = 3;
    board.ApplyClockMode();
    board.invalidated.clear();
    board.SetClockText(QStringLiteral("9.87"));
    board.SetClockText(QStringLiteral("9.86"));
    ASSERT_FALSE(board.invalidated.empty());
    for (const QRect& r : board.invalidated)
        EXPECT_TRUE(board.ClockRect().contains(r))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // A hundredth later only the last digit is new: "9.8" stays as it is on the screen.
    EXPECT_GT(board.invalidated.back().left(), board.ClockRect().center().x());
    EXPECT_EQ(board.ClockTextColour(), kYellow);
}

// Setting "1:59" ninety-nine more times must ask for no repaint at all. "1:58" must ask for one
// rectangle inside the clock that is smaller than the whole clock. The second half changes only
// the colours: after state 15, the same "1:58" in state 3 must repaint the whole clock rectangle,
// white since more than ten seconds are left.
TEST_F(ScoreboardTest, TheClockRepaintsOnlyWhenWhatItShowsChanges) {
    RecordingBoard& board = Board();
    md().nGameState = 3;
    board.ApplyClockMode();
    board.SetClockText(QStringLiteral("1:59"));
    board.invalidated.clear();
    // The round clock's 10 ms steps within a second set the same text again.
    for (int step = 0; step < 99; ++step)
        board.SetClockText(QStringLiteral("1:59"));
    EXPECT_TRUE(board.invalidated.empty());
    board.SetClockText(QStringLiteral("1:58"));
    ASSERT_EQ(board.invalidated.size(), 1u);
    EXPECT_TRUE(board.ClockRect().contains(board.invalidated[0]));
    EXPECT_NE(board.invalidated[0], board.ClockRect()) << "only the changed digit";
    // The same text in the colours of another state is a change of the whole clock.
    board.invalidated.clear();
    md().nGameState = 15;
    board.ApplyClockMode();
    // Cleared after state 15's own repaint, so the list holds only what the later SetClockText
    // asks for.
    board.invalidated.clear();
    md().nGameState = 3;
    board.SetClockText(QStringLiteral("1:58"));
    EXPECT_EQ(board.invalidated, std::vector<QRect>{board.ClockRect()});
    EXPECT_EQ(board.ClockTextColour(), kWhite);
}

// A round number of 0 is shown as no round at all. Winners of rounds 1 and 2 sit on opposite
// sides, and their marks must appear only in the round-win system's rest, state 6.
TEST_F(ScoreboardTest, NoRoundZeroAndRoundWinnerMarksOnlyOnTheRoundTable) {
    // A contest loaded and not started yet: no round to show.
    md().nGameState = 1;
    Board().SetRoundText(0);
    EXPECT_EQ(Board().RoundText(), QString());
    Board().SetRoundText(1);
    EXPECT_EQ(Board().RoundText(), QStringLiteral("1"));

    struct Case {
        const char* name;
        int rule, state;
        bool marks;
    };
    const Case cases[] = {
        {"points system, round running", 0, 3, false},
        {"points system, rest", 0, 6, false},
        {"round-win system, round running", 1, 3, false},
        {"round-win system, rest", 1, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each case, so marks from the previous case cannot remain on it.
        board.reset();
        md().nCompetitionRule = c.rule;
        md().nGameState = c.state;
        md().nCurRound = 2;
        md().nRoundWinner[0] = 1;
        md().nRoundWinner[1] = 2;
        Board().ApplyClockMode();
        Board().UpdateRoundScores();
        EXPECT_EQ(Board().RoundWinnerMark(false, 0) != 0, c.marks);
        EXPECT_EQ(Board().RoundWinnerMark(true, 1) != 0, c.marks);
    }
}

// Judge index 3 or -1, slot 8 or -1, and judge 5 or slot -2 in the judge-slot call are each out of
// range, and none of these calls may ask for a repaint.
TEST_F(ScoreboardTest, IndexesOutOfRangeRepaintNothing) {
    RecordingBoard& board = Board();
    board.invalidated.clear();
    board.InvalidateJudgePress(0, 0, 3, 0, 0);
    board.InvalidateJudgePress(0, 0, -1, 0, 0);
    board.InvalidateJudgePress(0, 0, 0, 8, 0);
    board.InvalidateJudgeSlot(1, 5, 0, 0);
    board.InvalidateJudgeSlot(1, 0, -2, 0);
    board.InvalidateSlot(0, 8, 0);
    board.InvalidateSlot(0, -1, 0);
    EXPECT_TRUE(board.invalidated.empty());

    // In range: the tile of the side's display position, and the one above it.
    board.InvalidateJudgeSlot(0, 1, 3, 1);
    EXPECT_TRUE(board.Invalidated(JudgeTileRect(Layout::Large, 1, 3, true))) << "Chung drawn right";
    EXPECT_TRUE(board.Invalidated(JudgeTileRect(Layout::Large, 1, 2, true)));
    EXPECT_FALSE(board.Invalidated(JudgeTileRect(Layout::Large, 1, 3, false)));
}

// ManualTime drives the board's timers by hand. The blink runs on kBlinkTimer[0] every 750 ms,
// each tick toggles the box (hidden, shown, hidden, shown), and each tick repaints only the outer
// box. After four ticks the timer stops with the box shown, so later time changes nothing. A
// restart halfway resets the count and shows the box. With nReverseScreen set, side 1's box is the
// left one. ClearHitLevels also stops a running blink.
TEST_F(ScoreboardTest, HitLevelBoxBlinksOnItsTimerAndEndsShown) {
    platform::ManualTime clock;
    RecordingBoard& board = Board();
    board.StartHitLevelBlink(0, true);
    ASSERT_TRUE(board.HitLevelBlinking(0));
    EXPECT_EQ(clock.interval(board.GetSafeHwnd(), CExtScrDlg::kBlinkTimer[0]), 750u);
    const bool expected[] = {true, false, true, false};
    for (const bool hidden : expected) {
        board.invalidated.clear();
        clock.advance(750);
        EXPECT_EQ(board.HitLevelHidden(0), hidden);
        ASSERT_EQ(board.invalidated.size(), 1u) << "only the outer box";
        EXPECT_EQ(board.invalidated[0], AreaRect(Layout::Large, HitBoxLeftOuter));
    }
    EXPECT_FALSE(board.HitLevelBlinking(0)) << "four ticks, then it stops";
    clock.advance(3000);
    EXPECT_FALSE(board.HitLevelHidden(0));

    // Started again in the middle: the count starts over. Hong drawn left when reversed.
    md().nReverseScreen = 1;
    board.StartHitLevelBlink(1, true);
    clock.advance(750 * 2);
    board.StartHitLevelBlink(1, true);
    EXPECT_FALSE(board.HitLevelHidden(1)) << "a restart shows the box";
    for (int tick = 0; tick < 4; ++tick) {
        board.invalidated.clear();
        clock.advance(750);
        EXPECT_TRUE(board.Invalidated(AreaRect(Layout::Large, HitBoxLeftOuter)));
    }
    EXPECT_FALSE(board.HitLevelBlinking(1));
    EXPECT_FALSE(board.HitLevelHidden(1));
    board.StartHitLevelBlink(1, true);
    board.ClearHitLevels();
    EXPECT_FALSE(board.HitLevelBlinking(1));
}

// The two flag colours tell the nations apart. Chung's green flag must stand on Chung's drawn side
// in either orientation, and Hong's flag must stay visible on the other. The round-win mark and
// the team penalty box follow the side, not the screen position: Chung's box is painted in side
// 0's colour wherever it stands.
TEST_F(ScoreboardTest, ReverseMovesChungsElementsRightAndSwapsTheColours) {
    Nation(1, "KOR", QColor(0, 200, 0));
    Nation(2, "GBR", QColor(200, 0, 200));
    md().aPlayer[0].nNation = 1;
    md().aPlayer[1].nNation = 2;
    md().nCompetitionType = 1; // team texts show the side colours
    md().nGameState = 3;
    md().nCurRound = 1;
    md().aSide[0].nRoundWins = 1; // one round-win mark
    // Both orientations run on the same board, so the second pass also checks that reversing moves
    // what the first pass placed.
    for (const int reversed : {0, 1}) {
        SCOPED_TRACE(reversed);
        md().nReverseScreen = reversed;
        Board().ApplyReverseScreen(reversed);
        EXPECT_EQ(Board().Reversed(), reversed);
        const bool chungRight = reversed == 1;
        // Chung's flag on Chung's side, once its file is read off the user-interface thread.
        ASSERT_TRUE(pumpUntil([&] { return !Board().Flag(chungRight)->IsLoading(); }));
        const QImage chungFlag = Board().Flag(chungRight)->Surface();
        ASSERT_FALSE(chungFlag.isNull());
        EXPECT_EQ(chungFlag.pixelColor(5, 5), QColor(0, 200, 0));
        EXPECT_TRUE(Board().Flag(!chungRight)->isVisibleTo(&Board()));
        // Only Chung's drawn side carries a mark for its one round won; the other side's first
        // mark stays 0.
        EXPECT_EQ(Board().RoundWinMark(chungRight, 0), 480);
        EXPECT_EQ(Board().RoundWinMark(!chungRight, 0), 0);
        // The team penalty box of Chung's side is blue, the other red.
        const QImage shot = Render();
        const QRect chungBox = AreaRect(Layout::Large, chungRight ? TeamPenaltyRight : TeamPenaltyLeft);
        const QRect hongBox = AreaRect(Layout::Large, chungRight ? TeamPenaltyLeft : TeamPenaltyRight);
        EXPECT_EQ(shot.pixelColor(chungBox.topLeft() + QPoint(2, 2)), ColorFromRef(SideColour(0, false)));
        EXPECT_EQ(shot.pixelColor(hongBox.topLeft() + QPoint(2, 2)), ColorFromRef(SideColour(1, false)));
    }
}

// Nation index 0 means no row: that side shows neither flag nor frame. A row whose file was never
// written ("none.gif") also leaves the flag hidden. That check follows ApplySideNames directly,
// without waiting for any load.
TEST_F(ScoreboardTest, PlayerWithoutANationRowHasNoFlag) {
    Nation(1, "KOR", Qt::green);
    PutWide(md().aNation[2].wszField[3], QStringLiteral("none.gif"));
    md().aPlayer[0].nNation = 1;
    md().aPlayer[1].nNation = 0;
    Board().ApplySideNames(0);
    EXPECT_TRUE(Board().Flag(false)->isVisibleTo(&Board()));
    EXPECT_TRUE(Board().FlagFrameShown(false));
    EXPECT_FALSE(Board().Flag(true)->isVisibleTo(&Board()));
    EXPECT_FALSE(Board().FlagFrameShown(true));
    md().aPlayer[1].nNation = 2; // the row names "none.gif"
    Board().ApplySideNames(0);
    EXPECT_FALSE(Board().Flag(true)->isVisibleTo(&Board()));
}

// Side 1's row names a file that is never written. While the file is being read, its frame shows
// like any other. Once both loads end, side 0 keeps its flag and frame and side 1 loses both.
TEST_F(ScoreboardTest, AFlagFileThatCannotBeShownTakesItsFrameWithIt) {
    Nation(1, "KOR", Qt::green);
    PutWide(md().aNation[2].wszField[3], QStringLiteral("missing.png"));
    md().aPlayer[0].nNation = 1;
    md().aPlayer[1].nNation = 2;
    Board().ApplySideNames(0);
    EXPECT_TRUE(Board().FlagFrameShown(true)) << "a named file shows its frame while it is read";
    ASSERT_TRUE(
        pumpUntil([&] { return !Board().Flag(false)->IsLoading() && !Board().Flag(true)->IsLoading(); }));
    EXPECT_TRUE(Board().Flag(false)->isVisibleTo(&Board()));
    EXPECT_TRUE(Board().FlagFrameShown(false));
    EXPECT_FALSE(Board().Flag(true)->isVisibleTo(&Board()));
    EXPECT_FALSE(Board().FlagFrameShown(true));
}

// With one monitor the board must stay hidden through ApplyResolution and ApplyReverseScreen, even
// after an explicit show. ApplyResolution still sets the 1280 width for resolution 1. Back on two
// monitors, a board already shown stays shown and is placed centred on the second monitor at
// 1686,180.
TEST_F(ScoreboardTest, WithOneMonitorARelayoutNeverShowsTheBoard) {
    Board().PlaceOnScreen();
    Board().show();
    md().nMonitorCount = 1;
    md().nDisplayResolution = 1;
    Board().ApplyResolution();
    EXPECT_FALSE(Board().isVisible());
    EXPECT_EQ(md().nExtScrWidth, 1280);
    Board().ApplyReverseScreen(1);
    EXPECT_FALSE(Board().isVisible());
    md().nMonitorCount = 2;
    Board().show();
    Board().ApplyReverseScreen(0);
    EXPECT_TRUE(Board().isVisible()) << "shown before, shown after";
    EXPECT_EQ(Board().geometry(), QRect(1686, 180, 1280, 720));
}

// Each case is checked on a real paint of a new board. The clock box is sampled 3 pixels inside
// its corner. The judge tile's centre is compared with the point two tile heights lower, taken as
// an empty tile; this check is skipped when the layout gives the tile a negative left. The score
// check samples every second pixel in the upper half of the left score area for pure white.
TEST_F(ScoreboardTest, EachLayoutPaintsItsAreasAtTheirPlaces) {
    struct Case {
        const char* name;
        int resolution, rule, judges;
    };
    const Case cases[] = {
        {"1280 x 720", 1, 0, 3},
        {"1920 x 1080", 0, 0, 3},
        {"1920 round-win, one judge", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        md().nDisplayResolution = c.resolution;
        md().nCompetitionRule = c.rule;
        md().nJudgeNumber = c.judges;
        md().nGameState = 3;
        md().nCurRound = 1;
        md().aSide[0].aJudgeSlot[0][0] = {2, 1, 1}; // judge 1 pressed a point
        board.reset();
        Board().ApplyResolution();
        Board().ApplyClockMode();
        Board().SetClockText(QStringLiteral("0:05"));
        Board().SetScores(7, 3, 0);
        const Layout layout = LayoutOf(md());
        const QImage shot = Render();
        ASSERT_EQ(shot.size(), SizeOf(layout));
        // The clock box is yellow in the last ten seconds, at the clock's place of this layout.
        const QRect clock = Board().ClockRect();
        EXPECT_EQ(shot.pixelColor(clock.topLeft() + QPoint(3, 3)), ColorFromRef(kYellow));
        // The background covers the whole window: no corner is left unpainted black and white alike.
        EXPECT_NE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::transparent));
        // Chung's judge mark on the first tile of judge 1, left.
        const QRect tile = JudgeTileRect(layout, 0, 0, false);
        if (tile.left() >= 0) {
            EXPECT_NE(shot.pixelColor(tile.center()),
                      shot.pixelColor(tile.center() + QPoint(0, tile.height() * 2)))
                << "a marked tile differs from an empty one";
        }
        // The left score is drawn: white pixels inside its area's upper part.
        const QRect score = AreaRect(layout, ScoreLeft);
        bool white = false;
        for (int y = score.top(); y < score.top() + score.height() / 2 && !white; y += 2)
            for (int x = score.left(); x < score.right() && !white; x += 2)
                white = shot.pixelColor(x, y) == QColor(Qt::white);
        EXPECT_TRUE(white);
    }
}

} // namespace

namespace {

// In the rest of the round-win system the round table, the rounds-won counters and the round winners' marks
// stand on their own sides, clear of the dark centre column (a mark no longer straddles its edge), and the
// counters take the video-replay cards' place: no card is painted under them. The board's picture has no
// frame of a round table that is not shown: below its header band each side is one band of colour from
// top to bottom, with nothing drawn across it (a frame crossed the scores and "Time out" all match long).
TEST_F(ScoreboardTest, TheRoundTableStandsOnItsSidesAndNothingUnshownIsPainted) {
    // For each of these resource pictures, the width alone picks the layout: 1280 wide means the
    // small one, any other width the large. From two rows below the header stripe down to the
    // bottom, five columns must hold the first row's pixel. They lie a third and two thirds of the
    // way to the centre column, 3 pixels outside each of its edges, and halfway from its right
    // edge to the picture's edge.
    for (const int id : {936, 937, 1026, 1027, 950, 952}) {
        SCOPED_TRACE(id);
        const std::unique_ptr<QImage> picture = LoadBitmapResource(id);
        ASSERT_TRUE(picture);
        const Layout shape = picture->width() == 1280 ? Layout::Small : Layout::Large;
        const QRect column = CentreColumnRect(shape);
        const int first = StripeRect(shape).bottom() + 2;
        for (int y = first; y < picture->height(); ++y)
            for (const int x : {column.left() / 3, column.left() * 2 / 3, column.left() - 3,
                                column.right() + 3, (column.right() + picture->width()) / 2})
                ASSERT_EQ(picture->pixel(x, y), picture->pixel(x, first)) << x << ", " << y;
    }
    struct Case {
        const char* what;
        int resolution, judges;
    };
    // Each of the three layouts is in the round-win rest with one round won by each side and the
    // table shown. Every counter, round label, round score and winner-mark rectangle of either
    // side must lie wholly on its own side of the centre column.
    for (const Case& c : {Case{"1920", 0, 3}, Case{"1920, one judge", 0, 1}, Case{"1280", 1, 3}}) {
        SCOPED_TRACE(c.what);
        md().nDisplayResolution = c.resolution;
        md().nJudgeNumber = c.judges;
        md().nCompetitionRule = 1;
        md().nCurRound = 2;
        md().nRoundWinner[0] = 1;
        md().nRoundWinner[1] = 2;
        md().aSide[0].nRoundWins = md().aSide[1].nRoundWins = 1;
        md().nGameState = 6;
        md().bRoundTableShown = 1; // as the operator view sets it in the rest
        const Layout shape = LayoutOf(md());
        const QRect column = CentreColumnRect(shape);
        for (const bool right : {false, true}) {
            std::vector<QRect> table = {
                AreaRect(shape, right ? RoundWinsCounterRight : RoundWinsCounterLeft)};
            for (int row = 0; row < 3; ++row)
                table.insert(table.end(),
                             {RoundLabelRect(shape, row, right), RoundScoreRect(shape, row, right),
                              RoundWinnerMarkRect(shape, row, right)});
            for (const QRect& r : table) {
                EXPECT_FALSE(r.intersects(column)) << r.x() << ", " << r.y() << " reaches the centre column";
                EXPECT_TRUE(right ? r.left() > column.right() : r.right() < column.left());
            }
        }
        // The same rest with and without replay requests left: the picture is the same.
        board.reset();
        md().aSide[0].nVRRemain = md().aSide[1].nVRRemain = 0;
        Board().ApplyResolution();
        Board().ApplyClockMode();
        ASSERT_TRUE(Board().RoundWinPanelShown());
        const QImage without = Render();
        board.reset();
        md().aSide[0].nVRRemain = md().aSide[1].nVRRemain = 1;
        Board().ApplyResolution();
        Board().SetVideoReplayTexts(QStringLiteral("1"), QStringLiteral("1"), 0);
        Board().ApplyClockMode();
        const QImage with = Render();
        for (const bool right : {false, true}) {
            const QRect card = ReplayCardPictureRect(shape, right);
            EXPECT_TRUE(with.copy(card) == without.copy(card))
                << "a video-replay card is painted in the rest";
        }
        // Once the next round runs, the cards are back where the counters stood.
        md().nGameState = 3;
        md().bRoundTableShown = 0;
        Board().ApplyClockMode();
        // The running picture is compared with the rest picture that had no card. A difference
        // inside each card rectangle shows that a card is painted once the table is hidden and the
        // round runs.
        const QImage running = Render();
        for (const bool right : {false, true}) {
            const QRect card = ReplayCardPictureRect(shape, right);
            EXPECT_FALSE(running.copy(card) == without.copy(card)) << "no card while the round runs";
        }
        // Reset at the end of each case, so the next layout's first Board() call builds a new
        // board.
        board.reset();
    }
}

// Under scoring by the judges alone (PSS_Type 0) a judge's tile shows the points the judge pressed; the
// marks the engine leaves on the three judges' tiles of a slot the operator scored carry no points, and no
// judge pressed them: they are not painted.
TEST_F(ScoreboardTest, UnderJudgesAloneOnlyAJudgesOwnPressIsPainted) {
    // Judges-alone scoring on the default layout, with the empty render as the reference. The
    // operator marks {1, 0, 1} on all three judges' first slot for side 1 must leave each tile as
    // in the reference. Judge 1's own press of 2 points must change that judge's tile. Each render
    // comes from a new board built after the data change.
    md().nGameState = 3;
    md().nPSSType = 0;
    const QImage empty = Render();
    const Layout shape = LayoutOf(md());
    for (int j = 0; j < 3; ++j)
        md().aSide[1].aJudgeSlot[j][0] = {1, 0, 1}; // as an operator's punch for Hong leaves them
    board.reset();
    const QImage operatorMarks = Render();
    for (int j = 0; j < 3; ++j) {
        const QRect tile = JudgeTileRect(shape, j, 0, true);
        EXPECT_TRUE(operatorMarks.copy(tile) == empty.copy(tile)) << "judge " << j + 1;
    }
    md().aSide[1].aJudgeSlot[0][0] = {1, 2, 1}; // judge 1 pressed 2 points
    board.reset();
    const QRect pressed = JudgeTileRect(shape, 0, 0, true);
    EXPECT_FALSE(Render().copy(pressed) == empty.copy(pressed)) << "a judge's press is not shown";
}

// The levels in the top right corner say what they are: a word over each, the fist under the punch level,
// and the one-judge board's larger trunk level its word to its left; between matches, when there is no
// level, there is no word and no fist either. The team matches' gam-jeom totals beside the tags are named.
TEST_F(ScoreboardTest, TheLevelsAndTheTeamTotalsSayWhatTheyCount) {
    // Body level 21, head level 14 and punch level 1, with punch in use, in a team match so the
    // team totals are drawn. The corner region starts 200 pixels left of the punch level, is 400
    // wide, and runs from the top down to the body level's bottom. A word counts when its drawn
    // text touches that region, is not the title and starts above the title's bottom. State 0 must
    // show no word; a running board shows TRUNK and HEAD, and the one-judge board TRUNK alone.
    md().nLevelBody = 21;
    md().nLevelHead = 14;
    md().nLevelPunch = 1;
    md().bUsePunch = 1;
    struct Case {
        const char* what;
        int resolution, rule, judges;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {"1920", 0, 0, 3, {"TRUNK", "HEAD"}},
        {"1280", 1, 0, 3, {"TRUNK", "HEAD"}},
        {"1920, one judge", 0, 1, 1, {"TRUNK"}},
    };
    for (const Case& c : cases) {
        for (const int state : {0, 3}) {
            SCOPED_TRACE(testing::Message() << c.what << ", game state " << state);
            md().nDisplayResolution = c.resolution;
            md().nCompetitionRule = c.rule;
            md().nJudgeNumber = c.judges;
            md().nGameState = state;
            md().nCompetitionType = 1;
            board.reset();
            Board().ApplyResolution();
            const QImage shown = Render();
            const Layout shape = LayoutOf(md());
            const QRect corner(AreaRect(shape, LevelPunch).left() - 200, 0, 400,
                               AreaRect(shape, LevelBody).bottom());
            std::vector<QString> words;
            for (const CExtScrDlg::DrawnText& t : Board().DrawnTexts())
                if (corner.intersects(t.area) && t.area != AreaRect(shape, Title) &&
                    t.area.top() < AreaRect(shape, Title).bottom())
                    words.push_back(t.text);
            std::vector<QString> want;
            if (state != 0)
                for (const char* w : c.words)
                    want.push_back(QString::fromLatin1(w));
            EXPECT_EQ(words, want);
            // Each team total has its name over its box.
            for (const bool right : {false, true}) {
                // A total counts as named when a "TEAM GJ" text lies wholly above its box and
                // within the box's left and right edges.
                const QRect box = AreaRect(shape, right ? TeamPenaltyRight : TeamPenaltyLeft);
                bool named = false;
                for (const CExtScrDlg::DrawnText& t : Board().DrawnTexts())
                    named |= t.text == QStringLiteral("TEAM GJ") && t.area.bottom() < box.top() &&
                             t.area.left() >= box.left() && t.area.right() <= box.right();
                EXPECT_TRUE(named) << (right ? "right" : "left");
            }
            // The fist shows only with its level.
            const QRect punch = AreaRect(shape, LevelPunch);
            // Only the three-judge layouts check the fist. A board built without punch in use is
            // compared with the first render in the punch level's area, and the two may match only
            // in state 0.
            if (c.judges == 3) {
                md().bUsePunch = 0;
                board.reset();
                Board().ApplyResolution();
                const QImage noFist = Render();
                // The punch flag is restored before the next case builds its board.
                md().bUsePunch = 1;
                EXPECT_EQ(shown.copy(punch) == noFist.copy(punch), state == 0);
            }
        }
    }
}

} // namespace
