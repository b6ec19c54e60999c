// A match handed to the court as a match-input file: the External page set to the file supplier, the
// registration dialog's "Load VM File" picking the file, the match played, and the result file written
// beside the records when the match is decided.
#include "tests/e2e/Court.h"

#include "app/FileWriter.h"

#include "links/ExtItfWnd.h"
#include "match/WinSelDlg.h"
#include "records/ExcelBook.h"
#include "records/MatchLog.h"
#include "registration/RegDlg.h"
#include "screens/ExtScrDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kFileSupplier = 5;

// The file the match system leaves for the court: Chung (blue) in Hangul, short rounds.
const char kInputFile[] =
    "[Match_Input]\nmatch=12\nvma_key=V-1\nblue_name=김민준\nblue_id=B7\nblue_flag=KOR\n"
    "red_name=ROSS\nred_id=R9\nred_flag=GBR\ngender=male\nweight=-68 kg\n"
    "body_level=20\nhead_level=10\n[Timing]\nround_time=30\nrest_time=10\n";

class MatchInput : public Court {
protected:
    // The External page of the configuration: the OVR supplier that hands matches over as files, opened.
    void UseMatchInputFiles() {
        ASSERT_NE(OpenExternalPage(), nullptr);
        auto* supplier = qobject_cast<QComboBox*>(ExternalItem(CTK_ExtItfWnd::OvrSupplier));
        ASSERT_NE(supplier, nullptr);
        supplier->setFocus();
        QTest::keyClick(supplier, Qt::Key_Home);
        for (int i = 0; i < kFileSupplier; ++i)
            QTest::keyClick(supplier, Qt::Key_Down);
        ASSERT_EQ(supplier->currentIndex(), kFileSupplier);
        ASSERT_NO_FATAL_FAILURE(Click(ExternalItem(CTK_ExtItfWnd::OvrOpen)));
        ASSERT_EQ(md->bOvrConnected, 1);
        ASSERT_NO_FATAL_FAILURE(ConfirmConfiguration());
    }

    // The registration dialog's file button and the file picked in the file dialog it opens.
    void LoadFile(const QString& path) {
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(1308)));
        CTK_RegDlg* dialog = view->m_pRegDlg;
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetDlgItemText(1290), "Load VM File");
        // The standard file dialog of the window system: the file chosen and the dialog accepted.
        WhenModal<QFileDialog>([path](QFileDialog& files) {
            files.selectFile(path);
            auto* buttons = files.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            Click(buttons->button(QDialogButtonBox::Open));
        });
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1290)));
    }
};

TEST_F(MatchInput, TheDecidedMatchIsWrittenToItsResultFileAsTheScreensShowIt) {
    ASSERT_NO_FATAL_FAILURE(Configure(3, 0));
    ASSERT_NO_FATAL_FAILURE(UseMatchInputFiles());
    const QString input = QString::fromStdString(folder) + QStringLiteral("A-0012.ini");
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kInputFile);
    }
    ASSERT_NO_FATAL_FAILURE(LoadFile(input));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{});
    ASSERT_STREQ(md->szContestNo, "12");
    EXPECT_EQ(view->m_pRegDlg->GetDlgItemText(1302), QStringLiteral("김민준"));
    EXPECT_EQ(md->nLevelBody, 20);
    EXPECT_EQ(md->nLevelHead, 10);
    ASSERT_NO_FATAL_FAILURE(PairDevices());
    CloseRegistration();

    // Round 1: a trunk kick for Chung, a head kick for Hong, a gam-jeom against Hong by its button.
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    Advance(2000);
    ASSERT_TRUE(fake.SendHit("HV", 25, kSock));
    Scores({2, 0});
    Advance(2000);
    ASSERT_TRUE(fake.SendHit("CH", 15, kSock));
    Scores({2, 3});
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 8);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1134)));
    Scores({3, 3});
    Key(Qt::Key_Space);
    Advance(30000);
    ASSERT_EQ(md->nGameState, 5);
    Advance(11000);

    // Round 2: another trunk kick for Chung; round 3 runs out without a point.
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nCurRound, 2);
    Advance(3000);
    ASSERT_TRUE(fake.SendHit("HV", 30, kSock));
    Scores({5, 3});
    Advance(30000);
    Advance(11000);
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nCurRound, 3);
    prompter.answer(IDYES);
    Advance(31000);
    EXPECT_EQ(prompter.texts().back(), "Are you sure to end this game?");

    WhenModal<CTK_WinSelDlg>([](CTK_WinSelDlg& dialog) {
        Click(dialog.findChild<QWidget*>(QString::number(CTK_WinSelDlg::IDC_OK)));
    });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1068)));
    Deliver();
    ASSERT_EQ(md->nWinSide, 0);
    Scores({5, 3});
    EXPECT_EQ(view->m_pExtScrDlg->Score(0), 5);
    EXPECT_EQ(view->m_pExtScrDlg->Score(1), 3);
    EXPECT_EQ(Rows("SELECT gameno, cname, hname, chungpoint, hongpoint, hdeduct FROM GAMET"),
              std::vector<std::string>{"12|김민준|ROSS|5|3|1"});

    ASSERT_TRUE(TheFileWriter().WaitIdle(20000));
    QFile result(QString::fromStdString(folder) + QStringLiteral("Result/A-0012-res.ini"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << result.fileName().toStdString();
    EXPECT_EQ(result.readAll().toStdString(), "[Match_Result]\r\nmatch=12\r\nvma_key=V-1\r\n"
                                              "winner=\"Blue - 김민준 - B7\"\r\nscore=\"5 - 3\"\r\n"
                                              "result_type=PTF\r\n");
}

// The next match's file loaded over a decided match finishes that match first: its match log is completed
// with its own players and scores, not with those of the match the file brings; the next match gets a log
// of its own.
TEST_F(MatchInput, TheDecidedMatchFinishedByTheNextFileKeepsItsOwnPlayersInItsLog) {
    ASSERT_NO_FATAL_FAILURE(Configure(3, 0));
    ASSERT_NO_FATAL_FAILURE(UseMatchInputFiles());
    const auto write = [this](const QString& name, std::string text) {
        const QString path = QString::fromStdString(folder) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    };
    ASSERT_NO_FATAL_FAILURE(LoadFile(write(QStringLiteral("A-0012.ini"), kInputFile)));
    ASSERT_STREQ(md->szContestNo, "12");
    ASSERT_NO_FATAL_FAILURE(PairDevices());
    CloseRegistration();

    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    Advance(2000);
    ASSERT_TRUE(fake.SendHit("HV", 25, kSock));
    Scores({2, 0});
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 8);
    WhenModal<CTK_WinSelDlg>([](CTK_WinSelDlg& dialog) {
        Click(dialog.findChild<QWidget*>(QString::number(CTK_WinSelDlg::IDC_OK)));
    });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1068)));
    Deliver();
    ASSERT_EQ(md->nGameState, 11);

    std::string next = kInputFile;
    next.replace(next.find("match=12"), 8, "match=13");
    next.replace(next.find("blue_name=김민준"), std::string("blue_name=김민준").size(),
                 "blue_name=PARK JIHO");
    next.replace(next.find("red_name=ROSS"), 13, "red_name=EVANS");
    next.replace(next.find("red_flag=GBR"), 12, "red_flag=IRL");
    ASSERT_NO_FATAL_FAILURE(LoadFile(write(QStringLiteral("A-0013.ini"), next)));
    ASSERT_STREQ(md->szContestNo, "13");
    CloseRegistration();
    EXPECT_EQ(md->nGameState, 1);

    const auto log = [this](const char* contest) {
        const QStringList found = QDir(QString::fromStdString(folder + "Log"))
                                      .entryList({QStringLiteral("*(No%1).xls").arg(contest)}, QDir::Files);
        auto book = std::make_unique<ExcelBook>();
        EXPECT_EQ(found.size(), 1) << contest;
        if (found.size() != 1 || book->Load(folder + "Log/" + found[0].toStdString()) != 1)
            return std::unique_ptr<ExcelBook>();
        return book;
    };
    const auto text = [](ExcelBook& book, int sheet, int row, int column) {
        const ExcelCell* cell = book.Sheet(sheet)->Peek(row, column);
        if (!cell)
            return std::string("<none>");
        if (cell->kind() == ExcelCell::WideText)
            return QString::fromStdU16String(cell->wideText()).toStdString();
        std::string value;
        return cell->GetString(value) ? value : std::string("<not text>");
    };
    const auto integer = [](ExcelBook& book, int sheet, int row, int column) {
        const ExcelCell* cell = book.Sheet(sheet)->Peek(row, column);
        return cell && cell->kind() == ExcelCell::Integer ? cell->integer() : -1;
    };
    ASSERT_TRUE(TheFileWriter().WaitIdle(20000));
    const std::unique_ptr<ExcelBook> finished = log("12");
    ASSERT_NE(finished, nullptr);
    using MatchLog::kHeaderSheet;
    using MatchLog::kRoundSheet;
    EXPECT_EQ(text(*finished, kHeaderSheet, 3, 3), "12");
    EXPECT_EQ(text(*finished, kHeaderSheet, 12, 3), "김민준");
    EXPECT_NE(text(*finished, kHeaderSheet, 11, 3), "<none>") << "the match's end time";
    // Round 1 and the match totals, Chung's row and Hong's.
    for (const int row : {5, 25}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(*finished, kRoundSheet, row, 1), "김민준 - KOR");
        EXPECT_EQ(text(*finished, kRoundSheet, row + 1, 1), "ROSS - GBR");
        EXPECT_EQ(integer(*finished, kRoundSheet, row, 20), 2);
        EXPECT_EQ(integer(*finished, kRoundSheet, row + 1, 20), 0);
    }
    const std::unique_ptr<ExcelBook> started = log("13");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(text(*started, kHeaderSheet, 3, 3), "13");
    EXPECT_EQ(text(*started, kHeaderSheet, 12, 3), "PARK JIHO");
}

} // namespace
