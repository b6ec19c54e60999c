// The nations' flags as the court shows them from the program folder: on the operator screen, the arena
// board, the winner displays and the round result pop-ups. Anything but a picture file under a flag's name,
// or a share that stops answering, never holds Finish or the close; a large animated flag holds no more
// memory than the places it is shown in.
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "controls/AnimatedPicture.h"
#include "controls/FlagPicture.h"
#include "match/WinnerDisplayDlg.h"
#include "platform/RegularFile.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorLayout.h"
#include "screens/ResultPopups.h"
#include "tests/platform/EventPump.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/support/FlagGif.h"
#include "tests/support/OddFiles.h"
#include "tests/support/TestCourt.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

class FlagFilesTest : public ::testing::Test, protected TestCourt {
protected:
    FlagFilesTest() {
        Put(md->szAppDirA, home.path().c_str());
        md->nMonitorCount = 2;
        md->nPrimaryRight = 1366;
        md->nPrimaryBottom = 768;
        md->nSecondRight = 1366 + 1920;
        md->nSecondBottom = 1080;
        md->nExtScrWidth = 1920;
        md->nExtScrHeight = 1080;
        md->nRound = 3;
        md->nCurRound = 1;
        md->nGameState = 3;
        md->bStandAloneMode = 1; // the operator's copies of the result pop-ups too
        md->nNationCount = 3;
        PutWide(md->aNation[1].wszField[3], QStringLiteral("AFG.gif"));
        PutWide(md->aNation[2].wszField[3], QStringLiteral("KOR.gif"));
        QImage korea(30, 20, QImage::Format_RGB32);
        korea.fill(QColor(0, 0, 200));
        EXPECT_TRUE(korea.save(Path("KOR.gif"), "PNG"));
    }
    // The contest loaded once the court is up (its start clears the players).
    void LoadPlayers() {
        Put(md->aPlayer[0].szName, "AHMADI Farzad");
        Put(md->aPlayer[1].szName, "KIM Minjun");
        md->aPlayer[0].nNation = 1; // Chung: Afghanistan
        md->aPlayer[1].nNation = 2; // Hong: Korea
    }
    QString Path(const char* flag) const { return QString::fromStdString(home.file("Img/Flag/")) + flag; }

    // Every flag control of the court: the operator screen's, the board's and the pop-ups' open now.
    static std::vector<CAnimatedPicture*> Flags(CMainWnd& view) {
        std::vector<CAnimatedPicture*> flags;
        for (QWidget* top : {static_cast<QWidget*>(&view), static_cast<QWidget*>(view.m_pExtScrDlg)})
            if (top)
                for (CAnimatedPicture* flag : top->findChildren<CAnimatedPicture*>())
                    flags.push_back(flag);
        return flags;
    }
    static bool Settled(CMainWnd& view) {
        for (CAnimatedPicture* flag : Flags(view))
            if (flag->IsLoading())
                return false;
        return true;
    }
};

// Chung's flag file is something else than a picture file, or sits on a share that stopped answering: the
// match shows it everywhere a flag is shown (both screens, the winner displays, the round result pop-ups),
// and Finish and the close return; a reader still held by the share is left behind. Hong's flag, a picture
// file, shows on every screen; so does Chung's through a link to a picture file.
TEST_F(FlagFilesTest, NoFlagFileHoldsFinishOrTheClose) {
    struct Case {
        const char* what;
        std::optional<OddFile> kind; // none: a share that stopped answering
        bool chungShown;
    };
    const Case cases[] = {
        {"a named pipe", OddFile::Pipe, false},
        {"a folder", OddFile::Folder, false},
        {"a device node", OddFile::Device, false},
        {"a link to a picture file", OddFile::LinkToFile, true},
        {"a share that stopped answering", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString afg = Path("AFG.gif");
        QDir(afg).removeRecursively();
        QFile::remove(afg);
        std::unique_ptr<platform::FileStall> stall;
        if (c.kind) {
            ASSERT_TRUE(MakeOddFile(*c.kind, afg, Path("KOR.gif")));
        } else {
            QImage flag(30, 20, QImage::Format_RGB32);
            flag.fill(QColor(0, 160, 0));
            ASSERT_TRUE(flag.save(afg, "PNG"));
            stall = std::make_unique<platform::FileStall>(afg);
        }
        // A Finish or a close that waits on the share after all is let go after a bound, and fails.
        auto rescue = std::make_unique<PipeRescue>(std::vector<QString>{afg}, [held = stall.get()] {
            if (!held || held->waiting() == 0)
                return false;
            held->release();
            return true;
        });
        md->nGameState = 3;
        md->nWinSide = 0; // Chung won
        {
            CMainWnd view;
            view.OnInitialUpdate();
            CExtScrDlg* board = view.m_pExtScrDlg;
            ASSERT_NE(board, nullptr);
            LoadPlayers();
            view.ShowPlayers();
            view.ShowWinnerScreens(true, true);
            view.ShowRoundWinnerScreens(0);
            ASSERT_FALSE(view.m_pWinDispDlg.isNull());
            ASSERT_FALSE(view.m_pGRndWinDispDlgOp.isNull());
            if (stall) {
                ASSERT_TRUE(pumpUntil([&] { return stall->waiting() >= 1; }));
            } else {
                ASSERT_TRUE(pumpUntil([&] { return Settled(view); }));
                EXPECT_EQ(board->Flag(false)->isVisibleTo(board), c.chungShown)
                    << "Chung's flag on the board";
                EXPECT_EQ(board->FlagFrameShown(false), c.chungShown);
                EXPECT_EQ(view.FlagPicture(OperatorIds::FlagChung)->isVisibleTo(&view), c.chungShown);
                auto* winner = view.m_pWinDispDlg->findChild<CAnimatedPicture*>();
                ASSERT_NE(winner, nullptr);
                EXPECT_EQ(winner->isVisibleTo(view.m_pWinDispDlg), c.chungShown) << "the winner display's";
                EXPECT_EQ(view.m_pGRndWinDispDlgOp->Flag()->isVisibleTo(view.m_pGRndWinDispDlgOp),
                          c.chungShown)
                    << "the operator's round result";
            }
            EXPECT_TRUE(board->Flag(true)->isVisibleTo(board)) << "Hong's flag on the board";
            EXPECT_TRUE(board->FlagFrameShown(true));

            prompter.answer(IDYES);
            view.OnClickedFinishGame();
            EXPECT_EQ(md->nGameState, 0);
            EXPECT_TRUE(view.m_pWinDispDlg.isNull()) << "Finish closed the winner display";
            EXPECT_TRUE(view.m_pGRndWinDispDlgOp.isNull()) << "and the round result";
            view.OnDestroy();
        } // closed
        EXPECT_FALSE(rescue->rescued()) << "Finish or the close waited on the flag file";
        rescue.reset();
        if (stall) {
            EXPECT_GE(stall->waiting(), 1) << "the share still holds a reader";
            stall.reset(); // the share answers: the readers left behind end on their own
        }
        QDir(afg).removeRecursively();
        QFile::remove(afg);
    }
}

// A four-frame 2048 x 2048 GIF flag, inside the reader's bounds, for both players: it plays on the board at
// 1920 and 1280 and on the operator screen, and every flag control and the pictures kept for them hold no
// more than the places it is shown in (each frame and the composition at the place's size).
TEST_F(FlagFilesTest, ALargeAnimatedFlagHoldsNoMoreThanWhereItIsShown) {
    const std::vector<QRgb> colours = {qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
    const QByteArray gif = FullFramesGif(2048, 2048, colours);
    ASSERT_LE(gif.size(), FlagPictures::kMaxFileBytes) << "inside the reader's bounds";
    QFile file(Path("BIG.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif);
    file.close();
    PutWide(md->aNation[1].wszField[3], QStringLiteral("BIG.gif"));
    PutWide(md->aNation[2].wszField[3], QStringLiteral("BIG.gif"));
    for (const int resolution : {0, 1}) {
        SCOPED_TRACE(resolution ? "1280" : "1920");
        md->nDisplayResolution = resolution;
        md->nExtScrWidth = resolution ? 1280 : 1920;
        md->nExtScrHeight = resolution ? 720 : 1080;
        CMainWnd view;
        view.OnInitialUpdate();
        CExtScrDlg* board = view.m_pExtScrDlg;
        ASSERT_NE(board, nullptr);
        LoadPlayers();
        const qint64 keptBefore = FlagPictures::KeptBytes();
        view.ShowPlayers();
        ASSERT_TRUE(pumpUntil([&] { return Settled(view); }));
        const std::vector<CAnimatedPicture*> shown = {board->Flag(false), board->Flag(true),
                                                      view.FlagPicture(OperatorIds::FlagChung),
                                                      view.FlagPicture(OperatorIds::FlagHong)};
        qint64 places = 0;
        for (CAnimatedPicture* flag : shown) {
            ASSERT_TRUE(flag->IsPlaying());
            ASSERT_EQ(flag->FrameCount(), 4);
            // A frame over the whole place (which one depends on how long the others took to read).
            const QColor centre = flag->Surface().pixelColor(flag->width() / 2, flag->height() / 2);
            EXPECT_NE(std::find(colours.begin(), colours.end(), centre.rgb()), colours.end());
            EXPECT_EQ(flag->Surface().pixelColor(flag->width() - 1, flag->height() - 1), centre);
            EXPECT_EQ(flag->Surface().pixelColor(0, 0), centre);
            const qint64 place = qint64(flag->width()) * flag->height() * 4;
            EXPECT_LE(flag->HeldBytes(), 6 * place) << "four frames, the composition and a saved area";
            places += place;
        }
        // Each size decoded once and kept once: the board's and the operator screen's.
        EXPECT_LE(FlagPictures::KeptBytes() - keptBefore, 4 * places);
        view.OnDestroy();
    }
}

} // namespace
