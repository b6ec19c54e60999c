/*
 * Opens a raw pseudo-terminal pair and plays a judge device on its master side. It sends frames of
 * two 0x55 start bytes, a type, a length and payload, then two 0xAA end bytes, while a reader
 * thread parses what arrives back into frames it stores and passes to an observer. A self-pipe
 * wakes that thread, so Unplug can stop it before the terminal closes, and Replug opens a fresh
 * terminal with a new reader. Writes run under m_writeLock and received frames under m_lock, with
 * m_changed signalling each new frame to WaitForFrames. RunScriptLine checks a text command's
 * arguments before anything is sent.
 */
#include "tools/FakeJudge.h"

#include "devices/JudgeFrame.h"
#include "tools/JudgeButtons.h"
#include "tools/PtyPeer.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr BYTE kStart = 0x55;
constexpr BYTE kEnd = 0xAA;
constexpr BYTE kTypeValue = 1;
constexpr BYTE kTypeSide = 2;
constexpr BYTE kTypePress = 3;

bool IsByte(int value) {
    return value >= 0 && value <= 255;
}

// A whole number from 0 to 255 in the given base, or -1.
int ByteOf(const std::string& text, int base) {
    if (text.empty())
        return -1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, base);
    // The whole text must be digits of the base. "12x" stops early, so *end is not zero and the
    // result is -1; "-1" and "256" are out of range. An empty text is refused first, since strtol
    // would leave end at the start, pointing at '\0'.
    return *end == '\0' && errno == 0 && value >= 0 && value <= 255 ? static_cast<int>(value) : -1;
}

} // namespace

FakeJudge::FakeJudge() {
    // When the terminal cannot be opened, the judge stays closed with no reader thread. A failed
    // pipe closes the terminal again, so master and slave both read -1.
    if (!OpenRawPty(m_master, m_slave, m_slavePath))
        return;
    if (::pipe(m_wake) != 0) {
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
        return;
    }
    m_thread = std::thread([this] { Read(); });
}

FakeJudge::~FakeJudge() {
    Unplug();
    for (int& fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

// Eight bytes: two start bytes, the press type, a length of 2, the Chung and Hong codes, then two
// end bytes. The casts would cut codes above 255, which SendPress refuses first.
FakeJudge::Bytes FakeJudge::PressFrame(int chungCode, int hongCode) {
    return {kStart, kStart, kTypePress, 2, static_cast<BYTE>(chungCode), static_cast<BYTE>(hongCode),
            kEnd,   kEnd};
}

FakeJudge::Bytes FakeJudge::ValueFrame(int value) {
    // The same layout with the value type, a zero first payload byte and the value as the second.
    return {kStart, kStart, kTypeValue, 2, 0, static_cast<BYTE>(value), kEnd, kEnd};
}

bool FakeJudge::SendPress(int chungCode, int hongCode) {
    return IsByte(chungCode) && IsByte(hongCode) && SendRaw(PressFrame(chungCode, hongCode));
}

bool FakeJudge::SendValue(int value) {
    return IsByte(value) && SendRaw(ValueFrame(value));
}

bool FakeJudge::SendRaw(const Bytes& bytes) {
    std::lock_guard guard(m_writeLock);
    // The write lock keeps frames from two threads from interleaving, and keeps Unplug and Replug
    // from swapping the descriptor during a write.
    return WriteAll(m_master, bytes.data(), bytes.size());
}

void FakeJudge::Unplug() {
    // The reader stops before the descriptors close, so it never polls a closed or reused one.
    m_stop = true;
    if (m_wake[1] >= 0) {
        // One byte on the wake pipe makes the reader's poll return even when the program sends
        // nothing. The byte stays in the pipe until Replug drains it.
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
    }
    // The join is skipped when Unplug runs on the reader thread itself, as it does when called
    // from the observer, since a thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    std::lock_guard guard(m_writeLock);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_master = m_slave = -1;
}

bool FakeJudge::Replug() {
    if (m_wake[0] < 0)
        return false; // never opened
    Unplug();
    {
        std::lock_guard guard(m_writeLock);
        // The terminal reopens under the write lock, so no SendRaw sees half-set descriptors.
        if (!OpenRawPty(m_master, m_slave, m_slavePath))
            return false;
    }
    // Wake bytes left by earlier Unplug calls are read away without blocking. Otherwise the new
    // reader's first poll would find fds[1] ready and quit at once.
    char drained[16];
    while (::poll(std::array{pollfd{m_wake[0], POLLIN, 0}}.data(), 1, 0) > 0 &&
           ::read(m_wake[0], drained, sizeof drained) > 0) {
    }
    m_stop = false;
    m_thread = std::thread([this] { Read(); });
    return true;
}

std::vector<FakeJudge::Bytes> FakeJudge::Received() const {
    std::lock_guard guard(m_lock);
    return m_received;
}

std::vector<int> FakeJudge::Sides() const {
    std::vector<int> sides;
    // Received copies the frames under the lock, so this scan runs unlocked; byte 4 is the first
    // payload byte of a side frame.
    for (const Bytes& frame : Received())
        if (frame.size() >= 5 && frame[2] == kTypeSide)
            sides.push_back(frame[4]);
    return sides;
}

bool FakeJudge::WaitForFrames(std::size_t count, int timeoutMs) const {
    std::unique_lock guard(m_lock);
    // The predicate is checked under m_lock before waiting and after each wake, so frames that
    // arrived before the call count at once. False means the time ran out with fewer than count
    // frames.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

void FakeJudge::SetFrameObserver(std::function<void(const Bytes&)> observer) {
    std::lock_guard guard(m_lock);
    m_observer = std::move(observer);
}

void FakeJudge::Read() {
    const int master = m_master; // Unplug stops this thread before it closes the descriptor
    JudgeFrame::Parser parser;
    while (!m_stop) {
        pollfd fds[2] = {{master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Waits without a time limit on the terminal and on the wake pipe. An interrupted poll
        // retries, and any other failure ends the reader.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the wake pipe stops the reader, even with terminal bytes still pending.
        if (fds[1].revents)
            return;
        BYTE buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return; // unplugged, or the program's side went away for good
        parser.Feed(buffer, static_cast<std::size_t>(n), [&](const JudgeFrame::Frame& frame) {
            // The stored copy is the 4 header bytes, frame[3] payload bytes and the 2 end bytes,
            // so a length of 2 gives 8 bytes.
            const Bytes whole(frame.begin(), frame.begin() + 4 + frame[3] + 2);
            // The observer is copied under the lock and called after the lock is released and
            // waiters are notified, so it can call Received or SetFrameObserver without
            // deadlocking.
            std::function<void(const Bytes&)> observer;
            {
                std::lock_guard guard(m_lock);
                m_received.push_back(whole);
                observer = m_observer;
            }
            m_changed.notify_all();
            if (observer)
                observer(whole);
        });
    }
}

bool FakeJudge::RunScriptLine(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string word;
    // A blank line or one starting with '#' succeeds and sends nothing.
    if (!(in >> word) || word[0] == '#')
        return true;
    std::vector<std::string> args;
    for (std::string arg; in >> arg;)
        args.push_back(arg);
    const auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    if (word == "press") {
        if (args.size() != 2)
            return fail("usage: press CHUNG HONG (" + std::string(JudgeButtons::kCodes) + ")");
        const int chung = ByteOf(args[0], 10);
        const int hong = ByteOf(args[1], 10);
        // Only what a device's buttons send: a Chung code on the Chung field, a Hong code on the Hong one.
        if (!JudgeButtons::IsChungCode(chung))
            return fail("press: no such Chung button code " + args[0] + " (" + JudgeButtons::kCodes + ")");
        if (!JudgeButtons::IsHongCode(hong))
            return fail("press: no such Hong button code " + args[1] + " (" + JudgeButtons::kCodes + ")");
        // Either field may be 0 for no button, as the emulator's usage text has it, but a press
        // with both at 0 is refused.
        if (chung == 0 && hong == 0)
            return fail("press: a press names at least one button (" + std::string(JudgeButtons::kCodes) +
                        ")");
        // A failed write becomes the closed-terminal message; a send that succeeds returns true
        // without touching error.
        return SendPress(chung, hong) || fail("press: the terminal is closed");
    }
    if (word == "value") {
        if (args.size() != 1)
            return fail("usage: value N (0-255)");
        const int value = ByteOf(args[0], 10);
        if (value < 0)
            return fail("value: a number from 0 to 255");
        return SendValue(value) || fail("value: the terminal is closed");
    }
    if (word == "raw") {
        if (args.empty())
            return fail("usage: raw HEXBYTE...");
        Bytes bytes;
        for (const std::string& hex : args) {
            // Raw bytes are hexadecimal, so "ff" gives 255 and "100" is refused. Nothing is sent
            // until every argument has parsed.
            const int b = ByteOf(hex, 16);
            if (b < 0)
                return fail("raw: \"" + hex + "\" is not a hexadecimal byte");
            bytes.push_back(static_cast<BYTE>(b));
        }
        return SendRaw(bytes) || fail("raw: the terminal is closed");
    }
    if (word == "unplug") {
        if (!args.empty())
            return fail("usage: unplug");
        Unplug();
        return true;
    }
    return fail("not a judge device command: " + word);
}
