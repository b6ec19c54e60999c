/*
 * Tests the match records: the judge-lamp log file, the result ini file and the local event log
 * database. The fixture points the program folder at a temporary home, creates the global match
 * record and then a main window with its controls. Teardown runs roughly in reverse: it stops the
 * event log writer, drops the window, closes the local database, clears the global match input,
 * frees the record and clears the folder. Each test sets fields of the global record or match
 * input, calls a window method or a free result function, then reads files back under the
 * temporary home or queries the local database. EventLogTest adds a database with two player rows
 * and names that hold quotes.
 */
#include "app/AppGlobals.h"
#include "app/FileWriter.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/VariantText.h"
#include "app/VeziruduzApp.h"
#include "links/MatchInput.h"
#include "records/MatchRecords.h"
#include "screens/OperatorLayout.h"
#include "tests/platform/EventPump.h"
#include "tests/support/EventLogSettle.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A view over a fresh program folder and match record.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is set before anything else, so every Log/ and Result/ path the tests
        // check lies under the temporary home.
        g_strAppDir = home.widePath();
        CreateMatchData();
        g_pMatchData->nRound = 3;
        view = std::make_unique<CMainWnd>();
        view->SetupControls();
    }
    void TearDown() override {
        // The event log writer is stopped before the window and the database connection are
        // released.
        TheEventLogWriter().Stop();
        view.reset();
        theApp.m_dbLocal.Close();
        // Resetting the global match input keeps file names and ids set by one test from reaching
        // the next.
        g_MatchInput = TTK_MatchInput{};
        FreeMatchData();
        g_strAppDir.clear();
    }
    MatchData& md() { return *g_pMatchData; }
    // A control counts as shown only when the id names an existing widget that is not hidden; an
    // unknown id reads as not shown.
    bool shown(int id) {
        QWidget* control = view->GetDlgItem(id);
        return control && !control->isHidden();
    }

    // Declared before view, so view is destroyed first and the temporary folder outlives the
    // window.
    TempHome home;
    std::unique_ptr<CMainWnd> view;
};

// ---------------------------------------------------------------------------------------------------------
// Judge-input lamps and their match log

std::string Utf16Le(const std::string& ascii) {
    // Follows each byte with a zero byte, so "ab" becomes a,0,b,0. This gives UTF-16LE only for
    // ASCII input.
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Round 2 with 65 000 ms on the clock gives the tag [R2:1:05], since 65 s is 1:05. Each toggle, on
// or off, appends one line after the bytes already in the file.
TEST_F(RecordsTest, HongLampTogglesAndAppendsToAnExistingLog) {
    std::strcpy(md().szContestNo, "101");
    md().nGameState = 3;
    view->ShowRoundNumber(2);
    view->ShowClockMs(65'000);
    home.write("Log/No101.txt", Utf16Le("old"));
    view->ToggleJudgeLamp(0, 0, 0); // all lamps off, the next toggle shows
    // A second argument of 0 flips the lamp; a third argument of 1 picks Hong, as the checks below
    // show.
    view->ToggleJudgeLamp(1, 0, 1);
    EXPECT_TRUE(shown(OperatorIds::LampHong));
    EXPECT_FALSE(shown(OperatorIds::LampChung));
    view->ToggleJudgeLamp(1, 0, 1);
    EXPECT_FALSE(shown(OperatorIds::LampHong));
    // Both lines are the same because round and clock did not change between the two toggles.
    EXPECT_EQ(home.read("Log/No101.txt"),
              Utf16Le("old") + Utf16Le("[R2:1:05]\r\n") + Utf16Le("[R2:1:05]\r\n"));
}

// Log/No7.txt does not exist, so the toggles still change the lamps while appending never creates
// a file.
TEST_F(RecordsTest, LampsWithoutALogFileStillToggleAndCreateNothing) {
    std::strcpy(md().szContestNo, "7");
    view->ToggleJudgeLamp(1, 1, 1); // force: shown
    EXPECT_TRUE(shown(OperatorIds::LampHong));
    view->ToggleJudgeLamp(1, 1, 0);
    EXPECT_TRUE(shown(OperatorIds::LampChung));
    view->ToggleJudgeLamp(1, 0, 0);
    EXPECT_FALSE(shown(OperatorIds::LampChung));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("Log/No7.txt"))));
}

// The contest number holds ../, and the placeholder makes Log/No. a real folder so the built path
// could resolve outside it. The victim file must keep its bytes, and the lamp still turns on.
TEST_F(RecordsTest, AContestNumberNamingAnotherFolderIsNotFollowed) {
    std::strcpy(md().szContestNo, "./../victim");
    // Log/No./../victim.txt is Log/victim.txt once the folder Log/No. exists.
    home.write("Log/No./placeholder", "");
    home.write("Log/victim.txt", "keep");
    view->ToggleJudgeLamp(1, 1, 1);
    EXPECT_EQ(home.read("Log/victim.txt"), "keep");
    EXPECT_TRUE(shown(OperatorIds::LampHong));
}

TEST_F(RecordsTest, TheFirstStartMakesTheLampLogAndKeepsOneThatIsThere) {
    struct Case {
        const char* name;
        bool logFolder;     // Log/ exists before the start
        std::string before; // the log file's bytes before the start; empty: no file
    };
    const Case cases[] = {
        {"no Log folder yet", false, ""},
        {"no file in the Log folder", true, ""},
        {"a file of an earlier run keeps its lines", true, Utf16Le("[R3:0:10]\r\n")},
    };
    // The prompter answers IDYES to the prompts the start may raise.
    ScriptedPrompter prompter(IDYES);
    // makeLocalDatabase reports success with an empty string.
    ASSERT_EQ(home.makeLocalDatabase(), "");
    ASSERT_TRUE(theApp.m_dbLocal.Open(home.localConnection().c_str())) << theApp.m_dbLocal.lastError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a Log folder that is gone, then rebuilds only what the case needs.
        QDir(QString::fromStdString(home.file("Log"))).removeRecursively();
        if (c.logFolder)
            home.write("Log/keep", "");
        if (!c.before.empty())
            home.write("Log/No101.txt", c.before);
        std::strcpy(md().szContestNo, "101");
        md().nMatchTime = 120;
        md().nRestTime = 60;
        // A first start: round 0 and no match row logged yet, so the start is expected to move to
        // round 1.
        md().nGameState = 1;
        md().nCurRound = 0;
        md().bMatchLogged = 0;
        view->OnClickedStart();
        ASSERT_EQ(md().nCurRound, 1);
        EXPECT_EQ(home.read("Log/No101.txt"), c.before); // once the file writer has made it
        ASSERT_TRUE(QFile::exists(QString::fromStdString(home.file("Log/No101.txt"))));
        view->ToggleJudgeLamp(1, 1, 1);
        // The appended tag reuses the clock text the window shows, since the test never fixes the
        // clock value.
        EXPECT_EQ(home.read("Log/No101.txt"),
                  c.before + Utf16Le("[R1:" + QString::fromStdU16String(view->m_strClockText).toStdString() +
                                     "]\r\n"));
        // Stopping lets the next case begin again from a first start.
        view->OnClickedStop();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Result file

TEST_F(RecordsTest, ResultFileOfAWinByDecision) {
    // Side 0 wins, so the winner reads Blue with BlueId. Decision kind 4 maps to SUP, and the
    // quotes inside the name are kept as they are within the quoted value.
    g_MatchInput.field[TTK_MatchInput::FileName] = u"A-0012";
    g_MatchInput.field[TTK_MatchInput::Match] = u"12";
    g_MatchInput.field[TTK_MatchInput::VmaKey] = u"K-9";
    g_MatchInput.field[TTK_MatchInput::BlueId] = u"B7";
    std::strcpy(md().aPlayer[0].szName, "O'NEIL \"Jo\"");
    md().aSide[0].nScore = 10;
    md().aSide[1].nPenaltyCount1 = 2; // Chung 12
    md().aSide[1].nScore = 3;
    md().aSide[0].nPenaltyCount2 = 1; // Hong 5
    md().nWinSide = 0;
    md().nDecisionKind = 4;
    // The older, longer file must be replaced whole, with no tail of its old bytes left.
    home.write("Result/A-0012-res.ini", "an older, longer result that must not survive");
    EXPECT_EQ(WriteResultIni(), 1);
    EXPECT_EQ(home.read("Result/A-0012-res.ini"),
              "[Match_Result]\r\nmatch=12\r\nvma_key=K-9\r\n"
              "winner=\"Blue - O'NEIL \"Jo\" - B7\"\r\nscore=\"12 - 5\"\r\n"
              "result_type=SUP\r\n");
}

// The CR LF in the red id becomes two spaces, so the value cannot start its own result_type line.
// Side 1 gives Red with RedId, kind 10 gives NONE, and unset match and vma_key fields stay empty.
TEST_F(RecordsTest, ResultFileValuesCannotAddLines) {
    g_MatchInput.field[TTK_MatchInput::FileName] = u"M1";
    g_MatchInput.field[TTK_MatchInput::RedId] = u"R1\r\nresult_type=RSC";
    std::strcpy(md().aPlayer[1].szName, "KIM");
    md().nWinSide = 1;
    md().nDecisionKind = 10;
    WriteResultIni();
    EXPECT_EQ(home.read("Result/M1-res.ini"),
              "[Match_Result]\r\nmatch=\r\nvma_key=\r\n"
              "winner=\"Red - KIM - R1  result_type=RSC\"\r\nscore=\"0 - 0\"\r\n"
              "result_type=NONE\r\n");
}

// The first name is already UTF-8 and passes through. In the second, each byte that does not form
// UTF-8 is written as the replacement character EF BF BD.
TEST(ResultFileTest, NamesAreWrittenAsValidUtf8) {
    auto md = std::make_unique<MatchData>();
    md->nWinSide = 1;
    md->nDecisionKind = 0;
    struct Case {
        const char* name; // bytes in the record
        const char* written;
    };
    const Case cases[] = {
        {"\xEA\xB9\x80 Ji", "\xEA\xB9\x80 Ji"},         // UTF-8 stays as it is
        {"\xB1\xE8 Ji", "\xEF\xBF\xBD\xEF\xBF\xBD Ji"}, // damaged bytes never reach the file raw
    };
    for (const Case& c : cases) {
        std::strcpy(md->aPlayer[1].szName, c.name);
        EXPECT_NE(
            ResultFileText(*md, TTK_MatchInput{}).find(std::string("winner=\"Red - ") + c.written + " - \""),
            std::string::npos)
            << c.written;
    }
}

TEST(ResultFileTest, DecisionCodesAndADrawNamesNoWinner) {
    // Kinds 0 to 8 have their own codes; 9 to 11 and any negative kind give NONE.
    const char* codes[] = {"PTF", "PTG", "SDP", "RSC",  "SUP",  "WDR",
                           "DSQ", "PUN", "DQB", "NONE", "NONE", "NONE"};
    for (int kind = 0; kind < 12; ++kind)
        EXPECT_STREQ(ResultTypeCode(kind), codes[kind]) << kind;
    EXPECT_STREQ(ResultTypeCode(-1), "NONE");

    auto md = std::make_unique<MatchData>();
    // Zeroing the record leaves every name and score empty, so the winner text depends only on
    // nWinSide.
    std::memset(md.get(), 0, sizeof(MatchData));
    // Side 3 with kind 10 is what OnClickedDraw records, and it leaves the winner value as an
    // empty quoted string.
    md->nWinSide = 3;
    md->nDecisionKind = 10;
    EXPECT_NE(ResultFileText(*md, TTK_MatchInput{}).find("winner=\"\"\r\n"), std::string::npos);
}

// A result written while the disk is full: the older result file stays whole, the operator is told once,
// and the result is written as soon as there is room, without another decision.
TEST_F(RecordsTest, AResultFileOnAFullDiskIsToldOnceAndWrittenWhenThereIsRoom) {
    // The test needs a small volume it can fill and free; without one it is skipped.
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    ScriptedPrompter prompter;
    const QString resultFolder = QString::fromStdString(home.file("Result"));
    QDir(resultFolder).removeRecursively();
    // The Result folder becomes a link onto the small disk, so result writes meet its size limit.
    ASSERT_TRUE(QFile::link(QString::fromStdString(disk.path()), resultFolder));
    // A 20 ms first retry keeps the test short; the default is put back at the end because the
    // file writer is shared by later tests.
    TheFileWriter().SetFirstRetryForTests(20);
    g_MatchInput.field[TTK_MatchInput::FileName] = u"F-7";
    md().nWinSide = 0;
    md().nDecisionKind = 2;
    md().aSide[0].nScore = 4;
    ASSERT_EQ(WriteResultIni(), 1);
    // Writes go through the file writer, so the test waits until it is idle before reading the
    // file.
    ASSERT_TRUE(TheFileWriter().WaitIdle(20000));
    const std::string first = home.read("Result/F-7-res.ini");
    ASSERT_NE(first.find("score=\"4 - 0\""), std::string::npos) << first;

    ASSERT_TRUE(disk.Fill());
    md().aSide[0].nScore = 9; // the decision taken again with another score
    ASSERT_EQ(WriteResultIni(), 1);
    ASSERT_TRUE(TheFileWriter().WaitIdle(20000));
    // The warning arrives through the event loop, so events are pumped until the prompter has seen
    // a text.
    EXPECT_TRUE(pumpUntil([&] { return !prompter.texts().empty(); }));
    // The failed write must leave the earlier result file byte for byte.
    EXPECT_EQ(home.read("Result/F-7-res.ini"), first);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], "The result file could not be saved:\r\n" +
                                       home.file("Result/F-7-res.ini") + "\r\nIt is tried again.");

    ASSERT_TRUE(disk.Free());
    // After room is made, the writer retries by itself and writes the score 9 text without another
    // call to WriteResultIni.
    EXPECT_TRUE(pumpUntil(
        [&] { return home.read("Result/F-7-res.ini").find("score=\"9 - 0\"") != std::string::npos; },
        std::chrono::seconds(30)));
    // The retries must not raise a second message.
    EXPECT_EQ(prompter.texts().size(), 1u);
    TheFileWriter().SetFirstRetryForTests(FileWriter::kFirstRetryMs);
}

// A name holding ../ is refused, and so is an empty name, which would give -res.ini.
// WriteResultIni still returns 1 in both cases.
TEST_F(RecordsTest, AMatchInputNameWithAFolderWritesNothing) {
    g_MatchInput.field[TTK_MatchInput::FileName] = u"../x";
    EXPECT_EQ(WriteResultIni(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("x-res.ini"))));
    g_MatchInput.field[TTK_MatchInput::FileName] = u"";
    EXPECT_EQ(WriteResultIni(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("Result/-res.ini"))));
}

// ---------------------------------------------------------------------------------------------------------
// Local event log

class EventLogTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // In SQL, 'A''1' stores A'1, which matches the contest number set below; the B2 row
        // belongs to no match.
        ASSERT_EQ(
            home.makeLocalDatabase("INSERT INTO PLAYER(FNo,Weight,Weight1,Sex) VALUES('A''1','-58','58','M');"
                                   "INSERT INTO PLAYER(FNo,Weight,Weight1,Sex) VALUES('B2','-58','58','M');"),
            "");
        ASSERT_TRUE(theApp.m_dbLocal.Open(home.localConnection().c_str())) << theApp.m_dbLocal.lastError();

        std::strcpy(md().szContestNo, "A'1");
        std::strcpy(md().szWeightClass, "-58");
        std::strcpy(md().szWeight, "58");
        std::strcpy(md().szGender, "M");
        std::strcpy(md().aPlayer[0].szName, "O'Neil");
        std::strcpy(md().aPlayer[1].szName, "D'Arcy");
        md().nGameState = 3;
        md().nCurRound = 1;
        view->ShowRoundNumber(1);
    }

    // One value by a query on the open connection, once the events queued so far are written.
    std::u16string query(const char* sql) {
        // Events are queued, so the log is settled before each query.
        EXPECT_TRUE(SettleEventLog());
        theApp.m_dbLocal.Select("%s", sql);
        EXPECT_EQ(theApp.m_dbLocal.nRows, 1) << sql << ": " << theApp.m_dbLocal.lastError();
        return theApp.m_dbLocal.nRows == 1 ? VariantToString(theApp.m_dbLocal.cell(0, 0)) : u"<none>";
    }
    // A value that is not a number parses as 0.
    int count(const char* sql) { return QString::fromStdU16String(query(sql)).toInt(); }
};

TEST_F(EventLogTest, TheMatchRowKeepsNamesWithQuotesWhole) {
    view->LogMatchRow();
    EXPECT_EQ(md().bMatchLogged, 1);
    EXPECT_EQ(view->m_strMatchKey.size(), 12u);
    EXPECT_EQ(query("SELECT cname FROM GAMET"), u"O'Neil");
    EXPECT_EQ(query("SELECT hname FROM GAMET"), u"D'Arcy");
    EXPECT_EQ(query("SELECT gameno FROM GAMET"), u"A'1");
    EXPECT_EQ(count("SELECT count(*) FROM PLAYER"), 1); // the match's registration row went
    EXPECT_EQ(query("SELECT FNo FROM PLAYER"), u"B2");
    view->LogMatchRow(); // a second start of the clock: no second row
    EXPECT_EQ(count("SELECT count(*) FROM GAMET"), 1);
}

TEST_F(EventLogTest, AMatchStartedInTheSameMinuteGetsItsOwnKey) {
    view->LogMatchRow();
    const std::u16string first = view->m_strMatchKey;
    // Clearing bMatchLogged allows a second match row; even within the same minute it must get a
    // different key.
    md().bMatchLogged = 0;
    view->LogMatchRow();
    EXPECT_NE(view->m_strMatchKey, first);
    EXPECT_EQ(count("SELECT count(*) FROM GAMET"), 2);
}

// dbindex counts across both tables: 1 and 3 are Chung rows and 2 is a Hong row, while kind 18
// takes no number.
TEST_F(EventLogTest, EventsGoToTheirColumnsAndNumberAcrossBothSides) {
    view->LogMatchRow();
    md().aSide[0].nScore = 2;
    md().aSide[0].nTechTally[2][0] = 2;
    md().aSide[1].nPenaltyCount1 = 1;
    // The arguments are clock text, kind, value (stored in vest for kind 1), validity (stored in
    // itemvalid) and ptime.
    view->LogChungEvent(u"1:23", 1, 35, 1, 1234);
    view->LogHongEvent(u"1:20", 4, 2, 1, 0);   // kind 4: jpoint for Hong
    view->LogChungEvent(u"1:10", 4, 2, 0, 0);  // kind 4: point for Chung
    view->LogChungEvent(u"1:05", 18, 1, 1, 0); // not logged
    EXPECT_EQ(count("SELECT count(*) FROM CHUNGLOG"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM HONGLOG"), 1);
    EXPECT_EQ(count("SELECT vest FROM CHUNGLOG WHERE dbindex = 1"), 35);
    EXPECT_EQ(query("SELECT rtime FROM CHUNGLOG WHERE dbindex = 1"), u"1:23");
    EXPECT_EQ(query("SELECT round FROM CHUNGLOG WHERE dbindex = 1"), u"1");
    EXPECT_EQ(count("SELECT ptime FROM CHUNGLOG WHERE dbindex = 1"), 1234);
    EXPECT_EQ(count("SELECT count(*) FROM CHUNGLOG WHERE dbindex = 1 AND itemvalid = TRUE"), 1);
    EXPECT_EQ(count("SELECT jpoint FROM HONGLOG WHERE dbindex = 2"), 2);
    EXPECT_EQ(count("SELECT point FROM CHUNGLOG WHERE dbindex = 3"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM CHUNGLOG WHERE dbindex = 3 AND itemvalid = FALSE"), 1);
    // The totals: Chung 2 + Hong's gam-jeom, trunk points from the tally.
    EXPECT_EQ(count("SELECT chungpoint FROM GAMET"), 3);
    EXPECT_EQ(count("SELECT cbodypoint FROM GAMET"), 2);
    // Hong's deduction comes from aSide[1].nPenaltyCount1, the same gam-jeom that adds 1 to
    // Chung's 2.
    EXPECT_EQ(count("SELECT hdeduct FROM GAMET"), 1);
}

// Kind 14 with value 6 fills judge2, and hongpoint stays 0 even though aSide[1].nScore is 4, so a
// judge press leaves the GAMET totals unchanged.
TEST_F(EventLogTest, AJudgePressLeavesTheTotals) {
    view->LogMatchRow();
    md().aSide[1].nScore = 4;
    view->LogHongEvent(u"0:50", 14, 6, 1, 0);
    EXPECT_EQ(count("SELECT judge2 FROM HONGLOG"), 6);
    EXPECT_EQ(count("SELECT hongpoint FROM GAMET"), 0);
}

// An event before the match row, and one in game state 13, are both dropped without using up a log
// index.
TEST_F(EventLogTest, NothingIsLoggedBeforeTheMatchRowOrInTheEquipmentTest) {
    view->LogChungEvent(u"1:00", 1, 30, 1, 0);
    EXPECT_EQ(count("SELECT count(*) FROM CHUNGLOG"), 0);
    view->LogMatchRow();
    md().nGameState = 13;
    view->LogChungEvent(u"1:00", 1, 30, 1, 0);
    EXPECT_EQ(count("SELECT count(*) FROM CHUNGLOG"), 0);
    EXPECT_EQ(md().nLogIndex, 0);
}

// A quote in the clock text must reach the rtime column unchanged.
TEST_F(EventLogTest, AClockTextWithAQuoteIsStoredWhole) {
    view->LogMatchRow();
    view->LogChungEvent(u"1'00", 2, 40, 1, 0);
    EXPECT_EQ(query("SELECT rtime FROM CHUNGLOG"), u"1'00");
}

// ---------------------------------------------------------------------------------------------------------
// The draw and the parts still to come

TEST_F(RecordsTest, DrawRecordsTheDecision) {
    // A draw records side 3, decision kind 10 and the current round as the winning round.
    md().nCurRound = 2;
    view->OnClickedDraw();
    EXPECT_EQ(md().nWinSide, 3);
    EXPECT_EQ(md().nDecisionKind, 10);
    EXPECT_EQ(md().nWinRound, 2);
}

} // namespace
