/*
 * Turns a RIFF WAVE file held in memory into a WaveSound. ParseWave checks the header, then walks
 * the chunks to find the first "fmt " and first "data" chunk. It reads the format fields, taking
 * the sub-format's code for an extensible file, and rejects channel counts or rates out of range.
 * It then picks the sample kind, cuts the data to whole frames and copies it, widening 24-bit
 * samples through Widened.
 */
#include "platform/WaveFile.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr std::uint16_t kIntegerFormat = 1, kFloatFormat = 3, kExtensibleFormat = 0xFFFE;

// Reads `size` bytes at `at` as a little-endian number, highest byte first into the shift: bytes
// 44 AC 00 00 give 44100.
std::uint32_t Le(const QByteArray& bytes, qint64 at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at + i)]);
    return value;
}

// 24-bit samples as the upper three bytes of 32-bit ones.
QByteArray Widened(const QByteArray& pcm) {
    // A trailing partial sample is dropped; byte 0 of each word stays zero, so 24-bit 0x123456
    // becomes 0x12345600.
    QByteArray wide(pcm.size() / 3 * 4, '\0');
    for (qsizetype in = 0, out = 0; in + 3 <= pcm.size(); in += 3, out += 4) {
        wide[out + 1] = pcm[in];
        wide[out + 2] = pcm[in + 1];
        wide[out + 3] = pcm[in + 2];
    }
    return wide;
}

} // namespace

std::optional<WaveSound> ParseWave(const QByteArray& bytes) {
    const qint64 size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    qint64 formatAt = -1, formatSize = 0, dataAt = -1, dataSize = 0;
    // The chunks in any order; a chunk's declared size may run past the file's end (a file cut short, or
    // one written as a stream): what is there counts.
    for (qint64 at = 12; at + 8 <= size && (formatAt < 0 || dataAt < 0);) {
        const QByteArray id = bytes.mid(static_cast<qsizetype>(at), 4);
        const qint64 declared = Le(bytes, at + 4, 4);
        const qint64 body = at + 8;
        const qint64 present = std::min(declared, size - body);
        if (id == "fmt " && formatAt < 0) {
            formatAt = body;
            formatSize = present;
        } else if (id == "data" && dataAt < 0) {
            dataAt = body;
            dataSize = present;
        }
        // RIFF pads an odd-sized chunk to even: a declared size of 5 moves on 6 bytes. A size past
        // the end ends the loop.
        at = body + declared + (declared & 1);
    }
    // At least 16 bytes are needed to read the bits field at offset 14.
    if (formatAt < 0 || formatSize < 16 || dataAt < 0)
        return std::nullopt;
    std::uint32_t format = Le(bytes, formatAt, 2);
    const int channels = static_cast<int>(Le(bytes, formatAt + 2, 2));
    const std::uint32_t rate = Le(bytes, formatAt + 4, 4);
    const std::uint32_t bits = Le(bytes, formatAt + 14, 2);
    if (format == kExtensibleFormat) {
        // The sub-format code sits at offset 24, inside the 40-byte extensible format.
        if (formatSize < 40)
            return std::nullopt;
        format = Le(bytes, formatAt + 24, 2); // the sub-format's first two bytes
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 768000)
        return std::nullopt;
    WaveSound sound;
    sound.channels = channels;
    sound.sampleRate = static_cast<int>(rate);
    if (format == kIntegerFormat && bits == 8)
        sound.sample = WaveSound::Sample::UInt8;
    else if (format == kIntegerFormat && bits == 16)
        sound.sample = WaveSound::Sample::Int16;
    else if (format == kIntegerFormat && (bits == 24 || bits == 32))
        sound.sample = WaveSound::Sample::Int32;
    else if (format == kFloatFormat && bits == 32)
        sound.sample = WaveSound::Sample::Float;
    else
        return std::nullopt;
    // Two 24-bit channels make 6-byte frames; 1003 data bytes give 167 frames, and 1002 bytes are
    // copied.
    const qint64 frameBytes = qint64(channels) * (bits / 8);
    const qint64 frames = dataSize / frameBytes;
    if (frames == 0)
        return std::nullopt;
    // A copy of its own, whatever holds the file's bytes.
    sound.pcm = QByteArray(bytes.constData() + dataAt, static_cast<qsizetype>(frames * frameBytes));
    if (bits == 24)
        sound.pcm = Widened(sound.pcm);
    return sound;
}

} // namespace platform
