// Every text of the registration dialogs and of the dialogs they open reads at 4.5:1 or more against what is
// behind it, in each state the operator sees: narrow and wide, contests listed, one selected, rows waiting
// for the local database, paired protectors and wired judges, the start option and the game load ticked;
// and the device lists, the pairing progress and the device simulator.
#include "registration/RegDlg.h"
#include "registration/RegDlgTeam.h"

#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/ProgressDlg.h"
#include "app/VeziruduzApp.h"
#include "app/WeightDivisions.h"
#include "controls/CheckListCtrl.h"
#include "devices/DevListDlg.h"
#include "devices/DeviceLists.h"
#include "devices/SimDlg.h"
#include "records/EventLogWriter.h"
#include "registration/ContestList.h"
#include "registration/RegDlgHandle.h"
#include "tests/registration/DialogCourt.h"
#include "tests/support/DialogContrast.h"
#include "tests/support/TestCourt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Builds a row of 13 columns in which only the contest number (column 1), Chung's name (column 2)
// and Hong's name (column 4) vary. The other columns are fixed, so every listed row has the same
// length of text to measure.
Registration::ContestRow Row(const char16_t* no, const char16_t* chung, const char16_t* hong) {
    Registration::ContestRow row;
    row.column = {u"Senior", no,  chung, u"Korea", hong,      u"Ireland", u"-58kg",
                  u"Male",   u"", u"",   u"Seoul", u"Dublin", u"Final"};
    return row;
}

// The contest number and names match the second row that Registration fills and selects, so the
// current match and the selected row agree. The backquote is the form a name with an apostrophe
// takes when stored.
class DialogTextContrastTest : public ::testing::Test, protected DialogCourt {
protected:
    DialogTextContrastTest() {
        std::strcpy(md->szContestNo, "002");
        std::strcpy(md->aPlayer[0].szName, "KIM Minsu");
        std::strcpy(md->aPlayer[1].szName, "O`NEIL Sean");
        md->aPlayer[0].nNation = 1;
        md->aPlayer[1].nNation = 2;
    }
};

struct Case {
    const char* name;
    std::function<QWidget*(MatchData&)> open;
};

// Clicks the button, so the dialog's own handler reacts and draws the ticked state; setting the
// check state directly would not do this.
void Tick(CTK_RegDlg& dialog, int id) {
    static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click();
}

// The single registration with three contests listed, the second selected.
CTK_RegDlg* Registration(int wide) {
    // Three contests are listed and row 1, the second one, is selected, so the texts of both a
    // plain row and a selected row are measured. The dialog is placed on screen only after the
    // list is filled.
    auto* dialog = new CTK_RegDlg;
    dialog->FillContestList({Row(u"001", u"PARK Jisoo", u"LOPEZ Ana"),
                             Row(u"002", u"KIM Minsu", u"O`NEIL Sean"), Row(u"005", u"CHUNG", u"HONG")});
    static_cast<CMy_ListCtrl*>(dialog->GetDlgItem(1279))->selectRow(1);
    dialog->PlaceOnScreen(wide);
    return dialog;
}

TEST_F(DialogTextContrastTest, EveryTextReadsInEachState) {
    const Case cases[] = {
        {"registration, narrow", [](MatchData&) { return Registration(0); }},
        {"registration, wide, nothing paired", [](MatchData&) { return Registration(1); }},
        {"registration, wide, protectors paired and a judge wired",
         [](MatchData& md) {
             // Sets a body protector address, a registered body and head, and a wired judge with
             // an address. These fields are changed before Registration builds the dialog, so the
             // paired and wired labels show.
             std::strcpy(md.aPlayer[0].szMacBody, "00150005E7750A1B");
             md.bRegBody[0] = md.bRegHead[1] = 1;
             md.bJudgeWired[0] = 1;
             std::strcpy(md.szJudgeMac[0], "A1B2C3");
             return Registration(1);
         }},
        {"registration, rows waiting for the database",
         [](MatchData&) {
             // Adds one row shown as waiting to be saved and marks row 0 as waiting to be deleted,
             // so both pending styles are measured next to the selected row.
             CTK_RegDlg* dialog = Registration(0);
             auto* list = static_cast<CMy_ListCtrl*>(dialog->GetDlgItem(1279));
             list->ShowPendingSave(Row(u"006", u"LEE Dana", u"SMITH Jo"));
             list->ShowPendingDelete(0);
             return dialog;
         }},
        {"registration, start option, game load and device list ticked",
         [](MatchData&) {
             CTK_RegDlg* dialog = Registration(1);
             // Each box is clicked exactly once, so each starts unticked and ends ticked.
             for (const int box : {1057, 1055, 1053})
                 Tick(*dialog, box);
             return dialog;
         }},
        {"team registration, wide",
         [](MatchData& md) {
             // Team type and the registered body flag are set before the team dialog is built, for
             // the same reason as in the single cases.
             md.nCompetitionType = 1;
             md.nTeamType = 3;
             md.bRegBody[0] = 1;
             auto* dialog = new CTK_RegDlg_Team;
             dialog->PlaceOnScreen(1);
             return dialog;
         }},
        {"device lists",
         [](MatchData&) {
             // The lists are saved before the dialog is constructed so it opens with entries. One
             // item is checked and another is selected, so the checked and selected colours are
             // both measured.
             SaveDeviceList(DeviceList::ChungTrunk, {u"0000000000000001", u"000000000000A0B2"});
             SaveDeviceList(DeviceList::HongHead, {u"1000010000000007"});
             auto* dialog = new CTK_DevListDlg;
             dialog->List(DeviceList::ChungTrunk)->topLevelItem(1)->setCheckState(0, Qt::Checked);
             dialog->List(DeviceList::ChungTrunk)->topLevelItem(0)->setSelected(true);
             return dialog;
         }},
        {"pairing progress", [](MatchData&) { return new CTK_ProgDlg; }},
        {"device simulator", [](MatchData&) { return new CTK_SimDlg; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> dialog(c.open(*md));
        dialog->show();
        QCoreApplication::processEvents();
        // Each unreadable text becomes its own failure, so every one of them is reported rather
        // than only the first.
        for (const std::string& text : UnreadableTexts(*dialog))
            ADD_FAILURE() << text;
    }
}

} // namespace
