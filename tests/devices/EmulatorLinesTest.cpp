// Both emulators' lines as a person types them: what each answers on standard error (nothing when the line
// ran), and what the program's side of the judge's port reads, so a refused line is seen to send nothing.
#include "tools/EmulatorLines.h"
#include "platform/SerialPort.h"
#include "tools/FakeJudge.h"
#include "tools/FakeReceiver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// What the program's side reads within a short while.
Bytes ReadAll(platform::SerialPort& port) {
    Bytes got;
    BYTE chunk[64];
    // Each read takes up to 64 bytes and waits at most 100 for them; the loop stops at the first
    // read that returns nothing or fails, so a port with nothing to send yields an empty vector
    // after one wait.
    for (int n; (n = port.Read(chunk, sizeof chunk, 100)) > 0;)
        got.insert(got.end(), chunk, chunk + n);
    return got;
}

// Each case gets its own two judges and its own port, so a frame from one case can never be read
// in the next.
TEST(EmulatorLinesTest, TheJudgeEmulatorRunsALineOrQuotesItWithTheUsageOfTheCommandMeant) {
    struct Case {
        const char* line;
        std::string answer;
        // The expected frame, for example "press 1 9 10": the button codes 9 and 10 become the
        // payload bytes 0x09 0x0A, between the 55 55 03 02 head and the AA AA tail.
        Bytes sent; // what judge 1's port reads
    };
    // A line that runs answers with an empty text. A misspelling close to one command gets "did
    // you mean". Anything else lists every command, and a bad argument quotes that command's
    // usage.
    const Case cases[] = {
        {"press 1 1 0", "", {0x55, 0x55, 0x03, 0x02, 0x01, 0x00, 0xAA, 0xAA}},
        {"press 1 9 10", "", {0x55, 0x55, 0x03, 0x02, 0x09, 0x0A, 0xAA, 0xAA}},
        {"value 1 80", "", {0x55, 0x55, 0x01, 0x02, 0x00, 0x50, 0xAA, 0xAA}},
        {"  # a comment", "", {}},
        {"pres 1 1 0", "pres 1 1 0: not a judge emulator command; did you mean press?", {}},
        {"press 1",
         "press 1: usage: press JUDGE CHUNG HONG (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)",
         {}},
        {"press", "press: usage: press JUDGE CHUNG HONG (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)", {}},
        {"hti HV 60", "hti HV 60: not a judge emulator command (press, value, raw, unplug, wait, quit)", {}},
        {"hit HV 60", "hit HV 60: not a judge emulator command (press, value, raw, unplug, wait, quit)", {}},
        {"press 1 11 0",
         "press 1 11 0: press: no such Chung button code 11 (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)",
         {}},
        {"press 1 0 3",
         "press 1 0 3: press: no such Hong button code 3 (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)",
         {}},
        {"press 1 0 0",
         "press 1 0 0: press: a press names at least one button (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)",
         {}},
        {"press 3 1 0", "press 3 1 0: the judge is a number from 1 to 2", {}},
        {"value 1", "value 1: usage: value JUDGE N (0-255)", {}},
        {"value 1 300", "value 1 300: value: a number from 0 to 255", {}},
        {"unplug 1 now", "unplug 1 now: usage: unplug JUDGE", {}},
        {"wait soon", "wait soon: usage: wait MS (0-600000)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Exactly two judges, so "press 3 1 0" is refused with "a number from 1 to 2".
        std::vector<std::unique_ptr<FakeJudge>> judges;
        judges.push_back(std::make_unique<FakeJudge>());
        judges.push_back(std::make_unique<FakeJudge>());
        ASSERT_TRUE(judges[0]->IsOpen());
        platform::SerialPort port;
        // The port is opened before the line runs, so the bytes it sends wait there to be read.
        ASSERT_TRUE(port.Open(judges[0]->SlavePath(), platform::SerialSettings{115200, 8, 'N', 1}));
        const EmulatorAnswer answer = RunJudgeEmulatorLine(judges, c.line);
        EXPECT_EQ(answer.text, c.answer);
        EXPECT_FALSE(answer.quit);
        // For a refused line this compares an empty read with an empty expectation, proving
        // nothing was sent.
        EXPECT_EQ(ReadAll(port), c.sent);
    }
    std::vector<std::unique_ptr<FakeJudge>> none;
    // "quit" needs no judge device: with an empty list it still asks the emulator to stop.
    EXPECT_TRUE(RunJudgeEmulatorLine(none, "quit").quit);
}

TEST(EmulatorLinesTest, TheReceiverEmulatorQuotesTheLineAsTypedAndRefusesWhatNoJudgeDeviceSends) {
    struct Case {
        const char* line;
        std::string answer;
        // Only whether any bytes arrived is checked, not what they were.
        bool sent; // a frame reached the program's side
    };
    // "press" is a judge emulator command, yet here it is refused with the full receiver command
    // list. "hti" gets the hint "hit" only here.
    const Case cases[] = {
        {"judge judge2 1 0", "", true},
        {"hti HV 60", "hti HV 60: not a receiver emulator command; did you mean hit?", false},
        {"press 1 1 0",
         "press 1 1 0: not a receiver emulator command (hit, judge, status, lost, pair, raw, version, polls, "
         "refuse, accept, mute, unmute, unplug, wait, quit)",
         false},
        {"judge judge2 11 0",
         "judge judge2 11 0: judge: no such button code 11 (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)",
         false},
        {"judge judge2 0 0",
         "judge judge2 0 0: judge: a press names at least one button (Chung 1-4 or 9, Hong 5-8 or 10, 0 for "
         "none)",
         false},
        {"judge judge2",
         "judge judge2: usage: judge judge1..judge4 CHUNG HONG [flag] (Chung 1-4 or 9, Hong 5-8 or 10, 0 for "
         "none)",
         false},
        {"hit HV", "hit HV: usage: hit CV|CH|HV|HH[1-6] FORCE(0-65535) [SENSOR(hexadecimal 00-FF)] [flag]",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FakeReceiver fake;
        ASSERT_TRUE(fake.IsOpen());
        platform::SerialPort port;
        // The receiver's side runs at 230400, while the judges run at 115200.
        ASSERT_TRUE(port.Open(fake.SlavePath(), platform::SerialSettings{230400, 8, 'N', 1}));
        const EmulatorAnswer answer = RunReceiverEmulatorLine(fake, c.line);
        EXPECT_EQ(answer.text, c.answer);
        EXPECT_EQ(!ReadAll(port).empty(), c.sent);
    }
}

} // namespace
