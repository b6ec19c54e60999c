// Every text of the operator's match and configuration dialogs reads at 4.5:1 or more against what is behind
// it, in each state the dialog shows: each side and a draw, each superiority box ticked, each page.
#include "app/MatchData.h"
#include "app/Messages.h"
#include "app/WeightDivisions.h"
#include "devices/PssTestDlg.h"
#include "links/ExtItfWnd.h"
#include "links/LinkSetDlgs.h"
#include "match/DecisionRules.h"
#include "match/RoundResultDlg.h"
#include "match/RoundResultRules.h"
#include "match/RuleWnd.h"
#include "match/SuDlg.h"
#include "match/WinSelDlg.h"
#include "tests/match/DialogHelpers.h"
#include "tests/match/RecordingView.h"
#include "tests/support/DialogContrast.h"
#include "tests/support/TextContrast.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

using namespace RoundResultRules;

// Each test gets match data with two named players, competition rule 1 and the shipped weight
// divisions, plus a ViewStandIn that is built before the constructor body runs, so any dialog made
// in a test reaches it through g_hMainWnd.
class DialogTextContrastTest : public MatchTest {
protected:
    DialogTextContrastTest() {
        md->nCompetitionRule = 1;
        md->nGamJeom = 5;
        md->nPrimaryRight = 1366;
        md->nPrimaryBottom = 768;
        std::strcpy(md->szContestNo, "101");
        std::strcpy(md->aPlayer[0].szName, "KIM Minjun");
        std::strcpy(md->aPlayer[0].szNationCode, "KOR");
        std::strcpy(md->aPlayer[1].szName, "SMITH John");
        std::strcpy(md->aPlayer[1].szNationCode, "GBR");
        // The division list is copied from the source tree into the test home before
        // LoadWeightDivisions reads it, so the division page shows the divisions that ship.
        QFile shipped(QStringLiteral(BELVANTA_SOURCE_DIR "/resources/home/ini/WeightDiv.ini"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        home.write("ini/WeightDiv.ini", shipped.readAll().toStdString());
        LoadWeightDivisions(*md);
    }
    // Members are destroyed after this body, so the divisions are freed while ViewStandIn still
    // holds g_hMainWnd, and the saved handle is put back last.
    ~DialogTextContrastTest() override { FreeWeightDivisions(*md); }
    ViewStandIn stand;
};

// One dialog in one state: open builds a new widget from the match data, and the test loop then
// owns and deletes it.
struct Case {
    const char* name;
    std::function<QWidget*(MatchData&)> open;
};

// tick chooses the superiority box: below 0 ticks none, 0 ticks Chung's and any other value ticks
// Hong's; setChecked changes the box without a click.
QWidget* RoundResult(int winner, int tick) {
    auto* dialog = new CTK_RndResDlg(1, winner, kPoints, nullptr);
    if (tick >= 0)
        Child<QCheckBox>(*dialog, tick == 0 ? CTK_RndResDlg::IDC_SUP_CHUNG : CTK_RndResDlg::IDC_SUP_HONG)
            ->setChecked(true);
    return dialog;
}

// bReceiverVerOk is written before the dialog is built, so anything the dialog reads from it at
// construction sees this case's value; the page index then picks the tab shown.
CTK_SuDlg* Configuration(MatchData& md, int page, bool linked = false) {
    md.bReceiverVerOk = linked;
    auto* dialog = new CTK_SuDlg(&md);
    dialog->Tabs()->setCurrentIndex(page);
    return dialog;
}

// The page with every choice it offers ticked, so its dependent controls are on.
QWidget* ConfigurationAllOn(MatchData& md, int page, std::initializer_list<int> boxes) {
    CTK_SuDlg* dialog = Configuration(md, page);
    for (const int id : boxes) // the pages' ids overlap: each is looked for on its own page
        Child<QAbstractButton>(*dialog->Tabs()->currentWidget(), id)->click();
    return dialog;
}

// Each case opens a fresh dialog over the same match data, shows it and pumps events, then reports
// each text UnreadableTexts returns as its own failure, labelled with the case name.
TEST_F(DialogTextContrastTest, EveryTextReadsInEachState) {
    const Case cases[] = {
        {"round result, Chung wins", [](MatchData&) { return RoundResult(kChung, -1); }},
        {"round result, Hong wins", [](MatchData&) { return RoundResult(kHong, -1); }},
        {"round result, a draw", [](MatchData&) { return RoundResult(kDraw, -1); }},
        {"round result, a draw, Chung superior", [](MatchData&) { return RoundResult(kDraw, 0); }},
        {"round result, a draw, Hong superior", [](MatchData&) { return RoundResult(kDraw, 1); }},
        {"winner selection, Chung", [](MatchData&) { return new CTK_WinSelDlg(0, 4, nullptr); }},
        {"winner selection, Hong, nothing proposed",
         [](MatchData&) { return new CTK_WinSelDlg(1, DecisionRules::kNoProposal, nullptr); }},
        {"winner selection, a proposal the list lacks",
         [](MatchData&) { return new CTK_WinSelDlg(1, 99, nullptr); }},
        {"configuration, rule page", [](MatchData& md) { return Configuration(md, 0); }},
        {"configuration, rule page, the receiver linked",
         [](MatchData& md) { return Configuration(md, 0, true); }},
        {"configuration, rule page, a team with both point rules",
         [](MatchData& md) {
             return ConfigurationAllOn(md, 0,
                                       {CTK_RuleWnd::IDC_TYPE_TEAM, CTK_RuleWnd::IDC_USE_POINT_GAP,
                                        CTK_RuleWnd::IDC_USE_POINT_CEIL});
         }},
        {"configuration, external page", [](MatchData& md) { return Configuration(md, 1); }},
        {"configuration, external page, pre-registration and the WT protocol on",
         [](MatchData& md) {
             return ConfigurationAllOn(md, 1, {CTK_ExtItfWnd::PreRegCheck, CTK_ExtItfWnd::UseWtCheck});
         }},
        {"configuration, division page", [](MatchData& md) { return Configuration(md, 2); }},
        {"serial link settings", [](MatchData& md) { return new CTK_SerialSetDlg(&md, 0); }},
        {"TCP link settings", [](MatchData& md) { return new CTK_TcpUdpSetDlg(&md, 0, 1); }},
        {"UDP link settings", [](MatchData& md) { return new CTK_TcpUdpSetDlg(&md, 1, 2); }},
        {"JSON link settings", [](MatchData& md) { return new CTK_JsonSetDlg(&md); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique_ptr deletes the dialog at the end of the iteration, so only one case's dialog
        // is open when the next is measured.
        std::unique_ptr<QWidget> dialog(c.open(*md));
        dialog->show();
        // Pump lets the shown dialog handle its queued events and deferred deletions before its
        // texts are measured.
        Pump();
        for (const std::string& text : UnreadableTexts(*dialog))
            ADD_FAILURE() << text;
    }
}

// The operator's copy of the equipment test: each tile's caption or value reads at 4.5:1 or more on the
// tile, unlit and lit (every sensor, the punch sensors and every judge's buttons pressed), and so do its
// buttons.
TEST_F(DialogTextContrastTest, TheEquipmentTestTilesRead) {
    // Set before the screen is constructed, so the screen sees them when it is built.
    md->bUsePunch = 1;
    md->nJudgeNumber = 3;
    CTK_PssTestDlg_Op screen(0);
    screen.show();
    Pump();
    // Unlit runs first because the updates are never undone, so the lit state lasts to the end of
    // the test.
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit" : "unlit");
        if (lit) {
            // Each pair is sent with the tile id as wParam and the text as lParam; tiles 20, 21
            // and 22 get three texts each.
            const std::pair<int, const char*> updates[] = {{0, "25"},   {1, "30"},   {2, "41"},   {3, "12"},
                                                           {23, "17"},  {24, "9"},   {20, "1,5"}, {20, "2,6"},
                                                           {20, "3,7"}, {21, "1,5"}, {21, "2,6"}, {21, "3,7"},
                                                           {22, "1,5"}, {22, "2,6"}, {22, "3,7"}};
            for (const auto& [tile, text] : updates)
                SendMessage(screen.GetSafeHwnd(), UM_PSS_TEST_UPDATE, tile, reinterpret_cast<LPARAM>(text));
            // The pump lets the screen handle whatever the updates queued before it is grabbed.
            Pump();
        }
        const QImage shot = screen.grab().toImage();
        for (const PssTestScreen::Tile& tile : PssTestScreen::Tiles(true)) {
            // ASSERT rather than EXPECT: a tile whose lit state differs from the pass stops the
            // test, so its contrast is never measured in the wrong state.
            ASSERT_EQ(PssTestScreen::Lit(screen.Board(), tile.id), lit) << tile.id;
            // The 1920 x 1080 design drawn at half size; inside the tile's rounded frame.
            const QRect placed(tile.rect.x() / 2, tile.rect.y() / 2, tile.rect.width() / 2,
                               tile.rect.height() / 2);
            // Example: a design rect of (100, 200, 300, 160) is placed at (50, 100, 150, 80) and
            // measured over (56, 106, 138, 68), six pixels in from each edge.
            EXPECT_GE(InkContrast(shot, placed.adjusted(6, 6, -6, -6)), 4.5)
                << PssTestScreen::Text(screen.Board(), tile).toStdString() << " (" << tile.id << ")";
        }
        // Comparing with an empty list makes a failure print every unreadable button text at once.
        EXPECT_EQ(UnreadableTexts(screen), std::vector<std::string>{});
    }
}

} // namespace
