/*
 * Walks a GIF file's blocks to find each frame's byte range, rectangle, delay and disposal, and
 * decodes one frame's LZW data into an image of a chosen size. No picture is made at the frame's
 * own size. Every read goes through Byte, which answers -1 outside the data, so a short or damaged
 * file ends the walk or the decode instead of reading past the buffer. Frames gives the ranges
 * that SingleImage and DecodeImage take back. DecodeImage feeds each decoded index through
 * PixelSink, which writes pixels directly or averages them into the smaller result.
 */
#include "controls/GifBlocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace GifBlocks {

namespace {

enum class Kind { Application, Comment, GraphicControl, PlainText, Image, Trailer, Unknown };

int Byte(const QByteArray& data, qsizetype at) {
    return at >= 0 && at < data.size() ? static_cast<unsigned char>(data[at]) : -1;
}

int Word(const QByteArray& data, qsizetype at) {
    const int low = Byte(data, at);
    const int high = Byte(data, at + 1);
    // A word that is cut off by the end of the data reads as 0, so a truncated size or position
    // counts as empty.
    return low < 0 || high < 0 ? 0 : low | (high << 8);
}

// The bytes of the colour table that a packed field announces (its top bit set); 0 without one.
int TableBytes(int packed) {
    // The low three bits give the table's entry count as 2^(n+1), at three bytes each; for example
    // 0x87 gives 3 * 256 = 768 bytes. A missing byte (-1) gives 0.
    return packed >= 0 && (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0;
}

Kind KindAt(const QByteArray& data, qsizetype at) {
    switch (Byte(data, at)) {
    case 0x21:
        switch (Byte(data, at + 1)) {
        case 0x01:
            return Kind::PlainText;
        case 0xF9:
            return Kind::GraphicControl;
        case 0xFE:
            return Kind::Comment;
        case 0xFF:
            return Kind::Application;
        default:
            return Kind::Unknown;
        }
    case 0x2C:
        return Kind::Image;
    case 0x3B:
        return Kind::Trailer;
    default:
        return Kind::Unknown;
    }
}

// The length of the sub-block chain at `at`, with its terminator; nullopt when it runs past the data.
std::optional<qsizetype> ChainLength(const QByteArray& data, qsizetype at) {
    qsizetype length = 0;
    for (;;) {
        const int size = Byte(data, at + length);
        if (size < 0)
            return std::nullopt;
        // Each sub-block is a size byte followed by that many bytes. For example 3, a, b, c, 0
        // gives 4 + 1 = 5 bytes with the terminator.
        length += size + 1;
        if (size == 0)
            return length;
    }
}

std::optional<qsizetype> BlockLength(const QByteArray& data, qsizetype at, Kind kind) {
    std::optional<qsizetype> length;
    switch (kind) {
    // The fixed parts before each chain are introducer, label and size byte, plus 11 bytes for an
    // application block (14) or 12 for plain text (15). A graphic control extension is always 8
    // bytes: 2 + size + 4 data + terminator.
    case Kind::Application:
        if (auto chain = ChainLength(data, at + 14))
            length = 14 + *chain;
        break;
    case Kind::Comment:
        if (auto chain = ChainLength(data, at + 2))
            length = 2 + *chain;
        break;
    case Kind::GraphicControl:
        length = 8;
        break;
    case Kind::PlainText:
        if (auto chain = ChainLength(data, at + 15))
            length = 15 + *chain;
        break;
    case Kind::Image: {
        const int packed = Byte(data, at + 9);
        if (packed < 0)
            break;
        const int table = TableBytes(packed);
        // The image's fixed part is 10 bytes; then come its local table and the minimum code size
        // byte, and only then the code chain.
        if (auto chain = ChainLength(data, at + 11 + table))
            length = 11 + table + *chain;
        break;
    }
    case Kind::Trailer:
        length = 1;
        break;
    case Kind::Unknown:
        break;
    }
    // The whole block must end inside the data; otherwise the walk stops here.
    if (!length || *length <= 0 || at + *length > data.size())
        return std::nullopt;
    return length;
}

// Passes one graphic block from `at`; the frame found, with `at` moved past it, or nullopt at the end.
std::optional<Frame> NextFrame(const QByteArray& data, qsizetype& at) {
    Frame frame;
    // A frame begins at its first graphic control extension. A second one before the image is
    // passed over and does not replace the first's delay or disposal.
    bool inBlock = false; // a graphic control extension has begun the block
    for (;;) {
        const Kind kind = KindAt(data, at);
        if (kind == Kind::Trailer || kind == Kind::Unknown)
            return std::nullopt;
        const std::optional<qsizetype> length = BlockLength(data, at, kind);
        if (!length)
            return std::nullopt;
        switch (kind) {
        case Kind::GraphicControl:
            if (!inBlock) {
                frame.start = at;
                frame.delay = Word(data, at + 4);
                frame.disposal = (Byte(data, at + 3) >> 2) & 7;
                inBlock = true;
            }
            break;
        case Kind::Image:
        // A plain-text block also ends a frame, but it sets no rectangle, so its frame keeps the
        // Frame defaults for position and size.
        case Kind::PlainText:
            if (!inBlock)
                frame.start = at;
            if (kind == Kind::Image) {
                frame.left = Word(data, at + 1);
                frame.top = Word(data, at + 3);
                frame.width = Word(data, at + 5);
                frame.height = Word(data, at + 7);
            }
            at += *length;
            frame.end = at;
            return frame;
        default: // application and comment extensions are passed over
            break;
        }
        at += *length;
    }
}

} // namespace

bool IsGif(const QByteArray& data) {
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

int ScreenWidth(const QByteArray& data) {
    return Word(data, 6);
}

int ScreenHeight(const QByteArray& data) {
    return Word(data, 8);
}

int GlobalTableSize(const QByteArray& data) {
    return TableBytes(Byte(data, 10));
}

int BackgroundColour(const QByteArray& data) {
    const int table = GlobalTableSize(data);
    const int index = Byte(data, 11);
    // The colour's three bytes must lie inside the global table. With a 6-byte table (two
    // colours), index 1 needs byte 18 < 19 and is read; index 2 needs byte 21 and gives -1.
    if (table == 0 || index < 0 || 13 + 3 * index + 2 >= 13 + table)
        return -1;
    const qsizetype at = 13 + 3 * index;
    const int r = Byte(data, at), g = Byte(data, at + 1), b = Byte(data, at + 2);
    if (r < 0 || g < 0 || b < 0)
        return -1;
    return (r << 16) | (g << 8) | b;
}

std::vector<Frame> Frames(const QByteArray& data) {
    std::vector<Frame> frames;
    if (!IsGif(data))
        return frames;
    // Blocks begin after the 13-byte header (signature and logical screen descriptor) and the
    // global colour table. An unknown or overrunning block ends the list, so any frames after it
    // are left out.
    qsizetype at = 13 + GlobalTableSize(data);
    while (const std::optional<Frame> frame = NextFrame(data, at))
        frames.push_back(*frame);
    return frames;
}

QByteArray SingleImage(const QByteArray& data, const Frame& frame) {
    const qsizetype head = 13 + GlobalTableSize(data);
    if (frame.start < head || frame.end > data.size() || frame.end <= frame.start)
        return {};
    // A one-image file: the header and global table, the frame's own blocks, then a trailer byte.
    QByteArray file = data.left(head);
    file += data.mid(frame.start, frame.end - frame.start);
    file += char(0x3B);
    return file;
}

namespace {

// The codes of an image's data, least significant bit first, across its sub-blocks.
class CodeReader {
public:
    CodeReader(const QByteArray& data, qsizetype at, qsizetype end) : m_data(data), m_at(at), m_end(end) {}
    // The next code of `bits` bits; -1 when the data has ended.
    int Next(int bits) {
        // Bytes fill m_bits from the top of what is already held, and codes are taken from the
        // bottom. With bits 3 and the byte 10110101, the first code is 101 (5) and the next is 110
        // (6). At most 19 bits are held, so the 32-bit buffer does not overflow.
        while (m_count < bits) {
            if (m_left == 0) {
                const int size = m_at < m_end ? Byte(m_data, m_at++) : -1;
                // A zero size byte (the chain's terminator) or the end of the frame's range ends
                // the codes.
                if (size <= 0)
                    return -1;
                m_left = size;
            }
            const int byte = m_at < m_end ? Byte(m_data, m_at++) : -1;
            if (byte < 0)
                return -1;
            --m_left;
            m_bits |= std::uint32_t(byte) << m_count;
            m_count += 8;
        }
        const int code = static_cast<int>(m_bits & ((1u << bits) - 1));
        m_bits >>= bits;
        m_count -= bits;
        return code;
    }

private:
    const QByteArray& m_data;
    qsizetype m_at, m_end;
    int m_left = 0; // bytes left in the sub-block
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// Where the decoded pixels go: straight into the result when it has the crop's size, else summed into the
// result's pixels and averaged. Rows that arrive in order are summed one result row at a time; an
// interlaced image's rows arrive in passes, so its sums cover the whole result.
class PixelSink {
public:
    PixelSink(QImage& out, const QRect& crop, bool interlaced)
        : m_out(out), m_crop(crop), m_direct(out.size() == crop.size()), m_whole(interlaced) {
        // Sums are needed only when scaling down: one result row for rows in order, or the whole
        // result for interlaced rows.
        if (!m_direct)
            m_sums.assign(std::size_t(out.width()) * (m_whole ? out.height() : 1), Sum{});
    }

    void Put(int x, int y, QRgb colour) {
        if (!m_crop.contains(x, y))
            return;
        const int cx = x - m_crop.x(), cy = y - m_crop.y();
        if (m_direct) {
            reinterpret_cast<QRgb*>(m_out.scanLine(cy))[cx] = colour;
            return;
        }
        // Each crop pixel falls into one result pixel by proportion. For example, with crop width
        // 100 and result width 40, cx 99 gives tx 39.
        const int tx = int(qint64(cx) * m_out.width() / m_crop.width());
        const int ty = int(qint64(cy) * m_out.height() / m_crop.height());
        // Rows in order change ty only upward, so the finished result row is written before its
        // sums are reused.
        if (!m_whole && ty != m_row) {
            Flush();
            m_row = ty;
        }
        Sum& sum = m_sums[std::size_t(m_whole ? ty : 0) * m_out.width() + tx];
        const float alpha = float(qAlpha(colour));
        sum.alpha += alpha;
        sum.red += alpha * float(qRed(colour));
        sum.green += alpha * float(qGreen(colour));
        sum.blue += alpha * float(qBlue(colour));
        sum.count += 1;
    }

    // Writes what is summed into the result.
    void Flush() {
        if (m_direct || m_row < 0)
            return;
        const int rows = m_whole ? m_out.height() : 1;
        for (int r = 0; r < rows; ++r) {
            auto* line = reinterpret_cast<QRgb*>(m_out.scanLine(m_whole ? r : m_row));
            for (int tx = 0; tx < m_out.width(); ++tx) {
                Sum& sum = m_sums[std::size_t(r) * m_out.width() + tx];
                // Colours are averaged weighted by alpha, so transparent pixels do not darken the
                // result. The alpha is the plain mean. A cell whose pixels were all transparent
                // keeps the fill.
                if (sum.count > 0 && sum.alpha > 0)
                    line[tx] = qRgba(int(sum.red / sum.alpha + 0.5f), int(sum.green / sum.alpha + 0.5f),
                                     int(sum.blue / sum.alpha + 0.5f), int(sum.alpha / sum.count + 0.5f));
                sum = Sum{};
            }
        }
        m_row = -1;
    }

    // Marks that something was summed (an interlaced image flushes once, at its end).
    void Started() {
        // Non-interlaced sinks set m_row on their first Put. An interlaced sink has no row change
        // to trigger it, so this keeps the final Flush from being skipped.
        if (m_whole)
            m_row = 0;
    }

private:
    struct Sum {
        float alpha = 0, red = 0, green = 0, blue = 0, count = 0;
    };
    QImage& m_out;
    const QRect m_crop;
    const bool m_direct, m_whole;
    std::vector<Sum> m_sums;
    int m_row = -1; // the result row summed now; -1 none
};

} // namespace

QImage DecodeImage(const QByteArray& data, const Frame& frame, const QRect& crop, QSize size) {
    // The block's extensions up to its image: the graphic control extension's transparent index.
    qsizetype at = frame.start;
    int transparent = -1;
    for (;;) {
        if (at < 0 || at >= frame.end)
            return {};
        const Kind kind = KindAt(data, at);
        if (kind == Kind::Image)
            break;
        if (kind == Kind::Trailer || kind == Kind::Unknown || kind == Kind::PlainText)
            return {};
        // The transparent flag is bit 0 of the extension's packed byte; the index is its fourth
        // data byte.
        if (kind == Kind::GraphicControl && (Byte(data, at + 3) & 1) == 1)
            transparent = Byte(data, at + 6);
        const std::optional<qsizetype> length = BlockLength(data, at, kind);
        if (!length)
            return {};
        at += *length;
    }
    const int width = Word(data, at + 5), height = Word(data, at + 7), packed = Byte(data, at + 9);
    // Only shrinking is done: the result may be no larger than the crop, and the crop must lie
    // inside the image.
    if (width <= 0 || height <= 0 || packed < 0 || crop.isEmpty() ||
        !QRect(0, 0, width, height).contains(crop) || size.width() < 1 || size.height() < 1 ||
        size.width() > crop.width() || size.height() > crop.height())
        return {};
    const bool local = (packed & 0x80) != 0;
    const qsizetype tableAt = local ? at + 10 : 13;
    const int tableBytes = local ? TableBytes(packed) : GlobalTableSize(data);
    // Indices beyond the colour table, or whose bytes are missing, stay opaque black. The table
    // has room for every 12-bit code.
    std::array<QRgb, 4096> colours;
    colours.fill(qRgb(0, 0, 0));
    for (int i = 0; i < tableBytes / 3; ++i) {
        const int r = Byte(data, tableAt + 3 * i), g = Byte(data, tableAt + 3 * i + 1),
                  b = Byte(data, tableAt + 3 * i + 2);
        if (r >= 0 && g >= 0 && b >= 0)
            colours[std::size_t(i)] = qRgb(r, g, b);
    }
    if (transparent >= 0)
        colours[std::size_t(transparent)] = qRgba(0, 0, 0, 0);
    const qsizetype codesAt = at + 10 + (local ? TableBytes(packed) : 0);
    const int minimum = Byte(data, codesAt);
    // Bounds the code size so clear and end fit below 4096 and codes never pass 12 bits.
    if (minimum < 1 || minimum > 11)
        return {};

    QImage out(size, QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    out.fill(Qt::transparent);
    const bool interlaced = (packed & 0x40) != 0;
    PixelSink sink(out, crop, interlaced);
    sink.Started();
    // Rows in the order they arrive: an interlaced image in four passes.
    static constexpr int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
    // A non-interlaced image starts in the last pass, so the pass loop below never runs for it.
    int x = 0, y = 0, pass = interlaced ? 0 : 3;
    bool done = false, any = false;
    const auto put = [&](int index) {
        if (done)
            return;
        any = true;
        sink.Put(x, y, colours[std::size_t(index)]);
        if (++x < width)
            return;
        x = 0;
        y += interlaced ? kPassStep[pass] : 1;
        // For a height of 5, interlaced rows come as 0, then 4, then 2, then 1 and 3; stepping to
        // 5 in the last pass sets done.
        while (interlaced && y >= height && pass < 3)
            y = kPassStart[++pass];
        done = y >= height;
    };

    // The LZW codes: a table of strings, each an earlier string and one more index.
    const int clear = 1 << minimum, end = clear + 1;
    std::vector<std::uint16_t> prefix(4096), suffix(4096), stack(4097);
    for (int i = 0; i < clear; ++i)
        suffix[std::size_t(i)] = std::uint16_t(i);
    CodeReader codes(data, codesAt + 1, frame.end);
    int bits = minimum + 1, next = clear + 2, previous = -1, first = 0;
    while (!done) {
        int code = codes.Next(bits);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            bits = minimum + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code > clear)
                break; // a string before any was made
            put(code);
            previous = first = code;
            continue;
        }
        // A code may name any string made so far, or the one about to be made (code == next);
        // anything higher is invalid and ends the decode.
        if (code > next)
            break;
        const int read = code;
        std::size_t depth = 0;
        if (code == next) { // the string just being made: the previous one and its own first index
            stack[depth++] = std::uint16_t(first);
            code = previous;
        }
        // The string is unwound from its last index to its first onto the stack, then put in
        // reverse. The depth bound keeps a looping prefix chain inside the 4097-entry stack.
        while (code > end && depth < 4096) {
            stack[depth++] = suffix[std::size_t(code)];
            code = prefix[std::size_t(code)];
        }
        // Unwinding must end on a literal index; ending on clear or end means the data is damaged.
        if (code >= clear)
            break;
        first = code;
        stack[depth++] = std::uint16_t(code);
        while (depth > 0)
            put(stack[--depth]);
        // The new string is the previous one plus this string's first index. Bits grow when next
        // reaches 1 << bits: with 3 bits, next 8 moves to 4 bits. At 4096 entries no more strings
        // are added until a clear.
        if (next < 4096) {
            prefix[std::size_t(next)] = std::uint16_t(previous);
            suffix[std::size_t(next)] = std::uint16_t(first);
            ++next;
            if (next == (1 << bits) && bits < 12)
                ++bits;
        }
        // The code as read is kept, not the one substituted for code == next, so the next string
        // extends this whole string.
        previous = read;
    }
    if (!any)
        return {}; // not one pixel: no image
    // Writes the sums still held: the last row, or the whole result for an interlaced image.
    sink.Flush();
    return out;
}

} // namespace GifBlocks
