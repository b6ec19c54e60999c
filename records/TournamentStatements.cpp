/*
 * Builds the UPDATE statements that carry a court's match state into the tournament database and
 * derives the score values they write. Match-row statements (tkdgerursltm) and side-row statements
 * (tkdgerursltd) share one WHERE tail: the four match codes plus the active-tournament filter.
 * Each records in keyFrom where those key values begin, so rowKey can recognise two writes to the
 * same row. TournamentScores and TournamentGoldenScores turn MatchData into per-side totals, which
 * SideScoreStatement and the result builders then bind as text.
 */
#include "records/TournamentStatements.h"

#include "app/MatchData.h"
#include "app/MatchInfo.h"

#include <cstdio>

namespace {

// Every statement of a match's rows ends in the active tournament.
constexpr const char* kActiveTournament =
    " and (tour_code, tour_cnt) in (select tour_code, tour_cnt from tkdtour where use_yn = 'Y')";
// The four '?' here are filled in this order by appendCodes.
constexpr const char* kMatchKeys =
    " where dep_code = ? and wei_code = ? and stage_code = ? and game_code = ?";

// A number is bound as its decimal text, so 12 goes as "12".
DbVariant text(int value) {
    return DbVariant::text(std::to_string(value));
}

void appendCodes(TournamentStatement& s, const TournamentCodes& codes) {
    for (const std::string* code : {&codes.dep, &codes.wei, &codes.stage, &codes.game})
        s.values.push_back(DbVariant::text(*code));
}

// keyFrom is set before the codes are appended, so the row key is the four codes. The fixed
// subdiv_code needs no value.
TournamentStatement matchRow(std::string set, std::vector<DbVariant> values, const TournamentCodes& codes) {
    TournamentStatement s;
    s.sql = "update tkdgerursltm set " + set + kMatchKeys + " and subdiv_code = 'X'" + kActiveTournament;
    s.values = std::move(values);
    s.keyFrom = s.values.size();
    appendCodes(s, codes);
    return s;
}

TournamentStatement sideRow(int side, std::string set, std::vector<DbVariant> values,
                            const TournamentCodes& codes) {
    TournamentStatement s;
    s.sql = "update tkdgerursltd set " + set + kMatchKeys + " and br_gubun = ?" + kActiveTournament;
    s.values = std::move(values);
    s.keyFrom = s.values.size();
    appendCodes(s, codes);
    // The side letter comes after the codes because br_gubun's '?' follows kMatchKeys. Side 0 is
    // "B" and any other side "R"; the letter is part of the row key.
    s.values.push_back(DbVariant::text(side == 0 ? "B" : "R"));
    return s;
}

// The per-round columns exist for rounds 1..5 only.
bool hasRoundColumns(int round) {
    return round >= 1 && round <= kMaxRounds;
}

// A round outside 1..kMaxRounds reads as 0 rather than indexing past the array.
int at(const int (&values)[kMaxRounds], int round) {
    return hasRoundColumns(round) ? values[round - 1] : 0;
}

} // namespace

std::string TournamentStatement::rowKey() const {
    // Values before keyFrom (the new column values) are left out, so a later write to the same row
    // with other values yields the same key. A separator byte precedes every key value, and a
    // value that is not text adds only the separator.
    std::string key = sql;
    for (std::size_t i = keyFrom; i < values.size(); ++i) {
        key += '\x1f';
        if (values[i].type() == DbVariant::Type::Text)
            key += values[i].asText();
    }
    return key;
}

TournamentCodes CurrentTournamentCodes(const TTK_MatchInfo& info) {
    return {info[TTK_MatchInfo::kDepCode], info[TTK_MatchInfo::kWeiCode], info[TTK_MatchInfo::kStageCode],
            info[TTK_MatchInfo::kGameCode]};
}

std::array<TournamentSideScore, 2> TournamentScores(const MatchData& md) {
    // r is the current round. pen, gr and pp are a side's total penalties, this round's penalties
    // and this round's penalty points, and rs is its round score. penW and grW are what the side's
    // penalties credit the opponent; they start equal to pen and gr.
    const int r = md.nCurRound;
    int pen[2], gr[2], pp[2], rs[2], penW[2], grW[2];
    for (int x = 0; x < 2; ++x) {
        const TTK_SideScore& s = md.aSide[x];
        pen[x] = s.nPenaltyCount1 + s.nPenaltyCount2;
        gr[x] = at(s.nRoundPenalty1, r) + at(s.nRoundPenalty2, r);
        pp[x] = at(s.nRoundPenaltyPoints1, r) + at(s.nRoundPenaltyPoints2, r);
        rs[x] = at(s.nRoundScore, r);
        penW[x] = pen[x];
        grW[x] = gr[x];
    }
    constexpr int C = 0, H = 1;
    // Adjustments apply only once the current round lies past the regular ones.
    if (r > md.nRound) {
        // Type 2: a side with exactly one penalty this round gives the opponent no credit for it.
        // With pen 3 and gr 1, the opponent is credited 2 in total and 0 in the round.
        if (md.nCompetitionType == 2) {
            for (int x : {C, H})
                if (gr[x] == 1) {
                    grW[x] = 0;
                    penW[x] = pen[x] - gr[x];
                }
        } else if (md.nCompetitionType == 0) {
            // Type 0: Hong's penalties of this round stop counting for Chung when Hong's penalty
            // points plus Chung's round score are under 2. With pp[H] 1, rs[C] 0, pen[H] 3 and
            // gr[H] 1, Chung is credited 2 and nothing in the round. The next block applies the
            // same rule with the sides swapped.
            if (pp[H] + rs[C] < 2) {
                penW[H] = pen[H] - gr[H];
                if (gr[H] == 1)
                    grW[H] = 0;
            }
            if (rs[H] + pp[C] < 2) {
                penW[C] = pen[C] - gr[C];
                if (gr[C] == 1)
                    grW[C] = 0;
            }
        } else {
            // Any other type credits each side's round penalty points to the opponent, both in the
            // total and in the round.
            for (int x : {C, H})
                penW[x] = grW[x] = pp[x];
        }
    }
    std::array<TournamentSideScore, 2> out;
    for (int x : {C, H}) {
        const int o = 1 - x;
        // The total is the side's own score plus the opponent's credited penalties. gamjum and
        // roundGamjum always keep the unadjusted own counts.
        out[x].dukjum = md.aSide[x].nScore + penW[o];
        out[x].gamjum = pen[x];
        // Past round 5, round is 0, so no per-round columns are written.
        out[x].round = hasRoundColumns(r) ? r : 0;
        out[x].roundDukjum = rs[x] + grW[o];
        out[x].roundGamjum = gr[x];
    }
    return out;
}

std::array<TournamentSideScore, 2> TournamentGoldenScores(const MatchData& md) {
    // g is the round after the regular ones. When it exceeds kMaxRounds, the per-round values read
    // 0 and round is 0.
    const int g = md.nRound + 1;
    std::array<TournamentSideScore, 2> out;
    for (int x = 0; x < 2; ++x) {
        const TTK_SideScore& own = md.aSide[x];
        const TTK_SideScore& other = md.aSide[1 - x];
        // The opponent's second penalty count weighs double: an own score of 3 with opponent
        // counts 1 and 1 gives 3 + 1 + 2 = 6.
        out[x].dukjum = own.nScore + other.nPenaltyCount1 + 2 * other.nPenaltyCount2;
        out[x].gamjum = own.nPenaltyCount1 + own.nPenaltyCount2;
        out[x].round = hasRoundColumns(g) ? g : 0;
        out[x].roundDukjum =
            at(own.nRoundScore, g) + at(other.nRoundPenaltyPoints1, g) + at(other.nRoundPenaltyPoints2, g);
        out[x].roundGamjum = at(own.nRoundPenalty1, g) + at(own.nRoundPenalty2, g);
    }
    return out;
}

TournamentStatement CourtReceiverStatement(int channel, int panId, const BYTE (&address)[8], int courtNo) {
    // mac holds 16 hex digits and the terminator. Each snprintf writes two digits and a NUL, which
    // the next pass overwrites; the last NUL ends the string.
    char ch[8], pan[8], mac[17];
    // Channel and network id are masked first, so channel 0x1a5 writes "a5" and id 0x12345 writes
    // "2345".
    std::snprintf(ch, sizeof ch, "%02x", channel & 0xff);
    std::snprintf(pan, sizeof pan, "%04x", panId & 0xffff);
    for (int i = 0; i < 8; ++i)
        std::snprintf(mac + 2 * i, 3, "%02x", address[i]);
    TournamentStatement s;
    s.sql = std::string("update tkdgerucourt set rcv_info_ch = ?, rcv_info_panid = ?, rcv_info_mac = ?"
                        " where court_no = ?") +
            kActiveTournament;
    s.values = {DbVariant::text(ch), DbVariant::text(pan), DbVariant::text(mac), text(courtNo)};
    // Only the court number keys the row, so rowKey treats every receiver write for one court as
    // the same row, whatever the radio values.
    s.keyFrom = 3;
    return s;
}

TournamentStatement MatchStatusStatement(const char* status, const TournamentCodes& codes) {
    return matchRow("game_status = ?", {DbVariant::text(status)}, codes);
}

TournamentStatement CurrentRoundStatement(int round, const TournamentCodes& codes) {
    return matchRow("curr_round = ?", {text(round)}, codes);
}

TournamentStatement SideScoreStatement(int side, const TournamentSideScore& score,
                                       const TournamentCodes& codes) {
    // Round 0 writes the totals only; jumsu always takes the same value as dukjum.
    if (score.round == 0)
        return sideRow(side, "dukjum = ?, gamjum = ?, jumsu = ?",
                       {text(score.dukjum), text(score.gamjum), text(score.dukjum)}, codes);
    const std::string r = std::to_string(score.round);
    // The round's column names are built from its number, so round 3 sets dukjum3 and gamjum3.
    return sideRow(side, "dukjum = ?, gamjum = ?, dukjum" + r + " = ?, gamjum" + r + " = ?, jumsu = ?",
                   {text(score.dukjum), text(score.gamjum), text(score.roundDukjum), text(score.roundGamjum),
                    text(score.dukjum)},
                   codes);
}

TournamentBatch ScoreStatements(const MatchData& md, int side, const TournamentCodes& codes) {
    // A side outside 0..2 yields an empty batch.
    if (side < 0 || side > 2)
        return {};
    const auto scores = TournamentScores(md);
    TournamentBatch batch;
    if (side == 0 || side == 2)
        batch.push_back(SideScoreStatement(0, scores[0], codes));
    if (side == 1 || side == 2)
        batch.push_back(SideScoreStatement(1, scores[1], codes));
    return batch;
}

TournamentBatch WinCountStatements(const MatchData& md, const TournamentCodes& codes) {
    TournamentBatch batch;
    for (int x = 0; x < 2; ++x) {
        std::vector<DbVariant> values;
        for (int i = 0; i < 3; ++i)
            values.push_back(text(md.nRoundWinner[i] == x + 1 ? x + 1 : 0));
        values.push_back(text(0));
        values.push_back(text(md.aSide[x].nRoundWins));
        batch.push_back(sideRow(x, "win_cnt1 = ?, win_cnt2 = ?, win_cnt3 = ?, win_cnt4 = ?, win_cnt = ?",
                                std::move(values), codes));
    }
    return batch;
}

TournamentStatement SideResultStatement(int side, int total, int gamjum, const std::string& result,
                                        const std::string& sup, const TournamentCodes& codes) {
    return sideRow(side, "jumsu = ?, dukjum = ?, gamjum = ?, result = ?, sup = ?",
                   {text(total), text(total), text(gamjum), DbVariant::text(result), DbVariant::text(sup)},
                   codes);
}

TournamentStatement MatchResultStatement(const std::string& resultCode, const std::string& extYn,
                                         const std::string& currRound, const std::string& bigo,
                                         const TournamentCodes& codes) {
    return matchRow("result_code = ?, ext_yn = ?, curr_round = ?, bigo = ?",
                    {DbVariant::text(resultCode), DbVariant::text(extYn), DbVariant::text(currRound),
                     DbVariant::text(bigo)},
                    codes);
}

TournamentBatch GoldenRoundStatements(const MatchData& md, const TournamentCodes& codes) {
    // Empty until the current round has reached the golden round, nRound + 1.
    if (md.nCurRound < md.nRound + 1)
        return {};
    const auto scores = TournamentGoldenScores(md);
    return {SideScoreStatement(0, scores[0], codes), SideScoreStatement(1, scores[1], codes)};
}

namespace {

// Both final rows bind an empty sup.
std::array<TournamentStatement, 2> resultRows(const MatchData& md, const TournamentCodes& codes,
                                              const std::string (&results)[2]) {
    const auto scores = TournamentGoldenScores(md); // the match totals with the opponent's penalty points
    return {SideResultStatement(0, scores[0].dukjum, scores[0].gamjum, results[0], "", codes),
            SideResultStatement(1, scores[1].dukjum, scores[1].gamjum, results[1], "", codes)};
}

} // namespace

std::array<TournamentStatement, 2> DecisionResultStatements(const MatchData& md,
                                                            const TournamentCodes& codes) {
    const std::string won = "\u25CB", lost = "\u2169"; // "○" the winner, "Ⅹ" the loser
    // Any nWinSide other than 0 or 1 marks both sides as lost.
    const std::string results[2] = {md.nWinSide == 0 ? won : lost, md.nWinSide == 1 ? won : lost};
    return resultRows(md, codes, results);
}

std::array<TournamentStatement, 2> DrawResultStatements(const MatchData& md, const TournamentCodes& codes) {
    // Both sides get "D".
    const std::string results[2] = {"D", "D"};
    return resultRows(md, codes, results);
}
