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

void CMainWnd::OnWiredJudgeLost(int judge) {
    MatchData* md = g_pMatchData;
    if (!md || judge < 1 || judge > kJudges)
        return;
    JudgeSerialPort& port = g_JudgeSerial[judge - 1];
    if (!port.bOpened)
        return; // closed meanwhile by the registration dialog
    port.Close();
    port.bOpened = 0;
    port.bLost = 1;
    port.strProblem = "Judge " + std::to_string(judge) + ": port " + port.PortName() + " hung up";
    DebugPrintf("wired judge %d lost: port %s hung up", judge, port.PortName().c_str());
    // The device check stops the round, shows the judge's pop-up and brings up the registration.
    DeviceStatusSet(*md, DeviceLostBit("judge" + std::to_string(judge)));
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
            ShowNoticeBox(GetSafeHwnd(),
                          QString::fromStdString(why + ".\r\nPlease set another port for the judge "
                                                       "in JudgeDev.ini.")
                              .toStdU16String());
    }
}
