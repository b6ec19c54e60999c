/*
 * Paints three frameless result pop-ups from the global match record: a superiority verdict, a
 * public result and an operator copy of the result. Each constructor loads a background picture
 * chosen from the record and sets the window geometry. The two result windows also start loading a
 * flag into a child CAnimatedPicture. Each paintEvent draws the stretched background, then a table
 * of per-side values with headers and CHUNG/HONG row labels, then a verdict or a coloured winner
 * line. m_bFlagShown is shared by the constructor, the pictureReady handler and paintEvent: it
 * starts as ShowFlagPictureSoon's answer and drops to false if the picture later reports it did
 * not show. Every paint reads g_pMatchData afresh and draws only the background when it is null.
 */
#include "screens/ResultPopups.h"

#include "app/ColorRef.h"
#include "app/DisplayFont.h"
#include "app/MatchData.h"
#include "app/PngResource.h"
#include "controls/AnimatedPicture.h"
#include "match/WinnerDisplayRules.h"
#include "screens/ExtScrDlg.h"
#include "screens/FittedText.h"
#include "screens/ResultPopupRules.h"

#include <QPainter>

using namespace ResultPopups;

namespace {

// White as a COLORREF; each Text call converts it through ColorFromRef.
constexpr COLORREF kWhite = 0xFFFFFF;

// Black under the picture, the picture stretched over the pop-up's whole size, whatever that size is.
void PaintBackground(QPainter& p, const QRect& area, const QImage& background) {
    // Without smooth transforms the stretched background would be scaled by nearest pixel and look
    // blocky.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The widgets set WA_OpaquePaintEvent, so Qt does not clear them first; this fill covers a
    // missing picture and any transparent parts of one.
    p.fillRect(area, Qt::black);
    if (!background.isNull())
        p.drawImage(area, background);
}

// The loaded image is copied out of the owning pointer; a failed load gives a null QImage, which
// PaintBackground skips, leaving black.
QImage Png(int id) {
    const std::unique_ptr<QImage> image = LoadPngResource(id);
    return image ? *image : QImage();
}

// The same as Png for bitmap resources; the operator copy loads its side mark this way on each
// paint.
QImage Bitmap(int id) {
    const std::unique_ptr<QImage> image = LoadBitmapResource(id);
    return image ? *image : QImage();
}

void Text(QPainter& p, const QRect& rect, const QFont& font, COLORREF colour, const QString& text) {
    // Empty text is skipped before the painter's font and pen are touched.
    if (text.isEmpty())
        return;
    p.setFont(font);
    p.setPen(ColorFromRef(colour));
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// A label fitted to its box: smaller, never under half its size, then elided.
void Label(QPainter& p, const QRect& rect, const QFont& font, COLORREF colour, const QString& text) {
    // The minimum size is half the font's pixel size, so a 40 px label never drops below 20 px
    // before it is elided; only the box width is fitted.
    const FittedText fitted = FitText(text, font, rect.width(), font.pixelSize() / 2);
    Text(p, rect, fitted.font, colour, fitted.text);
}

// The values in white, each column's header above it and each row's side to its left (from labelLeft).
void PaintTable(QPainter& p, const Table& table, const QFont& font, int labelLeft,
                const std::function<QRect(int column, int side)>& cell) {
    QFont labelFont = font;
    // Headers and row labels use 4/7 of the value font, for example 70 px values give 40 px labels
    // and 47 px give 26 px.
    labelFont.setPixelSize(font.pixelSize() * 4 / 7);
    // The chung column count drives the loop; side 0 of each cell holds the chung value and side 1
    // the hong value.
    for (std::size_t c = 0; c < table.chung.size(); ++c) {
        Text(p, cell(static_cast<int>(c), 0), font, kWhite, table.chung[c]);
        Text(p, cell(static_cast<int>(c), 1), font, kWhite, table.hong[c]);
        // There may be fewer headers than columns; the extra columns get no header.
        if (c < table.headers.size())
            Label(p, HeaderRect(cell(static_cast<int>(c), 0)), labelFont, kWhite, table.headers[c]);
    }
    // Both row labels are placed from column 0's cells, so they line up with the first value of
    // their row, starting at labelLeft.
    Label(p, RowLabelRect(cell(0, 0), labelLeft), labelFont, kChungOnDark, QStringLiteral("CHUNG"));
    Label(p, RowLabelRect(cell(0, 1), labelLeft), labelFont, kHongOnDark, QStringLiteral("HONG"));
}

// The winner line on its box, and the frame of the flag beside it when the flag is shown.
void PaintWinnerLine(QPainter& p, const WinnerLine& line, const QRect& box, const QFont& font,
                     const QRect& flagFrame) {
    p.fillRect(box, ColorFromRef(line.back));
    // A long name shrinks to its line, then is elided with a mark; its nation code stays whole.
    const int margin = box.height() / 10;
    const FittedText fitted =
        FitNameWithCode(line.name, line.code, font, box.width() - 2 * margin, font.pixelSize() / 2);
    // The fitted text is centred on the whole box, not on the width reduced by the margins.
    Text(p, box, fitted.font, line.text_colour, fitted.text);
    // A null frame means no flag is shown, so no outline is drawn.
    if (!flagFrame.isNull()) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        // A stroked QRect is one pixel wider and taller than the rect, so growing it up and left
        // by one puts the 1 px outline just outside every edge of the flag's pixels.
        p.drawRect(flagFrame.adjusted(-1, -1, 0, 0));
    }
}

// A flag that turns out not to show leaves the winner line to its text.
void FollowFlag(QWidget& display, CAnimatedPicture& flag, bool& flagShown) {
    // The lambda holds references to the window, its flag and the window's flag state; the window
    // is the connection context, so the connection ends when the window is destroyed.
    QObject::connect(&flag, &CAnimatedPicture::pictureReady, &display,
                     [&display, &flag, &flagShown](bool shown) {
                         // Only a failed picture changes anything; a shown one leaves the layout
                         // as it is.
                         if (shown)
                             return;
                         flag.hide();
                         flagShown = false;
                         // The repaint lets paintEvent widen the winner line and drop the flag
                         // frame.
                         display.update();
                     });
}

} // namespace

// ---- superiority ----

CTK_GRndSupDlg::CTK_GRndSupDlg(int left, int top, int right, int bottom, int mode, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_nMode(mode) {
    // paintEvent fills every pixel, so Qt need not erase before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Superiority"));
    if (g_pMatchData) {
        // The background id is kept along with the picture loaded from it.
        m_nBackground = SuperiorityBackground(*g_pMatchData, mode);
        m_background = Png(m_nBackground);
    }
    // right and bottom are exclusive: corners (100, 50, 500, 350) give a 400 x 300 window.
    setGeometry(left, top, right - left, bottom - top);
}

// Replaces the constructor's geometry with the rectangle the record gives; with no record the
// window stays where it was.
void CTK_GRndSupDlg::PlaceOnScreen() {
    if (g_pMatchData)
        setGeometry(SuperiorityRect(*g_pMatchData));
}

void CTK_GRndSupDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p, rect(), m_background);
    const MatchData* md = g_pMatchData;
    if (!md)
        return;
    // Resolution setting 1 selects the smaller fonts and the small cell layout.
    const bool small = md->nDisplayResolution == 1;
    PaintTable(p, SuperiorityTable(*md, m_nMode), DisplayFont(small ? 47 : 70), 10,
               [&](int column, int side) { return SuperiorityCell(small, m_nMode, column, side); });
    // The verdict's text and colour both come from the record's winning side.
    const Verdict verdict = SuperiorityVerdict(md->nWinSide);
    Text(p, SuperiorityVerdictRect(small, m_nMode), DisplayFont(small ? 90 : 120), verdict.colour,
         verdict.text);
}

// ---- public result ----

CTK_GRndWinDispDlg::CTK_GRndWinDispDlg(int left, int top, int right, int bottom, int mode, int winner,
                                       int criterion, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_nMode(mode), m_nWinner(winner),
      m_nCriterion(criterion), m_strTitle(title), m_pFlag(new CAnimatedPicture(this)) {
    // The whole window is painted in paintEvent, so no erase is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Result"));
    // The flag starts hidden so nothing shows before its picture is loaded.
    m_pFlag->hide();
    if (g_pMatchData)
        m_background = Png(ResultBackground(*g_pMatchData, false, mode));
    setGeometry(left, top, right - left, bottom - top);
    // The failure handler is connected before the flag load starts, so a later pictureReady(false)
    // is not missed.
    FollowFlag(*this, *m_pFlag, m_bFlagShown);
    if (g_pMatchData) {
        const WinnerLine line = WinnerLineOf(*g_pMatchData, WinnerShown());
        m_bFlagShown = ShowFlagPictureSoon(*m_pFlag, line.flagPath, PublicFlagRect(Small()));
    }
}

// Mode 1 shows the winner passed to the constructor; other modes show the record's winning side,
// or -1 without a record.
int CTK_GRndWinDispDlg::WinnerShown() const {
    return m_nMode == 1 ? m_nWinner : (g_pMatchData ? g_pMatchData->nWinSide : -1);
}

void CTK_GRndWinDispDlg::PlaceOnScreen() {
    if (g_pMatchData)
        setGeometry(PublicScreenRect(*g_pMatchData));
}

void CTK_GRndWinDispDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p, rect(), m_background);
    const MatchData* md = g_pMatchData;
    if (!md)
        return;
    const bool small = Small();
    // Only mode 1 has a round caption, built from the current round, for example "ROUND 2".
    if (m_nMode == 1)
        Text(p, PublicRoundCaptionRect(small), DisplayFont(small ? 60 : 90), kWhite,
             QStringLiteral("ROUND %1").arg(md->nCurRound));
    // Mode 1 uses the caller's title; other modes take the title from WinnerDisplayRules.
    Text(p, PublicTitleRect(small, m_nMode), DisplayFont(small ? 40 : 60), 0xFFFFFF,
         m_nMode == 1 ? m_strTitle : WinnerDisplayRules::TitleText(*md));
    // Mode 1 tabulates one round by the given criterion; other modes show the whole match.
    const Table table = m_nMode == 1 ? RoundTable(*md, m_nCriterion) : MatchTable(*md);
    PaintTable(p, table, DisplayFont(small ? 47 : 70), small ? 163 : 245,
               [&](int column, int side) { return PublicCell(small, m_nMode, column, side); });
    // The winner line's box depends on m_bFlagShown, so a flag failure reported later moves it.
    PaintWinnerLine(p, WinnerLineOf(*md, WinnerShown()), PublicWinnerLineRect(small, m_bFlagShown),
                    DisplayFont(small ? 60 : 90), m_bFlagShown ? PublicFlagRect(small) : QRect());
}

// ---- operator copy ----

CTK_GRndWinDispDlg_OP::CTK_GRndWinDispDlg_OP(int mode, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_nMode(mode),
      m_pFlag(new CAnimatedPicture(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Result"));
    m_pFlag->hide();
    // Connected before the flag load starts, as in the public window.
    FollowFlag(*this, *m_pFlag, m_bFlagShown);
    if (g_pMatchData) {
        m_background = Png(ResultBackground(*g_pMatchData, true, mode));
        // The operator copy always shows the record's winning side, whatever the mode.
        const WinnerLine line = WinnerLineOf(*g_pMatchData, g_pMatchData->nWinSide);
        m_bFlagShown = ShowFlagPictureSoon(*m_pFlag, line.flagPath, OperatorFlagRect());
    }
    // There is no rectangle parameter, so the window is placed from the record straight away.
    PlaceOnScreen();
}

void CTK_GRndWinDispDlg_OP::PlaceOnScreen() {
    if (g_pMatchData)
        setGeometry(OperatorRect(*g_pMatchData));
}

// Returns the resource id of the mark bitmap to draw, or 0 for none; only mode 1 with a record can
// show one.
int CTK_GRndWinDispDlg_OP::MarkShown() const {
    if (m_nMode != 1 || !g_pMatchData)
        return 0;
    const int side = TotalsMarkSide(*g_pMatchData);
    // Side 0 maps to 928 and side 1 to 930; any other side returns 0 and no mark is drawn.
    return side == 0 ? 928 : side == 1 ? 930 : 0;
}

void CTK_GRndWinDispDlg_OP::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p, rect(), m_background);
    const MatchData* md = g_pMatchData;
    if (!md)
        return;
    // The operator window has one fixed size, so its title box and fonts are constants.
    Text(p, QRect(304, 63, 411, 55), DisplayFont(32), 0xFFFFFF, WinnerDisplayRules::TitleText(*md));
    const Table table = m_nMode == 1 ? TotalsTable(*md) : MatchTable(*md);
    PaintTable(p, table, DisplayFont(37), 130,
               [&](int column, int side) { return OperatorCell(m_nMode, column, side); });
    // The mark id is mapped back to its side to find the rectangle, and the bitmap is loaded again
    // on every paint.
    if (const int mark = MarkShown())
        p.drawImage(OperatorMarkRect(mark == 928 ? 0 : 1), Bitmap(mark));
    QFont lineFont = DisplayFont(48);
    PaintWinnerLine(p, WinnerLineOf(*md, md->nWinSide), OperatorWinnerLineRect(m_bFlagShown), lineFont,
                    m_bFlagShown ? OperatorFlagRect() : QRect());
}
