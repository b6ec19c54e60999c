/*
 * Reads the court's contests from the local database's PLAYER table and builds the SQL text that
 * saves a filled form or deletes a contest row. LoadContestRows runs one SELECT through the
 * database wrapper and copies every cell into a ContestRow in the list's column order.
 * SaveStatements pairs an UPDATE of the row with the form's key with an INSERT that only adds a
 * row when no row has that key. FormRow builds the row the list shows for the same form, using the
 * same stored names and padded number. DeleteStatement turns a row's texts back into UTF-8 for the
 * same key condition.
 */
#include "registration/PlayerTable.h"

#include "app/AdoObject.h"
#include "app/SqlText.h"
#include "app/VariantText.h"
#include "platform/DebugOutput.h"

#include <QString>

#include <algorithm>

namespace Registration {

namespace {

// QString's toStdString yields UTF-8, so list texts can be put back into statements built from
// UTF-8 form values.
std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

std::string Q(std::string_view value) {
    return SqlQuote(value);
}

// The wrapper's failed query is recognised as a result of exactly one empty name. Any other shape
// counts as success, including an empty result.
bool Failed(const std::vector<std::u16string>& names) {
    return names.size() == 1 && names.front().empty();
}

} // namespace

bool LoadContestRows(CAdoObject& db, std::vector<ContestRow>& rows) {
    // Cleared first, so a failed query leaves the caller with no rows, as the header promises.
    rows.clear();
    // The number orders as a number, so 010 follows 009 and a hand-typed 10 sorts with them.
    const auto names = db.Select("SELECT Weight, FNo, CName, CNation, HName, HNation, Weight1, Sex, CVMac, "
                                 "HVMac, CFROM, HFROM, MatchNo FROM PLAYER ORDER BY CAST(FNo AS INTEGER)");
    if (Failed(names))
        return false;
    // If the column count is not the 13 the rows need, an empty result still counts as success
    // with no rows. A result that has rows reports failure, so no cells are read into the wrong
    // columns.
    if (db.nColumns != ContestRow::kColumns)
        return db.nRows == 0;
    // The SELECT names its columns in ContestRow order (class, number, Chung name and nation, Hong
    // name and nation, weight, gender, the two device addresses, the two teams, phase), so cell c
    // lands in column c.
    for (int r = 0; r < db.nRows; ++r) {
        ContestRow row;
        for (int c = 0; c < ContestRow::kColumns; ++c)
            row.column[c] = VariantToString(db.cell(r, c));
        rows.push_back(std::move(row));
    }
    return true;
}

std::string StoredPlayerName(std::string_view name, bool hong) {
    // An empty name falls back to the side's name, so a stored row never has a blank player. Each
    // apostrophe becomes a backtick, so "O'Neil" is stored as "O`Neil".
    std::string stored = name.empty() ? std::string(hong ? "HONG" : "CHUNG") : std::string(name);
    std::replace(stored.begin(), stored.end(), '\'', '`');
    return stored;
}

namespace {

// The contest number is zero-padded to three digits: 7 gives "007" and 42 gives "042". A number of
// 1000 or more keeps all its digits. Sixteen bytes hold any int.
std::string NumberText(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

// The four key values are each quoted here. The UPDATE, the INSERT's existence test and DELETE all
// use this condition, so they agree on which row a contest is.
std::string KeyCondition(std::string_view number, std::string_view cls, std::string_view weight,
                         std::string_view gender) {
    return "FNo = '" + Q(number) + "' AND Weight = '" + Q(cls) + "' AND Weight1 = '" + Q(weight) +
           "' AND Sex = '" + Q(gender) + "'";
}

} // namespace

// The UPDATE must run before the INSERT. If a row with the key exists, it is rewritten and the
// INSERT's NOT EXISTS then adds nothing; otherwise the UPDATE matches nothing and the INSERT adds
// the row. FNo is never changed, because it is part of the key.
std::vector<std::string> SaveStatements(const PlayerForm& f, std::size_t maxStatement) {
    const std::string number = NumberText(f.number);
    const std::string cname = Q(StoredPlayerName(f.chungName, false));
    const std::string hname = Q(StoredPlayerName(f.hongName, true));
    const std::string key = KeyCondition(number, f.cls, f.weight, f.gender);
    std::vector<std::string> statements{
        "UPDATE PLAYER SET Weight='" + Q(f.cls) + "', CName='" + cname + "', CNation='" + Q(f.chungNation) +
            "', HName='" + hname + "', HNation='" + Q(f.hongNation) + "', Weight1='" + Q(f.weight) +
            "', Sex='" + Q(f.gender) + "', CFrom='" + Q(f.chungTeam) + "', HFrom='" + Q(f.hongTeam) +
            "', MatchNo='" + Q(f.phase) + "' WHERE " + key,
        "INSERT INTO PLAYER(FNo, Weight, CName, CNation, HName, HNation, Weight1, Sex, CFrom, HFrom, "
        "MatchNo) SELECT '" +
            number + "','" + Q(f.cls) + "','" + cname + "','" + Q(f.chungNation) + "','" + hname + "','" +
            Q(f.hongNation) + "','" + Q(f.weight) + "','" + Q(f.gender) + "','" + Q(f.chungTeam) + "','" +
            Q(f.hongTeam) + "','" + Q(f.phase) + "' WHERE NOT EXISTS (SELECT 1 FROM PLAYER WHERE " + key +
            ")"};
    // Every statement is measured. If any one is over the limit, the whole pair is refused, so an
    // INSERT never runs without its UPDATE or the reverse.
    for (const std::string& statement : statements)
        if (statement.size() > maxStatement) {
            DebugPrintf("registration of contest %s refused: a statement would take %zu bytes",
                        number.c_str(), statement.size());
            return {};
        }
    return statements;
}

// Built with the same StoredPlayerName and NumberText as the statements, so the row shown while
// the save is pending matches the row a later LoadContestRows returns.
ContestRow FormRow(const PlayerForm& f) {
    const auto wide = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
    };
    ContestRow row;
    // The two device-address columns stay empty, because the form carries no addresses.
    row.column = {wide(f.cls),
                  wide(NumberText(f.number)),
                  wide(StoredPlayerName(f.chungName, false)),
                  wide(f.chungNation),
                  wide(StoredPlayerName(f.hongName, true)),
                  wide(f.hongNation),
                  wide(f.weight),
                  wide(f.gender),
                  {},
                  {},
                  wide(f.chungTeam),
                  wide(f.hongTeam),
                  wide(f.phase)};
    return row;
}

// The row's UTF-16 key texts go back to UTF-8 so the condition matches what SaveStatements wrote,
// for example the padded "007" and the stored class text.
std::string DeleteStatement(const ContestRow& row) {
    return "DELETE FROM PLAYER WHERE " +
           KeyCondition(Utf8(row.no()), Utf8(row.cls()), Utf8(row.weight()), Utf8(row.gender()));
}

} // namespace Registration
