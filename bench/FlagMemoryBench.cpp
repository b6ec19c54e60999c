// The program's resident memory with large flags. A court started as the program starts it (the
// shipped settings, the operator screen and the public scoreboard on a second monitor at 1920 x 1080, the
// program's heap reserve), a match whose players come from two nations of the shipped table, and their
// flags shown on both screens: the operator screen's two flags and the board's two, each read and decoded
// by its control's reader for the size it is shown at. Each figure is taken in a process of its own (the
// benchmark starts itself again, so nothing one figure left stays in the next), once every flag shows and
// the animations have run for three seconds, the median of three such processes:
//   resident_MiB: the resident set (VmRSS) with `large_flags` of the two players' flags a four-frame
//     2048 x 2048 GIF of about 6 MB (made here by code, each frame covering the whole picture), or with
//     `still` a 2048 x 2048 PNG (made by Qt), and the other with its shipped flag;
//   shipped_MiB: the baseline beside it, both flags the shipped ones (Debian's iso-flags-png-320x240
//     pictures, as scripts/prepare-home puts them into a program folder);
//   over_shipped_MiB: the difference. Two large flags must cost at most 20 MiB over the shipped ones.
// Memory is measured, not time, so the machine is left quiet. Left out: the frame window and the instance
// lock, the receiver link (no receiver is found; the box that says so is answered at once), the winner
// displays and the round result pop-ups (they show the same flags later, from the kept pictures), and
// memory the system shares with other processes beyond what VmRSS counts. A process that cannot show a
// flag fails the run.
//   flag_memory_bench
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "bench/BenchCourt.h"
#include "controls/AnimatedPicture.h"
#include "platform/ProcessUsage.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorLayout.h"
#include "tests/support/FlagGif.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A child's number of large flags, and " still" for the PNG.
constexpr char kCaseVariable[] = "BELVANTA_FLAG_MEMORY_CASE";
constexpr char kShippedFlags[] = "/usr/share/iso-flags-png-320x240/";
constexpr int kProcesses = 3;

// The shipped table's rows of the two players' nations, by their ISO codes.
constexpr const char16_t* kNations[2] = {u"KR", u"US"};

int NationRow(const MatchData& md, std::u16string_view iso) {
    for (int row = 1; row < std::min(md.nNationCount, kNationRows); ++row)
        if (std::u16string_view(md.aNation[row].wszField[1]) == iso)
            return row;
    return 0;
}

// The players' flags: the operator screen's two and the board's two.
std::vector<CAnimatedPicture*> Flags(CMainWnd& view) {
    return {view.FlagPicture(OperatorIds::FlagChung), view.FlagPicture(OperatorIds::FlagHong),
            view.m_pExtScrDlg->Flag(false), view.m_pExtScrDlg->Flag(true)};
}

// The bytes of a large flag: the animated GIF, or (`still`) a 2048 x 2048 PNG of four coloured quarters.
QByteArray LargeFlag(bool still) {
    if (!still)
        return FullFramesGif(2048, 2048,
                             {qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)});
    QImage picture(2048, 2048, QImage::Format_RGB32);
    picture.fill(qRgb(200, 0, 0));
    for (int y = 1024; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x)
            picture.setPixel(x, y, x < 1024 ? qRgb(0, 150, 0) : qRgb(0, 0, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// A child: the court with `largeFlags` large flags, its resident set printed as "resident_kib N".
int ShowFlags(int largeFlags, bool still) {
    ProgramStart program;
    CMainWnd* view = nullptr;
    BenchCourt court(
        [&view] {
            auto made = std::make_unique<CMainWnd>();
            view = made.get();
            return made;
        },
        &program);
    if (!court.Error().empty()) {
        std::fprintf(stderr, "%s\n", court.Error().c_str());
        return 1;
    }
    MatchData& md = court.Match();
    if (!view->m_pExtScrDlg) {
        std::fprintf(stderr, "the public scoreboard is not shown (a second monitor is needed)\n");
        return 1;
    }
    view->m_pExtScrDlg->ApplyResolution(); // the size the frame gives it
    const QByteArray large = LargeFlag(still);
    for (int side = 0; side < 2; ++side) {
        const int row = NationRow(md, kNations[side]);
        if (row == 0) {
            std::fprintf(stderr, "the shipped nation table lacks a player's nation\n");
            return 1;
        }
        const QString flag = QString::fromStdU16String(g_strAppDir) + QStringLiteral("Img/Flag/") +
                             QString::fromUtf16(md.aNation[row].wszField[3]);
        const QString shipped =
            QStringLiteral("%1%2.png").arg(kShippedFlags, QString::fromUtf16(kNations[side]).toLower());
        QFile out(flag);
        const bool made = side < largeFlags
                              ? out.open(QIODevice::WriteOnly) && out.write(large) == large.size()
                              : QFile::copy(shipped, flag);
        if (!made) {
            std::fprintf(stderr, "the flag %s could not be made (iso-flags-png-320x240 installed?)\n",
                         qPrintable(flag));
            return 1;
        }
        md.aPlayer[side].nNation = row;
    }
    view->ShowPlayers(); // as a match loaded shows its players
    QElapsedTimer since;
    since.start();
    const auto shown = [&] {
        return std::ranges::all_of(Flags(*view), [](CAnimatedPicture* flag) {
            return !flag->IsLoading() && !flag->Surface().isNull() && (!flag->IsGif() || flag->IsPlaying());
        });
    };
    while (!shown() && since.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    if (!shown()) {
        std::fprintf(stderr, "the flags were not shown within a minute\n");
        return 1;
    }
    for (since.restart(); since.elapsed() < 3000;) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    std::printf("resident_kib %zu\n", platform::residentBytes() / 1024);
    return 0;
}

// The median resident set, in MiB, of kProcesses children with `largeFlags` large flags; negative, with
// the reason in `why`, when one failed.
double ResidentMiB(int largeFlags, bool still, std::string& why) {
    std::vector<double> figures;
    for (int run = 0; run < kProcesses; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCaseVariable),
                   QString::number(largeFlags) + (still ? QStringLiteral(" still") : QString()));
        env.insert(QStringLiteral("BELVANTA_RECEIVER"), QStringLiteral("/nonexistent/receiver"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            why = "a court with " + std::to_string(largeFlags) +
                  " large flags failed: " + child.readAllStandardError().toStdString();
            return -1;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 2 || words[0] != "resident_kib") {
            why = "a court's figure was not printed";
            return -1;
        }
        figures.push_back(words[1].toDouble() / 1024);
    }
    std::ranges::sort(figures);
    return figures[figures.size() / 2];
}

void BM_FlagMemory(benchmark::State& state) {
    const int largeFlags = static_cast<int>(state.range(0));
    const bool still = state.range(1) != 0;
    double resident = 0, shipped = 0;
    for (auto _ : state) {
        std::string why;
        resident = ResidentMiB(largeFlags, still, why);
        shipped = resident < 0 ? -1 : ResidentMiB(0, false, why);
        if (resident < 0 || shipped < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    state.counters["resident_MiB"] = resident;
    state.counters["shipped_MiB"] = shipped;
    state.counters["over_shipped_MiB"] = resident - shipped;
}
BENCHMARK(BM_FlagMemory)
    ->ArgNames({"large_flags", "still"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const QList<QByteArray> flags = qgetenv(kCaseVariable).split(' ');
    if (!flags.front().isEmpty())
        return RunOnTwoMonitors(argc, argv,
                                [&] { return ShowFlags(flags.front().toInt(), flags.size() > 1); });
    return RunBenchmarksOnTwoMonitors(argc, argv);
}
