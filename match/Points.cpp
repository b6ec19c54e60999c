// Points: the only way a side's score changes, from the operator's buttons, the protectors and the judges.
#include "app/AppGlobals.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "match/ScoreRules.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/Sound.h"
#include "records/MatchRecords.h"

#include <QPushButton>

#include <algorithm>
#include <cassert>
#include <string>

using namespace ScoreRules;

namespace {

// Shown only by RemovePoint in game state 13; AddPoint in that state puts the hit on the test
// screens instead of warning.
constexpr std::u16string_view kEquipmentTestNotice =
    u"Current mode is Equipment Test Mode.\r\nPlease use this function, after exiting Equipment Test Mode.";

// Formats an integer as UTF-16 text for the outgoing messages, e.g. 12 becomes u"12".
std::u16string Num(int value) {
    return QString::number(value).toStdU16String();
}

// Resolves the file under the application's Sound folder, e.g. u"hitbody.wav" plays
// AppPath(u"Sound/hitbody.wav").
void PlayEffect(std::u16string_view file) {
    PlaySound(AppPath(std::u16string(u"Sound/") + std::u16string(file)));
}

// Side indexes aSide and the per-side member arrays, so any side other than 0 or 1 yields null. A
// null g_pMatchData is returned as is, and callers stop on either null.
MatchData* PointRecord(int side) {
    if (side < 0 || side > 1) {
        assert(!"point for a side that does not exist");
        DebugPrintf("point for side %d dropped", side);
        return nullptr;
    }
    return g_pMatchData;
}

// nScore follows the round scores of the rounds played.
void SumRounds(const MatchData& md, TTK_SideScore& s) {
    // Rebuilds the total from zero over rounds 0 through the current index inclusive, e.g. index 2
    // with round scores 3, 1 and 4 gives 8. Later rounds are never counted.
    s.nScore = 0;
    for (int i = 0; i <= RoundIndex(md); ++i)
        s.nScore += s.nRoundScore[i];
}

// Only the current round's column r of each tally row grows.
void Raise(TTK_SideScore& s, int r, const Tallies& change) {
    for (int row = 0; row < kTallyRows; ++row)
        s.nTechTally[row][r] += change[row];
}

// A removal never takes a tally below zero.
void Lower(TTK_SideScore& s, int r, const Tallies& change) {
    // Example: a tally of 1 lowered by 2 ends at 0, not -1.
    for (int row = 0; row < kTallyRows; ++row)
        s.nTechTally[row][r] = std::max(0, s.nTechTally[row][r] - change[row]);
}

// DisplayedScores yields side 0's score first and side 1's second, the order ShowScores takes.
void ShowPointScores(CMainWnd& view, const MatchData& md) {
    const auto [chung, hong] = DisplayedScores(md);
    view.ShowScores(chung, hong);
}

// Round scores are repainted only under the round-win system once the round is over.
void RepaintRoundScores(CMainWnd& view, const MatchData& md) {
    if (UsesRoundWins(md) && md.bRoundOver)
        view.ShowRoundScores();
}

void ShowHitCounts(CMainWnd& view, const MatchData& md) {
    // HitCounterSlot can be negative (AddPoint checks slot >= 0), so the display falls back to
    // slot 0 rather than indexing before the array.
    const int slot = std::max(0, HitCounterSlot(md));
    view.UpdateHitCount(md.aSide[0].nPssHits[slot], md.aSide[1].nPssHits[slot]);
}

// The hit-level history type of a device point; 0 for kinds the history does not show.
int HitLevelType(int kind) {
    // Example: kHead gives 2, and kTrunkHit falls to 0, which makes AddPoint skip ShowHitLevel.
    switch (kind) {
    case kPunch:
    case kValidPunch:
        return 3;
    case kTrunk:
        return 1;
    case kHead:
        return 2;
    default:
        return 0;
    }
}

// Point buttons: which side, add or remove, which kind and value, and when they work.
enum class ButtonValue { Bottom, Trunk, Head, Zero, Technical };
enum class ButtonWhen { Always, NotType2, RoundWinsOrGolden };
struct PointButton {
    int id;
    int side;
    bool add;
    int kind;
    ButtonValue value;
    ButtonWhen when;
};
// Ten buttons per side, one add and one remove for each of five kinds; OnClickedPointButton looks
// a press up here by id, and ConnectPointButtons wires every entry.
constexpr PointButton kPointButtons[] = {
    {1119, 0, true, kPunch, ButtonValue::Bottom, ButtonWhen::NotType2},
    {1142, 0, false, kPunch, ButtonValue::Bottom, ButtonWhen::NotType2},
    {1120, 0, true, kTrunk, ButtonValue::Trunk, ButtonWhen::Always},
    {1143, 0, false, kTrunk, ButtonValue::Trunk, ButtonWhen::Always},
    {1122, 0, true, kHead, ButtonValue::Head, ButtonWhen::NotType2},
    {1145, 0, false, kHead, ButtonValue::Head, ButtonWhen::NotType2},
    {1124, 0, true, kTrunkHit, ButtonValue::Zero, ButtonWhen::RoundWinsOrGolden},
    {1146, 0, false, kTrunkHit, ButtonValue::Zero, ButtonWhen::RoundWinsOrGolden},
    {1430, 0, true, kTechnical, ButtonValue::Technical, ButtonWhen::Always},
    {1144, 0, false, kTechnical, ButtonValue::Technical, ButtonWhen::Always},
    {1128, 1, true, kPunch, ButtonValue::Bottom, ButtonWhen::NotType2},
    {1148, 1, false, kPunch, ButtonValue::Bottom, ButtonWhen::NotType2},
    {1129, 1, true, kTrunk, ButtonValue::Trunk, ButtonWhen::Always},
    {1277, 1, false, kTrunk, ButtonValue::Trunk, ButtonWhen::Always},
    {1131, 1, true, kHead, ButtonValue::Head, ButtonWhen::NotType2},
    {1280, 1, false, kHead, ButtonValue::Head, ButtonWhen::NotType2},
    {1133, 1, true, kTrunkHit, ButtonValue::Zero, ButtonWhen::RoundWinsOrGolden},
    {1281, 1, false, kTrunkHit, ButtonValue::Zero, ButtonWhen::RoundWinsOrGolden},
    {1431, 1, true, kTechnical, ButtonValue::Technical, ButtonWhen::Always},
    {1279, 1, false, kTechnical, ButtonValue::Technical, ButtonWhen::Always},
};

// NotType2 is refused only in competition type 2, RoundWinsOrGolden needs the round-win system or
// the golden round, and Always is never refused.
bool ButtonWorks(const MatchData& md, ButtonWhen when) {
    switch (when) {
    case ButtonWhen::NotType2:
        return md.nCompetitionType != 2;
    case ButtonWhen::RoundWinsOrGolden:
        return UsesRoundWins(md) || IsGoldenRound(md);
    case ButtonWhen::Always:
        break;
    }
    return true;
}

// Zero and Technical give 0 here; a technical point's value is worked out later by
// TechnicalPointValue once the operator has answered the prompt.
int ButtonPoints(const MatchData& md, ButtonValue value) {
    switch (value) {
    case ButtonValue::Bottom:
        return md.nJudgePointBottom;
    case ButtonValue::Trunk:
        return md.nEBPPoint;
    case ButtonValue::Head:
        return md.nEHPPoint;
    case ButtonValue::Zero:
    case ButtonValue::Technical:
        break;
    }
    return 0;
}

} // namespace

// Returns true once the point is counted and recorded. It returns false for an unknown side, the
// equipment test (state 13), a decided match, a source not admitted in this state, or a negative
// value.
bool CMainWnd::AddPoint(std::u16string_view time, int source, int side, int kind, int value, int extra) {
    MatchData* record = PointRecord(side);
    if (!record)
        return false;
    MatchData& md = *record;
    // In the equipment test a hit only lights its test tile; nothing is scored or logged.
    if (md.nGameState == 13) {
        ShowTestHit(side, kind, extra);
        return false;
    }
    // Whatever sub-state or open dialog the point comes through, a decided match keeps its score; a
    // person's press is told why, a device's hit is not.
    if (RefusedAsDecided(source == kOperator))
        return false;
    if (!AdmitsPoint(source, md.nGameState))
        return false;
    // The pending trunk and head flags are read once, so AddedValue, AddedTallies and DeviceWtCode
    // all see the same pair.
    const bool trunkPending = m_bTrunkHit[side] != 0;
    const bool headPending = m_bHeadHit[side] != 0;
    value = AddedValue(md, value, extra, trunkPending, headPending);
    if (value < 0) {
        assert(!"negative point value");
        return false;
    }
    const std::u16string_view sideLetter = SideLetter(side);
    // The hold lasts to the end of the method, so it also covers the RecordScoreEvent after both
    // branches.
    const LinkHold hold(*this); // the notices wait for the event log's commit

    // Hit kinds only count hits; they never change a round score.
    if (IsHit(kind)) {
        const int slot = HitCounterSlot(md);
        // A slot below zero means no counter applies, and a punch hit counts only while punches
        // are in use.
        if (slot >= 0 && (kind != kPunchHit || md.bUsePunch))
            md.aSide[side].nPssHits[slot] += 1;
        ShowHitCounts(*this, md);
        // Under the round-win system a device hit is not queued here.
        if (!UsesRoundWins(md) && source == kDevice)
            QueueScoredPoint(side, kind, kDevice, extra);
        // IVR message 5 carries "B" for a trunk hit and "H" otherwise, with the level in extra.
        SendIvrMessage(5, sideLetter, kind == kTrunkHit ? u"B" : u"H", Num(extra), u"");
    } else {
        TTK_SideScore& own = md.aSide[side];
        const int r = RoundIndex(md);
        // Example: a round score of 2 plus a value of 3 gives 5, and SumRounds then rebuilds the
        // match total.
        own.nRoundScore[r] += value;
        SumRounds(md, own);
        Raise(own, r, AddedTallies(md, source, kind, value, extra, trunkPending, headPending));
        ShowPointScores(*this, md);
        RepaintRoundScores(*this, md);

        const std::u16string_view letter = TechniqueLetter(kind);
        // Unlike RemovePoint, this also sends when only the OVR link with supplier 0 is up.
        if (md.bIvrConnected || (md.bOvrConnected && md.nOvrSupplier == 0))
            SendIvrMessage(4, sideLetter, Num(value), letter, Num(extra));

        int wtCode = 0;
        if (source != kOperator) {
            SendTvgMessage(md.nTvgSupplier, 2, sideLetter, Num(value), letter);
            QueueScoredPoint(side, kind, source, extra);
            if (const int type = HitLevelType(kind))
                ShowHitLevel(side, type, extra);
            // Effects play only in state 3. Trunk is heard with PSS type 1 or 2, head only with
            // type 2, and a punch sound plays for a valid punch when punches are used or a plain
            // punch when they are not.
            if (md.bUseSoundEffect && md.nGameState == 3) {
                if (kind == kTrunk && (md.nPSSType == 1 || md.nPSSType == 2))
                    PlayEffect(u"hitbody.wav");
                else if (kind == kHead && md.nPSSType == 2)
                    PlayEffect(u"hithead.wav");
                if ((kind == kValidPunch && md.bUsePunch) || (kind == kPunch && !md.bUsePunch))
                    PlayEffect(u"hitfunch.wav");
            }
            wtCode = DeviceWtCode(md, kind, value, trunkPending, headPending);
        } else {
            if (md.bUseSoundEffect)
                PlayEffect(u"manualptadd.wav");
            // A negative queueKind skips the queue, and a zero scoredSlot or currentMarks skips
            // that step.
            const OperatorMarks marks = OperatorPointMarks(md, kind, extra);
            if (marks.queueKind >= 0)
                QueueScoredPoint(side, marks.queueKind, kOperator, marks.queueExtra);
            if (marks.scoredSlot)
                MarkSlotScored(side, marks.scoredSlot);
            if (marks.currentMarks)
                SetJudgeMarks(side, m_nCurrentSlot[side], marks.currentMarks);
            wtCode = marks.wtCode;
        }
        // A wtCode of 0 sends no WT message, from either source.
        if (wtCode)
            SendWtMessage(0, 3, side, wtCode);

        switch (md.nOvrSupplier) {
        case 0:
            SendControlCharEvent(4, sideLetter, Num(value), letter);
            break;
        case 2:
        case 7: {
            // Suppliers 2 and 7 share one message layout and differ only in the sender chosen
            // here.
            const auto send = md.nOvrSupplier == 2 ? &CMainWnd::SendColonEvent : &CMainWnd::SendPipeEvent;
            // A technical point sends its value as event 10, and any other kind sends its kind
            // word as event 9.
            if (kind == kTechnical)
                (this->*send)(10, SideWord(side), Num(value), u"");
            else
                (this->*send)(9, SideWord(side), ColonKindWord(kind), u"");
            break;
        }
        case 3:
            UpdateTournamentScore(side);
            break;
        case 4:
            SendBracketEvent(1, Num(BracketPointCode(kind)), Num(value), SideWordUpper(side));
            break;
        case 8: {
            bool handled = false;
            std::vector<int> actions;
            // An operator point may map to its own JSON actions. If JsonOperatorActions leaves
            // handled false, or the source is not the operator, the single action from
            // JsonPointActionKind is queued.
            if (source == kOperator)
                actions = JsonOperatorActions(md, side, kind, extra, handled);
            if (!handled)
                actions = {JsonPointActionKind(side, kind)};
            // A protector's hit carries its level; the judges' and the operator's points none.
            const std::u16string level = source == kDevice && extra > 0 ? Num(extra) : std::u16string();
            for (const int action : actions)
                m_JsonQueue.Append(action, 0, level);
            break;
        }
        default:
            break;
        }
    }

    // Under the round-win system, a zero-value punch and either hit kind are logged without score
    // lines. The fourth argument is 0 here and 1 in RemovePoint.
    const bool silentUnderRoundWins = IsZeroPunch(kind, value) || kind == kTrunkHit || kind == kHeadHit;
    RecordScoreEvent(time, side, kind, 0, value, source, extra,
                     UsesRoundWins(md) && silentUnderRoundWins ? WtScoreLines::None : WtScoreLines::Scores);
    return true;
}

// Only the operator removes points, so the record always names kOperator as the source.
bool CMainWnd::RemovePoint(std::u16string_view time, int side, int kind, int value, int extra) {
    MatchData* record = PointRecord(side);
    if (!record)
        return false;
    MatchData& md = *record;
    if (md.nGameState == 13) {
        AfxMessageBox(kEquipmentTestNotice);
        return false;
    }
    if (RefusedAsDecided())
        return false;
    if (!AdmitsRemoval(md.nGameState))
        return false;
    // The value is recomputed before any check, so the score test below uses the removed amount.
    value = RemovedValue(md, value, extra);
    if (value < 0) {
        assert(!"negative point value");
        return false;
    }
    TTK_SideScore& own = md.aSide[side];
    const LinkHold hold(*this); // the notices wait for the event log's commit

    // A hit removal takes back one count in the current slot and leaves every score as it is.
    if (kind == kTrunkHit || kind == kHeadHit) {
        const int slot = HitCounterSlot(md);
        if (slot < 0 || own.nPssHits[slot] <= 0)
            return false; // no hit counted: nothing to take back
        own.nPssHits[slot] -= 1;
        ShowHitCounts(*this, md);
        RecordScoreEvent(time, side, kind, 1, value, kOperator, extra, WtScoreLines::Scores);
        return true;
    }

    const int r = RoundIndex(md);
    // Only the current round is checked. Example: a round score of 2 with 3 to remove returns
    // false and changes nothing, even if earlier rounds hold points.
    if (own.nRoundScore[r] < value)
        return false;
    own.nRoundScore[r] -= value;
    SumRounds(md, own);
    Lower(own, r, RemovalTallies(md, kind, value, extra));
    ShowPointScores(*this, md);
    if (md.bUseSoundEffect)
        PlayEffect(u"manualptrmv.wav");
    // A technical point, or a video replay with extra 6 or 7, clears only the judge marks of the
    // current slot. Any other kind empties the slot and resets the side's slot cursors.
    if (kind == kTechnical || (kind == kVideoReplay && (extra == 6 || extra == 7))) {
        ClearJudgeMarks(side, m_nCurrentSlot[side]);
    } else {
        ClearSlot(side, m_nCurrentSlot[side]);
        ResetSlotCursors(side);
    }
    RepaintRoundScores(*this, md);

    const std::u16string_view sideLetter = SideLetter(side);
    if (md.bIvrConnected)
        SendIvrMessage(4, sideLetter, Num(value), u"S", u"");
    switch (md.nOvrSupplier) {
    case 0:
        SendControlCharEvent(4, sideLetter, Num(value), u"S");
        break;
    case 2:
        // The value goes out negated as text, e.g. 2 is sent as "-2".
        SendColonEvent(10, SideWord(side), u"-" + Num(value), u"");
        break;
    case 7:
        SendPipeEvent(10, SideWord(side), u"-" + Num(value), u"");
        break;
    case 3:
        UpdateTournamentScore(side);
        break;
    case 4:
        // Removals always use bracket code "7" and do not depend on the kind.
        SendBracketEvent(1, u"7", Num(value), SideWordUpper(side));
        break;
    case 8:
        m_JsonQueue.Append(JsonRemovalAction(side, kind, extra));
        break;
    default:
        break;
    }

    RecordScoreEvent(time, side, kind, 1, value, kOperator, extra, WtScoreLines::Scores);
    return true;
}

void CMainWnd::ShowTestHit(int side, int kind, int level) {
    // The level is shown as plain decimal text on the tile chosen by side and kind.
    UpdateTestScreens(TestTileOfHit(side, kind), std::to_string(level));
}

void CMainWnd::ShowTestJudge(int tile, int a, int b) {
    // Both values are joined with a comma, e.g. 3 and 1 show as "3,1".
    UpdateTestScreens(tile, std::to_string(a) + "," + std::to_string(b));
}

void CMainWnd::OnClickedPointButton(int id) {
    // An unknown id, or no match data, ignores the press.
    const auto button = std::ranges::find(kPointButtons, id, &PointButton::id);
    if (button == std::end(kPointButtons) || !g_pMatchData)
        return;
    MatchData& md = *g_pMatchData;
    // Cleared before any check, so even a refused press resets it.
    m_nLastInputTime = 0;
    if (RefusedAsDecided())
        return;
    if (!ButtonWorks(md, button->when)) {
        // Conventional rounds count no hits; whether the clock runs or not, stopping it would not help.
        if (button->when == ButtonWhen::RoundWinsOrGolden)
            ShowOperatorNotice(kHitsNotCounted);
        return;
    }
    // The rule stands (a score changes by hand only while the clock stands); the operator is told why.
    if (md.nGameState == 3) {
        ShowOperatorNotice(kScoreWhileRunning);
        return;
    }
    const int side = button->side;
    // The clock text is taken once, so the add or remove and its log entry carry the same time.
    const std::u16string time = EventClockText();

    if (button->value == ButtonValue::Technical) {
        // Yes maps to extra 2 and No to extra 3; Cancel or any other answer drops the press. The
        // prompt is told whether this is a removal.
        const int answer = MessageBox(GetSafeHwnd(), TechnicalPromptText(md, side, !button->add), {},
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES && answer != IDNO)
            return;
        const int extra = answer == IDYES ? 2 : 3;
        const int value = TechnicalPointValue(md, extra);
        if (button->add)
            AddPoint(time, kOperator, side, kTechnical, value, extra);
        else if (HasTechnicalPoint(md, side, extra))
            RemovePoint(time, side, kTechnical, value, extra);
        return;
    }

    const int value = ButtonPoints(md, button->value);
    if (button->add) {
        AddPoint(time, kOperator, side, button->kind, value, 0);
        return;
    }
    // A refused removal stops here, so the slot queue is touched only when a point actually came
    // off.
    if (!RemovePoint(time, side, button->kind, value, 0))
        return;
    // In the golden round a removed point also leaves the judges' slot queue.
    const bool hitButton = button->kind == kTrunkHit;
    // Example: removing a trunk hit in a golden round under the round-win system leaves the queue
    // alone. The same press without round wins, or a trunk-point removal, clears the slot and
    // steps the cursors back.
    if (IsGoldenRound(md) && !(hitButton && UsesRoundWins(md))) {
        ClearSlot(side, m_nCurrentSlot[side]);
        StepBackSlotCursors(side, button->kind);
    }
}

// Each call connects every button again, so a second call would make one press run
// OnClickedPointButton twice.
void CMainWnd::ConnectPointButtons() {
    for (const PointButton& button : kPointButtons) {
        const int id = button.id;
        connect(Button(id), &QPushButton::clicked, this, [this, id] { OnClickedPointButton(id); });
    }
}
