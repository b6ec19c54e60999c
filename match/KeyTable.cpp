/*
 * Turns a key press, the game state and the match flags into an action and whether the key is
 * consumed, with no side effects; the caller performs the action. Left and Right give a gam-jeom
 * for CHUNG or HONG, Up and Space start or stop by state, and Shift with Z held hides the pop-ups.
 * Down asks for Kye-shi without consuming the key. An auto-repeated press stays consumed but loses
 * its action, so holding a key acts only once.
 */
#include "match/KeyTable.h"

namespace {

constexpr int kDecided = 11; // a confirmed decision stands

// The states in which the operator may give a gam-jeom: never while the round clock runs.
bool GamJeomState(int state) {
    return state == 2 || (state >= 4 && state <= 9);
}

// The checks run in order. Equipment test is reported before the running clock, state 3 gets its
// notice, and a state such as 10 does nothing.
KeyAction GamJeomAction(const KeyPressInput& in, KeyAction ask) {
    if (!in.matchLoaded)
        return KeyAction::None;
    if (in.equipmentTest)
        return KeyAction::EquipmentTestNotice;
    if (in.gameState == 3)
        return KeyAction::ClockRunsNotice;
    if (in.gameState == kDecided)
        return KeyAction::DecidedNotice;
    return GamJeomState(in.gameState) ? ask : KeyAction::None;
}

KeyAction StartStopAction(const KeyPressInput& in) {
    if (!in.matchLoaded)
        return KeyAction::None;
    switch (in.gameState) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 15:
        return KeyAction::Start;
    case 3:
        return KeyAction::Stop;
    case 5:
        return KeyAction::PauseRest;
    case 14:
        return KeyAction::ResumeRest;
    case kDecided:
        return KeyAction::DecidedNotice;
    default:
        return KeyAction::None;
    }
}

KeyDecision Decide(const KeyPressInput& in) {
    switch (in.key) {
    case ShortcutKey::Left:
        return {GamJeomAction(in, KeyAction::AskChungGamJeom), true};
    case ShortcutKey::Right:
        return {GamJeomAction(in, KeyAction::AskHongGamJeom), true};
    case ShortcutKey::Up:
    case ShortcutKey::Space:
        return {StartStopAction(in), true};
    default:
        break;
    }
    // Checked only after the named keys, so Shift+Left still gives a gam-jeom.
    if (in.shiftAndZ)
        return {KeyAction::HidePopups, true};
    if (in.key == ShortcutKey::Down)
        return {KeyAction::KyeShi, false};
    return {KeyAction::None, false};
}

} // namespace

KeyDecision DecideKey(const KeyPressInput& in) {
    KeyDecision decision = Decide(in);
    if (in.autoRepeat)
        decision.action = KeyAction::None;
    return decision;
}
