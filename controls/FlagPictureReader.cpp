/*
 * Runs one worker thread per reader. The worker waits for a request, reads and decodes it through
 * FlagPictures::ReadAndKeep, stores the result under the shared lock, and posts the request's
 * number to the owner's window. Request overwrites the single pending slot, so only the newest
 * request not yet begun is read. The worker's lambda holds its own shared_ptr to Shared, so the
 * state lives on if the reader is destroyed while the worker is still reading.
 */
#include "controls/FlagPictureReader.h"

#include "platform/ReaderThreadEnd.h"
#include "platform/WindowMessages.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <tuple>

struct CFlagPictureReader::Shared {
    Shared(HWND o, UINT m) : owner(o), message(m) {}
    const HWND owner;
    const UINT message;
    std::mutex lock;
    std::condition_variable wake;
    // The rest under lock.
    bool stopping = false;
    bool busy = false; // a request is being read
    // One slot only: a Request that arrives while another waits replaces it, and the replaced
    // number is never posted.
    std::optional<std::tuple<QString, QSize, int>> pending;
    int done = -1;
    std::shared_ptr<const FlagPictures::Picture> picture;
};

CFlagPictureReader::CFlagPictureReader(HWND owner, UINT message)
    : m_shared(std::make_shared<Shared>(owner, message)), m_thread([shared = m_shared] { Run(shared); }) {}

CFlagPictureReader::~CFlagPictureReader() {
    platform::EndReaderThread(m_thread, *m_shared);
}

void CFlagPictureReader::Request(const QString& path, QSize display, int number) {
    {
        std::lock_guard lock(m_shared->lock);
        m_shared->pending.emplace(path, display, number);
    }
    m_shared->wake.notify_all();
}

std::shared_ptr<const FlagPictures::Picture> CFlagPictureReader::Take(int number) {
    std::lock_guard lock(m_shared->lock);
    if (number != m_shared->done)
        return nullptr;
    // The picture is handed over once: a second Take for the same number finds null.
    return std::exchange(m_shared->picture, nullptr);
}

void CFlagPictureReader::Run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    for (;;) {
        std::tuple<QString, QSize, int> request;
        {
            std::unique_lock lock(s.lock);
            s.wake.wait(lock, [&] { return s.pending || s.stopping; });
            if (s.stopping)
                return;
            request = std::move(*s.pending);
            s.pending.reset();
            s.busy = true;
        }
        const auto& [path, display, number] = request;
        std::shared_ptr<const FlagPictures::Picture> picture = FlagPictures::ReadAndKeep(path, display);
        {
            std::lock_guard lock(s.lock);
            s.busy = false;
            // Checked again after the read, because stopping may have been set while the file was
            // being read; then nothing is stored or posted.
            if (s.stopping)
                return; // the control is gone: its answer is dropped
            s.done = number;
            s.picture = std::move(picture);
        }
        PostMessage(s.owner, s.message, static_cast<WPARAM>(number), 0);
    }
}
