// A sound file of the program folder's Sound/, as the player reads it.
#include "platform/WaveFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<platform::WaveSound> sound = platform::ParseWave(bytes)) {
        // Whole frames only, and never more than the file held (24-bit samples take four bytes).
        const int sampleBytes = sound->sample == platform::WaveSound::Sample::UInt8   ? 1
                                : sound->sample == platform::WaveSound::Sample::Int16 ? 2
                                                                                      : 4;
        if (sound->pcm.isEmpty() || sound->pcm.size() % (sampleBytes * sound->channels) != 0 ||
            sound->pcm.size() > bytes.size() * 4 / 3)
            __builtin_trap();
    }
    return 0;
}
