// A court whose flag folder holds something else than a picture file under a nation's flag name: the contest
// with that nation is registered, loaded, played and decided, and Finish and the close of the program
// return; the flag is left out wherever it would show. A link to a picture file is the step beside: it
// shows.
#include "tests/e2e/Court.h"

#include "controls/AnimatedPicture.h"
#include "match/WinSelDlg.h"
#include "match/WinnerDisplayDlg.h"
#include "registration/RegDlg.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorLayout.h"
#include "tests/support/OddFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kChungNation = 1306;
constexpr int kRSCRow = 3; // of the winner selection

class FlagFilesCourt : public Court, public ::testing::WithParamInterface<OddFile> {
protected:
    // Afghanistan's flag, the nation table's row 1, becomes the thing under test.
    void PrepareFolder() override {
        const QString flags = QString::fromStdString(folder + "Img/Flag/");
        ASSERT_TRUE(MakeOddFile(GetParam(), flags + "AFG.gif", flags + "KOR.gif"));
    }
};

TEST_P(FlagFilesCourt, AContestWithTheNationPlaysAndFinishAndTheCloseReturn) {
    SCOPED_TRACE(OddFileName(GetParam()));
    const bool shown = GetParam() == OddFile::LinkToFile;
    // Finish or a close that waits on the pipe after all is let go after a bound, and fails.
    PipeRescue rescue({QString::fromStdString(folder + "Img/Flag/AFG.gif")});
    ASSERT_NO_FATAL_FAILURE(Configure(3, 0));

    // The contest registered with Chung from Afghanistan, then loaded.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1308)));
    CTK_RegDlg* dialog = view->m_pRegDlg;
    ASSERT_NE(dialog, nullptr);
    for (const auto& [id, name] : {std::pair{1302, "AHMADI Farzad"}, std::pair{1304, "LEE SEOYEON"}}) {
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(id)));
        QTest::keyClicks(dialog->GetDlgItem(id), QString::fromUtf8(name));
    }
    auto* nation = static_cast<QComboBox*>(dialog->GetDlgItem(kChungNation));
    nation->setFocus();
    QTest::keyClick(nation, Qt::Key_Home);
    QTest::keyClick(nation, Qt::Key_Down);
    ASSERT_EQ(nation->currentText(), "Afghanistan");
    ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1310)));
    ASSERT_NO_FATAL_FAILURE(LoadContest(*static_cast<QTableWidget*>(dialog->GetDlgItem(1279)), "001"));
    ASSERT_EQ(md->aPlayer[0].nNation, 1);
    ASSERT_NO_FATAL_FAILURE(PairDevices());
    CloseRegistration();

    // Both screens: the flag where the file is a picture, nothing (not even the board's frame) elsewhere.
    CExtScrDlg* board = view->m_pExtScrDlg;
    ASSERT_NE(board, nullptr);
    CAnimatedPicture* operatorFlag = view->FlagPicture(OperatorIds::FlagChung);
    ASSERT_TRUE(Until([&] { return !board->Flag(false)->IsLoading() && !operatorFlag->IsLoading(); }));
    EXPECT_EQ(board->Flag(false)->isVisibleTo(board), shown);
    EXPECT_EQ(board->FlagFrameShown(false), shown);
    EXPECT_EQ(operatorFlag->isVisibleTo(view), shown);

    // Played and decided for Chung: the winner display shows the flag the same way.
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    Advance(2000);
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 8);
    WhenModal<CTK_WinSelDlg>([](CTK_WinSelDlg& selection) {
        auto* list = static_cast<QComboBox*>(Child(selection, CTK_WinSelDlg::IDC_LIST));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < kRSCRow; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        Click(Child(selection, CTK_WinSelDlg::IDC_OK));
    });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::ChungWinner)));
    Deliver();
    ASSERT_EQ(md->nGameState, 11);
    ASSERT_FALSE(view->m_pWinDispDlg.isNull());
    auto* winnerFlag = view->m_pWinDispDlg->findChild<CAnimatedPicture*>();
    ASSERT_NE(winnerFlag, nullptr);
    ASSERT_TRUE(Until([&] { return !winnerFlag->IsLoading(); }));
    EXPECT_EQ(winnerFlag->isVisibleTo(view->m_pWinDispDlg), shown);

    prompter.answer(IDYES); // "Do you want finish the game?"
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::FinishGame)));
    EXPECT_EQ(md->nGameState, 0);
    EXPECT_TRUE(view->m_pWinDispDlg.isNull()) << "Finish closed the winner display";

    prompter.answer(IDYES); // "Are you sure to close this program?"
    EXPECT_TRUE(frame->close());
    Deliver();
    EXPECT_FALSE(rescue.rescued()) << "Finish or the close waited on the flag file";
}

INSTANTIATE_TEST_SUITE_P(FlagFiles, FlagFilesCourt,
                         ::testing::Values(OddFile::Pipe, OddFile::Folder, OddFile::Device,
                                           OddFile::LinkToFile),
                         [](const ::testing::TestParamInfo<OddFile>& info) {
                             switch (info.param) {
                             case OddFile::Pipe:
                                 return "NamedPipe";
                             case OddFile::Folder:
                                 return "Folder";
                             case OddFile::Device:
                                 return "DeviceNode";
                             case OddFile::LinkToFile:
                                 return "LinkToAPictureFile";
                             }
                             return "Other";
                         });

} // namespace
