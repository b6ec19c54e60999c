// The application object: start-up in a fixed order, the single-instance rule, the program folder, the local
// match database, and shutdown. UI thread only.
#pragma once

#include "app/AdoObject.h"
#include "platform/WinTypes.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class CMainFrame;
class ScreenMonitors;
namespace platform {
class SingleInstanceLock;
}

class CVeziruduzApp {
public:
    CVeziruduzApp();
    ~CVeziruduzApp();
    CVeziruduzApp(const CVeziruduzApp&) = delete;
    CVeziruduzApp& operator=(const CVeziruduzApp&) = delete;

    // TRUE keeps the program running; FALSE ends it at once (the caller still calls ExitInstance).
    BOOL InitInstance();
    int ExitInstance();

    CMainFrame* mainWindow() const { return m_mainWindow.get(); }

    CAdoObject m_dbLocal;      // local match database, open for the life of the process
    CAdoObject m_dbTournament; // tournament results database, opened on demand

    static constexpr const char* kInstanceName = "VezIrudUz";
    static constexpr const char* kAppId = "Veziruduz.AppID.NoVersion";

    // Tests: the folder of the machine-wide single-instance lock, so that the copies a test starts meet no
    // other copy of the machine; empty (the start's own) is the machine's lock folder.
    static void SetMachineLockFolder(std::string folder) { s_machineLockFolder = std::move(folder); }

private:
    static inline std::string s_machineLockFolder;
    std::unique_ptr<platform::SingleInstanceLock> m_instanceLock;
    std::unique_ptr<ScreenMonitors> m_monitors; // outlives the frame, which measures through it
    std::unique_ptr<CMainFrame> m_mainWindow;
};

extern CVeziruduzApp theApp;

// How long a read of the user-interface thread's connection to the local database waits for a lock another
// program holds before it fails and the operator is told.
constexpr int kLocalDatabaseWaitMs = 250;

// Opens the local database "Vevuvurer.edi" in the folder (narrow, with a trailing '/') through the first
// provider that opens it, in the order given; its reads wait kLocalDatabaseWaitMs at most for a lock.
BOOL OpenLocalDatabase(CAdoObject& db, const std::string& folder,
                       std::initializer_list<const char*> providers);
// The open local database with every table of the schema the program folder's template ships: the tables
// it lacks (all of them in an empty file) are made. "" when it has them; otherwise why it cannot be used.
std::string PrepareLocalDatabase(CAdoObject& db);
// What the operator is told when a read of the local database failed: the file and the reason, and that
// what the window shows stays as it was.
std::u16string LocalDatabaseReadFailure(const CAdoObject& db);
