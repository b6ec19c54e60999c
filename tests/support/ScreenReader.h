// A screen reader's hands: it presses a control through the control's accessibility action, which reaches
// any window's buttons whatever window is modal (the mouse and the keys are held by an open box, the reader
// is not).
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <algorithm>

// Presses the button as a reader does and waits until its click has been handled (the action animates the
// press and clicks a moment later). False when the button offers no press or the click did not come.
inline bool ReaderPress(QAbstractButton* button) {
    QAccessibleInterface* accessible = button ? QAccessible::queryAccessibleInterface(button) : nullptr;
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    bool clicked = false;
    QObject context;
    QObject::connect(button, &QAbstractButton::clicked, &context, [&clicked] { clicked = true; });
    QPointer<QAbstractButton> alive(button);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QElapsedTimer waited;
    waited.start();
    while (!clicked && alive && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return clicked;
}

// Toggles the tick as a reader does (a reader offers a tick a toggle, no press). False when it offers none.
inline bool ReaderToggle(QAbstractButton* tick) {
    QAccessibleInterface* accessible = tick ? QAccessible::queryAccessibleInterface(tick) : nullptr;
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::toggleAction());
    return true;
}

// The keys' way beside it: the space bar pressed and let go on the focused control.
inline void SpaceBar(QWidget* control) {
    control->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
}

// The label a reader names a list box by: on this platform a list box's own name is its chosen entry (its
// accessible name is not read), so it is known only by the label that labels it, a label whose buddy it is
// (or else the title of the group it sits in). Empty when nothing labels it.
inline QString ReaderLabel(QWidget* combo) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    if (!accessible)
        return {};
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            return label->text(QAccessible::Name).trimmed();
    return {};
}

// What a reader hears of a control: its accessible name, and a list box's label.
inline QString ReaderName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return {};
    if (accessible->role() == QAccessible::ComboBox)
        return ReaderLabel(control);
    return accessible->text(QAccessible::Name).trimmed();
}

// Every control of the window a reader can move to (shown, and focusable, a button, a list or a text field)
// that does not say what it is: one with no name, a list box no label labels, a name of bare symbols ("||"),
// or a name another control of the same window has; and a label whose name hides the text it shows (a reader
// hears "Court" and never the number). One line a fault, empty when each control names itself.
inline QStringList ReaderNameFaults(QWidget* window) {
    QStringList faults;
    QSet<QString> seen;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QString shown = QString(label->text()).remove(u'&').simplified();
        const QString name = label->accessibleName().simplified();
        if (label->isVisibleTo(window) && !name.isEmpty() && !shown.isEmpty() &&
            label->textFormat() != Qt::RichText && !name.contains(shown, Qt::CaseInsensitive))
            faults << QStringLiteral("QLabel \"") + name +
                          QStringLiteral("\": its name hides the text it shows \"") + shown +
                          QStringLiteral("\"");
    }
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // A reader reaches a button, a list or a text field (read-only ones too) through the tree even where
        // the keyboard never goes.
        const bool reached = control->focusPolicy() != Qt::NoFocus ||
                             qobject_cast<QAbstractButton*>(control) ||
                             qobject_cast<QAbstractItemView*>(control) || qobject_cast<QLineEdit*>(control);
        if (!reached || !control->isVisibleTo(window) || control->isWindow())
            continue;
        // A table's headers and corner are read as its header cells, not as controls of their own.
        if (qobject_cast<QAbstractItemView*>(control->parentWidget()))
            continue;
        // The edit inside a spin box or an editable list is read as part of it.
        if (qobject_cast<QLineEdit*>(control) && (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                                                  qobject_cast<QComboBox*>(control->parentWidget())))
            continue;
        const QString name = ReaderName(control);
        const QString what = QString::fromLatin1(control->metaObject()->className()) + QStringLiteral(" \"") +
                             name + QStringLiteral("\"");
        if (qobject_cast<QComboBox*>(control) && name.isEmpty())
            faults << what + QStringLiteral(": no label labels it, a reader hears only its entry \"") +
                          static_cast<QComboBox*>(control)->currentText() + QStringLiteral("\"");
        else if (!std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            faults << what + QStringLiteral(": says nothing");
        else if (seen.contains(name))
            faults << what + QStringLiteral(": named as another control");
        seen.insert(name);
    }
    return faults;
}
