// The operator's input while the UI thread waits for a database (a look-up, a connect, a final write) with
// its event loop turning: an event filter on the application for as long as the wait lasts. A press that
// stops the operator view's running clock (its Stop button, or a key the key table maps to a stop) is
// applied at once, so the clock stops at the time it was pressed; every other input is held, so nothing
// reaches the waiting code again (a second dialog, a second look-up, a dialog closed under its own look-up).
// What was held is handed over in order once the outermost wait has ended, as the window system would have
// handed it over: a press on a window that a modal dialog or box has blocked since is dropped, as the window
// system drops it. A box or dialog that opens during the wait (a timer's) takes its own input as always.
// Waits may nest; the outermost wait's gate holds and hands over. Made right before the wait's loop runs.
// UI thread only.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

class WaitInputGate final : public QObject {
public:
    WaitInputGate();
    ~WaitInputGate() override;
    WaitInputGate(const WaitInputGate&) = delete;
    WaitInputGate& operator=(const WaitInputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held;
    int m_outerLevel;     // the loop level of the wait this one is nested in, or -1
    bool m_outer = false; // the outermost wait's gate: the one installed
    std::vector<std::shared_ptr<Held>> m_held;
};
