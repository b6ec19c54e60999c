// Pictures in pages of their own: a decoder given one decodes into it, line for line as into a picture of
// its own, and the pages outlive every copy.
#include "platform/PagedImage.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

TEST(PagedImageTest, ADecoderFillsItAsItFillsAPictureOfItsOwn) {
    // Odd widths: lines of every depth padded as the picture's own allocation pads them.
    for (const QImage::Format format :
         {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB888,
          QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(format));
        QImage original(7, 5, QImage::Format_ARGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                original.setPixel(x, y, qRgba(30 * x, 40 * y, 255 - 30 * x, x == y ? 255 : 200));
        original = original.convertToFormat(format);
        QByteArray png;
        QBuffer out(&png);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(original.save(&out, "PNG"));

        QBuffer in(&png);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QImageReader reader(&in, "PNG");
        QImage paged = platform::PagedImage(reader.size(), reader.imageFormat());
        ASSERT_FALSE(paged.isNull());
        const uchar* pages = paged.constBits();
        EXPECT_EQ(paged.bytesPerLine(), QImage(reader.size(), reader.imageFormat()).bytesPerLine());
        ASSERT_TRUE(reader.read(&paged));
        EXPECT_EQ(paged.constBits(), pages) << "decoded into the pages";
        const QImage copy = paged;
        paged = QImage();
        EXPECT_EQ(copy.convertToFormat(QImage::Format_ARGB32),
                  QImage::fromData(png).convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_TRUE(platform::PagedImage(QSize(0, 4), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(platform::PagedImage(QSize(4, 4), QImage::Format_Invalid).isNull());
}

} // namespace
