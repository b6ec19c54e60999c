#include "app/MainWnd.h"

#include "app/MatchData.h"
#include "match/SuDlg.h"

void CMainWnd::OnClickedConfiguration() {
    // The open dialog goes through its close, which waits while one of its boxes is open: that dialog then
    // stays and is brought up instead of a second one.
    if (m_pSuDlg && m_pSuDlg->isVisible() && !m_pSuDlg->close()) {
        m_pSuDlg->raise();
        m_pSuDlg->activateWindow();
        return;
    }
    auto* dialog = new CTK_SuDlg(g_pMatchData, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    m_pSuDlg = dialog;
    dialog->show();
}
