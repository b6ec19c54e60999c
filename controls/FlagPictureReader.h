// The worker that reads and decodes the pictures of one flag control, so the user-interface thread never
// waits on a file or a decoder when a player is shown. The newest request replaces one not yet begun; each
// finished request is posted to the owner's window as `message` with its number in wParam, and its picture
// is kept for every flag control (FlagPictures::ReadAndKeep) and for Take.
//
// Threads: the owner's thread (the user-interface thread) makes, asks, takes and destroys; one worker of its
// own reads. The worker and the owner share a state under one mutex that lives as long as either, so the
// owner never has to wait for a worker held by a file that does not answer (a share that hangs): such a
// worker is left behind when the reader goes, and what it finishes is dropped.
#pragma once

#include "controls/FlagPicture.h"
#include "platform/WinTypes.h"

#include <QSize>
#include <QString>

#include <memory>
#include <thread>

class CFlagPictureReader {
public:
    CFlagPictureReader(HWND owner, UINT message);
    // Stops the worker without waiting on a file: an idle worker is woken and joined at once, a busy one is
    // left to finish on its own and post nothing.
    ~CFlagPictureReader();
    CFlagPictureReader(const CFlagPictureReader&) = delete;
    CFlagPictureReader& operator=(const CFlagPictureReader&) = delete;

    // Reads the file for a display of `display`.
    void Request(const QString& path, QSize display, int number);
    // The picture of request `number` once it was posted (null when the file was refused), or null when
    // that request is not the last one finished.
    std::shared_ptr<const FlagPictures::Picture> Take(int number);

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
