/*
 * Fits one line of text to a width or a box by lowering the font's pixel size one step at a time,
 * from its own size down to a floor, and elides the end if the text still does not fit. FitText
 * and FitNameWithCode judge the fit by the measured advance alone. FitTextInBox also draws each
 * size it tries and checks the ink against a margin. FitNameWithCode elides only the name and
 * keeps the bracketed code whole.
 */
#include "screens/FittedText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

int StartSize(const QFont& font) {
    // A font set in points reports a pixel size of -1, so it is tried at 1 pixel only.
    return font.pixelSize() > 0 ? font.pixelSize() : 1;
}

// Whether the glyphs drawn in the box keep the margin on every side. Drawn, not measured: a line's
// height and its glyphs' extent depend on the fallback faces the letters take.
bool InkInside(const QString& text, const QFont& font, QSize box, int flags, int margin) {
    // One byte per pixel: any nonzero byte is ink.
    QImage canvas(box, QImage::Format_Alpha8);
    canvas.fill(0);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.drawText(QRect(QPoint(0, 0), box), flags, text);
    }
    const int width = box.width(), height = box.height();
    for (int y = 0; y < height; ++y) {
        const uchar* row = canvas.constScanLine(y);
        // Any ink in the top or bottom margin rows fails the fit.
        const bool edgeRow = y < margin || y >= height - margin;
        for (int x = 0; x < width; ++x)
            if (row[x] != 0 && (edgeRow || x < margin || x >= width - margin))
                return false;
    }
    return true;
}

} // namespace

FittedText FitText(const QString& text, const QFont& font, int width, int floorPixels) {
    QFont fitted = font;
    int size = StartSize(font);
    // A font already below the floor lowers the floor to its size. For example, a start of 10 and
    // floorPixels of 13 give a floor of 10, so only one size is tried.
    const int floor = std::min(size, std::max(1, floorPixels));
    for (;;) {
        fitted.setPixelSize(size);
        if (QFontMetricsF(fitted).horizontalAdvance(text) <= width || size <= floor)
            break;
        --size;
    }
    const QFontMetricsF metrics(fitted);
    if (metrics.horizontalAdvance(text) <= width)
        return {fitted, text};
    return {fitted, metrics.elidedText(text, Qt::ElideRight, width)};
}

FittedText FitTextInBox(const QString& text, const QFont& font, QSize box, int flags, int floorPixels,
                        int margin) {
    margin = std::max(0, margin);
    // For example, a box 100 wide with a margin of 2 leaves 96 for the advance test.
    const int width = box.width() - 2 * margin;
    if (text.isEmpty() || width <= 0 || box.height() <= 2 * margin)
        return {font, text};
    QFont fitted = font;
    const int start = StartSize(font);
    const int floor = std::min(start, std::max(1, floorPixels));
    for (int size = start; size >= floor; --size) {
        fitted.setPixelSize(size);
        // The advance rules out most sizes before anything is drawn.
        if (QFontMetricsF(fitted).horizontalAdvance(text) <= width &&
            InkInside(text, fitted, box, flags, margin))
            return {fitted, text};
    }
    // The floor size is kept even when its ink fails. The elided text is not checked again.
    fitted.setPixelSize(floor);
    return {fitted, QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, width)};
}

QString NameWithCode(const QString& name, const QString& code) {
    const QString trimmed = code.trimmed();
    return trimmed.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, trimmed);
}

FittedText FitNameWithCode(const QString& name, const QString& code, const QFont& font, int width,
                           int floorPixels) {
    const QString whole = NameWithCode(name, code);
    FittedText fitted = FitText(whole, font, width, floorPixels);
    if (fitted.text == whole)
        return fitted;
    // With an empty name this gives " (CODE)", leading space included, or empty if the code is
    // blank.
    const QString tail = NameWithCode(QString(), code);
    const QFontMetricsF metrics(fitted.font);
    const qreal room = width - metrics.horizontalAdvance(tail);
    // If the room cannot hold even the ellipsis, the whole-line elision from FitText stands.
    if (tail.isEmpty() || room <= metrics.horizontalAdvance(QChar(0x2026)))
        return fitted; // no room for the name beside its code: the line is elided as a whole
    fitted.text = metrics.elidedText(name, Qt::ElideRight, room) + tail;
    return fitted;
}
