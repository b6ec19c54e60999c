// The winner displays and the reason banner: their texts, colours, layouts and pictures as tables, and the
// windows as the operator view shows, replaces and closes them.
#include "app/ColorRef.h"
#include "controls/AnimatedPicture.h"
#include "match/DecisionRules.h"
#include "match/WinnerDisplayDlg.h"
#include "match/WinnerDisplayRules.h"
#include "resources/Artwork.h"
#include "resources/ArtworkIds.h"
#include "resources/ArtworkPainters.h"
#include "screens/ExtScrDlg.h"
#include "screens/ScoreboardRules.h"
#include "tests/match/DialogHelpers.h"
#include "tests/match/RecordingView.h"
#include "tests/platform/EventPump.h"
#include "tests/support/TextContrast.h"

#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace WinnerDisplayRules;

namespace {

// Copies a slot's name and nation code into its fixed buffers with strcpy, so every text passed
// must fit them, and sets the nation row.
void SetPlayer(MatchData& md, int slot, const char* name, const char* code, int nation) {
    std::strcpy(md.aPlayer[slot].szName, name);
    std::strcpy(md.aPlayer[slot].szNationCode, code);
    md.aPlayer[slot].nNation = nation;
}

// Writes a flag file name into field 3 of a nation row and ends it with a 0. FlagPath later joins
// it under the root's Img/Flag folder.
void SetFlagFile(MatchData& md, int row, const char16_t* file) {
    std::u16string text(file);
    std::copy(text.begin(), text.end(), md.aNation[row].wszField[3]);
    md.aNation[row].wszField[3][text.size()] = 0;
}

// A winner display a test looks at: the public one at a resolution, or the operator's copy.
struct WinnerScreen {
    const char* what;
    int resolution; // nDisplayResolution of the public ones
    bool operatorCopy;
    int chungNation; // 0: no nations, the name takes the full width

    // The operator copy is 1024 x 574; resolution 1 gives 1280 x 720, and any other value gives
    // 1920 x 1080.
    QSize Size() const {
        return operatorCopy ? QSize(1024, 574) : resolution == 1 ? QSize(1280, 720) : QSize(1920, 1080);
    }
    // The operator copy takes no geometry. A public display is built at the origin with Size(), so
    // grabs line up with the layout's pixels.
    std::unique_ptr<WinnerDisplay> Open() const {
        if (operatorCopy)
            return std::make_unique<CTK_WinDispDlg_OP>(nullptr);
        const QSize size = Size();
        return std::make_unique<CTK_WinDispDlg>(0, 0, size.width(), size.height(), nullptr);
    }
};

} // namespace

// Two players in slots 0 and 1 with nations 3 and 5, contest 1012, and two monitors: the primary
// at 1366 x 768 and a 1920 x 1080 second one. Its right edge at 1366 + 1920 puts it just right of
// the primary.
class WinnerDisplayTest : public MatchTest {
protected:
    WinnerDisplayTest() {
        SetPlayer(*md, 0, "KIM Minjun", "KOR", 3);
        SetPlayer(*md, 1, "SMITH John", "GBR", 5);
        std::strcpy(md->szContestNo, "1012");
        md->nPrimaryRight = 1366;
        md->nPrimaryBottom = 768;
        md->nSecondRight = 1366 + 1920;
        md->nSecondBottom = 1080;
        md->nExtScrWidth = 1920;
        md->nExtScrHeight = 1080;
        md->nMonitorCount = 2;
    }
};

// NameText joins the name and its code in brackets for winner 0 or 1 and gives DRAW for 3. Long
// names are kept whole.
TEST_F(WinnerDisplayTest, NameTextAndColours) {
    // 20 Hangul syllables: 60 bytes, kept whole (the display fits it to its line).
    const char* longKorean =
        "\xea\xb0\x80\xea\xb0\x81\xea\xb0\x82\xea\xb0\x83\xea\xb0\x84\xea\xb0\x85\xea\xb0"
        "\x86\xea\xb0\x87\xea\xb0\x88\xea\xb0\x89\xea\xb0\x8a\xea\xb0\x8b\xea\xb0\x8c\xea"
        "\xb0\x8d\xea\xb0\x8e\xea\xb0\x8f\xea\xb0\x90\xea\xb0\x91\xea\xb0\x92\xea\xb0\x93";
    struct Case {
        const char* what;
        const char* name;
        int winSide;
        const char* want;
    };
    const Case cases[] = {
        {"Chung", "KIM Minjun", 0, "KIM Minjun (KOR)"},
        {"a long name is kept whole", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ (KOR)"},
        {"and in Hangul", longKorean, 0,
         "\xea\xb0\x80\xea\xb0\x81\xea\xb0\x82\xea\xb0\x83\xea\xb0\x84\xea\xb0\x85\xea\xb0\x86\xea\xb0\x87"
         "\xea\xb0\x88\xea\xb0\x89\xea\xb0\x8a\xea\xb0\x8b\xea\xb0\x8c\xea\xb0\x8d\xea\xb0\x8e\xea\xb0\x8f"
         "\xea\xb0\x90\xea\xb0\x91\xea\xb0\x92\xea\xb0\x93 (KOR)"},
        {"a draw", "KIM Minjun", 3, "DRAW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only Chung's name changes per row; the draw row does not use it.
        std::strcpy(md->aPlayer[0].szName, c.name);
        EXPECT_EQ(NameText(*md, c.winSide).toStdString(), c.want);
    }
    EXPECT_EQ(NameText(*md, 1).toStdString(), "SMITH John (GBR)");
    // A player without a nation code: the name alone, never empty brackets.
    for (const char* code : {"", "   "}) {
        std::strcpy(md->aPlayer[1].szNationCode, code);
        EXPECT_EQ(NameText(*md, 1).toStdString(), "SMITH John");
    }
    // The scoreboard's side colours, on which white reads.
    EXPECT_EQ(NameColours(0).background, ColorFromRef(Scoreboard::SideColour(0, false)));
    EXPECT_EQ(NameColours(0).text, QColor(Qt::white));
    EXPECT_EQ(NameColours(1).background, ColorFromRef(Scoreboard::SideColour(1, false)));
    EXPECT_EQ(NameColours(1).text, QColor(Qt::white));
    EXPECT_EQ(NameColours(3).background, QColor(255, 255, 0));
    EXPECT_EQ(NameColours(3).text, QColor(Qt::black));
}

TEST_F(WinnerDisplayTest, FlagOnlyWithChungsNationAndNotForADraw) {
    // A flag shows for either winner while Chung has a nation, and never for a draw. Chung's
    // nation 0 marks a match without nations and hides even Hong's flag. FlagPath reads the
    // winner's nation row: Hong's nation 5 reads row 5's file, and a row at kNationRows, past the
    // table, gives an empty path.
    EXPECT_TRUE(ShowsFlag(*md, 0));
    EXPECT_TRUE(ShowsFlag(*md, 1));
    EXPECT_FALSE(ShowsFlag(*md, 3));
    md->aPlayer[0].nNation = 0; // an individual match without nations
    EXPECT_FALSE(ShowsFlag(*md, 1));
    SetFlagFile(*md, 5, u"gb.png");
    EXPECT_EQ(FlagPath(*md, QStringLiteral("/court/"), 1), "/court/Img/Flag/gb.png");
    md->aPlayer[1].nNation = kNationRows; // outside the table
    EXPECT_EQ(FlagPath(*md, QStringLiteral("/court/"), 1), "");
}

// Each screen has one layout with a nation and one without. The title and flag keep their places.
// Without a nation the name starts at the flag's left but keeps its right edge: 545 + 1275 and 100
// + 1720 both end at 1820, 363 + 850 and 67 + 1146 at 1213, and 289 + 676 and 53 + 912 at 965.
TEST_F(WinnerDisplayTest, LayoutsByScreenAndNation) {
    struct Case {
        Screen screen;
        bool nation;
        QRect title, name, flag;
        int titleFont, nameFont;
    };
    const Case cases[] = {
        {Screen::Public1920,
         true,
         {442, 120, 1034, 245},
         {545, 715, 1275, 265},
         {100, 715, 397, 265},
         90,
         110},
        {Screen::Public1920,
         false,
         {442, 120, 1034, 245},
         {100, 715, 1720, 265},
         {100, 715, 397, 265},
         90,
         110},
        {Screen::Public1280, true, {295, 80, 689, 163}, {363, 477, 850, 177}, {67, 477, 265, 177}, 60, 73},
        {Screen::Public1280, false, {295, 80, 689, 163}, {67, 477, 1146, 177}, {67, 477, 265, 177}, 60, 73},
        {Screen::Operator, true, {234, 64, 548, 130}, {289, 379, 676, 140}, {53, 379, 210, 140}, 48, 57},
        {Screen::Operator, false, {234, 64, 548, 130}, {53, 379, 912, 140}, {53, 379, 210, 140}, 48, 57},
    };
    for (const Case& c : cases) {
        // Screen index times two plus the nation flag gives each row its own trace number.
        SCOPED_TRACE(static_cast<int>(c.screen) * 2 + c.nation);
        const Layout l = LayoutFor(c.screen, c.nation);
        EXPECT_EQ(l.title, c.title);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.flag, c.flag);
        // The frame is the flag grown by one pixel each way, so the operator's (53, 379, 210, 140)
        // becomes (52, 378, 212, 142).
        EXPECT_EQ(l.flagFrame, c.flag.adjusted(-1, -1, 1, 1));
        EXPECT_EQ(l.titleFont, c.titleFont);
        EXPECT_EQ(l.nameFont, c.nameFont);
    }
    EXPECT_EQ(LayoutFor(Screen::Public1920, true).chungScore, QRect(1158, 367, 320, 265));
    EXPECT_EQ(LayoutFor(Screen::Public1920, true).hongScore, QRect(1485, 367, 320, 265));
    EXPECT_EQ(LayoutFor(Screen::Operator, true).flagFrame, QRect(52, 378, 212, 142));
    EXPECT_EQ(LayoutFor(Screen::Operator, true).chungScore, QRect(612, 195, 170, 140));
    // The operator copy's place on a 1366 x 768 primary, which the view uses as well.
    EXPECT_EQ(OperatorRect(1366, 768), QRect(173, 7, 1024, 574));
}

TEST_F(WinnerDisplayTest, TitleAndScores) {
    // The title wraps the contest number.
    EXPECT_EQ(TitleText(*md), "MATCH 1012 RESULT");
    // Under points the score is Chung's 7 plus what Hong's penalties add, 12, while Hong keeps 4
    // and the round wins play no part. Under the round-win rule, nCompetitionRule 1, the scores
    // become the round wins, 2 to 0, and the caption changes with them.
    md->aSide[0].nScore = 7;
    md->aSide[1].nScore = 4;
    md->aSide[1].nPenaltyCount1 = 1; // Chung gains 1 + 2 x 2
    md->aSide[1].nPenaltyCount2 = 2;
    md->aSide[0].nRoundWins = 2;
    EXPECT_EQ(Scores(*md), std::make_pair(12, 4));
    EXPECT_EQ(ScoreCaption(*md), "FINAL SCORE");
    md->nCompetitionRule = 1;
    EXPECT_EQ(Scores(*md), std::make_pair(2, 0));
    EXPECT_EQ(ScoreCaption(*md), "ROUNDS WON");
}

// Under the round-win system the display counts the rounds each side won in play. Chung won round 1; a stop
// of the contest, a withdrawal or a disqualification then decides the match and records its round for the
// winner: the display still says one round to none, not two. A round won on points stays counted.
TEST_F(WinnerDisplayTest, ARoundTheDecisionClosedIsNotCountedAsWon) {
    using namespace DecisionRules;
    md->nCompetitionRule = 1;
    md->nRound = 3;
    CTK_WinDispDlg(0, 0, 1920, 1080, nullptr).grab(); // the pictures and the fonts made once beforehand
    // Four decision kinds, each in two states: eight passes.
    for (const int kind : {kRSC, kWDR, kDQB, kPTF}) {
        for (const int state : {3, 6}) { // in round 2, and in the rest after round 1
            SCOPED_TRACE(testing::Message() << "decision kind " << kind << ", game state " << state);
            // Round records are cleared on every pass, then round 1 is given to Chung with one
            // round win.
            std::fill(std::begin(md->nRoundWinner), std::end(md->nRoundWinner), 0);
            std::fill(std::begin(md->nRoundReason), std::end(md->nRoundReason), 0);
            md->nRoundWinner[0] = 1;
            md->aSide[0].nRoundWins = 1;
            md->aSide[1].nRoundWins = 0;
            md->nCurRound = state == 3 ? 2 : 1;
            md->nGameState = state;
            md->nWinSide = 0;
            md->nDecisionKind = kind;
            // What the stands read in Chung's score area before the decision's round record...
            CTK_WinDispDlg before(0, 0, 1920, 1080, nullptr);
            const QRect chungValue = before.Layout().chungValue;
            // Chung's score area as painted before the record, copied so it can be compared pixel
            // for pixel afterwards.
            const QImage oneRound = before.grab().toImage().copy(chungValue);
            // Records the decision for Chung at the round that DecisionRoundIndex picks for this
            // state.
            RecordRoundDecision(*md, 0, kind, DecisionRoundIndex(*md));
            // ...is what it reads after it.
            CTK_WinDispDlg after(0, 0, 1920, 1080, nullptr);
            EXPECT_EQ(Scores(*md), std::make_pair(1, 0));
            // The two images are compared whole, so any changed pixel in the count fails.
            EXPECT_TRUE(after.grab().toImage().copy(chungValue) == oneRound) << "the count painted changed";
        }
    }
}

// A name longer than its line shrinks, then is elided with a mark and keeps its nation code; a player
// without a nation code shows no brackets. The name's ink stays inside its line on every display.
TEST_F(WinnerDisplayTest, ALongNameShrinksThenIsElidedWithAMarkAndNoCodeShowsNoBrackets) {
    struct Case {
        const char* what;
        const char *name, *code;
        const char* starts; // what the line begins with
        const char* ends;   // and ends with
        bool elided;
    };
    // The first row fits whole once shrunk. The second is cut with U+2026 before its code. The
    // rows without a code must show no brackets.
    const Case cases[] = {
        {"a long name fits smaller", "MAXIMILIAN HOHENBERG", "GER", "MAXIMILIAN HOHENBERG (GER)", " (GER)",
         false},
        {"a longer one is elided with a mark, its code kept",
         "MAXIMILIAN ALEXANDER FERDINAND VON HOHENBERG-SCHWARZENSTEIN-LIECHTENAU-FALKENHAUSEN", "GER",
         "MAXIMILIAN ALEXANDER", "\u2026 (GER)", true},
        {"no nation code", "KIM MIN", "", "KIM MIN", "KIM MIN", false},
        {"a long name without a code",
         "MAXIMILIAN ALEXANDER FERDINAND VON HOHENBERG-SCHWARZENSTEIN-LIECHTENAU", "", "MAXIMILIAN ALEXANDER",
         "\u2026", true},
    };
    const WinnerScreen displays[] = {
        {"public 1920", 0, false, 3},
        {"public 1280", 1, false, 3},
        {"operator", 0, true, 3},
        {"public 1280 without nations", 1, false, 0},
    };
    for (const WinnerScreen& d : displays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << d.what << ": " << c.what);
            md->nDisplayResolution = d.resolution;
            // Chung's nation comes from the display; 0 gives the full-width name line.
            SetPlayer(*md, 0, c.name, c.code, d.chungNation);
            md->nWinSide = 0;
            const std::unique_ptr<WinnerDisplay> display = d.Open();
            const auto* name = Child<QLabel>(*display, WinnerDisplay::IDC_NAME);
            const QString shown = name->text();
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.starts))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.ends))) << shown.toStdString();
            EXPECT_EQ(shown.contains(QChar(0x2026)), c.elided) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("()"))) << shown.toStdString();
            // Shrinking stops at half the layout's name size: 110 px on 1920 may fall to 55 before
            // the name is elided.
            EXPECT_GE(name->font().pixelSize(), display->Layout().nameFont / 2)
                << "shrunk below half its size";
            // Nothing of it reaches the ends of its line.
            const QImage shot = display->grab().toImage();
            const QRect& l = display->Layout().name;
            // The line's background is read 2 px inside its top-left corner. Every pixel in the
            // columns 4 px in from each end must match it, so no glyph reaches them.
            const QColor line = shot.pixelColor(l.topLeft() + QPoint(2, 2));
            for (int y = l.top(); y <= l.bottom(); ++y)
                for (const int x : {l.left() + 4, l.right() - 4})
                    ASSERT_EQ(shot.pixelColor(x, y), line) << "the name reaches the end of its line";
        }
    }
}

// Each row gives a reason, the 1280 and round-win flags, and the picture id for a winner on side 0
// and on side 1. Some reasons have a picture per side, others one for both. The 1280 ids are the
// same under both systems, and 713, not among the reasons, comes back unchanged.
TEST(WinnerDisplayRules, BannerPictureByReasonResolutionSystemAndSide) {
    struct Case {
        int reason;
        bool res1280, roundWins;
        int chung, hong;
    };
    // The round-win system's 1920 board has banner pictures of its own size for every reason.
    const Case cases[] = {
        {1, true, false, 830, 832},
        {1, false, false, 829, 831},
        {1, false, true, 978, 978},
        {1, true, true, 830, 832},
        {2, true, false, 822, 824},
        {2, false, false, 821, 823},
        {2, false, true, ArtworkIds::GoldenPointBannerChung, ArtworkIds::GoldenPointBannerHong},
        {7, true, false, 834, 836},
        {7, false, false, 833, 835},
        {7, false, true, 982, 982},
        {20, true, false, 865, 865},
        {20, false, false, 864, 864},
        {20, false, true, ArtworkIds::RoundDecidedBanner, ArtworkIds::RoundDecidedBanner},
        {30, true, false, 867, 867},
        {30, false, false, 962, 962},
        {30, false, true, ArtworkIds::MatchDecidedBanner, ArtworkIds::MatchDecidedBanner},
        {40, true, false, 869, 869},
        {40, false, true, ArtworkIds::FinalDecisionBanner, ArtworkIds::FinalDecisionBanner},
        {713, false, false, 713, 713},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason * 10 + c.res1280 * 2 + c.roundWins);
        EXPECT_EQ(BannerImageId(c.reason, c.res1280, c.roundWins, 0), c.chung);
        EXPECT_EQ(BannerImageId(c.reason, c.res1280, c.roundWins, 1), c.hong);
    }
    // The arguments are the 1280 flag, then the round-win flag.
    EXPECT_EQ(BannerSize(true, true), QSize(962, 122));
    EXPECT_EQ(BannerSize(false, true), QSize(472, 320));
    EXPECT_EQ(BannerSize(false, false), QSize(1444, 183));
}

TEST_F(WinnerDisplayTest, BannerWinnerIndex) {
    // Without the round-win rule, BannerWinner returns nWinSide whatever it is passed. With it, 1
    // and 2 map to sides 0 and 1, and 0 gives 0.
    md->nWinSide = 1;
    EXPECT_EQ(BannerWinner(*md, 1), 1); // without the round-win system the record's winner
    md->nCompetitionRule = 1;
    EXPECT_EQ(BannerWinner(*md, 1), 0);
    EXPECT_EQ(BannerWinner(*md, 2), 1);
    EXPECT_EQ(BannerWinner(*md, 0), 0);
}

TEST_F(WinnerDisplayTest, TheViewShowsReplacesAndClosesTheDisplays) {
    // Shows both displays with Hong winning: the public one fills PublicScreenRect and the
    // operator copy sits at OperatorRect(1366, 768). The name line is the 1920 layout's with a
    // nation, and the flag is not hidden.
    md->nWinSide = 1;
    view->ShowWinnerScreens(true, true);
    ASSERT_FALSE(view->m_pWinDispDlg.isNull());
    ASSERT_FALSE(view->m_pWinDispDlgOp.isNull());
    EXPECT_EQ(view->m_pWinDispDlg->geometry(), PublicScreenRect(*md));
    EXPECT_EQ(view->m_pWinDispDlgOp->geometry(), QRect(173, 7, 1024, 574));
    auto* name = Child<QLabel>(*view->m_pWinDispDlg, WinnerDisplay::IDC_NAME);
    EXPECT_EQ(name->text(), "SMITH John (GBR)");
    EXPECT_EQ(name->geometry(), QRect(545, 715, 1275, 265));
    EXPECT_FALSE(Child<CAnimatedPicture>(*view->m_pWinDispDlg, WinnerDisplay::IDC_FLAG)->isHidden());

    // A draw replaces them: "DRAW" on yellow, no flag; the operator's copy only in stand-alone mode.
    view->OnClickedDraw();
    EXPECT_TRUE(view->m_pWinDispDlgOp.isNull());
    ASSERT_FALSE(view->m_pWinDispDlg.isNull());
    name = Child<QLabel>(*view->m_pWinDispDlg, WinnerDisplay::IDC_NAME);
    EXPECT_EQ(name->text(), "DRAW");
    EXPECT_NE(name->styleSheet().indexOf(QStringLiteral("#ffff00")), -1);
    EXPECT_TRUE(Child<CAnimatedPicture>(*view->m_pWinDispDlg, WinnerDisplay::IDC_FLAG)->isHidden());

    // Without the round-win system the banner names the record's winner.
    md->nWinSide = 1;
    // Reason 7 on the 1920 points board with Hong winning is 835 in the banner table. The
    // rectangle from 10, 20 to 1454, 203 is exactly 1444 x 183, BannerSize's points size for 1920.
    view->OpenDecisionPopup(7, 2, 10, 20, 1454, 203);
    ASSERT_FALSE(view->m_pWinPopDlg.isNull());
    EXPECT_EQ(view->m_pWinPopDlg->ImageId(), 835);
    EXPECT_EQ(view->m_pWinPopDlg->geometry(), QRect(10, 20, 1444, 183));
    md->nWinSide = 0;
    // The id becomes reason 1's for Chung, 829, and a single popup child is left.
    view->OpenDecisionPopup(1, 1, 10, 20, 1454, 203); // replaces the open one
    EXPECT_EQ(view->m_pWinPopDlg->ImageId(), 829);
    EXPECT_EQ(view->findChildren<CTK_WinPopDlg*>().size(), 1);

    // Closing clears every guarded pointer and leaves no winner display child.
    view->CloseWinnerScreens();
    EXPECT_TRUE(view->m_pWinDispDlg.isNull());
    EXPECT_TRUE(view->m_pWinPopDlg.isNull());
    EXPECT_TRUE(view->findChildren<WinnerDisplay*>().isEmpty());
}

TEST_F(WinnerDisplayTest, WithoutChungsNationTheNameTakesTheFullWidth) {
    // Chung has no nation on the 1280 display, so the name takes the no-nation line and the flag
    // stays hidden. With the second argument false, no operator copy opens.
    md->aPlayer[0].nNation = 0;
    md->nWinSide = 0;
    md->nDisplayResolution = 1;
    view->ShowWinnerScreens(true, false);
    ASSERT_FALSE(view->m_pWinDispDlg.isNull());
    EXPECT_EQ(Child<QLabel>(*view->m_pWinDispDlg, WinnerDisplay::IDC_NAME)->geometry(),
              QRect(67, 477, 1146, 177));
    EXPECT_TRUE(Child<CAnimatedPicture>(*view->m_pWinDispDlg, WinnerDisplay::IDC_FLAG)->isHidden());
    EXPECT_TRUE(view->m_pWinDispDlgOp.isNull());
}

TEST_F(WinnerDisplayTest, ADisplayChangeFollowsTheMonitors) {
    md->nWinSide = 0;
    view->ShowWinnerScreens(true, false);
    // With one monitor both windows hide. When a second monitor returns, the public display moves
    // to it at x 1920 and the banner follows, each keeping its size.
    view->OpenDecisionPopup(1, 1, 0, 0, 10, 10);
    md->nMonitorCount = 1;
    view->OnDisplayChange();
    EXPECT_TRUE(view->m_pWinDispDlg->isHidden());
    EXPECT_TRUE(view->m_pWinPopDlg->isHidden());
    md->nMonitorCount = 2;
    md->nPrimaryRight = 1920; // the second monitor moved right
    md->nSecondRight = 3840;
    view->OnDisplayChange();
    EXPECT_FALSE(view->m_pWinDispDlg->isHidden());
    EXPECT_EQ(view->m_pWinDispDlg->geometry(), QRect(1920, 0, 1920, 1080));
    EXPECT_EQ(view->m_pWinPopDlg->geometry(), QRect(1920 + 240, 115, 1444, 183));
}

TEST_F(WinnerDisplayTest, TheFlagIsReadWithinTheFlagBoundsAndOneThatCannotShowTakesItsFrameAlong) {
    // Three flag files for Hong's nation row 5: a 6 x 4 red PNG written to the flag folder, a GIF
    // copied from the source tree, and a name with no file. Only the PNG may show; the other two
    // hide the flag and its frame together.
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(home.file("Img/Flag/gb.png")), "PNG"));
    QFile huge(QString::fromStdString(home.file("Img/Flag/hug.gif")));
    QFile corpus(QStringLiteral(BELVANTA_SOURCE_DIR "/fuzz/corpus/flag_picture/huge-screen.gif"));
    ASSERT_TRUE(corpus.open(QIODevice::ReadOnly) && huge.open(QIODevice::WriteOnly));
    huge.write(corpus.readAll());
    huge.close();
    const struct {
        const char16_t* file;
        bool shown;
    } cases[] = {{u"gb.png", true}, {u"hug.gif", false}, {u"missing.png", false}};
    md->nWinSide = 1;
    for (const auto& c : cases) {
        SetFlagFile(*md, 5, c.file);
        CTK_WinDispDlg_OP display(nullptr);
        auto* flag = Child<CAnimatedPicture>(display, WinnerDisplay::IDC_FLAG);
        auto* frame = Child<QFrame>(display, WinnerDisplay::IDC_FLAG_FRAME);
        // Each display is waited on until its picture stops loading, so the checks see the final
        // state.
        ASSERT_TRUE(pumpUntil([&] { return !flag->IsLoading(); })) << U8(c.file);
        EXPECT_EQ(flag->isHidden(), !c.shown) << U8(c.file);
        EXPECT_EQ(frame->isHidden(), !c.shown) << U8(c.file);
        if (c.shown) {
            EXPECT_EQ(flag->geometry(), display.Layout().flag);
            ASSERT_FALSE(flag->Surface().isNull());
            // The centre of the drawn surface carries the picture's red.
            EXPECT_EQ(flag->Surface().pixelColor(flag->width() / 2, flag->height() / 2), QColor(255, 0, 0));
        }
    }
}

// The winner display as the stands read it, on both public sizes and the operator's copy, for each winner
// with long names in Latin, Hangul and Chinese letters: every text stands out from what is behind it, the
// scores say whose they are and what they count, the name stays whole inside its line, and no text is
// under 2 % of the display's height.
TEST_F(WinnerDisplayTest, TheScoresSayWhoseTheyAreAndEveryTextReadsWithLongNames) {
    struct Names {
        const char* script;
        const char *chung, *hong;
    };
    const Names names[] = {
        {"Latin", "MAXIMILIAN HOHENBERG-SCHWARZENSTEIN", "AHMAD ABUGHAUSH AL-HASHEMI"},
        {"Hangul",
         "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80 "
         "\xec\x9d\xb4\xec\x84\x9c\xec\x97\xb0\xec\x9d\xb4\xec\x84\x9c\xec\x97\xb0",
         "\xeb\xb0\x95\xec\xa7\x80\xed\x9b\x88\xeb\xb0\x95\xec\xa7\x80\xed\x9b\x88 "
         "\xec\xb5\x9c\xec\x9c\xa4\xec\x84\x9c\xec\xb5\x9c\xec\x9c\xa4\xec\x84\x9c"},
        {"Chinese",
         "\xe6\xac\xa7\xe9\x98\xb3\xe6\x98\x8e\xe8\xbe\x89\xe6\xac\xa7\xe9\x98\xb3\xe6\x98\x8e"
         "\xe8\xbe\x89\xe6\xac\xa7\xe9\x98\xb3\xe6\x98\x8e\xe8\xbe\x89",
         "\xe8\xaf\xb8\xe8\x91\x9b\xe5\xad\x94\xe6\x98\x8e\xe8\xaf\xb8\xe8\x91\x9b\xe5\xad\x94\xe6\x98\x8e"
         "\xe8\xaf\xb8\xe8\x91\x9b\xe5\xad\x94\xe6\x98\x8e"},
    };
    const WinnerScreen displays[] = {
        {"public 1920", 0, false, 3},
        {"public 1280", 1, false, 3},
        {"operator", 0, true, 3},
        {"public 1920 without nations", 0, false, 0},
        {"public 1280 without nations", 1, false, 0},
    };
    // A longer contest number than the fixture's, so the title has more to fit.
    std::strcpy(md->szContestNo, "A-1012");
    // The points and the round wins differ, so each rule paints different numbers.
    md->aSide[0].nScore = 14;
    md->aSide[1].nScore = 21;
    md->aSide[0].nRoundWins = 1;
    md->aSide[1].nRoundWins = 2;
    // Five displays, two rules, three winners including the draw, and three scripts make 90
    // displays.
    for (const WinnerScreen& d : displays) {
        for (const int rule : {0, 1}) {
            for (const int winner : {0, 1, 3}) {
                for (const Names& n : names) {
                    SCOPED_TRACE(testing::Message() << d.what << (rule ? ", round-win" : ", points")
                                                    << ", winner " << winner << ", " << n.script << " names");
                    md->nDisplayResolution = d.resolution;
                    md->aPlayer[0].nNation = d.chungNation;
                    md->nCompetitionRule = rule;
                    md->nWinSide = winner;
                    std::strcpy(md->aPlayer[0].szName, n.chung);
                    std::strcpy(md->aPlayer[1].szName, n.hong);
                    const QSize size = d.Size();
                    const std::unique_ptr<WinnerDisplay> display = d.Open();
                    // Every display must keep the size its kind calls for.
                    ASSERT_EQ(display->size(), size);
                    const QImage shot = display->grab().toImage();
                    const Layout& l = display->Layout();
                    const auto* flag = Child<CAnimatedPicture>(*display, WinnerDisplay::IDC_FLAG);
                    // The display is never shown, so the flag is asked whether it would be visible
                    // within the display.
                    const bool flagShown = flag->isVisibleTo(display.get());
                    EXPECT_FALSE(flag->accessibleName().isEmpty() || flag->toolTip().isEmpty());
                    const std::vector<std::pair<std::string, QRect>> boxes = {
                        {"title", l.title},
                        {"Chung's side name", l.chungHeader},
                        {"Hong's side name", l.hongHeader},
                        {"Chung's score", l.chungValue},
                        {"Hong's score", l.hongValue},
                        {"what the scores count", l.scoreCaption},
                        {"winner's name", l.name},
                    };
                    // Each box must lie inside the display, read at 4.5:1, overlap no other box,
                    // and stay off a shown flag's frame.
                    for (const auto& [what, box] : boxes) {
                        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(box)) << what << " leaves the display";
                        EXPECT_GE(InkContrast(shot, box), 4.5) << what;
                        for (const auto& [other, otherBox] : boxes)
                            EXPECT_TRUE(what == other || !box.intersects(otherBox))
                                << what << " runs into " << other;
                        EXPECT_FALSE(flagShown && box.intersects(l.flagFrame)) << what << " lies on the flag";
                    }
                    // The name stays whole: nothing of it reaches the ends of its line.
                    const QColor line = shot.pixelColor(l.name.topLeft() + QPoint(2, 2));
                    for (int y = l.name.top(); y <= l.name.bottom(); ++y)
                        for (const int x : {l.name.left() + 4, l.name.right() - 4})
                            ASSERT_EQ(shot.pixelColor(x, y), line) << "the name reaches the end of its line";
                    const auto* name = Child<QLabel>(*display, WinnerDisplay::IDC_NAME);
                    EXPECT_FALSE(name->text().endsWith(QChar(0x2026))) << "a name of 16 characters fits";
                    // The 2 % floor in whole numbers: on 1080 lines the size must reach 21.6, so
                    // 22 px; on 574 lines, 12 px.
                    EXPECT_GE(name->font().pixelSize() * 100, size.height() * 2);
                    EXPECT_GE(l.labelFont * 100, size.height() * 2);
                }
            }
        }
    }
}

// Every decision banner the arena can be shown is a picture drawn at the size the banner shows it, whose
// lines stand out from the picture behind them and name no side but the winner.
TEST_F(WinnerDisplayTest, EveryBannerIsShownAtItsPicturesSizeAndItsWordsRead) {
    // Two rules, two resolutions, six reasons and two winners make 48 banners; winner 1 or 2
    // stands for side 0 or 1.
    for (const int rule : {0, 1}) {
        for (const int resolution : {0, 1}) {
            for (const int reason : {1, 2, 7, 20, 30, 40}) {
                for (const int winner : {1, 2}) {
                    SCOPED_TRACE(testing::Message()
                                 << "reason " << reason << (rule ? ", round-win" : ", points")
                                 << (resolution ? ", 1280" : ", 1920") << ", winner " << winner);
                    md->nCompetitionRule = rule;
                    md->nDisplayResolution = resolution;
                    md->nWinSide = winner - 1;
                    const QSize size = BannerSize(resolution == 1, rule == 1);
                    CTK_WinPopDlg banner(0, 0, size.width(), size.height(), reason, winner, nullptr);
                    ASSERT_TRUE(banner.HasPicture());
                    // The picture must be drawn at the size the banner is given, so nothing is
                    // stretched.
                    EXPECT_EQ(Artwork(ImageKind::Png, banner.ImageId()).size(), size) << "drawn out of shape";
                    const QString says = ArtworkSays(ImageKind::Png, banner.ImageId());
                    // The banner's accessible name is the picture's words on one line, with each
                    // newline turned into a space.
                    EXPECT_EQ(banner.accessibleName(), QString(says).replace('\n', ' '));
                    // With winner 1, Chung, the words must not say HONG, and with winner 2 they
                    // must not say CHUNG.
                    EXPECT_FALSE(
                        says.contains(winner == 1 ? QStringLiteral("HONG") : QStringLiteral("CHUNG")))
                        << says.toStdString();
                    const QImage shot = banner.grab().toImage();
                    // The lines are laid out as the painter lays them, two when the words hold a
                    // newline, so contrast is measured where the text is.
                    const ArtworkPaint::BannerLines lines =
                        ArtworkPaint::BannerLayout(size, says.contains('\n'));
                    EXPECT_GE(InkContrast(shot, lines.caption.toRect()), 4.5) << "caption";
                    if (!lines.subcaption.isNull()) {
                        EXPECT_GE(InkContrast(shot, lines.subcaption.toRect()), 4.5) << "second line";
                    }
                }
            }
        }
    }
}

// A reason without a picture (the point ceiling's) opens no banner: an empty box would hide the scoreboard's
// names at the moment of the decision.
TEST_F(WinnerDisplayTest, AReasonWithoutAPictureOpensNoEmptyBanner) {
    md->nWinSide = 0;
    // Reason 9 leaves no popup and no pointer, while reason 1 with the same rectangle opens a
    // visible one.
    view->OpenDecisionPopup(9, 1, 10, 20, 1454, 203);
    EXPECT_TRUE(view->m_pWinPopDlg.isNull());
    EXPECT_TRUE(view->findChildren<CTK_WinPopDlg*>().isEmpty());
    view->OpenDecisionPopup(1, 1, 10, 20, 1454, 203);
    ASSERT_FALSE(view->m_pWinPopDlg.isNull());
    EXPECT_TRUE(view->m_pWinPopDlg->isVisible());
}
