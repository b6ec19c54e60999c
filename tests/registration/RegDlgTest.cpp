// The registration dialogs through their controls, offscreen: saving and loading contests, the messages to
// the operator view, pairing replies, the round time and levels; and the view's registration button and
// device-error pop-up.
#include "registration/RegDlg.h"
#include "registration/RegDlgTeam.h"

#include "app/AppGlobals.h"
#include "app/IniFiles.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Messages.h"
#include "app/VeziruduzApp.h"
#include "controls/MaskedEdit.h"
#include "devices/DevErrDlg.h"
#include "devices/JudgeSerialPort.h"
#include "devices/PacketDispatch.h"
#include "match/RuleWnd.h"
#include "match/SuDlg.h"
#include "platform/TickSource.h"
#include "platform/WindowMessages.h"
#include "records/EventLogWriter.h"
#include "records/ResultBrowserDlg.h"
#include "registration/ContestList.h"
#include "registration/RegDlgHandle.h"
#include "tests/platform/EventPump.h"
#include "tests/registration/RegistrationRecord.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/TestCourt.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include <pty.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The operator view as the dialog sees it: every message written down with its text.
class FakeView : public MessageWindow {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        std::string text;
    };
    std::vector<Message> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const bool text = message == UM_REGISTER_DEVICE || message == UM_REGISTER_TEAM_DEVICE ||
                          message == UM_SET_ROUND_TIME;
        received.push_back({message, wParam, text && lParam ? reinterpret_cast<const char*>(lParam) : ""});
        return 0;
    }
    std::vector<UINT> Messages() const {
        std::vector<UINT> list;
        for (const Message& m : received)
            list.push_back(m.message);
        return list;
    }
};

// The dialogs with the progress dialog written down instead of shown.
template <typename Base> class Testable : public Base {
public:
    using Base::Base;
    std::vector<std::string> progress;

protected:
    void ShowProgress(const std::u16string& text) override {
        progress.push_back(QString::fromStdU16String(text).toStdString());
    }
};
using RegDlg = Testable<CTK_RegDlg>;
using TeamDlg = Testable<CTK_RegDlg_Team>;

const char* const kChungTrunk = "00150005E7750A1B";

class RegDlgTest : public ::testing::Test, protected TestCourt {
protected:
    RegDlgTest() {
        EXPECT_EQ(home.makeLocalDatabase(), "");
        theApp.m_dbLocal.Close();
        EXPECT_TRUE(theApp.m_dbLocal.Open(home.localConnection().c_str()));
        g_hMainWnd = view.GetSafeHwnd();
        PrepareRegistrationRecord(*md);
    }
    ~RegDlgTest() override {
        delete dialog.data();
        g_hMainWnd = 0;
        g_hRegDlg = 0;
        TheEventLogWriter().Stop(); // the local database's writer, before its folder goes
        theApp.m_dbLocal.Close();
    }

    template <typename T = RegDlg> T* Open() {
        auto* d = new T;
        dialog = d;
        return d;
    }
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(dialog->GetDlgItem(id)); }
    QComboBox* Combo(int id) { return static_cast<QComboBox*>(dialog->GetDlgItem(id)); }
    void Click(int id) { static_cast<QAbstractButton*>(dialog->GetDlgItem(id))->click(); }
    CMy_ListCtrl* List() { return static_cast<CMy_ListCtrl*>(dialog->GetDlgItem(1279)); }

    void Register(const char* chung, int chungNation, const char* hong, int hongNation,
                  const char* gender = "Male") {
        Edit(1302)->setText(QString::fromUtf8(chung));
        Edit(1304)->setText(QString::fromUtf8(hong));
        Combo(1306)->setCurrentIndex(chungNation);
        Combo(1307)->setCurrentIndex(hongNation);
        Combo(1298)->setCurrentText(QString::fromUtf8(gender));
        Click(1310);
    }
    // The single dialog, then the team one (of three members): each placed narrow and then wide, shown, and
    // handed to `atWidth` at each width, then to `after`; then closed.
    void EachDialogNarrowAndWide(const std::function<void(CTK_RegDlg*, int wide)>& atWidth,
                                 const std::function<void(CTK_RegDlg*)>& after = {}) {
        for (const bool team : {false, true}) {
            md->nCompetitionType = team ? 1 : 0;
            md->nTeamType = 3;
            CTK_RegDlg* d = team ? static_cast<CTK_RegDlg*>(Open<TeamDlg>()) : Open();
            for (const int wide : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << (team ? "team" : "single") << (wide ? ", wide" : ", narrow"));
                d->PlaceOnScreen(wide);
                d->show();
                QCoreApplication::processEvents();
                atWidth(d, wide);
            }
            if (after)
                after(d);
            delete d;
        }
    }
    void LoadRow(int row) {
        List()->clearSelection();
        List()->selectRow(row);
        dialog->OnContestListDblClk();
    }

    FakeView view;
    platform::ManualTime clock;
    QPointer<CTK_RegDlg> dialog;
};

TEST_F(RegDlgTest, RegisteredContestsAreListedNumberedAndLoaded) {
    RegDlg* d = Open();
    EXPECT_EQ(g_hRegDlg.load(), d->GetSafeHwnd());
    EXPECT_EQ(d->GetDlgItemText(1050), "001");
    Register("KIM", 1, "O'NEIL", 2);
    ASSERT_EQ(List()->rowCount(), 1);
    EXPECT_EQ(List()->item(0, 1)->text(), "001");
    EXPECT_EQ(List()->item(0, 4)->text(), "O`NEIL");
    EXPECT_EQ(d->GetDlgItemText(1050), "002");
    EXPECT_EQ(Edit(1302)->text(), ""); // the form's names are emptied for the next contest
    Register("", 0, "", 0, "Female");
    ASSERT_EQ(List()->rowCount(), 2);
    EXPECT_EQ(List()->item(1, 2)->text(), "CHUNG");

    LoadRow(0);
    EXPECT_STREQ(md->szContestNo, "001");
    EXPECT_STREQ(md->aPlayer[0].szName, "KIM");
    EXPECT_STREQ(md->aPlayer[1].szNationCode, "IRL");
    EXPECT_EQ(d->GetDlgItemText(1280), "001");
    EXPECT_EQ(d->GetDlgItemText(1008), "KIM");
    EXPECT_EQ(d->GetDlgItemText(1284), "Ireland");
    // The view learns of the new match first, then that it is loaded.
    EXPECT_EQ(view.Messages(), (std::vector<UINT>{UM_MATCH_INFO_CHANGED, UM_MATCH_LOADED}));
}

TEST_F(RegDlgTest, LoadWhileAMatchRunsIsRefusedWithItsReason) {
    Open();
    Register("KIM", 1, "LEE", 2);
    md->nGameState = 3;
    LoadRow(0);
    EXPECT_STREQ(md->szContestNo, "");
    EXPECT_TRUE(view.received.empty());
    EXPECT_EQ(prompter.texts().back(), "Please finish the previous game.");
}

TEST_F(RegDlgTest, DeleteSparesTheLoadedContestAndSaysSo) {
    RegDlg* d = Open();
    Register("KIM", 1, "LEE", 2);
    Register("PARK", 1, "ROSS", 2);
    Register("CHO", 1, "HALL", 2);
    LoadRow(2); // contest 003 is the match now
    List()->selectAll();
    d->DeleteSelectedPlayers();
    EXPECT_EQ(prompter.texts().back(), "The contest of the loaded match is kept; it was not deleted.");
    // The deleted rows show as waiting until the local database has taken the deletion.
    ASSERT_TRUE(pumpUntil([&] { return d->PendingWrites() == 0; }));
    ASSERT_EQ(List()->rowCount(), 1);
    EXPECT_EQ(List()->item(0, 1)->text(), "003");
    // The next number stays 4; the form keeps the loaded contest's number.
    EXPECT_EQ(d->NextNumber(), 4);
    EXPECT_EQ(d->GetDlgItemText(1050), "003");
    d->LoadContestList();
    EXPECT_EQ(List()->rowCount(), 1); // gone from the table as well
}

// Another program holds the local database's write lock while the operator saves a contest: the dialog
// hands the save over at once (its timer fires while the save waits), shows the row as waiting, tells the
// failure once, and the row is in the table, as typed, once the lock is free.
TEST_F(RegDlgTest, ASaveWhileAnotherProgramHoldsTheDatabaseLeavesTheDialogAnswering) {
    RegDlg* d = Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(home.file("Vevuvurer.edi").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto stored = [&] {
        sqlite3_stmt* statement = nullptr;
        int rows = -1;
        if (sqlite3_prepare_v2(other, "SELECT count(*) FROM PLAYER", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return rows;
    };
    bool ticked = false;
    QTimer::singleShot(0, d, [&] { ticked = true; });
    Register("KIM", 1, "LEE", 2);
    ASSERT_TRUE(pumpUntil([&] { return ticked && !prompter.texts().empty(); }));
    EXPECT_EQ(d->PendingWrites(), 1) << "the save waits for the lock";
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"DB Error!"});
    ASSERT_EQ(List()->rowCount(), 1);
    EXPECT_TRUE(List()->IsPending(0));
    EXPECT_EQ(List()->item(0, 2)->text(), "KIM");
    EXPECT_EQ(d->GetDlgItemText(1050), "002");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(pumpUntil([&] { return d->PendingWrites() == 0; }));
    EXPECT_EQ(stored(), 1);
    sqlite3_close(other);
    ASSERT_EQ(List()->rowCount(), 1);
    EXPECT_FALSE(List()->IsPending(0));
    EXPECT_EQ(List()->item(0, 4)->text(), "LEE");
    EXPECT_EQ(prompter.texts().size(), 1u);
}

// A local database in the older rollback-journal mode, held by another program while the operator opens
// Registration, Result View and searches. Switched to WAL when the program opens it, the other program's
// write holds none of these reads. Held already when the program opened it (so it kept its mode), each read
// waits a moment for the lock, then the operator is told the file and the reason, and what the window
// showed stays.
TEST_F(RegDlgTest, AnotherProgramHoldingTheLocalDatabaseNeverHoldsTheOperatorsLookUps) {
    const std::string path = home.file("Vevuvurer.edi");
    theApp.m_dbLocal.Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO PLAYER(FNo, CName) VALUES('001', 'KIM');"
                           "INSERT INTO GAMET(roomno, gameno, gtime, keyvalue, cname, hname) VALUES"
                           " ('1', '007', '2024-05-06 09:00:00', 'K07', 'KIM', 'LEE')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The file's mode as a program that opens it now finds it.
    const auto journalMode = [&] {
        std::string mode;
        sqlite3* fresh = nullptr;
        sqlite3_open(path.c_str(), &fresh);
        sqlite3_exec(
            fresh, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            &mode, nullptr);
        sqlite3_close(fresh);
        return mode;
    };
    const std::string told =
        "The local database could not be read:\r\n" + path +
        "\r\nanother program holds it locked\r\nWhat the window shows is left as it was; "
        "please try again.";
    struct Case {
        const char* when;
        bool heldAtOpen;
        const char* mode;
    };
    const Case cases[] = {{"free when opened", false, "wal"}, {"held when opened", true, "delete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TheEventLogWriter().Stop();
        theApp.m_dbLocal.Close();
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Held when opened: another program's write under way, which keeps the file from being switched.
        const char* heldAtOpen = c.heldAtOpen ? "BEGIN IMMEDIATE" : "";
        ASSERT_EQ(sqlite3_exec(other, heldAtOpen, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(OpenLocalDatabase(theApp.m_dbLocal, home.path(), {"Microsoft.Jet.OLEDB.4.0"}))
            << theApp.m_dbLocal.lastError();
        ASSERT_EQ(sqlite3_exec(other, c.heldAtOpen ? "ROLLBACK" : "", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(journalMode(), c.mode);

        CTK_ResViewDlg results;
        ASSERT_EQ(results.List()->rowCount(), 1);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO PLAYER(FNo, CName) VALUES('002', 'LEE')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const std::size_t before = prompter.texts().size();
        struct Step {
            const char* name;
            std::function<int()> rowsShown;
        };
        const Step steps[] = {
            {"Registration",
             [&] {
                 Open();
                 return List()->rowCount();
             }},
            {"Result View",
             [&] {
                 CTK_ResViewDlg another;
                 return another.List()->rowCount();
             }},
            {"Search",
             [&] {
                 results.OnSearch();
                 return results.List()->rowCount();
             }},
            {"Latest",
             [&] {
                 results.LoadLatest();
                 return results.List()->rowCount();
             }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const std::size_t shown = prompter.texts().size();
            const int rows = step.rowsShown();
            if (c.heldAtOpen) {
                ASSERT_EQ(prompter.texts().size(), shown + 1);
                EXPECT_EQ(prompter.texts().back(), told);
                EXPECT_EQ(rows,
                          std::string(step.name) == "Search" || std::string(step.name) == "Latest" ? 1 : 0)
                    << "what the window showed stays";
            } else {
                EXPECT_EQ(prompter.texts().size(), shown) << ::testing::PrintToString(prompter.texts());
                EXPECT_EQ(rows, 1) << "the rows committed before the other program's write";
            }
            delete dialog.data();
        }
        EXPECT_EQ(prompter.texts().size(), before + (c.heldAtOpen ? 4u : 0u));
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(other);
}

TEST_F(RegDlgTest, ProtectorPairingRequestReplyAndRelease) {
    RegDlg* d = Open();
    Edit(1044)->setText(kChungTrunk);
    Click(1285);
    ASSERT_EQ(view.received.size(), 1u);
    EXPECT_EQ(view.received[0].message, UM_REGISTER_DEVICE);
    EXPECT_EQ(view.received[0].wParam, 0u);
    EXPECT_EQ(view.received[0].text, std::string("CV") + kChungTrunk);
    EXPECT_EQ(d->progress, (std::vector<std::string>{"Registering the Chung's trunk pss ..."}));

    const std::string reply = std::string("CV,") + kChungTrunk;
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>(reply.c_str()));
    EXPECT_EQ(md->bRegBody[0], 1);
    EXPECT_STREQ(md->aPlayer[0].szMacBody, kChungTrunk);
    EXPECT_EQ(d->GetDlgItemText(1285), "Trunk\nOff");

    prompter.answer(IDYES);
    Click(1285);
    EXPECT_EQ(view.received.back().message, UM_RELEASE_DEVICE);
    EXPECT_EQ(md->bRegBody[0], 0);
    EXPECT_EQ(d->GetDlgItemText(1285), "Trunk\nRegister");
    EXPECT_EQ(Edit(1044)->text(), "");
}

TEST_F(RegDlgTest, RefusedAddressesNeverReachTheView) {
    Open();
    Edit(1044)->setText("00150005E7750A1");
    Click(1285);
    Edit(1046)->setText(kChungTrunk); // a Chung address on Hong's trunk
    Click(1287);
    EXPECT_TRUE(view.received.empty());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{
                  "The character size are longer or shorter then 16.",
                  "The color of protector is not corrected!\r\nPlease check the color of protector."}));
}

// One device scores for one slot: an address another slot holds is refused, naming that slot, whether it is
// typed for a pre-registration or comes back from a pairing.
TEST_F(RegDlgTest, AnAddressAnotherSlotHoldsIsRefusedNamingTheSlot) {
    struct Case {
        bool team;
        const char* paired;  // the pairing reply that registers the first slot
        int edit, button;    // the second slot's address edit and button
        const char* refusal; // the box
    };
    const Case cases[] = {
        {false, "CV,00150005E7750A1B", 1045, 1286,
         "The device 00150005E7750A1B is already registered to Chung's trunk protector.\r\nRelease it there "
         "first."},
        {true, "HH6,1015000AE7750C2D", 1069, 1318,
         "The device 1015000AE7750C2D is already registered to Hong's member 6 head gear.\r\nRelease it "
         "there "
         "first."},
        {true, "HH6,1015000AE7750C2D", 1064, 1309, // in lower case, member 4's Chung trunk
         "The device 1015000ae7750c2d is already registered to Hong's member 6 head gear.\r\nRelease it "
         "there "
         "first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        md->nCompetitionType = c.team ? 1 : 0;
        md->nTeamType = 3;
        if (c.team)
            Open<TeamDlg>();
        else
            Open();
        SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>(c.paired));
        const std::string address = std::string(c.paired).substr(std::string(c.paired).find(',') + 1);
        const bool lower = std::string(c.refusal).find("ae77") != std::string::npos;
        Edit(c.edit)->setText(lower ? QString::fromStdString(address).toLower()
                                    : QString::fromStdString(address));
        view.received.clear();
        Click(c.button);
        EXPECT_TRUE(view.received.empty()) << "nothing goes to the receiver";
        ASSERT_FALSE(prompter.texts().empty());
        EXPECT_EQ(prompter.texts().back(), c.refusal);
        delete dialog.data();
        std::fill(std::begin(md->bRegBody), std::end(md->bRegBody), 0);
        std::fill(std::begin(md->bRegHead), std::end(md->bRegHead), 0);
    }

    // The same device paired again for Chung's head gear: let go again, the slot stays free.
    md->nCompetitionType = 0;
    RegDlg* d = Open();
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>("CV,00150005E7750A1B"));
    view.received.clear();
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>("CH,00150005E7750A1B"));
    EXPECT_EQ(md->bRegHead[0], 0);
    EXPECT_EQ(d->GetDlgItemText(1286), "Head\nRegister");
    ASSERT_EQ(view.received.size(), 1u);
    EXPECT_EQ(view.received[0].message, UM_RELEASE_DEVICE);
    EXPECT_EQ(view.received[0].wParam, 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        prompter.texts().back(),
        "The device 00150005E7750A1B is already registered to Chung's trunk protector.\r\nRelease it there "
        "first.");
    // Its own slot takes it again after a release.
    prompter.answer(IDYES);
    Click(1285);
    EXPECT_EQ(md->bRegBody[0], 0);
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>("CH,00150005E7750A1B"));
    EXPECT_EQ(md->bRegHead[0], 1);
}

TEST_F(RegDlgTest, ReleaseKeepsTheAddressWhileTheOvrLinkIsUp) {
    RegDlg* d = Open();
    int link = 0;
    md->pOvrLink = &link;
    md->bOvrConnected = 1;
    const std::string reply = std::string("CV,") + kChungTrunk;
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>(reply.c_str()));
    d->ReleaseDevice(0);
    EXPECT_EQ(md->bRegBody[0], 0);
    EXPECT_EQ(Edit(1044)->text(), kChungTrunk);
    md->pOvrLink = nullptr;
}

TEST_F(RegDlgTest, JudgeReplyShowsAfterItsPauseWithoutHoldingTheSender) {
    RegDlg* d = Open();
    Click(1330);
    EXPECT_EQ(view.received.back().wParam, 21u);
    EXPECT_EQ(view.received.back().text, "");
    EXPECT_EQ(d->progress.back(), "Registering the Judge 2 device ...");

    const char* reply = "judge2,A1B2C3";
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 1, reinterpret_cast<LPARAM>(reply));
    EXPECT_EQ(md->bJudgeWired[1], 0);
    clock.advance(599);
    EXPECT_EQ(md->bJudgeWired[1], 0);
    clock.advance(1);
    EXPECT_EQ(md->bJudgeWired[1], 1);
    EXPECT_STREQ(md->szJudgeMac[1], "A1B2C3");
    EXPECT_EQ(d->GetDlgItemText(1324), "A1B2C3");
    EXPECT_EQ(d->GetDlgItemText(1330), "Judge 2\nOff");
}

TEST_F(RegDlgTest, WiredJudgeThatCannotOpenIsNotRegistered) {
    Open();
    md->nJudgeUse[0] = 1;
    Click(1329);
    EXPECT_EQ(md->bJudgeWired[0], 0);
    EXPECT_TRUE(view.received.empty());
    // The box says which judge and why.
    EXPECT_EQ(prompter.texts().back(), "Fail to connection!\r\nPlease check the wire connection!\r\nJudge 1: "
                                       "no port is set in JudgeDev.ini");
}

TEST_F(RegDlgTest, WiredJudgeOpensItsPortAndClosesItOnRelease) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    home.write("ini/JudgeDev.ini", std::string("[JUDGE_1]\r\nUse=1\r\nPort=") + name + "\r\n");
    md->nJudgeUse[0] = 1;
    RegDlg* d = Open();
    Click(1329);
    EXPECT_TRUE(g_JudgeSerial[0].IsOpen());
    // Open, but not connected until its device answers.
    EXPECT_EQ(md->bJudgeWired[0], 0);
    EXPECT_EQ(d->GetDlgItemText(1323), "Press");
    EXPECT_EQ(d->GetDlgItemText(1329), "Judge 1\nRegister");
    EXPECT_NE(d->GetDlgItem(1323)->toolTip().indexOf(QString("Judge 1 (port ") + name + ")"), -1);
    // The view on its device's first frame.
    ASSERT_TRUE(WiredJudgeAnswered(0));
    d->ShowWiredJudgeConnected(0);
    EXPECT_EQ(md->bJudgeWired[0], 1);
    EXPECT_EQ(d->GetDlgItemText(1323), "OK");
    EXPECT_EQ(d->GetDlgItemText(1329), "Judge 1\nOff");
    prompter.answer(IDYES);
    Click(1329);
    EXPECT_FALSE(g_JudgeSerial[0].IsOpen());
    EXPECT_EQ(md->bJudgeWired[0], 0);
    EXPECT_EQ(view.received.back().message, UM_RELEASE_DEVICE);
    EXPECT_EQ(view.received.back().wParam, 20u);
    EXPECT_EQ(d->GetDlgItemText(1323), "None");
    ::close(master);
    ::close(slave);
}

// A wired judge whose port is open and waits for its device ("Press") is registered again and the open
// fails: its old port is closed, so the label says "None" and its tip, read by a screen reader too, says
// why, naming the judge and the port, as the box does; the device's press reaches no port. Beside it: the
// port set right again opens and shows "Press" with the port it waits on.
TEST_F(RegDlgTest, AFailedRegistrationAgainOfAWiredJudgeShowsItWithoutAPortAndWhy) {
    int master = -1, slave = -1;
    char good[256] = {};
    ASSERT_EQ(openpty(&master, &slave, good, nullptr, nullptr), 0);
    int receiverMaster = -1, receiverSlave = -1;
    char receiver[256] = {};
    ASSERT_EQ(openpty(&receiverMaster, &receiverSlave, receiver, nullptr, nullptr), 0);
    setenv("BELVANTA_RECEIVER", receiver, 1);
    const auto setPort = [&](const std::string& port) {
        home.write("ini/JudgeDev.ini", "[JUDGE_1]\r\nUse=1\r\nPort=" + port + "\r\n");
    };
    md->nJudgeUse[0] = 1;
    RegDlg* d = Open();
    const struct {
        std::string port;
        std::string reason;
    } cases[] = {
        {"", "Judge 1: no port is set in JudgeDev.ini"},
        {"/dev/serial/by-id/usb-belvanta-judge-gone",
         "Judge 1: port /dev/serial/by-id/usb-belvanta-judge-gone missing (no such device)"},
        {receiver, std::string("Judge 1: port ") + receiver + " is the receiver's port (BELVANTA_RECEIVER " +
                       receiver + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        setPort(good);
        Click(1329);
        ASSERT_EQ(d->GetDlgItemText(1323), "Press");
        ASSERT_TRUE(g_JudgeSerial[0].IsOpen());

        setPort(c.port);
        Click(1329);
        EXPECT_FALSE(g_JudgeSerial[0].IsOpen()) << "a press of the device reaches no port";
        EXPECT_EQ(d->GetDlgItemText(1323), "None");
        EXPECT_EQ(d->GetDlgItem(1323)->toolTip().toStdString(), c.reason);
        EXPECT_EQ(d->GetDlgItem(1323)->accessibleDescription().toStdString(), c.reason);
        EXPECT_EQ(d->GetDlgItemText(1329), "Judge 1\nRegister");
        EXPECT_EQ(prompter.texts().back(),
                  "Fail to connection!\r\nPlease check the wire connection!\r\n" + c.reason);
    }
    setPort(good);
    Click(1329);
    EXPECT_TRUE(g_JudgeSerial[0].IsOpen());
    EXPECT_EQ(d->GetDlgItemText(1323), "Press");
    EXPECT_NE(d->GetDlgItem(1323)->toolTip().indexOf(QString("Judge 1 (port ") + good + ")"), -1);
    CloseWiredJudge(0);
    unsetenv("BELVANTA_RECEIVER");
    for (int fd : {master, slave, receiverMaster, receiverSlave})
        ::close(fd);
}

TEST_F(RegDlgTest, RoundTimeApplyAndReset) {
    RegDlg* d = Open();
    static_cast<QAbstractButton*>(d->GetDlgItem(1057))->click();
    EXPECT_TRUE(d->GetDlgItem(1294)->isEnabled());
    static_cast<CMaskedEdit*>(d->GetDlgItem(1052))->SetWindowText("9:59.99");
    Combo(1043)->setCurrentIndex(1);
    prompter.answer(IDYES);
    Click(1294);
    ASSERT_FALSE(view.received.empty());
    EXPECT_EQ(view.received.back().message, UM_SET_ROUND_TIME);
    EXPECT_EQ(view.received.back().text, "599990,2");
    EXPECT_FALSE(d->GetDlgItem(1294)->isEnabled());

    d->OnSpinTime(true); // 9:59 stays
    EXPECT_EQ(d->GetDlgItemText(1052), "9 : 59 . 99");
    prompter.answer(IDYES);
    d->OnResetRoundTime();
    EXPECT_EQ(view.received.back().text, "120,1");
    EXPECT_EQ(d->GetDlgItemText(1052), "2 : 00 . 00");
}

// A round time pasted into the dialog's time field and applied: a time that fits the field is sent as
// pasted; one that does not (two digits of minutes, letters) is refused whole and the time shown before is
// the one applied.
TEST_F(RegDlgTest, APastedRoundTimeIsAppliedAsShownOrRefusedWhole) {
    const struct {
        const char* pasted;
        const char* shown;
        const char* sent;
    } cases[] = {
        {"1:23.45", "1 : 23 . 45", "083450,1"}, {"9:59", "9 : 59 .   ", "599000,1"},
        {"10:00", "2 : 00 . 00", "120000,1"},   {"12:34", "2 : 00 . 00", "120000,1"},
        {"abc", "2 : 00 . 00", "120000,1"},
    };
    RegDlg* d = Open();
    auto* time = static_cast<CMaskedEdit*>(d->GetDlgItem(1052));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        static_cast<QAbstractButton*>(d->GetDlgItem(1057))->click();
        time->SetWindowText("2:00.00");
        time->setFocus();
        time->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(time, &paste);
        EXPECT_EQ(d->GetDlgItemText(1052), c.shown);
        prompter.answer(IDYES);
        Click(1294);
        ASSERT_FALSE(view.received.empty());
        EXPECT_EQ(view.received.back().text, c.sent);
    }
}

TEST_F(RegDlgTest, LevelsRefusedUnlessWholeNumbers) {
    RegDlg* d = Open();
    md->nLevelBody = 20;
    Edit(1048)->setText("");
    Edit(1056)->setText("15");
    Click(1289);
    EXPECT_EQ(md->nLevelBody, 20);
    EXPECT_TRUE(view.received.empty());
    Edit(1048)->setText("30");
    d->OnApplyLevels();
    EXPECT_EQ(md->nLevelBody, 30);
    EXPECT_EQ(md->nLevelPunch, 15);
    EXPECT_EQ(view.Messages(), (std::vector<UINT>{UM_POWER_LEVEL_CHANGED}));
}

TEST_F(RegDlgTest, HundredAndFirstLogLineStartsTheLogAgain) {
    RegDlg* d = Open();
    for (int i = 1; i <= 101; ++i) {
        const std::string line = "line " + std::to_string(i);
        SendMessage(g_hRegDlg.load(), UM_REG_LOG_LINE, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    auto* log = static_cast<QListWidget*>(d->GetDlgItem(1410));
    ASSERT_EQ(log->count(), 1);
    EXPECT_EQ(log->item(0)->text(), "line 101");
}

TEST_F(RegDlgTest, ClosingForgetsTheHandleAndTellsTheView) {
    RegDlg* d = Open();
    const HWND handle = d->GetSafeHwnd();
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(g_hRegDlg.load(), 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(view.Messages(), (std::vector<UINT>{UM_REGDLG_DESTROYED}));
}

TEST_F(RegDlgTest, PlacementNarrowAndWide) {
    RegDlg* d = Open();
    EXPECT_EQ(d->geometry(), QRect((1920 - 1280) / 2 + 342, (1080 - 720) / 2 + 10, 595, 720));
    d->PlaceOnScreen(1);
    EXPECT_EQ(d->geometry(), QRect((1920 - 1280) / 2 + 190, (1080 - 720) / 2 + 10, 900, 720));
}

TEST_F(RegDlgTest, EachDialogsControlsCoverItsWholeWindowNarrowAndWide) {
    EachDialogNarrowAndWide([](CTK_RegDlg* d, int) {
        const QRect client = d->rect();
        // No strip of the window is left to the background: a control or the panel that holds them
        // lies under every point of its edges.
        QRect bare;
        for (int x = 0; x < client.width(); ++x)
            for (const int y : {0, client.bottom()})
                if (!d->childAt(x, y))
                    bare |= QRect(x, y, 1, 1);
        for (int y = 0; y < client.height(); ++y)
            if (!d->childAt(client.right(), y))
                bare |= QRect(client.right(), y, 1, 1);
        EXPECT_TRUE(bare.isEmpty()) << "nothing covers " << bare.x() << "," << bare.y() << " " << bare.width()
                                    << "x" << bare.height() << " of the " << client.width() << "x"
                                    << client.height() << " window";
        // The window's height goes to its controls: the last row sits at its foot.
        const QWidget* close = d->GetDlgItem(1);
        const int closeBottom = close->mapTo(d, QPoint(0, close->height())).y();
        EXPECT_GE(closeBottom, client.height() - 24) << "an empty strip under the last row";
    });
}

// The narrow window shows no cut slice of the device panel: what it shows lies inside it, and the devices
// and judges come with the wide window.
TEST_F(RegDlgTest, TheNarrowWindowShowsNoCutControlAndTheWideOneTheDevices) {
    EachDialogNarrowAndWide([](CTK_RegDlg* d, int wide) {
        for (QWidget* control : d->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(d) || control->children().size() > 2 ||
                qobject_cast<QGroupBox*>(control))
                continue;
            const QRect place(control->mapTo(d, QPoint(0, 0)), control->size());
            EXPECT_LE(place.right(), d->rect().right())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
        EXPECT_EQ(d->GetDlgItem(1329)->isVisibleTo(d), wide == 1) << "the judges' buttons";
    });
}

// A screen reader hears each control of both dialogs, narrow and wide, by a name of its own.
TEST_F(RegDlgTest, EveryControlTellsAScreenReaderWhatItIs) {
    EachDialogNarrowAndWide(
        [](CTK_RegDlg* d, int) { EXPECT_EQ(ReaderNameFaults(d).join(u'\n').toStdString(), ""); },
        [](CTK_RegDlg* d) {
            // The lists are known by their labels (a reader hears a list's entry, "KOR" or "3", as its name).
            EXPECT_EQ(ReaderLabel(d->GetDlgItem(1306)), QStringLiteral("Chung nation"));
            EXPECT_EQ(ReaderLabel(d->GetDlgItem(1307)), QStringLiteral("Hong nation"));
            EXPECT_EQ(ReaderLabel(d->GetDlgItem(1043)), QStringLiteral("Round"));
            EXPECT_EQ(ReaderName(d->GetDlgItem(1063)), QStringLiteral("Show the devices and judges"));
            EXPECT_EQ(static_cast<QAbstractButton*>(d->GetDlgItem(1063))->text(), QStringLiteral("||"));
            EXPECT_FALSE(d->GetDlgItem(1063)->toolTip().isEmpty());
        });
}

TEST_F(RegDlgTest, TeamMembersShownByTeamTypeAndMemberSixRegisters) {
    md->nCompetitionType = 1;
    md->nTeamType = 2;
    TeamDlg* d = Open<TeamDlg>();
    EXPECT_TRUE(d->GetDlgItem(1309)->isEnabled());  // member 4 Chung trunk
    EXPECT_FALSE(d->GetDlgItem(1315)->isEnabled()); // member 5
    EXPECT_FALSE(d->GetDlgItem(1334)->isEnabled()); // member 6 Hong head
    EXPECT_EQ(d->geometry().height(), 780);
    EXPECT_EQ(Combo(1298)->count(), 3);
    delete d;
    view.received.clear();

    md->nTeamType = 3;
    d = Open<TeamDlg>();
    ASSERT_TRUE(d->GetDlgItem(1334)->isEnabled());
    Edit(1079)->setText("1015000AE7750C2D");
    Click(1334);
    ASSERT_EQ(view.received.size(), 1u);
    EXPECT_EQ(view.received[0].message, UM_REGISTER_TEAM_DEVICE);
    EXPECT_EQ(view.received[0].wParam, 27u);
    EXPECT_EQ(view.received[0].text, "HH61015000AE7750C2D");
    EXPECT_EQ(d->progress.back(), "Registering the Hong 6's head gear ...");
    const char* reply = "HH6,1015000AE7750C2D";
    SendMessage(g_hRegDlg.load(), UM_REG_DEVICE_PAIRED, 0, reinterpret_cast<LPARAM>(reply));
    EXPECT_EQ(md->bRegHead[11], 1);
    EXPECT_STREQ(md->aPlayer[11].szMacHead, "1015000AE7750C2D");
    SendMessage(g_hRegDlg.load(), UM_REG_REFRESH_DEVICES, 0, 0);
    EXPECT_EQ(md->bRegHead[11], 0);
}

TEST_F(RegDlgTest, TeamLevelsAreSavedToTheRules) {
    md->nCompetitionType = 1;
    Open<TeamDlg>();
    Edit(1048)->setText("21");
    Edit(1056)->setText("12");
    Edit(1080)->setText("8");
    Click(1289);
    EXPECT_EQ(md->nLevelHead, 12);
    EXPECT_EQ(md->nLevelPunch, 8);
    const std::string rules = home.read("ini/Rule.ini");
    EXPECT_NE(rules.find("Team_Lev_B=21"), std::string::npos);
    EXPECT_NE(rules.find("Team_Lev_P=8"), std::string::npos);
}

// The operator view's registration button and device-error pop-up.
class ViewRegistrationTest : public RegDlgTest {
protected:
    ViewRegistrationTest() {
        owner = std::make_unique<CMainWnd>();
        g_hMainWnd = owner->GetSafeHwnd();
    }
    ~ViewRegistrationTest() override {
        g_nReceiverPanId = 0;
        owner.reset();
    }
    std::unique_ptr<CMainWnd> owner;
};

// A wired judge waiting for its device whose port hangs up, and the device check's tries to open it again
// that fail: the registration shows the judge with no port and why, as the reason changes (the hang-up, then
// the missing port); a port that answers again shows "Press" with the port it waits on.
TEST_F(ViewRegistrationTest, ALostWiredJudgeShowsWhyItHasNoPortUntilAPortOpensAgain) {
    int master = -1, slave = -1;
    char unplugged[256] = {};
    ASSERT_EQ(openpty(&master, &slave, unplugged, nullptr, nullptr), 0);
    home.write("ini/JudgeDev.ini", std::string("[JUDGE_1]\r\nUse=1\r\nPort=") + unplugged + "\r\n");
    md->nJudgeUse[0] = 1;
    RegDlg* d = Open();
    owner->m_pRegDlg = d;
    Click(1329);
    ASSERT_EQ(d->GetDlgItemText(1323), "Press");

    ::close(master);
    ::close(slave);
    ASSERT_TRUE(pumpUntil([] { return g_JudgeSerial[0].bLost == 1; }));
    d->ResetDeviceButtons(); // the device check brings the registration up for the lost judge
    EXPECT_EQ(d->GetDlgItemText(1323), "None");
    EXPECT_EQ(d->GetDlgItem(1323)->toolTip().toStdString(),
              std::string("Judge 1: port ") + unplugged + " hung up");

    owner->ReopenReturnedWiredJudges();
    EXPECT_EQ(d->GetDlgItemText(1323), "None");
    EXPECT_EQ(d->GetDlgItem(1323)->accessibleDescription().toStdString(),
              std::string("Judge 1: port ") + unplugged + " missing (no such device)");

    char back[256] = {};
    ASSERT_EQ(openpty(&master, &slave, back, nullptr, nullptr), 0);
    home.write("ini/JudgeDev.ini", std::string("[JUDGE_1]\r\nUse=1\r\nPort=") + back + "\r\n");
    owner->ReopenReturnedWiredJudges();
    EXPECT_EQ(d->GetDlgItemText(1323), "Press");
    EXPECT_NE(d->GetDlgItem(1323)->toolTip().indexOf(QString("Judge 1 (port ") + back + ")"), -1);
    owner->m_pRegDlg = nullptr;
    CloseWiredJudge(0);
    ::close(master);
    ::close(slave);
}

// The punch level the team dialog saved is the one the next team match starts with, as the trunk and head
// levels are.
TEST_F(ViewRegistrationTest, TheNextTeamMatchStartsWithTheSavedTeamLevels) {
    md->nCompetitionType = 1;
    Open<TeamDlg>();
    Edit(1048)->setText("16");
    Edit(1056)->setText("2");
    Edit(1080)->setText("23");
    Click(1289);
    md->nLevelBody = md->nLevelHead = md->nLevelPunch = 0;
    owner->ClearMatchIdentity();
    EXPECT_EQ(md->nLevelBody, 16);
    EXPECT_EQ(md->nLevelHead, 2);
    EXPECT_EQ(md->nLevelPunch, 23);
}

TEST_F(ViewRegistrationTest, ButtonWaitsForTheReceiverNetwork) {
    owner->OnClickedRegistration();
    EXPECT_EQ(owner->m_pRegDlg, nullptr);
    EXPECT_EQ(prompter.texts().back(), "Please set the channel and court");
    g_nReceiverPanId = 0x1234;
    owner->OnClickedRegistration();
    ASSERT_NE(owner->m_pRegDlg, nullptr);
    CTK_RegDlg* first = owner->m_pRegDlg;
    owner->OnClickedRegistration();
    EXPECT_EQ(owner->m_pRegDlg, first); // made once
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(owner->m_pRegDlg, nullptr);

    md->nCompetitionType = 1;
    owner->OnClickedRegistration();
    EXPECT_NE(owner->m_pRegDlgTeam, nullptr);
}

TEST(DeviceErrorPicture, FirstRowOfTheTableWins) {
    struct Case {
        int status;
        int picture;
    } cases[] = {
        {0, -1},
        {0x1 | 0x8, 0},       // Chung head gear and Hong trunk: the head gear
        {0x800000, 7},        // the receiver alone
        {0x10000, 1},         // member 5 Chung trunk
        {0x8000000, 3},       // member 6 Hong trunk
        {0x4000000, 2},       // member 6 Hong head gear
        {0x40 | 0x800000, 6}, // judge 3 before the receiver
        {0x10000000, CTK_DevErrDlg::kUnknownDevice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTK_DevErrDlg::PictureIndex(c.status), c.picture) << std::hex << c.status;
    EXPECT_EQ(CTK_DevErrDlg::PictureId(7, 0), 629);
    EXPECT_EQ(CTK_DevErrDlg::PictureId(0, 1), 694);
}

TEST_F(ViewRegistrationTest, LostDeviceOpensThePopUpOnTheSecondMonitorOnly) {
    md->nDeviceStatus = 0x2;
    owner->ShowDeviceErrorPopup(1);
    EXPECT_EQ(owner->m_pDevErrDlg, nullptr); // one monitor: nothing
    md->nMonitorCount = 2;
    md->nSecondRight = 1920 + 1920;
    md->nSecondBottom = 1080;
    md->nExtScrWidth = 1920;
    md->nExtScrHeight = 1080;
    owner->ShowDeviceErrorPopup(1);
    ASSERT_NE(owner->m_pDevErrDlg, nullptr);
    EXPECT_EQ(owner->m_pDevErrDlg->Picture(), 1);
    EXPECT_EQ(owner->m_pDevErrDlg->geometry(), QRect(1920, 0, 1920, 1080));
    // Never blank: the picture, or its drawn stand-in, covers the scoreboard.
    const QImage shot = owner->m_pDevErrDlg->grab().toImage();
    EXPECT_NE(shot.pixelColor(960, 540), shot.pixelColor(10, 10));
    owner->ShowDeviceErrorPopup(0);
    EXPECT_EQ(owner->m_pDevErrDlg, nullptr);
}

TEST_F(ViewRegistrationTest, DeviceCheckBringsTheDialogUpWideForALostDevice) {
    g_nReceiverPanId = 0x1234;
    md->nMonitorCount = 2;
    md->nExtScrWidth = 1920;
    md->nExtScrHeight = 1080;
    std::strcpy(md->aPlayer[0].szMacBody, kChungTrunk);
    md->bRegBody[0] = 1;
    md->nDeviceStatus = 0x2;
    owner->CheckDeviceStatus();
    ASSERT_NE(owner->m_pRegDlg, nullptr);
    EXPECT_EQ(owner->m_pRegDlg->width(), 900);
    EXPECT_EQ(owner->m_pRegDlg->GetDlgItemText(1044), kChungTrunk);
    EXPECT_EQ(owner->m_pRegDlg->GetDlgItemText(1285), "Trunk\nRegister");
    ASSERT_NE(owner->m_pDevErrDlg, nullptr);
    EXPECT_EQ(owner->m_pDevErrDlg->Picture(), 1);
    g_pMatchSnapshot->nDeviceStatus = 0x2; // what the next tick compares with
    md->nDeviceStatus = 0;
    owner->CheckDeviceStatus();
    EXPECT_EQ(owner->m_pDevErrDlg, nullptr);
}

} // namespace

namespace {

// The ways "||" changes: each ends with the tick set or cleared as `wide` says.
struct TickWay {
    const char* way;
    std::function<void(CTK_RegDlg&, bool wide)> act;
};

QAbstractButton* WideTick(CTK_RegDlg& d) {
    return static_cast<QAbstractButton*>(d.GetDlgItem(1063));
}

} // namespace

// The devices and judges show, and go again, alike by every way the "||" tick changes: the mouse, the space
// bar, a reader's toggle (a reader offers a tick no press); and where the program widens the window itself
// (devices lost), the tick is set, so the operator's next click narrows it.
TEST_F(RegDlgTest, TheDevicesAndJudgesShowAndGoAlikeByEveryWayTheTickChanges) {
    const TickWay ways[] = {
        {"a click", [](CTK_RegDlg& d, bool) { WideTick(d)->click(); }},
        {"the space bar", [](CTK_RegDlg& d, bool) { SpaceBar(WideTick(d)); }},
        {"a reader's toggle", [](CTK_RegDlg& d, bool) { EXPECT_TRUE(ReaderToggle(WideTick(d))); }},
        {"the program, then a click",
         [](CTK_RegDlg& d, bool wide) {
             if (wide)
                 d.PlaceOnScreen(1);
             else
                 WideTick(d)->click();
         }},
    };
    for (const bool team : {false, true}) {
        md->nCompetitionType = team ? 1 : 0;
        md->nTeamType = 3;
        for (const TickWay& way : ways) {
            SCOPED_TRACE(testing::Message() << (team ? "team, " : "single, ") << way.way);
            CTK_RegDlg* d = team ? static_cast<CTK_RegDlg*>(Open<TeamDlg>()) : Open();
            d->show();
            for (const bool wide : {true, false}) {
                way.act(*d, wide);
                QCoreApplication::processEvents();
                EXPECT_EQ(WideTick(*d)->isChecked(), wide);
                EXPECT_EQ(d->GetDlgItem(1329)->isVisibleTo(d), wide) << "the judges' buttons";
                EXPECT_EQ(d->width(), wide ? 900 : 595);
            }
            delete d;
        }
    }
}

// Every tick of the registrations takes effect alike by every way it is set: the mouse, the space bar and a
// reader's toggle (a reader offers a tick a toggle, no click). " Start Option" lets the round and its time be
// set, " Load Game : No." the game number be typed, " Use Device List " the list be edited and kept in
// Rule.ini, "Use Wire Connection" is kept in JudgeDev.ini for its judge, and " Playing Game" asks first and,
// answered No, goes back without a second question.
TEST_F(RegDlgTest, EveryTickTakesEffectAlikeByEveryWayItIsSet) {
    const std::pair<const char*, std::function<void(QAbstractButton*)>> ways[] = {
        {"a click", [](QAbstractButton* box) { box->click(); }},
        {"the space bar", [](QAbstractButton* box) { SpaceBar(box); }},
        {"a reader's toggle", [](QAbstractButton* box) { EXPECT_TRUE(ReaderToggle(box)); }},
    };
    const auto enabled = [](std::vector<int> ids) {
        return [ids](CTK_RegDlg& d) {
            for (const int id : ids)
                EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;
        };
    };
    const auto judgeKept = [this](int judge) {
        return [this, judge](CTK_RegDlg&) {
            const std::string section = "[JUDGE_" + std::to_string(judge) + "]\r\nUse=1\r\n";
            EXPECT_NE(home.read("ini/JudgeDev.ini").find(section), std::string::npos)
                << home.read("ini/JudgeDev.ini");
        };
    };
    const struct {
        const char* tick;
        bool team;
        int id;
        const char* question;                  // asked, and answered No; nullptr: nothing is asked
        std::function<void(CTK_RegDlg&)> seen; // what the operator finds once it is ticked
    } ticks[] = {
        {"Start Option", false, 1057, nullptr, enabled({1043, 1052, 1054, 1294, 1295})},
        {"Load Game", false, 1055, nullptr, enabled({1049})},
        {"Use Device List", false, 1053, nullptr,
         [this](CTK_RegDlg& d) {
             EXPECT_TRUE(d.GetDlgItem(1291)->isEnabled()) << "Device List";
             EXPECT_NE(home.read("ini/Rule.ini").find("Use_Device_List=1"), std::string::npos);
         }},
        {"judge 2's Use Wire Connection", false, 1060, nullptr, judgeKept(2)},
        {"the team's judge 1's Use Wire Connection", true, 1311, nullptr, judgeKept(1)},
        {"Playing Game, answered No", false, 1402, "Do you want load playing game?",
         [](CTK_RegDlg& d) {
             EXPECT_FALSE(static_cast<QAbstractButton*>(d.GetDlgItem(1402))->isChecked())
                 << "the tick went back";
         }},
    };
    for (const auto& [way, act] : ways) {
        for (const auto& tick : ticks) {
            SCOPED_TRACE(testing::Message() << way << ", " << tick.tick);
            home.write("ini/Rule.ini", "");
            home.write("ini/JudgeDev.ini", "");
            md->nCompetitionType = tick.team ? 1 : 0;
            md->nTeamType = 3;
            md->bReceiverMajorNew = 1;
            md->bUseDeviceList = 0;
            std::fill(std::begin(md->nJudgeUse), std::end(md->nJudgeUse), 0);
            CTK_RegDlg* d = tick.team ? static_cast<CTK_RegDlg*>(Open<TeamDlg>()) : Open();
            d->show();
            d->GetDlgItem(tick.id)->show(); // " Playing Game" is offered with a tournament link up
            const std::vector<std::string> before = prompter.texts();
            if (tick.question)
                prompter.answer(IDNO);
            act(static_cast<QAbstractButton*>(d->GetDlgItem(tick.id)));
            QCoreApplication::processEvents();
            const std::vector<std::string> all = prompter.texts();
            const std::vector<std::string> asked(all.begin() + static_cast<std::ptrdiff_t>(before.size()),
                                                 all.end());
            EXPECT_EQ(asked,
                      tick.question ? std::vector<std::string>{tick.question} : std::vector<std::string>{});
            tick.seen(*d);
            delete d;
        }
    }
}

// One step off: opening a registration shows the stored device list and wire choices in their ticks without
// writing them back and without a question.
TEST_F(RegDlgTest, OpeningARegistrationShowsTheStoredTicksAndWritesNothing) {
    for (const bool team : {false, true}) {
        SCOPED_TRACE(team ? "team" : "single");
        home.write("ini/Rule.ini", "[Rule]\r\nKept=1\r\n");
        home.write("ini/JudgeDev.ini", "[JUDGE_1]\r\nPort=ttyX\r\n");
        md->nCompetitionType = team ? 1 : 0;
        md->nTeamType = 3;
        md->bReceiverMajorNew = 1;
        md->bUseDeviceList = 1;
        md->nJudgeUse[0] = 1;
        md->nJudgeUse[1] = 0;
        md->nJudgeUse[2] = 1;
        CTK_RegDlg* d = team ? static_cast<CTK_RegDlg*>(Open<TeamDlg>()) : Open();
        d->show();
        QCoreApplication::processEvents();
        for (const auto& [id, on] :
             std::vector<std::pair<int, bool>>{{1311, true}, {1060, false}, {1062, true}})
            EXPECT_EQ(static_cast<QAbstractButton*>(d->GetDlgItem(id))->isChecked(), on) << id;
        if (!team) {
            EXPECT_TRUE(static_cast<QAbstractButton*>(d->GetDlgItem(1053))->isChecked());
            EXPECT_TRUE(d->GetDlgItem(1291)->isEnabled()) << "Device List";
        }
        EXPECT_EQ(home.read("ini/Rule.ini"), "[Rule]\r\nKept=1\r\n");
        EXPECT_EQ(home.read("ini/JudgeDev.ini"), "[JUDGE_1]\r\nPort=ttyX\r\n");
        EXPECT_TRUE(prompter.texts().empty()) << ::testing::PrintToString(prompter.texts());
        delete d;
    }
}

namespace {

// A time field of a dialog: the registrations' round time and the configuration's match time, with what
// applies it and what was applied (the time sent to the operator view, or the one saved).
struct TimeField {
    CMaskedEdit* edit;
    std::function<void()> apply;
    std::function<std::string()> applied;
};

enum class Way { Keys, ReaderValue, ReaderReplace };

void Enter(CMaskedEdit* edit, Way way, const char* text) {
    if (way == Way::Keys) {
        // Selected whole and rubbed out: the keys' way of emptying the field.
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        return;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(accessible, nullptr);
    if (way == Way::ReaderValue) {
        accessible->setText(QAccessible::Value, QString::fromUtf8(text));
    } else {
        ASSERT_NE(accessible->editableTextInterface(), nullptr);
        accessible->editableTextInterface()->replaceText(0, static_cast<int>(edit->text().size()),
                                                         QString::fromUtf8(text));
    }
}

} // namespace

// A time reaches a time field by the keys or through a screen reader's text interface. Whichever way it came,
// the field takes only what fits it (a field that is off takes nothing), and a time the configuration refuses
// is refused by the registration too, with the configuration's message, nothing sent.
TEST_F(RegDlgTest, ATimeIsTakenAndRefusedAlikeWhicheverWayItCameIn) {
    enum Dialog { Single, Team, Configuration };
    const char* const roundRefused = "Round time: please enter a time between 0 : 10 and 9 : 59.";
    const struct {
        const char* label;
        Dialog dialog;
        bool on;
        Way way;
        const char* text;
        const char* shown;
        const char* applied; // nullptr: refused with `refusal`, nothing applied
        const char* refusal;
    } cases[] = {
        {"emptied by the keys", Single, true, Way::Keys, "", "  :    .   ", nullptr, roundRefused},
        {"emptied by a reader", Single, true, Way::ReaderReplace, "", "  :    .   ", nullptr, roundRefused},
        {"letters from a reader", Single, true, Way::ReaderValue, "abc", "2 : 00 . 00", "120000,1", nullptr},
        {"ten minutes from a reader", Single, true, Way::ReaderValue, "10:00.00", "2 : 00 . 00", "120000,1",
         nullptr},
        {"five seconds from a reader", Single, true, Way::ReaderValue, "0:05.00", "0 : 05 . 00", nullptr,
         roundRefused},
        {"seventy-five seconds from a reader", Single, true, Way::ReaderValue, "0:75.00", "0 : 75 . 00",
         nullptr, roundRefused},
        {"half a minute and a half from a reader", Single, true, Way::ReaderValue, "1:30.50", "1 : 30 . 50",
         "090500,1", nullptr},
        {"a time from a reader while the field is off", Single, false, Way::ReaderValue, "1:30.50",
         "2 : 00 . 00", nullptr, nullptr},
        {"the team's emptied by the keys", Team, true, Way::Keys, "", "  :   ", nullptr, roundRefused},
        {"the team's seconds past 59 from a reader", Team, true, Way::ReaderValue, "9:75", "9 : 75", nullptr,
         roundRefused},
        {"the team's time from a reader", Team, true, Way::ReaderValue, "1:30", "1 : 30", "90,1", nullptr},
        {"the configuration's letters from a reader", Configuration, true, Way::ReaderValue, "abc", "2 : 00",
         "120", nullptr},
        {"the configuration's ten minutes from a reader", Configuration, true, Way::ReaderValue, "10:00",
         "2 : 00", "120", nullptr},
        {"the configuration's emptied by a reader", Configuration, true, Way::ReaderReplace, "", "  :   ",
         nullptr, "Match Time: please enter a time between 0 : 10 and 9 : 59."},
        {"the configuration's time from a reader", Configuration, true, Way::ReaderValue, "3:15", "3 : 15",
         "195", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        view.received.clear();
        const std::size_t boxesBefore = prompter.texts().size();
        std::unique_ptr<CTK_SuDlg> configuration;
        TimeField field;
        if (c.dialog == Configuration) {
            ASSERT_TRUE(WriteIniString(u"Rule", u"Match_Time", u"120", u"Rule.ini"));
            md->nMatchTime = 120;
            md->nRestTime = md->nKyeShiTime = 60;
            md->nCompetitionType = 0;
            configuration = std::make_unique<CTK_SuDlg>(md);
            field.edit = configuration->RulePage()->Edit(CTK_RuleWnd::IDC_MATCH_TIME);
            field.apply = [&configuration] {
                for (QPushButton* button : configuration->findChildren<QPushButton*>())
                    if (button->text() == "Okay")
                        button->click();
            };
            field.applied = [] { return std::to_string(ReadIniInt(u"Rule", u"Match_Time", u"Rule.ini")); };
        } else {
            md->nCompetitionType = c.dialog == Team ? 1 : 0;
            md->nTeamType = 3;
            CTK_RegDlg* d = c.dialog == Team ? static_cast<CTK_RegDlg*>(Open<TeamDlg>()) : Open();
            field.edit = static_cast<CMaskedEdit*>(d->GetDlgItem(1052));
            field.edit->SetWindowText(c.dialog == Team ? "2:00" : "2:00.00");
            if (c.on)
                static_cast<QAbstractButton*>(d->GetDlgItem(1057))->click(); // " Start Option"
            field.apply = [this, d] {
                if (d->GetDlgItem(1294)->isEnabled())
                    Click(1294);
            };
            field.applied = [this] {
                return view.received.empty() ? std::string() : view.received.back().text;
            };
        }
        ASSERT_EQ(field.edit->isEnabled(), c.on);
        Enter(field.edit, c.way, c.text);
        EXPECT_EQ(field.edit->text().toStdString(), c.shown);
        if (c.applied)
            prompter.answer(IDYES); // the registration asks before it sends
        field.apply();
        const std::vector<std::string> boxes = prompter.texts();
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), boxesBefore + 1);
            EXPECT_EQ(boxes.back(), c.refusal);
            EXPECT_EQ(field.edit->text().toStdString(), c.shown) << "the refused field stays as it is";
            EXPECT_EQ(field.applied(), c.dialog == Configuration ? "120" : "") << "nothing applied";
        } else if (c.applied) {
            EXPECT_EQ(field.applied(), c.applied);
        } else {
            EXPECT_EQ(boxes.size(), boxesBefore) << "a field that is off applies nothing";
        }
        if (c.dialog != Configuration)
            delete dialog.data();
    }
}
