// The PLAYER statements against a real local database in a temporary program folder.
#include "registration/PlayerTable.h"

#include "app/AdoObject.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace Registration;

namespace {

// Converts UTF-16 column text so comparisons and failure messages use plain strings.
std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// Each test gets a new temporary program folder and local database. If either cannot be made,
// SetUp's ASSERT stops that test before any statement runs.
class PlayerTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(home.makeLocalDatabase(), "");
        ASSERT_TRUE(db.Open(home.localConnection().c_str())) << db.lastError();
    }

    // The key that separates rows is the contest number, class and gender: the same key updates a
    // row, and another gender adds one. The default names are KIM and LEE.
    PlayerForm Form(int number, const char* gender = "Male", const char* cls = "Senior",
                    const char* weight = "-58kg") {
        PlayerForm f;
        f.number = number;
        f.cls = cls;
        f.gender = gender;
        f.weight = weight;
        f.chungName = "KIM";
        f.hongName = "LEE";
        f.chungNation = "Korea";
        f.hongNation = "Ireland";
        f.phase = "Final";
        return f;
    }

    // Uses EXPECT, so a failed load is recorded but still returns the rows read so far, possibly
    // none.
    std::vector<ContestRow> Rows() {
        std::vector<ContestRow> rows;
        EXPECT_TRUE(LoadContestRows(db, rows)) << db.lastError();
        return rows;
    }

    // Formats each row as number/class/gender. The number is the stored three-digit text, so
    // contest 5 reads "005".
    std::vector<std::string> Numbers() {
        std::vector<std::string> numbers;
        for (const ContestRow& row : Rows())
            numbers.push_back(Utf8(row.no()) + "/" + Utf8(row.cls()) + "/" + Utf8(row.gender()));
        return numbers;
    }

    // The statements run as the local database's writer runs them: in one transaction.
    bool Run(const std::vector<std::string>& statements) {
        // Passing each statement as the argument to "%s" keeps any percent sign in its values from
        // being read as a format. If any statement fails, ROLLBACK undoes the earlier ones in the
        // batch, so a failed save stores nothing.
        if (!db.Execute("BEGIN IMMEDIATE"))
            return false;
        for (const std::string& statement : statements)
            if (!db.Execute("%s", statement.c_str())) {
                db.Execute("ROLLBACK");
                return false;
            }
        return db.Execute("COMMIT");
    }
    enum class Saved { Inserted, Updated, TooLong, Failed };
    // An empty batch means the form would not fit within maxStatement. The statements do not say
    // whether they inserted or updated, so the outcome is judged by whether the row count grew.
    Saved Save(const PlayerForm& form, std::size_t maxStatement) {
        const std::vector<std::string> statements = SaveStatements(form, maxStatement);
        if (statements.empty())
            return Saved::TooLong;
        std::vector<ContestRow> before;
        LoadContestRows(db, before);
        if (!Run(statements))
            return Saved::Failed;
        return Rows().size() > before.size() ? Saved::Inserted : Saved::Updated;
    }
    bool Delete(const ContestRow& row) { return Run({DeleteStatement(row)}); }

    TempHome home;
    CAdoObject db;
};

TEST_F(PlayerTableTest, EmptyTableNumbersFromOne) {
    EXPECT_TRUE(Rows().empty());
    // With no rows, the next number starts at 1.
    EXPECT_EQ(NextContestNumber(0, Rows()), 1);
}

TEST_F(PlayerTableTest, NumbersFollowTheHighestContestInNumberOrder) {
    // Saved out of order as 5, 1, 2 and then 10; the list still comes back in number order.
    for (const int n : {5, 1, 2})
        ASSERT_EQ(Save(Form(n), 1024), Saved::Inserted);
    ASSERT_EQ(Save(Form(10), 1024), Saved::Inserted);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"001/Senior/Male", "002/Senior/Male", "005/Senior/Male",
                                                   "010/Senior/Male"}));
    // Deleting 010 leaves 005 as the highest number, so the next is 6. If the next number came
    // from the row count, it would be 4.
    ASSERT_TRUE(Delete(Rows()[3]));
    EXPECT_EQ(NextContestNumber(0, Rows()), 6);
}

TEST_F(PlayerTableTest, SameKeyUpdatesAnotherGenderAdds) {
    ASSERT_EQ(Save(Form(3), 1024), Saved::Inserted);
    PlayerForm again = Form(3);
    again.chungName = "PARK";
    // Same number, class and gender: the row count stays at 1 and Chung's name becomes PARK.
    EXPECT_EQ(Save(again, 1024), Saved::Updated);
    EXPECT_EQ(Save(Form(3, "Female"), 1024), Saved::Inserted);
    const std::vector<ContestRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Utf8(rows[0].column[2]), "PARK");
    EXPECT_EQ(Utf8(rows[1].gender()), "Female");
}

TEST_F(PlayerTableTest, ApostrophesNeverBreakTheStatement) {
    PlayerForm f = Form(4);
    f.chungName = "O'NEIL";
    f.hongName = "";
    f.chungTeam = "Dublin's Club";
    f.hongNation = "Côte d'Ivoire";
    f.phase = "Quarter-final";
    ASSERT_EQ(Save(f, 1024), Saved::Inserted);
    // A value written as statement text is stored exactly as typed, and the next Rows call still
    // finds the table.
    f.hongTeam = "'; DROP TABLE PLAYER; --";
    ASSERT_EQ(Save(f, 1024), Saved::Updated);
    const std::vector<ContestRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // In a name the apostrophe is stored as a backquote, while the team and nation columns keep
    // it; an empty Hong name is stored as "HONG".
    EXPECT_EQ(Utf8(rows[0].column[2]), "O`NEIL"); // the stored form of a name
    EXPECT_EQ(Utf8(rows[0].column[4]), "HONG");   // an empty name
    EXPECT_EQ(Utf8(rows[0].column[5]), "Côte d'Ivoire");
    EXPECT_EQ(Utf8(rows[0].column[10]), "Dublin's Club");
    EXPECT_EQ(Utf8(rows[0].column[11]), "'; DROP TABLE PLAYER; --");
}

TEST_F(PlayerTableTest, DeleteTakesOnlyTheRowOfItsKey) {
    // Contest 001 in two classes and two genders, all with the default names.
    for (const auto& [cls, gender] : {std::pair{"Senior", "Male"}, {"Senior", "Female"}, {"Cadet", "Male"}}) {
        PlayerForm f = Form(1, gender, cls);
        // Clearing both names gives all three rows the default names, so only the class and gender
        // set them apart.
        f.chungName = f.hongName = "";
        ASSERT_EQ(Save(f, 1024), Saved::Inserted);
    }
    std::vector<ContestRow> rows = Rows();
    const auto senior = std::find_if(rows.begin(), rows.end(), [](const ContestRow& r) {
        return Utf8(r.cls()) == "Senior" && Utf8(r.gender()) == "Female";
    });
    ASSERT_NE(senior, rows.end());
    // Only the Senior/Female row goes; the two rows that share its number or class remain.
    ASSERT_TRUE(Delete(*senior));
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"001/Senior/Male", "001/Cadet/Male"}));
}

TEST_F(PlayerTableTest, OverlongFormIsRefusedAndNothingStored) {
    PlayerForm f = Form(7);
    // A 900-character team makes the batch longer than 1024, so nothing runs. The same form fits
    // within 2048.
    f.chungTeam = std::string(900, 'x');
    EXPECT_EQ(Save(f, 1024), Saved::TooLong);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Save(f, 2048), Saved::Inserted);
}

// The writer runs a save again after a crash that came before it knew of its commit: the row is there
// once, with the form's values, and the list shows the row the form makes.
TEST_F(PlayerTableTest, ASaveRunTwiceChangesNothingMore) {
    PlayerForm f = Form(8);
    f.chungTeam = "Seoul";
    // The second run changes neither the row count nor the values, so repeating a save after a
    // crash leaves exactly the row FormRow describes.
    ASSERT_TRUE(Run(SaveStatements(f, 1024)));
    ASSERT_TRUE(Run(SaveStatements(f, 1024)));
    const std::vector<ContestRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].column, FormRow(f).column);
}

TEST_F(PlayerTableTest, ClosedDatabaseFails) {
    // With the database closed, BEGIN fails, so Save reports Failed. Its earlier load of the rows
    // fails too, but that result is ignored.
    db.Close();
    EXPECT_EQ(Save(Form(1), 1024), Saved::Failed);
    std::vector<ContestRow> rows;
    EXPECT_FALSE(LoadContestRows(db, rows));
    EXPECT_FALSE(Delete(ContestRow{}));
}

} // namespace
