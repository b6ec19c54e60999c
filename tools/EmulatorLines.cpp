#include "tools/EmulatorLines.h"

#include "tools/FakeJudge.h"
#include "tools/FakeReceiver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

struct Command {
    const char* word;
    const char* usage;
};

constexpr Command kJudgeCommands[] = {
    {"press", "press JUDGE CHUNG HONG (Chung 1-4 or 9, Hong 5-8 or 10, 0 for none)"},
    {"value", "value JUDGE N (0-255)"},
    {"raw", "raw JUDGE HEXBYTE..."},
    {"unplug", "unplug JUDGE"},
    {"wait", "wait MS (0-600000)"},
    {"quit", "quit"},
};

constexpr Command kReceiverCommands[] = {
    {"hit", ""},     {"judge", ""},
    {"status", ""},  {"lost", ""},
    {"pair", ""},    {"raw", ""},
    {"version", ""}, {"polls", ""},
    {"refuse", ""},  {"accept", ""},
    {"mute", ""},    {"unmute", ""},
    {"unplug", ""},  {"wait", "wait MS (0-600000)"},
    {"quit", ""},
};

// Edits (a letter changed, added, dropped, or two neighbours swapped) from one word to the other.
std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The answer to a word that is no command: the command one slip away, or the list of commands.
template <std::size_t N>
std::string NotACommand(const std::string& line, const std::string& word, const Command (&commands)[N],
                        const char* emulator) {
    std::string text = line + ": not a " + emulator + " command";
    for (const Command& command : commands)
        if (word.size() >= 3 && Distance(word, command.word) == 1)
            return text + "; did you mean " + command.word + "?";
    text += " (";
    for (std::size_t i = 0; i < N; ++i)
        text += (i ? ", " : "") + std::string(commands[i].word);
    return text + ")";
}

// "wait MS": false when the line is no wait; the answer in text when MS is not a time.
bool Wait(const std::string& line, std::string& text) {
    std::istringstream in(line);
    std::string word, ms, extra;
    if (!(in >> word) || word != "wait")
        return false;
    char* end = nullptr;
    const long value = (in >> ms) && !(in >> extra) ? std::strtol(ms.c_str(), &end, 10) : -1;
    if (!end || *end != '\0' || value < 0 || value > 600000)
        text = line + ": usage: wait MS (0-600000)";
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(value));
    return true;
}

// What both emulators do with a line before it reaches a device: a blank or "#" line is skipped, "quit" ends,
// "wait" sleeps, and a word that is no command is answered. The command the line names, or null when the
// line is done with here.
template <std::size_t N>
const Command* Prepare(const std::string& line, const Command (&commands)[N], const char* emulator,
                       EmulatorAnswer& answer) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#')
        return nullptr;
    if (word == "quit") {
        answer.quit = true;
        return nullptr;
    }
    if (Wait(line, answer.text))
        return nullptr;
    const auto command = std::ranges::find_if(commands, [&](const Command& c) { return word == c.word; });
    if (command == std::end(commands)) {
        answer.text = NotACommand(line, word, commands, emulator);
        return nullptr;
    }
    return command;
}

} // namespace

EmulatorAnswer RunJudgeEmulatorLine(std::vector<std::unique_ptr<FakeJudge>>& judges,
                                    const std::string& line) {
    EmulatorAnswer answer;
    const Command* command = Prepare(line, kJudgeCommands, "judge emulator", answer);
    if (!command)
        return answer;
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::string judgeWord;
    char* end = nullptr;
    const long judge = (in >> judgeWord) ? std::strtol(judgeWord.c_str(), &end, 10) : 0;
    if (!end || *end != '\0') {
        answer.text = line + ": usage: " + command->usage;
        return answer;
    }
    if (judge < 1 || judge > static_cast<long>(judges.size())) {
        answer.text = line + ": the judge is a number from 1 to " + std::to_string(judges.size());
        return answer;
    }
    std::string rest;
    std::getline(in, rest);
    std::string error;
    if (!judges[static_cast<std::size_t>(judge - 1)]->RunScriptLine(word + rest, error))
        answer.text =
            line + ": " + (error.rfind("usage:", 0) == 0 ? "usage: " + std::string(command->usage) : error);
    return answer;
}

EmulatorAnswer RunReceiverEmulatorLine(FakeReceiver& fake, const std::string& line) {
    EmulatorAnswer answer;
    if (!Prepare(line, kReceiverCommands, "receiver emulator", answer))
        return answer;
    std::string error;
    if (!fake.RunScriptLine(line, error))
        answer.text = line + ": " + error;
    return answer;
}
