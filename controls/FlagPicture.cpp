#include "controls/FlagPicture.h"

#include "platform/PagedImage.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRect>

#include <deque>
#include <mutex>

namespace FlagPictures {

namespace {

// The decoder's own refusal of larger images, in whole MiB above one picture's ARGB pixels.
constexpr int kDecoderLimitMiB = static_cast<int>(kMaxPixels * 4 / (1 << 20)) + 1;

// Decodes one picture file held in memory; nothing when it is none or beyond the bounds.
QImage DecodeOne(const QByteArray& data, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kDecoderLimitMiB);
    // The size the file declares is checked before a pixel is decoded.
    const QSize declared = reader.size();
    if (declared.isValid() && !Fits(declared))
        return {};
    // Into pages of their own where the decoder tells its format first: the picture at the file's size goes
    // back to the system once it is scaled to its place, and the reader's heap keeps nothing of it.
    QImage image = declared.isValid() ? platform::PagedImage(declared, reader.imageFormat()) : QImage();
    if (!reader.read(&image) || image.isNull() || !Fits(image.size()))
        return {};
    return image;
}

// Pixels kept for a place of `place`: no more than the place has in either direction.
QImage Within(const QImage& pixels, QSize place) {
    const QSize kept(std::min(pixels.width(), place.width()), std::min(pixels.height(), place.height()));
    if (kept == pixels.size())
        return pixels;
    return pixels.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A rectangle of the logical screen in the display's coordinates.
QRect ToDisplay(const QRect& rect, QSize screen, QSize display) {
    if (screen == display)
        return rect;
    const double sx = double(display.width()) / screen.width();
    const double sy = double(display.height()) / screen.height();
    return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy).toAlignedRect();
}

std::optional<Picture> DecodeGif(const QByteArray& data, QSize display) {
    Picture picture;
    picture.isGif = true;
    const QSize screenSize(GifBlocks::ScreenWidth(data), GifBlocks::ScreenHeight(data));
    if (!Fits(screenSize))
        return std::nullopt;
    picture.size = display.isEmpty() ? screenSize : display;
    picture.background = GifBlocks::BackgroundColour(data);
    const QRect screen(QPoint(), screenSize);

    const std::vector<GifBlocks::Frame> blocks = GifBlocks::Frames(data);
    struct Kept {
        GifBlocks::Frame block;
        QRect own;
    };
    std::vector<Kept> kept;
    for (const GifBlocks::Frame& block : blocks) {
        if (block.width <= 0 || block.height <= 0 || block.width > screen.width() ||
            block.height > screen.height())
            continue;
        const QRect own = QRect(block.left, block.top, block.width, block.height) & screen;
        if (!own.isEmpty())
            kept.push_back({block, own});
    }
    if (kept.empty())
        return std::nullopt;
    if (blocks.size() == 1) {
        picture.still = Within(DecodeOne(data, "GIF"), picture.size);
        if (picture.still.isNull())
            return std::nullopt;
        return picture;
    }
    const qint64 area = qint64(screen.width()) * screen.height();
    if (qint64(kept.size()) > kMaxDecodedPixels / area)
        return std::nullopt;
    for (const Kept& k : kept) {
        // Decoded straight into what the frame's place on the display can show: no picture of the frame's
        // own size is made.
        const QRect at = ToDisplay(k.own, screenSize, picture.size);
        const QRect crop = k.own.translated(-k.block.left, -k.block.top);
        const QImage pixels = GifBlocks::DecodeImage(
            data, k.block, crop,
            QSize(std::min(crop.width(), at.width()), std::min(crop.height(), at.height())));
        if (pixels.isNull())
            continue; // a frame that does not decode is left out
        GifBlocks::Frame placed = k.block;
        placed.left = at.x();
        placed.top = at.y();
        placed.width = at.width();
        placed.height = at.height();
        picture.frames.push_back({placed, pixels});
    }
    if (picture.frames.empty())
        return std::nullopt;
    return picture;
}

struct KeptPicture {
    QString path;
    QSize display;
    platform::FileStamp stamp;
    std::shared_ptr<const Picture> picture;
};

// The pictures kept, the most recent last: two flags on each screen and the winner's on the displays.
constexpr std::size_t kKeptPictures = 12;

// Made once and never destroyed: a reader left behind on a file that hangs may still come back to it
// while the program ends.
struct Store {
    std::mutex lock; // guards kept
    std::deque<KeptPicture> kept;
    std::mutex decoding; // one decode at a time: two screens asking for one flag decode it once
};
Store& TheStore() {
    static Store& store = *new Store;
    return store;
}

std::shared_ptr<const Picture> Find(const QString& path, QSize display, const platform::FileStamp* stamp) {
    Store& store = TheStore();
    std::lock_guard lock(store.lock);
    for (auto k = store.kept.rbegin(); k != store.kept.rend(); ++k)
        if (k->path == path && k->display == display && (!stamp || k->stamp == *stamp))
            return k->picture;
    return nullptr;
}

void Forget(const QString& path) {
    Store& store = TheStore();
    std::lock_guard lock(store.lock);
    std::erase_if(store.kept, [&](const KeptPicture& k) { return k.path == path; });
}

} // namespace

bool Fits(QSize size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

std::optional<Picture> Decode(const QByteArray& data, QSize display) {
    if (data.size() > kMaxFileBytes)
        return std::nullopt;
    if (GifBlocks::IsGif(data))
        return DecodeGif(data, display);
    Picture picture;
    picture.still = DecodeOne(data, nullptr);
    if (picture.still.isNull())
        return std::nullopt;
    picture.size = display.isEmpty() ? picture.still.size() : display;
    picture.still = Within(picture.still, picture.size);
    return picture;
}

std::shared_ptr<const Picture> Kept(const QString& path, QSize display) {
    return Find(path, display, nullptr);
}

std::shared_ptr<const Picture> ReadAndKeep(const QString& path, QSize display) {
    const std::optional<platform::FileStamp> now = platform::RegularFileStamp(path);
    if (!now) {
        Forget(path);
        return nullptr;
    }
    if (std::shared_ptr<const Picture> kept = Find(path, display, &*now))
        return kept;
    // In pages of their own: the reader's heap keeps nothing of a large file once it is decoded.
    platform::FileBytes bytes;
    platform::FileStamp stamp;
    if (platform::ReadRegularFile(path, kMaxFileBytes, bytes, &stamp) != platform::FileRead::Ok) {
        Forget(path);
        return nullptr;
    }
    Store& store = TheStore();
    std::lock_guard decoding(store.decoding);
    // Another reader may have decoded the same file for the same size while this one waited.
    if (std::shared_ptr<const Picture> kept = Find(path, display, &stamp))
        return kept;
    std::optional<Picture> read = Decode(bytes.view(), display);
    if (!read) {
        Forget(path);
        return nullptr;
    }
    auto picture = std::make_shared<const Picture>(std::move(*read));
    std::lock_guard lock(store.lock);
    std::erase_if(store.kept, [&](const KeptPicture& k) { return k.path == path && k.display == display; });
    store.kept.push_back({path, display, stamp, picture});
    if (store.kept.size() > kKeptPictures)
        store.kept.pop_front();
    return picture;
}

qint64 HeldBytes(const Picture& picture) {
    qint64 bytes = picture.still.sizeInBytes();
    for (const Frame& frame : picture.frames)
        bytes += frame.picture.sizeInBytes();
    return bytes;
}

qint64 KeptBytes() {
    Store& store = TheStore();
    std::lock_guard lock(store.lock);
    qint64 bytes = 0;
    for (const KeptPicture& k : store.kept)
        bytes += HeldBytes(*k.picture);
    return bytes;
}

} // namespace FlagPictures
