/*
 * Shows one stored match's result sheet from the local database and hands it on to printing. The
 * constructor builds each label through AddLabel, which files it under its IDC_ id so that
 * FillResultSheet can reach it through Label. The caller names the match with SetMatch.
 * OnInitDialog then reads its row with LoadResultRow and fills the labels, or returns false when
 * the read fails. Print reads both sides' event rows under the two check boxes' filter, and only
 * when both reads succeed does it accept the dialog and open the print preview.
 */
#include "records/ResultSheetDlg.h"

#include "app/AppGlobals.h"
#include "app/DbTemp.h"
#include "app/VeziruduzApp.h"
#include "platform/MessageBox.h"
#include "records/PrintFlow.h"
#include "records/ResultSheet.h"
#include "screens/OperatorLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

CTK_ResDlg::CTK_ResDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("MATCH RESULT"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddLabel(IDC_TITLE, QStringLiteral("MATCH RESULT"), 18, false), 0, Qt::AlignHCenter);
    layout->addWidget(AddLabel(IDC_CLASS, {}, 20, false), 0, Qt::AlignHCenter);
    auto* when = new QHBoxLayout;
    when->addWidget(AddLabel(IDC_MATCH_NO, {}, 15, true));
    when->addStretch();
    when->addWidget(AddLabel(IDC_DATE, {}, 15, true));
    layout->addLayout(when);
    layout->addWidget(AddLabel(IDC_RESULT, {}, 22, false), 0, Qt::AlignHCenter);

    // Column 0 is the chung side, column 2 the hong side, and column 1 holds VS and the score
    // rows' captions. Row 0 holds the names, row 1 the origins, row 2 the nations, row 3 the
    // totals and rows 4 to 7 the score rows.
    auto* players = new QGridLayout;
    players->addWidget(AddLabel(IDC_CHUNG_NAME, {}, 15, true), 0, 0, Qt::AlignHCenter);
    players->addWidget(AddLabel(IDC_VS, QStringLiteral("VS"), 15, true), 0, 1, Qt::AlignHCenter);
    players->addWidget(AddLabel(IDC_HONG_NAME, {}, 15, true), 0, 2, Qt::AlignHCenter);
    players->addWidget(AddLabel(IDC_CHUNG_ORIGIN, {}, 15, true), 1, 0, Qt::AlignHCenter);
    players->addWidget(AddLabel(IDC_HONG_ORIGIN, {}, 15, true), 1, 2, Qt::AlignHCenter);
    players->addWidget(AddLabel(IDC_CHUNG_NATION, {}, 15, true), 2, 0, Qt::AlignHCenter);
    players->addWidget(AddLabel(IDC_HONG_NATION, {}, 15, true), 2, 2, Qt::AlignHCenter);
    for (const int id : {IDC_CHUNG_TOTAL, IDC_HONG_TOTAL}) {
        QLabel* total = AddLabel(id, {}, 24, false);
        total->setAlignment(Qt::AlignCenter);
        total->setMinimumSize(90, 50);
        // A QLabel paints no background of its own, so without this the side colour set below
        // would not show.
        total->setAutoFillBackground(true);
        QPalette colours = total->palette();
        colours.setColor(QPalette::Window,
                         id == IDC_CHUNG_TOTAL ? OperatorColours::Chung : OperatorColours::Hong);
        colours.setColor(QPalette::WindowText,
                         Qt::white); // the operator screen's side colours, on which white reads
        total->setPalette(colours);
        players->addWidget(total, 3, id == IDC_CHUNG_TOTAL ? 0 : 2, Qt::AlignHCenter);
    }
    struct ScoreRow {
        const char* label;
        int chung, hong;
    };
    const ScoreRow rows[] = {{"Point of Head", IDC_CHUNG_HEAD, IDC_HONG_HEAD},
                             {"Point of Trunk", IDC_CHUNG_TRUNK, IDC_HONG_TRUNK},
                             {"Point", IDC_CHUNG_POINT, IDC_HONG_POINT},
                             {"Gam-Jeom", IDC_CHUNG_DEDUCT, IDC_HONG_DEDUCT}};
    // Starts below the four rows already taken (names, origins, nations, totals).
    int r = 4;
    for (const ScoreRow& row : rows) {
        players->addWidget(AddLabel(row.chung, {}, 15, true), r, 0, Qt::AlignHCenter);
        // The captions do not go through AddLabel: they are not in m_labels, Label cannot find
        // them, and they keep the dialog's default font.
        players->addWidget(new QLabel(QString::fromLatin1(row.label), this), r, 1, Qt::AlignHCenter);
        players->addWidget(AddLabel(row.hong, {}, 15, true), r, 2, Qt::AlignHCenter);
        ++r;
    }
    layout->addLayout(players);

    auto* devices = new QHBoxLayout;
    devices->addWidget(new QLabel(QStringLiteral("Head Gear"), this));
    devices->addWidget(AddLabel(IDC_HEAD_GEAR, {}, 15, true));
    devices->addStretch();
    devices->addWidget(new QLabel(QStringLiteral("e-Socks"), this));
    devices->addWidget(AddLabel(IDC_E_SOCKS, {}, 15, true));
    layout->addLayout(devices);

    auto* buttons = new QHBoxLayout;
    m_summary = new QCheckBox(QStringLiteral("Summary"), this);
    m_includeAll = new QCheckBox(QStringLiteral("Include All"), this);
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(m_summary);
    buttons->addWidget(m_includeAll);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &CTK_ResDlg::OnPrint);
    // Close only rejects; the dialog is accepted only through OnPrint, after both event reads have
    // succeeded.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Each call files the label under id. A second label with the same id replaces the map entry, so
// Label then finds only the newer one, while both stay children of the dialog.
QLabel* CTK_ResDlg::AddLabel(int id, const QString& text, int pixelSize, bool bold) {
    auto* label = new QLabel(text, this);
    QFont font(QStringLiteral("HelveticaNeueLTPro-Bd"));
    // The families are tried in order, so a character missing from the first font is drawn from
    // the next family that has it.
    font.setFamilies({QStringLiteral("HelveticaNeueLTPro-Bd"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans CJK KR")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    m_labels[id] = label;
    return label;
}

// Null for an id that AddLabel never filed.
QLabel* CTK_ResDlg::Label(int id) const {
    const auto found = m_labels.find(id);
    return found == m_labels.end() ? nullptr : found->second;
}

void CTK_ResDlg::SetMatch(const std::u16string& court, const std::u16string& gameNo,
                          const std::u16string& key) {
    m_court = court;
    m_gameNo = gameNo;
    m_key = key;
}

bool CTK_ResDlg::OnInitDialog() {
    // On a failed read FillResultSheet is not called, so the labels keep the constructor's texts.
    if (!LoadResultRow(theApp.m_dbLocal, m_key))
        return false;
    FillResultSheet();
    return true;
}

// Called only after LoadResultRow has succeeded. Every id used here is filed by the constructor.
// The set lambda does not check Label's result, so a new id needs an AddLabel first.
void CTK_ResDlg::FillResultSheet() {
    const std::u16string* s = g_strResultRow;
    const auto set = [&](int id, const std::u16string& text) { Label(id)->setText(Q(text)); };
    // Only exactly "O" shows "(O)"; any other value, the empty one included, shows "(X)".
    Label(IDC_HEAD_GEAR)
        ->setText(s[ResultSlot::HeadGear] == u"O" ? QStringLiteral("(O)") : QStringLiteral("(X)"));
    Label(IDC_E_SOCKS)
        ->setText(s[ResultSlot::ESocks] == u"O" ? QStringLiteral("(O)") : QStringLiteral("(X)"));
    Label(IDC_CLASS)->setText(
        QStringLiteral("%1 %2 (%3)")
            .arg(Q(s[ResultSlot::Weight]), Q(s[ResultSlot::Weight1]), Q(s[ResultSlot::Sex])));
    // No blank is added: a GameNo of "12" shows as "Match No.12".
    Label(IDC_MATCH_NO)->setText(QStringLiteral("Match No.") + Q(s[ResultSlot::GameNo]));
    set(IDC_DATE, s[ResultSlot::Date]);
    set(IDC_RESULT, s[ResultSlot::Winner]);
    set(IDC_CHUNG_NAME, s[ResultSlot::ChungName]);
    set(IDC_HONG_NAME, s[ResultSlot::HongName]);
    set(IDC_CHUNG_ORIGIN, OriginText(s[ResultSlot::ChungFrom], s[ResultSlot::ChungNation]));
    set(IDC_HONG_ORIGIN, OriginText(s[ResultSlot::HongFrom], s[ResultSlot::HongNation]));
    set(IDC_CHUNG_NATION, NationText(s[ResultSlot::ChungNation]));
    set(IDC_HONG_NATION, NationText(s[ResultSlot::HongNation]));
    set(IDC_CHUNG_TOTAL, s[ResultSlot::ChungTotal]);
    set(IDC_HONG_TOTAL, s[ResultSlot::HongTotal]);
    set(IDC_CHUNG_HEAD, s[ResultSlot::ChungHead]);
    set(IDC_CHUNG_TRUNK, s[ResultSlot::ChungVest]);
    set(IDC_CHUNG_POINT, s[ResultSlot::ChungPoint]);
    set(IDC_CHUNG_DEDUCT, s[ResultSlot::ChungDeduct]);
    set(IDC_HONG_HEAD, s[ResultSlot::HongHead]);
    set(IDC_HONG_TRUNK, s[ResultSlot::HongVest]);
    set(IDC_HONG_POINT, s[ResultSlot::HongPoint]);
    set(IDC_HONG_DEDUCT, s[ResultSlot::HongDeduct]);
}

void CTK_ResDlg::OnPrint() {
    // Without both logs nothing is read and no message is shown; the sheet stays open.
    if (!g_pChungLog || !g_pHongLog)
        return;
    const EventFilter filter = EventFilterOf(m_summary->isChecked(), m_includeAll->isChecked());
    // Side 0 fills the chung log and side 1 the hong log. If the first read fails, the second is
    // not tried.
    if (!LoadEventRows(theApp.m_dbLocal, 0, filter, m_key, *g_pChungLog) ||
        !LoadEventRows(theApp.m_dbLocal, 1, filter, m_key, *g_pHongLog)) {
        // A sheet printed without its events would look like a match without any; the sheet stays open.
        MessageBox(HWND{0}, LocalDatabaseReadFailure(theApp.m_dbLocal), u"Information",
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // The dialog closes as accepted before the preview opens, and the preview gets this dialog's
    // parent, not the dialog.
    accept();
    ShowResultPreview(parentWidget());
}
