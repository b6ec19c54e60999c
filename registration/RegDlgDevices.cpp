// The registration dialog's devices: pairing and releasing the protectors and the judges' devices through
// the operator view, the replies of the receive thread, and the device lists of DevMgr.ini.
#include "registration/RegDlg.h"

#include "app/AppGlobals.h"
#include "app/IniFiles.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/Messages.h"
#include "app/ProgressDlg.h"
#include "app/TextConvert.h"
#include "devices/DeviceLists.h"
#include "devices/JudgeSerialPort.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Registration;

namespace {

// The judge-paired text waits this long before it shows: the judge device needs the time after its reply.
constexpr UINT_PTR kJudgePairedTimer = 103;
// OnTimer arms the timer again after each queued judge reply, so two replies that arrive together
// show 600 ms apart and not at the same moment.
constexpr UINT kJudgePairedMs = 600;

// Address edit ids, indexed by protector index: 0 Chung trunk, 1 Chung head, 2 Hong trunk, 3 Hong
// head. This is the order that Caption, RegisteredFlag and AddressField decode.
constexpr int kAddressEdits[] = {1044, 1045, 1046, 1047};
// Register/Off button ids, in the same protector-index order as kAddressEdits.
constexpr int kPssButtons[] = {1285, 1286, 1287, 1288};
// Judge status label ids, indexed by the zero-based judge number.
constexpr int kJudgeLabels[] = {1323, 1324, 1325};
constexpr int kJudgeButtons[] = {1329, 1330, 1331};
// Wire-connection check boxes per judge. OnUseWireConnection stores their state into nJudgeUse,
// and ShowDeviceState loads it back.
constexpr int kWiredChecks[] = {1311, 1060, 1062};
// DevMgr.ini keys of the Chung trunk, Chung head, Hong trunk and Hong head lists.
constexpr const char16_t* kListKeys[] = {u"EBP_CHUNG", u"EHP_CHUNG", u"EBP_HONG", u"EHP_HONG"};

// Progress texts in protector-index order, so RegisterPss can pick one with the same index it
// sends to the main window.
constexpr const char16_t* kProgressTexts[] = {
    u"Registering the Chung's trunk pss ...",
    u"Registering the Chung's head gear ...",
    u"Registering the Hong's trunk pss ...",
    u"Registering the Hong's head gear ...",
};
constexpr const char16_t* kJudgeProgressTexts[] = {
    u"Registering the Judge 1 device ...",
    u"Registering the Judge 2 device ...",
    u"Registering the Judge 3 device ...",
};

// Builds the string with an explicit length, so the view does not need to end in a terminator.
QString Narrow(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Odd indexes are head gear. A registered slot's button offers "Off" (release), otherwise
// "Register". For example, Caption(2, false) gives "Trunk\nRegister".
QString Caption(int index, bool registered) {
    const bool head = index == 1 || index == 3;
    return QString(head ? "Head\n" : "Trunk\n") + (registered ? "Off" : "Register");
}

// Judges are numbered from zero here and shown from one. For example, JudgeCaption(0, true) gives
// "Judge 1\nOff".
QString JudgeCaption(int judge, bool registered) {
    return QStringLiteral("Judge %1\n%2").arg(judge + 1).arg(registered ? "Off" : "Register");
}

// Returns a reference so callers can set or clear the flag in place. Indexes 0 and 1 use slot 0
// (Chung), and 2 and 3 use slot 1 (Hong); for example, index 3 is bRegHead[1].
int& RegisteredFlag(MatchData& md, int index) {
    const int slot = index >= 2 ? 1 : 0;
    return index == 1 || index == 3 ? md.bRegHead[slot] : md.bRegBody[slot];
}

// Returns the player's whole 260-char address array, so Put can size its copy from the array type.
char (&AddressField(MatchData& md, int index))[260] {
    TTK_Player& player = md.aPlayer[index >= 2 ? 1 : 0];
    return index == 1 || index == 3 ? player.szMacHead : player.szMacBody;
}

// Copies at most N-1 chars and zero-fills the rest, so the field always ends in a terminator. For
// example, 300 chars into a 260 field keep 259. Empty text clears the whole field.
template <std::size_t N> void Put(char (&field)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    if (n > 0)
        std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

// Team member devices: button and edit of each member's Chung trunk, Chung head, Hong trunk, Hong head.
constexpr int kMemberIds[6][4][2] = {
    {{1416, 1412}, {1417, 1413}, {1418, 1414}, {1419, 1415}},
    {{1420, 1053}, {1292, 1058}, {1317, 1068}, {1318, 1069}},
    {{1293, 1059}, {1308, 1061}, {1319, 1070}, {1320, 1071}},
    {{1309, 1064}, {1314, 1065}, {1321, 1072}, {1322, 1073}},
    {{1315, 1066}, {1316, 1067}, {1326, 1074}, {1327, 1075}},
    {{1328, 1076}, {1332, 1077}, {1333, 1078}, {1334, 1079}},
};

// Odd k is head gear, even k is trunk. The player slot comes from TeamPlayerSlot, as it does in
// MemberAddress, so the flag and the address always belong to the same player.
int& MemberFlag(MatchData& md, int member, int k) {
    const int slot = TeamPlayerSlot(member, k);
    return k % 2 ? md.bRegHead[slot] : md.bRegBody[slot];
}

// Same slot and head/trunk choice as MemberFlag, returning the player's 260-char address array.
char (&MemberAddress(MatchData& md, int member, int k))[260] {
    TTK_Player& player = md.aPlayer[TeamPlayerSlot(member, k)];
    return k % 2 ? player.szMacHead : player.szMacBody;
}

// The device-status bit of a member's device: members 1 (bits 0..3), 2..5 (7..22), 6 (24..27), each in the
// order Chung head, Chung trunk, Hong head, Hong trunk.
int MemberStatusBit(int member, int k) {
    // k runs Chung trunk, Chung head, Hong trunk, Hong head, so each trunk/head pair is swapped to
    // fit the status order.
    static constexpr int kOrder[] = {1, 0, 3, 2}; // position of k in that order
    // Worked example: member 3 with k = 1 (Chung head) gives base 7 + 4 = 11 and offset 0, so the
    // result is 1 << 11. Member 5 with k = 2 gives 19 + 3, which is bit 22.
    const int base = member == 1 ? 0 : member == 6 ? 24 : 7 + 4 * (member - 2);
    return 1 << (base + kOrder[k]);
}

// A device slot of the dialog: who wears it, whether a device is registered to it, and its address.
struct DeviceSlot {
    std::string label; // "Chung's trunk protector", "Hong's member 3 head gear"
    std::string name;  // the receiver's name of the slot: "CV", "HH3"
    // A copy of the flag taken when the list was built; later changes to the match data do not
    // show here.
    int registered;
    std::string_view address;
};

// Lists the four single-match slots, or the 24 team slots (members 1..6, four devices each). It
// gives AddressHeldElsewhere one list to search, whatever the mode.
std::vector<DeviceSlot> DeviceSlots(MatchData& md, bool team) {
    // Indexed by index % 2 or k % 2: even is trunk, odd is head, matching RegisteredFlag and
    // MemberFlag.
    static constexpr const char* kParts[] = {"trunk protector", "head gear"};
    std::vector<DeviceSlot> all;
    if (!team) {
        for (int index = 0; index < 4; ++index)
            all.push_back({std::string(index < 2 ? "Chung's " : "Hong's ") + kParts[index % 2],
                           std::string(ProtectorName(index)), RegisteredFlag(md, index),
                           FieldText(AddressField(md, index))});
        return all;
    }
    for (int member = 1; member <= 6; ++member)
        for (int k = 0; k < 4; ++k)
            all.push_back({std::string(k < 2 ? "Chung's" : "Hong's") + " member " + std::to_string(member) +
                               " " + kParts[k % 2],
                           TeamDeviceName(member, k), MemberFlag(md, member, k),
                           FieldText(MemberAddress(md, member, k))});
    return all;
}

// An address as the dialog compares it: its hexadecimal digits, in lower case.
std::string AddressKey(std::string_view address) {
    // Separators and case are ignored, so "AA:BB-01" and "aabb01" both give the key "aabb01" and
    // count as the same device.
    std::string key;
    for (const char c : address)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The refusal of an address that another slot than `name` holds: one device scores for one slot only.
std::optional<std::string> AddressHeldElsewhere(MatchData& md, bool team, const std::string& name,
                                                std::string_view address) {
    const std::string key = AddressKey(address);
    // Text with no hex digits has nothing to compare against, so it is never refused here.
    if (key.empty())
        return std::nullopt;
    // Only registered slots with another name count, so pairing a slot again with its own address
    // is allowed.
    for (const DeviceSlot& slot : DeviceSlots(md, team))
        if (slot.registered && slot.name != name && AddressKey(slot.address) == key)
            return "The device " + std::string(address) + " is already registered to " + slot.label +
                   ".\r\nRelease it there first.";
    return std::nullopt;
}

} // namespace

// Maps a team device index to its member, k and dialog ids. The table is built once, on the first
// call. Entries that no member/k fills keep member 0 and give nullptr, as do indexes outside
// 0..27.
const CTK_RegDlg::MemberDevice* CTK_RegDlg::MemberDeviceOf(int index) {
    static const auto devices = [] {
        std::array<MemberDevice, 28> all{};
        for (int member = 1; member <= 6; ++member)
            for (int k = 0; k < 4; ++k)
                all[TeamDeviceIndex(member, k)] = {member, k, kMemberIds[member - 1][k][0],
                                                   kMemberIds[member - 1][k][1]};
        return all;
    }();
    if (index < 0 || index >= static_cast<int>(devices.size()) || devices[index].member == 0)
        return nullptr;
    return &devices[index];
}

void CTK_RegDlg::ShowMemberAddresses(bool onlyLost) {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    // Read once per call. Every member device then tests its own bit of this value.
    const int status = DeviceStatusLoad(md);
    for (int member = 1; member <= 6; ++member) {
        for (int k = 0; k < 4; ++k) {
            // In lost-only mode, only devices whose status bit is set are touched; every other
            // edit keeps its text.
            if (onlyLost && !(status & MemberStatusBit(member, k)))
                continue;
            const MemberDevice* device = MemberDeviceOf(TeamDeviceIndex(member, k));
            // A lost device shows its stored address even when its flag is clear; otherwise, only
            // registered devices show one.
            const bool shown = onlyLost || MemberFlag(md, member, k);
            // MemberDeviceOf finds every member 1..6 and k 0..3, because its table is filled by
            // the same loops.
            SetDlgItemText(device->edit, shown ? Narrow(FieldText(MemberAddress(md, member, k))) : QString());
        }
    }
}

// Redraws everything from the match data. In team mode that means the member edits; in single
// mode, the four protector buttons and edits. Judges are redrawn in both modes.
void CTK_RegDlg::ShowDeviceState() {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    if (m_bTeam)
        ShowMemberAddresses(false);
    for (int index = 0; index < 4 && !m_bTeam; ++index) {
        const bool registered = RegisteredFlag(md, index);
        SetDlgItemText(kPssButtons[index], Caption(index, registered));
        SetDlgItemText(kAddressEdits[index],
                       registered ? Narrow(FieldText(AddressField(md, index))) : QString());
    }
    for (int n = 0; n < kJudges; ++n) {
        // A registered wired judge shows "OK" and a wireless one its stored address. The label of
        // an unregistered judge keeps its current text.
        const bool registered = md.bJudgeWired[n];
        if (registered)
            SetDlgItemText(kJudgeLabels[n],
                           md.nJudgeUse[n] ? QStringLiteral("OK") : Narrow(FieldText(md.szJudgeMac[n])));
        SetDlgItemText(kJudgeButtons[n], JudgeCaption(n, registered));
        auto* wired = static_cast<QCheckBox*>(GetDlgItem(kWiredChecks[n]));
        const QSignalBlocker quiet(wired); // showing the stored choice writes nothing back
        wired->setChecked(md.nJudgeUse[n]);
    }
    Colour();
}

// For devices whose status bit is set, only the captions and texts return to their unregistered
// look. The registered flags in the match data are left as they are, and the stored address stays
// visible.
void CTK_RegDlg::ResetDeviceButtons() {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    const int status = DeviceStatusLoad(md);
    if (m_bTeam)
        ShowMemberAddresses(true);
    // Status bits 0..3: Chung head, Chung trunk, Hong head, Hong trunk.
    static constexpr int kIndexOfBit[] = {1, 0, 3, 2};
    // The `!m_bTeam` condition skips the loop entirely in team mode.
    for (int bit = 0; bit < 4 && !m_bTeam; ++bit) {
        if (!(status & (1 << bit)))
            continue;
        const int index = kIndexOfBit[bit];
        SetDlgItemText(kPssButtons[index], Caption(index, false));
        SetDlgItemText(kAddressEdits[index], Narrow(FieldText(AddressField(md, index))));
    }
    for (int n = 0; n < kJudges; ++n) {
        // Judge bits start at 4: 0x10 << n is bit 4, 5 or 6 for judges 0, 1 and 2.
        if (!(status & (0x10 << n)))
            continue;
        if (md.nJudgeUse[n]) {
            ShowWiredJudgeConnected(n); // with why it has no port, or "Press" once its port is back
            continue;
        }
        // A wireless judge that was lost offers Register again, and its label reads "None".
        SetDlgItemText(kJudgeButtons[n], JudgeCaption(n, false));
        SetDlgItemText(kJudgeLabels[n], QStringLiteral("None"));
    }
    Colour();
}

// Loads the four DevMgr.ini lists into the global entries in protector-index order, so RegisterPss
// passes g_strDeviceListEntries[index] for the same slot.
void CTK_RegDlg::ReadDeviceListEntries() {
    for (int i = 0; i < 4; ++i) {
        WCHAR value[kIniValueChars] = {};
        ReadIniString(u"DEVICE_LIST", kListKeys[i], value, u"DevMgr.ini");
        g_strDeviceListEntries[i] = value;
    }
}

// Control 1291 is enabled or disabled even without match data; only the saved setting needs the
// match.
void CTK_RegDlg::OnUseDeviceList() {
    const bool on = static_cast<QCheckBox*>(GetDlgItem(1053))->isChecked();
    GetDlgItem(1291)->setEnabled(on);
    if (!m_pMatchData)
        return;
    m_pMatchData->bUseDeviceList = on ? 1 : 0;
    // The choice is kept in both the match data and Rule.ini.
    WriteIniString(u"Rule", u"Use_Device_List", on ? u"1" : u"0", u"Rule.ini");
}

// The ini entry is written even without match data, so the choice survives for the next match.
void CTK_RegDlg::OnUseWireConnection(int judge) {
    const bool on = static_cast<QCheckBox*>(GetDlgItem(kWiredChecks[judge]))->isChecked();
    if (m_pMatchData)
        m_pMatchData->nJudgeUse[judge] = on ? 1 : 0;
    // Section per one-based judge: for example, judge 1 (zero-based) writes to "JUDGE_2".
    const std::u16string section = u"JUDGE_" + std::u16string(1, static_cast<char16_t>(u'1' + judge));
    WriteIniString(section.c_str(), u"Use", on ? u"1" : u"0", u"JudgeDev.ini");
}

// Guards the call, then either releases a registered protector after the user confirms, or builds,
// checks and sends a pairing request and waits in a modal progress dialog.
void CTK_RegDlg::RegisterPss(int index) {
    if (!m_pMatchData || index < 0 || index > 3)
        return;
    MatchData& md = *m_pMatchData;
    // With the link up, a contest number must be chosen before any device can be paired.
    if (LinkUp() && FieldText(md.szContestNo).empty()) {
        MessageBox(GetSafeHwnd(), u"Please select a game to play first.", u"Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (RegisteredFlag(md, index)) {
        if (MessageBox(GetSafeHwnd(), u"Are you sure to disconnect this equipment?", u"Information",
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
            ReleaseDevice(static_cast<unsigned>(index));
        return;
    }
    const bool useList = static_cast<QCheckBox*>(GetDlgItem(1053))->isChecked();
    const QString typed = GetDlgItemText(kAddressEdits[index]).trimmed();
    // BuildPssRequest decides from the typed text, the list option and the list for this slot
    // whether to send; when it refuses, its message is shown instead.
    const PssRequest request = BuildPssRequest(index, typed.toStdU16String(), useList,
                                               g_strDeviceListEntries[index], md.bUsePreReg != 0);
    if (!request.send) {
        MessageBox(GetSafeHwnd(), request.message);
        return;
    }
    // The typed address is checked against every other registered protector before anything goes
    // to the receiver.
    if (const auto held =
            AddressHeldElsewhere(md, false, std::string(ProtectorName(index)), typed.toStdString())) {
        MessageBox(GetSafeHwnd(), *held);
        return;
    }
    // SendMessage returns only after the main window has handled the message, so request.text is
    // still alive while it is read.
    SendMessage(g_hMainWnd, UM_REGISTER_DEVICE, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(request.text.c_str()));
    // Modal: it returns only when the progress dialog is closed.
    ShowProgress(kProgressTexts[index]);
}

// Three paths: release a registered judge, ask the main window to pair a wireless judge, or open
// the serial port of a wired one.
void CTK_RegDlg::RegisterJudge(int judge) {
    if (!m_pMatchData || judge < 0 || judge >= kJudges)
        return;
    MatchData& md = *m_pMatchData;
    if (md.bJudgeWired[judge]) {
        if (MessageBox(GetSafeHwnd(), u"Are you sure to disconnect this equipment?", u"Information",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // A wired judge's port is closed before the release, so it is not left open with nothing
        // registered.
        if (md.nJudgeUse[judge])
            CloseJudgePort(judge);
        // Judges use device indexes 20..22 in the register and release messages, apart from the
        // protectors' 0..3.
        ReleaseDevice(static_cast<unsigned>(20 + judge));
        return;
    }
    if (!md.nJudgeUse[judge]) {
        // A wireless judge request carries empty text; the device's address comes back in the
        // pairing reply.
        SendMessage(g_hMainWnd, m_bTeam ? UM_REGISTER_TEAM_DEVICE : UM_REGISTER_DEVICE,
                    static_cast<WPARAM>(20 + judge), reinterpret_cast<LPARAM>(""));
        ShowProgress(kJudgeProgressTexts[judge]);
        return;
    }
    std::string why;
    // why receives the reason when the open fails, and it is added to the message box text.
    const bool opened = OpenWiredJudge(judge, &why);
    ShowWiredJudgeConnected(judge); // "Press" until its device answers; "None" and why when it failed
    if (!opened)
        MessageBox(GetSafeHwnd(), "Fail to connection!\r\nPlease check the wire connection!\r\n" + why);
}

// Shows a wired judge's state: "OK" once connected, "Press" while its port waits for the device to
// answer, otherwise "None", with a tooltip explaining it.
void CTK_RegDlg::ShowWiredJudgeConnected(int judge) {
    if (judge < 0 || judge >= kJudges || !m_pMatchData)
        return;
    const bool connected = m_pMatchData->bJudgeWired[judge] != 0;
    const bool waiting = WiredJudgeWaiting(judge);
    QWidget* label = GetDlgItem(kJudgeLabels[judge]);
    SetDlgItemText(kJudgeLabels[judge], connected ? QStringLiteral("OK")
                                        : waiting ? QStringLiteral("Press")
                                                  : QStringLiteral("None"));
    // A judge with no port says why (the failed open or the hang-up); a connected one needs no tip.
    const QString tip = waiting
                            ? QStringLiteral("Judge %1 (port %2): press a button of its device; the judge is "
                                             "connected once its device answers.")
                                  .arg(judge + 1)
                                  .arg(QString::fromStdString(g_JudgeSerial[judge].PortName()))
                        : connected ? QString()
                                    : QString::fromStdString(g_JudgeSerial[judge].strProblem);
    // The same text goes to the accessible description, so screen readers give the same reason.
    if (label) {
        label->setToolTip(tip);
        label->setAccessibleDescription(tip);
    }
    // A connected judge's button offers "Off"; any other state offers "Register".
    SetDlgItemText(kJudgeButtons[judge], JudgeCaption(judge, connected));
    Colour();
}

// Asks the main window to release the device first, then clears the flag, address and controls
// that the index belongs to.
void CTK_RegDlg::ReleaseDevice(unsigned index) {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    // The view sends the release command before it returns; nothing follows here that the receiver must wait
    // for, so the user-interface thread does not pause.
    SendMessage(g_hMainWnd, m_bTeam ? UM_RELEASE_TEAM_DEVICE : UM_RELEASE_DEVICE, index, 0);
    // In team mode, a member device index clears that member's flag, address and edit and ends
    // here.
    if (m_bTeam) {
        if (const MemberDevice* device = MemberDeviceOf(static_cast<int>(index))) {
            MemberFlag(md, device->member, device->k) = 0;
            Put(MemberAddress(md, device->member, device->k), "");
            SetDlgItemText(device->edit, QString());
            Colour();
            return;
        }
    }
    if (index <= 3 && !m_bTeam) {
        RegisteredFlag(md, static_cast<int>(index)) = 0;
        SetDlgItemText(kPssButtons[index], Caption(static_cast<int>(index), false));
        // The stored address and edit are cleared only when neither pOvrLink nor bOvrConnected is
        // set; otherwise they are kept.
        if (!md.pOvrLink && !md.bOvrConnected) {
            Put(AddressField(md, static_cast<int>(index)), "");
            SetDlgItemText(kAddressEdits[index], QString());
        }
    } else if (index >= 20 && index <= 22) {
        const int judge = static_cast<int>(index) - 20;
        md.bJudgeWired[judge] = 0;
        SetDlgItemText(kJudgeButtons[judge], JudgeCaption(judge, false));
        SetDlgItemText(kJudgeLabels[judge], QStringLiteral("None"));
    }
    Colour();
}

// A reply with kind non-zero is a judge pairing and is queued. Kind 0 is a protector or member
// pairing of the form name,address[,...] and is applied at once.
void CTK_RegDlg::UpdateDeviceButtons(int kind, const char* text) {
    if (!m_pMatchData)
        return;
    // A null reply is treated as empty: its name is "", which matches no slot, so it is logged and
    // ignored.
    const std::string copy = text ? text : "";
    if (kind != 0) {
        // Shown after a pause, without holding the receive thread that sent it.
        m_judgePaired.push_back(copy);
        // The timer starts only when the queue goes from empty to one entry; OnTimer arms it again
        // for any later ones.
        if (m_judgePaired.size() == 1)
            SetTimer(kJudgePairedTimer, kJudgePairedMs);
        return;
    }
    MatchData& md = *m_pMatchData;
    const std::size_t comma = copy.find(',');
    const std::string name = copy.substr(0, comma);
    // For example, "HH3,0011,x" gives name "HH3" and address "0011". With no second comma, find
    // returns npos and substr keeps the rest of the text. With no comma at all, the address is
    // empty.
    const std::string address = comma == std::string::npos
                                    ? std::string()
                                    : copy.substr(comma + 1, copy.find(',', comma + 1) - comma - 1);
    if (const auto held = AddressHeldElsewhere(md, m_bTeam, name, address)) {
        // The receiver paired a device another slot holds: it is let go again, so it scores once.
        DebugPrintf("pairing reply \"%s\": %s", copy.c_str(), held->c_str());
        // Finds the index of the slot the reply names and sends one release for it. In team mode
        // that is a member device, in single mode protectors 0..3.
        for (int index = 0; index < 28; ++index) {
            const MemberDevice* device = m_bTeam ? MemberDeviceOf(index) : nullptr;
            if ((m_bTeam && device && TeamDeviceName(device->member, device->k) == name) ||
                (!m_bTeam && index < 4 && name == ProtectorName(index))) {
                SendMessage(g_hMainWnd, m_bTeam ? UM_RELEASE_TEAM_DEVICE : UM_RELEASE_DEVICE,
                            static_cast<WPARAM>(index), 0);
                break;
            }
        }
        // The receive thread waits in this send: the box shows once it is released.
        QTimer::singleShot(0, this, [this, text = *held] { MessageBox(GetSafeHwnd(), text); });
        return;
    }
    // The named member gets its flag, its address and its edit text; its button caption is not
    // touched.
    if (m_bTeam) {
        for (int member = 1; member <= 6; ++member) {
            for (int k = 0; k < 4; ++k) {
                if (name != TeamDeviceName(member, k))
                    continue;
                MemberFlag(md, member, k) = 1;
                Put(MemberAddress(md, member, k), address);
                SetDlgItemText(MemberDeviceOf(TeamDeviceIndex(member, k))->edit,
                               QString::fromStdString(address));
                Colour();
                return;
            }
        }
    }
    // The named protector becomes registered and shows "Off" and the address.
    for (int index = 0; index < 4 && !m_bTeam; ++index) {
        if (name != ProtectorName(index))
            continue;
        RegisteredFlag(md, index) = 1;
        SetDlgItemText(kPssButtons[index], Caption(index, true));
        Put(AddressField(md, index), address);
        SetDlgItemText(kAddressEdits[index], QString::fromStdString(address));
        Colour();
        return;
    }
    DebugPrintf("pairing reply \"%s\" names no protector of this dialog; ignored", copy.c_str());
}

// Handles two timers: the match-load reply and the queued judge pairings. Any other id is ignored.
void CTK_RegDlg::OnTimer(UINT_PTR id) {
    if (id == TIMER_OVR_MATCH_LOAD) {
        ReadOvrMatchReply();
        return;
    }
    if (id != kJudgePairedTimer)
        return;
    // Killed first so each arming fires only once.
    KillTimer(kJudgePairedTimer);
    if (m_judgePaired.empty())
        return;
    const std::string text = m_judgePaired.front();
    m_judgePaired.pop_front();
    ApplyJudgePaired(text);
    // Armed again only while replies remain, so each one waits the full delay after the previous.
    if (!m_judgePaired.empty())
        SetTimer(kJudgePairedTimer, kJudgePairedMs);
}

// Parses the reply as UUpdateDeviceButtons does. The names "judge1" to "judge3" map to judges 0 to
// 2, which become registered with their address shown.
void CTK_RegDlg::ApplyJudgePaired(const std::string& text) {
    if (!m_pMatchData)
        return;
    MatchData& md = *m_pMatchData;
    const std::size_t comma = text.find(',');
    const std::string name = text.substr(0, comma);
    const std::string address = comma == std::string::npos
                                    ? std::string()
                                    : text.substr(comma + 1, text.find(',', comma + 1) - comma - 1);
    for (int n = 0; n < kJudges; ++n) {
        if (name != "judge" + std::to_string(n + 1))
            continue;
        md.bJudgeWired[n] = 1;
        Put(md.szJudgeMac[n], address);
        SetDlgItemText(kJudgeButtons[n], JudgeCaption(n, true));
        SetDlgItemText(kJudgeLabels[n], QString::fromStdString(address));
        Colour();
        return;
    }
    DebugPrintf("judge pairing reply \"%s\" names no judge; ignored", text.c_str());
}

// The team version of RegisterPss. It has no device-list option, and names the slot by member and
// k for the duplicate check and the progress text.
void CTK_RegDlg::RegisterMemberPss(int index) {
    const MemberDevice* device = MemberDeviceOf(index);
    if (!m_pMatchData || !device)
        return;
    MatchData& md = *m_pMatchData;
    if (LinkUp() && FieldText(md.szContestNo).empty()) {
        MessageBox(GetSafeHwnd(), u"Please select a game to play first.", u"Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A registered member device is released only after the user confirms.
    if (MemberFlag(md, device->member, device->k)) {
        if (MessageBox(GetSafeHwnd(), u"Are you sure to disconnect this equipment?", u"Information",
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
            ReleaseDevice(static_cast<unsigned>(index));
        return;
    }
    const QString typed = GetDlgItemText(device->edit).trimmed();
    // BuildTeamPssRequest gets the team device index and the typed address only.
    const PssRequest request = BuildTeamPssRequest(index, typed.toStdU16String());
    if (!request.send) {
        MessageBox(GetSafeHwnd(), request.message);
        return;
    }
    if (const auto held =
            AddressHeldElsewhere(md, true, TeamDeviceName(device->member, device->k), typed.toStdString())) {
        MessageBox(GetSafeHwnd(), *held);
        return;
    }
    SendMessage(g_hMainWnd, UM_REGISTER_TEAM_DEVICE, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(request.text.c_str()));
    static constexpr const char* kParts[] = {"trunk pss", "head gear"};
    // For example, member 3 with k = 2 shows "Registering the Hong 3's trunk pss ...".
    const QString text = QStringLiteral("Registering the %1 %2's %3 ...")
                             .arg(device->k < 2 ? "Chung" : "Hong")
                             .arg(device->member)
                             .arg(kParts[device->k % 2]);
    ShowProgress(text.toStdU16String());
}

void CTK_RegDlg::CloseJudgePort(int judge) {
    // Closes the judge's wired connection; RegisterJudge calls this before releasing a wired
    // judge.
    CloseWiredJudge(judge);
}

// Blocks in DoModal until the progress dialog closes; the dialog is its parent.
void CTK_RegDlg::ShowProgress(const std::u16string& text) {
    CTK_ProgDlg progress(text, this);
    progress.DoModal();
}
