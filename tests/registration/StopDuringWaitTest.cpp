// The operator stops the round clock while the court waits for a frozen results server: the stop is applied
// at the time of the press, whatever the court waits for (the Registration dialog's look-up, a final write,
// a connect); the operator's other input is held meanwhile and acts once the wait is over. A PostgreSQL
// server of the test's own (scripts/test-postgres), frozen with SIGSTOP; skipped where none can be started.
#include "app/AppGlobals.h"
#include "app/FileWriter.h"
#include "app/MainWnd.h"
#include "app/Timers.h"
#include "devices/PacketDispatch.h"
#include "match/KeyFilter.h"
#include "platform/ModalLoop.h"
#include "platform/TickSource.h"
#include "records/ExcelBook.h"
#include "records/MatchLog.h"
#include "records/MatchRecords.h"
#include "records/TournamentDb.h"
#include "records/TournamentWriter.h"
#include "registration/RegDlg.h"
#include "screens/OperatorLayout.h"
#include "tests/platform/EventPump.h"
#include "tests/support/RunningRoundView.h"
#include "tests/support/TournamentServer.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr int kRegistration = 1308;

// The operator's input as the window system hands it over: queued, and taken by the event loop only where
// it takes input (a wait that held the operator's input would hold these too).
using Queued = QWindowSystemInterface::AsynchronousDelivery;

void PostClick(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(widget->window(), centre);
    const QPointF global = widget->mapToGlobal(centre);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease);
}

void PostKey(QWidget* widget, int key, const QString& text = {}) {
    QWindow* window = widget->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
}

class StopDuringWaitTest : public ::testing::Test, protected RunningRoundView {
protected:
    void SetUp() override {
        std::string why;
        if (!RunTestPostgres("start", own.path(), &server, &why))
            GTEST_SKIP() << "no PostgreSQL server of the test's own: " << why;
        SetTournamentMatchOfCourtThree(*md);
        md->bOvrConnected = 1;
        std::strcpy(md->szContestNo, "101");
        g_nReceiverPanId = 0x1234;
        MakeView();
        g_hMainWnd = view->GetSafeHwnd();
        keys = new KeyFilter(*view); // as the view's start-up makes it
        QFile logTemplate(QStringLiteral(BELVANTA_SOURCE_DIR "/resources/home/Log/Log file.xls"));
        ASSERT_TRUE(logTemplate.open(QIODevice::ReadOnly));
        home.write("Log/Log file.xls", logTemplate.readAll().toStdString());
        ASSERT_EQ(OpenMatchLog(u"stops.xls"), 1);
        view->m_bLogOpen = TRUE;
        ASSERT_TRUE(OpenTournamentDb(server));
        // 1:23 left in round 1, the clock running on the manual time.
        view->m_nShownSeconds = 83;
        view->ShowClockSeconds(83);
        view->m_nRoundTick = clock.now();
        view->SetTimer(TIMER_ROUND_CLOCK, 10);
    }
    void TearDown() override {
        if (server.empty())
            return;
        RunTestPostgres("resume", own.path()); // a frozen server would not stop
        EXPECT_TRUE(pumpUntil([] { return !TournamentWorkLeftBehind(); }, std::chrono::seconds(60)));
        CloseTournamentDb();
        view->m_bLogOpen = FALSE;
        CloseMatchLog();
        TheFileWriter().WaitIdle(20000);
        view.reset();
        g_hMainWnd = 0;
        g_nReceiverPanId = 0;
        g_MatchInfoCur = TTK_MatchInfo{};
        RunTestPostgres("stop", own.path());
    }

    std::string Clock() { return view->Static(OperatorIds::Clock)->text().toStdString(); }
    // The event line of the match log at index i: what it is, at which time.
    static std::string Logged(int i) {
        ExcelBook* book = MatchLog::OpenBook();
        std::string line;
        for (int column : {2, 3}) {
            const ExcelCell* cell =
                book ? book->Sheet(MatchLog::kEventSheet)->Peek(MatchLog::kFirstEventRow + i, column)
                     : nullptr;
            std::string text;
            if (cell && cell->kind() == ExcelCell::WideText)
                text = QString::fromStdU16String(cell->wideText()).toStdString();
            else if (cell)
                cell->GetString(text);
            line += (column == 2 ? "" : " at ") + text;
        }
        return line;
    }
    static int RegistrationWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<CTK_RegDlg*>(w) != nullptr;
        return n;
    }

    QTemporaryDir own;
    std::string server;
    platform::ManualTime clock{1000};
    KeyFilter* keys = nullptr; // the view's child
};

TEST_F(StopDuringWaitTest, TheStopActsAtThePressAndTheOtherInputAfterTheWait) {
    // The look-ups and the connect wait for the query worker, the final write for the writer.
    const auto queryWaits = [] { return TournamentWorkLeftBehind(); };
    const auto writeWaits = [] { return TheTournamentWriter().Pending().writes > 0; };
    struct Wait {
        const char* name;
        std::function<void(CMainWnd&)> step;
        std::function<bool()> waiting;
    };
    const Wait waits[] = {
        {"Registration opens",
         [](CMainWnd& v) { QTest::mouseClick(v.GetDlgItem(kRegistration), Qt::LeftButton); }, queryWaits},
        {"a final write", [](CMainWnd& v) { v.SendTournamentMatchFinished(); }, writeWaits},
        {"a connect", [this](CMainWnd&) { OpenTournamentDb(server); }, queryWaits},
    };
    struct Stop {
        const char* name;
        std::function<void(CMainWnd&)> press;
    };
    const Stop stops[] = {
        {"the Stop button", [](CMainWnd& v) { PostClick(v.GetDlgItem(OperatorIds::Stop)); }},
        {"Space", [](CMainWnd& v) { PostKey(&v, Qt::Key_Space, QStringLiteral(" ")); }},
        {"the up arrow", [](CMainWnd& v) { PostKey(&v, Qt::Key_Up); }},
    };
    int line = 0;
    for (const Wait& wait : waits)
        for (const Stop& stop : stops) {
            SCOPED_TRACE(std::string(wait.name) + ", " + stop.name);
            if (view->m_pRegDlg)
                view->m_pRegDlg->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(RegistrationWindows(), 0);
            md->nGameState = 3;
            view->m_nRoundTick = clock.now();
            view->SetTimer(TIMER_ROUND_CLOCK, 10);
            clock.advance(1000);
            const std::string running = Clock();
            ASSERT_TRUE(RunTestPostgres("pause", own.path()));

            // Once the court waits for the server: a second of the round and the operator's stop; a few of
            // the clock's steps later, three more seconds and a click on the Registration button; a few
            // steps later again the server wakes.
            bool returned = false;
            int phase = 0, ticks = 0, before = 0;
            std::string atPress, later;
            int windowsInTheWait = -1;
            QTimer during;
            QObject::connect(&during, &QTimer::timeout, [&] {
                if (phase == 0 && !wait.waiting())
                    return;
                EXPECT_FALSE(returned);
                if (phase > 0 && ++ticks < 6)
                    return; // the clock's timer steps meanwhile
                ticks = 0;
                switch (phase++) {
                case 0:
                    before = RegistrationWindows();
                    clock.advance(1000);
                    atPress = Clock();
                    stop.press(*view);
                    break;
                case 1:
                    clock.advance(3000);
                    break;
                case 2:
                    later = Clock();
                    PostClick(view->GetDlgItem(kRegistration));
                    break;
                case 3:
                    windowsInTheWait = RegistrationWindows() - before;
                    EXPECT_TRUE(RunTestPostgres("resume", own.path()));
                    break;
                default:
                    break;
                }
            });
            during.start(5);
            wait.step(*view);
            returned = true;
            during.stop();
            ASSERT_GE(phase, 4) << "the court never waited for the server, or not long enough";

            EXPECT_NE(atPress, running);
            EXPECT_EQ(later, atPress) << "the clock ran on after the operator's stop";
            EXPECT_EQ(md->nGameState, 8);
            clock.advance(2000);
            EXPECT_EQ(Clock(), atPress);
            EXPECT_EQ(Logged(line++), "Stop round 1 at " + atPress);
            // The Registration click waited for the end of the wait, then opened the one dialog.
            EXPECT_EQ(windowsInTheWait, 0);
            ASSERT_TRUE(pumpUntil([&] { return view->m_pRegDlg && view->m_pRegDlg->isVisible(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(RegistrationWindows(), 1);
            ASSERT_TRUE(pumpUntil([&] { return !queryWaits() && !writeWaits(); }, std::chrono::seconds(60)));
            ASSERT_TRUE(theApp.m_dbTournament.bOpen || OpenTournamentDb(server));
        }
}

// A dialog that opens during the wait (a timer's) is answered by the operator then, as outside a wait; its
// click is not held for the end of the wait.
TEST_F(StopDuringWaitTest, ADialogOpeningDuringTheWaitTakesItsOwnInput) {
    ASSERT_TRUE(RunTestPostgres("pause", own.path()));
    bool returned = false, opened = false;
    int answer = -1;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (opened || !TournamentWorkLeftBehind())
            return;
        opened = true;
        QDialog dialog(view.get());
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        QTimer::singleShot(5000, &dialog, &QDialog::reject); // a held click would leave it open
        const platform::ModalLoop loop(&dialog);             // as the program's dialogs run
        answer = dialog.exec();
        EXPECT_FALSE(returned);
        EXPECT_TRUE(RunTestPostgres("resume", own.path()));
    });
    during.start(5);
    QTest::mouseClick(view->GetDlgItem(kRegistration), Qt::LeftButton);
    returned = true;
    ASSERT_TRUE(opened);
    EXPECT_EQ(answer, QDialog::Accepted);
}

} // namespace
