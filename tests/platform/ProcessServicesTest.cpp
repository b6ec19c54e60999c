#include "platform/DebugOutput.h"
#include "platform/HeapReserve.h"
#include "platform/MessageBox.h"
#include "platform/ProcessSignals.h"
#include "platform/ProcessUsage.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "platform/ThreadPriority.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A worker's last debug line may come while the process exits, after Qt's own statics are gone (the settings
// writer's last failed write does): the line is printed and the exit stays clean.
TEST(DebugOutputTest, ALineWrittenAfterQtsStaticsAreGoneIsPrintedAndTheExitIsClean) {
    GTEST_FLAG_SET(death_test_style,
                   "threadsafe"); // a fresh process, whose statics are made after the handler
    EXPECT_EXIT(
        {
            std::atexit([] { DebugPrintf("the last line at exit"); });
            // Makes the locale and calendar statics a time stamp uses: they are destroyed before the handler
            // runs.
            (void)QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "[0-9][0-9]:[0-9][0-9]:[0-9][0-9][.][0-9][0-9][0-9] the last line at exit");
}

TEST(MessageBoxTest, PrompterAnswersAndRecordsEveryBox) {
    ScriptedPrompter prompter;
    prompter.answer(IDNO);
    EXPECT_EQ(MessageBox(HWND{0}, u"Are you sure?", u"Information", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(HWND{0}, std::string_view("Kye-Shi: 1:00"), std::string_view("Info")), IDOK);
    EXPECT_EQ(AfxMessageBox(u"OLEDB Error"), IDOK);

    const auto boxes = prompter.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, u"Information");
    EXPECT_EQ(boxes[0].flags, MB_YESNO);
    EXPECT_EQ(boxes[1].text, u"Kye-Shi: 1:00");
    EXPECT_EQ(boxes[2].caption, u"Veziruduz");
}

// The machine's lock folder and a program folder, each a folder of the test's own.
struct LockFolders {
    QTemporaryDir machineDir, folderDir;
    std::string machine() const { return machineDir.path().toStdString(); }
    std::string folder() const { return folderDir.path().toStdString() + "/"; }
};

// One copy a machine, whatever its program folder, and one a program folder, whatever machine lock folder
// the copy sees: a second is refused while the first holds its locks, and takes them once it is gone.
TEST(SingleInstanceTest, ASecondCopyOnTheMachineOrOnTheFolderIsRefusedUntilTheFirstEnds) {
    LockFolders first, other;
    const struct {
        const char* name;
        std::string folder, machine;
    } cases[] = {
        {"the same machine, another program folder", other.folder(), first.machine()},
        {"the same program folder, another machine", first.folder(), other.machine()},
        {"the same program folder without its trailing '/'", first.folderDir.path().toStdString(),
         other.machine()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder =
            std::make_unique<platform::SingleInstanceLock>("VezIrudUz", first.folder(), first.machine());
        ASSERT_TRUE(holder->acquired());
        EXPECT_FALSE(platform::SingleInstanceLock("VezIrudUz", c.folder, c.machine).acquired());
        EXPECT_TRUE(platform::SingleInstanceLock("Other", c.folder, c.machine).acquired());
        holder.reset();
        EXPECT_TRUE(platform::SingleInstanceLock("VezIrudUz", c.folder, c.machine).acquired());
    }
    // Apart on both, two copies run.
    platform::SingleInstanceLock one("VezIrudUz", first.folder(), first.machine());
    EXPECT_TRUE(one.acquired());
    EXPECT_TRUE(platform::SingleInstanceLock("VezIrudUz", other.folder(), other.machine()).acquired());
}

TEST(SingleInstanceTest, KilledHolderReleasesTheLock) {
    LockFolders dirs;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SingleInstanceLock lock("VezIrudUz", dirs.folder(), dirs.machine());
        const char byte = lock.acquired() ? 1 : 0;
        [[maybe_unused]] auto n = write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_FALSE(platform::SingleInstanceLock("VezIrudUz", dirs.folder(), dirs.machine()).acquired());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::SingleInstanceLock("VezIrudUz", dirs.folder(), dirs.machine()).acquired());
    close(ready[0]);
    close(ready[1]);
}

// Whether a copy run by another user (nobody) takes the locks; -1 when the child could not become it.
int OtherUserTakes(const LockFolders& dirs) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(platform::SingleInstanceLock("VezIrudUz", dirs.folder(), dirs.machine()).acquired() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) < 2 ? WEXITSTATUS(status) : -1;
}

// The machine's lock is shared by its users: the file the first user made, whatever its umask, is one that
// another user's copy opens, and finds locked while the first runs.
TEST(SingleInstanceTest, AnotherUsersCopyIsRefusedWhileTheFirstRuns) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run a copy as another user";
    LockFolders dirs;
    // Shared folders, as /run/lock and a court's folder that several users may start the program on.
    for (const QString& path : {dirs.machineDir.path(), dirs.folderDir.path()})
        ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 01777), 0);
    const mode_t umaskWas = umask(077);
    auto first = std::make_unique<platform::SingleInstanceLock>("VezIrudUz", dirs.folder(), dirs.machine());
    umask(umaskWas);
    ASSERT_TRUE(first->acquired());
    EXPECT_EQ(OtherUserTakes(dirs), 0);
    first.reset();
    EXPECT_EQ(OtherUserTakes(dirs), 1);
}

// A lock file that can be neither opened nor made proves no other copy: the start goes on (and a program
// folder that cannot be used is told by the database's open).
TEST(SingleInstanceTest, ALockFileThatCannotBeMadeIsPassedOver) {
    LockFolders dirs;
    EXPECT_TRUE(
        platform::SingleInstanceLock("VezIrudUz", dirs.folder() + "gone/", dirs.machine()).acquired());
    EXPECT_TRUE(
        platform::SingleInstanceLock("VezIrudUz", dirs.folder(), dirs.machine() + "/gone").acquired());
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("BELVANTA_HOME"); }
};

TEST_F(ProgramFolderTest, HomeVariableIsMadeAbsoluteWithTrailingSlash) {
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir(QStringLiteral("court 1"));
    setenv("BELVANTA_HOME", "court 1//", 1);
    const std::u16string folder = platform::findProgramFolder();
    QDir::setCurrent(cwd);
    EXPECT_EQ(QString::fromStdU16String(folder), QDir(dir.path()).canonicalPath() + "/court 1/");
}

TEST_F(ProgramFolderTest, WithoutHomeVariableItIsTheExecutablesFolder) {
    unsetenv("BELVANTA_HOME");
    EXPECT_EQ(QString::fromStdU16String(platform::findProgramFolder()),
              QCoreApplication::applicationDirPath() + "/");
}

TEST(ProcessSignalsTest, WriteToClosedPeerFailsInsteadOfEndingTheProcess) {
    ASSERT_TRUE(platform::ignoreBrokenPipe());
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[1]);
    EXPECT_EQ(write(pair[0], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(pair[0]);
}

TEST(ProcessSignalsTest, TerminationSignalRunsTheHandlerOnTheUiThread) {
    bool called = false;
    platform::onTerminationRequest([&called] { called = true; });
    raise(SIGTERM);
    const QDeadlineTimer deadline(5000);
    while (!called && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(called);
}

// The CPU clocks count work in seconds: the calling thread's, another running thread's and the process's,
// which holds both.
TEST(ProcessUsageTest, CpuClocksCountTheWorkOfEachThreadInSeconds) {
    const double process = platform::processCpuSeconds();
    const double own = platform::threadCpuSeconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::threadCpuSeconds() - own < 0.05 && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_GE(platform::threadCpuSeconds() - own, 0.05);
    EXPECT_LT(platform::threadCpuSeconds() - own, 5.0) << "seconds, not milliseconds";

    std::atomic<bool> stop{false};
    std::thread spinner([&] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    while (platform::threadCpuSeconds(spinner) < 0.05 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double spun = platform::threadCpuSeconds(spinner);
    stop = true;
    spinner.join();
    EXPECT_GE(spun, 0.05);
    EXPECT_GE(platform::processCpuSeconds() - process, 0.1);
}

// The peak resident set starts again from the present one and follows memory the process touches.
TEST(ProcessUsageTest, PeakResidentSetFollowsTouchedMemoryFromAReset) {
    ASSERT_TRUE(platform::resetPeakResident());
    const std::size_t base = platform::peakResidentBytes();
    ASSERT_GT(base, 0u);
    constexpr std::size_t kTouched = 64u << 20;
    std::vector<char> block(kTouched, 1);
    EXPECT_GE(platform::peakResidentBytes(), base + kTouched * 9 / 10);
    EXPECT_EQ(block.back(), 1);
}

// Pictures of a burst (a level's, a tile's) allocated after the reserve land on pages already in memory,
// and freed, their memory stays for the next; without it each fresh page is a fault.
TEST(HeapReserveTest, AllocationsAfterTheReserveTouchNoFreshPage) {
    if (!platform::reserveHeap(0))
        GTEST_SKIP() << "the allocator here takes no settings (a sanitizer's)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr std::size_t kPiece = 48u << 10;
            constexpr std::size_t kPieces = 256; // 12 MB
            constexpr long kPages = static_cast<long>(kPiece * kPieces / 4096);
            std::vector<char*> pieces;
            const auto faultsOfPieces = [&] {
                const long before = platform::threadMinorFaults();
                for (std::size_t n = 0; n < kPieces; ++n) {
                    auto* piece = static_cast<char*>(std::malloc(kPiece));
                    for (std::size_t at = 0; at < kPiece; at += 4096)
                        piece[at] = 1;
                    pieces.push_back(piece);
                }
                return platform::threadMinorFaults() - before;
            };
            const auto freePieces = [&] {
                for (char* piece : pieces)
                    std::free(piece);
                pieces.clear();
            };
            const long fresh = faultsOfPieces(); // the count sees fresh pages
            const bool reserved = platform::reserveHeap(32u << 20);
            const long after = faultsOfPieces();
            freePieces();
            const long again = faultsOfPieces();
            freePieces();
            std::fprintf(stderr, "pages %ld, faults: fresh %ld, after the reserve %ld, again %ld\n", kPages,
                         fresh, after, again);
            std::_Exit(reserved && fresh >= kPages / 2 && after <= kPages / 20 && again <= kPages / 20 ? 0
                                                                                                       : 1);
        },
        testing::ExitedWithCode(0), "pages");
}

// The caller's scheduling class and nice value.
struct Scheduling {
    int policy;
    int nice;
    bool operator==(const Scheduling&) const = default;
};

Scheduling scheduling() {
    return {sched_getscheduler(0) & ~SCHED_RESET_ON_FORK,
            getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
}

// Raises a fresh thread and reports, in order: its scheduling before and after, whether it was told it
// was raised, a thread's it started afterwards, and its own after a second call.
struct Raise {
    Scheduling before, after;
    bool raised;
    Scheduling started, again;
    bool raisedAgain;
};

Raise raiseAThread() {
    Raise r{};
    std::thread([&] {
        r.before = scheduling();
        r.raised = platform::raiseScoringPriority("test");
        r.after = scheduling();
        std::thread([&] { r.started = scheduling(); }).join();
        r.raisedAgain = platform::raiseScoringPriority("test");
        r.again = scheduling();
    }).join();
    return r;
}

// Where the system permits it (CI runs as root), the caller runs in the real-time class; the threads it
// starts later do not, and a second call changes nothing.
TEST(ThreadPriorityTest, TheCallerIsRaisedAndTheThreadsItStartsLaterAreNot) {
    const Raise r = raiseAThread();
    EXPECT_EQ(r.before.policy, SCHED_OTHER);
    EXPECT_EQ(r.after.policy, r.raised ? SCHED_FIFO : SCHED_OTHER);
    if (!r.raised) {
        EXPECT_LE(r.after.nice, r.before.nice);
    }
    EXPECT_EQ(r.started, r.before);
    EXPECT_EQ(r.raisedAgain, r.raised);
    EXPECT_EQ(r.again, r.after);
}

// A user without the privilege and without raised limits keeps the normal priority, and the debug output
// says so; nothing changes for the threads it starts.
TEST(ThreadPriorityTest, AnUnprivilegedUserKeepsTheNormalPriorityAndIsToldWhy) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become an unprivileged user";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const rlimit none{};
            if (setrlimit(RLIMIT_RTPRIO, &none) != 0 || setrlimit(RLIMIT_NICE, &none) != 0 ||
                setgid(65534) != 0 || setuid(65534) != 0)
                std::_Exit(3);
            const Raise r = raiseAThread();
            std::_Exit(!r.raised && r.after == r.before && r.started == r.before && r.again == r.before ? 0
                                                                                                        : 1);
        },
        testing::ExitedWithCode(0),
        "the test thread keeps its normal priority [(]Operation not permitted[)]");
}

} // namespace
