// Nested event loops of the user-interface thread: a box, a modal dialog's exec, a context menu, a wait for
// a worker. Such a loop runs inside a handler, and events keep arriving meanwhile: timers, the windows'
// own messages, and a screen reader's actions, which reach any window's buttons whatever is modal. A
// window closed or deleted from the inner loop would be gone when the handler below goes on.
//
// So while a ModalLoop lives, no window is deleted (deleteLater, a close with Qt::WA_DeleteOnClose) and a
// window asked to close stays open. What was asked is done once the loops below it have ended and the
// handler that ran them has returned: the close first (for a dialog, as it was asked: done with its result,
// or a close), then the deletion. The loop's own window (the box, the modal dialog), the windows inside
// it, popups and tool tips close at once, since that is how the loop ends.
//
// Thread: user-interface thread only.
#pragma once

class QWidget;

namespace platform {

class ModalLoop {
public:
    // own: the window whose loop this is (may be null for a wait without a window).
    explicit ModalLoop(QWidget* own = nullptr);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};

} // namespace platform
