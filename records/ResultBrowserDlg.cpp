/*
 * Runs the result browser dialog: two search rows over the local database, a table of matches, and
 * deletions that finish later. Every read passes through ShowRowsRead, which leaves the shown rows
 * untouched when the connection reports a failed read. A deletion is posted to the local database
 * writer under a sequence number. Its rows are struck through in grey, and its keys and all-flag
 * are kept in m_deletions. WindowProc hands the writer's reply to OnDeletionSettled, which removes
 * the rows, restores them, or leaves them waiting. A double-click opens that match's result sheet
 * modally.
 */
#include "records/ResultBrowserDlg.h"

#include "app/Messages.h"
#include "app/ReadableColours.h"
#include "app/VeziruduzApp.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "records/EventLog.h"
#include "records/EventLogWriter.h"
#include "records/ResultSheetDlg.h"
#include "screens/OperatorLayout.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These strings fill both combo lists and are what CriterionOf compares against, so changing one
// here changes both.
const QString kCriteria[] = {QStringLiteral("Court No."), QStringLiteral("Match No."),
                             QStringLiteral("Name")};

// Any other text, including an unset list's empty text, gives None.
ResultCriterion CriterionOf(const QString& text) {
    if (text == kCriteria[0])
        return ResultCriterion::Court;
    if (text == kCriteria[1])
        return ResultCriterion::MatchNo;
    if (text == kCriteria[2])
        return ResultCriterion::Name;
    return ResultCriterion::None;
}

// Chung's name and points in blue, Hong's in red: the operator screen's, which read on white; the rest in
// the list's own ink.
void SetOwnInk(QTableWidgetItem& item, int column) {
    // Columns 2 and 4 hold Chung's name and points, and 3 and 5 hold Hong's, as the header labels
    // run. Clearing the foreground role returns a cell to the table's own ink and undoes
    // MarkWaiting's grey.
    if (column == 2 || column == 4)
        item.setForeground(OperatorColours::Chung);
    else if (column == 3 || column == 5)
        item.setForeground(OperatorColours::Hong);
    else
        item.setData(Qt::ForegroundRole, QVariant());
}

} // namespace

CTK_ResViewDlg::CTK_ResViewDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Result View"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGridLayout;
    m_criterion1 = new QComboBox(this);
    m_criterion2 = new QComboBox(this);
    m_value1 = new QLineEdit(this);
    m_value2 = new QLineEdit(this);
    for (const QString& c : kCriteria)
        m_criterion1->addItem(c);
    // No criterion is chosen at first, and the second row stays disabled until the first list
    // changes.
    m_criterion1->setCurrentIndex(-1);
    m_criterion2->setEnabled(false);
    m_value2->setEnabled(false);
    // Each list has a caption a reader names it by; each field and the list of matches a name.
    auto* searchBy = new QLabel(QStringLiteral("Search by"), this);
    auto* andBy = new QLabel(QStringLiteral("and by"), this);
    searchBy->setBuddy(m_criterion1);
    andBy->setBuddy(m_criterion2);
    m_value1->setAccessibleName(QStringLiteral("First search value"));
    m_value2->setAccessibleName(QStringLiteral("Second search value"));
    criteria->addWidget(searchBy, 0, 0);
    criteria->addWidget(m_criterion1, 0, 1);
    criteria->addWidget(m_value1, 0, 2);
    criteria->addWidget(andBy, 1, 0);
    criteria->addWidget(m_criterion2, 1, 1);
    criteria->addWidget(m_value2, 1, 2);
    auto* latest = new QPushButton(QStringLiteral("A Latest Match"), this);
    auto* search = new QPushButton(QStringLiteral("Search"), this);
    search->setDefault(true);
    criteria->addWidget(latest, 0, 3);
    criteria->addWidget(search, 1, 3);
    layout->addLayout(criteria);

    // The key is the last, ninth column, so widths covers only the eight visible columns before
    // it.
    m_list = new QTableWidget(0, kKeyColumn + 1, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Court"), QStringLiteral("No."),
                                       QStringLiteral("CHUNG Name"), QStringLiteral("HONG Name"),
                                       QStringLiteral("C.Point"), QStringLiteral("H.Point"),
                                       QStringLiteral("Result"), QStringLiteral("Date"), QString()});
    const int widths[] = {50, 50, 120, 120, 60, 60, 70, 90};
    for (int c = 0; c < kKeyColumn; ++c)
        m_list->setColumnWidth(c, widths[c]);
    m_list->setColumnHidden(kKeyColumn, true); // holds the match key
    m_list->setAccessibleName(QStringLiteral("Matches"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    QFont listFont(QStringLiteral("Arial"));
    // Families are tried in order, for machines that lack the first.
    listFont.setFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK KR")});
    listFont.setPixelSize(15);
    listFont.setBold(true);
    m_list->setFont(listFont);
    // The menu's Delete acts on every selected row, not just the row under the pointer.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout;
    auto* removeAll = new QPushButton(QStringLiteral("Remove All"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(removeAll);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(latest, &QPushButton::clicked, this, &CTK_ResViewDlg::LoadLatest);
    connect(search, &QPushButton::clicked, this, &CTK_ResViewDlg::OnSearch);
    connect(removeAll, &QPushButton::clicked, this, &CTK_ResViewDlg::OnRemoveAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Each change of the first criterion rebuilds the second list without it, so the two lists
    // never offer the same criterion together.
    connect(m_criterion1, &QComboBox::currentIndexChanged, this, &CTK_ResViewDlg::OnSelchangeCriterion1);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CTK_ResViewDlg::OnDblclkResultList);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* remove = menu.addAction(QStringLiteral("Delete"));
        const platform::ModalLoop loop(&menu);
        if (menu.exec(m_list->viewport()->mapToGlobal(at)) == remove)
            OnDeleteSelected();
    });
    // The dialog opens showing the newest match.
    LoadLatest();
}

void CTK_ResViewDlg::ShowRows(const std::vector<ResultListRow>& rows) {
    m_list->clearContents();
    // Every row gets nine fresh items, the key among them in the hidden column, each centred and
    // inked by column.
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ResultListRow& row = rows[static_cast<std::size_t>(r)];
        const std::u16string* cells[] = {&row.court,    &row.gameNo,     &row.chungName,
                                         &row.hongName, &row.chungPoint, &row.hongPoint,
                                         &row.win,      &row.date,       &row.key};
        for (int c = 0; c <= kKeyColumn; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdU16String(*cells[c]));
            item->setTextAlignment(Qt::AlignCenter);
            SetOwnInk(*item, c);
            m_list->setItem(r, c, item);
        }
    }
}

void CTK_ResViewDlg::LoadLatest() {
    ShowRowsRead(LatestResult(theApp.m_dbLocal));
}

void CTK_ResViewDlg::ShowRowsRead(const std::vector<ResultListRow>& rows) {
    // A list emptied by a read that failed would say the matches are gone.
    if (theApp.m_dbLocal.lastFailed()) {
        ShowNoticeBox(GetSafeHwnd(), LocalDatabaseReadFailure(theApp.m_dbLocal));
        return;
    }
    ShowRows(rows);
}

void CTK_ResViewDlg::OnSelchangeCriterion1() {
    const QString chosen = m_criterion1->currentText();
    m_criterion2->setEnabled(true);
    m_value2->setEnabled(true);
    // The second list is rebuilt and left unselected, so a second term chosen earlier no longer
    // counts.
    m_criterion2->clear();
    for (const QString& c : kCriteria)
        if (c != chosen)
            m_criterion2->addItem(c);
    m_criterion2->setCurrentIndex(-1);
}

ResultSearchTerm CTK_ResViewDlg::Term(const QComboBox* criterion, QLineEdit* value) const {
    ResultSearchTerm term;
    // An unselected list (index -1) is None whatever its text.
    term.criterion =
        criterion->currentIndex() < 0 ? ResultCriterion::None : CriterionOf(criterion->currentText());
    if (term.criterion == ResultCriterion::None)
        value->clear();
    // Trimmed, so surrounding spaces do not make a search miss. An empty value makes Condition
    // drop the term.
    term.value = value->text().trimmed().toStdU16String();
    return term;
}

void CTK_ResViewDlg::OnSearch() {
    ShowRowsRead(SearchResults(theApp.m_dbLocal, Term(m_criterion1, m_value1), Term(m_criterion2, m_value2)));
}

void CTK_ResViewDlg::OnRemoveAll() {
    const int answer =
        MessageBox(static_cast<HWND>(0),
                   std::u16string_view(u"Are you sure to delete all game infomation?\r\nIf you select "
                                       u"\"Yes\", then all game information will be deleted!"),
                   std::u16string_view(u"Information"), MB_YESNO);
    if (answer != IDYES)
        return;
    // With all set and no keys, MarkWaiting and OnDeletionSettled act on every row.
    QueueDeletion(DeleteAllResultsStatements(), {}, true);
}

void CTK_ResViewDlg::OnDeleteSelected() {
    std::vector<std::u16string> keys;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        keys.push_back(m_list->item(index.row(), kKeyColumn)->text().toStdU16String());
    if (keys.empty())
        return;
    std::vector<std::string> statements = DeleteResultsStatements(keys);
    QueueDeletion(std::move(statements), std::move(keys), false);
}

void CTK_ResViewDlg::QueueDeletion(std::vector<std::string> statements, std::vector<std::u16string> keys,
                                   bool all) {
    EventLogWriter* writer = LocalDatabaseWriter();
    // A dialog closed by then is told nothing; the deletion goes on all the same.
    const std::uint64_t sequence = writer ? writer->Post(std::move(statements), GetSafeHwnd()) : 0;
    // A zero sequence, from no writer or from a post the writer did not take, means nothing was
    // queued.
    if (sequence == 0) {
        ShowNoticeBox(static_cast<HWND>(0), u"DB Error!"); // nothing was deleted, so the list stays
        return;
    }
    // Stored under its sequence so the writer's reply can find it, and before MarkWaiting, which
    // reads the stored copy.
    m_deletions[sequence] = {keys, all};
    MarkWaiting(m_deletions[sequence], true);
}

void CTK_ResViewDlg::MarkWaiting(const Deletion& deletion, bool waiting) {
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const std::u16string key = m_list->item(r, kKeyColumn)->text().toStdU16String();
        // Rows are matched by the key in the hidden column, and an all deletion matches every row.
        if (!deletion.all &&
            std::find(deletion.keys.begin(), deletion.keys.end(), key) == deletion.keys.end())
            continue;
        for (int c = 0; c <= kKeyColumn; ++c)
            if (QTableWidgetItem* cell = m_list->item(r, c)) {
                QFont font = cell->font();
                // While waiting, a cell is struck through and grey. Afterwards, SetOwnInk restores
                // the colour of its column.
                font.setStrikeOut(waiting);
                cell->setFont(font);
                if (waiting)
                    cell->setForeground(kGreyInk);
                else
                    SetOwnInk(*cell, c);
                cell->setToolTip(waiting ? QStringLiteral("Waiting for the local database") : QString());
            }
    }
}

LRESULT CTK_ResViewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the writer's completion message is acted on: wParam carries the sequence Post returned,
    // lParam the result.
    if (message == UM_LOCAL_DB_WRITTEN)
        OnDeletionSettled(static_cast<std::uint64_t>(wParam), lParam);
    return 0;
}

void CTK_ResViewDlg::OnDeletionSettled(std::uint64_t sequence, LPARAM result) {
    const auto found = m_deletions.find(sequence);
    // Replies for sequences this dialog never posted, or has already settled, are ignored.
    if (found == m_deletions.end())
        return;
    if (result == EventLogWriter::kFailed) {
        // Kept by the writer and tried again; the rows stay shown as waiting meanwhile.
        if (!m_bDeletionErrorShown) {
            m_bDeletionErrorShown = true;
            ShowNoticeBox(static_cast<HWND>(0), u"DB Error!");
        }
        return;
    }
    // Moved out and erased first, so the redraw below marks only the deletions still waiting.
    const Deletion done = std::move(found->second);
    m_deletions.erase(found);
    m_bDeletionErrorShown = false;
    if (result == EventLogWriter::kSetAside) {
        // The database refused the deletion as written, for good: the matches are still there, and so are
        // their rows, as they were (a row another waiting deletion holds stays marked).
        MarkWaiting(done, false);
        for (const auto& [sequence, other] : m_deletions)
            MarkWaiting(other, true);
        const EventLogWriter* writer = LocalDatabaseWriter();
        ShowNoticeBox(
            static_cast<HWND>(0),
            u"The matches were not deleted: the local database refused the deletion.\r\nIt is kept "
            u"in " +
                QString::fromStdString(writer ? writer->SetAsidePath() : std::string()).toStdU16String());
        return;
    }
    // The loop runs backwards, so removing row r leaves the rows still to visit where they were.
    for (int r = m_list->rowCount() - 1; r >= 0; --r) {
        const std::u16string key = m_list->item(r, kKeyColumn)->text().toStdU16String();
        if (done.all || std::find(done.keys.begin(), done.keys.end(), key) != done.keys.end())
            m_list->removeRow(r);
    }
}

void CTK_ResViewDlg::OnDblclkResultList() {
    const QList<QModelIndex> selected = m_list->selectionModel()->selectedRows();
    // A double-click with nothing selected selects the first row and opens no sheet.
    if (selected.isEmpty()) {
        m_list->setFocus();
        if (m_list->rowCount() > 0)
            m_list->selectRow(0);
        return;
    }
    const int r = selected.first().row();
    const auto text = [&](int c) { return m_list->item(r, c)->text().toStdU16String(); };
    // Columns 1 and 0 hold the match number and the court.
    OpenResultSheet(text(kKeyColumn), text(1), text(0));
}

void CTK_ResViewDlg::OpenResultSheet(const std::u16string& key, const std::u16string& gameNo,
                                     const std::u16string& court) {
    CTK_ResDlg sheet(this);
    sheet.SetMatch(court, gameNo, key);
    // The read failure stops the sheet only when the connection reports it. A sheet whose
    // initialisation returns false for any other reason is still shown.
    if (!sheet.OnInitDialog() && theApp.m_dbLocal.lastFailed()) {
        // A sheet shown empty would say the match holds nothing.
        ShowNoticeBox(GetSafeHwnd(), LocalDatabaseReadFailure(theApp.m_dbLocal));
        return;
    }
    const platform::ModalLoop loop(&sheet);
    sheet.exec();
}
