// The operator view and the wired judge devices: the side frame after a scored hit, and a judge whose
// wire is pulled, lost as a wireless judge's device is lost, its port opened again when it is back and the
// judge connected again once its device answers.
#include "app/MainWnd.h"

#include "app/MatchData.h"
#include "devices/JudgeFrame.h"
#include "devices/JudgeSerialPort.h"
#include "devices/PacketDispatch.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "registration/RegDlg.h"
#include "registration/RegDlgTeam.h"

#include <QString>

#include <algorithm>
#include <string>

void CMainWnd::NotifyWiredJudges(int side) {
    const MatchData* md = g_pMatchData;
    if (!md || (side != 0 && side != 1))
        return;
    const auto frame = JudgeFrame::SideFrame(side);
    for (int judge = 0; judge < std::min(md->nJudgeNumber, kJudges); ++judge) {
        JudgeSerialPort& port = g_JudgeSerial[judge];
        if (md->nJudgeUse[judge] && port.bOpened && port.IsOpen())
            port.Write(frame.data());
    }
}

namespace {

// Judge n (1..3) has no port any more, for `why`: closed and lost, as a lost wireless judge is; the device
// check stops the round, shows the judge's pop-up and brings up the registration, and tries its port again
// every second.
void LoseWiredJudge(MatchData& md, int judge, std::string why) {
    JudgeSerialPort& port = g_JudgeSerial[judge - 1];
    port.Close();
    port.bOpened = 0;
    port.bLost = 1;
    port.strProblem = std::move(why);
    md.bJudgeWired[judge - 1] = 0;
    DebugPrintf("wired judge %d lost: %s", judge, port.strProblem.c_str());
    DeviceStatusSet(md, DeviceLostBit("judge" + std::to_string(judge)));
}

// A port that is the receiver's stays the receiver's, which the operator must set right.
void TellReceiverPortConflict(const CMainWnd& view, const std::string& why) {
    ShowNoticeBox(view.GetSafeHwnd(),
                  QString::fromStdString(why + ".\r\nPlease set another port for the judge in JudgeDev.ini.")
                      .toStdU16String());
}

} // namespace

void CMainWnd::OnWiredJudgeLost(int judge) {
    MatchData* md = g_pMatchData;
    if (!md || judge < 1 || judge > kJudges)
        return;
    JudgeSerialPort& port = g_JudgeSerial[judge - 1];
    if (!port.bOpened)
        return; // closed meanwhile by the registration dialog
    LoseWiredJudge(*md, judge, "Judge " + std::to_string(judge) + ": port " + port.PortName() + " hung up");
}

void CMainWnd::ReopenReturnedWiredJudges() {
    MatchData* md = g_pMatchData;
    if (!md)
        return;
    const auto showJudge = [this](int judge) {
        for (CTK_RegDlg* dialog : {m_pRegDlg, static_cast<CTK_RegDlg*>(m_pRegDlgTeam)})
            if (dialog)
                dialog->ShowWiredJudgeConnected(judge);
    };
    for (int judge = 0; judge < kJudges; ++judge) {
        JudgeSerialPort& serial = g_JudgeSerial[judge];
        // The receiver's port wins: a judge that opened a tty before the receiver's path came to name it (a
        // link made again after both were unplugged) gives it up, so the receiver links on its next pass.
        if (serial.bOpened && serial.IsOpen()) {
            if (const std::string receiver = serial.HeldAsReceiverPort(); !receiver.empty()) {
                const std::string why = "Judge " + std::to_string(judge + 1) + ": port " + serial.PortName() +
                                        " is the receiver's port (" + receiver + ")";
                LoseWiredJudge(*md, judge + 1, why);
                showJudge(judge);
                TellReceiverPortConflict(*this, why);
            }
            continue;
        }
        if (!serial.bLost || !md->nJudgeUse[judge])
            continue;
        const std::string before = serial.strProblem;
        std::string why;
        if (OpenWiredJudge(judge, &why)) {
            // Its device's first frame connects the judge again (WiredJudgeAnswered): the port that came
            // back may now be another device's.
            DebugPrintf("wired judge %d: port %s back", judge + 1, serial.PortName().c_str());
            showJudge(judge);
            continue;
        }
        if (why == before)
            continue;
        // What keeps the judge out changed: the registration says it. A port that is the receiver's stays
        // the receiver's, which the operator must set right: told once.
        showJudge(judge);
        if (serial.RefusedAsReceiverPort())
            TellReceiverPortConflict(*this, why);
    }
}
