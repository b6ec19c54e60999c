// A screen reader hears every control of every dialog of the program by a name of its own, in the states the
// operator meets: lists, fields, counts and buttons that repeat from group to group, a list with nothing
// chosen, and labels that show a value.
#include "registration/RegDlg.h"
#include "registration/RegDlgTeam.h"

#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/ProgressDlg.h"
#include "app/VeziruduzApp.h"
#include "app/WeightDivisions.h"
#include "controls/CheckListCtrl.h"
#include "devices/DevErrDlg.h"
#include "devices/DevListDlg.h"
#include "devices/PssTestDlg.h"
#include "devices/SimDlg.h"
#include "links/LinkSetDlgs.h"
#include "match/DecisionRules.h"
#include "match/RoundResultDlg.h"
#include "match/RoundResultRules.h"
#include "match/RuleWnd.h"
#include "match/SuDlg.h"
#include "match/VideoReplayDlg.h"
#include "match/WinSelDlg.h"
#include "match/WinnerDisplayDlg.h"
#include "records/EventLogWriter.h"
#include "records/ResultBrowserDlg.h"
#include "records/ResultSheetDlg.h"
#include "registration/RegDlgHandle.h"
#include "screens/ExtIvrScrDlg.h"
#include "screens/ResultPopups.h"
#include "tests/registration/DialogCourt.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/TestCourt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs inside the court that DialogCourt builds, so each dialog opens against a local database of
// its own, the shipped weight divisions and a quiet main window; the court number is set before
// any dialog reads it.
class DialogReaderTest : public ::testing::Test, protected DialogCourt {
protected:
    // Court 3 is the value the court label is checked against later ("Court 3", then "Court 4"
    // after one step up), so changing it means changing those expectations too.
    DialogReaderTest() { md->nCourtNo = 3; }
};

// A case pairs a trace name with a factory that builds the dialog. The factory gets the shared
// match data so it can set the fields a dialog reads while it is being constructed. The loop takes
// ownership of the returned widget.
struct Case {
    const char* name;
    std::function<QWidget*(MatchData&)> open;
};

// Competition type 1 for a team and 0 for a single registration, with team type 3, are set before
// the dialog exists, because the dialog is built from them. The wide argument goes to
// PlaceOnScreen; the cases pass 0 for narrow and 1 for wide.
template <typename Dialog> QWidget* Registration(MatchData& md, bool team, int wide) {
    md.nCompetitionType = team ? 1 : 0;
    md.nTeamType = 3;
    auto* dialog = new Dialog;
    dialog->PlaceOnScreen(wide);
    return dialog;
}

// The receiver flag is set before the configuration dialog is built so the rule page is laid out
// in the linked or unlinked state. The page index picks the tab; the cases use 0 for the rule
// page, 1 for the external page and 2 for the division page.
QWidget* Configuration(MatchData& md, int page, bool linked) {
    md.bReceiverVerOk = linked;
    auto* dialog = new CTK_SuDlg(&md);
    dialog->Tabs()->setCurrentIndex(page);
    return dialog;
}

// Each dialog is shown and its events are processed before it is checked. ReaderNameFaults returns
// one entry per faulty control, and these are joined by line breaks, so an empty string means
// every control has a name. A failure prints each fault on its own line under the case's trace
// name.
TEST_F(DialogReaderTest, EveryControlOfEveryDialogTellsAReaderWhatItIs) {
    using namespace RoundResultRules;
    const Case cases[] = {
        {"registration, narrow", [](MatchData& md) { return Registration<CTK_RegDlg>(md, false, 0); }},
        {"registration, wide", [](MatchData& md) { return Registration<CTK_RegDlg>(md, false, 1); }},
        {"team registration, narrow",
         [](MatchData& md) { return Registration<CTK_RegDlg_Team>(md, true, 0); }},
        {"team registration, wide", [](MatchData& md) { return Registration<CTK_RegDlg_Team>(md, true, 1); }},
        {"device lists", [](MatchData&) { return new CTK_DevListDlg; }},
        {"pairing progress", [](MatchData&) { return new CTK_ProgDlg; }},
        {"device simulator", [](MatchData&) { return new CTK_SimDlg; }},
        {"device error", [](MatchData&) { return new CTK_DevErrDlg(0x10000000, 0, 0, 1280, 720); }},
        {"round result, Chung wins",
         [](MatchData&) { return new CTK_RndResDlg(1, kChung, kPoints, nullptr); }},
        {"round result, a draw", [](MatchData&) { return new CTK_RndResDlg(1, kDraw, kPoints, nullptr); }},
        {"winner selection, proposed", [](MatchData&) { return new CTK_WinSelDlg(0, 4, nullptr); }},
        {"winner selection, nothing proposed",
         [](MatchData&) { return new CTK_WinSelDlg(1, DecisionRules::kNoProposal, nullptr); }},
        {"video replay", [](MatchData&) { return new CTK_IVRDlg(0, nullptr); }},
        {"winner display", [](MatchData&) { return new CTK_WinDispDlg(0, 0, 1280, 720, nullptr); }},
        {"winner display, operator's copy", [](MatchData&) { return new CTK_WinDispDlg_OP(nullptr); }},
        {"winner banner", [](MatchData&) { return new CTK_WinPopDlg(0, 0, 1280, 720, 0, 1, nullptr); }},
        {"configuration, rule page", [](MatchData& md) { return Configuration(md, 0, false); }},
        {"configuration, rule page, the receiver linked",
         [](MatchData& md) { return Configuration(md, 0, true); }},
        {"configuration, external page", [](MatchData& md) { return Configuration(md, 1, false); }},
        {"configuration, division page", [](MatchData& md) { return Configuration(md, 2, false); }},
        {"serial link settings", [](MatchData& md) { return new CTK_SerialSetDlg(&md, 0); }},
        {"TCP link settings", [](MatchData& md) { return new CTK_TcpUdpSetDlg(&md, 0, 1); }},
        {"UDP link settings", [](MatchData& md) { return new CTK_TcpUdpSetDlg(&md, 1, 2); }},
        {"JSON link settings", [](MatchData& md) { return new CTK_JsonSetDlg(&md); }},
        {"result view", [](MatchData&) { return new CTK_ResViewDlg; }},
        {"result sheet", [](MatchData&) { return new CTK_ResDlg; }},
        {"round superiority pop-up", [](MatchData&) { return new CTK_GRndSupDlg(0, 0, 1270, 641, 1); }},
        {"round winner pop-up",
         [](MatchData&) { return new CTK_GRndWinDispDlg(0, 0, 1280, 720, 0, 1, 0, QString()); }},
        {"round winner pop-up, operator's copy", [](MatchData&) { return new CTK_GRndWinDispDlg_OP(0); }},
        {"equipment test", [](MatchData&) { return new CTK_PssTestDlg(QRect(0, 0, 1280, 720)); }},
        {"equipment test, operator's copy", [](MatchData&) { return new CTK_PssTestDlg_Op(0); }},
        {"video replay screen", [](MatchData&) { return new CTK_ExtIvrScrDlg(0, QRect(0, 0, 1280, 720)); }},
    };
    // The match data is shared by every case, so a field one factory sets stays set for the cases
    // after it. Any case that depends on a field must therefore set that field itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is destroyed at the end of each pass, so no window is left over into the next
        // case.
        std::unique_ptr<QWidget> dialog(c.open(*md));
        dialog->show();
        // This lets the queued show and layout events run, so the reader walk sees the controls as
        // the operator would.
        QCoreApplication::processEvents();
        EXPECT_EQ(ReaderNameFaults(dialog.get()).join(u'\n').toStdString(), "");
    }
}

// What a reader hears of the controls that repeat or show a value: whose they are and what they show.
TEST_F(DialogReaderTest, RepeatedControlsSayWhoseTheyAreAndLabelsTheirValue) {
    using namespace RoundResultRules;
    // The control named IDC_TOTAL_CHUNG + 1 is the second of the paired total fields. Its expected
    // name shows that a control repeated for each side is named by its side.
    CTK_RndResDlg result(1, kChung, kPoints, nullptr);
    EXPECT_EQ(ReaderName(result.findChild<QWidget*>(QString::number(CTK_RndResDlg::IDC_TOTAL_CHUNG + 1))),
              "HONG Total Point");
    // With kNoProposal nothing in the list is chosen, and the reader label still names the side.
    // With a first argument of 1, that side is Hong.
    CTK_WinSelDlg none(1, DecisionRules::kNoProposal, nullptr);
    EXPECT_EQ(ReaderLabel(none.findChild<QWidget*>(QString::number(CTK_WinSelDlg::IDC_LIST))),
              "Hong's decision");
    // The delete button and the list are repeated for each side and each protector. Each name
    // carries the side in capitals and the body part, so the repeated controls are told apart.
    CTK_DevListDlg lists;
    EXPECT_EQ(ReaderName(lists.DelButton(DeviceList::HongHead)), "Delete the checked HONG head protectors");
    EXPECT_EQ(ReaderName(lists.List(DeviceList::ChungTrunk)), "CHUNG trunk protector list");
    // The transmit edit is read as "Port".
    CTK_TcpUdpSetDlg tcp(md, 0, 1);
    EXPECT_EQ(ReaderName(tcp.Edit(CTK_TcpUdpSetDlg::Tx)), "Port");
    CTK_ResViewDlg browser;
    EXPECT_EQ(ReaderLabel(browser.Criterion1()), "Search by");
    // The court's number as it is stepped, and the receiver's version once one has answered.
    CTK_SuDlg unlinked(md);
    // The court label's reader name follows its shown value, so one click of the up button changes
    // it from "Court 3" to "Court 4".
    EXPECT_EQ(ReaderName(unlinked.RulePage()->Static(CTK_RuleWnd::IDC_COURT)), "Court 3");
    static_cast<QAbstractButton*>(unlinked.RulePage()->GetDlgItem(CTK_RuleWnd::IDC_COURT_UP))->click();
    EXPECT_EQ(ReaderName(unlinked.RulePage()->Static(CTK_RuleWnd::IDC_COURT)), "Court 4");
    // A second dialog is built with the receiver flag set, because the rule page reads that flag
    // when it is constructed.
    md->bReceiverVerOk = 1;
    CTK_SuDlg configuration(md);
    CTK_RuleWnd* rules = configuration.RulePage();
    // The version label's name is exactly its text. The next check confirms that the text is the
    // receiver's version line rather than an empty label.
    EXPECT_EQ(ReaderName(rules->Static(CTK_RuleWnd::IDC_VERSION)),
              rules->Static(CTK_RuleWnd::IDC_VERSION)->text());
    EXPECT_TRUE(rules->Static(CTK_RuleWnd::IDC_VERSION)->text().startsWith("Receiver (Ver. "));
}

} // namespace
