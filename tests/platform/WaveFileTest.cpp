// Wave files as the sound player reads them: the sample formats an audio output plays, chunks in any order
// and of odd sizes, files cut short; anything else is no sound.
#include "platform/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Sample = platform::WaveSound::Sample;

// Appends the low `size` bytes of `value`, least significant first, so Le(0x1234, 2) gives 0x34
// then 0x12, the byte order of every RIFF field.
QByteArray Le(std::uint32_t value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// A chunk is its four-letter id, a four-byte size and the body, plus a pad byte when the body is
// odd. The pad is not counted in the size. A nonzero `declared` size lets the header claim more
// than the body holds, as the cut-short case needs.
QByteArray Chunk(const char* id, const QByteArray& body, std::uint32_t declared = 0) {
    QByteArray chunk = QByteArray(id) + Le(declared ? declared : std::uint32_t(body.size()), 4) + body;
    if (body.size() % 2)
        chunk.append('\0');
    return chunk;
}

QByteArray Format(int tag, int channels, int rate, int bits, int subTag = -1) {
    // The frame size in bytes: 2 channels of 16 bits give 4, so a 44100 rate gives a byte rate of
    // 176400. For 4-bit mono the integer division makes it 0.
    const int block = channels * bits / 8;
    QByteArray body =
        Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2);
    if (subTag >= 0) // the extensible form: size, valid bits, channel mask, then the sub-format
        body += Le(22, 2) + Le(bits, 2) + Le(0, 4) + Le(subTag, 2) + QByteArray(14, '\x01');
    return Chunk("fmt ", body);
}

QByteArray Riff(const QByteArray& chunks) {
    // The RIFF size counts "WAVE" and the chunks but not the eight bytes of "RIFF" and the size
    // itself.
    return "RIFF" + Le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

TEST(WaveFileTest, EverySampleFormatAnOutputPlaysIsTakenAndTheRestIsNone) {
    // Twelve bytes divide into whole frames for each accepted layout here. As 24-bit stereo they
    // are two 6-byte frames, and each 3-byte sample gains a zero low byte when widened: 01 02 03
    // becomes 00 01 02 03.
    const QByteArray pcm("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12);
    // The chunk declares 3 bytes but takes 4, so the chunk after it is found only if the pad byte
    // is skipped.
    const QByteArray list = Chunk("LIST", QByteArray("odd", 3)); // an odd size, padded
    const struct {
        const char* name;
        QByteArray file;
        bool taken;
        Sample sample;
        int channels;
        int rate;
        QByteArray samples;
    } cases[] = {
        {"16-bit mono", Riff(Format(1, 1, 44100, 16) + Chunk("data", pcm)), true, Sample::Int16, 1, 44100,
         pcm},
        {"8-bit stereo", Riff(Format(1, 2, 8000, 8) + Chunk("data", pcm)), true, Sample::UInt8, 2, 8000, pcm},
        {"32-bit integer", Riff(Format(1, 1, 48000, 32) + Chunk("data", pcm)), true, Sample::Int32, 1, 48000,
         pcm},
        {"32-bit float", Riff(Format(3, 1, 22050, 32) + Chunk("data", pcm)), true, Sample::Float, 1, 22050,
         pcm},
        {"24-bit, widened to 32", Riff(Format(1, 2, 44100, 24) + Chunk("data", pcm)), true, Sample::Int32, 2,
         44100, QByteArray("\0\x01\x02\x03\0\x04\x05\x06\0\x07\x08\x09\0\x0a\x0b\x0c", 16)},
        {"extensible 16-bit", Riff(Format(0xFFFE, 2, 44100, 16, 1) + Chunk("data", pcm)), true, Sample::Int16,
         2, 44100, pcm},
        {"the data before the format, an odd chunk between",
         Riff(Chunk("data", pcm) + list + Format(1, 1, 44100, 16)), true, Sample::Int16, 1, 44100, pcm},
        {"an odd chunk before the data", Riff(Format(1, 1, 44100, 16) + list + Chunk("data", pcm)), true,
         Sample::Int16, 1, 44100, pcm},
        {"data cut short: its whole frames",
         Riff(Format(1, 2, 44100, 16) + Chunk("data", pcm, 4000).left(18)), true, Sample::Int16, 2, 44100,
         pcm.left(8)},
        {"compressed (ADPCM)", Riff(Format(2, 1, 44100, 4) + Chunk("data", pcm)), false, {}, 0, 0, {}},
        {"64-bit float", Riff(Format(3, 1, 44100, 64) + Chunk("data", pcm)), false, {}, 0, 0, {}},
        {"extensible, compressed",
         Riff(Format(0xFFFE, 1, 44100, 16, 2) + Chunk("data", pcm)),
         false,
         {},
         0,
         0,
         {}},
        {"no channel", Riff(Format(1, 0, 44100, 16) + Chunk("data", pcm)), false, {}, 0, 0, {}},
        {"nine channels", Riff(Format(1, 9, 44100, 16) + Chunk("data", pcm)), false, {}, 0, 0, {}},
        {"no rate", Riff(Format(1, 1, 0, 16) + Chunk("data", pcm)), false, {}, 0, 0, {}},
        {"no whole frame", Riff(Format(1, 2, 44100, 32) + Chunk("data", pcm.left(6))), false, {}, 0, 0, {}},
        {"no data", Riff(Format(1, 1, 44100, 16)), false, {}, 0, 0, {}},
        {"no format", Riff(Chunk("data", pcm)), false, {}, 0, 0, {}},
        {"a format cut short",
         Riff(Chunk("fmt ", Format(1, 1, 44100, 16).mid(8, 12)) + Chunk("data", pcm)),
         false,
         {},
         0,
         0,
         {}},
        {"not a wave file",
         "RIFF" + Le(40, 4) + "AVI " + Format(1, 1, 44100, 16) + Chunk("data", pcm),
         false,
         {},
         0,
         0,
         {}},
        {"empty", QByteArray(), false, {}, 0, 0, {}},
    };
    // In the cut-short case, left(18) keeps the 8-byte header and 10 data bytes. With 4-byte
    // stereo frames that is 2 whole frames, the 8 bytes expected. In "no whole frame", 6 bytes are
    // less than one 8-byte frame, so the sound is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<platform::WaveSound> sound = platform::ParseWave(c.file);
        // An ASSERT failure here returns from the test, so the cases after it are not run. The
        // rejected cases' fields are never compared.
        ASSERT_EQ(sound.has_value(), c.taken);
        if (!sound)
            continue;
        EXPECT_EQ(sound->sample, c.sample);
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->sampleRate, c.rate);
        EXPECT_EQ(sound->pcm, c.samples);
    }
}

} // namespace
