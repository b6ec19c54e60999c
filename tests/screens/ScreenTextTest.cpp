/*
 * Checks three layers of the operator screen. First, ScreenText's text formatting: clocks, scores,
 * round and replay counts, battery percent and upper-cased names. Second, DecideRoundLeader's
 * ordered rules, run on a zeroed MatchData. Third, CMainWnd's display operations, checked through
 * its controls. The display fixture points g_strAppDir at a temporary home, creates the global
 * match data, then builds the view and its controls; teardown undoes this in reverse. Results are
 * read back by control id (label text, hidden flag, geometry, grabbed pixels) and from fields of
 * g_pMatchData.
 */
#include "screens/ScreenText.h"
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "controls/AnimatedPicture.h"
#include "screens/OperatorLayout.h"
#include "screens/RoundLeader.h"
#include "tests/platform/EventPump.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Turns a UTF-16 result into UTF-8, so EXPECT_EQ can compare it with narrow literals and print
// readable failures.
std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// ---------------------------------------------------------------------------------------------------------
// Texts

struct ClockCase {
    int ms;
    int gameState;
    const char* text;
};

TEST(ScreenTextTest, ClockFromMillisecondsFollowsTheThreeForms) {
    // Three forms. From 10 000 ms up it is minutes and seconds, truncated (59 999 gives 0:59, 599
    // 999 gives 9:59). Below that it is seconds with hundredths, truncated (9 999 gives 9.99, 1
    // 005 gives 1.00). It is empty in game state 0. Negative times clamp to 0.00, and state 8
    // still shows the clock.
    const ClockCase cases[] = {
        {65'000, 3, "1:05"}, {60'000, 3, "1:00"}, {599'999, 3, "9:59"}, {600'000, 3, "10:00"},
        {59'999, 3, "0:59"}, {12'340, 3, "0:12"}, {10'000, 3, "0:10"},  {9'999, 3, "9.99"},
        {9'870, 3, "9.87"},  {1'005, 3, "1.00"},  {0, 3, "0.00"},       {-40, 3, "0.00"},
        {65'000, 0, ""},     {9'870, 0, ""},      {12'340, 8, "0:12"},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms in state " << c.gameState);
        EXPECT_EQ(Utf8(ScreenText::ClockFromMs(c.ms, c.gameState)), c.text);
    }
}

TEST(ScreenTextTest, ClockFromSecondsIsAlwaysMinutesAndSeconds) {
    // The ms field holds seconds here; there is no hundredths form, so 5 gives 0:05 rather than
    // 5.00.
    const ClockCase cases[] = {
        {65, 3, "1:05"}, {5, 3, "0:05"}, {0, 3, "0:00"}, {600, 3, "10:00"}, {65, 0, ""}};
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(Utf8(ScreenText::ClockFromSeconds(c.ms, c.gameState)), c.text);
    }
}

TEST(ScreenTextTest, ScoresRoundsAndReplayCounts) {
    // Values below 10 get a leading space to fill two characters; wider or negative values are
    // neither padded nor cut.
    const std::pair<int, const char*> scores[] = {{0, " 0"}, {7, " 7"}, {12, "12"}, {-1, "-1"}, {100, "100"}};
    for (const auto& [value, text] : scores)
        EXPECT_EQ(Utf8(ScreenText::Score(value)), text) << value;

    // The second argument gates the text: 0 gives nothing. Round 0 also gives nothing.
    EXPECT_EQ(Utf8(ScreenText::Round(2, 3)), "2");
    EXPECT_EQ(Utf8(ScreenText::Round(2, 0)), "");
    EXPECT_EQ(Utf8(ScreenText::Round(0, 1)), "") << "a loaded contest has no round yet";

    struct {
        int remaining, quota;
        const char* text;
    } const replays[] = {{1, 2, "1"}, {2, 3, "2"}, {1, 1, ""}, {0, 3, ""}, {3, 0, ""}};
    for (const auto& r : replays)
        EXPECT_EQ(Utf8(ScreenText::ReplayCount(r.remaining, r.quota)), r.text)
            << r.remaining << "/" << r.quota;
}

TEST(ScreenTextTest, BatteryPercentByRawValue) {
    // 116 and above all read 100 and 103 and below all read 1; each raw value between has its own
    // step.
    const std::pair<int, int> cases[] = {{255, 100}, {121, 100}, {120, 100}, {116, 100}, {115, 90}, {114, 90},
                                         {113, 80},  {112, 70},  {111, 60},  {110, 50},  {109, 45}, {108, 40},
                                         {107, 35},  {106, 30},  {105, 25},  {104, 10},  {103, 1},  {102, 1},
                                         {101, 1},   {0, 1},     {-5, 1}};
    for (const auto& [raw, percent] : cases)
        EXPECT_EQ(ScreenText::BatteryPercent(raw), percent) << raw;
}

TEST(ScreenTextTest, UpperNameFitsItsFieldWithoutSplittingACharacter) {
    // The limit counts bytes, and a character that would cross it is dropped whole. With a limit
    // of 4, "AB" takes 2 bytes and the Hangul syllable 3 more, so only "AB" is kept.
    EXPECT_EQ(ScreenText::UpperName("o'neil", 259), "O'NEIL");
    // Only ASCII letters change: the bytes of "é" are never touched one by one.
    EXPECT_EQ(ScreenText::UpperName("kim \xC3\xA9", 259), "KIM \xC3\xA9");
    EXPECT_EQ(ScreenText::UpperName("\xEA\xB9\x80 min-jun", 259),
              "\xEA\xB9\x80 MIN-JUN"); // a Hangul syllable
    // A limit of 3 keeps one whole two-byte character, never half of the next.
    EXPECT_EQ(ScreenText::UpperName("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
    EXPECT_EQ(ScreenText::UpperName("ab\xEA\xB9\x80", 4), "AB");
    // A broken sequence at the end is kept whole as far as it goes.
    EXPECT_EQ(ScreenText::UpperName("a\xC3", 259), "A\xC3");
}

// ---------------------------------------------------------------------------------------------------------
// The round leader

class RoundLeaderTest : public ::testing::Test {
protected:
    // Zeroes the whole record so every score, tally and penalty starts at 0. Round 2 makes the
    // rules read index 1 of the per-round arrays. A gam-jeom limit of 5 is what the limit cases
    // reach.
    void SetUp() override {
        md = std::make_unique<MatchData>();
        std::memset(md.get(), 0, sizeof(MatchData));
        md->nCompetitionRule = 1;
        md->nCurRound = 2;
        md->nGamJeom = 5;
    }
    // Side 0 is Chung and side 1 Hong. As the cases show, DecideRoundLeader returns 1 for Chung, 2
    // for Hong and 0 when no rule decides.
    TTK_SideScore& chung() { return md->aSide[0]; }
    TTK_SideScore& hong() { return md->aSide[1]; }
    std::unique_ptr<MatchData> md;
};

TEST_F(RoundLeaderTest, TheFirstRuleThatDecidesGivesTheLeader) {
    // Each case sets one rule's inputs; a few set two, so that the earlier rule must win. Chung at
    // the gam-jeom limit loses the lead despite 9 points, and row 11 outranks row 10 in a team
    // match only. Chung's 2 points do not lead once Chung's 3 penalty points count. Hits are
    // indexed by the round number itself (nPssHits[2] for round 2), not by round minus one, so
    // Chung's 9 in slot 0 are ignored.
    struct Case {
        const char* name;
        void (*set)(MatchData&);
        int leader;
    } const cases[] = {
        {"all equal", [](MatchData&) {}, 0},
        {"gam-jeom limit of Chung",
         [](MatchData& m) {
             m.aSide[0].nRoundPenalty1[1] = 5;
             m.aSide[0].nRoundScore[1] = 9;
         },
         2},
        {"gam-jeom limit of Hong", [](MatchData& m) { m.aSide[1].nRoundPenalty2[1] = 5; }, 1},
        {"round score with penalty points",
         [](MatchData& m) {
             m.aSide[0].nRoundScore[1] = 2;
             m.aSide[0].nRoundPenaltyPoints1[1] = 3;
         },
         2},
        {"team match: tally row 11",
         [](MatchData& m) {
             m.nCompetitionType = 1;
             m.aSide[1].nTechTally[11][1] = 1;
             m.aSide[0].nTechTally[10][1] = 2;
         },
         2},
        {"individual match skips row 11",
         [](MatchData& m) {
             m.aSide[1].nTechTally[11][1] = 1;
             m.aSide[0].nTechTally[10][1] = 2;
         },
         1},
        {"row 5 less row 9",
         [](MatchData& m) {
             m.aSide[0].nTechTally[5][1] = 3;
             m.aSide[0].nTechTally[9][1] = 2;
             m.aSide[1].nTechTally[5][1] = 2;
         },
         2},
        {"row 3 less row 7", [](MatchData& m) { m.aSide[1].nTechTally[3][1] = 1; }, 2},
        {"row 1", [](MatchData& m) { m.aSide[0].nTechTally[1][1] = 1; }, 1},
        {"fewer gam-jeoms lead", [](MatchData& m) { m.aSide[0].nRoundPenalty1[1] = 1; }, 2},
        {"hits of the round",
         [](MatchData& m) {
             m.aSide[0].nPssHits[2] = 4;
             m.aSide[1].nPssHits[2] = 5;
             m.aSide[0].nPssHits[0] = 9;
         },
         2},
        {"another round's values do not count", [](MatchData& m) { m.aSide[0].nRoundScore[0] = 7; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share the fixture's record, so SetUp runs again to give each a fresh zeroed one;
        // otherwise one case's values would decide the next.
        SetUp();
        c.set(*md);
        EXPECT_EQ(DecideRoundLeader(*md), c.leader);
    }
}

TEST_F(RoundLeaderTest, NoRoundNoLeader) {
    md->aSide[0].nRoundScore[0] = 3;
    // Round 0, negative rounds and rounds past kMaxRounds give no leader, even though a score sits
    // in the first round's slot.
    for (int round : {0, -1, kMaxRounds + 1}) {
        md->nCurRound = round;
        EXPECT_EQ(DecideRoundLeader(*md), 0) << round;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The operator view's display operations on its plain controls

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application folder must point at the temporary home before the view exists, since
        // the view then finds its files there (the flag test writes Img/Flag into it).
        g_strAppDir = home.widePath();
        CreateMatchData();
        g_pMatchData->nMonitorCount = 1;
        g_pMatchData->nRound = 3;
        g_pMatchData->nGamJeom = 10;
        view = std::make_unique<CMainWnd>();
        view->SetupControls();
    }
    void TearDown() override {
        // The view goes before the match data it reads, and the folder is cleared so the next test
        // starts only from what SetUp sets.
        view.reset();
        FreeMatchData();
        g_strAppDir.clear();
    }
    QString text(int id) {
        auto* label = qobject_cast<QLabel*>(view->GetDlgItem(id));
        // An id that is absent or not a label yields "<missing>", so a wrong id fails the
        // comparison readably instead of dereferencing null.
        return label ? label->text() : QStringLiteral("<missing>");
    }
    bool shown(int id) {
        QWidget* control = view->GetDlgItem(id);
        // isHidden reads the control's own flag, so this works although the top-level view is
        // never shown on screen.
        return control && !control->isHidden();
    }
    MatchData& md() { return *g_pMatchData; }

    TempHome home;
    std::unique_ptr<CMainWnd> view;
};

TEST_F(DisplayTest, ClockShowsAndKeepsItsText) {
    md().nGameState = 3;
    view->ShowClockMs(9'870);
    EXPECT_EQ(text(OperatorIds::Clock), "9.87");
    EXPECT_EQ(Utf8(view->m_strClockText), "9.87");
    // A round-clock step: the static shows the milliseconds, the kept text the whole seconds.
    view->ShowClock(65, 64'500);
    // 64 500 ms truncates to 64 s, hence 1:04, while the kept text is built from the 65 s and
    // reads 1:05.
    EXPECT_EQ(text(OperatorIds::Clock), "1:04");
    EXPECT_EQ(Utf8(view->m_strClockText), "1:05");
    md().nGameState = 0;
    view->ShowClockSeconds(65);
    EXPECT_EQ(text(OperatorIds::Clock), "");
    EXPECT_EQ(view->m_strClockText, u"");
}

TEST_F(DisplayTest, ScoresAndRoundNumber) {
    view->ShowScores(3, 12);
    EXPECT_EQ(text(OperatorIds::ScoreChung), " 3");
    EXPECT_EQ(text(OperatorIds::ScoreHong), "12");
    view->ShowRoundNumber(2);
    // In the game state the fixture starts in the round text stays empty; only after state 2 is
    // set does the same call write "2".
    EXPECT_EQ(view->m_strRoundText, u"");
    md().nGameState = 2;
    view->ShowRoundNumber(2);
    EXPECT_EQ(view->m_strRoundText, u"2");
}

TEST_F(DisplayTest, CounterTextsTakeTheQuotaInForce) {
    md().nVRQuota = 1;
    md().nTeamVRQuota = 4;
    SCOPED_TRACE("individual");
    view->SetDlgItemText(1153, QStringLiteral("7"));
    // The reset puts control 1153 back to 0 from the 7 written above. Controls 1161 and 1190 take
    // nVRQuota in an individual match and nTeamVRQuota once nCompetitionType is 1.
    view->ResetCounterTexts();
    EXPECT_EQ(text(1153), "0");
    EXPECT_EQ(text(1161), "1");
    EXPECT_EQ(text(1190), "1");
    md().nCompetitionType = 1;
    view->ResetCounterTexts();
    EXPECT_EQ(text(1161), "4");
    EXPECT_EQ(text(1190), "4");
}

TEST_F(DisplayTest, HitHistoryTakesOnlyWhatTheProtectorsReport) {
    md().nPSSType = 1;
    view->ShowHitLevel(0, 2, 40); // head hits without head gear: ignored
    EXPECT_EQ(md().aSide[0].aLastHit[0].nType, 0);
    // The history is newest first: after levels 30, 20, 50 and 60, slot 0 holds 60, slot 1 holds
    // 50 and slot 2 the type-3 hit of level 20.
    view->ShowHitLevel(0, 1, 30);
    view->ShowHitLevel(0, 3, 20);
    view->ShowHitLevel(0, 1, 50);
    view->ShowHitLevel(0, 1, 60);
    EXPECT_EQ(md().aSide[0].aLastHit[0].nLevel, 60);
    EXPECT_EQ(md().aSide[0].aLastHit[1].nLevel, 50);
    EXPECT_EQ(md().aSide[0].aLastHit[2].nType, 3); // the oldest fell out
    EXPECT_EQ(md().aSide[1].aLastHit[0].nType, 0);
    md().bUsePunch = 1;
    view->ShowHitLevel(1, 3, 99); // a punch given by the judges is no hit level
    EXPECT_EQ(md().aSide[1].aLastHit[0].nType, 0);
    view->ClearHitLevels();
    EXPECT_EQ(md().aSide[0].aLastHit[0].nType, 0);
}

TEST_F(DisplayTest, RoundBreakdownWritesTheRowAndTheTotals) {
    // nScore sums every round slot, including index 3: Chung gets 4 + 3 + 2 = 9. Hong's total
    // label shows 5 plus 1 for Chung's single penalty, giving 6.
    md().nCurRound = 2;
    md().aSide[0].nRoundScore[0] = 4;
    md().aSide[0].nRoundScore[1] = 3;
    md().aSide[0].nRoundScore[3] = 2; // the golden round of a three-round match
    md().aSide[0].nRoundPenalty1[1] = 1;
    md().aSide[0].nPenaltyCount1 = 1;
    md().aSide[1].nRoundScore[1] = 5;
    md().aSide[1].nPenaltyCount2 = 1;
    view->ShowRoundBreakdown();
    EXPECT_EQ(md().aSide[0].nScore, 9);
    EXPECT_EQ(md().aSide[1].nScore, 5);
    EXPECT_EQ(text(1150), "3");
    EXPECT_EQ(text(1185), "5");
    EXPECT_EQ(text(1156), "1");
    EXPECT_EQ(text(1153), "9");
    EXPECT_EQ(text(1159), "1");
    EXPECT_EQ(text(1154), "11"); // 9 + Hong's double gam-jeom
    EXPECT_EQ(text(1189), "6");
}

TEST_F(DisplayTest, PenaltiesOfTheGoldenRoundShowTheMatchTotalBeside) {
    md().nCurRound = 2;
    // In a regular round the arguments are shown as given and the match total stays hidden.
    view->UpdatePenaltyDisplay(2, 3);
    EXPECT_EQ(text(OperatorIds::PenaltyChung), "2");
    EXPECT_EQ(text(OperatorIds::PenaltyHong), "3");
    EXPECT_FALSE(shown(OperatorIds::PenaltyTotalChung));
    md().nCurRound = 4;
    md().aSide[0].nRoundPenalty1[3] = 1;
    md().aSide[0].nPenaltyCount1 = 4;
    // In round 4 Chung's label ignores the argument 2. It shows nRoundPenalty1[3] (1) and reveals
    // the match total nPenaltyCount1 (4) beside it.
    view->UpdatePenaltyDisplay(2, 3);
    EXPECT_EQ(text(OperatorIds::PenaltyChung), "1");
    EXPECT_EQ(text(OperatorIds::PenaltyTotalChung), "4");
    EXPECT_TRUE(shown(OperatorIds::PenaltyTotalChung));
}

TEST_F(DisplayTest, RoundLeaderMarksOnlyUnderTheRoundWinSystem) {
    md().nCurRound = 1;
    md().aSide[1].nRoundScore[0] = 2;
    // Under the fixture's rule 0 no leader is computed despite Hong's 2 points; with rule 1 the
    // same data gives Hong, 2.
    view->ShowRoundLeader();
    EXPECT_EQ(md().nRoundLeader, 0);
    md().nCompetitionRule = 1;
    view->ShowRoundLeader();
    EXPECT_EQ(md().nRoundLeader, 2);
    EXPECT_TRUE(shown(OperatorIds::LeaderHong));
    EXPECT_FALSE(shown(OperatorIds::LeaderChung));
    view->HideRoundLeader();
    EXPECT_FALSE(shown(OperatorIds::LeaderHong));
}

// Whether the label shows any pixel in the colour.
bool Shows(QWidget* label, const QColor& colour) {
    // grab renders the widget into an image without it being on screen; the colour must match a
    // pixel exactly, so blended edge pixels alone do not count.
    const QImage image = label->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST_F(DisplayTest, TheRoundLeaderLeavesTheScreenWithItsMatch) {
    md().nCompetitionRule = 1;
    md().nCurRound = 1;
    md().aSide[1].nRoundScore[0] = 2;
    view->ShowScores(0, 2);
    view->ShowRoundLeader();
    ASSERT_TRUE(shown(OperatorIds::LeaderHong));
    ASSERT_TRUE(Shows(view->GetDlgItem(OperatorIds::ScoreHong), OperatorColours::Leading));

    view->ResetMatchScreen(); // a new match's screen
    // The same scores are shown again, so a leader state that survived the reset would repaint
    // Hong's score in the leading colour.
    view->ShowScores(0, 2);
    EXPECT_FALSE(shown(OperatorIds::LeaderHong));
    EXPECT_EQ(md().nRoundLeader, 0);
    EXPECT_FALSE(Shows(view->GetDlgItem(OperatorIds::ScoreHong), OperatorColours::Leading))
        << "the next match's score is not painted as the leader's";
}

TEST_F(DisplayTest, RoundWinnersAndTheirClearing) {
    md().nCurRound = 3;
    md().nRoundWinner[0] = 1;
    md().nRoundWinner[1] = 2;
    // Slot 4 lies past the current round; it is set so that the final loop shows ClearRoundWins
    // zeroes the whole array, not only the rounds played.
    md().nRoundWinner[4] = 1;
    md().aSide[0].nRoundWins = 1;
    view->ShowRoundWinners(1);
    EXPECT_TRUE(shown(OperatorIds::RoundWinnerChung[0]));
    EXPECT_TRUE(shown(OperatorIds::RoundWinnerHong[1]));
    EXPECT_FALSE(shown(OperatorIds::RoundWinnerChung[2]));
    EXPECT_EQ(text(OperatorIds::RoundWinsChung), "1");
    view->ClearRoundWins();
    EXPECT_FALSE(shown(OperatorIds::RoundWinnerChung[0]));
    EXPECT_EQ(md().aSide[0].nRoundWins, 0);
    for (int winner : md().nRoundWinner)
        EXPECT_EQ(winner, 0);
}

TEST_F(DisplayTest, StatePanelAndRoundOverFollowTheGameState) {
    md().nCompetitionRule = 1;
    md().nCurRound = 1;
    md().nGameState = 5;
    // In state 5 the timeout panel appears and the clock moves down to y 322. The round-over and
    // round-table flags are also set in the match data. State 7 undoes all of these.
    view->UpdateStateDisplay();
    EXPECT_TRUE(shown(OperatorIds::TimeoutPanel));
    EXPECT_EQ(text(OperatorIds::TimeoutPanel), "Time out");
    EXPECT_EQ(view->GetDlgItem(OperatorIds::Clock)->y(), 322);
    EXPECT_EQ(md().bRoundOver, 1);
    EXPECT_EQ(md().bRoundTableShown, 1);
    EXPECT_TRUE(shown(OperatorIds::RoundCellChung[0]));
    md().nGameState = 7;
    view->UpdateStateDisplay();
    EXPECT_FALSE(shown(OperatorIds::TimeoutPanel));
    EXPECT_EQ(view->GetDlgItem(OperatorIds::Clock)->y(), 272);
    EXPECT_EQ(md().bRoundOver, 0);
    EXPECT_EQ(md().bRoundTableShown, 0);
    EXPECT_FALSE(shown(OperatorIds::RoundCellChung[0]));
}

TEST_F(DisplayTest, RoundWinIndicatorsFollowTheRuleAtSetUp) {
    EXPECT_FALSE(shown(OperatorIds::RoundWinIndicatorChung));
    md().nCompetitionRule = 1;
    // The indicators are placed when controls are set up, so a rule changed afterwards takes
    // effect only after SetupControls runs again.
    view->SetupControls();
    EXPECT_TRUE(shown(OperatorIds::RoundWinIndicatorChung));
    EXPECT_TRUE(shown(OperatorIds::RoundWinIndicatorHong));
}

TEST_F(DisplayTest, HitCountsShowUnderTheRoundWinSystemOrPastTheRegularRounds) {
    view->UpdateHitCount(4, 5);
    EXPECT_FALSE(shown(OperatorIds::HitCountChung));
    md().nCurRound = 4;
    // Round 4 lies past the fixture's three regular rounds, so the counts appear even under rule
    // 0.
    view->UpdateHitCount(4, 5);
    EXPECT_TRUE(shown(OperatorIds::HitCountChung));
    EXPECT_EQ(text(OperatorIds::HitCountHong), "5");
    EXPECT_EQ(text(OperatorIds::HitCountLabelHong), "Hit Count");
}

TEST_F(DisplayTest, PlayersAreUpperCasedAndPlacedByTheirNation) {
    std::strcpy(md().aPlayer[0].szName, "o'neil");
    std::strcpy(md().aPlayer[0].szNationCode, "IRL");
    md().nNationCount = 2;
    md().aPlayer[0].nNation = 1;
    std::u16string flag = u"none.gif";
    std::copy(flag.begin(), flag.end(), md().aNation[1].wszField[3]);
    // The name is upper-cased in the record itself, not only on the label. The flag file
    // "none.gif" leaves the flag hidden. Hong has no nation, so his panels take the shifted
    // geometry.
    view->ShowPlayers();
    EXPECT_STREQ(md().aPlayer[0].szName, "O'NEIL");
    EXPECT_EQ(text(OperatorIds::NameChung), "O'NEIL");
    EXPECT_EQ(text(OperatorIds::NationChung), "IRL");
    EXPECT_EQ(view->GetDlgItem(OperatorIds::NameChung)->geometry(), QRect(121, 85, 510, 63));
    EXPECT_FALSE(shown(OperatorIds::FlagChung));
    // Without a nation the name panel moves down and the nation text takes the top, both above the team
    // buttons.
    EXPECT_EQ(view->GetDlgItem(OperatorIds::NameHong)->geometry(), QRect(643, 110, 510, 38));
    EXPECT_EQ(view->GetDlgItem(OperatorIds::NationHong)->geometry(), QRect(643, 72, 510, 38));
}

// A flag is read and decoded on its control's reader: ShowPlayers returns before the file is read, a picture
// beyond the flag bounds (a PNG that claims 5600 x 5600 pixels) is refused and hidden instead of decoded, and
// a name reaching outside the flag folder is not read at all.
TEST_F(DisplayTest, TheFlagsAreReadOffTheScreensThreadWithinTheFlagBounds) {
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(home.file("Img/Flag/IRL.png")), "PNG"));
    QFile corpus(QStringLiteral(BELVANTA_SOURCE_DIR "/fuzz/corpus/flag_picture/huge-declared.png"));
    ASSERT_TRUE(corpus.open(QIODevice::ReadOnly));
    QFile huge(QString::fromStdString(home.file("Img/Flag/HUG.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(corpus.readAll());
    huge.close();
    const struct {
        const char16_t* file;
        bool read;  // handed to the reader
        bool shown; // once it is done
    } cases[] = {
        {u"IRL.png", true, true},
        {u"HUG.png", true, false},
        {u"../IRL.png", false, false},
        {u"none.gif", false, false},
    };
    md().nNationCount = 2;
    for (const auto& c : cases) {
        const std::u16string file = c.file;
        // The field is cleared first because a shorter name would keep the previous tail:
        // "none.gif" written over "../IRL.png" would read "none.gifng".
        std::fill(std::begin(md().aNation[1].wszField[3]), std::end(md().aNation[1].wszField[3]), u'\0');
        std::copy(file.begin(), file.end(), md().aNation[1].wszField[3]);
        md().aPlayer[0].nNation = 1;
        view->ShowPlayers();
        auto* flag = qobject_cast<CAnimatedPicture*>(view->GetDlgItem(OperatorIds::FlagChung));
        ASSERT_NE(flag, nullptr);
        // Sampled right after ShowPlayers, IsLoading tells whether the file was handed to the
        // reader, since ShowPlayers returns before the read ends.
        EXPECT_EQ(flag->IsLoading(), c.read) << QString::fromStdU16String(file).toStdString();
        // Runs the event loop until the reader's result is delivered back; fails if loading never
        // ends.
        ASSERT_TRUE(pumpUntil([&] { return !flag->IsLoading(); }));
        EXPECT_EQ(shown(OperatorIds::FlagChung), c.shown) << QString::fromStdU16String(file).toStdString();
        if (c.shown) {
            EXPECT_EQ(flag->geometry(), OperatorLayout::Rect(OperatorIds::FlagChung));
            ASSERT_FALSE(flag->Surface().isNull());
            // The 30 x 20 red picture is scaled to the flag's layout rectangle, so its centre
            // pixel must still be pure red.
            EXPECT_EQ(flag->Surface().pixelColor(flag->width() / 2, flag->height() / 2), QColor(255, 0, 0));
        }
    }
}

TEST_F(DisplayTest, TeamMatchShowsEachMemberPairInTurn) {
    md().nCompetitionType = 1;
    md().nTeamType = 1; // five pairs
    for (int tick = 1; tick <= 6; ++tick) {
        // With team type 1 each refresh advances the page modulo 5: ticks 1 to 4 give pages 1 to
        // 4, tick 5 wraps to 0 and tick 6 gives 1.
        view->RefreshFromSnapshot();
        EXPECT_EQ(view->m_nTeamPage, tick % 5) << tick;
    }
    md().nCompetitionType = 0;
    view->RefreshFromSnapshot();
    EXPECT_EQ(view->m_nTeamPage, 0);
}

TEST_F(DisplayTest, AClosedReceiverHidesTheJudgeLamps) {
    md().bReceiverOpen = 1;
    view->ToggleJudgeLamp(1, 1, 0);
    view->ToggleJudgeLamp(1, 1, 1);
    ASSERT_TRUE(shown(OperatorIds::LampChung));
    ASSERT_TRUE(shown(OperatorIds::LampHong));
    // While the receiver is open a refresh keeps the lit lamps; closing it hides both on the next
    // refresh.
    view->RefreshFromSnapshot();
    EXPECT_TRUE(shown(OperatorIds::LampChung));
    md().bReceiverOpen = 0;
    view->RefreshFromSnapshot();
    EXPECT_FALSE(shown(OperatorIds::LampChung));
    EXPECT_FALSE(shown(OperatorIds::LampHong));
}

TEST_F(DisplayTest, PaintingAllPartsDrawsWithoutARecordFault) {
    md().nPSSType = 2;
    md().nJudgeNumber = 3;
    md().bUsePunch = 1;
    md().aSide[0].aJudgePress[1].nKind = 2;
    md().aSide[1].aJudgeSlot[2][7].nKind = 5;
    md().aSide[0].aSlotState[3].nState = 3;
    md().aSide[1].aLastHit[0] = {1, 25};
    md().aSide[0].nVRRemain = 1;
    md().bRegBody[0] = 1;
    md().nBodyBattery[0] = 113;
    view->resize(1280, 720);
    // Many parts are given non-default state so that one grab paints them all; the grab paints
    // without a window being shown.
    const QImage shot = view->grab().toImage();
    // Hong's newest hit (valid by the zero threshold) is drawn where there was only background before.
    md().aSide[1].aLastHit[0] = {};
    const QImage without = view->grab().toImage();
    const QRect hit = OperatorLayout::LastHit(1, 0);
    // Hong's newest hit is the only change between the two grabs, so any pixel difference inside
    // its rectangle proves it was drawn there.
    EXPECT_NE(shot.copy(hit), without.copy(hit));
}

} // namespace
