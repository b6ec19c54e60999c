/*
 * Shows contest registrations in a read-only table selected by whole rows, in one of two column
 * layouts: thirteen columns, or fifteen for a tournament. Every cell is made by SetCell, which
 * colours its text by column (the C. columns blue, the H. columns red, the team columns only in a
 * team list) on white. Rows arrive all at once through SetRows, one at a time through
 * SetTournamentRow, or as a save or delete not yet confirmed, which ShowPendingSave and
 * ShowPendingDelete mark grey and italic. The first cell's tooltip is the mark that IsPending
 * reads.
 */
#include "registration/ContestList.h"

#include "app/ColorRef.h"
#include "app/ReadableColours.h"
#include "screens/OperatorLayout.h"

#include <QFont>
#include <QHeaderView>

#include <algorithm>

namespace {

struct Column {
    const char16_t* heading;
    int width;
};
// The plain layout; an index into this table is the column number that OnGetCellTextColor switches
// on.
constexpr Column kColumns[] = {
    {u"Class", 70},     {u"No.", 40},    {u"C. Name", 90}, {u"C.Nation.", 90}, {u"H. Name", 90},
    {u"H.Nation.", 90}, {u"Weight", 80}, {u"Gender", 47},  {u"C.MAC", 110},    {u"H.MAC", 110},
    {u"C.Team", 80},    {u"H.Team", 80}, {u"Phase", 70},
};
// The tournament layout drops the plain layout's trailing Phase and appends these three, so Phase
// stays last.
constexpr Column kTournamentTail[] = {{u"C.HMAC", 110}, {u"H.HMAC", 110}, {u"Phase", 70}};

// The operator screen's side colours, which read on the list's white (pure red read at 4.0:1).
const COLORREF kBlue = RefFromColor(OperatorColours::Chung);
const COLORREF kRed = RefFromColor(OperatorColours::Hong);

} // namespace

CMy_ListCtrl::CMy_ListCtrl(bool team, QWidget* parent) : QTableWidget(parent), m_bTeam(team) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    setFont(font);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    SetupColumns(false);
}

// Tournament example: 13 headings, No. widened to 100, Phase removed (12 left), three appended,
// giving 15 columns, as many as the texts SetTournamentRow takes.
void CMy_ListCtrl::SetupColumns(bool tournament) {
    QStringList headings;
    std::vector<int> widths;
    for (const Column& c : kColumns) {
        headings << QString::fromUtf16(c.heading);
        widths.push_back(c.width);
    }
    if (tournament) {
        widths[1] = 100;
        headings.removeLast();
        widths.pop_back();
        for (const Column& c : kTournamentTail) {
            headings << QString::fromUtf16(c.heading);
            widths.push_back(c.width);
        }
    }
    setColumnCount(static_cast<int>(headings.size()));
    setHorizontalHeaderLabels(headings);
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        setColumnWidth(i, widths[i]);
}

// Columns 10 to 13 are coloured only in a team list; in the plain layout 10 and 11 are the team
// columns, in the tournament layout 12 and 13 are the HMAC columns. 0 is returned for text given
// no side colour.
COLORREF CMy_ListCtrl::OnGetCellTextColor(int column, bool team) {
    switch (column) {
    case 2:
    case 3:
    case 8:
        return kBlue;
    case 4:
    case 5:
    case 9:
        return kRed;
    case 10:
    case 12:
        return team ? kBlue : 0;
    case 11:
    case 13:
        return team ? kRed : 0;
    default:
        return 0;
    }
}

COLORREF CMy_ListCtrl::OnGetCellBkColor(int, int) {
    return 0xFFFFFF;
}

// clearContents keeps the headings and column count; each row shows only its first columnCount or
// ContestRow::kColumns texts, whichever is fewer, and the list ends scrolled to the last row.
void CMy_ListCtrl::SetRows(const std::vector<Registration::ContestRow>& rows) {
    clearContents();
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < columnCount() && c < Registration::ContestRow::kColumns; ++c)
            SetCell(r, c, rows[r].column[c]);
    }
    if (!rows.empty())
        scrollToItem(item(static_cast<int>(rows.size()) - 1, 0));
}

void CMy_ListCtrl::SetTournamentRow(const std::array<std::u16string, 15>& columns) {
    const int r = rowCount();
    setRowCount(r + 1);
    for (int c = 0; c < columnCount() && c < static_cast<int>(columns.size()); ++c)
        SetCell(r, c, columns[static_cast<std::size_t>(c)]);
    scrollToItem(item(r, 0));
}

// setItem gives the new item to the table, which drops the item already in that cell, so rewriting
// a row also clears its pending font and tooltip.
void CMy_ListCtrl::SetCell(int row, int column, const std::u16string& text) {
    auto* cell = new QTableWidgetItem(QString::fromStdU16String(text));
    cell->setTextAlignment(Qt::AlignCenter);
    cell->setForeground(ColorFromRef(OnGetCellTextColor(column, m_bTeam)));
    cell->setBackground(ColorFromRef(OnGetCellBkColor(row, column)));
    setItem(row, column, cell);
}

// A cell without an item reads as empty text.
Registration::ContestRow CMy_ListCtrl::Row(int row) const {
    Registration::ContestRow result;
    for (int c = 0; c < Registration::ContestRow::kColumns; ++c)
        if (const QTableWidgetItem* cell = item(row, c))
            result.column[c] = cell->text().toStdU16String();
    return result;
}

// A listed row with the same No., class, weight and gender is overwritten in place; with none, the
// row is appended at the end.
void CMy_ListCtrl::ShowPendingSave(const Registration::ContestRow& row) {
    const auto sameKey = [&](int r) {
        const Registration::ContestRow listed = Row(r);
        return listed.no() == row.no() && listed.cls() == row.cls() && listed.weight() == row.weight() &&
               listed.gender() == row.gender();
    };
    int r = 0;
    while (r < rowCount() && !sameKey(r))
        ++r;
    if (r == rowCount())
        setRowCount(r + 1);
    for (int c = 0; c < columnCount() && c < Registration::ContestRow::kColumns; ++c)
        SetCell(r, c, row.column[c]);
    MarkPending(r, false);
    scrollToItem(item(r, 0));
}

void CMy_ListCtrl::ShowPendingDelete(int row) {
    MarkPending(row, true);
}

// Only MarkPending sets this tooltip, so it tells a pending row from a confirmed one.
bool CMy_ListCtrl::IsPending(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->toolTip() == QLatin1String(kPendingTip);
}

void CMy_ListCtrl::MarkPending(int row, bool strikeOut) {
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* cell = item(row, c)) {
            QFont font = cell->font();
            font.setItalic(true);
            font.setStrikeOut(strikeOut);
            cell->setFont(font);
            cell->setForeground(kGreyInk);
            cell->setToolTip(QLatin1String(kPendingTip));
        }
}

std::vector<int> CMy_ListCtrl::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Descending order lets a caller remove the rows one by one without shifting the indexes still
    // to come.
    std::sort(rows.rbegin(), rows.rend());
    return rows;
}
