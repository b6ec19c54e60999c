// What the screens cost the UI thread while a round runs and as its scores change.
//
// BM_RunningRound: the process's CPU while the real round clock runs in the event loop
// on a court started as the program starts it (the shipped settings, the operator screen on the first
// monitor and the public scoreboard on the second, both shown and painted by the offscreen platform), from
// the Start handler on. Two phases of the clock: whole seconds ("m:ss", the text changes once a second; the
// run starts at 2:00) and the last ten seconds (hundredths, the text changes every 10 ms; the clock is
// stopped and set to 0:10 as a peer's "time,round" sets it, and started again). Runs with the scoreboard
// shown or hidden (board), on a quiet machine or with every core kept busy (busy). Reported:
//   cpu_pct: CPU time (user + system) of the process per real time, in percent of one core, without the
//     load's threads; ui_cpu_pct: the UI thread's share of it (the clock, both screens' paints and their
//     hand-over to the display);
//   board_paints_per_s, board_kpx_per_s: the scoreboard's paint events per second and the pixels they
//     covered (thousands per second);
//   clock_steps: the round clock's steps over the run.
// Left out: outside links (none is open), the receiver and the devices (registered in the record as their
// pairing leaves them; no hits arrive: the figure is the clock's and the screens' alone), the sound output
// (the machine has no audio device). Each run takes 20 s (whole seconds) or 9 s (hundredths).
//
// BM_ScoreChange: the scoreboard's paint after both scores changed, as in a burst of points for both
// sides: the board's SetScores as the operator view's ShowScores calls it, then, a display frame later
// (the board's paint pacer), the paint the event loop runs. 300 changes of 1 to 7 points on each side,
// from 0 up past 100 (the three-digit scores are drawn smaller). Reported, quiet and busy: paint_cpu_p50_us,
// paint_cpu_p99_us, paint_cpu_max_us: the UI thread's CPU time in the event loop's turn that paints,
// which a busy machine's waits for a core leave out; board_kpx_per_paint: the pixels each paint covered.
// Left out: the scoring handler and the operator screen (the scores are set on the board alone), the round
// clock (not started). The digits' glyphs are prepared by the board's warm-up first, as in a match.
//   scoreboard_repaint_bench --benchmark_filter=ScoreChange
//
// BM_LastTenSecondsStep: one step of the round clock in its last ten seconds, the path the clock's timer
// runs: the view's ShowClock with the new hundredths (the operator's clock static and the public scoreboard's
// clock take the text and ask for the repaint of what changed), then the event loop's turn that paints both
// screens. 999 steps from 9.99 down to 0.01, a display frame apart (past the board's paint pacer, so each
// step is painted in its own turn). Reported, quiet and busy:
//   step_p50_us, step_p99_us, step_max_us: the real time from the call to the end of the turn that painted;
//   step_cpu_p50_us, step_cpu_p99_us, step_cpu_max_us: the UI thread's CPU time in it;
//   floor_p50_us, floor_p99_us, floor_max_us: the machine's floor beside it, the same measure of a turn of
//     the event loop that handles one posted event and paints nothing, taken between the steps;
//   operator_px_per_step, board_px_per_step: the pixels each screen painted per step (the operator's
//     clock and anything else of the view; the scoreboard).
// Left out: the clock's timer itself and its lateness (round_clock_bench), the team tag panel and the punch
// indicators a step may also repaint (no tag runs, punches are off), the receiver and the outside links.
// The whole-run CPU of the last ten seconds is BM_RunningRound's (hundredths:1); run both on a real display
// (QT_QPA_PLATFORM=xcb on a two-monitor X server) for what the program costs there.
//   scoreboard_repaint_bench --benchmark_filter=LastTenSeconds
#include "bench/BenchCourt.h"
#include "platform/ProcessUsage.h"
#include "screens/ExtScrDlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// The offscreen platform's monitors: the operator's and, to its right, the public scoreboard's.
constexpr char kScreens[] = R"({ "screens": [
  { "name": "operator", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96 },
  { "name": "public", "x": 1366, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96 }
] })";

// Counts a widget's paint events and the pixels they cover.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<double>(r.width()) * r.height();
        }
        return false;
    }
    int paints = 0;
    double pixels = 0;
};

// The public scoreboard beside the court's operator screen, at the size the frame sets from the display
// resolution; null, the benchmark skipped, when the two are not both shown.
CExtScrDlg* BothScreens(benchmark::State& state, BenchCourt& court) {
    CExtScrDlg* board = court.View().m_pExtScrDlg;
    if (court.Match().nMonitorCount < 2 || !board || !board->isVisible() || !court.View().isVisible()) {
        state.SkipWithError("the operator screen and the public scoreboard are not both shown");
        return nullptr;
    }
    board->ApplyResolution();
    return board;
}

void BM_RunningRound(benchmark::State& state) {
    const bool hundredths = state.range(0) != 0;
    const bool boardShown = state.range(1) != 0;
    const int runMs = hundredths ? 9'000 : 20'000;
    for (auto _ : state) {
        const ProgramStart program{{{u"Competition_Rule", u"0"}}}; // the points system: 2:00 rounds
        CMainWnd* view = nullptr;
        const auto court = MakeCourt(state, &view, &program);
        if (!court)
            return;
        CExtScrDlg* board = BothScreens(state, *court);
        if (!board)
            return;
        if (!boardShown)
            board->hide();
        PaintCounter counter;
        board->installEventFilter(&counter);
        QCoreApplication::processEvents();

        // The devices as their pairing leaves them registered.
        MatchData& md = court->Match();
        md.bRegBody[0] = md.bRegHead[0] = md.bRegBody[1] = md.bRegHead[1] = 1;
        md.bJudgeWired[0] = md.bJudgeWired[1] = md.bJudgeWired[2] = 1;
        view->OnClickedStart();
        if (md.nGameState != 3) {
            state.SkipWithError("the round did not start");
            return;
        }
        if (hundredths) {
            // As a peer sets the time: the clock stops at 0:10, and Start runs it on.
            view->SetRoundAndTime("10,1");
            view->OnClickedStart();
            if (md.nGameState != 3 || md.nRemainTime > 10'000) {
                state.SkipWithError("the clock did not run on from 0:10");
                return;
            }
        }
        counter.paints = 0;
        counter.pixels = 0;
        const auto load = MaybeLoad(state.range(2) != 0);
        const double loadCpuStart = load ? load->CpuSeconds() : 0;
        const double cpuStart = platform::processCpuSeconds();
        const double uiStart = platform::threadCpuSeconds();
        const int stepsStart = view->m_nRoundSteps;
        QElapsedTimer real;
        real.start();
        QTimer::singleShot(runMs, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        const double seconds = real.nsecsElapsed() / 1e9;
        const double cpu =
            platform::processCpuSeconds() - cpuStart - (load ? load->CpuSeconds() - loadCpuStart : 0);
        board->removeEventFilter(&counter);
        state.counters["cpu_pct"] = 100 * cpu / seconds;
        state.counters["ui_cpu_pct"] = 100 * (platform::threadCpuSeconds() - uiStart) / seconds;
        state.counters["board_paints_per_s"] = counter.paints / seconds;
        state.counters["board_kpx_per_s"] = counter.pixels / 1000 / seconds;
        state.counters["clock_steps"] = view->m_nRoundSteps - stepsStart;
    }
}
BENCHMARK(BM_RunningRound)
    ->ArgNames({"hundredths", "board", "busy"})
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_ScoreChange(benchmark::State& state) {
    for (auto _ : state) {
        const ProgramStart program{{{u"Competition_Rule", u"0"}}};
        CMainWnd* view = nullptr;
        const auto court = MakeCourt(state, &view, &program);
        if (!court)
            return;
        CExtScrDlg* board = view->m_pExtScrDlg;
        if (court->Match().nMonitorCount < 2 || !board || !board->isVisible()) {
            state.SkipWithError("the public scoreboard is not shown");
            return;
        }
        board->ApplyResolution();
        // The warm-up of the digits' glyphs runs in the event loop's idle turns.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        PaintCounter counter;
        board->installEventFilter(&counter);
        const auto load = MaybeLoad(state.range(0) != 0);
        std::vector<double> cpu;
        int chung = 0, hong = 0;
        for (int change = 0; change < 300; ++change) {
            chung += 1 + change % 7;
            hong += 1 + (change * 3 + 2) % 7;
            if (chung > 150 || hong > 150)
                chung = hong = change % 5;
            board->SetScores(chung, hong, court->Match().nReverseScreen);
            QThread::msleep(20); // past the pacer's frame: the request is painted at once
            const double start = platform::threadCpuSeconds();
            QCoreApplication::processEvents();
            cpu.push_back((platform::threadCpuSeconds() - start) * 1e6);
        }
        board->removeEventFilter(&counter);
        ReportPercentiles(state, cpu, "paint_cpu_");
        state.counters["board_kpx_per_paint"] = counter.paints ? counter.pixels / 1000 / counter.paints : 0;
        state.counters["paints"] = counter.paints;
    }
}
BENCHMARK(BM_ScoreChange)->Apply(QuietAndBusy<benchmark::kSecond>);

// Counts the pixels painted in a window and every widget in it (not in the windows it owns: the operator
// view owns the public scoreboard).
class WindowPaintCounter final : public QObject {
public:
    explicit WindowPaintCounter(QWidget& window) : m_window(window) {
        for (QWidget* widget : Widgets())
            widget->installEventFilter(this);
    }
    ~WindowPaintCounter() override {
        for (QWidget* widget : Widgets())
            widget->removeEventFilter(this);
    }
    WindowPaintCounter(const WindowPaintCounter&) = delete;
    WindowPaintCounter& operator=(const WindowPaintCounter&) = delete;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
                pixels += static_cast<double>(r.width()) * r.height();
            }
        return false;
    }
    double pixels = 0;

private:
    std::vector<QWidget*> Widgets() const {
        std::vector<QWidget*> widgets{&m_window};
        for (QWidget* child : m_window.findChildren<QWidget*>())
            if (child->window() == &m_window)
                widgets.push_back(child);
        return widgets;
    }
    QWidget& m_window;
};

void BM_LastTenSecondsStep(benchmark::State& state) {
    for (auto _ : state) {
        const ProgramStart program{{{u"Competition_Rule", u"0"}}};
        CMainWnd* view = nullptr;
        const auto court = MakeCourt(state, &view, &program);
        if (!court)
            return;
        CExtScrDlg* board = BothScreens(state, *court);
        if (!board)
            return;
        MatchData& md = court->Match();
        md.nGameState = 3; // a round running: the board's clock takes the running colours
        board->ApplyClockMode();
        view->UpdateStateDisplay();
        view->ShowClock(10, 10'000);
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 2000) // the board's glyph warm-up, as in a match
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        WindowPaintCounter operatorPaints(*view);
        WindowPaintCounter boardPaints(*board);
        const auto load = MaybeLoad(state.range(0) != 0);
        std::vector<double> wall, cpu, floor;
        for (int ms = 9'990; ms >= 10; ms -= 10) {
            QThread::msleep(20); // past the pacer's frame, as a step a frame after the last paint
            // The floor: a turn that handles one posted event and paints nothing.
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            floor.push_back(turn.nsecsElapsed() / 1e3);
            // The step.
            const double cpuStart = platform::threadCpuSeconds();
            turn.start();
            md.nRemainTime = ms;
            view->ShowClock(ms / 1000, ms);
            QCoreApplication::processEvents();
            wall.push_back(turn.nsecsElapsed() / 1e3);
            cpu.push_back((platform::threadCpuSeconds() - cpuStart) * 1e6);
        }
        ReportPercentiles(state, wall, "step_");
        ReportPercentiles(state, cpu, "step_cpu_");
        ReportPercentiles(state, floor, "floor_");
        state.counters["operator_px_per_step"] = operatorPaints.pixels / static_cast<double>(wall.size());
        state.counters["board_px_per_step"] = boardPaints.pixels / static_cast<double>(wall.size());
    }
}
BENCHMARK(BM_LastTenSecondsStep)->Apply(QuietAndBusy<benchmark::kSecond>);

} // namespace

int main(int argc, char** argv) {
    // The operator's monitor and the public scoreboard's, unless another platform is chosen.
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile screens(dir.filePath(QStringLiteral("screens.json")));
        if (!screens.open(QIODevice::WriteOnly) || screens.write(kScreens) < 0)
            return 1;
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
    }
    return RunBenchmarks(argc, argv);
}
