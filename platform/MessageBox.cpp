/*
 * Message boxes with a Win32-style interface, shown with Qt. A Prompter installed with setPrompter
 * takes every request in place of a widget. Without one, boxes run on the UI thread, and with no
 * QApplication they show nothing and return a default. A box opens over its owner or over the
 * operator's window set by setMessageBoxOwner. MessageBox is modal and returns ID codes;
 * ShowNoticeBox is modeless and reports its closing through a callback. Every text is also logged
 * through OutputDebugString.
 */
#include "platform/MessageBox.h"

#include "platform/DebugOutput.h"
#include "platform/ModalLoop.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <atomic>
#include <cassert>

namespace platform {
namespace {

// Atomic so the prompter can be swapped from any thread; g_boxOwner is read and written only on
// the UI thread.
std::atomic<Prompter*> g_prompter{nullptr};
HWND g_boxOwner = 0; // UI thread

QWidget* topLevelOf(HWND hwnd) {
    auto* widget = dynamic_cast<QWidget*>(windowFromHandle(hwnd));
    return widget ? widget->window() : nullptr;
}

// The box's owner, or the operator's window where the owner is missing, hidden or on another monitor.
QWidget* boxParent(HWND owner) {
    QWidget* operatorWindow = topLevelOf(g_boxOwner);
    QWidget* own = topLevelOf(owner);
    // The owner's own window is used only when it is visible and on the operator window's screen,
    // or when there is no operator window.
    if (own && own->isVisible() && (!operatorWindow || own->screen() == operatorWindow->screen()))
        return own;
    return operatorWindow;
}

// A box with no window to open over (before the operator's window is there) stands in the middle of the
// operator's monitor, the primary one; left alone it would open on the monitor where the pointer is.
void placeWithoutParent(QMessageBox& box) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (box.parentWidget() || !screen)
        return;
    box.adjustSize();
    const QRect area = screen->availableGeometry();
    // Example: an available-area centre of (960, 540) and a 400 x 200 box move the box to (760,
    // 440).
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
}

QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(UINT flags) {
    // Only the icon bits count; any other icon value gives no icon.
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int showQtBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags) {
    QMessageBox box(boxParent(owner));
    box.setWindowTitle(qs(caption));
    box.setText(qs(text));
    box.setIcon(IconOf(flags));
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    // MB_OK and any unlisted type get a single Ok button.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    placeWithoutParent(box);
    // The loop object lives for the whole of exec().
    const ModalLoop loop(&box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    // Ok, and any result not listed above, map to IDOK.
    default:
        return IDOK;
    }
}

} // namespace

Prompter* setPrompter(Prompter* prompter) {
    // Returns the previous prompter so a caller can put it back; null returns to Qt boxes.
    return g_prompter.exchange(prompter);
}

void setMessageBoxOwner(HWND operatorWindow) {
    g_boxOwner = operatorWindow;
}

} // namespace platform

int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags) {
    if (caption.empty())
        caption = u"Veziruduz";
    OutputDebugString(u"[box] " + std::u16string(caption) + u": " + std::u16string(text));
    // A prompter is asked before the thread assertion, so that path works from any thread.
    if (platform::Prompter* prompter = platform::g_prompter.load())
        return prompter->ask(owner, text, caption, flags);
    assert(QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return (flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL; // no widgets: nothing can be shown
    return platform::showQtBox(owner, text, caption, flags);
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString c = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    // t and c own the UTF-16 text for as long as the call runs.
    return MessageBox(owner, std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), t.size()),
                      std::u16string_view(reinterpret_cast<const char16_t*>(c.utf16()), c.size()), flags);
}

void ShowNoticeBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT icon,
                   std::function<void()> closed) {
    if (caption.empty())
        caption = u"Veziruduz";
    OutputDebugString(u"[notice] " + std::u16string(caption) + u": " + std::u16string(text));
    if (platform::Prompter* prompter = platform::g_prompter.load()) {
        prompter->notify(owner, text, caption, icon & MB_ICONMASK);
        // With a prompter there is no box to wait for, so closed runs as soon as notify returns.
        if (closed)
            closed();
        return;
    }
    assert(QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (closed)
            closed();
        return;
    }
    auto* box = new QMessageBox(platform::IconOf(icon), platform::qs(caption), platform::qs(text),
                                QMessageBox::Ok, platform::boxParent(owner));
    // The box deletes itself when closed. Its destroyed signal then runs closed once, on the UI
    // thread, through qApp's context.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setModal(false);
    platform::placeWithoutParent(*box);
    if (closed)
        QObject::connect(box, &QObject::destroyed, qApp, [closed = std::move(closed)] { closed(); });
    box->show();
}

int AfxMessageBox(std::u16string_view text, UINT flags) {
    // A null owner makes boxParent fall back to the operator's window.
    return MessageBox(HWND{0}, text, u"Veziruduz", flags);
}
