/*
 * Builds the result browser's SQL over GAMET and maps its rows to ResultListRow. Every read goes
 * through Rows, which runs a bound select on the given connection and takes the nine columns in
 * kColumns order. LatestResult and SearchResults differ only in the WHERE clause and LIMIT they
 * append. Search terms become placeholders whose values are pushed in the same order. The deletion
 * helpers return statement strings for another component to run.
 */
#include "records/ResultBrowser.h"

#include "app/AdoObject.h"
#include "app/SqlText.h"
#include "app/VariantText.h"
#include "records/ResultSheet.h"

#include <QString>

namespace {

// Rows reads cells 0 to 8 in this order, so keyvalue, the last column, becomes ResultListRow::key.
constexpr const char* kColumns =
    "SELECT roomno, gameno, cname, hname, chungpoint, hongpoint, win, gtime, keyvalue FROM GAMET";

std::vector<ResultListRow> Rows(CAdoObject& db, const std::string& sql,
                                const std::vector<DbVariant>& values = {}) {
    db.SelectBound(sql, values);
    std::vector<ResultListRow> rows;
    // A result with fewer than nine columns yields no rows rather than reading cells that are not
    // there.
    if (db.nColumns < 9)
        return rows;
    for (int r = 0; r < db.nRows; ++r) {
        const auto text = [&](int c) { return VariantToString(db.cell(r, c)); };
        rows.push_back(
            {text(0), text(1), text(2), text(3), text(4), text(5), text(6), ListDateText(text(7)), text(8)});
    }
    return rows;
}

DbVariant Text(std::u16string_view value) {
    // The typed UTF-16 value is bound as UTF-8 text.
    return DbVariant::text(
        QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size())).toStdString());
}

// "column = ?" of one term with its values added, or empty for a term without a criterion or a value.
std::string Condition(const ResultSearchTerm& term, std::vector<DbVariant>& values) {
    if (term.criterion == ResultCriterion::None || term.value.empty())
        return {};
    switch (term.criterion) {
    case ResultCriterion::Court:
        values.push_back(Text(term.value));
        return "roomno = ?";
    case ResultCriterion::MatchNo: {
        // Text that is not a number reads as 0 and searches for "000". " 7 " searches for "007",
        // and "1234" stays "1234".
        const int number = QString::fromStdU16String(term.value).trimmed().toInt();
        values.push_back(DbVariant::text(QString::asprintf("%03d", number).toStdString()));
        return "gameno = ?";
    }
    case ResultCriterion::Name:
        values.push_back(Text(term.value));
        // The value is pushed twice because the condition has two placeholders, one for each name
        // column.
        values.push_back(Text(term.value));
        return "(cname = ? OR hname = ?)";
    case ResultCriterion::None:
        break;
    }
    return {};
}

} // namespace

std::vector<ResultListRow> LatestResult(CAdoObject& db) {
    // rowid breaks ties between matches with the same gtime, so the row inserted later is
    // returned.
    return Rows(db, std::string(kColumns) + " ORDER BY gtime DESC, rowid DESC LIMIT 1");
}

ResultQuery ResultSearchQuery(const ResultSearchTerm& first, const ResultSearchTerm& second) {
    ResultQuery query;
    std::string where;
    // Terms are taken in order, so values follow the placeholders' order. With neither term
    // complete there is no WHERE clause, and every match is listed.
    for (const ResultSearchTerm* term : {&first, &second}) {
        const std::string condition = Condition(*term, query.values);
        if (condition.empty())
            continue;
        where += where.empty() ? " WHERE " : " AND ";
        where += condition;
    }
    // For example, Court "2" then MatchNo "5" give "... WHERE roomno = ? AND gameno = ? ORDER BY
    // ...", with the values "2" and "005".
    query.sql = kColumns + where + " ORDER BY gtime DESC, rowid DESC";
    return query;
}

std::vector<ResultListRow> SearchResults(CAdoObject& db, const ResultSearchTerm& first,
                                         const ResultSearchTerm& second) {
    const ResultQuery query = ResultSearchQuery(first, second);
    return Rows(db, query.sql, query.values);
}

std::vector<std::string> DeleteResultsStatements(const std::vector<std::u16string>& keys) {
    std::vector<std::string> statements;
    for (const std::u16string& key : keys) {
        // Each key yields three statements, GAMET first and then CHUNGLOG and HONGLOG, with keys
        // in the order given.
        const std::string quoted = SqlQuote(QString::fromStdU16String(key).toStdString());
        for (const char* table : {"GAMET", "CHUNGLOG", "HONGLOG"})
            statements.push_back(std::string("DELETE FROM ") + table + " WHERE keyvalue = '" + quoted + "'");
    }
    return statements;
}

std::vector<std::string> DeleteAllResultsStatements() {
    // These have no WHERE clause, so they empty all three tables.
    return {"DELETE FROM GAMET", "DELETE FROM CHUNGLOG", "DELETE FROM HONGLOG"};
}
