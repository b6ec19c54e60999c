// The result browser's statements against a real database made from the shipped schema: the newest
// match, the searches, and deletions that take a match's event rows along, all or nothing.
#include "records/ResultBrowser.h"
#include "app/VeziruduzApp.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QString>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// Converts through QString so that expectations can be written as UTF-8 literals, the Hangul name
// included.
std::string U8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// Five matches on two courts, newest last; every match has one event a side.
constexpr const char* kFixture = R"(
INSERT INTO GAMET(roomno,gameno,gtime,keyvalue,cname,hname,chungpoint,hongpoint,win) VALUES
  ('1','007','2024-05-06 09:00:00','K07','KIM','LEE',3,1,'KIM (PTF)'),
  ('1','012','2024-05-06 10:00:00','K12','PARK','KIM',2,5,'KIM (PTF)'),
  ('2','012','2024-05-06 10:05:00','K12B','O''NEIL','SMITH',4,4,'O''NEIL (SUP)'),
  ('2','020','2024-05-06 11:00:00','K20','김민수','CHOI',9,0,'김민수 (PTG)'),
  ('1','021','2024-05-07 08:15:00','K21','LEE','PARK',1,0,'LEE (PTF)');
INSERT INTO CHUNGLOG(keyvalue,round,rtime,point,itemvalid,ptime,dbindex)
  SELECT keyvalue,'1','1:00',1,1,0,1 FROM GAMET;
INSERT INTO HONGLOG(keyvalue,round,rtime,point,itemvalid,ptime,dbindex)
  SELECT keyvalue,'1','0:50',1,1,0,2 FROM GAMET;
)";

// Each test gets a fresh database in its own TempHome, built from the schema plus kFixture and
// opened on the application's global local connection. TearDown closes that connection so the next
// test opens its own file.
class ResultBrowserDb : public ::testing::Test {
protected:
    void SetUp() override {
        // makeLocalDatabase returns an empty string on success, so any other value is the failure
        // text that gtest prints.
        ASSERT_EQ(home.makeLocalDatabase(kFixture), "");
        ASSERT_TRUE(db().Open(home.localConnection().c_str())) << db().lastError();
    }
    void TearDown() override { db().Close(); }

    // The statement helpers take a connection, and every test passes the same application-wide
    // one.
    static CAdoObject& db() { return theApp.m_dbLocal; }
    // The statements run as the local database's writer runs them: in one transaction.
    static bool Run(const std::vector<std::string>& statements) {
        if (!db().Execute("BEGIN IMMEDIATE"))
            return false;
        for (const std::string& statement : statements)
            if (!db().Execute("%s", statement.c_str())) {
                // Rolling back at the first failure means no part of the batch stays applied and
                // no transaction is left open for the next Run.
                db().Execute("ROLLBACK");
                return false;
            }
        return db().Execute("COMMIT");
    }
    // Keeps the rows' order, so comparing keys also checks the newest-first order of the query.
    static std::vector<std::string> Keys(const std::vector<ResultListRow>& rows) {
        std::vector<std::string> keys;
        for (const auto& r : rows)
            keys.push_back(U8(r.key));
        return keys;
    }

    TempHome home;
};

TEST_F(ResultBrowserDb, NewestMatchOnly) {
    const auto rows = LatestResult(db());
    ASSERT_EQ(rows.size(), 1u);
    const ResultListRow& r = rows[0];
    EXPECT_EQ(U8(r.key), "K21");
    EXPECT_EQ(U8(r.court), "1");
    EXPECT_EQ(U8(r.gameNo), "021");
    EXPECT_EQ(U8(r.chungName), "LEE");
    EXPECT_EQ(U8(r.hongName), "PARK");
    EXPECT_EQ(U8(r.chungPoint), "1");
    EXPECT_EQ(U8(r.hongPoint), "0");
    EXPECT_EQ(U8(r.win), "LEE (PTF)");
    // The stored gtime is shown as month/day-hour:minute, with the year and seconds dropped.
    EXPECT_EQ(U8(r.date), "05/07-08:15");
    // Descending gtime is why K21, the fixture's latest time, is the one row returned.
    EXPECT_NE(ResultSearchQuery({}, {}).sql.find("ORDER BY gtime DESC"), std::string::npos);
}

TEST_F(ResultBrowserDb, NoMatchesNoRows) {
    // With the tables emptied, both queries give empty results rather than failing.
    ASSERT_TRUE(Run(DeleteAllResultsStatements()));
    EXPECT_TRUE(LatestResult(db()).empty());
    EXPECT_TRUE(SearchResults(db(), {}, {}).empty());
}

TEST_F(ResultBrowserDb, Searches) {
    using C = ResultCriterion;
    struct Case {
        ResultSearchTerm first, second;
        std::vector<std::string> keys;
    };
    // "KIM" finds K12 by its hong name and K07 by its chung name. The injection-shaped name
    // matches no one, and a term that is None or has an empty value adds no condition.
    const Case cases[] = {
        {{}, {}, {"K21", "K20", "K12B", "K12", "K07"}},
        {{C::MatchNo, u"12"}, {}, {"K12B", "K12"}},
        {{C::MatchNo, u"7"}, {}, {"K07"}},
        {{C::Name, u"KIM"}, {}, {"K12", "K07"}}, // either side
        {{C::Name, u"O'NEIL"}, {}, {"K12B"}},    // as stored, apostrophe and all
        {{C::Name, u"김민수"}, {}, {"K20"}},
        {{C::Name, u"x' OR '1'='1"}, {}, {}},
        {{C::Court, u"2"}, {}, {"K20", "K12B"}},
        {{C::Court, u"1"}, {C::MatchNo, u"012"}, {"K12"}},
        {{C::Name, u"PARK"}, {C::Court, u"1"}, {"K21", "K12"}},
        {{C::Court, u"1"}, {C::Name, u"KIM"}, {"K12", "K07"}},
        {{C::Court, u""}, {C::Name, u"LEE"}, {"K21", "K07"}}, // a term without a value is left out
        {{C::None, u"1"}, {}, {"K21", "K20", "K12B", "K12", "K07"}},
    };
    for (const Case& c : cases) {
        const ResultQuery query = ResultSearchQuery(c.first, c.second);
        EXPECT_EQ(Keys(SearchResults(db(), c.first, c.second)), c.keys) << query.sql;
        // Values are bound: none is ever part of the statement.
        for (const ResultSearchTerm* term : {&c.first, &c.second}) {
            if (!term->value.empty()) {
                // Checks that no non-empty search value appears in the SQL text, which is what the
                // comment above asserts.
                EXPECT_EQ(query.sql.find(U8(term->value)), std::string::npos) << query.sql;
            }
        }
    }
}

TEST_F(ResultBrowserDb, DeletingMatchesTakesTheirEventRows) {
    // Each removed match had one CHUNGLOG and one HONGLOG row, so five rows per table become
    // three.
    ASSERT_TRUE(Run(DeleteResultsStatements({u"K12", u"K20"})));
    EXPECT_EQ(Keys(SearchResults(db(), {}, {})), (std::vector<std::string>{"K21", "K12B", "K07"}));
    for (const char* sql : {"SELECT keyvalue FROM CHUNGLOG ORDER BY keyvalue",
                            "SELECT keyvalue FROM HONGLOG ORDER BY keyvalue"}) {
        // nRows holds the row count of the last Select.
        db().Select("%s", sql);
        ASSERT_EQ(db().nRows, 3) << sql;
    }
    // A key with a quote deletes nothing else.
    ASSERT_TRUE(Run(DeleteResultsStatements({u"x' OR '1'='1"})));
    EXPECT_EQ(SearchResults(db(), {}, {}).size(), 3u);
}

TEST_F(ResultBrowserDb, DeletionIsAllOrNothing) {
    // A trigger makes the HONGLOG deletion of K12 fail: nothing of the two matches may go.
    sqlite3* raw = nullptr;
    // A second, raw connection to the same file adds the trigger outside the application's
    // connection.
    ASSERT_EQ(sqlite3_open(home.file("Vevuvurer.edi").c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER keep BEFORE DELETE ON HONGLOG WHEN old.keyvalue = 'K12' "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // K07's deletions succeed first, then K12's HONGLOG deletion aborts. The rollback brings K07
    // back, leaving all five matches and both CHUNGLOG rows.
    EXPECT_FALSE(Run(DeleteResultsStatements({u"K07", u"K12"})));
    EXPECT_EQ(SearchResults(db(), {}, {}).size(), 5u);
    db().Select("SELECT keyvalue FROM CHUNGLOG WHERE keyvalue IN ('K07','K12')");
    EXPECT_EQ(db().nRows, 2);
    // Deleting everything also reaches K12's HONGLOG row, so it aborts the same way.
    EXPECT_FALSE(Run(DeleteAllResultsStatements()));
    EXPECT_EQ(SearchResults(db(), {}, {}).size(), 5u);
    // No transaction is left open.
    EXPECT_TRUE(Run(DeleteResultsStatements({u"K07"})));
    EXPECT_EQ(SearchResults(db(), {}, {}).size(), 4u);
}

TEST_F(ResultBrowserDb, RemoveAllEmptiesTheThreeTables) {
    ASSERT_TRUE(Run(DeleteAllResultsStatements()));
    for (const char* table : {"GAMET", "CHUNGLOG", "HONGLOG"}) {
        db().Select("SELECT * FROM %s", table);
        EXPECT_EQ(db().nRows, 0) << table;
    }
}

} // namespace
