// The tournament results database as the court's OVR system (supplier 3): its connection from Rule.ini
// [RMSSetting], and the final writes of a match whose failure the operator is asked about. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Seconds the server gets to accept a connection and to answer one statement.
constexpr int kTournamentConnectSeconds = 10;
constexpr int kTournamentStatementSeconds = 10;
// How long a final write (a decision, a draw, the finish) is waited for behind the queued ones; the UI
// thread's event loop turns meanwhile, the operator's input held as for RunTournamentQuery.
constexpr int kTournamentFinalWaitMs =
    (kTournamentConnectSeconds + kTournamentStatementSeconds) * 1000 + 2000;
// How long a look-up (RunTournamentQuery) and a connect are waited for. A server frozen in the middle of a
// statement never enforces the statement time-out, so these bounds are the UI thread's own.
constexpr int kTournamentQueryWaitMs = 3000;
constexpr int kTournamentConnectWaitMs = kTournamentConnectSeconds * 1000;
// How long a close waits for the writer to hand what waits to the server before it keeps the rest on disk.
constexpr int kTournamentCloseWaitMs = 5000;

// The five [RMSSetting] keys and the ODBC driver to reach the server with.
struct TournamentServerSettings {
    std::u16string driver; // [RMSSetting] Driver; "PostgreSQL Unicode" when empty
    std::u16string host, port, service, user, password;
};
TournamentServerSettings ReadTournamentServerSettings();
// The DSN-less ODBC connection text (UTF-8). A value with ';', '=', a brace or outer blanks is enclosed in
// braces (a '}' in it doubled), so a ';' in a password cannot add a keyword of its own. DBQ carries
// host:port/service for Oracle's driver.
std::string TournamentConnectionText(const TournamentServerSettings& settings);

// Connects the UI thread's connection (theApp.m_dbTournament; through RunTournamentQuery) and starts the
// writer on its own connection. False (both closed) when the server cannot be reached within
// kTournamentConnectWaitMs, or while an earlier query or writer still waits for a server that stopped
// answering.
bool OpenTournamentDb(const std::string& connectionText);

class CAdoObject;
// Runs job with the UI thread's connection (theApp.m_dbTournament) on a worker while the UI thread's event
// loop keeps turning: timers, the devices' messages and painting go on, so however long the server takes the
// round clock and scoring do not stop. A stop of the clock by the operator (the Stop button, the stop key)
// is applied at once; the rest of the operator's input waits until the job has ended or waitMs have passed
// (a busy cursor shows), so nothing the operator does can close the dialog or start another query
// meanwhile (see WaitInputGate). True when the job ended in time. False, when it did not: the worker is left
// to end on its own with the connection, and the job may still run after this returns, so it owns everything
// it writes (captured by value, or shared); also false, the job not run, while another job runs or an earlier
// one left behind has not ended. UI thread.
bool RunTournamentQuery(std::function<void(CAdoObject&)> job, int waitMs = kTournamentQueryWaitMs);
// Closes both connections. The writer first writes what waits while the server takes it, for
// kTournamentCloseWaitMs at most; the rest is kept (TournamentWriteStorePath) and sent after the next connect
// or start. The writer's end is waited for with the UI thread's event loop turning, as for
// RunTournamentQuery. A query or writer that still waits for a server that stopped answering is left to end
// on its own. UI thread.
void CloseTournamentDb();
// Some query or writer still waits for a server that stopped answering: the process may not wait for it at
// its end (nor run the destructors it still uses).
bool TournamentWorkLeftBehind();

// The file below the program folder that keeps the writes the server has not taken yet.
std::string TournamentWriteStorePath();
// At start-up: writes a closed or killed run kept are sent to the server of Rule.ini [RMSSetting] as soon as
// it answers, without waiting for the operator to connect. UI thread.
void ResumeKeptTournamentWrites();
// For the close question: the lines that say that writes still wait for the results database and whether a
// close keeps them, with a blank line after them; empty while none is held up. UI thread.
std::u16string TournamentCloseWarning();

struct MatchData;
struct TournamentStatement;
// Runs a final statement behind what is queued until it is written or the operator gives up: while it fails,
// asks "Fail to sending the results[n]!!\r\nWould you send the results again?" (Yes/No, "Information"); No
// shows "...Please inform the person concerned!". True when written.
bool WriteWithRetry(const TournamentStatement& statement, int number);
// The draw's rows: the match row's result texts in g_MatchInfoCur, the golden round's rows when one was
// played, the two final side rows (asked about until written), then the match row once.
void WriteTournamentDraw(const MatchData& md);
