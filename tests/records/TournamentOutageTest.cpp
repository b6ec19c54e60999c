// The tournament results database going away in the middle of a match: a PostgreSQL server of the test's
// own (scripts/test-postgres) is killed, or frozen with SIGSTOP, while scores, penalties, a round's end,
// the round's winner and the next round are written; the operator screen says that writes wait; the server
// comes back and every row ends with the values of the match, also when the program was closed and started
// again meanwhile. Skipped with the reason where no PostgreSQL server can be started.
#include "app/AdoObject.h"
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/MatchInfo.h"
#include "match/FlowNotices.h"
#include "match/WinSelDlg.h"
#include "platform/ProfileFile.h"
#include "records/MatchRecords.h"
#include "records/TournamentDb.h"
#include "records/TournamentStatements.h"
#include "records/TournamentWriteStore.h"
#include "records/TournamentWriter.h"
#include "tests/platform/EventPump.h"
#include "tests/support/ApartFromMachine.h"
#include "tests/support/TestCourt.h"
#include "tests/support/TournamentServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kFixture[] = {
    "INSERT INTO tkdtour VALUES ('T1', '1', 'Y', '1')",
    "INSERT INTO tkdgerursltm (tour_code, tour_cnt, dep_code, wei_code, stage_code, game_code, game_status)"
    " VALUES ('T1', '1', 'D1', 'W2', 'S3', 'G4', '1')",
    "INSERT INTO tkdgerursltd (tour_code, tour_cnt, dep_code, wei_code, stage_code, game_code, br_gubun)"
    " VALUES ('T1', '1', 'D1', 'W2', 'S3', 'G4', 'B'), ('T1', '1', 'D1', 'W2', 'S3', 'G4', 'R')",
};

// The notice of the operator screen about writes that wait.
constexpr int kBacklogNotice = 1560;

class TournamentOutageTest : public ::testing::Test, protected TestCourt {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        std::string why;
        if (!Server("start", &server, &why))
            GTEST_SKIP() << "no PostgreSQL server of the test's own: " << why;
        ASSERT_TRUE(db.Open(server.c_str())) << db.lastError();
        for (const char* sql : kFixture)
            ASSERT_TRUE(db.Execute("%s", sql)) << db.lastError();
        SetTournamentMatchOfCourtThree(*md);
        view = std::make_unique<CMainWnd>();
        view->SetupControls();
    }
    void TearDown() override {
        view.reset();
        CloseTournamentDb();
        SaveTournamentWrites(TournamentWriteStorePath(), {}); // what a failed test left behind
        db.Close();
        g_MatchInfoCur = TTK_MatchInfo{};
        if (!server.empty()) {
            Server("resume"); // a frozen server would not stop
            Server("stop");
        }
    }

    // Runs scripts/test-postgres with the action on the test's folder; its output goes to out.
    bool Server(const char* action, std::string* out = nullptr, std::string* why = nullptr) {
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(BELVANTA_SOURCE_DIR "/scripts/test-postgres"),
                                              QString::fromLatin1(action), folder.path()});
        const bool done = script.waitForFinished(180'000) && script.exitStatus() == QProcess::NormalExit &&
                          script.exitCode() == 0;
        if (out)
            *out = script.readAllStandardOutput().trimmed().toStdString();
        if (why)
            *why = script.readAllStandardError().trimmed().toStdString();
        return done;
    }
    std::vector<std::string> Row(const std::string& sql) {
        // The test's own look at the rows: a fresh connection, since the server came back.
        db.Close();
        EXPECT_TRUE(db.Open(server.c_str())) << db.lastError();
        db.Select("%s", sql.c_str());
        std::vector<std::string> out;
        for (int c = 0; c < db.nColumns && db.nRows == 1; ++c) {
            const DbVariant& v = db.cell(0, c);
            out.push_back(v.isNull() ? "<null>" : v.isInteger() ? std::to_string(v.asInt64()) : v.asText());
        }
        return out;
    }
    std::vector<std::string> Side(const char* side) {
        return Row(std::string("SELECT dukjum, gamjum, jumsu, dukjum1, gamjum1, dukjum2, gamjum2, win_cnt1, "
                               "win_cnt2, win_cnt FROM tkdgerursltd WHERE br_gubun = '") +
                   side + "'");
    }
    QLabel* Notice() { return qobject_cast<QLabel*>(view->GetDlgItem(kBacklogNotice)); }
    bool NoticeShown() { return Notice() && Notice()->isVisibleTo(view.get()); }

    QTemporaryDir folder;
    std::string server;
    CAdoObject db;
    std::unique_ptr<CMainWnd> view;
};

TEST_F(TournamentOutageTest, WritesMadeWhileTheServerIsAwayReachItWhenItIsBack) {
    struct Case {
        const char* away;
        const char* back;
    };
    const Case cases[] = {{"kill", "restart"}, {"pause", "resume"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        ASSERT_TRUE(db.Execute("UPDATE tkdgerursltm SET game_status = '1', curr_round = NULL"));
        ASSERT_TRUE(
            db.Execute("UPDATE tkdgerursltd SET dukjum = NULL, gamjum = NULL, jumsu = NULL, dukjum1 = "
                       "NULL, gamjum1 = NULL, dukjum2 = NULL, gamjum2 = NULL, win_cnt1 = NULL, "
                       "win_cnt2 = NULL, win_cnt = NULL"));
        std::memset(md->aSide, 0, sizeof md->aSide);
        std::memset(md->nRoundWinner, 0, sizeof md->nRoundWinner);
        // Short time-outs, so a frozen server is given up on soon.
        TheTournamentWriter().Start(server, 2, 2);

        // Round 1 starts and Chung scores while the server answers.
        md->nCurRound = 1;
        SetTournamentMatchPlaying();
        SetTournamentCurrentRound();
        md->aSide[0].nScore = md->aSide[0].nRoundScore[0] = 5;
        UpdateTournamentScore(0);
        ASSERT_TRUE(TheTournamentWriter().WaitIdle(30'000));
        ASSERT_EQ(Side("B")[0], "5");

        ASSERT_TRUE(Server(c.away));
        // Chung reaches 11, Hong gets a gam-jeom, the round ends, Chung wins it, round 2 starts and Hong
        // scores 4.
        md->aSide[0].nScore = md->aSide[0].nRoundScore[0] = 11;
        UpdateTournamentScore(0);
        md->aSide[1].nPenaltyCount1 = md->aSide[1].nRoundPenalty1[0] = 1;
        md->aSide[1].nRoundPenaltyPoints1[0] = 1;
        SendFlowNotices(*view, FlowStep::RoundEnd);
        md->nRoundWinner[0] = 1;
        md->aSide[0].nRoundWins = 1;
        UpdateTournamentWinCounts();
        md->nCurRound = 2;
        SendFlowNotices(*view, FlowStep::NextRound);
        md->aSide[1].nScore = md->aSide[1].nRoundScore[1] = 4;
        UpdateTournamentScore(1);

        // The operator sees that writes wait.
        ASSERT_TRUE(pumpUntil(
            [&] {
                view->ShowTournamentBacklog();
                return NoticeShown();
            },
            std::chrono::seconds(60)));
        const std::size_t waiting = TheTournamentWriter().Pending().writes;
        EXPECT_GE(waiting, 1u);
        EXPECT_EQ(Notice()->text().toStdString(),
                  "Results DB not reached: " + std::to_string(waiting) + " write(s) waiting");

        ASSERT_TRUE(Server(c.back));
        ASSERT_TRUE(TheTournamentWriter().WaitIdle(60'000)) << "every kept write reaches the server";
        EXPECT_EQ(TheTournamentWriter().FailedCount(), 0u);
        view->ShowTournamentBacklog();
        EXPECT_FALSE(NoticeShown()) << "the notice goes once nothing waits";

        EXPECT_EQ(Row("SELECT game_status, curr_round FROM tkdgerursltm"), (Texts{"2", "2"}));
        // Chung: 11 and Hong's gam-jeom, all in round 1, which Chung won.
        EXPECT_EQ(Side("B"), (Texts{"12", "0", "12", "12", "0", "0", "0", "1", "0", "1"}));
        // Hong: the gam-jeom of round 1, 4 points in round 2.
        EXPECT_EQ(Side("R"), (Texts{"4", "1", "4", "0", "1", "4", "0", "0", "0", "0"}));
        TheTournamentWriter().Stop();
    }
}

// The match is finished while the server is away: the operator is asked at once instead of after a long
// wait, and the finished status, kept like every other write, reaches the server once it is back.
TEST_F(TournamentOutageTest, AFinishWhileTheServerIsAwayIsAskedAboutAndStillWritten) {
    TheTournamentWriter().Start(server, 2, 2);
    md->nCurRound = 3;
    SetTournamentMatchPlaying();
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(30'000));
    ASSERT_TRUE(Server("kill"));
    md->aSide[0].nScore = md->aSide[0].nRoundScore[2] = 9;
    UpdateTournamentScore(0);
    ASSERT_TRUE(pumpUntil([] { return TheTournamentWriter().Pending().held; }, std::chrono::seconds(60)));
    EXPECT_FALSE(view->SendTournamentMatchFinished()) << "not written while the server is away";
    ASSERT_TRUE(Server("restart"));
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(60'000));
    EXPECT_EQ(Row("SELECT game_status FROM tkdgerursltm"), (Texts{"3"}));
    EXPECT_EQ(Row("SELECT dukjum, dukjum3 FROM tkdgerursltd WHERE br_gubun = 'B'"), (Texts{"9", "9"}));
}

// The server is killed mid-match; the match goes on to its decision and its finish, the operator asks to
// send the results again once, and the program is closed. The writes it kept, one per row with the newest
// values, reach the server after the next start, and every row ends with the values of the match.
TEST_F(TournamentOutageTest, WritesWaitingAtACloseReachTheServerAfterTheNextStart) {
    WriteTournamentServerSettings(server);
    ASSERT_TRUE(OpenTournamentDb(TournamentConnectionText(ReadTournamentServerSettings())));
    md->nRound = 3;
    md->nCurRound = 1;
    SetTournamentMatchPlaying();
    SetTournamentCurrentRound();
    md->aSide[0].nScore = md->aSide[0].nRoundScore[0] = 3;
    UpdateTournamentScore(0);
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(30'000));

    ASSERT_TRUE(Server("kill"));
    // Chung reaches 7 and Hong gets a gam-jeom in round 1, which Chung wins; Hong scores 2 in round 2.
    md->aSide[0].nScore = md->aSide[0].nRoundScore[0] = 7;
    UpdateTournamentScore(0);
    md->aSide[1].nPenaltyCount1 = md->aSide[1].nRoundPenalty1[0] = 1;
    md->aSide[1].nRoundPenaltyPoints1[0] = 1;
    UpdateTournamentScore(2);
    md->nRoundWinner[0] = 1;
    md->aSide[0].nRoundWins = 1;
    UpdateTournamentWinCounts();
    md->nCurRound = 2;
    SetTournamentCurrentRound();
    md->aSide[1].nScore = md->aSide[1].nRoundScore[1] = 2;
    UpdateTournamentScore(1);
    ASSERT_TRUE(pumpUntil([] { return TheTournamentWriter().Pending().held; }, std::chrono::seconds(60)));

    // Chung wins by decision: each side row is asked about, sent again once, then given up on; the match
    // is finished.
    md->nWinSide = 0;
    for (int answer : {IDYES, IDNO, IDOK, IDYES, IDNO, IDOK})
        prompter.answer(answer);
    EXPECT_FALSE(WriteTournamentDecision(1));
    EXPECT_EQ(prompter.texts(),
              (Texts{"Fail to sending the results[2]!!\r\nWould you send the results again?",
                     "Fail to sending the results[2]!!\r\nWould you send the results again?",
                     "Fail to sending the results[2]!!\r\nPlease inform the person concerned!",
                     "Fail to sending the results[3]!!\r\nWould you send the results again?",
                     "Fail to sending the results[3]!!\r\nWould you send the results again?",
                     "Fail to sending the results[3]!!\r\nPlease inform the person concerned!"}));
    EXPECT_FALSE(view->SendTournamentMatchFinished());

    // One write per row and column set: the side rows' round 1 and Hong's round 2, their win counts and
    // results, the match row's round, result and status.
    EXPECT_EQ(TheTournamentWriter().Pending().writes, 10u);
    view->ShowTournamentBacklog();
    ASSERT_TRUE(NoticeShown());
    EXPECT_EQ(Notice()->text().toStdString(), "Results DB not reached: 10 write(s) waiting");
    EXPECT_EQ(QString::fromStdU16String(TournamentCloseWarning()).toStdString(),
              "Results DB not reached: 10 write(s) waiting\r\nThey are kept and sent when the program starts "
              "again.\r\n\r\n");

    // The program closes (its end stops the writer), and the server comes back while it is closed.
    TheTournamentWriter().Stop();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(TournamentWriteStorePath())));
    EXPECT_EQ(TheTournamentWriter().Pending().writes, 0u) << "what waits is on the disk only";
    ASSERT_TRUE(Server("restart"));
    EXPECT_EQ(Row("SELECT game_status FROM tkdgerursltm"), (Texts{"2"})) << "nothing reached it yet";

    // The next start sends them, without the operator connecting.
    ResumeKeptTournamentWrites();
    ASSERT_TRUE(
        pumpUntil([] { return TheTournamentWriter().WrittenCount() == 10; }, std::chrono::seconds(60)));
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(60'000));
    EXPECT_EQ(TheTournamentWriter().FailedCount(), 0u);
    EXPECT_TRUE(pumpUntil([] { return !QFile::exists(QString::fromStdString(TournamentWriteStorePath())); }));

    EXPECT_EQ(Row("SELECT game_status, curr_round, result_code, ext_yn, bigo FROM tkdgerursltm"),
              (Texts{"3", "2", "01", "N", ""}));
    const std::string sides = "SELECT dukjum, gamjum, jumsu, dukjum1, gamjum1, dukjum2, gamjum2, win_cnt1, "
                              "win_cnt2, win_cnt3, win_cnt4, win_cnt, result, sup FROM tkdgerursltd "
                              "WHERE br_gubun = ";
    // Chung: 7 and Hong's gam-jeom, all in round 1, which Chung won; the match's winner.
    EXPECT_EQ(Row(sides + "'B'"),
              (Texts{"8", "0", "8", "8", "0", "<null>", "<null>", "1", "0", "0", "0", "1", "\u25CB", ""}));
    // Hong: the gam-jeom of round 1, 2 points in round 2; the loser.
    EXPECT_EQ(Row(sides + "'R'"),
              (Texts{"2", "1", "2", "0", "1", "2", "0", "0", "0", "0", "0", "0", "\u2169", ""}));
}

// A server that hangs (SIGSTOP) while a write is under way: the operator screen shows the waiting write
// within a second or two although the statement's time-out is far longer, the write is kept on the disk
// meanwhile, and it is written once the server goes on.
TEST_F(TournamentOutageTest, AHungServersWaitingWritesShowAtOnce) {
    TheTournamentWriter().Start(server, 2, 40, TournamentWriteStorePath());
    md->nCurRound = 1;
    SetTournamentMatchPlaying();
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(30'000));
    view->ShowTournamentBacklog();
    EXPECT_FALSE(NoticeShown());

    ASSERT_TRUE(Server("pause"));
    md->aSide[1].nScore = md->aSide[1].nRoundScore[0] = 6;
    UpdateTournamentScore(1);
    ASSERT_TRUE(pumpUntil(
        [&] {
            view->ShowTournamentBacklog();
            return NoticeShown();
        },
        std::chrono::seconds(25)))
        << "shown long before the statement's time-out of 40 s";
    EXPECT_EQ(Notice()->text().toStdString(), "Results DB not reached: 1 write(s) waiting");
    TournamentKeptWrites kept;
    EXPECT_TRUE(pumpUntil([&] {
        return ReadTournamentWrites(TournamentWriteStorePath(), kept) && kept.statements.size() == 1;
    })) << "a crash now would not lose it";

    ASSERT_TRUE(Server("resume"));
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(60'000));
    EXPECT_EQ(Row("SELECT dukjum, dukjum1 FROM tkdgerursltd WHERE br_gubun = 'R'"), (Texts{"6", "6"}));
    view->ShowTournamentBacklog();
    EXPECT_FALSE(NoticeShown());
    EXPECT_TRUE(pumpUntil([] { return !QFile::exists(QString::fromStdString(TournamentWriteStorePath())); }));
}

// A server frozen in the middle of a write while the court closes the results connection: the close comes
// back after its bound, the screen turning meanwhile, with the write kept on the disk; connecting again is
// refused while the writer still waits; when the server wakes, the writer left behind writes the row and
// ends.
TEST_F(TournamentOutageTest, AServerFrozenInAWriteNeverHoldsTheCloseAndTheWriteIsKept) {
    WriteTournamentServerSettings(server);
    ASSERT_TRUE(OpenTournamentDb(TournamentConnectionText(ReadTournamentServerSettings())));
    md->nCurRound = 1;
    SetTournamentMatchPlaying();
    ASSERT_TRUE(TheTournamentWriter().WaitIdle(30'000));

    ASSERT_TRUE(Server("pause"));
    md->aSide[1].nScore = md->aSide[1].nRoundScore[0] = 6;
    UpdateTournamentScore(1);
    ASSERT_TRUE(pumpUntil([] { return TheTournamentWriter().Pending().held; }, std::chrono::seconds(60)));
    bool turned = false;
    QTimer::singleShot(50, [&] { turned = true; });
    CloseTournamentDb();
    EXPECT_TRUE(turned) << "the screen went on while the writer was waited for";
    EXPECT_TRUE(TournamentWorkLeftBehind());
    TournamentKeptWrites kept;
    ASSERT_TRUE(ReadTournamentWrites(TournamentWriteStorePath(), kept));
    ASSERT_EQ(kept.statements.size(), 1u);
    EXPECT_NE(kept.statements[0].sql.find("dukjum"), std::string::npos) << kept.statements[0].sql;

    // One step off: the operator connects again while the writer still waits for the frozen server.
    prompter.answer(IDYES);
    view->ConnectTournamentDb();
    EXPECT_EQ(prompter.texts(),
              (Texts{"Are you sure to connect to the OVR system?", "DB Connection Error!"}));
    EXPECT_EQ(md->bOvrConnected, 0);

    ASSERT_TRUE(Server("resume"));
    ASSERT_TRUE(pumpUntil([] { return !TournamentWorkLeftBehind(); }, std::chrono::seconds(60)));
    EXPECT_EQ(Row("SELECT dukjum, dukjum1 FROM tkdgerursltd WHERE br_gubun = 'R'"), (Texts{"6", "6"}));
    TheTournamentWriter().Stop();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TournamentWriteStorePath()))) << "nothing waits";
}

// The program itself, told by the system to end (SIGTERM) while its writer is in the middle of a statement
// on a server that then freezes: it ends all the same, the write kept on the disk, and a start right after
// is not refused as a second instance.
TEST_F(TournamentOutageTest, TheProgramEndsWhileAFrozenServerHoldsItsWriterAndStartsAgain) {
    // Started apart from the machine's single-instance lock, so that another copy of the machine (another
    // test run's, an operator's) neither refuses it nor is refused.
    if (const std::string why = WhyNotApart(); !why.empty())
        GTEST_SKIP() << "the program cannot be started apart from the machine's other copies: " << why;
    QTemporaryDir court;
    ASSERT_TRUE(court.isValid());
    const QString home = court.path() + QStringLiteral("/home/");
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"),
                                {QStringLiteral(BELVANTA_SOURCE_DIR "/scripts/prepare-home"), home}),
              0);
    // Its Rule.ini names this server, and a killed run left a write for it.
    const std::u16string appDir = g_strAppDir;
    g_strAppDir = home.toStdU16String();
    WriteTournamentServerSettings(server);
    ASSERT_TRUE(platform::flushProfileWrites(10'000));
    const std::string connection = TournamentConnectionText(ReadTournamentServerSettings());
    g_strAppDir = appDir;
    const std::string store = home.toStdString() + "TournamentWrites.queue";
    ASSERT_TRUE(
        SaveTournamentWrites(store, {TournamentServerOf(connection),
                                     {MatchStatusStatement("2", CurrentTournamentCodes(g_MatchInfoCur))}}));

    // Another session holds the match table, so the program's write waits inside the server.
    auto locker = std::make_shared<CAdoObject>();
    locker->SetTimeouts(10, 120);
    ASSERT_TRUE(locker->Open(server.c_str())) << locker->lastError();
    std::thread hold([locker] {
        locker->Execute(
            "DO $$ BEGIN LOCK TABLE tkdgerursltm IN ACCESS EXCLUSIVE MODE; PERFORM pg_sleep(20); END $$");
    });
    const auto count = [&](const char* sql) {
        db.Select("%s", sql);
        return db.nRows == 1 && db.cell(0, 0).isInteger() ? db.cell(0, 0).asInt64() : -1;
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            return count("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE "
                         "c.relname = 'tkdgerursltm' AND l.mode = 'AccessExclusiveLock' AND l.granted") == 1;
        },
        std::chrono::seconds(60)));

    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BELVANTA_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("BELVANTA_RECEIVER"),
                       QStringLiteral("/nonexistent/belvanta-test-receiver"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    StartApart(program, QStringLiteral(BELVANTA_PROGRAM));
    ASSERT_TRUE(program.waitForStarted(60'000));
    ASSERT_TRUE(pumpUntil(
        [&] {
            return count("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                         "query LIKE 'update tkdgerursltm%'") == 1;
        },
        std::chrono::seconds(60)))
        << program.readAll().toStdString();
    db.Close(); // the test's own connection would wait on the frozen server too
    ASSERT_TRUE(Server("pause"));

    program.terminate();
    const bool ended = program.waitForFinished(120'000);
    if (!ended) {
        program.kill();
        program.waitForFinished(60'000);
    }
    EXPECT_TRUE(ended) << "the program's end waited for the frozen server";
    TournamentKeptWrites kept;
    ASSERT_TRUE(ReadTournamentWrites(store, kept));
    EXPECT_EQ(kept.statements.size(), 1u) << "the write under way is kept for the next start";

    QProcess again;
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::MergedChannels);
    StartApart(again, QStringLiteral(BELVANTA_PROGRAM));
    ASSERT_TRUE(again.waitForStarted(60'000));
    std::string output;
    const bool started = pumpUntil(
        [&] {
            again.waitForReadyRead(100);
            output += again.readAll().toStdString();
            return output.find("write(s) of an earlier run wait to be sent") != std::string::npos ||
                   again.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(started && again.state() == QProcess::Running) << output;
    EXPECT_EQ(output.find("This program has already started."), std::string::npos) << output;
    again.terminate();
    if (!again.waitForFinished(120'000)) {
        again.kill();
        again.waitForFinished(60'000);
    }
    ASSERT_TRUE(Server("resume"));
    hold.join();
}

} // namespace
