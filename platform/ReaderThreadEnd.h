// The end of a worker thread that reads files: it is told to stop and woken, then joined when it is idle,
// or left behind when a file holds it (a share that stopped answering), to end on its own once the file
// lets it go. The state it shares with its owner must live as long as either; a worker left behind drops
// what it finishes.
//
// Thread: the worker's owner. `State` has `lock` (a mutex guarding `stopping` and `busy`), `wake` (what the
// idle worker waits on), `stopping` and `busy` (the worker is reading).
#pragma once

#include <mutex>
#include <thread>

namespace platform {

template <class State> void EndReaderThread(std::thread& thread, State& state) {
    bool busy = false;
    {
        std::lock_guard lock(state.lock);
        state.stopping = true;
        busy = state.busy;
    }
    state.wake.notify_all();
    if (busy)
        thread.detach(); // it keeps the shared state and ends once its file lets it go
    else
        thread.join(); // it only has to wake up
}

} // namespace platform
