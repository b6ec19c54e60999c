/*
 * Maps a decision kind to its codes, numbers and list texts, and holds the rules of a decision on
 * the match record. A kind indexes parallel tables; codes and numbers fall back to the kPTF entry
 * for a kind outside the table, while the list texts give an empty string there. The winner screen
 * first asks WhyNoDecision, then ProposedDecision filtered by AdmittedProposal. A confirmed
 * decision goes to RecordRoundDecision, whose returned snapshot lets UndoRoundDecision restore the
 * round on a cancel.
 */
#include "match/DecisionRules.h"

#include "app/MatchData.h"
#include "match/ScoreRules.h"
#include "match/WinSelRules.h"

#include <array>
#include <string_view>

namespace DecisionRules {

namespace {

// One decision kind's codes: text for the outside messages, shortCode for the bracket link, number
// for the control-character link.
struct Codes {
    const char* text;
    const char* shortCode;
    int number;
};

// Indexed by the decision kind; the last two entries report other codes than their list names.
constexpr std::array<Codes, 10> kCodes = {{
    {"PTF", "PTF", 3},
    {"PTG", "PTG", 8},
    {"GDP", "GDP", 9},
    {"RSC", "RSC", 2},
    {"SUP", "SUP", 7},
    {"WDR", "WDR", 4},
    {"DSQ", "DSQ", 5},
    {"PUN", "PUN", 6},
    {"DQB", "PTF", 3},
    {"PTS", "PTC", 14},
}};

constexpr std::array<std::u16string_view, 10> kOrdinaryTexts = {
    u"(PTF) Final Score",
    u"(PTG) Point Gap",
    u"(GDP) Golden Points",
    u"(RSC) Referee Stop Contest",
    u"(SUP) Superiority",
    u"(WDR) Withdrawal",
    u"(DSQ) Disqualification",
    u"(PUN) Punitive Declaration",
    u"(DQB) Disqualification for Unsportsmanlike",
    u"(PTS) Point Ceiling",
};

// The tournament link's own order and length, so the same kind number names a different decision
// here than in the ordinary list.
constexpr std::array<std::u16string_view, 11> kTournamentTexts = {
    u"(PTF) Final Score", u"(RSC) Referee Stop Contest", u"(DSQ) Disqualification",
    u"(PTG) Point Gap",   u"(SUP) Superiority",          u"(RSC) KO, Head",
    u"(RSC) KO, Body",    u"(PUN) Punitive Declaration", u"(GDP) Golden Points",
    u"(WDR) Withdrawal",  u"(PTS) Point Ceiling",
};

// Any kind out of range, the no-decision value among them, reads as the kPTF entry.
const Codes& CodesOf(int kind) {
    return kind >= 0 && kind < static_cast<int>(kCodes.size()) ? kCodes[kind] : kCodes[kPTF];
}

} // namespace

const char* DecisionCodeText(int kind, int ovrSupplier) {
    if (kind == kGDP && ovrSupplier == 2)
        return "SDP";
    return CodesOf(kind).text;
}

const char* DecisionCodeShort(int kind) {
    return CodesOf(kind).shortCode;
}

int DecisionNumber(int kind) {
    return CodesOf(kind).number;
}

std::u16string DecisionNumberText(int kind) {
    // The leading space is part of the field: the entry at index 3 gives " 2".
    const std::string text = " " + std::to_string(DecisionNumber(kind));
    return std::u16string(text.begin(), text.end());
}

std::u16string DecisionText(int kind, bool tournamentList) {
    if (tournamentList)
        return kind >= 0 && kind < static_cast<int>(kTournamentTexts.size())
                   ? std::u16string(kTournamentTexts[kind])
                   : std::u16string();
    return kind >= 0 && kind < static_cast<int>(kOrdinaryTexts.size()) ? std::u16string(kOrdinaryTexts[kind])
                                                                       : std::u16string();
}

// The tournament list only counts while supplier 3's link is actually up.
bool UsesTournamentList(const MatchData& md) {
    return md.nOvrSupplier == 3 && md.bOvrConnected;
}

std::u16string WinText(int side, int kind, bool tournamentList) {
    return (side == 0 ? u"C.WIN(" : u"H.WIN(") + DecisionText(kind, tournamentList) + u")";
}

std::u16string WhyNoDecision(const MatchData& md) {
    if (md.nGameState == 13)
        return u"Current mode is Equipment Test Mode.\r\nPlease use this function, after exiting Equipment "
               u"Test Mode.";
    if (md.szContestNo[0] == '\0' || md.nGameState == 0)
        return u"No match is loaded.\r\nPlease load the match before deciding its winner.";
    // Winner Cancel is the only way from a decision back to play; a second decision over it would leave
    // the match neither decided nor played.
    if (md.nGameState == 11)
        return u"The match is already decided.\r\nPlease press Winner Cancel before deciding it again.";
    return {};
}

// With round wins, a side holding two rounds ends on the final score, a round in play on a referee
// stop, and a rest gives no proposal. Otherwise, for example, round 2 of 3 pressed in state 3
// proposes kRSC; any press in the last regular round proposes kPTF; a team match past its regular
// rounds proposes kGDP.
int ProposedDecision(const MatchData& md, int stateAtPress) {
    if (ScoreRules::UsesRoundWins(md)) {
        if (md.aSide[0].nRoundWins >= 2 || md.aSide[1].nRoundWins >= 2)
            return kPTF;
        const bool roundInPlay = stateAtPress == 3 || (stateAtPress >= 7 && stateAtPress <= 10);
        return roundInPlay ? kRSC : kNoProposal;
    }
    int kind = kSUP;
    if (md.nCurRound == md.nRound)
        kind = kPTF;
    else if (stateAtPress != 1 && stateAtPress != 5)
        kind = kRSC;
    if (md.nCompetitionType == 1 && md.nCurRound >= md.nRound + 1)
        kind = kGDP;
    return kind;
}

int AdmittedProposal(const MatchData& md, int kind) {
    if (kind != kNoProposal && ScoreRules::UsesRoundWins(md) && !WinSelRules::AdmittedByRoundWins(kind))
        return kPTF;
    return kind;
}

bool DecidesRound(int kind) {
    return kind == kRSC || kind == kWDR || kind == kDQB;
}

// In a rest, or once the current round has a winner, the decision belongs to the next round, and
// there is none after the last regular round. Example: round 2 of 3 in state 5 gives index 2, the
// third round.
int DecisionRoundIndex(const MatchData& md) {
    if (md.nCurRound < 1 || md.nCurRound > kMaxRounds)
        return -1;
    const int current = md.nCurRound - 1;
    const int state = md.nGameState;
    const bool rest = state == 5 || state == 6 || state == 14;
    if (!rest && md.nRoundWinner[current] == 0)
        return current;
    return current + 1 < kMaxRounds && current + 1 <= md.nRound ? current + 1 : -1;
}

// Returns the round's prior winner, reason and win counts, or an empty value when no round is
// decided, so the caller can undo exactly this write.
RoundDecision RecordRoundDecision(MatchData& md, int side, int kind, int index) {
    if (!ScoreRules::UsesRoundWins(md) || !DecidesRound(kind) || (side != 0 && side != 1) || index < 0 ||
        index >= kMaxRounds)
        return {};
    const RoundDecision before{index,
                               md.nRoundWinner[index],
                               md.nRoundReason[index],
                               {md.aSide[0].nRoundWins, md.aSide[1].nRoundWins}};
    md.nRoundWinner[index] = side + 1;
    md.nRoundReason[index] = kind;
    // Counted again from the record, so a round decided twice is never counted twice.
    int wins[2] = {};
    // Winners {1, 2, 1} in the record give Chung 2 and Hong 1 round wins.
    for (int i = 0; i < kMaxRounds; ++i)
        if (md.nRoundWinner[i] == 1 || md.nRoundWinner[i] == 2)
            ++wins[md.nRoundWinner[i] - 1];
    md.aSide[0].nRoundWins = wins[0];
    md.aSide[1].nRoundWins = wins[1];
    return before;
}

void UndoRoundDecision(MatchData& md, const RoundDecision& undo) {
    if (!undo || undo.index >= kMaxRounds)
        return;
    md.nRoundWinner[undo.index] = undo.winner;
    md.nRoundReason[undo.index] = undo.reason;
    md.aSide[0].nRoundWins = undo.wins[0];
    md.aSide[1].nRoundWins = undo.wins[1];
}

// Offsets from the public screen's top-left corner; resolution 1 uses one rectangle whatever the
// round-win layout.
PopupRect DecisionPopupRect(int displayResolution, bool roundWins) {
    if (displayResolution == 1)
        return {164, 76, 1126, 198};
    return roundWins ? PopupRect{725, 510, 1197, 830} : PopupRect{240, 115, 1684, 298};
}

} // namespace DecisionRules
