// The event log's faults in a running round: the disk under the program folder full, and another program
// holding the local database's write lock. The screen goes on taking hits, the operator is told once, and
// once the database takes writes again every hit shown is in the records, in order, each once, with totals
// that agree with the rows.
#include "tests/e2e/Court.h"

#include "app/FileWriter.h"
#include "app/Messages.h"
#include "app/VeziruduzApp.h"
#include "devices/DeviceReportText.h"
#include "records/EventLog.h"
#include "records/EventLogWriter.h"
#include "records/ExcelBook.h"
#include "records/MatchLog.h"
#include "records/MatchRecords.h"
#include "records/ResultBrowserDlg.h"
#include "screens/OperatorLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using ShownScores = std::vector<std::pair<int, int>>;

class RecordsFaultCourt : public Court {
protected:
    // A round under way on a court set up as the operator does.
    void StartRound() {
        ASSERT_NO_FATAL_FAILURE(ReadyCourt(0));
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 3);
    }
    // Hit number n: Chung's trunk kick or Hong's head kick by turns, half a second apart; returns once
    // the operator screen shows its score.
    void Hit(int n) {
        Advance(500);
        const std::pair<int, int> before = Shown();
        ASSERT_TRUE(n % 2 == 0 ? fake.SendHit("HV", md->nLevelBody + 10, kSock)
                               : fake.SendHit("CH", md->nLevelHead + 10, kSock));
        ASSERT_TRUE(Until([&] { return Shown() != before; })) << "hit " << n << " not shown";
        shown.push_back(Shown());
    }
    int DbErrors() const {
        const std::vector<std::string> texts = prompter.texts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), "DB Error!"));
    }
    // Every score shown is in the event logs, in the order shown and once, and the match row's totals are
    // the last score shown and agree with the rows.
    void ExpectRecordsAsShown() {
        ASSERT_TRUE(TheEventLogWriter().WaitWritten(60000)) << "the events were never written";
        std::vector<std::string> changes;
        std::pair<int, int> last{0, 0};
        for (const auto& score : shown) {
            changes.push_back(score.first != last.first ? "0|" + std::to_string(score.first - last.first)
                                                        : "1|" + std::to_string(score.second - last.second));
            last = score;
        }
        EXPECT_EQ(
            Rows("SELECT side, point FROM (SELECT 0 AS side, point, dbindex FROM CHUNGLOG WHERE point > "
                 "0 AND itemvalid = 1 UNION ALL SELECT 1, point, dbindex FROM HONGLOG WHERE point > 0 AND "
                 "itemvalid = 1) ORDER BY dbindex"),
            changes);
        EXPECT_EQ(Rows("SELECT count(*) = count(DISTINCT dbindex) FROM (SELECT dbindex FROM CHUNGLOG UNION "
                       "ALL SELECT dbindex FROM HONGLOG)"),
                  std::vector<std::string>{"1"});
        EXPECT_EQ(Rows("SELECT chungpoint, hongpoint, chungpoint = (SELECT coalesce(sum(point), 0) FROM "
                       "CHUNGLOG WHERE itemvalid = 1), hongpoint = (SELECT coalesce(sum(point), 0) FROM "
                       "HONGLOG WHERE itemvalid = 1) FROM GAMET"),
                  std::vector<std::string>{std::to_string(last.first) + "|" + std::to_string(last.second) +
                                           "|1|1"});
    }

    ShownScores shown;
};

// ---- the disk full ----

// The program folder on a small file system of the test's own (a tmpfs), which the test fills.
class DiskFullCourt : public RecordsFaultCourt {
protected:
    void PrepareFolder() override {
        const QString mountPoint = m_disk.path();
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "size=96m", "tmpfs", mountPoint});
        if (!mount.waitForFinished(20000) || mount.exitStatus() != QProcess::NormalExit ||
            mount.exitCode() != 0) {
            m_skip =
                "no small file system can be mounted here: " + mount.readAllStandardError().toStdString();
            return;
        }
        m_mounted = true;
        const std::string small = mountPoint.toStdString() + "/court/";
        std::error_code error;
        std::filesystem::copy(folder, small, std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        folder = small;
    }
    void TearDown() override {
        Court::TearDown();
        if (m_mounted)
            QProcess::execute("umount", {m_disk.path()});
    }
    // Writes a file until the file system takes no byte more.
    void FillDisk() {
        QFile filler(QString::fromStdString(folder + "filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (const qint64 chunk : {qint64{1} << 20, qint64{4096}, qint64{1}}) {
            const QByteArray block(chunk, 'x');
            while (filler.write(block) == chunk) {
            }
        }
        ASSERT_GT(filler.size(), 0);
    }

    QTemporaryDir m_disk;
    QTemporaryDir m_runtime2; // the instance-lock folder of a second start
    bool m_mounted = false;
    std::string m_skip;
};

TEST_F(DiskFullCourt, TheScreenGoesOnAndEveryHitShownIsWrittenOnceTheDiskHasRoomAgain) {
    if (!m_mounted)
        GTEST_SKIP() << m_skip;
    ASSERT_NO_FATAL_FAILURE(StartRound());
    for (int n = 0; n < 3; ++n)
        ASSERT_NO_FATAL_FAILURE(Hit(n));
    ASSERT_TRUE(TheEventLogWriter().WaitWritten(30000));

    ASSERT_NO_FATAL_FAILURE(FillDisk());
    for (int n = 3; n < 8; ++n)
        ASSERT_NO_FATAL_FAILURE(Hit(n));
    ASSERT_TRUE(Until([&] { return DbErrors() > 0; })) << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(md->nGameState, 3) << "the round goes on";

    ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "filler")));
    for (int n = 8; n < 10; ++n)
        ASSERT_NO_FATAL_FAILURE(Hit(n));
    ExpectRecordsAsShown();
    EXPECT_EQ(DbErrors(), 1);
}

// The disk fills up mid-match and the operator closes the program while it is still full. The match log
// on the disk stays its last whole save (the operator told once), and nothing shown is lost: the events
// shown during the fault wait in the event log's queue file, and the next start, with room on the disk
// again, writes them all, in order.
TEST_F(DiskFullCourt, NothingShownIsLostByACloseWhileTheDiskIsFull) {
    if (!m_mounted)
        GTEST_SKIP() << m_skip;
    ASSERT_NO_FATAL_FAILURE(StartRound());
    for (int n = 0; n < 3; ++n)
        ASSERT_NO_FATAL_FAILURE(Hit(n));
    ASSERT_TRUE(TheEventLogWriter().WaitWritten(30000));
    const auto logFile = [&] {
        const QStringList logs = QDir(QString::fromStdString(folder + "Log")).entryList({"*(No001).xls"});
        return logs.size() == 1 ? folder + "Log/" + logs[0].toStdString() : std::string();
    };
    const auto logLines = [&] {
        ExcelBook log;
        if (logFile().empty() || log.Load(logFile()) != 1)
            return -1;
        return log.Sheet(MatchLog::kEventSheet)->rows() - MatchLog::kFirstEventRow;
    };
    MatchLog::SaveNow();
    ASSERT_TRUE(TheFileWriter().WaitIdle(20000));
    const int linesBefore = logLines();
    ASSERT_GT(linesBefore, 0);

    ASSERT_NO_FATAL_FAILURE(FillDisk());
    for (int n = 3; n < 9; ++n)
        ASSERT_NO_FATAL_FAILURE(Hit(n));
    MatchLog::SaveNow();
    ASSERT_TRUE(Until([&] { return DbErrors() > 0; })) << ::testing::PrintToString(prompter.texts());
    const auto told = [&](const char* text) {
        const std::vector<std::string> texts = prompter.texts();
        return std::count(texts.begin(), texts.end(), text);
    };
    ASSERT_TRUE(Until([&] { return told("Log file save error!") > 0; }))
        << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(logLines(), linesBefore) << "the log on the disk is its last whole save";
    EXPECT_EQ(TheEventLogWriter().MemoryOnly(), 0) << "the queue file keeps room for the events shown";

    // Closed while the disk is full: the question says what is not saved yet.
    prompter.answer(IDYES);
    EXPECT_TRUE(frame->close());
    const std::vector<ScriptedPrompter::Box> boxes = prompter.boxes();
    ASSERT_FALSE(boxes.empty());
    const std::string question = QString::fromStdU16String(boxes.back().text).toStdString();
    EXPECT_NE(question.find("could not be saved yet"), std::string::npos) << question;
    EXPECT_NE(question.find("Are you sure to close this program?"), std::string::npos) << question;
    theApp.ExitInstance();
    theApp.m_dbLocal.Close();

    // The next start, with room again.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "filler")));
    const std::size_t toldBefore = prompter.texts().size();
    ASSERT_NO_FATAL_FAILURE(Start(m_runtime2.path().toStdString()));
    ExpectRecordsAsShown();
    EXPECT_EQ(prompter.texts().size(), toldBefore) << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(Rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// ---- the database locked by another program ----

using LockedDatabaseCourt = RecordsFaultCourt;

TEST_F(LockedDatabaseCourt, TheUserInterfaceAnswersAtOnceAndTheHitsAreWrittenWhenTheLockIsFree) {
    ASSERT_NO_FATAL_FAILURE(StartRound());
    for (int n = 0; n < 2; ++n)
        ASSERT_NO_FATAL_FAILURE(Hit(n));
    ASSERT_TRUE(TheEventLogWriter().WaitWritten(30000));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "Vevuvurer.edi").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int n = 2; n < 6; ++n) {
        ASSERT_NO_FATAL_FAILURE(Hit(n));
        // The same report handed to the operator view as the receiver's thread hands it: the view
        // returns at once, however long the lock is held.
        Advance(500);
        const std::pair<int, int> before = Shown();
        char text[64];
        FormatValidHitText(text, sizeof text, md->nLevelBody + 10, false, kSock);
        QElapsedTimer handled;
        handled.start();
        SendMessage(view->GetSafeHwnd(), UM_TRUNK_HIT, 1, reinterpret_cast<LPARAM>(text));
        EXPECT_LT(handled.elapsed(), 50) << "hit " << n;
        ASSERT_TRUE(Until([&] { return Shown() != before; }));
        shown.push_back(Shown());
    }
    ASSERT_TRUE(Until([&] { return DbErrors() > 0; })) << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(md->nGameState, 3);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ExpectRecordsAsShown();
    EXPECT_EQ(DbErrors(), 1);
}

// ---- two matches started in one minute ----

QDateTime g_logNow;
QDateTime LogClock() {
    return g_logNow;
}

// Match A (AAA ONE / AAA TWO, Chung's two trunk kicks) started at 10:30:02 and played until the program is
// closed; the program started again and match B (BBB ONE / BBB TWO, Hong's head kick) started at 10:30:51
// of the same minute and closed too; a third start. With the database free, or held by another program
// from before A until the third start: either way each match keeps its own records, in the database, in
// its Excel log and in the result browser.
class OneMinuteCourt : public RecordsFaultCourt {
protected:
    void TearDown() override {
        RecordsFaultCourt::TearDown();
        SetEventLogClock(nullptr);
    }
    // The operator closes the program with Yes; the next start takes another instance-lock folder.
    void Restart(QTemporaryDir& runtime) {
        prompter.answer(IDYES);
        EXPECT_TRUE(frame->close());
        theApp.ExitInstance();
        theApp.m_dbLocal.Close();
        ASSERT_NO_FATAL_FAILURE(Start(runtime.path().toStdString()));
    }
    // A match registered, loaded and paired, started at `at`, scored by `hits` (as Hit numbers them) and
    // stopped; returns the scores shown.
    std::pair<int, int> Play(QTime at, const std::string& contest, const QString& chung, const QString& hong,
                             std::initializer_list<int> hits) {
        g_logNow = QDateTime(QDate(2024, 5, 6), at);
        EXPECT_NO_FATAL_FAILURE(RegisterAndLoad(contest, chung, hong));
        EXPECT_NO_FATAL_FAILURE(PairDevices());
        CloseRegistration();
        Key(Qt::Key_Space);
        EXPECT_EQ(md->nGameState, 3);
        for (const int n : hits)
            EXPECT_NO_FATAL_FAILURE(Hit(n));
        Key(Qt::Key_Space);
        return Shown();
    }
    // The Excel logs of a contest, by their names: each one's header (contest and names) and its scoring
    // lines.
    std::vector<std::string> ExcelLogs(const char* contest) {
        std::vector<std::string> logs;
        for (const QString& name :
             QDir(QString::fromStdString(folder + "Log"))
                 .entryList({QStringLiteral("*(No%1)*.xls").arg(contest)}, QDir::Files)) {
            ExcelBook book;
            if (book.Load(folder + "Log/" + name.toStdString()) != 1) {
                logs.push_back(name.toStdString() + " does not read");
                continue;
            }
            const auto text = [&](int sheet, int row, int column) {
                const ExcelCell* cell = book.Sheet(sheet)->Peek(row, column);
                std::string value;
                return cell && cell->GetString(value) ? value : std::string("<none>");
            };
            std::string log = text(MatchLog::kHeaderSheet, 3, 3) + "|" + text(MatchLog::kHeaderSheet, 12, 3) +
                              "|" + text(MatchLog::kHeaderSheet, 13, 3);
            for (int row = MatchLog::kFirstEventRow; row < book.Sheet(MatchLog::kEventSheet)->rows(); ++row)
                if (const std::string line = text(MatchLog::kEventSheet, row, 2);
                    line.find(" point") != std::string::npos)
                    log += "|" + line;
            logs.push_back(log);
        }
        std::sort(logs.begin(), logs.end());
        return logs;
    }
    // The rows the result browser lists after a search without a criterion: names, points and the key.
    std::vector<std::string> Browsed() {
        std::vector<std::string> rows;
        WhenModal<CTK_ResViewDlg>([&rows](CTK_ResViewDlg& browser) {
            for (QPushButton* button : browser.findChildren<QPushButton*>())
                if (button->text() == "Search")
                    Click(button);
            for (int r = 0; r < browser.List()->rowCount(); ++r) {
                std::string row;
                for (const int column : {2, 3, 4, 5, CTK_ResViewDlg::kKeyColumn})
                    row += (row.empty() ? "" : "|") + browser.List()->item(r, column)->text().toStdString();
                rows.push_back(row);
            }
            browser.reject();
        });
        EXPECT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::ResultView)));
        return rows;
    }

    void PlayTwoMatchesInOneMinute(bool held) {
        SetEventLogClock(&LogClock);
        ASSERT_NO_FATAL_FAILURE(Configure(3, 0));
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "Vevuvurer.edi").c_str(), &other), SQLITE_OK);
        if (held) {
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const std::pair<int, int> a = Play(QTime(10, 30, 2), "001", "AAA ONE", "AAA TWO", {0, 2});
        ASSERT_NO_FATAL_FAILURE(Restart(m_runtime2));
        // The registration gives the next match the same contest number: the first one's row went when it
        // started.
        const std::pair<int, int> b = Play(QTime(10, 30, 51), "001", "BBB ONE", "BBB TWO", {1});
        ASSERT_NO_FATAL_FAILURE(Restart(m_runtime3));
        if (held) {
            ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(other);
        ASSERT_TRUE(TheEventLogWriter().WaitWritten(60000)) << "the events were never written";
        ASSERT_EQ(a, std::make_pair(4, 0));
        ASSERT_EQ(b.first, 0);
        const std::string bHong = std::to_string(b.second);

        EXPECT_EQ(
            Rows("SELECT keyvalue, gameno, cname, hname, chungpoint, hongpoint, (SELECT group_concat(point) "
                 "FROM CHUNGLOG l WHERE l.keyvalue = g.keyvalue AND point > 0), (SELECT "
                 "group_concat(point) FROM HONGLOG l WHERE l.keyvalue = g.keyvalue AND point > 0) FROM "
                 "GAMET g ORDER BY keyvalue"),
            (std::vector<std::string>{"202405061030|001|AAA ONE|AAA TWO|4|0|2,2|",
                                      "202405061031|001|BBB ONE|BBB TWO|0|" + bHong + "||" + bHong}));
        ASSERT_TRUE(TheFileWriter().WaitIdle(20000));
        EXPECT_EQ(ExcelLogs("001"),
                  (std::vector<std::string>{"001|AAA ONE|AAA TWO|Blue body point|Blue body point",
                                            "001|BBB ONE|BBB TWO|Red head point"}));
        EXPECT_EQ(Browsed(), (std::vector<std::string>{"BBB ONE|BBB TWO|0|" + bHong + "|202405061031",
                                                       "AAA ONE|AAA TWO|4|0|202405061030"}));
    }

    QTemporaryDir m_runtime2; // the instance-lock folders of the second and third starts
    QTemporaryDir m_runtime3;
};

TEST_F(OneMinuteCourt, TwoMatchesWithTheDatabaseFreeKeepTheirOwnRecords) {
    PlayTwoMatchesInOneMinute(false);
}

TEST_F(OneMinuteCourt, TwoMatchesWithTheDatabaseHeldAcrossTheRestartKeepTheirOwnRecords) {
    PlayTwoMatchesInOneMinute(true);
}

} // namespace
