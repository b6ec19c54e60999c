#include "app/VeziruduzApp.h"

#include "app/AppGlobals.h"
#include "app/FileWriter.h"
#include "app/MainFrame.h"
#include "app/Monitors.h"
#include "app/ReadableColours.h"
#include "links/WtApiClient.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ProcessSignals.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "records/EventLogWriter.h"
#include "records/TournamentDb.h"
#include "records/TournamentWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

CVeziruduzApp theApp;

// The schema lives in the static core library, whose resource initialiser the linker would drop unless
// something refers to it. Q_INIT_RESOURCE must be used outside any namespace.
static std::string LocalDatabaseSchema() {
    Q_INIT_RESOURCE(schema);
    QFile file(QStringLiteral(":/home/Vevuvurer.sql"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

CVeziruduzApp::CVeziruduzApp() = default;

CVeziruduzApp::~CVeziruduzApp() {
    if (m_mainWindow)
        platform::onTerminationRequest({});
    m_mainWindow.reset();
    m_monitors.reset();
    m_dbTournament.Close();
    m_dbLocal.Close();
}

BOOL CVeziruduzApp::InitInstance() {
    UseReadableColours(); // before the first box or window
    // A socket write to a vanished peer must fail with an error, not end the process.
    if (!platform::ignoreBrokenPipe()) {
        MessageBox(HWND{0}, u"Socket Initialization Error!", u"Veziruduz", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppId));

    // One copy a machine, whatever the user and environment, and never two on one program folder.
    const std::u16string programFolder = platform::findProgramFolder();
    m_instanceLock.reset(); // a start after an earlier one ended in this process takes the lock anew
    m_instanceLock = std::make_unique<platform::SingleInstanceLock>(
        kInstanceName, QString::fromStdU16String(programFolder).toStdString(), s_machineLockFolder);
    if (!m_instanceLock->acquired()) {
        m_instanceLock.reset();
        MessageBox(HWND{0}, u"This program has already started.", u"VEZIRUDUZ", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }

    g_strAppDir = programFolder;
    WtApiStartup();

    // The database was made for the Jet provider; the ACE provider is the fallback where only it exists.
    const std::string folder = QString::fromStdU16String(g_strAppDir).toStdString();
    if (!OpenLocalDatabase(m_dbLocal, folder, {"Microsoft.Jet.OLEDB.4.0", "Microsoft.ACE.OLEDB.12.0"})) {
        AfxMessageBox(u"OLEDB Error\r\n" + QString::fromStdString(folder + "Vevuvurer.edi").toStdU16String() +
                      u"\r\n" + QString::fromStdString(m_dbLocal.problem()).toStdU16String());
        return FALSE;
    }
    if (const std::string problem = PrepareLocalDatabase(m_dbLocal); !problem.empty()) {
        m_dbLocal.Close();
        AfxMessageBox(u"The local database cannot be used:\r\n" +
                      QString::fromStdString(folder + "Vevuvurer.edi").toStdU16String() + u"\r\n" +
                      QString::fromStdString(problem).toStdU16String());
        return FALSE;
    }
    // Its own connection; it first writes the events a killed run left in its queue file.
    TheEventLogWriter().Start(m_dbLocal.connectionString(), m_dbLocal.filePath());

    m_monitors = std::make_unique<ScreenMonitors>();
    m_mainWindow = std::make_unique<CMainFrame>(*m_monitors);
    m_mainWindow->OnCreate();
    m_mainWindow->InitialUpdateFrame();
    platform::onTerminationRequest([this] {
        if (m_mainWindow)
            m_mainWindow->closeWithoutAsking();
    });
    m_mainWindow->show();
    ResumeKeptTournamentWrites();
    return TRUE;
}

BOOL OpenLocalDatabase(CAdoObject& db, const std::string& folder,
                       std::initializer_list<const char*> providers) {
    db.SetBusyTimeout(kLocalDatabaseWaitMs);
    for (const char* provider : providers) {
        const std::string connection =
            std::string("Provider=") + provider + ";Data Source=" + folder + "Vevuvurer.edi";
        if (db.Open(connection.c_str()))
            return TRUE;
    }
    return FALSE;
}

std::u16string LocalDatabaseReadFailure(const CAdoObject& db) {
    return u"The local database could not be read:\r\n" +
           QString::fromStdString(db.filePath()).toStdU16String() + u"\r\n" +
           QString::fromStdString(db.problem()).toStdU16String() +
           u"\r\nWhat the window shows is left as it was; please try again.";
}

std::string PrepareLocalDatabase(CAdoObject& db) {
    static const char* const kTables[] = {"PLAYER", "GAMET", "CHUNGLOG", "HONGLOG"};
    const auto missing = [&] {
        std::string names;
        for (const char* table : kTables) {
            db.Select("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%s'", table);
            if (db.nRows != 1 || !db.cell(0, 0).isInteger() || db.cell(0, 0).asInt64() != 1)
                names += names.empty() ? table : std::string(", ") + table;
        }
        return names;
    };
    const std::string lacking = missing();
    if (lacking.empty())
        return {};
    const std::string schema = LocalDatabaseSchema();
    if (schema.empty())
        return "it lacks the tables " + lacking + ", and the program has no schema to make them";
    if (!db.ExecuteScript(schema))
        return "it lacks the tables " + lacking + ", and they cannot be made: " + db.lastError();
    if (const std::string still = missing(); !still.empty())
        return "it lacks the tables " + still + " after they were made";
    DebugPrintf("the local database lacked the tables %s; they are made", lacking.c_str());
    return {};
}

int CVeziruduzApp::ExitInstance() {
    if (m_mainWindow)
        platform::onTerminationRequest({}); // nothing left to close
    m_mainWindow.reset();
    m_monitors.reset();         // a QObject of the application, which may not outlive it
    WtApiShutdown();            // after the view has stopped the post thread
    TheEventLogWriter().Stop(); // writes what waits unless the database refuses it; the rest stays queued
    TheFileWriter().Stop();     // the match log and the other files the windows left to it
    // Writes what waits while the results database takes it, for a bounded time; the rest is kept on disk
    // for the next start.
    if (!TheTournamentWriter().LeftBehind())
        TheTournamentWriter().Stop(kTournamentCloseWaitMs);
    return 0;
}
