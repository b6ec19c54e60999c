#include "app/AppGlobals.h"
#include "app/IniFiles.h"
#include "app/MainFrame.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Monitors.h"
#include "records/TournamentDb.h"
#include "records/TournamentStatements.h"
#include "records/TournamentWriteStore.h"
#include "records/TournamentWriter.h"
#include "screens/OperatorLayout.h"
#include "tests/platform/EventPump.h"
#include "tests/support/DialogContrast.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Remembers what the frame told it and whether the record still existed when the view went.
struct ViewLog {
    std::vector<int> monitorCountsAtDisplayChange;
    bool recordAliveAtViewEnd = false;
};

class RecordingView : public CMainWnd {
public:
    RecordingView(QWidget* parent, ViewLog& log) : CMainWnd(parent), m_log(log) {}
    ~RecordingView() override { m_log.recordAliveAtViewEnd = g_pMatchData != nullptr; }
    void OnDisplayChange() override {
        m_log.monitorCountsAtDisplayChange.push_back(g_pMatchData->nMonitorCount);
        CMainWnd::OnDisplayChange();
    }

private:
    ViewLog& m_log;
};

class RecordingFrame : public CMainFrame {
public:
    RecordingFrame(MonitorProvider& monitors, ViewLog& log) : CMainFrame(monitors), m_log(log) {}

protected:
    CMainWnd* CreateView() override { return new RecordingView(this, m_log); }

private:
    ViewLog& m_log;
};

MonitorRect Primary(int width, int height) {
    return {0, 0, width, height, true};
}

// Each test has its own program folder with an empty Rule.ini, so the rule settings take their
// replacement values, and answers the close question from a script.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() : m_savedAppDir(g_strAppDir) { g_strAppDir = home.widePath(); }
    ~FrameTest() override { g_strAppDir = m_savedAppDir; }

    TempHome home;
    ScriptedPrompter prompter;
    FakeMonitors monitors;
    ViewLog log;

private:
    std::u16string m_savedAppDir;
};

struct PlacementCase {
    const char* name;
    std::vector<MonitorRect> layout;
    const char16_t* displayResolution;
    QPoint position;
    QSize publicScreen;
};

TEST_F(FrameTest, PlacesItselfCentredOnThePrimaryAtItsFixedSize) {
    const PlacementCase cases[] = {
        {"1280x720 primary", {Primary(1280, 720)}, u"1", {0, 0}, {1280, 720}},
        {"1920x1080 primary", {Primary(1920, 1080)}, u"0", {320, 180}, {1920, 1080}},
        {"no resolution key", {Primary(1920, 1080)}, nullptr, {320, 180}, {1920, 1080}},
        // On this desktop a monitor may lie left of the primary: the frame still goes onto the primary.
        {"primary right of another",
         {{0, 0, 1280, 1024, false}, {1280, 0, 3200, 1080, true}},
         u"1",
         {1600, 180},
         {1280, 720}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        home.write("ini/Rule.ini", "");
        if (c.displayResolution) {
            ASSERT_TRUE(WriteIniString(u"Rule", u"Display_Resolution", c.displayResolution, u"Rule.ini"));
        }
        monitors.setLayout(c.layout);
        CMainFrame frame(monitors);
        frame.OnCreate();
        frame.show();
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("Belvanta V2.0.18H"));
        EXPECT_EQ(frame.frameGeometry().topLeft(), c.position);
        // Decorations thinner than the 1296x742 outer size allows for (offscreen: 2 px) leave the client
        // area at the view's size, and the outer size that much smaller.
        ASSERT_NE(frame.windowHandle(), nullptr);
        const QMargins margins = frame.windowHandle()->frameMargins();
        EXPECT_EQ(frame.frameGeometry().size(), QSize(1280, 720).grownBy(margins));
        EXPECT_EQ(frame.maximumSize(), QSize(1280, 720));
        EXPECT_EQ(QSize(g_pMatchData->nExtScrWidth, g_pMatchData->nExtScrHeight), c.publicScreen);
        EXPECT_EQ(frame.centralWidget(), frame.view());
    }
}

// The view paints the operator layout's 1280x720 and fills anything past it with the dark panel colour: a
// window larger than the layout showed dark strips right of and below the screen. On the 1366x768 operator
// screen and on the other operator screens the window is the view, and the view is the layout.
TEST_F(FrameTest, TheWindowShowsTheViewAndNothingBesideIt) {
    const QSize layout(OperatorLayout::Width, OperatorLayout::Height);
    const struct {
        QSize screen;
        QPoint position;
    } cases[] = {{{1366, 768}, {43, 24}}, {{1280, 720}, {0, 0}}, {{1920, 1080}, {320, 180}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        home.write("ini/Rule.ini", "");
        monitors.setLayout({Primary(c.screen.width(), c.screen.height())});
        CMainFrame frame(monitors);
        frame.OnCreate();
        frame.view()->SetupControls();
        frame.show();
        ASSERT_TRUE(pumpUntil([&] { return frame.windowHandle()->isExposed(); }));
        EXPECT_EQ(frame.frameGeometry().topLeft(), c.position);
        EXPECT_EQ(frame.view()->geometry(), frame.rect());

        // What the window shows, decorations aside: the layout, with no strip of the window beside it.
        EXPECT_EQ(frame.grab().size(), layout);
    }
}

struct MeasureCase {
    const char* name;
    std::vector<MonitorRect> layout;
    int count, primaryRight, primaryBottom, secondRight, secondBottom;
};

TEST_F(FrameTest, MeasuresOneTwoAndThreeMonitors) {
    const MeasureCase cases[] = {
        {"one", {Primary(1920, 1080)}, 1, 1920, 1080, 0, 0},
        {"two", {Primary(1366, 768), {1366, 0, 3286, 1080, false}}, 2, 1366, 768, 3286, 1080},
        {"secondary listed first",
         {{1920, 0, 3200, 720, false}, Primary(1920, 1080)},
         2,
         1920,
         1080,
         3200,
         720},
        // With three the last non-primary monitor in the platform's order is the public screen.
        {"three",
         {{1366, 0, 3286, 1080, false}, Primary(1366, 768), {3286, 0, 4566, 720, false}},
         3,
         1366,
         768,
         4566,
         720},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        monitors.setLayout(c.layout);
        CMainFrame frame(monitors);
        frame.OnCreate();
        const MatchData& md = *g_pMatchData;
        EXPECT_EQ(md.nMonitorCount, c.count);
        EXPECT_EQ(md.nPrimaryRight, c.primaryRight);
        EXPECT_EQ(md.nPrimaryBottom, c.primaryBottom);
        EXPECT_EQ(md.nSecondRight, c.secondRight);
        EXPECT_EQ(md.nSecondBottom, c.secondBottom);
    }
}

TEST_F(FrameTest, UnplugCountsAgainKeepsTheLostEdgesAndTellsTheViewAfterMeasuring) {
    monitors.setLayout({Primary(1920, 1080), {1920, 0, 3840, 1080, false}});
    RecordingFrame frame(monitors, log);
    frame.OnCreate();
    frame.show();
    const QPoint placed = frame.pos();

    monitors.setLayout({Primary(1920, 1080)});
    EXPECT_EQ(g_pMatchData->nMonitorCount, 1);
    EXPECT_EQ(g_pMatchData->nSecondRight, 3840);
    EXPECT_EQ(g_pMatchData->nSecondBottom, 1080);
    EXPECT_EQ(frame.pos(), placed);

    monitors.setLayout({Primary(1920, 1080), {1920, 0, 3200, 720, false}});
    EXPECT_EQ(g_pMatchData->nMonitorCount, 2);
    EXPECT_EQ(g_pMatchData->nSecondRight, 3200);
    EXPECT_EQ(log.monitorCountsAtDisplayChange, (std::vector<int>{1, 2}));
}

TEST_F(FrameTest, TheViewGoesBeforeTheRecordAndDisplayChangesStopWithTheFrame) {
    monitors.setLayout({Primary(1280, 720)});
    {
        RecordingFrame frame(monitors, log);
        frame.OnCreate();
        ASSERT_NE(g_pMatchData, nullptr);
    }
    EXPECT_TRUE(log.recordAliveAtViewEnd);
    EXPECT_EQ(g_pMatchData, nullptr);
    monitors.setLayout({Primary(1280, 720), {1280, 0, 3200, 1080, false}}); // must reach nothing
    EXPECT_TRUE(log.monitorCountsAtDisplayChange.empty());
}

struct CloseCase {
    const char* name;
    int bCloseNoAsk;
    int answer;
    bool asked;
    bool closes;
};

TEST_F(FrameTest, AsksBeforeClosingUnlessTold) {
    const CloseCase cases[] = {
        {"Yes closes", 0, IDYES, true, true},
        {"No keeps running", 0, IDNO, true, false},
        {"no question when told", 1, IDNO, false, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter answers;
        answers.answer(c.answer);
        monitors.setLayout({Primary(1920, 1080)});
        CMainFrame frame(monitors);
        frame.OnCreate();
        frame.show();
        g_pMatchData->bCloseNoAsk = c.bCloseNoAsk;
        g_pMatchData->nCourtNo = 7;

        EXPECT_EQ(frame.close(), c.closes);
        EXPECT_EQ(frame.isVisible(), !c.closes);
        EXPECT_EQ(g_pMatchData->nCourtNo, 7);
        const auto boxes = answers.boxes();
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes[0].text, u"Are you sure to close this program?");
            EXPECT_EQ(boxes[0].caption, u"Information");
            EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
        }
    }
}

// The close question and the program's boxes as the operator sees them, drawn by the real box: every text
// reads at 4.5:1 or more with each icon, and in the notice that takes no answer.
TEST_F(FrameTest, TheCloseQuestionAndTheBoxesReadWell) {
    monitors.setLayout({Primary(1920, 1080)});
    CMainFrame frame(monitors);
    frame.OnCreate();
    frame.show();
    g_pMatchData->bCloseNoAsk = 0;
    platform::Prompter* const scripted = platform::setPrompter(nullptr);
    std::vector<std::string> unreadable;
    const auto measure = [&](QMessageBox& box) {
        EXPECT_GE(ShownTexts(box).size(), 2u) << "the text and a button at least";
        for (const std::string& text : UnreadableTexts(box))
            unreadable.push_back(box.text().left(30).toStdString() + ": " + text);
    };
    // Measures the box once its loop runs, then answers it with No or OK.
    const auto measureAndAnswer = [&] {
        QTimer::singleShot(0, &frame, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            measure(*box);
            QAbstractButton* answer = box->button(QMessageBox::No);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        });
    };
    measureAndAnswer();
    EXPECT_FALSE(frame.close());
    for (const UINT flags : {MB_OK, MB_OK | MB_ICONERROR, MB_OK | MB_ICONWARNING,
                             MB_YESNO | MB_ICONINFORMATION, MB_YESNO | MB_ICONQUESTION}) {
        measureAndAnswer();
        MessageBox(frame.view()->GetSafeHwnd(), u"Please select one winner of this round!", u"Information",
                   flags);
    }
    ShowNoticeBox(frame.view()->GetSafeHwnd(), u"The video replay decision was not applied: not six tokens.");
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    ASSERT_NE(notice, nullptr);
    measure(*notice);
    notice->close();
    platform::setPrompter(scripted);
    EXPECT_EQ(unreadable, std::vector<std::string>{});
}

// Writes the results database has not taken are kept for the next start, and the close question says so
// first; when the disk does not take them, it says that a close loses them. The database here accepts the
// connection and never answers.
TEST_F(FrameTest, TheCloseQuestionSaysThatResultsWaitForTheResultsDatabase) {
    const struct {
        const char* name;
        bool diskRefuses; // a folder stands where the file would go
        const char16_t* told;
    } cases[] = {
        {"kept", false, u"They are kept and sent when the program starts again."},
        {"the disk refuses", true, u"They could not be kept on the disk: closing now loses them."},
    };
    monitors.setLayout({Primary(1920, 1080)});
    CMainFrame frame(monitors);
    frame.OnCreate();
    frame.show();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const std::string server =
        "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(silent.serverPort()) +
        ";Database=tournament;Uid=court;";
    const QString store = QString::fromStdString(TournamentWriteStorePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.diskRefuses) {
            QFile::remove(store);
            ASSERT_TRUE(QDir().mkpath(store));
        }
        ScriptedPrompter answers(IDNO);
        TheTournamentWriter().Start(server, 1, 1, TournamentWriteStorePath());
        TheTournamentWriter().Post({MatchStatusStatement("3", {"D1", "W2", "S3", "G4"})});
        ASSERT_TRUE(pumpUntil([] { return TheTournamentWriter().Pending().held; }, std::chrono::seconds(30)));
        if (c.diskRefuses) {
            ASSERT_TRUE(pumpUntil([] { return TheTournamentWriter().Pending().unkept; }));
        }

        EXPECT_FALSE(frame.close());
        ASSERT_EQ(answers.boxes().size(), 1u);
        EXPECT_EQ(answers.boxes()[0].text, u"Results DB not reached: 1 write(s) waiting\r\n" +
                                               std::u16string(c.told) +
                                               u"\r\n\r\nAre you sure to close this program?");
        TheTournamentWriter().Stop();
        TournamentKeptWrites kept;
        EXPECT_EQ(ReadTournamentWrites(TournamentWriteStorePath(), kept), !c.diskRefuses);
        EXPECT_EQ(kept.statements.size(), c.diskRefuses ? 0u : 1u);
        if (c.diskRefuses) {
            ASSERT_TRUE(QDir(store).removeRecursively());
        }
    }
}

TEST_F(FrameTest, TerminationClosesWithoutTheQuestionAndEndsAnOpenModalDialog) {
    ScriptedPrompter answers(IDNO);
    monitors.setLayout({Primary(1920, 1080)});
    CMainFrame frame(monitors);
    frame.OnCreate();
    frame.show();

    QDialog dialog(&frame);
    QTimer::singleShot(0, &frame, [&] {
        frame.closeWithoutAsking();
        EXPECT_FALSE(dialog.isVisible());
        dialog.reject(); // keeps a failing run from hanging in exec()
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(answers.boxes().empty());
}

TEST(ScreenMonitors, MeasuresTheScreensWithOuterEdges) {
    ScreenMonitors provider;
    const auto measured = provider.monitors();
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(measured.size(), static_cast<size_t>(screens.size()));
    int primaries = 0;
    for (size_t i = 0; i < measured.size(); ++i) {
        const QRect g = screens[static_cast<qsizetype>(i)]->geometry();
        EXPECT_EQ(measured[i].left, g.x());
        EXPECT_EQ(measured[i].right, g.x() + g.width());
        EXPECT_EQ(measured[i].bottom, g.y() + g.height());
        primaries += measured[i].primary ? 1 : 0;
    }
    EXPECT_EQ(primaries, 1);
}

} // namespace
