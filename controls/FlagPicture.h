// A flag picture decoded from a file's bytes, ready for the flag control to show
// (controls/AnimatedPicture.h): a still picture, or the frames of an animated GIF cut out by the block walk
// (controls/GifBlocks.h), each clipped to the GIF's logical screen. A file that claims more than any flag
// needs is refused before anything of that size is decoded: the bounds below cap the file, every picture and
// an animation's frames together, so no file can hold a thread for long. A picture decoded for a display
// size keeps no more pixels than that size shows, whatever the file's size, so a large flag does not stay
// in memory at its own size. Only regular files are read (platform/RegularFile.h).
//
// Thread: any; the results are plain data. The kept pictures have one mutex; decodes run one at a time.
#pragma once

#include "controls/GifBlocks.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace FlagPictures {

// Bytes of a picture file.
constexpr qint64 kMaxFileBytes = 8 << 20;
// Each side of a still picture or a GIF's logical screen, and its area.
constexpr int kMaxSide = 4096;
constexpr qint64 kMaxPixels = 2048 * 2048;
// An animation's frames together, each counted as its logical screen (what the decoder makes of it).
constexpr qint64 kMaxDecodedPixels = 16 * 1024 * 1024;

struct Frame {
    GifBlocks::Frame block; // its rectangle clipped to the logical screen, in the picture's size
    QImage picture;         // the pixels of that rectangle, at most its size
};

struct Picture {
    bool isGif = false;
    QSize size;                // the size it was decoded for: the display's, else the GIF's logical screen
                               // or the still picture's own
    int background = -1;       // a GIF's background colour (0xRRGGBB); -1 without one
    QImage still;              // a still picture, a single-image GIF too
    std::vector<Frame> frames; // an animated GIF's frames that decoded
};

// True when a picture of this size is inside the bounds.
bool Fits(QSize size);

// The picture the bytes hold, for a display of `display`: frames are placed in the display's coordinates
// and no still picture or frame keeps more pixels than its place there has (an empty size: the picture's
// own size). Nothing when they hold none, or claim a size beyond the bounds: a logical screen or still
// picture too large, or more frames than the decoded bound takes. A GIF frame larger than the logical
// screen, or wholly outside it, is left out; one partly outside is clipped to it.
std::optional<Picture> Decode(const QByteArray& data, QSize display = {});
// The picture kept for the file at that display size, as it was when last read; null when none is. The
// file is not looked at, so the user-interface thread may ask.
std::shared_ptr<const Picture> Kept(const QString& path, QSize display);
// Looks at the file: while it is unchanged (its size and modification time) the picture kept for it, else
// it is read and decoded again, kept for every flag control to share (the most recent few) and returned;
// null when it is refused: anything but a regular file, and a file larger than kMaxFileBytes, without being
// read. May wait on the file: call it off the user-interface thread, but for a load that waits.
std::shared_ptr<const Picture> ReadAndKeep(const QString& path, QSize display);

// The bytes of a picture's pixels, and of every picture kept.
qint64 HeldBytes(const Picture& picture);
qint64 KeptBytes();

} // namespace FlagPictures
