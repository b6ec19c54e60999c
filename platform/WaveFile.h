// A wave file's sound as the audio output takes it: the PCM samples of a RIFF WAVE file held in memory.
// Integer samples of 8, 16, 24 or 32 bits and 32-bit floats are taken, 24-bit ones widened to 32; a
// compressed format, more than 8 channels or a file that holds no whole frame is none.
//
// Thread: any; the result is plain data.
#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

struct WaveSound {
    enum class Sample { UInt8, Int16, Int32, Float };
    Sample sample = Sample::Int16;
    int channels = 0;
    int sampleRate = 0;
    QByteArray pcm; // whole frames, channels interleaved, little-endian; a copy, never the file's own bytes
};

std::optional<WaveSound> ParseWave(const QByteArray& bytes);

} // namespace platform
