// The grid's window offscreen: keys open and end the in-place editor, the editor's own keys, and editors of
// two grids that do not hinder each other.
#include "controls/DataGrid.h"
#include "app/ColorRef.h"
#include "controls/CellEditor.h"
#include "tests/controls/GridInput.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Sends a single key press synchronously with sendEvent and no matching release. The handler sees
// text as what was typed, so a key code with empty text acts as a navigation or command key, and
// Key_unknown with text acts as a plain character.
void Key(QWidget* target, int key, const QString& text = {},
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

// Each test starts on a shown 400x200 grid of 4x4 cells with one fixed row and one fixed column.
// The focus is on (1,1), the first cell that is neither header row nor header column.
class DataGridTest : public ::testing::Test {
protected:
    DataGridTest() {
        Fill(grid);
        grid.resize(400, 200);
        grid.show();
        grid.SetFocusCell(1, 1);
    }
    // Delivers the DeferredDelete events still posted, so objects scheduled with deleteLater
    // during a test are deleted here. The grid member is destroyed only after this body runs, so
    // it still exists while they go.
    ~DataGridTest() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Gives every cell the text "t" followed by its row and column, so (2,3) holds "t23". The
    // header row then holds "t0c" and the header column "tr0"; the tests derive expected texts and
    // header names from this pattern.
    static void Fill(CDataGrid& g) {
        g.SetRowCount(4);
        g.SetColumnCount(4);
        g.SetFixedRowCount(1);
        g.SetFixedColumnCount(1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                g.SetItemText(r, c, QStringLiteral("t%1%2").arg(r).arg(c));
    }
    CDataGrid grid;
};

// A letter typed on the focus cell replaces its text "t11" rather than appending to it. Such an
// editor reports ExitsOnArrows, so the Right arrow commits and moves instead of moving the caret.
TEST_F(DataGridTest, TypingALetterOpensTheEditorWithJustThatLetter) {
    Key(&grid, Qt::Key_X, "x");
    CCellEditor* edit = Editor(grid);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "x");
    EXPECT_TRUE(edit->ExitsOnArrows());
    Key(edit, Qt::Key_Right);
    EXPECT_EQ(grid.GetItemText(1, 1), "x") << "an editor opened by typing ends on an arrow key";
    // The arrow both committed "x" into (1,1) and carried the focus one column right.
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{1, 2}));
    CCellEditor* next = Editor(grid);
    ASSERT_NE(next, nullptr) << "the arrow opens the editor on the cell it leads to";
    // Escape on the newly opened editor must leave the neighbour's original text "t12" untouched.
    Key(next, Qt::Key_Escape);
    EXPECT_EQ(grid.GetItemText(1, 2), "t12");
}

TEST_F(DataGridTest, EveryPrintableCharacterThatOpensTheEditorIsItsFirst) {
    // Space and '!' .. '(' share their codes with the page, arrow and Home/End keys.
    for (const char* typed : {" ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "~", "a", "7", "é"}) {
        const QString text = QString::fromUtf8(typed);
        // Key_unknown carries no key meaning, so the grid has to decide from the text alone that
        // this press opens the editor.
        Key(&grid, Qt::Key_unknown, text);
        CCellEditor* edit = Editor(grid);
        ASSERT_NE(edit, nullptr) << typed;
        // A second character is appended, which shows the opening character was kept as the first
        // one and not swallowed.
        Key(edit, Qt::Key_Z, "z");
        EXPECT_EQ(edit->text(), text + "z") << typed;
        Key(edit, Qt::Key_Return, "\r");
        EXPECT_EQ(grid.GetItemText(1, 1), text + "z") << typed;
        // Deletes the editor that just ended before the next character is tried. The focus and
        // focus cell are then put back, so each loop turn starts from the same state.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.setFocus();
        grid.SetFocusCell(1, 1);
    }
}

// Asserts that the grid exposes itself to accessibility as a table with one interface per cell,
// headers included.
TEST_F(DataGridTest, ScreenReadersReadEveryCellWithItsRowColumnTextAndHeaders) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 4);
    EXPECT_EQ(cells->columnCount(), 4);
    // 16 children are the 4 rows times 4 columns, fixed cells counted.
    EXPECT_EQ(table->childCount(), 16);
    const struct {
        int row, col;
        QAccessible::Role role;
    } cases[] = {{0, 0, QAccessible::ColumnHeader}, {0, 2, QAccessible::ColumnHeader},
                 {2, 0, QAccessible::RowHeader},    {1, 1, QAccessible::Cell},
                 {2, 3, QAccessible::Cell},         {3, 2, QAccessible::Cell}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        QAccessibleInterface* cell = cells->cellAt(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("t%1%2").arg(c.row).arg(c.col));
        EXPECT_EQ(cell->role(), c.role);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.col);
        EXPECT_EQ(cell->parent(), table);
        // Children are numbered row by row, so (2,3) is child 2*4+3 = 11.
        EXPECT_EQ(table->indexOfChild(cell), c.row * 4 + c.col);
        EXPECT_EQ(table->child(c.row * 4 + c.col), cell) << "the same cell every time it is asked for";
        if (c.role == QAccessible::Cell) {
            const auto columnHeads = cell->tableCellInterface()->columnHeaderCells();
            ASSERT_EQ(columnHeads.size(), 1);
            EXPECT_EQ(columnHeads[0]->text(QAccessible::Name), QStringLiteral("t0%1").arg(c.col));
            const auto rowHeads = cell->tableCellInterface()->rowHeaderCells();
            ASSERT_EQ(rowHeads.size(), 1);
            // Built as "t%1" plus "0" because "t%10" would be read by arg as placeholder %10. For
            // (2,3) the row header name is "t20".
            EXPECT_EQ(rowHeads[0]->text(QAccessible::Name), QStringLiteral("t%1").arg(c.row) + "0");
        }
    }
    // The focus cell is the one a reader is on; a cell shows where it is on the screen.
    grid.SetFocusCell(2, 3);
    // The reader's focus follows SetFocusCell without any key or mouse event.
    ASSERT_NE(table->focusChild(), nullptr);
    EXPECT_EQ(table->focusChild()->text(QAccessible::Name), "t23");
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(1, 2, rect));
    // GetCellRect gives viewport coordinates; the accessible rect is the same box mapped to global
    // screen coordinates.
    EXPECT_EQ(cells->cellAt(1, 2)->rect(), QRect(grid.viewport()->mapToGlobal(rect.topLeft()), rect.size()));
    // childAt takes screen coordinates, so hitting the centre of the mapped rect must return that
    // same cell.
    EXPECT_EQ(
        table->childAt(cells->cellAt(1, 2)->rect().center().x(), cells->cellAt(1, 2)->rect().center().y()),
        cells->cellAt(1, 2));
    // A text changed is read anew; a cell the grid no longer has is no longer valid.
    grid.SetItemText(3, 3, "changed");
    EXPECT_EQ(cells->cellAt(3, 3)->text(QAccessible::Name), "changed");
    QAccessibleInterface* last = cells->cellAt(3, 3);
    // Shrinking to 3 rows removes row 3, so the interface obtained for (3,3) turns invalid and the
    // index is rejected.
    grid.SetRowCount(3);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(cells->cellAt(3, 3), nullptr);
}

// While a cell is edited a reader finds the edit box as the grid's last child and its focus, named by the
// cell's headers (by its row and column in a grid without them); once the edit ends it is gone again.
TEST_F(DataGridTest, TheEditorIsInTheReadersTreeWhileACellIsEdited) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    const int cells = table->childCount();
    EXPECT_EQ(cells, 16);
    // Return with "\r" opens the editor on (1,1) holding the cell's current text.
    Key(&grid, Qt::Key_Return, "\r");
    CCellEditor* edit = Editor(grid);
    ASSERT_NE(edit, nullptr);
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(edit);
    // The edit box is added after the 16 cells, at index 16, while the cells keep their indices.
    ASSERT_EQ(table->childCount(), cells + 1);
    EXPECT_EQ(table->child(cells), editor);
    EXPECT_EQ(table->indexOfChild(editor), cells);
    EXPECT_EQ(table->focusChild(), editor);
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    // The name joins the row header "t10" and the column header "t01" of cell (1,1).
    EXPECT_EQ(editor->text(QAccessible::Name), "Editing t10, t01");
    EXPECT_EQ(editor->text(QAccessible::Value), "t11");
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(table->childCount(), cells);
    EXPECT_EQ(table->child(cells), nullptr);
    // Child 5 is cell (1,1), since 1*4+1 = 5.
    EXPECT_EQ(table->focusChild(), table->child(5)) << "the focus is back on the cell";

    // With no fixed rows or columns there are no headers to name the editor by. The name then uses
    // 1-based numbers, so cell (2,3) becomes "row 3, column 4".
    grid.SetFixedRowCount(0);
    grid.SetFixedColumnCount(0);
    // VK_LBUTTON as the character argument opens the editor the way a mouse click does.
    grid.OnEditCell(2, 3, QPoint(5, 5), VK_LBUTTON);
    ASSERT_NE(Editor(grid), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Editor(grid))->text(QAccessible::Name),
              "Editing row 3, column 4");
    EXPECT_EQ(table->child(cells), QAccessible::queryAccessibleInterface(Editor(grid)));
    Key(Editor(grid), Qt::Key_Escape);
}

// An editor opened by Return shows the old text with the caret after it; 3 is the length of "t11".
TEST_F(DataGridTest, EnterKeepsTheTextAndEscapePutsItBack) {
    Key(&grid, Qt::Key_Return, "\r");
    CCellEditor* edit = Editor(grid);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "t11");
    EXPECT_EQ(edit->cursorPosition(), 3);
    edit->setText("changed");
    Key(edit, Qt::Key_Escape);
    // ExitKey keeps the key that ended the edit, 27 being the Escape code.
    EXPECT_EQ(edit->ExitKey(), 27u);
    EXPECT_EQ(grid.GetItemText(1, 1), "t11");
    EXPECT_EQ(Editor(grid), nullptr);
    // Escape carries the printable-looking character 27, yet it must not be taken as typing.
    Key(&grid, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(Editor(grid), nullptr) << "Escape typed into the grid does not start editing";
}

// An editor opened by the mouse reports ExitsOnArrows false, so Left only moves the caret. Tab
// still commits and moves on.
TEST_F(DataGridTest, AnEditorOpenedByTheMouseKeepsItsArrowsAndTabGoesOn) {
    grid.OnEditCell(1, 1, QPoint(5, 5), VK_LBUTTON);
    CCellEditor* edit = Editor(grid);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->ExitsOnArrows());
    Key(edit, Qt::Key_Left);
    EXPECT_EQ(Editor(grid), edit) << "the caret moves; the edit goes on";
    edit->setText("a");
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(grid.GetItemText(1, 1), "a");
    // Tab commits "a" into (1,1) and moves the focus one column right to (1,2).
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{1, 2}));
    ASSERT_NE(Editor(grid), nullptr) << "Tab opens the editor on the next cell";
    Editor(grid)->EndEdit();
}

TEST_F(DataGridTest, ReadOnlyCellsAndAParentRefusalOpenNoEditor) {
    // Ors the read-only flag into the cell's existing state, so its other state bits stay as they
    // were.
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) | DGIS_READONLY);
    Key(&grid, Qt::Key_A, "a");
    EXPECT_EQ(Editor(grid), nullptr);
    grid.SetFocusCell(2, 2);
    // Answering -1 to DGN_BEGINLABELEDIT is a refusal. Cell (2,2) is not read-only, so the refusal
    // is the only thing that keeps its editor closed.
    QObject::connect(&grid, &CDataGrid::notify, [](int code, int, int, LRESULT* result) {
        if (code == DGN_BEGINLABELEDIT)
            *result = -1;
    });
    Key(&grid, Qt::Key_A, "a");
    EXPECT_EQ(Editor(grid), nullptr);
}

TEST_F(DataGridTest, EditorsOfTwoGridsEndEachOnTheirOwn) {
    CDataGrid other;
    Fill(other);
    other.resize(400, 200);
    other.show();
    other.SetFocusCell(1, 1);
    // The point (-1,-1) with a character opens each editor holding just that character: 'p' in one
    // grid and 'q' in the other.
    grid.OnEditCell(1, 1, QPoint(-1, -1), 'p');
    other.OnEditCell(1, 1, QPoint(-1, -1), 'q');
    CCellEditor* first = Editor(grid);
    CCellEditor* second = Editor(other);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each editor is ended separately, and each writes its text back only into the grid that
    // opened it.
    first->EndEdit();
    second->EndEdit();
    EXPECT_EQ(grid.GetItemText(1, 1), "p");
    EXPECT_EQ(other.GetItemText(1, 1), "q");
}

TEST_F(DataGridTest, ARightClickMovesTheFocusOutOfTheHeaderAndTellsTheParent) {
    std::vector<std::tuple<int, int, int>> notes;
    QObject::connect(&grid, &CDataGrid::notify,
                     [&](int code, int row, int col, LRESULT*) { notes.emplace_back(code, row, col); });
    QRect header;
    ASSERT_TRUE(grid.GetCellRect(0, 2, header));
    // A right-click on column header (0,2) puts the focus on the first scrollable row of that
    // column, (1,2). The parent is still told of the header cell that was clicked.
    grid.OnRButtonUp(header.center());
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{1, 2}));
    EXPECT_EQ(notes.back(), std::make_tuple(NM_RCLICK, 0, 2));
    grid.OnRButtonUp(QPoint(390, 190)); // below and right of every cell
    // A right-click outside every cell is reported with row and column -1.
    EXPECT_EQ(notes.back(), std::make_tuple(NM_RCLICK, -1, -1));
}

TEST_F(DataGridTest, ArrowsMoveTheFocusAndSelectTheCell) {
    // Down moves the focus from (1,1) to (2,1) and selects that single cell.
    Key(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{2, 1}));
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
    Key(&grid, Qt::Key_Down, {}, Qt::ShiftModifier);
    // Shift+Down extends the selection from (2,1) through (3,1) instead of moving it.
    EXPECT_EQ(grid.GetSelectedCellRange(), (CCellRange{2, 1, 3, 1}));
    Key(&grid, Qt::Key_C, {}, Qt::ControlModifier);
    // Ctrl+C copies the selected rows joined by "\r\n", one cell per row here.
    EXPECT_EQ(QApplication::clipboard()->text(), "t21\r\nt31");
}

TEST_F(DataGridTest, APressOnTheFocusCellsTextEditsOnlyWhenTheMouseStaysStill) {
    // A 16x16 picture in cell (1,1) takes room on the cell's left. GetTextRect shrinks the cell
    // rect to the text part to the right of it.
    CImageList images(16, 16);
    QPixmap picture(16, 16);
    picture.fill(Qt::green);
    images.Add(picture);
    grid.SetImageList(&images);
    grid.GetCell(1, 1)->SetImage(0);
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(1, 1, cell));
    QRect text = cell;
    grid.GetCell(1, 1)->GetTextRect(text);
    // Performs a press and a release. When the release point differs from the press point, a move
    // with the left button held is sent between them, so the press becomes a drag.
    const auto click = [&](QPoint at, QPoint releaseAt) {
        Mouse(grid.viewport(), QEvent::MouseButtonPress, at);
        if (releaseAt != at)
            Mouse(grid.viewport(), QEvent::MouseMove, releaseAt, Qt::LeftButton);
        Mouse(grid.viewport(), QEvent::MouseButtonRelease, releaseAt);
    };
    // Three pixels into the cell falls on the picture, not on the text.
    click(QPoint(cell.left() + 3, cell.center().y()), QPoint(cell.left() + 3, cell.center().y()));
    EXPECT_EQ(Editor(grid), nullptr) << "a press on the picture does not edit";
    // The release lands 4 pixels right of the press, so the press is treated as a drag rather than
    // a click.
    click(text.center(), text.center() + QPoint(4, 0));
    EXPECT_EQ(Editor(grid), nullptr) << "the mouse moved: no edit";
    EXPECT_EQ(grid.MouseMode(), MOUSE_NOTHING);
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{-1, -1})) << "that click let go of the focus";
    // After that drag (1,1) is no longer the focus cell, so this first click only gives it the
    // focus.
    click(text.center(), text.center());
    EXPECT_EQ(Editor(grid), nullptr) << "a click on another than the focus cell only moves the focus";
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{1, 1}));
    // Only a still click on the text of the cell that already has the focus opens the editor.
    click(text.center(), text.center());
    ASSERT_NE(Editor(grid), nullptr);
    EXPECT_FALSE(Editor(grid)->ExitsOnArrows()) << "opened by the mouse";
    Editor(grid)->EndEdit();
}

TEST_F(DataGridTest, WithDragAndDropOnAPressOnTheSelectionKeepsItUntilTheRelease) {
    grid.SetSelectedRange({1, 1, 2, 2});
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 2, cell));
    // With drag and drop on, a press inside the selection from (1,1) to (2,2) enters
    // MOUSE_PREPARE_DRAG and keeps all four cells selected.
    grid.EnableDragAndDrop(true);
    Mouse(grid.viewport(), QEvent::MouseButtonPress, cell.center());
    EXPECT_EQ(grid.MouseMode(), MOUSE_PREPARE_DRAG);
    EXPECT_EQ(grid.GetSelectedCount(), 4) << "a drag may start from the whole selection";
    Mouse(grid.viewport(), QEvent::MouseMove, cell.center() + QPoint(5, 0), Qt::LeftButton);
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, cell.center() + QPoint(5, 0));
    // A release with no drag started turns the press into an ordinary click, which clears the
    // selection.
    EXPECT_EQ(grid.GetSelectedCount(), 0) << "nothing was dragged: the press was a click";
    EXPECT_EQ(grid.MouseMode(), MOUSE_NOTHING);

    grid.EnableDragAndDrop(false);
    grid.SetSelectedRange({1, 1, 2, 2});
    Mouse(grid.viewport(), QEvent::MouseButtonPress, cell.center());
    // With drag and drop off, the same press starts a new selection, which ends on the single
    // pressed cell.
    EXPECT_EQ(grid.MouseMode(), MOUSE_SELECT_CELLS) << "without drag and drop a press selects anew";
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, cell.center());
    EXPECT_EQ(grid.GetSelectedCellRange(), (CCellRange{2, 2, 2, 2}));
}

TEST(GridRedrawTest, WhileDrawingIsOffTheBarsWaitAndNothingIsPainted) {
    CDataGrid grid;
    grid.resize(300, 200);
    grid.show();
    // Turning drawing off before the grid is sized means 100 rows, well beyond 200 pixels, still
    // do not bring up the vertical bar.
    grid.SetRedraw(false);
    grid.SetRowCount(100);
    grid.SetColumnCount(3);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "the bars wait";
    QImage canvas(300, 200, QImage::Format_RGB32);
    // Magenta marks every pixel the grid does not paint.
    canvas.fill(Qt::magenta);
    {
        QPainter painter(&canvas);
        grid.OnDraw(painter, canvas.rect());
    }
    EXPECT_EQ(canvas.pixelColor(150, 100), QColor(Qt::magenta)) << "nothing drawn";
    // Turning drawing back on brings the bar up, and OnDraw paints over the middle of the canvas.
    grid.SetRedraw(true, true);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    {
        QPainter painter(&canvas);
        grid.OnDraw(painter, canvas.rect());
    }
    EXPECT_NE(canvas.pixelColor(150, 100), QColor(Qt::magenta));
}

// Renders the grid's viewport into an image filled with magenta first, so any pixel the grid
// leaves unpainted stays magenta.
QImage Painted(CDataGrid& grid) {
    QApplication::processEvents(); // the viewport takes its size
    QImage canvas(grid.viewport()->size(), QImage::Format_RGB32);
    EXPECT_FALSE(canvas.isNull());
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    grid.OnDraw(painter, canvas.rect());
    return canvas;
}

TEST(GridPaintTest, APartlyScrolledColumnNeverPaintsOverTheFixedOnes) {
    CDataGrid grid;
    grid.resize(300, 160);
    grid.show();
    grid.SetRowCount(5);
    grid.SetColumnCount(10);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) {
            // Every column is 60 pixels wide, and every cell outside the fixed row and column is
            // red, so red in the fixed column means a scrolled cell leaked into it.
            grid.SetColumnWidth(c, 60);
            if (r > 0 && c > 0)
                grid.SetItemBkColour(r, c, RGB(255, 0, 0));
        }
    const struct {
        int scrolled; // pixels the columns are scrolled by
        bool partly;
    } cases[] = {{0, false}, {25, true}, {59, true}, {60, false}, {130, true}};
    for (const auto& c : cases) {
        grid.horizontalScrollBar()->setValue(c.scrolled);
        ASSERT_EQ(grid.HPartialOffset() != 0, c.partly) << c.scrolled;
        const QImage canvas = Painted(grid);
        const int fixedWidth = grid.GetFixedColumnWidth();
        // Checks every pixel across the fixed column's full width and height.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < fixedWidth; ++x)
                ASSERT_NE(canvas.pixelColor(x, y), QColor(255, 0, 0))
                    << "a scrolled cell painted over the fixed column at " << x << "," << y << " scrolled by "
                    << c.scrolled;
        // Just right of the fixed column and just below the fixed row the first visible scrolled
        // cell must still be red.
        EXPECT_EQ(canvas.pixelColor(fixedWidth + 2, grid.GetFixedRowHeight() + 2), QColor(255, 0, 0))
            << "the scrolled cells still show right of the fixed column, scrolled by " << c.scrolled;
    }
}

TEST(GridPaintTest, TheFocusCellShowsAClosedBoxInsideTheGridLines) {
    CDataGrid grid;
    grid.resize(300, 160);
    grid.show();
    grid.SetRowCount(4);
    grid.SetColumnCount(4);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int c = 0; c < 4; ++c)
        grid.SetColumnWidth(c, 60);
    const CCellID cells[] = {{1, 1}, {2, 3}, {3, 2}};
    for (const CCellID cell : cells) {
        grid.SetFocusCell(cell.row, cell.col);
        const QImage canvas = Painted(grid);
        QRect rect;
        ASSERT_TRUE(grid.GetCellRect(cell.row, cell.col, rect));
        // The box is drawn in the default text colour and the grid lines in their own colour. The
        // two must differ, or the pixel checks below could not tell box from line.
        const QColor box = ColorFromRef(grid.GetDefaultCell(false, false)->GetTextClr());
        const QColor line = ColorFromRef(grid.GetGridLineColor());
        ASSERT_NE(box, line);
        // The box runs on the cell's first column and row and on the last ones before its grid lines.
        for (int y = rect.top(); y < rect.bottom(); ++y) {
            EXPECT_EQ(canvas.pixelColor(rect.left(), y), box) << "left edge, y " << y;
            // QRect::right() is left+width-1, so the box's right edge is one pixel inside the grid
            // line at right().
            EXPECT_EQ(canvas.pixelColor(rect.right() - 1, y), box) << "right edge, y " << y;
            EXPECT_EQ(canvas.pixelColor(rect.right(), y), line) << "the grid line right of it, y " << y;
        }
        for (int x = rect.left(); x < rect.right(); ++x) {
            EXPECT_EQ(canvas.pixelColor(x, rect.top()), box) << "top edge, x " << x;
            EXPECT_EQ(canvas.pixelColor(x, rect.bottom() - 1), box) << "bottom edge, x " << x;
            EXPECT_EQ(canvas.pixelColor(x, rect.bottom()), line) << "the grid line below it, x " << x;
        }
    }
}

// Scrolling goes by whole rows of their own heights: a line step, the wheel and EnsureVisible never leave a
// row cut at the top.
TEST(GridScrollTest, LinesWheelAndEnsureVisibleMoveByWholeRows) {
    CDataGrid grid;
    grid.SetRowCount(40);
    grid.SetColumnCount(8);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int r = 1; r < 40; ++r)
        grid.SetRowHeight(r, r % 2 ? 15 : 35);
    for (int c = 1; c < 8; ++c)
        grid.SetColumnWidth(c, 40 + 10 * c);
    grid.resize(300, 200);
    grid.show();
    QScrollBar* v = grid.verticalScrollBar();
    QScrollBar* h = grid.horizontalScrollBar();
    // Gives the scroll value at which a row starts, counted from row 1. For example rowStart(3) =
    // 15+35 = 50.
    const auto rowStart = [&](int row) {
        int y = 0;
        for (int r = 1; r < row; ++r)
            y += grid.GetRowHeight(r);
        return y;
    };
    const auto top = [&] { return grid.GetTopleftNonFixedCell(); };

    // One line step from the top moves by row 1's height, 15, and a second step by row 2's 35,
    // reaching 50.
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(top().row, 2);
    EXPECT_EQ(v->value(), 15);
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(top().row, 3);
    EXPECT_EQ(v->value(), 50);
    v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(top().row, 2);

    // A page step ends inside a row; the next line step still shows the next row on top.
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int afterPage = top().row;
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(top().row, afterPage + 1);
    // The line step snaps to the start of the next row, even though the page step left the value
    // mid-row.
    EXPECT_EQ(v->value(), rowStart(afterPage + 1));

    v->setValue(0);
    // An angle delta of -120 is one wheel notch toward the user, which scrolls down.
    QWheelEvent notch(QPointF(50, 50), grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &notch);
    EXPECT_EQ(top().row, 1 + QApplication::wheelScrollLines()) << "one notch down, that many rows";

    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One horizontal step moves by column 1's width, 50.
    EXPECT_EQ(h->value(), 50) << "one whole column";
    EXPECT_EQ(top().col, 2);

    // Jumps far down, back up, to the last cell and to the first cell, so EnsureVisible is checked
    // scrolling both ways and at both ends.
    for (const CCellID target : {CCellID{30, 6}, CCellID{3, 2}, CCellID{39, 7}, CCellID{1, 1}}) {
        SCOPED_TRACE(testing::Message() << target.row << "," << target.col);
        grid.EnsureVisible(target.row, target.col);
        QRect rect;
        ASSERT_TRUE(grid.GetCellRect(target.row, target.col, rect));
        EXPECT_TRUE(grid.viewport()->rect().contains(rect)) << "the cell is wholly in view";
        // The cell must also lie right of the fixed column, not hidden under it.
        EXPECT_GE(rect.left(), grid.GetFixedColumnWidth());
        EXPECT_EQ(v->value(), rowStart(top().row)) << "no row is left cut at the top";
    }
}

} // namespace
