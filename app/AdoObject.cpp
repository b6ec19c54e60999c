/*
 * Opens either a SQLite database file, named through a "Provider=...;Data Source=..." string for a
 * Jet or ACE provider, or an ODBC server. It then runs one statement at a time against that
 * connection. Open picks the route by a leading "Driver=": file opens go through
 * parseConnectionString and OpenSqliteFile, and server opens hand the whole text to
 * platform::OdbcConnection. Select, Execute and their Bound forms all end in SelectSql or
 * ExecuteSql, which call RunOdbc while m_server is set, or else prepare, bind and step one SQLite
 * statement. Rows land row-major in m_cells, each cell converted by readCell from its column's
 * declared type. Failures are recorded through DumpError, which sets m_failed, m_problem and
 * m_lastError.
 */
#include "app/AdoObject.h"

#include "platform/DebugOutput.h"
#include "platform/OdbcConnection.h"

#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

// The cast to unsigned char keeps bytes above 127 out of toupper's negative, undefined range; only
// ASCII letters change.
std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// An all-blank input gives an empty view; otherwise the slice runs from the first to the last
// non-blank character, so "  a b \n" gives "a b".
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "Key=value;Key=value" into upper-case keys and trimmed values; nullopt when a part has no '='.
std::optional<std::map<std::string, std::string>> parseConnectionString(std::string_view text) {
    // Keys are upper-cased before insertion, so a repeated key in any case overwrites:
    // "Provider=X;provider=Y" keeps PROVIDER=Y.
    std::map<std::string, std::string> keys;
    while (!text.empty()) {
        const auto end = text.find(';');
        const std::string_view part = trim(text.substr(0, end));
        // When no ';' remains, substr(0, npos) above already took the whole rest, and the loop
        // ends with text emptied.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Skips the empty pieces left by ";;" or a trailing ';'.
        if (part.empty())
            continue;
        const auto equals = part.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        // Only the first '=' splits, so "A=b=c" stores A as "b=c"; "Data Source=" stores an empty
        // value.
        keys[upper(trim(part.substr(0, equals)))] = std::string(trim(part.substr(equals + 1)));
    }
    return keys;
}

// How a cell is read, from the column's declared type.
enum class ColumnKind { Storage, Integer, Real, Numeric, Boolean, Date, Text };

ColumnKind kindOf(const char* declared) {
    if (!declared)
        return ColumnKind::Storage; // an expression such as count(*)
    std::string name = upper(declared);
    // Drops a size suffix so "varchar(50)" and "NUMERIC (10,2)" match "VARCHAR" and "NUMERIC";
    // find returning npos keeps the whole name.
    name = std::string(trim(name.substr(0, name.find('('))));
    static const std::map<std::string, ColumnKind, std::less<>> kinds = {
        {"INT", ColumnKind::Integer},     {"INTEGER", ColumnKind::Integer}, {"LONG", ColumnKind::Integer},
        {"COUNTER", ColumnKind::Integer}, {"REAL", ColumnKind::Real},       {"DOUBLE", ColumnKind::Real},
        {"FLOAT", ColumnKind::Real},      {"CURRENCY", ColumnKind::Real},   {"NUMERIC", ColumnKind::Numeric},
        {"YESNO", ColumnKind::Boolean},   {"BOOLEAN", ColumnKind::Boolean}, {"BIT", ColumnKind::Boolean},
        {"DATETIME", ColumnKind::Date},   {"DATE", ColumnKind::Date},       {"TIME", ColumnKind::Date},
        {"TEXT", ColumnKind::Text},       {"CHAR", ColumnKind::Text},       {"VARCHAR", ColumnKind::Text},
        {"MEMO", ColumnKind::Text},
    };
    const auto found = kinds.find(name);
    // Any name not listed, such as "BLOB" or "DECIMAL", lets the stored class decide.
    return found == kinds.end() ? ColumnKind::Storage : found->second;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length, so sqlite3_column_bytes counts the bytes of the
    // converted text; the length also keeps embedded NUL bytes.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // A null pointer, as for a NULL cell, gives an empty string.
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

bool validDateTime(const DbDateTime& t) {
    using namespace std::chrono;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    // date.ok() checks the day against the month's length, leap years included: 2023-02-29 fails,
    // 2024-02-29 passes.
    return t.year >= 1 && t.year <= 9999 && date.ok() && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Reads `digits` decimal digits at text[at]; -1 when they are not all there.
int digitsAt(std::string_view text, std::size_t at, std::size_t digits) {
    // Refuses to read past the end: "2024-5" with at 5 and digits 2 needs index 6, which is not
    // there.
    if (at + digits > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        // Leading zeros are plain digits: "0912" gives 912.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD", optionally followed by " HH:MM" or " HH:MM:SS" (or 'T' instead of the space) and a
// fraction of a second, which is dropped.
std::optional<DbDateTime> parseDateTime(std::string_view text) {
    DbDateTime t;
    t.year = digitsAt(text, 0, 4);
    t.month = digitsAt(text, 5, 2);
    t.day = digitsAt(text, 8, 2);
    // The day read at offset 8 succeeding proves the text has at least 10 characters, so the later
    // text[4] and text[7] are in range; the short-circuit order matters.
    if (t.year < 0 || t.month < 0 || t.day < 0 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    std::string_view rest = text.substr(10);
    if (!rest.empty()) {
        // Six characters are the least for a time, as in "T08:30" from "2024-05-01T08:30".
        if (rest.size() < 6 || (rest[0] != ' ' && rest[0] != 'T') || rest[3] != ':')
            return std::nullopt;
        t.hour = digitsAt(rest, 1, 2);
        t.minute = digitsAt(rest, 4, 2);
        rest = rest.substr(6);
        if (!rest.empty() && rest[0] == ':') {
            t.second = digitsAt(rest, 1, 2);
            // Clamping keeps substr from throwing on a short tail such as ":5"; digitsAt has
            // already returned -1 for it, and the check below rejects it.
            rest = rest.substr(std::min<std::size_t>(3, rest.size()));
            // ".123" is dropped, but a lone "." or ".12a" stays in rest and rejects the value.
            if (!rest.empty() && rest[0] == '.' && rest.size() > 1 &&
                rest.find_first_not_of("0123456789", 1) == std::string_view::npos)
                rest = {};
        }
        // Any trailing text, such as a zone "Z" or "+02:00", rejects the whole value.
        if (t.hour < 0 || t.minute < 0 || t.second < 0 || !rest.empty())
            return std::nullopt;
    }
    if (!validDateTime(t))
        return std::nullopt;
    return t;
}

// Unix seconds (UTC) as a calendar date and time; nullopt outside the years 1-9999.
std::optional<DbDateTime> fromUnixSeconds(double seconds) {
    constexpr double kFirst = -62135596800.0; // 0001-01-01 00:00:00
    constexpr double kLast = 253402300799.0;  // 9999-12-31 23:59:59
    if (!std::isfinite(seconds) || seconds < kFirst || seconds > kLast)
        return std::nullopt;
    using namespace std::chrono;
    // floor rounds toward negative infinity, so -0.5 becomes -1 (1969-12-31 23:59:59) instead of
    // 0.
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    const auto dayNumber = static_cast<std::int64_t>(std::floor(static_cast<double>(whole) / 86400.0));
    // secondOfDay always falls in 0..86399: whole = -1 gives dayNumber -1 and secondOfDay 86399.
    // Likewise 90061 gives day 1 (1970-01-02) and 3661 seconds, which is 01:01:01.
    const std::int64_t secondOfDay = whole - dayNumber * 86400;
    // sys_days counts days from 1970-01-01.
    const year_month_day date{sys_days{days{dayNumber}}};
    return DbDateTime{static_cast<int>(date.year()),
                      static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())),
                      static_cast<int>(secondOfDay / 3600),
                      static_cast<int>(secondOfDay / 60 % 60),
                      static_cast<int>(secondOfDay % 60)};
}

// A value that does not fit its column's declared type is kept as it is stored, so nothing is lost.
DbVariant readCell(sqlite3_stmt* statement, int column) {
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return {};
    // Text and blob cells both come back as text through the default branch.
    const auto asStored = [&]() -> DbVariant {
        switch (storage) {
        case SQLITE_INTEGER:
            return DbVariant::integer(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return DbVariant::real(sqlite3_column_double(statement, column));
        default:
            return DbVariant::text(columnText(statement, column));
        }
    };
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (kindOf(sqlite3_column_decltype(statement, column))) {
    case ColumnKind::Storage:
    case ColumnKind::Integer:
    // An INTEGER or NUMERIC column keeps each cell's stored class, so a real stored there stays
    // real.
    case ColumnKind::Numeric:
        return asStored();
    case ColumnKind::Real:
        // An integer 3 in a REAL column reads as 3.0; text stored there stays text.
        return number ? DbVariant::real(sqlite3_column_double(statement, column)) : asStored();
    case ColumnKind::Boolean:
        // Any non-zero number is true: 2 is true and 0.0 is false.
        if (number)
            return DbVariant::boolean(sqlite3_column_double(statement, column) != 0.0);
        // Matches "true" or "false" in any case; other words, such as "yes", stay text.
        if (const std::string word = upper(columnText(statement, column)); word == "TRUE" || word == "FALSE")
            return DbVariant::boolean(word == "TRUE");
        return asStored();
    case ColumnKind::Date: {
        // Numbers are taken as Unix seconds (integer 0 is 1970-01-01 00:00:00) and text as
        // "YYYY-MM-DD[ HH:MM[:SS]]"; a failure returns the cell as stored.
        const auto date = number ? fromUnixSeconds(sqlite3_column_double(statement, column))
                                 : parseDateTime(columnText(statement, column));
        return date ? DbVariant::dateTime(*date) : asStored();
    }
    case ColumnKind::Text:
        // SQLite renders numbers as text here, so 42 reads as "42".
        return DbVariant::text(columnText(statement, column));
    }
    // Reached only when the enum holds a value outside its listed ones.
    return asStored();
}

struct StatementDeleter {
    // unique_ptr calls this only for a non-null handle.
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Only one statement per call: text after the first one is refused rather than silently run or dropped.
enum class Prepared { Ok, SqlError, Empty, Several };

Prepared prepareOne(sqlite3* db, const std::string& sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    // The handle is owned before rc is checked, so it is finalized on every path.
    out.reset(raw);
    if (rc != SQLITE_OK)
        return Prepared::SqlError;
    // Success with no statement means the text held only blanks or comments.
    if (!raw)
        return Prepared::Empty;
    // tail points into sql just past the first statement; rest is what was not compiled.
    const std::string_view rest(tail, static_cast<std::size_t>(sql.c_str() + sql.size() - tail));
    // Only blanks and semicolons may follow: "SELECT 1;" is Ok, but "SELECT 1; SELECT 2" and
    // "SELECT 1; -- note" are Several.
    return rest.find_first_not_of(" \t\r\n;") == std::string_view::npos ? Prepared::Ok : Prepared::Several;
}

// A bound value as the text a server receives; nullopt binds NULL.
std::optional<std::string> ParameterText(const DbVariant& v) {
    switch (v.type()) {
    case DbVariant::Type::Null:
        return std::nullopt;
    case DbVariant::Type::Int32:
    case DbVariant::Type::Int64:
        return std::to_string(v.asInt64());
    case DbVariant::Type::Real: {
        char text[32];
        // 17 significant digits give the double back exactly: 0.1 is sent as
        // "0.10000000000000001".
        std::snprintf(text, sizeof text, "%.17g", v.asReal());
        return std::string(text);
    }
    case DbVariant::Type::Text:
        return v.asText();
    case DbVariant::Type::Bool:
        return std::string(v.asBool() ? "1" : "0");
    case DbVariant::Type::DateTime: {
        const DbDateTime& t = v.asDateTime();
        char text[40];
        // Writes the same layout parseDateTime reads, for example "2024-05-01 08:30:00".
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        return std::string(text);
    }
    }
    return std::nullopt;
}

// A database file's failure as the operator is told it.
std::string problemOf(int code, const std::string& message) {
    // The mask reduces an extended code to its primary one: SQLITE_IOERR_READ (266) becomes
    // SQLITE_IOERR (10).
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return "it is not a database";
    case SQLITE_CORRUPT:
        return "it is damaged";
    case SQLITE_READONLY:
        return "it is read-only";
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program holds it locked";
    case SQLITE_CANTOPEN:
        return "it cannot be opened (missing, or its folder cannot be written)";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "access to it is denied";
    case SQLITE_NOTFOUND:
        // OpenSqliteFile substitutes this code when the path does not exist.
        return "it does not exist";
    case SQLITE_IOERR:
        return "the disk cannot be read or written (" + message + ")";
    default:
        return message;
    }
}

} // namespace

CAdoObject::CAdoObject() = default;

CAdoObject::~CAdoObject() {
    // Releases the file handle or the server connection with the object.
    Close();
}

BOOL CAdoObject::Open(const char* connectionString) {
    m_failed = false;
    // A second Open is refused and the open connection stays; m_failed is set again through
    // DumpError.
    if (m_db || m_server) {
        DumpError("CAdoObject", "the connection is already open");
        return FALSE;
    }
    const std::string_view text = trim(connectionString ? connectionString : "");
    // substr clamps for texts shorter than 7 characters. The comparison ignores case, so
    // "driver={...};server=..." goes to ODBC.
    const BOOL opened = upper(text.substr(0, 7)) == "DRIVER=" ? OpenOdbc(std::string(text)) : OpenFile(text);
    // Only a successful open records its text, so connectionString stays "" after a failure.
    if (opened)
        m_connection = std::string(text);
    return opened;
}

BOOL CAdoObject::OpenFile(std::string_view text) {
    const auto keys = parseConnectionString(text);
    if (!keys) {
        DumpError("CAdoObject", "malformed connection string");
        return FALSE;
    }
    const auto value = [&](const char* key) {
        const auto found = keys->find(key);
        return found == keys->end() ? std::string() : found->second;
    };
    // Each provider name leads to the way its databases are opened.
    using Opener = BOOL (CAdoObject::*)(const std::string&);
    // Both provider names lead to the same SQLite opener; the lookup uses the upper-cased
    // provider.
    static const std::map<std::string, Opener, std::less<>> providers = {
        {"MICROSOFT.JET.OLEDB.4.0", &CAdoObject::OpenSqliteFile},
        {"MICROSOFT.ACE.OLEDB.12.0", &CAdoObject::OpenSqliteFile},
    };
    const std::string provider = value("PROVIDER");
    const auto found = providers.find(upper(provider));
    if (found == providers.end()) {
        DumpError("CAdoObject", "unsupported provider \"" + provider + "\"");
        return FALSE;
    }
    // Calls the chosen opener through its member pointer with the Data Source value, or "" when
    // that key is absent.
    return (this->*found->second)(value("DATA SOURCE"));
}

BOOL CAdoObject::OpenSqliteFile(const std::string& path) {
    if (path.empty()) {
        DumpError("CAdoObject", "the connection string names no Data Source");
        return FALSE;
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails instead of being created as an empty
    // database.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string failure;
    if (rc != SQLITE_OK) {
        // SQLite may return a handle even on failure, and its message is more specific than the
        // generic text for rc.
        failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        rc = db ? sqlite3_extended_errcode(db) : rc;
        // A missing file is reported as "it does not exist" rather than "it cannot be opened".
        if (!QFileInfo::exists(QString::fromStdString(path)))
            rc = SQLITE_NOTFOUND;
    } else if (sqlite3_db_readonly(db, "main") == 1) {
        failure = "the database file is read-only";
        rc = SQLITE_READONLY;
    }
    // The file is only read on first use: a file that is no database shows up here, not at open.
    else if (sqlite3_busy_timeout(db, m_busyTimeoutMs) != SQLITE_OK ||
             // A commit returns once it is on the disk, in WAL mode too: an event the screen shows
             // survives a power cut.
             sqlite3_exec(
                 db, "PRAGMA foreign_keys=OFF; PRAGMA synchronous=FULL; SELECT count(*) FROM sqlite_master;",
                 nullptr, nullptr, nullptr) != SQLITE_OK) {
        failure = sqlite3_errmsg(db);
        rc = sqlite3_extended_errcode(db);
    } else {
        // In WAL mode a writer (another program's too) never holds this connection's reads, and a reader
        // never holds a write.
        std::string mode;
        // The callback copies the mode SQLite reports back (normally "wal") into mode; values[0]
        // may be null.
        const int switched = sqlite3_exec(
            db, "PRAGMA journal_mode=WAL",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &mode, nullptr);
        const int code = sqlite3_extended_errcode(db) & 0xff;
        // A file that is locked right now is not a failure: it opens in its current journal mode.
        if (switched != SQLITE_OK && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
            DebugPrintf("SQLite: %s is held by another program (%s); it stays in its journal mode until the "
                        "next open",
                        path.c_str(), sqlite3_errmsg(db));
        } else if (switched != SQLITE_OK) {
            failure = sqlite3_errmsg(db);
            rc = sqlite3_extended_errcode(db);
        } else if (mode != "wal") {
            // The file still opens in any other reported mode; the mode is only logged.
            DebugPrintf("SQLite: %s stays in journal mode %s", path.c_str(), mode.c_str());
        }
    }
    if (!failure.empty()) {
        // sqlite3_close_v2 does nothing for a null handle, so every failure path can share this
        // exit.
        sqlite3_close_v2(db);
        DumpError("SQLite", failure + ": " + path);
        // Replaces the raw description DumpError just stored with the operator wording.
        m_problem = problemOf(rc, failure);
        return FALSE;
    }
    // The handle is kept only on success, so a failed open leaves the object closed.
    m_db = db;
    m_filePath = path;
    bOpen = 1;
    return TRUE;
}

sqlite3_stmt* CAdoObject::Prepare(const std::string& sql) {
    if (!m_db) {
        // Preparing on a closed object counts as a lost connection, so the caller may reopen.
        m_connectionLost = true;
        DumpError("CAdoObject", "the connection is not open");
        return nullptr;
    }
    Statement statement;
    switch (prepareOne(m_db, sql, statement)) {
    case Prepared::Ok:
        // Ownership passes to the caller, who wraps it in a Statement.
        return statement.release();
    case Prepared::SqlError:
        DumpSqliteError(sql);
        break;
    case Prepared::Empty:
        DumpStatementError("empty statement");
        break;
    case Prepared::Several:
        DumpStatementError("more than one statement: " + sql);
        break;
    }
    return nullptr;
}

std::vector<std::u16string> CAdoObject::Select(const char* format, ...) {
    m_failed = false;
    // Rows are cleared before anything can fail, so a failed call keeps none.
    ClearRows();
    std::string sql;
    va_list args;
    va_start(args, format);
    const bool formatted = FormatStatement(sql, kMaxSelectLength, format, args);
    va_end(args);
    if (!formatted)
        return std::vector<std::u16string>(1);
    return SelectSql(sql, {});
}

std::vector<std::u16string> CAdoObject::SelectBound(std::string_view sql,
                                                    const std::vector<DbVariant>& values) {
    m_failed = false;
    ClearRows();
    // Only the statement text counts toward the limit; bound values add nothing to it.
    if (sql.size() > kMaxSelectLength) {
        DumpStatementError("statement longer than " + std::to_string(kMaxSelectLength) + "; not run");
        return std::vector<std::u16string>(1);
    }
    return SelectSql(std::string(sql), values);
}

// Unlike Select, this keeps the rows of the last SELECT.
BOOL CAdoObject::Execute(const char* format, ...) {
    m_failed = false;
    std::string sql;
    va_list args;
    va_start(args, format);
    const bool formatted = FormatStatement(sql, kMaxExecuteLength, format, args);
    va_end(args);
    if (!formatted)
        return FALSE;
    return ExecuteSql(sql, {});
}

BOOL CAdoObject::ExecuteBound(std::string_view sql, const std::vector<DbVariant>& values) {
    m_failed = false;
    if (sql.size() > kMaxExecuteLength) {
        DumpStatementError("statement longer than " + std::to_string(kMaxExecuteLength) + "; not run");
        return FALSE;
    }
    return ExecuteSql(std::string(sql), values);
}

namespace {

bool bindAll(sqlite3_stmt* statement, const std::vector<DbVariant>& values) {
    // The counts must match exactly: two placeholders with three values fail before anything is
    // bound.
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(values.size()))
        return false;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const DbVariant& v = values[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.type()) {
        case DbVariant::Type::Null:
            // SQLite parameter indices start at 1.
            rc = sqlite3_bind_null(statement, i + 1);
            break;
        case DbVariant::Type::Int32:
        case DbVariant::Type::Int64:
            rc = sqlite3_bind_int64(statement, i + 1, v.asInt64());
            break;
        case DbVariant::Type::Real:
            rc = sqlite3_bind_double(statement, i + 1, v.asReal());
            break;
        case DbVariant::Type::Bool:
            rc = sqlite3_bind_int(statement, i + 1, v.asBool() ? 1 : 0);
            break;
        case DbVariant::Type::Text:
        // A date is bound as "YYYY-MM-DD HH:MM:SS", which readCell parses back for a date column.
        case DbVariant::Type::DateTime: {
            const std::string text = ParameterText(v).value_or(std::string());
            rc = sqlite3_bind_text(statement, i + 1, text.c_str(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

std::vector<std::u16string> CAdoObject::SelectSql(const std::string& sql,
                                                  const std::vector<DbVariant>& values) {
    const std::vector<std::u16string> failed(1);
    // On a server the same call shape goes through RunOdbc; no SQLite handle exists.
    if (m_server) {
        std::vector<std::u16string> names;
        if (!RunOdbc(sql, values, &names))
            return failed;
        return names;
    }
    const Statement statement(Prepare(sql));
    if (!statement)
        return failed;
    if (!bindAll(statement.get(), values)) {
        DumpStatementError("the values do not match the placeholders of: " + sql);
        return failed;
    }
    std::vector<std::u16string> names;
    const int columns = sqlite3_column_count(statement.get());
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            m_cells.push_back(readCell(statement.get(), c));
            // Names come from the first row only, so a query without rows returns no names.
            if (nRows == 0)
                names.push_back(QString::fromUtf8(sqlite3_column_name(statement.get(), c)).toStdU16String());
        }
        ++nRows;
    }
    // An error in the middle of the rows discards those already read.
    if (rc != SQLITE_DONE) {
        DumpSqliteError(sql);
        ClearRows();
        return failed;
    }
    // Set even when no row came back.
    nColumns = columns;
    return names;
}

BOOL CAdoObject::ExecuteSql(const std::string& sql, const std::vector<DbVariant>& values) {
    // Starts as unknown, so a failure leaves -1.
    m_rowsAffected = -1;
    if (m_server)
        return RunOdbc(sql, values, nullptr) ? TRUE : FALSE;
    const Statement statement(Prepare(sql));
    if (!statement)
        return FALSE;
    if (!bindAll(statement.get(), values)) {
        DumpStatementError("the values do not match the placeholders of: " + sql);
        return FALSE;
    }
    int rc;
    // Rows of a row-returning statement are stepped through and dropped.
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        DumpSqliteError(sql);
        return FALSE;
    }
    // Counts the rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
    m_rowsAffected = sqlite3_changes(m_db);
    return TRUE;
}

BOOL CAdoObject::ExecuteScript(const std::string& script) {
    m_failed = false;
    if (!m_db) {
        DumpError("CAdoObject",
                  m_server ? "a script runs on a database file only" : "the connection is not open");
        return FALSE;
    }
    // sqlite3_exec runs the statements in order and stops at the first error. The script has no
    // length limit and keeps no rows.
    if (sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        DumpSqliteError("the script");
        return FALSE;
    }
    return TRUE;
}

BOOL CAdoObject::OpenOdbc(const std::string& connectionText) {
    auto server = std::make_unique<platform::OdbcConnection>();
    std::string error;
    // The connect time-out in force now is used; SetTimeouts affects later opens.
    if (!server->open(connectionText, m_connectSeconds, error)) {
        DumpError("ODBC", error);
        return FALSE;
    }
    // The connection is kept only after it succeeds; m_filePath stays empty for a server.
    m_server = std::move(server);
    m_connectionLost = false;
    bOpen = 1;
    return TRUE;
}

bool CAdoObject::RunOdbc(const std::string& sql, const std::vector<DbVariant>& values,
                         std::vector<std::u16string>* names) {
    const bool keepRows = names != nullptr;
    // Each value becomes text, or nullopt for NULL.
    std::vector<std::optional<std::string>> parameters;
    parameters.reserve(values.size());
    for (const DbVariant& v : values)
        parameters.push_back(ParameterText(v));
    platform::OdbcResult result;
    std::string error;
    // The result is requested only when rows are kept.
    if (!m_server->run(sql, parameters, m_statementSeconds, keepRows ? &result : nullptr, error)) {
        // The server decides whether the failure means the link is gone.
        m_connectionLost = m_server->lost();
        DumpError("ODBC", error + " in: " + sql);
        return false;
    }
    m_connectionLost = false;
    m_rowsAffected = result.affected;
    if (!keepRows)
        return true;
    // As on SQLite, a result without rows gives no column names.
    if (result.rows > 0)
        for (const std::string& name : result.names)
            names->push_back(QString::fromStdString(name).toStdU16String());
    m_cells.reserve(result.cells.size());
    for (std::size_t i = 0; i < result.cells.size(); ++i) {
        const auto& text = result.cells[i];
        if (!text) {
            m_cells.emplace_back();
            continue;
        }
        std::int64_t number = 0;
        // The cells are row-major, so i % columns is the column: with 3 columns, cell 7 is column
        // 1.
        const bool integer = result.integerColumn[i % static_cast<std::size_t>(result.columns)];
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
        // Only a fully parsed value in an integer column becomes an integer: "42" does, while
        // "42.0", "" or a value out of int64 range stays text.
        m_cells.push_back(integer && ec == std::errc() && end == text->data() + text->size()
                              ? DbVariant::integer(number)
                              : DbVariant::text(*text));
    }
    nRows = result.rows;
    nColumns = result.columns;
    return true;
}

void CAdoObject::SetBusyTimeout(int ms) {
    // Kept for later opens and applied now when a file is open.
    m_busyTimeoutMs = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

void CAdoObject::SetTimeouts(int connectSeconds, int statementSeconds) {
    // Read at the next server open and at each server statement.
    m_connectSeconds = connectSeconds;
    m_statementSeconds = statementSeconds;
}

BOOL CAdoObject::Close() {
    if (m_db)
        sqlite3_close_v2(m_db); // no statement outlives a call, so nothing keeps the file open
    m_db = nullptr;
    // Drops the server connection as well; the rows of the last SELECT are not cleared.
    m_server.reset();
    m_connection.clear();
    m_filePath.clear();
    bOpen = 0;
    return TRUE;
}

const DbVariant& CAdoObject::cell(int row, int column) const {
    // Returned for an index outside the rows when assert is compiled out.
    static const DbVariant null;
    const bool inside = row >= 0 && row < nRows && column >= 0 && column < nColumns;
    assert(inside && "cell outside the last SELECT");
    // Row 2, column 1 with nColumns 3 is element 7.
    return inside ? m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(nColumns) +
                            static_cast<std::size_t>(column)]
                  : null;
}

bool CAdoObject::FormatStatement(std::string& statement, std::size_t limit, const char* format,
                                 va_list args) {
    if (!format) {
        DumpStatementError("no statement");
        return false;
    }
    va_list measure;
    // The measuring call consumes a copy, so args is still intact for the real formatting below.
    va_copy(measure, args);
    // With a null buffer and size 0, vsnprintf returns the length it would write.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        DumpStatementError("the statement could not be formatted");
        return false;
    }
    // A statement of exactly limit bytes is accepted.
    if (static_cast<std::size_t>(length) > limit) {
        DumpStatementError("statement of " + std::to_string(length) + " bytes is longer than " +
                           std::to_string(limit) + "; not run");
        return false;
    }
    statement.assign(static_cast<std::size_t>(length), '\0');
    // The size length + 1 lets vsnprintf put its NUL on the string's own terminator, so all length
    // characters are kept.
    std::vsnprintf(statement.data(), statement.size() + 1, format, args);
    return true;
}

void CAdoObject::ClearRows() {
    m_cells.clear();
    nRows = 0;
    nColumns = 0;
}

void CAdoObject::DumpStatementError(std::string_view description) {
    DumpError("CAdoObject", description);
    // Set after DumpError, because DumpError clears this flag.
    m_statementFault = true;
}

void CAdoObject::DumpError(std::string_view source, std::string_view description) {
    m_statementFault = false;
    m_failed = true;
    // Callers may replace this with operator wording afterwards.
    m_problem.assign(description);
    m_lastError.assign(source);
    m_lastError += ", ";
    m_lastError += description;
    OutputDebugString(m_lastError);
}

void CAdoObject::DumpSqliteError(std::string_view statement) {
    // Read first, before any other SQLite call on m_db replaces the message.
    std::string description = sqlite3_errmsg(m_db);
    description += " in: ";
    description += statement;
    DumpError("SQLite", description);
    // Overrides the raw description that DumpError stored in m_problem.
    m_problem = problemOf(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db));
    // What the statement asks is wrong (no such table or column, a refused value); a busy, full, damaged
    // or unreadable database is the store's fault, and the same statement may succeed later.
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        m_statementFault = true;
        break;
    default:
        // Other codes leave m_statementFault false, as DumpError set it.
        break;
    }
}
