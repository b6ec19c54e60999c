// A program that plays its sounds through the real player, one after the other and each again, and then
// ends as the court program does: the application object goes first, the process's statics after it. Its
// exit status tells whether that order is safe.
//     sound_exit_probe [--wait=MS] [--stall=FOLDER] FILE...
// --wait: how long it runs on after the last sound was asked for (300 ms); --stall: every look at a file
// under FOLDER waits from the start to the end, as on a share that stopped answering.
#include "platform/RegularFile.h"
#include "platform/Sound.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
    // Made before the application object and gone after it: the close must not wait for the stalled look.
    std::unique_ptr<platform::FileStall> stall;
    QApplication app(argc, argv);
    int waitMs = 300;
    QStringList sounds;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.startsWith(QStringLiteral("--wait=")))
            waitMs = arg.mid(7).toInt();
        else if (arg.startsWith(QStringLiteral("--stall=")))
            stall = std::make_unique<platform::FileStall>(arg.mid(8));
        else
            sounds << arg;
    }
    if (sounds.isEmpty())
        return 2;
    for (int round = 0; round < 2; ++round)
        for (const QString& sound : sounds)
            PlaySound(sound.toStdU16String());
    QTimer::singleShot(waitMs, &app, &QCoreApplication::quit);
    return app.exec();
}
