#include "platform/ModalLoop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
namespace {

// What was asked of a window while loops ran.
struct Held {
    QPointer<QWidget> window;
    bool close = false;
    bool destroy = false;
    std::optional<int> doneResult; // the close came from the dialog's done(result)
    QMetaObject::Connection finished;
};

// The application's event filter while a loop runs or something is held; it sees every event of the
// thread's objects before they do.
class Holder final : public QObject {
public:
    explicit Holder(QObject* application) : QObject(application) {}

    void Enter(QWidget* own) {
        m_loops.emplace_back(own);
        Filter();
    }

    void Leave() {
        m_loops.pop_back();
        if (!m_held.empty() && !m_replayPosted) {
            // Queued, so it runs once the handler that ran the loop has returned to its own loop.
            m_replayPosted = true;
            QMetaObject::invokeMethod(
                this, [this] { Replay(); }, Qt::QueuedConnection);
        }
        Filter();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_loops.empty() || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Close) {
            if (!widget->isWindow() || MayGo(*widget))
                return false;
            const std::shared_ptr<Held> held = Hold(*widget);
            held->close = true;
            held->doneResult.reset();
            // QDialog::done sets the result, then closes, then says it finished: a close asked that way is
            // done again that way, without the close event a reject() would follow.
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && !held->finished)
                held->finished = connect(dialog, &QDialog::finished, this, [held](int result) {
                    if (held->close)
                        held->doneResult = result;
                });
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::DeferredDelete) {
            if (MayGo(*widget))
                return false;
            Hold(*widget)->destroy = true;
            return true;
        }
        return false;
    }

private:
    // Whether the window may close or go now: no loop runs, or it is the innermost loop's own window or
    // inside it, or a popup or tool tip.
    bool MayGo(const QWidget& widget) const {
        if (m_loops.empty())
            return true;
        const Qt::WindowType type = widget.window()->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return true;
        const QWidget* own = m_loops.back();
        for (const QWidget* w = &widget; own && w; w = w->parentWidget())
            if (w == own)
                return true;
        return false;
    }

    std::shared_ptr<Held> Hold(QWidget& window) {
        for (const std::shared_ptr<Held>& held : m_held)
            if (held->window == &window)
                return held;
        auto held = std::make_shared<Held>();
        held->window = &window;
        m_held.push_back(held);
        return held;
    }

    void Replay() {
        m_replayPosted = false;
        std::vector<std::shared_ptr<Held>> now;
        now.swap(m_held);
        std::vector<std::shared_ptr<Held>> kept;
        for (const std::shared_ptr<Held>& held : now) {
            if (held->window && !MayGo(*held->window)) {
                kept.push_back(held);
                continue;
            }
            disconnect(held->finished);
            const QPointer<QWidget> window = held->window;
            if (window && held->close && window->isVisible()) {
                auto* dialog = qobject_cast<QDialog*>(window.data());
                if (dialog && held->doneResult)
                    dialog->done(*held->doneResult);
                else
                    window->close();
            }
            if (window && held->destroy)
                window->deleteLater();
        }
        // What the closes just asked comes after what still waits.
        m_held.insert(m_held.begin(), kept.begin(), kept.end());
        Filter();
    }

    // The filter is installed only while it has something to do, so the thread's events pass it otherwise.
    void Filter() {
        const bool needed = !m_loops.empty() || !m_held.empty();
        if (needed == m_bFiltering)
            return;
        m_bFiltering = needed;
        if (needed)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    std::vector<QPointer<QWidget>> m_loops; // each running loop's own window (null: none), innermost last
    std::vector<std::shared_ptr<Held>> m_held;
    bool m_replayPosted = false;
    bool m_bFiltering = false;
};

QPointer<Holder> g_holder; // UI thread

Holder* TheHolder() {
    if (!g_holder && qobject_cast<QApplication*>(QCoreApplication::instance()))
        g_holder = new Holder(QCoreApplication::instance());
    return g_holder;
}

} // namespace

ModalLoop::ModalLoop(QWidget* own) {
    if (Holder* holder = TheHolder())
        holder->Enter(own);
}

ModalLoop::~ModalLoop() {
    if (g_holder)
        g_holder->Leave();
}

} // namespace platform
