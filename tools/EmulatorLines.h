// The emulators' lines as a person types them, one at a time (the emulators' main loops and their tests).
// A line runs on the device it names, or is refused with an answer that quotes the line as typed: the usage
// of the command meant when its arguments are wrong, "not a ... command" for a word the emulator does not
// take (with the command a slip of the keys away, when there is one), and the reason when the device could
// not send what the line asks for (a button code no judge device has). The arguments are checked before
// anything is sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FakeJudge;
class FakeReceiver;

struct EmulatorAnswer {
    bool quit = false; // "quit": the emulator ends
    std::string text;  // what the emulator writes on standard error; empty when the line ran
};

// A line of the judge emulator (tools/JudgeEmulator.cpp) for its judges (judge n is judges[n - 1]).
EmulatorAnswer RunJudgeEmulatorLine(std::vector<std::unique_ptr<FakeJudge>>& judges, const std::string& line);
// A line of the receiver emulator (tools/ReceiverEmulator.cpp).
EmulatorAnswer RunReceiverEmulatorLine(FakeReceiver& fake, const std::string& line);
