#include "match/WaitInputGate.h"

#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "match/KeyFilter.h"
#include "match/KeyTable.h"
#include "platform/WindowMessages.h"
#include "screens/OperatorLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>

namespace {

bool g_gateInstalled = false;
// The event loop level outside the innermost wait's loop; -1 while no wait runs.
int g_waitLevel = -1;

int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

bool IsInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
        return true;
    case QEvent::MouseMove: // a drag; a plain move only moves the pointer
        return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    default:
        return false;
    }
}

CMainWnd* OperatorView() {
    return dynamic_cast<CMainWnd*>(platform::windowFromHandle(g_hMainWnd));
}

// A mouse button pressed, released or double-clicked on the operator view's Stop button: the click stops
// the clock.
bool OnStopButton(const QObject& watched, const QEvent& event, const CMainWnd& view) {
    const QEvent::Type type = event.type();
    return (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) &&
           &watched == view.GetDlgItem(OperatorIds::Stop);
}

// A key press that the operator view takes as a shortcut and that stops a running clock.
bool StopsByKey(QObject& watched, const QEvent& event, const CMainWnd& view) {
    const MatchData* md = g_pMatchData;
    if (event.type() != QEvent::KeyPress || !md || !watched.isWidgetType() ||
        !KeyFilter::ForShortcuts(static_cast<QWidget&>(watched), view.window()))
        return false;
    const KeyAction action =
        DecideKey(OperatorKeyInput(static_cast<const QKeyEvent&>(event), false, *md)).action;
    return action == KeyAction::Stop || action == KeyAction::PauseRest;
}

// Whether input for target would reach it now: no modal dialog or box blocks its window (a shortcut's
// window is its parent's).
bool Reachable(const QObject& target) {
    const QWidget* modal = QApplication::activeModalWidget();
    const QObject* owner = &target;
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    if (!modal || !owner)
        return true;
    const auto* widget = static_cast<const QWidget*>(owner);
    return widget->window() == modal || modal->isAncestorOf(widget);
}

} // namespace

struct WaitInputGate::Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};

WaitInputGate::WaitInputGate() : m_outerLevel(g_waitLevel) {
    g_waitLevel = LoopLevel();
    if (g_gateInstalled)
        return;
    g_gateInstalled = m_outer = true;
    qApp->installEventFilter(this);
}

WaitInputGate::~WaitInputGate() {
    g_waitLevel = m_outerLevel;
    if (!m_outer)
        return;
    qApp->removeEventFilter(this);
    g_gateInstalled = false;
    // Queued, so the waiting code has returned before any of it acts.
    for (std::shared_ptr<Held>& held : m_held)
        QMetaObject::invokeMethod(
            qApp,
            [held = std::move(held)] {
                if (held->target && Reachable(*held->target))
                    QCoreApplication::sendEvent(held->target, held->event.get());
            },
            Qt::QueuedConnection);
}

bool WaitInputGate::eventFilter(QObject* watched, QEvent* event) {
    // The window system's event reaches the window first and the widget next; the widget's copy is decided.
    if (!IsInput(*event) || watched->isWindowType())
        return false;
    // A box or dialog that opened during the wait (a timer's) runs its own loop above it and takes its input
    // as it always does; the modal window blocks the others.
    if (LoopLevel() > g_waitLevel + 1)
        return false;
    if (const CMainWnd* view = OperatorView())
        if (OnStopButton(*watched, *event, *view) || StopsByKey(*watched, *event, *view))
            return false;
    m_held.push_back(std::make_shared<Held>(Held{watched, std::unique_ptr<QEvent>(event->clone())}));
    return true;
}
