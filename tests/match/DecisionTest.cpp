/*
 * Checks the decision rules and the winner decision flow. The first tests call the pure functions
 * in DecisionRules directly: codes, numbers and texts per kind and supplier, the proposed
 * decision, the round a decision takes, round decision recording and undo, and the proposals the
 * round-win system admits. The fixture then opens a real local database holding two GAMET rows and
 * drives CMainWnd::DecideWinner through a DecisionView. That view scripts the winner choice and
 * logs every screen and link call as a line. Tests compare the win column, read after the event
 * log settles, against the filtered link notices and the match state. The last tests open the real
 * selection dialog through WhenModal.
 */
#include "match/DecisionRules.h"
#include "match/WinSelDlg.h"
#include "tests/match/DialogHelpers.h"
#include "tests/match/RecordingView.h"
#include "tests/support/EventLogSettle.h"

#include "app/AdoObject.h"
#include "app/SqlText.h"
#include "app/VariantText.h"
#include "app/VeziruduzApp.h"
#include "links/MatchInput.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

using namespace DecisionRules;
using Lines = std::vector<std::string>;

namespace {

// ---------------------------------------------------------------------------------------------------------
// The decision table

TEST(DecisionRulesTest, EachKindHasItsCodeInEveryProtocolAndItsTexts) {
    struct Case {
        int kind;
        const char* text;
        const char* textSupplier2;
        const char* shortCode;
        int number;
        std::u16string ordinary;
        std::u16string tournament;
    };
    // Kinds 0 to 9 each have codes and texts. Supplier 2 names kind 2 SDP rather than GDP. The
    // short code maps kind 8 to PTF and kind 9 to PTC. Kinds 10, 11 and -1 fall back to PTF and
    // number 3 with empty texts, except that kind 10 has a tournament text. The tournament layout
    // orders its texts differently from the ordinary one.
    const Case cases[] = {
        {0, "PTF", "PTF", "PTF", 3, u"(PTF) Final Score", u"(PTF) Final Score"},
        {1, "PTG", "PTG", "PTG", 8, u"(PTG) Point Gap", u"(RSC) Referee Stop Contest"},
        {2, "GDP", "SDP", "GDP", 9, u"(GDP) Golden Points", u"(DSQ) Disqualification"},
        {3, "RSC", "RSC", "RSC", 2, u"(RSC) Referee Stop Contest", u"(PTG) Point Gap"},
        {4, "SUP", "SUP", "SUP", 7, u"(SUP) Superiority", u"(SUP) Superiority"},
        {5, "WDR", "WDR", "WDR", 4, u"(WDR) Withdrawal", u"(RSC) KO, Head"},
        {6, "DSQ", "DSQ", "DSQ", 5, u"(DSQ) Disqualification", u"(RSC) KO, Body"},
        {7, "PUN", "PUN", "PUN", 6, u"(PUN) Punitive Declaration", u"(PUN) Punitive Declaration"},
        {8, "DQB", "DQB", "PTF", 3, u"(DQB) Disqualification for Unsportsmanlike", u"(GDP) Golden Points"},
        {9, "PTS", "PTS", "PTC", 14, u"(PTS) Point Ceiling", u"(WDR) Withdrawal"},
        {10, "PTF", "PTF", "PTF", 3, u"", u"(PTS) Point Ceiling"},
        {11, "PTF", "PTF", "PTF", 3, u"", u""},
        {-1, "PTF", "PTF", "PTF", 3, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(DecisionCodeText(c.kind, 0), c.text);
        EXPECT_STREQ(DecisionCodeText(c.kind, 2), c.textSupplier2);
        EXPECT_STREQ(DecisionCodeShort(c.kind), c.shortCode);
        EXPECT_EQ(DecisionNumber(c.kind), c.number);
        // The number text is a leading space and the number; kind 9 gives " 14".
        EXPECT_EQ(DecisionNumberText(c.kind), u" " + QString::number(c.number).toStdU16String());
        EXPECT_EQ(DecisionText(c.kind, false), c.ordinary);
        EXPECT_EQ(DecisionText(c.kind, true), c.tournament);
    }
    // Side 0 gives "C.WIN" and side 1 gives "H.WIN", around the decision text. With the tournament
    // flag, kind 5 reads "(RSC) KO, Head".
    EXPECT_EQ(WinText(0, 0, false), u"C.WIN((PTF) Final Score)");
    EXPECT_EQ(WinText(1, 5, true), u"H.WIN((RSC) KO, Head)");
}

TEST_F(MatchTest, TheProposedDecisionFollowsTheRoundTheClockAndTheRoundWins) {
    struct Case {
        int curRound, state, competitionRule, chungWins, hongWins, competitionType;
        int expected;
    };
    const Case cases[] = {
        {3, 3, 0, 0, 0, 0, kPTF}, // last regular round
        {3, 8, 0, 0, 0, 0, kPTF}, // the last round wins over the stopped clock
        {1, 8, 0, 0, 0, 0, kRSC}, // stopped in an earlier round
        {2, 3, 1, 2, 0, 0, kPTF}, // round-win system, Chung has two rounds
        {2, 3, 1, 1, 1, 0, kRSC}, // round-win system: a round in play stops for a referee
        {1, 5, 1, 0, 0, 0,
         kNoProposal}, // round-win system, the rest after an undecided round: no score gave one
        {2, 6, 1, 1, 0, 0, kNoProposal},
        {1, 1, 1, 0, 0, 0, kNoProposal},
        {2, 5, 0, 2, 0, 0, kSUP}, // round wins count only under the round-win system
        {4, 8, 0, 0, 0, 1, kGDP}, // team golden round
        {4, 8, 0, 0, 0, 0, kRSC},
        {2, 8, 1, 2, 0, 0, kPTF}, // 2-0 and the rest run out: the score decided, not a referee stop
        {1, 8, 1, 1, 0, 0, kRSC},
    };
    for (const Case& c : cases) {
        md->nCurRound = c.curRound;
        md->nGameState = c.state;
        md->nCompetitionRule = c.competitionRule;
        md->aSide[0].nRoundWins = c.chungWins;
        md->aSide[1].nRoundWins = c.hongWins;
        md->nCompetitionType = c.competitionType;
        // The state goes both into the match data and as the argument.
        EXPECT_EQ(ProposedDecision(*md, c.state), c.expected)
            << "round " << c.curRound << " state " << c.state;
    }
}

TEST_F(MatchTest, ARoundDecisionTakesTheRoundBeingFoughtOrTheNextNeverOneAlreadyWon) {
    struct Case {
        const char* what;
        int curRound, state, round1Winner, round2Winner;
        int expected; // round index
    };
    const Case cases[] = {
        {"before the first round: the match's alone", 0, 1, 0, 0, -1},
        {"round 2 running", 2, 3, 1, 0, 1},
        {"round 2 stopped", 2, 8, 1, 0, 1},
        {"the rest after round 2: round 3", 2, 5, 1, 2, 2},
        {"the rest, round 2 not yet confirmed: round 3", 2, 5, 1, 0, 2},
        {"the rest run out: round 3", 2, 6, 1, 2, 2},
        {"the rest paused: round 3", 2, 14, 1, 2, 2},
        {"round 2 already won, stopped: round 3", 2, 8, 1, 2, 2},
        {"after the golden round: none left", 4, 5, 1, 2, -1},
    };
    // Three regular rounds make round 4 the golden round, after which no round is left to take a
    // decision.
    md->nRound = 3;
    for (const Case& c : cases) {
        md->nCurRound = c.curRound;
        md->nGameState = c.state;
        md->nRoundWinner[0] = c.round1Winner;
        md->nRoundWinner[1] = c.round2Winner;
        EXPECT_EQ(DecisionRoundIndex(*md), c.expected) << c.what;
    }
}

TEST_F(MatchTest, ARoundDecisionIsCountedOnceAndItsUndoPutsBackWhatItReplaced) {
    md->nCompetitionRule = 1;
    // Round 1 was won by side 0 (winner value 1) and round 2 by side 1 (winner value 2), so each
    // side has one round win.
    md->nRoundWinner[0] = 1;
    md->nRoundWinner[1] = 2;
    md->nRoundReason[1] = 0;
    md->aSide[0].nRoundWins = 1;
    md->aSide[1].nRoundWins = 1;
    // The arguments are the match, the side, the kind and the round index. PTF does not end a
    // round, and index -1 names no round, so both are refused and change nothing.
    EXPECT_FALSE(RecordRoundDecision(*md, 1, kPTF, 2));  // not a decision that ends the round
    EXPECT_FALSE(RecordRoundDecision(*md, 1, kWDR, -1)); // no round to take it
    EXPECT_EQ(md->nRoundWinner[2], 0);

    // A WDR for side 0 at index 2 writes winner value 1 there and raises side 0's wins from 1 to
    // 2. The returned record holds what was replaced.
    const RoundDecision undo = RecordRoundDecision(*md, 0, kWDR, 2);
    ASSERT_TRUE(undo);
    EXPECT_EQ(md->nRoundWinner[1], 2) << "the round already won keeps its winner";
    EXPECT_EQ(md->nRoundWinner[2], 1);
    EXPECT_EQ(md->nRoundReason[2], kWDR);
    EXPECT_EQ(md->aSide[0].nRoundWins, 2);
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);

    // Undo restores exactly what was replaced: index 2 goes back to 0 and side 0 back to one win.
    UndoRoundDecision(*md, undo);
    EXPECT_EQ(md->nRoundWinner[2], 0);
    EXPECT_EQ(md->nRoundReason[2], 0);
    EXPECT_EQ(md->aSide[0].nRoundWins, 1);
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);

    md->nCompetitionRule = 0;
    // Without the round-win system no round decision is recorded.
    EXPECT_FALSE(RecordRoundDecision(*md, 1, kWDR, 2));
}

TEST_F(MatchTest, TheProposalIsOneTheRoundWinSystemAdmits) {
    struct Case {
        int rule, kind, expected;
    };
    // Under rule 1, GDP, SUP, PTG and PTS become PTF, while RSC, WDR and DQB stand. Rule 0 leaves
    // every kind as it is, and kNoProposal passes through.
    const Case cases[] = {
        {1, kGDP, kPTF},
        {1, kSUP, kPTF},
        {1, kPTG, kPTF},
        {1, kPTS, kPTF},
        {1, kRSC, kRSC},
        {1, kWDR, kWDR},
        {1, kDQB, kDQB},
        {0, kGDP, kGDP},
        {0, kSUP, kSUP},
        {0, kPTS, kPTS},
        {1, kNoProposal, kNoProposal},
    };
    for (const Case& c : cases) {
        md->nCompetitionRule = c.rule;
        EXPECT_EQ(AdmittedProposal(*md, c.kind), c.expected) << "rule " << c.rule << " kind " << c.kind;
    }
}

// ---------------------------------------------------------------------------------------------------------
// DecideWinner over a real local database

class DecisionView : public RecordingView {
public:
    int answer = IDOK;
    int chosenKind = -1;  // the operator's choice; -1 takes the proposal
    bool shipped = false; // answer with the program's own selection instead of the scripted one
    // Logs the side and the proposal. When the selection is accepted, it writes the side, the kind
    // and the current round into the global match data, as a confirmed selection would.
    int ChooseWinner(int side, int proposed) override {
        Add("choose " + std::to_string(side) + " " + std::to_string(proposed));
        if (shipped)
            return CMainWnd::ChooseWinner(side, proposed);
        if (answer == IDOK && g_pMatchData) {
            g_pMatchData->nWinSide = side;
            g_pMatchData->nDecisionKind = chosenKind < 0 ? proposed : chosenKind;
            g_pMatchData->nWinRound = g_pMatchData->nCurRound;
        }
        return answer;
    }
    // Logs the kind, the side and the rectangle as left,top-right,bottom, which the
    // popup-placement test compares.
    void OpenDecisionPopup(int kind, int side, int l, int t, int r, int b) override {
        Add("open popup " + std::to_string(kind) + " " + std::to_string(side) + " " + std::to_string(l) +
            "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b));
    }
    void CloseWinnerScreens() override { Add("close screens"); }
    void CloseWinnerPopup() override { Add("close popup"); }
    void ShowWinnerScreens(bool pub, bool op) override {
        Add("winner screens " + std::to_string(pub) + " " + std::to_string(op));
    }
    void ShowGoldenRoundWinnerScreen(int criterion) override { Add("golden " + std::to_string(criterion)); }

private:
    // Each call becomes a line in the view's events, which the tests filter by prefix.
    void Add(std::string line) { events.push_back(std::move(line)); }
};

class DecisionTest : public MatchTest {
protected:
    void SetUp() override {
        // The second key contains a quote, doubled here for SQL, to test quoting in the update.
        ASSERT_EQ(home.makeLocalDatabase("INSERT INTO GAMET(keyvalue) VALUES('202405011200');"
                                         "INSERT INTO GAMET(keyvalue) VALUES('O''Neil-2');"),
                  "");
        ASSERT_TRUE(theApp.m_dbLocal.Open(home.localConnection().c_str())) << theApp.m_dbLocal.lastError();
        auto owned = std::make_unique<DecisionView>();
        // The typed pointer is kept for scripting while the fixture's view takes ownership.
        dv = owned.get();
        view = std::move(owned);
        // This key names the first inserted row, the one the decision updates.
        dv->m_strMatchKey = u"202405011200";
        md->bMatchLogged = 1;
        md->nCurRound = 3; // the last regular round: the proposal is PTF
        // A loaded match being played: only such a match can be decided.
        std::snprintf(md->szContestNo, sizeof md->szContestNo, "101");
        md->nGameState = 3;
    }
    // The event log writer is stopped before the database closes, and the match input is reset so
    // its file name and validity do not carry into the next test.
    void TearDown() override {
        TheEventLogWriter().Stop();
        theApp.m_dbLocal.Close();
        g_MatchInput = TTK_MatchInput{};
    }
    std::string Win(const std::string& key) {
        EXPECT_TRUE(SettleEventLog());
        // The event log is settled first because the win is written through it. The key is quoted
        // for SQL, and anything other than exactly one row reads as "<no row>".
        theApp.m_dbLocal.Select("SELECT win FROM GAMET WHERE keyvalue='%s'", SqlQuote(key).c_str());
        return theApp.m_dbLocal.nRows == 1 ? U8(VariantToString(theApp.m_dbLocal.cell(0, 0))) : "<no row>";
    }
    // Only link notices are kept; popup, choose, screen and decide lines are dropped.
    Lines Notices() const {
        Lines out;
        for (const std::string& e : dv->events)
            if (e.starts_with("ctrl") || e.starts_with("colon") || e.starts_with("pipe") ||
                e.starts_with("bracket") || e.starts_with("ivr") || e.starts_with("tvg") ||
                e.starts_with("wt"))
                out.push_back(e);
        return out;
    }
    DecisionView* dv = nullptr;
};

TEST_F(DecisionTest, AConfirmedDecisionIsRecordedAndAnnouncedBySupplier) {
    struct Case {
        int supplier;
        int side;
        int kind;
        std::string win;
        Lines linkNotices; // before the IVR, TVG and WT notices every supplier gets
        Lines stop;        // the supplier's clock stop, before the IVR and WT ones: the clock was running
    };
    const Case cases[] = {
        {0, 0, kPTF, "C.WIN((PTF) Final Score)", {"ctrl 7 B| 3|"}, {}},
        {2,
         1,
         kGDP,
         "H.WIN((GDP) Golden Points)",
         {"colon 8 ||", "colon 15 Red|SDP|", "colon 16 Red|SDP|"},
         {"colon 5 ||"}},
        {4,
         1,
         kDQB,
         "H.WIN((DQB) Disqualification for Unsportsmanlike)",
         {"bracket 5 RED|PTF|"},
         {"bracket 2 ||"}},
        {7, 0, kPTS, "C.WIN((PTS) Point Ceiling)", {"pipe 8 ||", "pipe 14 Blue|PTS|"}, {"pipe 5 ||"}},
        {6, 0, kSUP, "C.WIN((SUP) Superiority)", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supplier);
        dv->events.clear();
        md->nOvrSupplier = c.supplier;
        md->nGameState = 3;
        dv->chosenKind = c.kind;
        // The qualified call runs CMainWnd's own decision logic rather than the view's override.
        dv->CMainWnd::DecideWinner(c.side, kNoDecision);
        EXPECT_EQ(Win("202405011200"), c.win);
        // State 11 follows every confirmed decision.
        EXPECT_EQ(md->nGameState, 11);
        EXPECT_EQ(md->nWinSide, c.side);
        EXPECT_EQ(md->nDecisionKind, c.kind);
        const std::string letter = c.side == 0 ? "B" : "R";
        // The code follows the supplier; for supplier 2 and GDP it is SDP.
        const std::string code = DecisionCodeText(c.kind, c.supplier);
        Lines expected = c.stop;
        // The notices are assembled in order: the supplier's clock stop, the IVR and WT stop
        // lines, the supplier's link notices, then the IVR, TVG and WT decision lines. Supplier 0,
        // side 0, PTF gives "ivr 2 |||", "wt 0 0 2 0", "ctrl 7 B| 3|", "ivr 7 B|PTF||", "tvg 0 3
        // B|PTF|", "wt 0 9 0 0".
        expected.insert(expected.end(), {"ivr 2 |||", "wt 0 0 2 0"});
        expected.insert(expected.end(), c.linkNotices.begin(), c.linkNotices.end());
        expected.push_back("ivr 7 " + letter + "|" + code + "||");
        expected.push_back("tvg 0 3 " + letter + "|" + code + "|");
        expected.push_back("wt 0 9 " + std::to_string(c.side) + " " + std::to_string(c.kind));
        EXPECT_EQ(Notices(), expected);
    }
    // No message box appears on any of these paths.
    EXPECT_TRUE(prompter.texts().empty());
}

TEST_F(DecisionTest, TheWtJsonApiGetsTheRoundEndOnlyForADecisionThatEndsTheRound) {
    md->nOvrSupplier = 8;
    md->nCompetitionRule = 1;
    md->nCurRound = 2;
    dv->chosenKind = kWDR;
    dv->CMainWnd::DecideWinner(1, kNoDecision);
    EXPECT_EQ(dv->TakeJson(), (Lines{"4:", "6:", "30:", "40:"})) << "the running clock stopped first";
    // WDR for side 1 in round 2 sets index 1 to winner value 2 and gives side 1 its first round
    // win.
    EXPECT_EQ(md->nRoundWinner[1], 2);
    EXPECT_EQ(md->aSide[1].nRoundWins, 1);
    // The round-end line "wt 0 20 1 2" comes between the clock stop and the decision.
    EXPECT_EQ(dv->With("wt"), (Lines{"wt 0 0 2 0", "wt 0 20 1 2", "wt 0 9 1 5"}));

    dv->OnClickedWinnerCancel();
    dv->chosenKind = kPTF;
    dv->CMainWnd::DecideWinner(0, kNoDecision);
    // PTF does not end a round, and the clock is already stopped, so only the last JSON line is
    // produced.
    EXPECT_EQ(dv->TakeJson(), (Lines{"40:"}));
}

// The winner selection stores the decision kind whatever layout it listed, so the tournament layout's
// referee stop is named as one, not as the decision at its list position.
TEST_F(DecisionTest, TheWinColumnNamesTheDecisionKindWhileTheTournamentLinkIsConnected) {
    md->nOvrSupplier = 3;
    md->bOvrConnected = 1;
    dv->chosenKind = kRSC;
    dv->CMainWnd::DecideWinner(0, kNoDecision);
    // The stored kind RSC names the ordinary referee-stop text, not the text at that list position
    // in the tournament layout.
    EXPECT_EQ(Win("202405011200"), "C.WIN((RSC) Referee Stop Contest)");
}

// The golden round's superiority is confirmed by its own dialog; the record and the notices are the
// winner buttons' own.
TEST_F(DecisionTest, ASuperiorityConfirmedAtTheGoldenRoundEndIsRecordedAndAnnounced) {
    md->nOvrSupplier = 0;
    md->nWinSide = 1;
    md->nDecisionKind = kSUP;
    // Button 1000 is hidden so that its reappearance can be checked after recording.
    dv->ShowDlgItem(1000, false);
    dv->RecordConfirmedDecision();
    EXPECT_EQ(Win("202405011200"), "H.WIN((SUP) Superiority)");
    EXPECT_FALSE(dv->Button(1000)->isHidden()) << "Winner Cancel is offered";
    // The ctrl line carries SUP's number 7, the same number the decision table gives.
    EXPECT_EQ(Notices(), (Lines{"ctrl 7 R| 7|", "ivr 7 R|SUP||", "tvg 0 3 R|SUP|", "wt 0 9 1 4"}));
}

TEST_F(DecisionTest, AMatchDecidedBeforeItsFirstStartWritesItsWinIntoItsOwnRow) {
    // The match row is forgotten and logging cleared, so the decision cannot reuse the previous
    // match's key.
    dv->ForgetMatchRow(); // the next match was loaded: a withdrawal, decided before any round
    md->bMatchLogged = 0;
    md->nCurRound = 0;
    dv->chosenKind = kWDR;
    dv->CMainWnd::DecideWinner(1, kNoDecision);
    EXPECT_EQ(Win("202405011200"), "") << "the previous match's row is left alone";
    ASSERT_FALSE(dv->m_strMatchKey.empty());
    EXPECT_NE(dv->m_strMatchKey, u"202405011200");
    // A new key is made and the win goes to its row.
    EXPECT_EQ(Win(U8(dv->m_strMatchKey)), "H.WIN((WDR) Withdrawal)");
    EXPECT_TRUE(prompter.texts().empty());
}

TEST_F(DecisionTest, AKeyWithAQuoteUpdatesOnlyItsOwnRow) {
    dv->m_strMatchKey = u"O'Neil-2";
    dv->CMainWnd::DecideWinner(1, kNoDecision);
    // Only the quoted key's row changes, which shows the quote did not break or widen the update.
    EXPECT_EQ(Win("O'Neil-2"), "H.WIN((PTF) Final Score)");
    EXPECT_EQ(Win("202405011200"), "");
    EXPECT_TRUE(prompter.texts().empty());
}

TEST_F(DecisionTest, AFailedUpdateSaysDbErrorAndTheDecisionStands) {
    theApp.m_dbLocal.Close();
    dv->CMainWnd::DecideWinner(0, kNoDecision);
    // A closed database gives one "DB Error!" message. The decision still stands: state 11 and the
    // WT decision notice are produced.
    EXPECT_EQ(prompter.texts(), Lines{"DB Error!"});
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_EQ(dv->With("wt 0 9"), Lines{"wt 0 9 0 0"});
}

// A cancelled selection leaves the match where it stood: a round in play stopped (and the peers told once),
// the state before the first start, and after the round's end the rest (running, run out, paused by key),
// the declined golden round and the golden round's cancelled superiority as they were, so Start never
// resumes an ended round at 0:00.
TEST_F(DecisionTest, CancellingLeavesNoDecisionAndTheStateAsItWas) {
    struct Case {
        int before;
        int shownSeconds; // the round clock: 0 once the round is over
        int after;
    };
    // Each case lists the state before, the shown seconds and the state after. A playing round (3)
    // stops at 8. States 7 and 8 with time showing end at 8. States 5, 6, 14 and 4, and state 7
    // with 0 seconds, are kept.
    const Case cases[] = {{1, 90, 1}, {3, 42, 8},  {7, 42, 8}, {8, 42, 8}, {5, 0, 5},
                          {6, 0, 6},  {14, 0, 14}, {4, 0, 4},  {7, 0, 7}};
    for (const Case c : cases) {
        dv->events.clear();
        md->nGameState = c.before;
        dv->m_nShownSeconds = c.shownSeconds;
        dv->answer = IDCANCEL;
        dv->CMainWnd::DecideWinner(0, kNoDecision);
        EXPECT_EQ(md->nGameState, c.after) << c.before;
        EXPECT_EQ(md->nDecisionKind, kNoDecision);
        EXPECT_EQ(dv->With("close popup"), Lines{"close popup"});
        // A running clock stopped for the decision stays stopped, and the peers were told.
        EXPECT_EQ(Notices(), (c.before == 3 ? Lines{"ivr 2 |||", "wt 0 0 2 0"} : Lines{})) << c.before;
    }
    // No case writes a win.
    EXPECT_EQ(Win("202405011200"), "");
}

TEST_F(DecisionTest, AWinnerButtonWhoseSelectionDialogIsCancelledDecidesNothing) {
    dv->shipped = true;
    md->nGameState = 3;
    md->nWinSide = -1;
    // Clicks Cancel in whichever selection dialog opens modally.
    const auto cancel = [](QWidget& dialog) {
        Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_CANCEL)->click();
    };
    WhenModal(cancel);
    dv->CMainWnd::DecideWinner(1, kNoDecision);
    WhenModal(cancel);
    // The second decision, with RSC given, finds the clock already stopped, so the stop is not
    // announced again.
    dv->CMainWnd::DecideWinner(0, kRSC);
    EXPECT_EQ(Win("202405011200"), "");
    EXPECT_EQ(md->nDecisionKind, kNoDecision);
    EXPECT_EQ(md->nWinSide, -1);
    // The first call stopped the running round, and the cancels leave it stopped at 8.
    EXPECT_EQ(md->nGameState, 8);
    EXPECT_EQ(Notices(), (Lines{"ivr 2 |||", "wt 0 0 2 0"})) << "only the stop, once";
    EXPECT_TRUE(dv->TakeJson().empty());
}

TEST_F(DecisionTest, TheWinnerButtonsProposeByTheRoundAndTheClock) {
    dv->answer = IDCANCEL;
    dv->OnClickedChungWinner();
    md->nCurRound = 1;
    md->nGameState = 3;
    dv->StopAll();
    // The winner buttons go through the view's DecideWinner, which the recording view logs instead
    // of running, so only the direct call reaches ChooseWinner.
    dv->OnClickedHongWinner(); // recorded by the recording view: the button asks for the operator's choice
    dv->CMainWnd::DecideWinner(1, kNoDecision);
    // Round 1 with the clock stopped proposes kind 3, RSC.
    EXPECT_EQ(dv->With("choose"), (Lines{"choose 1 3"}));
    EXPECT_EQ(dv->With("decide"), (Lines{"decide 0 11", "decide 1 11"}));
}

TEST_F(DecisionTest, AGivenDecisionShowsThePopupAndATeamGoldenBoutStopsThere) {
    // A given PTG opens its popup and is passed to the selection as the proposal, kind 1.
    dv->CMainWnd::DecideWinner(1, kPTG);
    EXPECT_EQ(dv->With("popup"), Lines{"popup 1 2"});
    EXPECT_EQ(dv->With("choose"), Lines{"choose 1 1"});

    dv->events.clear();
    md->nCompetitionType = 1;
    md->nTeamGRndMatchType = 1;
    md->nGameState = 3;
    // In a team golden bout, GDP shows its popup and the clock stops at 8, with no selection
    // opened.
    dv->CMainWnd::DecideWinner(0, kGDP);
    EXPECT_EQ(dv->With("popup"), Lines{"popup 2 1"});
    EXPECT_TRUE(dv->With("choose").empty());
    EXPECT_EQ(md->nGameState, 8);
}

TEST_F(DecisionTest, AGoldenRoundWithEqualTotalsOpensTheRoundWinnerScreenInsteadOfTheWinnerScreens) {
    // Two monitors and round 4 with equal totals lead to the round-winner screen with criterion 2
    // rather than the winner screens.
    md->nMonitorCount = 2;
    md->nCurRound = 4;
    dv->CMainWnd::DecideWinner(0, kNoDecision);
    EXPECT_EQ(dv->With("golden"), Lines{"golden 2"});
    EXPECT_TRUE(dv->With("winner screens").empty());

    dv->events.clear();
    dv->OnClickedWinnerCancel();
    // After cancelling, side 0 is given 2 points in the golden round and stand-alone mode is set.
    // The winner screens then open, public and operator.
    md->aSide[0].nRoundScore[3] = 2;
    md->bStandAloneMode = 1;
    dv->CMainWnd::DecideWinner(0, kNoDecision);
    EXPECT_EQ(dv->With("winner screens"), Lines{"winner screens 1 1"});
}

TEST_F(DecisionTest, TheResultFileIsWrittenOnlyForAMatchInputRecord) {
    g_MatchInput.field[TTK_MatchInput::FileName] = u"M7";
    dv->CMainWnd::DecideWinner(0, kNoDecision);
    // A file name alone writes no result file; the record must also be marked valid.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.file("Result/M7-res.ini"))));

    dv->OnClickedWinnerCancel();
    g_MatchInput.bValid = 1;
    dv->chosenKind = kWDR;
    dv->CMainWnd::DecideWinner(1, kNoDecision);
    // Once the record is valid, the file names the decision's code, here WDR.
    EXPECT_NE(home.read("Result/M7-res.ini").find("result_type=WDR"), std::string::npos);
}

TEST_F(DecisionTest, ThePopupSitsOnThePublicScoreboardWithTwoMonitorsOnly) {
    // With one monitor, neither a popup nor a sound is produced.
    md->nMonitorCount = 1;
    dv->CMainWnd::ShowDecisionPopup(kPTG, 1);
    EXPECT_TRUE(dv->With("open popup").empty());
    EXPECT_TRUE(sound.played.empty());

    md->nMonitorCount = 2;
    md->nPrimaryRight = 1366;
    md->nSecondRight = 1366 + 1920;
    md->nSecondBottom = 1080;
    md->nExtScrWidth = 1280;
    md->nExtScrHeight = 720;
    md->nDisplayResolution = 1;
    dv->CMainWnd::ShowDecisionPopup(kPTG, 1);
    // Scoreboard origin (1366 + 320, 180) plus the banner's place on a 1280-wide scoreboard.
    EXPECT_EQ(dv->With("open popup"), Lines{"open popup 1 1 1850,256-2812,378"});
    EXPECT_EQ(sound.played, Lines{"boong.wav"});

    dv->events.clear();
    md->nDisplayResolution = 0;
    md->nExtScrWidth = 1920;
    md->nExtScrHeight = 1080;
    md->nCompetitionRule = 1;
    dv->CMainWnd::ShowDecisionPopup(kSUP, 2);
    // A 1920×1080 scoreboard fills the second monitor, so by the same centring its origin is
    // (1366, 0). The banner for kind 4 under rule 1 follows from there.
    EXPECT_EQ(dv->With("open popup"), Lines{"open popup 4 2 2091,510-2563,830"});
}

} // namespace

// The selection the engine's decisions open: it shows a row it will accept, so an operator who only presses
// OK records what the match says.
TEST_F(DecisionTest, TheSelectionOpensOnARowItAcceptsForEveryTypeAndSystem) {
    struct Case {
        const char* what;
        int type, rule, curRound, kind;
        std::string row;
        int recorded;
    };
    // Under rule 1, GDP and PTG open on PTF and record PTF, as AdmittedProposal maps them. PTS
    // keeps its row for each competition type while the point ceiling is on.
    const Case cases[] = {
        {"ceiling, type 0", 0, 0, 2, kPTS, "(PTS) Point Ceiling", kPTS},
        {"ceiling, team match", 1, 0, 2, kPTS, "(PTS) Point Ceiling", kPTS},
        {"ceiling, type 2", 2, 0, 2, kPTS, "(PTS) Point Ceiling", kPTS},
        {"golden point, points system", 0, 0, 4, kGDP, "(GDP) Golden Points", kGDP},
        {"golden point, best of 3", 0, 1, 4, kGDP, "(PTF) Final Score", kPTF},
        {"point gap, best of 3", 0, 1, 2, kPTG, "(PTF) Final Score", kPTF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dv->shipped = true;
        md->nCompetitionType = c.type;
        md->nCompetitionRule = c.rule;
        md->bUsePointCeil = 1; // as shipped
        md->nCurRound = c.curRound;
        md->nGameState = 3;
        // The message count taken before the decision shows the dialog refused nothing.
        const std::size_t boxes = prompter.texts().size();
        std::string shown;
        // The handler reads the row the list opened on and presses OK without changing it.
        WhenModal([&](QWidget& dialog) {
            shown = Child<QComboBox>(dialog, CTK_WinSelDlg::IDC_LIST)->currentText().toStdString();
            Child<QPushButton>(dialog, CTK_WinSelDlg::IDC_OK)->click();
        });
        dv->CMainWnd::DecideWinner(0, c.kind);
        EXPECT_EQ(shown, c.row);
        EXPECT_EQ(prompter.texts().size(), boxes) << "the proposal is not refused";
        EXPECT_EQ(md->nGameState, 11);
        EXPECT_EQ(md->nDecisionKind, c.recorded);
        // The win column matches WinText for the recorded kind.
        EXPECT_EQ(Win("202405011200"), U8(WinText(0, c.recorded, false)));
    }
}

TEST_F(DecisionTest, AProposalTheListHasNoRowForIsSaidAndNothingIsChosenForTheOperator) {
    // With the point ceiling off and type 0, the list has no PTS row to open on.
    md->bUsePointCeil = 0;
    md->nCompetitionType = 0;
    CTK_WinSelDlg dialog(0, kPTS, nullptr);
    // Index -1 means no row is preselected for the operator.
    EXPECT_EQ(dialog.List()->currentIndex(), -1);
    auto* note = Child<QLabel>(dialog, CTK_WinSelDlg::IDC_NOTE);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text().toStdString(),
              "The proposed decision (PTS) is not in this list: please choose one.");
    // OK without a choice records nothing.
    md->nDecisionKind = kNoDecision;
    // Accepting without a choice prompts for one, leaves the kind unset and does not close the
    // dialog as accepted.
    dialog.accept();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Please select the decision."});
    EXPECT_EQ(md->nDecisionKind, kNoDecision);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}
