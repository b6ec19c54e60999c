#include "controls/MyStatic.h"

#include "app/ColorRef.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>

int DrawFormat::ToQt(UINT format) {
    int flags = 0;
    if (format & Center)
        flags |= Qt::AlignHCenter;
    else if (format & Right)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & VCenter)
        flags |= Qt::AlignVCenter;
    else if (format & Bottom)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & SingleLine)
        flags |= Qt::TextSingleLine;
    else if (format & WordBreak)
        flags |= Qt::TextWordWrap;
    return flags;
}

CMyStatic::CMyStatic(QWidget* parent) : QLabel(parent) {
    // The label draws its text as it is: nothing in it is markup to look for at every change.
    setTextFormat(Qt::PlainText);
}

void CMyStatic::SetText(const QString& text) {
    if (text == QLabel::text())
        return;
    const QRect changed = isVisible() ? ChangedPart(text) : QRect();
    if (changed.isEmpty() || changed == rect()) {
        setText(text); // repaints the whole label
        return;
    }
    // In a round's last ten seconds the clock's text changes every 10 ms, mostly in its last digit: a repaint
    // of the whole label, and its hand-over to the screen, was most of what the screens cost then. The label
    // takes the text without asking for a repaint, and the changed glyphs are repainted.
    const bool updatesWereDisabled = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
    update(changed);
}

QRect CMyStatic::ChangedPart(const QString& text) const {
    // The glyphs of both texts as the label places them from its kept glyphs; a text they cannot place
    // (a kerned pair, a letter of another face) is repainted whole.
    const CStaticPictures::Look was = CurrentLook();
    if (was.textBack != was.fill || !CStaticPictures::Keepable(was))
        return {};
    CStaticPictures::Look is = was;
    is.text = text;
    CStaticPictures& pictures = CStaticPictures::Shared();
    const std::optional<QGlyphRun> from = pictures.Composed(was);
    const std::optional<QGlyphRun> to = pictures.Composed(is);
    if (!from || !to)
        return {};
    const QList<quint32> fromGlyphs = from->glyphIndexes(), toGlyphs = to->glyphIndexes();
    const QList<QPointF> fromAt = from->positions(), toAt = to->positions();
    // Each changed glyph's ink with a margin for its smoothing, over the label's whole height.
    const auto box = [this](const QGlyphRun& run, quint32 glyph, QPointF at) {
        const QRectF ink = run.rawFont().boundingRect(glyph).translated(at);
        return QRect(QPoint(static_cast<int>(std::floor(ink.left())) - 2, 0),
                     QPoint(static_cast<int>(std::ceil(ink.right())) + 2, height() - 1));
    };
    QRect changed;
    for (qsizetype i = 0; i < std::max(fromGlyphs.size(), toGlyphs.size()); ++i) {
        const bool inFrom = i < fromGlyphs.size(), inTo = i < toGlyphs.size();
        if (inFrom && inTo && fromGlyphs[i] == toGlyphs[i] && fromAt[i] == toAt[i])
            continue;
        if (inFrom)
            changed |= box(*from, fromGlyphs[i], fromAt[i]);
        if (inTo)
            changed |= box(*to, toGlyphs[i], toAt[i]);
    }
    return changed & rect();
}

void CMyStatic::SetColours(COLORREF text, COLORREF back) {
    m_crText = text;
    m_crTextBk = back;
    m_crFill = back;
    update();
}

CStaticPictures::Look CMyStatic::CurrentLook() const {
    const QFont& own = m_pFont ? *m_pFont : (parentWidget() ? parentWidget()->font() : QLabel::font());
    return {text(),
            own.resolve(font()),
            DrawFormat::ToQt(m_nFormat),
            size(),
            ColorFromRef(m_crFill).rgb(),
            ColorFromRef(m_crTextBk).rgb(),
            ColorFromRef(m_crText).rgb()};
}

void CMyStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CStaticPictures::Look look = CurrentLook();
    // A picture is of the label's own pixels: a scaled painter (a monitor with a device pixel ratio other
    // than 1, a scaled render) draws the label as it comes.
    const QTransform t = painter.deviceTransform();
    const bool wholePixels =
        t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (!wholePixels || devicePixelRatioF() != 1.0 || !CStaticPictures::Keepable(look)) {
        CStaticPictures::DrawDirect(painter, look);
        return;
    }
    CStaticPictures::Shared().Paint(painter, look);
}
