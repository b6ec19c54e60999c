// The buttons of a judge's hand device, wired or wireless: the codes it can send for each side. The
// emulators refuse a press no device could send.
#pragma once

namespace JudgeButtons {

// Chung 1 bottom, 2 middle, 3 top, 4 and 9 the extra buttons; 0 for no Chung button.
inline bool IsChungCode(int code) {
    return (code >= 0 && code <= 4) || code == 9;
}
// Hong 5 bottom, 6 middle, 7 top, 8 and 10 the extra buttons; 0 for no Hong button.
inline bool IsHongCode(int code) {
    return code == 0 || (code >= 5 && code <= 10 && code != 9);
}

inline constexpr const char* kCodes = "Chung 1-4 or 9, Hong 5-8 or 10, 0 for none";

} // namespace JudgeButtons
