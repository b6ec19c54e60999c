// A screen reader's hands: it presses a control through the control's accessibility action, which reaches
// any window's buttons whatever window is modal (the mouse and the keys are held by an open box, the reader
// is not).
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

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
