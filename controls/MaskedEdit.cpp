/*
 * Puts a MaskModel behind a QLineEdit. While a mask is set, keys, clicks, clipboard actions, the
 * context menu and texts written in from outside are turned into model operations, and the model's
 * display text is then written back into the line edit. Writes of the control's own making go
 * through Show, which raises m_bShowing so the textChanged handler leaves them alone; any other
 * text change is treated as outside text and is either pasted over the whole field or undone.
 * Redisplay is the common end of an edit: it shows the model's text, emits updated(), emits
 * changed() unless SetWindowText is running, and moves the caret.
 */
#include "controls/MaskedEdit.h"
#include "platform/ModalLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The first character of the locale's format text that is not a letter or a quote: its separator.
char16_t FormatSeparator(const QString& format, char16_t fallback) {
    // For a format such as "HH:mm" the loop returns ':'; a format made only of letters, quotes and
    // spaces yields the fallback.
    for (const QChar c : format)
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return c.unicode();
    return fallback;
}

char16_t FirstOf(const QString& text, char16_t fallback) {
    // Only the first character of a longer locale string is used; an empty one keeps the fallback.
    return text.isEmpty() ? fallback : text.at(0).unicode();
}

} // namespace

CMaskedEdit::CMaskedEdit(QWidget* parent, int controlId) : QLineEdit(parent), m_nControlId(controlId) {
    m_model.separators = SeparatorsOf(QLocale());
    // Every text change reaches TakeOutsideText, including the control's own; m_bShowing tells the
    // two apart.
    connect(this, &QLineEdit::textChanged, this, &CMaskedEdit::TakeOutsideText);
}

void CMaskedEdit::Show(const QString& text) {
    // The previous flag is restored rather than cleared, so a Show nested inside KeepingTheMask
    // leaves the outer guard raised.
    const bool before = m_bShowing;
    m_bShowing = true;
    QLineEdit::setText(text);
    m_bShowing = before;
}

void CMaskedEdit::TakeOutsideText(const QString& text) {
    if (m_bShowing || !m_model.HasMask())
        return;
    // A disabled or read-only field refuses any outside text: the model keeps its content and the
    // shown text is put back.
    MaskModel::KeyResult result;
    if (isEnabled() && !isReadOnly())
        result = m_model.Paste(0, m_model.Length(), text.toStdU16String());
    else
        result.invalid = true;
    // An accepted paste is shown through Redisplay, so the change is reported. Otherwise the
    // model's unchanged text replaces what was written, and a refusal beeps.
    if (result.changed && !result.invalid) {
        Redisplay(-1);
        return;
    }
    Show(QString::fromStdU16String(m_model.DisplayText()));
    if (result.invalid)
        OnInvalidKey();
}

MaskSeparators CMaskedEdit::SeparatorsOf(const QLocale& locale) {
    MaskSeparators s;
    s.decimal = FirstOf(locale.decimalPoint(), s.decimal);
    s.thousands = FirstOf(locale.groupSeparator(), s.thousands);
    // Time and date separators are read from the short formats, since a locale gives no single
    // character for them.
    s.time = FormatSeparator(locale.timeFormat(QLocale::ShortFormat), s.time);
    s.date = FormatSeparator(locale.dateFormat(QLocale::ShortFormat), s.date);
    return s;
}

void CMaskedEdit::SetMask(const QString& mask) {
    m_model.SetMask(mask.toStdU16String());
    const bool masked = m_model.HasMask();
    // Drops and input methods would write past the mask.
    setAcceptDrops(!masked);
    setAttribute(Qt::WA_InputMethodEnabled, !masked);
    // Redisplay(0) emits updated() and changed() and moves the caret to the first input position.
    if (masked)
        Redisplay(0);
    else
        Show(QString());
}

void CMaskedEdit::EmptyMask() {
    SetMask(QString());
}

QString CMaskedEdit::GetTypedChars() const {
    return m_model.HasMask() ? QString::fromStdU16String(m_model.TypedChars()) : text();
}

bool CMaskedEdit::FillPositions(const QString& source, bool raw) {
    // The model's result is kept and returned after the redisplay, which runs even when a
    // character was refused.
    const bool ok = m_model.FillPositions(source.toStdU16String(), raw);
    Redisplay(-1);
    return ok;
}

void CMaskedEdit::SetWindowText(const QString& text) {
    if (!m_model.HasMask()) {
        Show(text);
        emit updated();
        return;
    }
    // The flag is cleared around the redisplay so that this owner-set text emits updated() but not
    // changed(); the unmasked path above likewise emits only updated().
    m_bReportChange = false;
    m_model.SetText(text.toStdU16String());
    Redisplay(-1);
    m_bReportChange = true;
}

void CMaskedEdit::OnInvalidKey() {
    QApplication::beep();
}

void CMaskedEdit::Redisplay(int caret) {
    Show(QString::fromStdU16String(m_model.DisplayText()));
    emit updated();
    if (m_bReportChange)
        emit changed();
    if (caret >= 0)
        PlaceCaretForward(caret);
}

void CMaskedEdit::PlaceCaretForward(int index) {
    const int pos = m_model.CaretForward(index);
    // With auto-tab on and no input position at or after index, focus goes to the next widget in
    // the chain that takes tab focus, is enabled and is visible in this window. The walk stops on
    // coming back to this control, and when no widget qualifies the caret goes to the end.
    if (m_bAutoTab && pos >= m_model.Length()) {
        for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window())) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    setCursorPosition(pos);
}

// With no selection both ends are the caret, which the model reads as a caret rather than a range.
void CMaskedEdit::SelectionRange(int& start, int& end) const {
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else {
        start = end = cursorPosition();
    }
}

void CMaskedEdit::Apply(const MaskModel::KeyResult& result) {
    if (result.invalid)
        OnInvalidKey();
    // A changed model is redisplayed with the caret moved forward from the result; an unchanged
    // one only moves the caret when the result names a place (caret >= 0).
    if (result.changed)
        Redisplay(result.caret);
    else if (result.caret >= 0)
        PlaceCaretForward(result.caret);
}

void CMaskedEdit::keyPressEvent(QKeyEvent* event) {
    if (!m_model.HasMask()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    int start = 0;
    int end = 0;
    SelectionRange(start, end);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shortcuts are checked before the key switch so that cut and paste go through the mask
    // instead of the plain edit.
    if (event == QKeySequence::Cut) {
        OnCut();
        return;
    }
    if (event == QKeySequence::Paste) {
        OnPaste();
        return;
    }
    if (event == QKeySequence::Undo || event == QKeySequence::Redo)
        return; // the undo history of a plain edit would bring back text outside the mask
    // Delete-to-end removes input contents from the selection start on; the whole-line form
    // removes them all, leaving prompts.
    if (event == QKeySequence::DeleteEndOfLine) {
        Apply(m_model.Delete(start, m_model.Length()));
        return;
    }
    if (event == QKeySequence::DeleteCompleteLine) {
        Apply(m_model.Delete(0, m_model.Length()));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The plain edit moves the caret first; without Shift it is then pushed forward onto an
        // input position, while with Shift the selection it made is kept.
        QLineEdit::keyPressEvent(event);
        if (!shift)
            PlaceCaretForward(hasSelectedText() ? selectionStart() : cursorPosition());
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        QLineEdit::keyPressEvent(event);
        if (!shift)
            setCursorPosition(m_model.CaretBackward(hasSelectedText() ? selectionStart() : cursorPosition()));
        return;
    case Qt::Key_Insert:
        m_bInsert = !m_bInsert;
        return;
    case Qt::Key_Delete:
        Apply(m_model.Delete(start, end));
        return;
    case Qt::Key_Backspace:
        Apply(m_model.Backspace(start, end));
        return;
    default:
        break;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only a single printable character typed without Control, Alt or Meta goes to the model;
    // control characters below 32 fall through to the plain edit.
    if (typed.size() == 1 && typed.at(0).unicode() >= 32 && !command) {
        Apply(m_model.Type(start, end, typed.at(0).unicode(), m_bInsert));
        return;
    }
    // Other keys (Tab, Enter, End, Copy, Select all ...) as a plain edit takes them.
    KeepingTheMask([&] { QLineEdit::keyPressEvent(event); });
}

void CMaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A focus that selected the whole text, as a tab into a line edit does, is replaced by a caret
    // on the first input position.
    if (m_model.HasMask() && hasSelectedText() && selectionStart() == 0 &&
        selectedText().size() == text().size())
        PlaceCaretForward(0);
}

void CMaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The owner fills the record during the emit, which needs a direct connection. A refused value
    // keeps the focus here, beeps and puts the caret forward from the owner's caretPos.
    MaskedEditValidation record;
    record.controlId = m_nControlId;
    emit validate(record);
    bool valid = record.valid;
    if (valid && record.defaultValidation)
        valid = ValidateInput();
    if (valid)
        return;
    setFocus(Qt::OtherFocusReason);
    OnInvalidKey();
    PlaceCaretForward(record.caretPos);
}

void CMaskedEdit::mousePressEvent(QMouseEvent* event) {
    // A left click on an unfocused, empty field only takes the focus and, with a mask, puts the
    // caret on the first input position instead of where the click fell.
    const bool empty = m_model.HasMask() ? m_model.AllPrompts() : text().isEmpty();
    if (event->button() == Qt::LeftButton && !hasFocus() && empty) {
        setFocus(Qt::MouseFocusReason);
        if (m_model.HasMask())
            PlaceCaretForward(0);
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void CMaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection of the window system, through the mask.
    if (m_model.HasMask() && event->button() == Qt::MiddleButton &&
        QApplication::clipboard()->supportsSelection()) {
        OnPaste(QClipboard::Selection);
        return;
    }
    KeepingTheMask([&] { QLineEdit::mouseReleaseEvent(event); });
}

void CMaskedEdit::KeepingTheMask(const std::function<void()>& plain) {
    // Raising m_bShowing keeps TakeOutsideText from handling the plain edit's change; the result
    // is checked here instead.
    const bool before = m_bShowing;
    m_bShowing = true;
    plain();
    m_bShowing = before;
    const QString shown = QString::fromStdU16String(m_model.DisplayText());
    if (!m_model.HasMask() || text() == shown)
        return;
    // The plain edit wrote past the mask (a key of its own, or a way in not foreseen here): undone.
    const int caret = cursorPosition();
    Show(shown);
    // The caret is clamped because the restored text can be shorter than the text the plain edit
    // left.
    setCursorPosition(std::min(caret, m_model.Length()));
    OnInvalidKey();
}

void CMaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_model.HasMask()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The plain edit's menu would cut and paste past the mask; these go through it.
    QMenu menu(this);
    // Cut and Delete need a selection and a writable field, Copy needs only a selection, and Paste
    // needs only a writable field.
    const bool selection = hasSelectedText() && !isReadOnly();
    menu.addAction(tr("Cut"), this, &CMaskedEdit::OnCut)->setEnabled(selection);
    menu.addAction(tr("Copy"), this, &CMaskedEdit::OnCopy)->setEnabled(hasSelectedText());
    menu.addAction(tr("Paste"), this, [this] { OnPaste(); })->setEnabled(!isReadOnly());
    menu.addAction(tr("Delete"), this, &CMaskedEdit::OnClear)->setEnabled(selection);
    // The loop object lives for the whole of exec and ends with it.
    const platform::ModalLoop loop(&menu);
    menu.exec(event->globalPos());
}

void CMaskedEdit::OnCopy() {
    if (hasSelectedText())
        QApplication::clipboard()->setText(selectedText());
}

void CMaskedEdit::OnCut() {
    if (!hasSelectedText() || isReadOnly())
        return;
    OnCopy();
    OnClear();
}

void CMaskedEdit::OnClear() {
    if (!hasSelectedText() || isReadOnly())
        return;
    const int start = selectionStart();
    // Input contents after the selection move up into it, and the caret goes forward from the
    // selection start.
    m_model.RemoveChars(start, selectionEnd());
    Redisplay(start);
}

void CMaskedEdit::OnPaste(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    int start = 0;
    int end = 0;
    SelectionRange(start, end);
    // The mode selects either the clipboard or, for the middle button, the window system's
    // selection.
    const QString pasted = QApplication::clipboard()->text(mode);
    Apply(m_model.Paste(start, end, pasted.toStdU16String()));
}
