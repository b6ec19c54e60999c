#include "app/AppGlobals.h"
#include "app/MainFrame.h"
#include "app/MatchData.h"
#include "app/VeziruduzApp.h"
#include "platform/SingleInstance.h"
#include "tests/platform/EventPump.h"
#include "tests/support/DialogContrast.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace {

// Each test runs with its own program folder, and its own folder for the runtime files and the machine-wide
// instance lock, so test binaries running side by side never see each other's lock.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("BELVANTA_HOME", home.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
        CVeziruduzApp::SetMachineLockFolder(machine());
    }
    void TearDown() override {
        unsetenv("BELVANTA_HOME");
        unsetenv("XDG_RUNTIME_DIR");
        CVeziruduzApp::SetMachineLockFolder({});
    }
    std::string machine() const { return runtime.path().toStdString(); }
    void makeDatabase() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(home.file("Vevuvurer.edi").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE GAMET (keyvalue TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    TempHome home;
    QTemporaryDir runtime;
    ScriptedPrompter prompter;
};

TEST_F(StartupTest, StartsWithTheDatabaseOpenAndShowsTheMainWindow) {
    makeDatabase();
    CVeziruduzApp app;
    ASSERT_EQ(app.InitInstance(), TRUE);
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(g_strAppDir, home.widePath());
    EXPECT_EQ(app.m_dbLocal.bOpen, 1);
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_EQ(app.mainWindow()->windowTitle(), QStringLiteral("Belvanta V2.0.18H"));
    EXPECT_NE(app.mainWindow()->view(), nullptr);
    EXPECT_NE(g_pMatchData, nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(g_pMatchData, nullptr);
}

// The start sets the program's palette before any window: a drop-down list's selected row and a field's
// placeholder, which the style alone draws at about 4:1, read at 4.5:1 or more in every dialog.
TEST_F(StartupTest, SelectionsAndPlaceholdersReadOnceStarted) {
    makeDatabase();
    // A dialog with a drop-down list and a field showing its placeholder.
    const auto unreadable = [] {
        QDialog dialog;
        auto* choices = new QComboBox(&dialog);
        choices->addItems({QStringLiteral("(SUP) Superiority"), QStringLiteral("(PTF) Final Score")});
        auto* field = new QLineEdit(&dialog);
        field->setPlaceholderText(QStringLiteral("16 hexadecimal digits"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(choices);
        layout->addWidget(field);
        dialog.show();
        return UnreadableTexts(dialog);
    };
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_EQ(unreadable().size(), 2u) << "the style's own selection and placeholder";

    CVeziruduzApp app;
    ASSERT_EQ(app.InitInstance(), TRUE);
    EXPECT_EQ(unreadable(), std::vector<std::string>{});
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, TerminationSignalClosesTheMainWindowWithoutAsking) {
    makeDatabase();
    CVeziruduzApp app;
    ASSERT_EQ(app.InitInstance(), TRUE);
    ASSERT_TRUE(app.mainWindow()->isVisible());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(pumpUntil([&] { return !app.mainWindow()->isVisible(); }));
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

// A second start is refused whatever its environment: on the same machine with another user's runtime
// folder, none at all (su, ssh) or another home; on the same program folder from a machine of its own (one
// that shares the folder). The first goes on holding both locks.
TEST_F(StartupTest, SecondStartIsRefusedAndLeavesTheFirstAlone) {
    makeDatabase();
    const TempHome otherHome;
    const QTemporaryDir otherRuntime, otherMachine;
    const struct {
        const char* name;
        std::string firstFolder, firstMachine;
        std::vector<std::pair<const char*, std::string>> environment; // "" unsets the name
    } cases[] = {
        {"another runtime folder",
         otherHome.path(),
         machine(),
         {{"XDG_RUNTIME_DIR", otherRuntime.path().toStdString()}}},
        {"no runtime folder, another home",
         otherHome.path(),
         machine(),
         {{"XDG_RUNTIME_DIR", ""},
          {"HOME", otherHome.path()},
          {"TMPDIR", otherRuntime.path().toStdString()}}},
        {"the same program folder from another machine", home.path(), otherMachine.path().toStdString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SingleInstanceLock first(CVeziruduzApp::kInstanceName, c.firstFolder, c.firstMachine);
        ASSERT_TRUE(first.acquired());
        std::vector<std::pair<const char*, std::optional<std::string>>> saved;
        for (const auto& [name, value] : c.environment) {
            const char* was = std::getenv(name);
            saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
            value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
        }

        ScriptedPrompter told;
        CVeziruduzApp second;
        EXPECT_EQ(second.InitInstance(), FALSE);
        const auto boxes = told.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"This program has already started.");
        EXPECT_EQ(boxes[0].caption, u"VEZIRUDUZ");
        EXPECT_EQ(second.m_dbLocal.bOpen, 0);
        EXPECT_EQ(second.mainWindow(), nullptr);
        second.ExitInstance();
        EXPECT_FALSE(platform::SingleInstanceLock("VezIrudUz", c.firstFolder, c.firstMachine).acquired())
            << "the first lost its lock";

        for (const auto& [name, was] : saved)
            was ? setenv(name, was->c_str(), 1) : unsetenv(name);
    }
}

// A database file in the older rollback-journal mode, with a match in it.
void MakeRollbackJournalDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=DELETE; CREATE TABLE GAMET (keyvalue TEXT);"
                           "INSERT INTO GAMET VALUES ('202405060900')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A local database the start cannot open ends it with the box that names the file and the reason.
TEST_F(StartupTest, ADatabaseThatCannotBeOpenedEndsTheStartNamingTheFileAndTheReason) {
    const std::string path = home.file("Vevuvurer.edi");
    sqlite3* other = nullptr;
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [] {}, "it does not exist"},
        {"not a database", [&] { home.write("Vevuvurer.edi", "Court 3 results, typed by hand\n"); },
         "it is not a database"},
        {"held by another program",
         [&] {
             MakeRollbackJournalDatabase(path);
             ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         "another program holds it locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(path));
        c.make();
        ScriptedPrompter told;
        CVeziruduzApp app;
        EXPECT_EQ(app.InitInstance(), FALSE);
        EXPECT_EQ(told.texts(), std::vector<std::string>{"OLEDB Error\r\n" + path + "\r\n" + c.reason});
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(app.m_dbLocal.bOpen, 0);
        app.ExitInstance();
        sqlite3_close(other);
        other = nullptr;
    }
}

// The same on a disk of its own: a folder that cannot be written, and a full disk on which the file cannot
// be switched to WAL.
TEST_F(StartupTest, ADatabaseOnAReadOnlyOrFullDiskEndsTheStartNamingTheFileAndTheReason) {
    struct Case {
        const char* name;
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {{"read-only", true, "it is read-only"}, {"full disk", false, "the disk is full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk("1m");
        if (!disk.mounted())
            GTEST_SKIP() << disk.skipReason();
        setenv("BELVANTA_HOME", disk.path().c_str(), 1);
        const std::string path = disk.path() + "Vevuvurer.edi";
        MakeRollbackJournalDatabase(path);
        ASSERT_TRUE(c.readOnly ? disk.MakeReadOnly() : disk.Fill());
        ScriptedPrompter told;
        CVeziruduzApp app;
        EXPECT_EQ(app.InitInstance(), FALSE);
        EXPECT_EQ(told.texts(), std::vector<std::string>{"OLEDB Error\r\n" + path + "\r\n" + c.reason});
        EXPECT_EQ(app.mainWindow(), nullptr);
        app.ExitInstance();
    }
}

// A database file in the older rollback-journal mode is switched to WAL at the start, its rows kept, so a
// writer of another program never holds the operator's reads.
TEST_F(StartupTest, ARollbackJournalDatabaseIsSwitchedToWalAtTheStart) {
    const std::string path = home.file("Vevuvurer.edi");
    MakeRollbackJournalDatabase(path);
    CVeziruduzApp app;
    ASSERT_EQ(app.InitInstance(), TRUE) << ::testing::PrintToString(prompter.texts());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO GAMET VALUES ('202405061000')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    app.m_dbLocal.Select("SELECT keyvalue FROM GAMET");
    EXPECT_FALSE(app.m_dbLocal.lastFailed()) << app.m_dbLocal.lastError();
    ASSERT_EQ(app.m_dbLocal.nRows, 1);
    EXPECT_EQ(app.m_dbLocal.cell(0, 0).asText(), "202405060900");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The tables of a local database, by a connection of its own.
std::vector<std::string> Tables(const std::string& path) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
            [](void* out, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
                return 0;
            },
            &names, nullptr);
    sqlite3_close(db);
    return names;
}

// An empty database file (0 bytes) gets the tables of the shipped schema at the start, and the program
// writes into them; one that also had some of them keeps those as they were.
TEST_F(StartupTest, AnEmptyDatabaseGetsItsTablesAndTheProgramWritesIntoThem) {
    const std::string path = home.file("Vevuvurer.edi");
    for (const bool someThere : {false, true}) {
        SCOPED_TRACE(someThere ? "GAMET there" : "0 bytes");
        QFile::remove(QString::fromStdString(path));
        if (someThere)
            makeDatabase();
        else
            home.write("Vevuvurer.edi", "");
        CVeziruduzApp app;
        ASSERT_EQ(app.InitInstance(), TRUE);
        EXPECT_TRUE(prompter.boxes().empty()) << ::testing::PrintToString(prompter.texts());
        EXPECT_EQ(Tables(path), (std::vector<std::string>{"CHUNGLOG", "GAMET", "HONGLOG", "PLAYER"}));
        EXPECT_TRUE(app.m_dbLocal.Execute("INSERT INTO PLAYER(FNo, CName) VALUES('001', 'KIM')"))
            << app.m_dbLocal.lastError();
        app.m_dbLocal.Select("SELECT count(*) FROM GAMET WHERE keyvalue IS NOT NULL");
        EXPECT_EQ(app.m_dbLocal.nRows, 1);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
}

// An empty database on a full disk cannot be switched to WAL nor get its tables: the start says so, with
// the file's place, and ends.
TEST_F(StartupTest, ADatabaseWhoseTablesCannotBeMadeEndsTheStartSayingWhere) {
    SmallDisk disk("1m");
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    setenv("BELVANTA_HOME", disk.path().c_str(), 1);
    QFile empty(QString::fromStdString(disk.path() + "Vevuvurer.edi"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(disk.Fill());
    CVeziruduzApp app;
    EXPECT_EQ(app.InitInstance(), FALSE);
    const std::vector<std::string> texts = prompter.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\r\n" + disk.path() + "Vevuvurer.edi\r\n"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("full"), std::string::npos) << texts[0];
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(app.m_dbLocal.bOpen, 0);
}

TEST_F(StartupTest, FallsBackToTheSecondProviderSilently) {
    makeDatabase();
    CAdoObject db;
    EXPECT_EQ(OpenLocalDatabase(db, home.path(), {"Microsoft.Missing.OLEDB.1.0", "Microsoft.ACE.OLEDB.12.0"}),
              TRUE);
    EXPECT_EQ(db.bOpen, 1);
    EXPECT_TRUE(prompter.boxes().empty());
}

} // namespace
