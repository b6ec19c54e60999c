/*
 * Writes an animated GIF byte by byte: the screen size, a four-entry global colour table, then one
 * full-screen frame per colour painted in that table index, then the trailer. Frame pixels are
 * coded by hand as three-bit LZW codes, packed from the least significant bit.
 */
#include "tests/support/FlagGif.h"

QByteArray FullFramesGif(int width, int height, const std::vector<QRgb>& colours) {
    QByteArray gif("GIF89a");
    const auto word = [&](int v) {
        gif += char(v & 0xFF);
        gif += char((v >> 8) & 0xFF);
    };
    word(width);
    word(height);
    gif += char(0x81); // a global table of four colours
    gif += char(0);
    gif += char(0);
    for (int i = 0; i < 4; ++i) {
        const QRgb c = i < int(colours.size()) ? colours[i] : 0;
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    for (int frame = 0; frame < int(colours.size()); ++frame) {
        gif += QByteArray("\x21\xF9\x04\x00", 4);
        word(10);
        gif += QByteArray("\x00\x00", 2);
        gif += char(0x2C);
        word(0);
        word(0);
        word(width);
        word(height);
        gif += char(0);
        gif += char(2); // codes of three bits: clear 4, end 5, the first run 6
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        const auto code = [&](int value) {
            bits |= quint32(value) << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        // Each round codes up to three pixels: clear, the colour, then 6 (two more of it) or, with
        // one pixel left, the colour again. The clear keeps 6 the highest code in use, so codes
        // stay three bits wide. Four pixels give clear c 6, clear c.
        for (qint64 left = qint64(width) * height; left > 0;) {
            code(4);
            code(frame);
            --left;
            if (left > 0) {
                code(left >= 2 ? 6 : frame);
                left -= left >= 2 ? 2 : 1;
            }
        }
        code(5);
        // The last partial byte is padded with zero bits.
        if (count > 0)
            data += char(bits & 0xFF);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += char(0);
    }
    gif += char(0x3B);
    return gif;
}
