/*
 * Exposes a CDataGrid to Qt's accessibility layer as a table of cells. A factory, installed once,
 * gives Qt an AccessibleGrid for each widget whose class name is "CDataGrid". That table creates
 * one AccessibleCell per cell the first time the cell is asked for, registers it with QAccessible
 * and keeps its Id by (row, col) until the table is destroyed. Each cell reads its text, geometry
 * and state from the grid at call time through a QPointer. Children are numbered row by row, and a
 * shown cell editor is one extra child after the last cell.
 */
#include "controls/GridAccessible.h"

#include "controls/CellEditor.h"
#include "controls/DataGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <utility>

namespace {

// Declared ahead because each cell points back to its table for its parent, its window and its
// header lookups.
class AccessibleGrid;

// One cell. It lives as long as the grid's table; a cell the grid no longer has answers as invalid.
class AccessibleCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The table owns the cell through its registered Id, while the grid is only watched, so the
    // cell never keeps the grid alive.
    AccessibleCell(AccessibleGrid* table, CDataGrid* grid, int row, int col)
        : m_table(table), m_grid(grid), m_row(row), m_col(col) {}

    // Depends on both the watched pointer and the grid's current size, so a cached cell whose row
    // or column has been removed answers invalid without being unregistered.
    bool isValid() const override { return m_grid && m_grid->IsValid(m_row, m_col); }
    // Cells are not QObjects; Qt tells them apart by the Id the table registered.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Name and Value both give the cell's text, so a reader announces the content whichever one it
    // asks for.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return m_grid->GetItemText(m_row, m_col);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // GetCellRect gives viewport coordinates, which are mapped to screen coordinates. A cell that
    // is scrolled out of view, for which GetCellRect fails, gets an empty rect.
    QRect rect() const override {
        QRect rect;
        if (!isValid() || !m_grid->GetCellRect(m_row, m_col, rect))
            return {};
        return QRect(m_grid->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // Fixed rows are tested first, so a corner cell in both a fixed row and a fixed column reports
    // ColumnHeader.
    QAccessible::Role role() const override {
        if (m_grid && m_row < m_grid->GetFixedRowCount())
            return QAccessible::ColumnHeader;
        if (m_grid && m_col < m_grid->GetFixedColumnCount())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    // An invalid cell reports only the invalid flag. Focused needs both the grid's focus cell to
    // match and the grid widget to hold keyboard focus.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        const CCellID focus = m_grid->GetFocusCell();
        state.focused = focus.row == m_row && focus.col == m_col && m_grid->hasFocus();
        state.selected = m_grid->IsCellSelected(m_row, m_col);
        state.invisible = !m_grid->IsCellVisible(m_row, m_col);
        state.editable = m_grid->IsCellEditable(m_row, m_col);
        return state;
    }
    // Only the table-cell interface is offered; any other interface type gives null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    bool isSelected() const override { return isValid() && m_grid->IsCellSelected(m_row, m_col); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    // Not owned; the table's destructor deletes every cell it registered, so this pointer outlives
    // its cell.
    AccessibleGrid* m_table;
    // Becomes null when the grid is destroyed, which makes isValid false and the header lists
    // empty.
    QPointer<CDataGrid> m_grid;
    int m_row;
    int m_col;
};

// The grid as a table of its cells, in reading order, and while a cell is edited its edit box after them.
class AccessibleGrid final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleGrid(CDataGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes every cell interface it registered, so no cell is left pointing at a destroyed
    // table.
    ~AccessibleGrid() override {
        for (const auto& [place, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    CDataGrid* Grid() const { return static_cast<CDataGrid*>(widget()); }

    // The interface of a cell, made once and kept with the table.
    QAccessibleInterface* Cell(int row, int col) const {
        // Out-of-range coordinates return null before the map is touched, so the cache never
        // creates an entry for a place the grid lacks.
        if (!Grid()->IsValid(row, col))
            return nullptr;
        // operator[] adds a default Id for a new place; the test below registers a cell only the
        // first time that place is asked for.
        auto& id = m_cells[{row, col}];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new AccessibleCell(const_cast<AccessibleGrid*>(this), Grid(), row, col));
        return QAccessible::accessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int CellCount() const { return Grid()->GetRowCount() * Grid()->GetColumnCount(); }
    // The edit box over the cell being edited; null when no cell is.
    QAccessibleInterface* Editor() const {
        // The first CCellEditor under the viewport that is not hidden is taken as the editor in
        // use.
        for (CCellEditor* editor : Grid()->viewport()->findChildren<CCellEditor*>())
            if (!editor->isHidden())
                return QAccessible::queryAccessibleInterface(editor);
        return nullptr;
    }

    int childCount() const override { return CellCount() + (Editor() ? 1 : 0); }
    // The index after the last cell is the editor's slot, which gives null when no editor is
    // shown. For example, with 4 columns, index 9 is row 2, column 1. The cols check keeps the
    // division below from dividing by zero.
    QAccessibleInterface* child(int index) const override {
        const int cols = Grid()->GetColumnCount();
        if (index == CellCount())
            return Editor();
        if (index < 0 || cols <= 0 || index >= CellCount())
            return nullptr;
        return Cell(index / cols, index % cols);
    }
    // The inverse of child(): the editor gives CellCount(), and a cell gives row × columns +
    // column, but only when it is a table cell of this table.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child == Editor())
            return CellCount();
        const QAccessibleTableCellInterface* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        if (!cell || child->parent() != this)
            return -1;
        return cell->rowIndex() * Grid()->GetColumnCount() + cell->columnIndex();
    }
    // allowFixed is true so that a point over a header row or column finds that header cell too.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint point = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const CCellID cell = Grid()->GetCellFromPt(point, true);
        return Cell(cell.row, cell.col);
    }
    // While an editor is shown it holds focus, not the cell under it.
    QAccessibleInterface* focusChild() const override {
        if (QAccessibleInterface* editor = Editor())
            return editor;
        const CCellID focus = Grid()->GetFocusCell();
        return Cell(focus.row, focus.col);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return Cell(row, column); }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    // The selected range is only a bounding box, so each cell in it is checked, and only the
    // selected ones are listed. A range that starts below zero yields nothing.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        const CCellRange range = Grid()->GetSelectedCellRange();
        for (int row = range.minRow; row >= 0 && row <= range.maxRow; ++row)
            for (int col = range.minCol; col >= 0 && col <= range.maxCol; ++col)
                if (Grid()->IsCellSelected(row, col))
                    cells << Cell(row, col);
        return cells;
    }
    // The text of row 0 in that column serves as its description only when the grid has a fixed
    // row.
    QString columnDescription(int column) const override {
        return Grid()->GetFixedRowCount() > 0 ? Grid()->GetItemText(0, column) : QString();
    }
    QString rowDescription(int row) const override {
        return Grid()->GetFixedColumnCount() > 0 ? Grid()->GetItemText(row, 0) : QString();
    }
    // Whole rows and columns are never reported as selected; only single cells are.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int rowCount() const override { return Grid()->GetRowCount(); }
    int columnCount() const override { return Grid()->GetColumnCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selecting from a reader goes through the grid's own keys and clicks.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // The cache of registered cell Ids by (row, column). Entries stay after the grid shrinks and
    // are freed only in the destructor.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

QWindow* AccessibleCell::window() const {
    return m_table->window();
}

QAccessibleInterface* AccessibleCell::parent() const {
    return m_table;
}

QAccessibleInterface* AccessibleCell::table() const {
    return m_table;
}

// Lists the fixed rows above the cell in its column. The loop ends at the cell's own row, so with
// 2 fixed rows a cell in row 5 gets rows 0 and 1, a cell in row 1 gets row 0, and a cell in row 0
// gets none.
QList<QAccessibleInterface*> AccessibleCell::columnHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    for (int row = 0; m_grid && row < m_grid->GetFixedRowCount() && row != m_row; ++row)
        headers << m_table->Cell(row, m_col);
    return headers;
}

// The same rule across: the fixed columns to the left of the cell, stopping at its own column.
QList<QAccessibleInterface*> AccessibleCell::rowHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    for (int col = 0; m_grid && col < m_grid->GetFixedColumnCount() && col != m_col; ++col)
        headers << m_table->Cell(m_row, col);
    return headers;
}

// Answers only for the exact class name "CDataGrid" on a widget; null lets Qt go on to other
// factories.
QAccessibleInterface* MakeAccessibleGrid(const QString& className, QObject* object) {
    if (className == QLatin1String("CDataGrid") && object && object->isWidgetType())
        return new AccessibleGrid(static_cast<CDataGrid*>(object));
    return nullptr;
}

} // namespace

namespace GridAccessibility {

// A function-local static is initialised once and thread-safely, so repeated Install calls
// register the factory only once; the comma expression runs installFactory and yields true.
void Install() {
    static const bool installed = (QAccessible::installFactory(MakeAccessibleGrid), true);
    (void)installed;
}

} // namespace GridAccessibility
