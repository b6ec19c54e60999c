// A program for the middle-click paste of the masked edit on a real window system, where the selection is
// owned by another program and a middle click comes from the pointer:
//     selection_paste_probe own              owns the selection with each line it reads, until its input ends
//     selection_paste_probe edit MASK TEXT   shows a masked edit and, after one middle click, says what it
//                                            shows and how many keys it refused
// Each says on standard output when it is ready ("owning", "click X Y": where to click, on the screen).
// Exit 3: the platform has no selection; 4: nothing came in time.
#include "controls/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Counts the refusals instead of beeping.
class CountingEdit : public CMaskedEdit {
public:
    int refused = 0;

protected:
    void OnInvalidKey() override { ++refused; }
};

// Says a line to the test and makes sure it leaves now.
void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool WaitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        std::fprintf(stderr, "the platform %s has no selection\n",
                     qPrintable(QGuiApplication::platformName()));
        return 3;
    }
    if (args.size() == 2 && args[1] == QLatin1String("own")) {
        // Ends with its input, so it does not outlive a test that went: and with it, as the last client,
        // the test's X server. The lines are read on a thread of their own (the read waits) and taken on
        // this one.
        std::mutex lock;
        std::deque<std::string> lines; // guarded by lock
        bool ended = false;            // guarded by lock
        std::thread input([&] {
            for (std::string line; std::getline(std::cin, line);) {
                const std::lock_guard<std::mutex> hold(lock);
                lines.push_back(line);
            }
            const std::lock_guard<std::mutex> hold(lock);
            ended = true;
        });
        QTimer take;
        QObject::connect(&take, &QTimer::timeout, &app, [&] {
            std::unique_lock<std::mutex> hold(lock);
            if (lines.empty()) {
                if (ended)
                    QCoreApplication::quit();
                return;
            }
            const QString text = QString::fromStdString(lines.front());
            lines.pop_front();
            hold.unlock();
            clipboard->setText(text, QClipboard::Selection);
            if (WaitFor([clipboard] { return clipboard->ownsSelection(); }))
                Say(QStringLiteral("owning"));
            else
                std::fprintf(stderr, "the selection was not taken\n");
        });
        take.start(20);
        const int status = app.exec();
        input.join();
        return status;
    }
    if (args.size() != 4 || args[1] != QLatin1String("edit")) {
        std::fprintf(stderr, "usage: selection_paste_probe own | edit MASK TEXT\n");
        return 2;
    }
    CountingEdit edit;
    edit.SetSeparators(MaskSeparators{});
    edit.SetMask(args[2]);
    edit.SetWindowText(args[3]);
    edit.setFixedWidth(200);
    edit.move(20, 20);
    edit.show();
    if (!WaitFor([&edit] { return edit.windowHandle() && edit.windowHandle()->isExposed(); })) {
        std::fprintf(stderr, "the edit was not shown\n");
        return 4;
    }
    // What the edit shows once the middle click has been handled (the paste is part of its handling).
    struct Watch : QObject {
        CountingEdit* edit = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                QTimer::singleShot(0, edit, [this] {
                    Say(QStringLiteral("shown [%1] refused %2").arg(edit->text()).arg(edit->refused));
                    QCoreApplication::quit();
                });
            return false;
        }
    } watch;
    watch.edit = &edit;
    edit.installEventFilter(&watch);
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "no middle click came\n");
        QCoreApplication::exit(4);
    });
    // Left of the first character: the paste fills the field from its start.
    const QPoint at = edit.mapToGlobal(QPoint(3, edit.height() / 2));
    Say(QStringLiteral("click %1 %2").arg(at.x()).arg(at.y()));
    return app.exec();
}
