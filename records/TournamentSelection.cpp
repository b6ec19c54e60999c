/*
 * Reads today's match for one court from the tournament results database, along with the per-match
 * numbers the court needs. MatchQuery and MatchValues build a statement and its two bound values.
 * SelectMatch runs them through the connection, and FillMatchInfo copies the held row into
 * TTK_MatchInfo slots by column position, keeping the match number apart in number. ListRow turns
 * the filled slots into the contest list's row. The three look-ups share OneValue, which reads one
 * cell and checks it against an ImportText range before the caller's value is touched.
 */
#include "records/TournamentSelection.h"

#include "app/AdoObject.h"
#include "app/MatchInfo.h"
#include "app/VariantText.h"
#include "links/ImportOutcome.h"

#include <QString>

#include <algorithm>

namespace TournamentSelection {

namespace {

// Subquery for the tournament marked in use. It is spliced as text into the IN clauses below, so
// any (tour_code, tour_cnt) pair it returns qualifies.
constexpr const char* kActiveTournament = "(SELECT tour_code, tour_cnt FROM tkdtour WHERE use_yn = 'Y')";

// Gives a cell's UTF-16 text as UTF-8 by way of QString; Wide below goes back the other way for
// the list's columns.
std::string Utf8(const DbVariant& v) {
    return QString::fromStdU16String(VariantToString(v)).toStdString();
}

std::u16string Wide(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

// The one value of a look-up; none when not exactly one row of one column came back, or a NULL (a quota of
// NULL is no quota of 0); refused when it is no whole number within range (a level of "abc" is no 0).
LookUp OneValue(CAdoObject& db, const std::string& sql, const std::vector<DbVariant>& values,
                ImportText::Range range, int& out, std::string* shown) {
    // The returned column names only tell failure apart; nRows and nColumns then describe what
    // came back.
    const std::vector<std::u16string> names = db.SelectBound(sql, values);
    if (names.size() == 1 && names[0].empty())
        return LookUp::Failed; // a failed statement names exactly one empty column
    if (db.nRows != 1 || db.nColumns != 1 || db.cell(0, 0).isNull())
        return LookUp::None;
    const DbVariant& cell = db.cell(0, 0);
    // An integer cell is printed in decimal and any other cell goes through its text, so both meet
    // the same whole-number check. A text "12.5" fails it and returns Refused with shown set to
    // "12.5".
    const std::string text = cell.isInteger() ? std::to_string(cell.asInt64()) : Utf8(cell);
    const std::optional<int> value = ImportText::WholeNumber(text);
    // Both bounds are inclusive: with low 0 and high 5, the values 0 and 5 are Found, while 6 is
    // Refused and out keeps its old value.
    if (!value || *value < range.low || *value > range.high) {
        if (shown)
            *shown = text;
        return LookUp::Refused;
    }
    out = *value;
    return LookUp::Found;
}

// The slot each column of the selection goes to, in column order.
constexpr TTK_MatchInfo::Slot kColumnSlots[] = {
    TTK_MatchInfo::kDepCode,       TTK_MatchInfo::kDepName,        TTK_MatchInfo::kWeiCode,
    TTK_MatchInfo::kWeiName,       TTK_MatchInfo::kStageCode,      TTK_MatchInfo::kGameCode,
    TTK_MatchInfo::kGenderCode,    TTK_MatchInfo::kWhich, // 7: disp_game_no, the next number (see below)
    TTK_MatchInfo::kBlueMacBody,   TTK_MatchInfo::kBluePlayerName, TTK_MatchInfo::kBluePlayerTeam,
    TTK_MatchInfo::kBluePlayerNat, TTK_MatchInfo::kRedMacBody,     TTK_MatchInfo::kRedPlayerName,
    TTK_MatchInfo::kRedPlayerTeam, TTK_MatchInfo::kRedPlayerNat,   TTK_MatchInfo::kBlueMacHead,
    TTK_MatchInfo::kRedMacHead,
};
// Index of disp_game_no, equal to the position of kWhich in kColumnSlots. FillMatchInfo skips this
// column so the "1" or "2" that SelectMatch wrote into kWhich survives. It also refuses a result
// with this many columns or fewer.
constexpr int kDispGameNoColumn = 7;

// The column name is pasted into the text, not bound; only the two literal names passed below
// reach it. dep_code and wei_code stay as the two '?' filled by Codes.
std::string LevelQuery(const char* column) {
    return std::string("SELECT a.") + column +
           " FROM tkdgerusel a WHERE a.dep_code = ? AND a.wei_code = ? AND (a.tour_code, a.tour_cnt) IN " +
           kActiveTournament;
}

// Binds each named slot as text in the order given, which must match the order of the '?' in the
// statement it goes with.
std::vector<DbVariant> Codes(const TTK_MatchInfo& info, std::initializer_list<TTK_MatchInfo::Slot> keys) {
    std::vector<DbVariant> values;
    for (TTK_MatchInfo::Slot s : keys)
        values.push_back(DbVariant::text(info[s]));
    return values;
}

} // namespace

std::string MatchQuery(int pssType, bool team) {
    // Head-gear columns come only for a single match with pssType 2. They become columns 16 and 17
    // and so fill kBlueMacHead and kRedMacHead.
    const bool head = !team && pssType == 2;
    // With protectors in use (1 or 2), a single match is offered only once both body addresses and
    // their registration time are set.
    const bool addresses = !team && (pssType == 1 || pssType == 2);
    const std::string headColumns = head ? ", a.blue_mac_head, a.red_mac_head" : "";
    // A single match takes the name from PSS_SEND_NAME of the registration number, aliased so the
    // outer select finds the same column name as on the team path.
    const std::string blueName =
        team ? "a.blue_player_name" : "PSS_SEND_NAME(a.blue_reg_seq) AS blue_player_name";
    const std::string redName =
        team ? "a.red_player_name" : "PSS_SEND_NAME(a.red_reg_seq) AS red_player_name";
    // The inner select computes disp_game_no from the tournament's numbering type: 1 gives
    // game_code, 2 game_dep_no, 3 game_day_no, 4 game_no. Any other type yields NULL, which
    // MatchNumber refuses. Ordering by date and court registration time and fetching one row keeps
    // at most the earliest registered match of the given status on this court today. The outer
    // select lists the columns in the order of kColumnSlots.
    return "SELECT a.dep_code, a.dep_name, a.wei_code, a.wei_name, a.stage_code, a.game_code, a.gender_code,"
           " a.disp_game_no, a.blue_mac_body, a.blue_player_name, a.blue_player_team, a.blue_player_nat,"
           " a.red_mac_body, a.red_player_name, a.red_player_team, a.red_player_nat" +
           headColumns +
           " FROM (SELECT a.dep_code,"
           " (SELECT code_name1 FROM tkdcode WHERE main_code = '42' AND sub_code = a.dep_code) dep_name,"
           " a.wei_code, (SELECT code_name1 FROM tkdcode WHERE main_code = '22' AND sub_code = a.wei_code) "
           "wei_name,"
           " a.stage_code, a.game_code, a.game_date, a.game_no,"
           " CASE (SELECT geru_game_no_type FROM tkdtour WHERE use_yn = 'Y') WHEN '1' THEN a.game_code"
           " WHEN '2' THEN a.game_dep_no WHEN '3' THEN a.game_day_no WHEN '4' THEN a.game_no END "
           "disp_game_no,"
           " a.game_day_no, a.game_dep_no, a.gender_code, a.blue_mac_body, " +
           blueName + ", a.blue_player_team, a.blue_player_nat, a.red_mac_body, " + redName +
           ", a.red_player_team, a.red_player_nat" + headColumns +
           " FROM tkdgerursltview a WHERE a.game_status = ? AND a.game_court = ?"
           " AND a.game_date = TO_CHAR(CURRENT_DATE, 'YYYYMMDD')" +
           (addresses ? " AND a.blue_mac_body IS NOT NULL AND a.red_mac_body IS NOT NULL"
                        " AND a.mac_addr_reg_time IS NOT NULL"
                      : "") +
           " AND a.match_order IS NOT NULL AND a.game_court IS NOT NULL"
           " ORDER BY a.game_date, a.court_reg_time FETCH FIRST 1 ROWS ONLY) a";
}

std::optional<std::string> MatchNumber(const DbVariant& value) {
    if (value.isNull())
        return std::nullopt;
    std::string text = value.isInteger() ? std::to_string(value.asInt64()) : Utf8(value);
    // Blanks around the text are trimmed; an all-blank text is no number.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // Only ASCII digits may remain, so a sign, a decimal point or an inner blank refuses the
    // value.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Leading zeros go but one digit always stays: "0042" becomes "42", and "000" becomes "0". For
    // "000", find_first_not_of returns npos and the min caps the erase at size - 1.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    // The length check comes after the zeros are dropped, so "000000000000042" (15 characters) is
    // accepted as "42".
    if (text.size() > kMatchNumberDigits)
        return std::nullopt;
    return text;
}

std::vector<DbVariant> MatchValues(int which, int courtNo) {
    // The status is '1' only for which 1; every other value asks for the playing match. The court
    // goes in as its decimal text.
    return {DbVariant::text(which == 1 ? "1" : "2"), DbVariant::text(std::to_string(courtNo))};
}

bool SelectMatch(CAdoObject& db, int pssType, int courtNo, int which, bool team, TTK_MatchInfo& info,
                 std::string& number, std::optional<std::string>* refused) {
    // Set as one character: GCC 12 takes the copy of a short literal here for an overlap (-Wrestrict).
    info[TTK_MatchInfo::kWhich].assign(1, which == 1 ? '1' : '2');
    // kWhich is set before the query so it holds even when nothing is found; FillMatchInfo never
    // overwrites it.
    info[TTK_MatchInfo::kCleared].clear();
    // The returned column names are not looked at here; FillMatchInfo judges only from nRows and
    // nColumns.
    db.SelectBound(MatchQuery(pssType, team), MatchValues(which, courtNo));
    return FillMatchInfo(db, team, info, number, refused);
}

bool FillMatchInfo(const CAdoObject& result, bool team, TTK_MatchInfo& info, std::string& number,
                   std::optional<std::string>* refused) {
    // Seven columns or fewer means disp_game_no itself did not come back.
    if (result.nRows <= 0 || result.nColumns <= kDispGameNoColumn) {
        info.nFound = 0;
        return false;
    }
    const int row = result.nRows - 1;
    // The number names the match on the screens, in the logs' file names and to the results system's
    // people: one the court cannot show whole is no number of it, and the match is not offered.
    const DbVariant& shown = result.cell(row, kDispGameNoColumn);
    const std::optional<std::string> matchNumber = MatchNumber(shown);
    if (!matchNumber) {
        info.nFound = 0;
        // A NULL is reported as an empty string, an integer as its decimal digits, and a text
        // exactly as stored, untrimmed.
        if (refused)
            *refused = shown.isNull()      ? std::string()
                       : shown.isInteger() ? std::to_string(shown.asInt64())
                                           : Utf8(shown);
        return false;
    }
    info.nFound = 1;
    number = *matchNumber;
    // The team statement returns 16 columns, so the head-gear slots are never written on that
    // path. A single match without head columns is likewise capped at the 16 it returned.
    const int columns = std::min<int>(result.nColumns, team ? 16 : static_cast<int>(std::size(kColumnSlots)));
    for (int c = 0; c < columns; ++c)
        if (c != kDispGameNoColumn)
            info[kColumnSlots[c]] = Utf8(result.cell(row, c));
    return true;
}

std::array<std::u16string, 15> ListRow(const TTK_MatchInfo& info, const std::string& number, bool team) {
    using S = TTK_MatchInfo;
    // Any gender code other than "1" shows as female.
    const bool male = info[S::kGenderCode] == "1";
    std::array<std::u16string, 15> row;
    row[0] = Wide(info[S::kDepName]);
    row[1] = Wide(number + (info[S::kWhich] == "1" ? "[Next]" : "[Current]"));
    row[2] = Wide(info[S::kBluePlayerName]);
    row[3] = Wide(info[S::kBluePlayerNat]);
    row[4] = Wide(info[S::kRedPlayerName]);
    row[5] = Wide(info[S::kRedPlayerNat]);
    row[6] = Wide(info[S::kWeiName]);
    row[7] = team ? (male ? u"남자" : u"여자") : (male ? u"Male" : u"Female");
    row[8] = Wide(info[S::kBlueMacBody]);
    row[9] = Wide(info[S::kRedMacBody]);
    // Columns 10 and 11 are never filled and stay empty.
    row[12] = Wide(info[S::kBlueMacHead]);
    row[13] = Wide(info[S::kRedMacHead]);
    row[14] = Wide(info[S::kStageCode]);
    return row;
}

LookUp QueryVideoCount(CAdoObject& db, const TTK_MatchInfo& info, int& value, std::string* shown) {
    // Joins the player row to the blue side's result row (br_gubun 'B') of the selected match
    // within the active tournament and reads that player's video_cnt.
    const std::string sql =
        std::string(
            "SELECT a.video_cnt FROM tkdgeruplayer a, tkdgerursltd b WHERE (a.tour_code, a.tour_cnt) IN ") +
        kActiveTournament +
        " AND a.dep_code = b.dep_code AND a.wei_code = b.wei_code AND a.reg_seq = b.reg_seq"
        " AND a.tour_code = b.tour_code AND a.tour_cnt = b.tour_cnt AND b.dep_code = ? AND b.wei_code = ?"
        " AND b.stage_code = ? AND b.game_code = ? AND b.br_gubun = 'B'";
    // The codes are bound as dep, wei, stage, game, in the order of the four '?' on b.
    return OneValue(db, sql,
                    Codes(info, {TTK_MatchInfo::kDepCode, TTK_MatchInfo::kWeiCode, TTK_MatchInfo::kStageCode,
                                 TTK_MatchInfo::kGameCode}),
                    ImportText::kReplayRange, value, shown);
}

// Both level look-ups read a column of the division and weight row in the active tournament and
// check it against the same range.
LookUp QueryStrengthLevel(CAdoObject& db, const TTK_MatchInfo& info, int& value, std::string* shown) {
    return OneValue(db, LevelQuery("strength"),
                    Codes(info, {TTK_MatchInfo::kDepCode, TTK_MatchInfo::kWeiCode}), ImportText::kLevelRange,
                    value, shown);
}

LookUp QueryPunchLevel(CAdoObject& db, const TTK_MatchInfo& info, int& value, std::string* shown) {
    return OneValue(db, LevelQuery("punch_level"),
                    Codes(info, {TTK_MatchInfo::kDepCode, TTK_MatchInfo::kWeiCode}), ImportText::kLevelRange,
                    value, shown);
}

} // namespace TournamentSelection
