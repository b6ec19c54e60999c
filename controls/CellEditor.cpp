/*
 * A one-line editor placed over a grid cell. It starts from the cell's text, shaped by the key or
 * click that opened it, and widens as text is typed. The edit ends on Escape, Tab, Return or focus
 * loss. An arrow or page key also ends it, unless the editor was opened by a click and Ctrl is up.
 * EndEdit runs once: it hands the text and the ending key to the grid's OnEditorEnded, then
 * deletes the editor later.
 */
#include "controls/CellEditor.h"

#include "controls/GridModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

constexpr UINT kBackspace = 0x08;
constexpr UINT kReturn = 0x0D;
constexpr UINT kEscape = 0x1B;

// 0 means the key is not a navigation key; keyPressEvent uses it as a flag.
UINT VirtualKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        return 0;
    }
}

} // namespace

CCellEditor::CCellEditor(QWidget* parent, CGridModel* grid, QRect rect, Qt::Alignment alignment, int row,
                         int col, const QString& initialText, UINT firstChar)
    : QLineEdit(parent), m_pGrid(grid), m_nRow(row), m_nColumn(col), m_sInitialText(initialText),
      m_bExitOnArrows(firstChar != VK_LBUTTON) {
    setGeometry(rect);
    setAlignment(alignment | Qt::AlignVCenter);
    setText(initialText);
    setFont(parent->font());
    setAccessibleName(CellName());
    show();
    setFocus(Qt::OtherFocusReason);
    if (firstChar == VK_LBUTTON || firstChar == kReturn) {
        setCursorPosition(static_cast<int>(text().size()));
    } else if (firstChar == kBackspace) {
        setCursorPosition(static_cast<int>(text().size()));
        // Backspace opens the editor with the last character of the text already deleted.
        backspace();
    } else if (firstChar == VK_TAB) {
        // Moved in by a key (Tab, an arrow or a page key): the text is ready to be typed over.
        selectAll();
    } else {
        // Typing replaces the text; every printable character, space and punctuation too, is its first.
        selectAll();
        // The selected text is replaced, so with text "12" and firstChar 'A' the editor holds "A".
        insert(QString(QChar(static_cast<char16_t>(firstChar))));
    }
}

void CCellEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (const UINT vk = VirtualKey(key)) {
        // Ctrl+arrow leaves the cell even in click mode. m_nLastChar tells the grid which way to
        // move.
        if (m_bExitOnArrows || (event->modifiers() & Qt::ControlModifier)) {
            m_nLastChar = vk;
            EndEdit();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape hands back the initial text, so the grid receives the cell unchanged.
        setText(m_sInitialText);
        m_nLastChar = kEscape;
        EndEdit();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_nLastChar = VK_TAB;
        EndEdit();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_nLastChar = kReturn;
        EndEdit();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        // Widen runs after the base handler has put the typed character into the text.
        Widen();
        return;
    }
}

bool CCellEditor::event(QEvent* event) {
    // Tab must reach keyPressEvent instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CCellEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Clicking elsewhere keeps the typed text; only Escape restores it.
    EndEdit();
}

QString CCellEditor::CellName() const {
    // The headers say which cell it is; a grid without them gives its row and column.
    const QString rowHeader =
        m_pGrid->GetFixedColumnCount() > 0 ? m_pGrid->GetItemText(m_nRow, 0).trimmed() : QString();
    const QString columnHeader =
        m_pGrid->GetFixedRowCount() > 0 ? m_pGrid->GetItemText(0, m_nColumn).trimmed() : QString();
    // With no fixed columns, row index 2 under a header "Score" gives "Editing row 3, Score".
    return QStringLiteral("Editing %1, %2")
        .arg(rowHeader.isEmpty() ? QStringLiteral("row %1").arg(m_nRow + 1) : rowHeader,
             columnHeader.isEmpty() ? QStringLiteral("column %1").arg(m_nColumn + 1) : columnHeader);
}

void CCellEditor::Widen() {
    const int needed = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (needed <= width() || !parentWidget())
        return;
    // The editor grows to the right only and stops at the parent's right edge. With x 100, needed
    // 300 and a parent 350 wide, the width becomes 250. It never shrinks below its current width.
    const int right = std::min(x() + needed, parentWidget()->width());
    resize(std::max(right - x(), width()), height());
}

void CCellEditor::EndEdit() {
    if (m_bEnded)
        return;
    m_bEnded = true;
    const QString result = text();
    const QPointer<CCellEditor> self(this);
    // Hiding the focused editor can send focusOutEvent and so call EndEdit again; m_bEnded makes
    // that call return.
    hide();
    if (m_pGrid)
        m_pGrid->OnEditorEnded(m_nRow, m_nColumn, result, m_nLastChar);
    // OnEditorEnded may delete the editor; the QPointer is null then, and deleteLater is skipped.
    if (self)
        deleteLater();
}
