/*
 * Offers one side's winner decision as a combo box of WinSelRules rows, preselecting the proposed
 * kind, and commits the choice in accept. DoModal runs exec while a platform::ModalLoop is held.
 * accept keeps the dialog open when there is no match record, no row is selected, or the round-win
 * system does not admit the row. Otherwise it writes the side, kind and current round into the
 * match record before closing as Accepted.
 */
#include "match/WinSelDlg.h"

#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "match/DecisionRules.h"
#include "match/ScoreRules.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "screens/OperatorLayout.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CTK_WinSelDlg::CTK_WinSelDlg(int side, int proposedKind, QWidget* parent)
    : QDialog(parent), m_nSide(side == 1 ? 1 : 0) {
    setObjectName(QStringLiteral("637"));
    setWindowTitle(QStringLiteral("Winner"));
    const MatchData* md = g_pMatchData;
    m_bTournament = md && WinSelRules::UsesTournamentLayout(*md);
    // The rows are taken once and kept, and accept indexes the same vector, so combo indexes and
    // m_rows stay aligned.
    m_rows = WinSelRules::Rows(m_bTournament, md && WinSelRules::ListsPointCeiling(*md));

    m_sideLabel = new QLabel(m_nSide == 0 ? QStringLiteral("Chung") : QStringLiteral("Hong"), this);
    m_sideLabel->setObjectName(QString::number(IDC_SIDE));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(30);
    arial.setWeight(QFont::Bold);
    m_sideLabel->setFont(arial);
    m_sideLabel->setAlignment(Qt::AlignCenter);
    m_sideLabel->setMinimumHeight(48);
    // The operator screen's side colours, on which white text reads.
    m_sideLabel->setStyleSheet(
        QStringLiteral("background-color: %1; color: white;")
            .arg((m_nSide == 0 ? OperatorColours::Chung : OperatorColours::Hong).name()));

    m_list = new QComboBox(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    // A reader names the list by the side above it, proposed decision or none.
    m_sideLabel->setBuddy(m_list);
    m_sideLabel->setAccessibleName(m_sideLabel->text() + QStringLiteral("'s decision"));
    int widest = 0;
    const QFontMetrics metrics(m_list->font());
    for (const WinSelRules::Row& row : m_rows) {
        m_list->addItem(row.text);
        // Each row gets one average character width of slack. The view width below adds the frame
        // on both sides and one scroll bar width.
        widest = std::max(widest, metrics.horizontalAdvance(row.text) + metrics.averageCharWidth());
    }
    // The drop-down is as wide as its widest decision, so no text is cut.
    m_list->view()->setMinimumWidth(widest + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // A proposal the list has no row for is said, and the operator chooses; no other decision stands in.
    const int preselected = WinSelRules::PreselectedRow(m_rows, proposedKind);
    // preselected is -1 when no row matches, which leaves the combo with no current item, so
    // accept sees index -1 until the operator picks one.
    m_list->setCurrentIndex(preselected);
    m_note = new QLabel(this);
    m_note->setObjectName(QString::number(IDC_NOTE));
    m_note->setWordWrap(true);
    // With no proposal at all nothing is said: the placeholder asks for the choice.
    const bool proposed = proposedKind != DecisionRules::kNoProposal;
    if (preselected < 0) {
        if (proposed)
            m_note->setText(
                QStringLiteral("The proposed decision (%1) is not in this list: please choose one.")
                    .arg(QString::fromLatin1(DecisionRules::DecisionCodeText(proposedKind, 0))));
        m_list->setPlaceholderText(QStringLiteral("Choose the decision"));
    }
    // The note stays hidden both when a row was preselected and when nothing was proposed.
    m_note->setVisible(preselected < 0 && proposed);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setObjectName(QString::number(IDC_OK));
    cancel->setObjectName(QString::number(IDC_CANCEL));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CTK_WinSelDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTK_WinSelDlg::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_sideLabel, 0, 0);
    layout->addWidget(m_list, 1, 0);
    // The note sits in grid row 3, below the buttons in row 2.
    layout->addWidget(m_note, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0);
    setMinimumWidth(420);
    adjustSize();
    // Centres the dialog on the area from 0,0 to nPrimaryRight,nPrimaryBottom; with no match
    // record it stays where Qt places it.
    if (md)
        move((md->nPrimaryRight - width()) / 2, (md->nPrimaryBottom - height()) / 2);
}

int CTK_WinSelDlg::DoModal() {
    const platform::ModalLoop loop(this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CTK_WinSelDlg::accept() {
    const int b = m_list->currentIndex();
    MatchData* md = g_pMatchData;
    // Without a match record OK does nothing and the dialog stays open; only Cancel closes it.
    if (!md)
        return;
    if (b < 0 || b >= static_cast<int>(m_rows.size())) {
        MessageBox(g_hMainWnd, u"Please select the decision.");
        return;
    }
    const WinSelRules::Row& row = m_rows[static_cast<std::size_t>(b)];
    if (ScoreRules::UsesRoundWins(*md) && !WinSelRules::AdmittedByRoundWins(row.kind)) {
        MessageBox(g_hMainWnd, WinSelRules::RoundWinRefusal(row.text).toStdU16String());
        return;
    }
    md->nWinSide = m_nSide;
    md->nDecisionKind = row.kind;
    md->nWinRound = md->nCurRound;
    // The tournament rows are written only after the match record has changed. A failed write only
    // logs, so the dialog still closes as accepted.
    if (m_bTournament && !WriteTournamentDecision(row.resultCode))
        DebugPrintf("winner selection: the decision stands without its tournament-database rows");
    QDialog::accept();
}
