#include "records/TournamentDb.h"

#include "app/AppGlobals.h"
#include "app/IniFiles.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/MatchInfo.h"
#include "app/Messages.h"
#include "app/VeziruduzApp.h"
#include "match/WaitInputGate.h"
#include "match/WinSelDlg.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "platform/WindowMessages.h"
#include "records/MatchRecords.h"
#include "records/TournamentWriteStore.h"
#include "records/TournamentWriter.h"

#include <QApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr std::u16string_view kInformation = u"Information";

std::u16string readSetting(const WCHAR* key) {
    WCHAR value[kIniValueChars] = {};
    ReadIniString(u"RMSSetting", key, value, u"Rule.ini");
    return value;
}

// A value that could end its keyword early (';'), or that braces or blanks would change, goes inside braces
// with a '}' doubled; any other value goes as it is (some drivers keep braces of a plain value as part of
// it).
std::string braced(const std::u16string& value) {
    const std::string text = QString::fromStdU16String(value).toStdString();
    const bool plain = text.find_first_of(";{}=") == std::string::npos &&
                       (text.empty() || (text.front() != ' ' && text.back() != ' '));
    if (plain)
        return text;
    std::string out = "{";
    for (const char c : text) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

std::u16string number(const char* prefix, int n) {
    return u"Fail to sending the results[" + QString::number(n).toStdU16String() + u"]!!\r\n" +
           QString::fromUtf8(prefix).toStdU16String();
}

// Turns loop with the busy cursor shown, the operator's input held but for a stop of the clock (see
// WaitInputGate), until it quits.
void turnHeld(QEventLoop& loop) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        const platform::ModalLoop held;
        const WaitInputGate gate;
        loop.exec();
    }
    QApplication::restoreOverrideCursor();
}

// Runs work on a worker while the UI thread's event loop keeps turning (turnHeld), until it has ended.
void whileEventsTurn(const std::function<void()>& work) {
    QEventLoop loop;
    std::thread worker([&work, &loop] {
        work();
        // By name: Qt makes and deletes the call itself, so ThreadSanitizer sees the hand-over.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    turnHeld(loop);
    worker.join();
}

// The worker of the UI thread's queries. Made once and never destroyed: one left behind by a server that
// stopped answering may outlive everything else.
struct QueryWorker {
    std::thread thread;
    std::atomic<bool> running{false};
};

QueryWorker& Query() {
    static auto* worker = new QueryWorker;
    return *worker;
}

// True when no query runs; a worker left behind that has ended since is joined.
bool QueryWorkerFree() {
    QueryWorker& worker = Query();
    if (worker.running.load())
        return false;
    if (worker.thread.joinable())
        worker.thread.join();
    return true;
}

// Waits while the UI thread's event loop turns (turnHeld), until ended() or waitMs have passed. The worker is
// looked at every few milliseconds instead of being asked to wake the loop: it may end long after this wait
// and its loop are gone.
bool waitWhileEventsTurn(const std::function<bool()>& ended, int waitMs) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (ended())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start(5);
    deadline.start(waitMs);
    if (!ended())
        turnHeld(loop);
    return ended();
}

// A final write waited for as a query is: the clock, the devices and the screens go on meanwhile.
bool runFinal(const TournamentStatement& statement) {
    bool written = false;
    whileEventsTurn([&] { written = TheTournamentWriter().RunAndWait(statement, kTournamentFinalWaitMs); });
    return written;
}

} // namespace

TournamentServerSettings ReadTournamentServerSettings() {
    TournamentServerSettings s;
    s.driver = readSetting(u"Driver");
    if (s.driver.empty())
        s.driver = u"PostgreSQL Unicode";
    s.host = readSetting(u"DataSource");
    s.port = readSetting(u"DataPort");
    s.service = readSetting(u"DATABASE");
    s.user = readSetting(u"RMSID");
    s.password = readSetting(u"RMSPWD");
    return s;
}

std::string TournamentConnectionText(const TournamentServerSettings& s) {
    return "Driver=" + braced(s.driver) + ";Server=" + braced(s.host) + ";Port=" + braced(s.port) +
           ";Database=" + braced(s.service) + ";DBQ=" + braced(s.host + u":" + s.port + u"/" + s.service) +
           ";Uid=" + braced(s.user) + ";Pwd=" + braced(s.password) + ";";
}

std::string TournamentWriteStorePath() {
    return QString::fromStdU16String(AppPath(u"TournamentWrites.queue")).toStdString();
}

namespace {

void StartWriter(const std::string& connectionText) {
    const std::u16string note = TheTournamentWriter().Start(
        connectionText, kTournamentConnectSeconds, kTournamentStatementSeconds, TournamentWriteStorePath());
    if (!note.empty())
        ShowNoticeBox(g_hMainWnd, note, kInformation);
}

} // namespace

void ResumeKeptTournamentWrites() {
    TournamentKeptWrites kept;
    ReadTournamentWrites(TournamentWriteStorePath(), kept);
    if (kept.statements.empty() || TheTournamentWriter().IsRunning())
        return;
    StartWriter(TournamentConnectionText(ReadTournamentServerSettings()));
}

std::u16string TournamentCloseWarning() {
    const TournamentWriter::Backlog backlog = TheTournamentWriter().Pending();
    if (!backlog.held)
        return {};
    return u"Results DB not reached: " + QString::number(backlog.writes).toStdU16String() +
           u" write(s) waiting\r\n" +
           (backlog.unkept ? u"They could not be kept on the disk: closing now loses them.\r\n\r\n"
                           : u"They are kept and sent when the program starts again.\r\n\r\n");
}

bool OpenTournamentDb(const std::string& connectionText) {
    CloseTournamentDb();
    if (TournamentWorkLeftBehind()) {
        DebugPrintf(
            "tournament database: an earlier query or write still waits for the server; not connected");
        return false;
    }
    CAdoObject& db = theApp.m_dbTournament;
    db.SetTimeouts(kTournamentConnectSeconds, kTournamentStatementSeconds);
    auto opened = std::make_shared<std::atomic<bool>>(false);
    const bool answered =
        RunTournamentQuery([opened, connectionText](
                               CAdoObject& connection) { *opened = connection.Open(connectionText.c_str()); },
                           kTournamentConnectWaitMs);
    if (!answered || !*opened) {
        if (answered)
            db.Close();
        return false;
    }
    StartWriter(connectionText);
    return true;
}

bool RunTournamentQuery(std::function<void(CAdoObject&)> job, int waitMs) {
    static bool busy = false;
    if (busy) {
        DebugPrintf("tournament database: a query is under way; this one is not run");
        return false;
    }
    if (!QueryWorkerFree()) {
        DebugPrintf("tournament database: an earlier query still waits for the server; this one is not run");
        return false;
    }
    busy = true;
    QueryWorker& worker = Query();
    worker.running = true;
    worker.thread = std::thread([job = std::move(job), &worker] {
        job(theApp.m_dbTournament);
        worker.running = false;
    });
    const bool ended = waitWhileEventsTurn([&worker] { return !worker.running.load(); }, waitMs);
    if (ended)
        worker.thread.join();
    else
        DebugPrintf("tournament database: no answer within %d ms; the query is left to end on its own",
                    waitMs);
    busy = false;
    return ended;
}

void CloseTournamentDb() {
    // The worker writes on while the server takes what waits, and the statement under way may wait for a
    // server that does not answer: its end is waited for as a query is, so the clock, the devices and the
    // screens go on meanwhile, and for a bounded time.
    TournamentWriter& writer = TheTournamentWriter();
    if (!writer.LeftBehind() && writer.BeginStop())
        whileEventsTurn([&writer] { writer.Stop(kTournamentCloseWaitMs); });
    // A query left behind still uses the connection; it stays open until that query has ended.
    if (QueryWorkerFree())
        theApp.m_dbTournament.Close();
}

bool TournamentWorkLeftBehind() {
    return !QueryWorkerFree() || TheTournamentWriter().LeftBehind();
}

bool WriteWithRetry(const TournamentStatement& statement, int n) {
    while (!runFinal(statement)) {
        if (MessageBox(g_hMainWnd, number("Would you send the results again?", n), kInformation,
                       MB_YESNO | MB_ICONINFORMATION) != IDYES) {
            MessageBox(g_hMainWnd, number("Please inform the person concerned!", n), kInformation,
                       MB_OK | MB_ICONINFORMATION);
            return false;
        }
    }
    return true;
}

void WriteTournamentDraw(const MatchData& md) {
    TTK_MatchInfo& info = g_MatchInfoCur;
    info[TTK_MatchInfo::kResultCode] = "14";
    info[TTK_MatchInfo::kExtYn] = "N";
    info[TTK_MatchInfo::kCurrRound] = std::to_string(md.nCurRound);
    const TournamentCodes codes = CurrentTournamentCodes(info);
    TheTournamentWriter().Post(GoldenRoundStatements(md, codes));
    const auto rows = DrawResultStatements(md, codes);
    WriteWithRetry(rows[0], 2);
    WriteWithRetry(rows[1], 3);
    TheTournamentWriter().Post(
        {MatchResultStatement(info[TTK_MatchInfo::kResultCode], info[TTK_MatchInfo::kExtYn],
                              info[TTK_MatchInfo::kCurrRound], "", codes)});
}

bool WriteTournamentDecision(int resultCode) {
    if (!g_pMatchData)
        return false;
    const MatchData& md = *g_pMatchData;
    const TournamentCodes codes = CurrentTournamentCodes(g_MatchInfoCur);
    TheTournamentWriter().Post(GoldenRoundStatements(md, codes));
    const auto rows = DecisionResultStatements(md, codes);
    const bool chung = WriteWithRetry(rows[0], 2);
    const bool hong = WriteWithRetry(rows[1], 3);
    char code[16];
    std::snprintf(code, sizeof code, "%02d", resultCode);
    const std::string round = md.nCurRound == md.nRound + 1 ? "4" : std::to_string(md.nCurRound);
    TheTournamentWriter().Post(
        {MatchResultStatement(code, md.nCurRound > md.nRound ? "Y" : "N", round, "", codes)});
    return chung && hong;
}

void CMainWnd::ConnectTournamentDb() {
    MatchData* md = g_pMatchData;
    if (!md || MessageBox(GetSafeHwnd(), u"Are you sure to connect to the OVR system?", kInformation,
                          MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    md->bOvrConnected = 0;
    if (!OpenTournamentDb(TournamentConnectionText(ReadTournamentServerSettings()))) {
        if (QueryWorkerFree())
            DebugPrintf("tournament database: %s", theApp.m_dbTournament.lastError().c_str());
        MessageBox(GetSafeHwnd(), u"DB Connection Error!", kInformation, MB_OK | MB_ICONINFORMATION);
        return;
    }
    md->bOvrConnected = 1;
    SendMessage(GetSafeHwnd(), UM_LINK_READY, 0, 0);
}

void CMainWnd::UpdateCourtReceiver() {
    ::UpdateCourtReceiver();
}

bool CMainWnd::SendTournamentMatchFinished() {
    return runFinal(MatchStatusStatement("3", CurrentTournamentCodes(g_MatchInfoCur)));
}
