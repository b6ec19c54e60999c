/*
 * Gives the rectangles of the scoreboard's areas in client pixels for each Layout. AreaRect finds
 * an id in one table that holds a small rectangle, a large one and an optional round-win one; the
 * small rectangle can be derived at two-thirds of the large. The name rectangles, round rows and
 * round marks are cut or moved against the centre column and stripe taken from
 * ArtworkPaint::PublicBands, so they keep off the board's own artwork. Tile, header, round-row,
 * mark and clock geometry come from per-layout constants picked by switch, with the round-win
 * one-judge layout returned after the switch. Every function here depends only on its arguments.
 */
#include "screens/ScoreboardLayout.h"

#include "app/MatchData.h"
#include "resources/ArtworkPainters.h"

#include <algorithm>
#include <array>

namespace Scoreboard {

namespace {

// One area: its place at 1280 x 720 and at 1920 x 1080, and where the one-judge round-win layout differs.
// A width of -1 in the small layout puts the area at 2/3 of its large place: the team-match areas and the
// round-win system's counts, which lie in the free band below the scores.
struct AreaRow {
    // The Area id the row answers for in AreaRect.
    int id;
    // small is for 1280 x 720 and large for 1920 x 1080; a small width of -1 marks a row scaled
    // from large.
    QRect small, large;
    // A null rectangle here means the round-win layout uses the large rectangle.
    QRect roundWin = {};
};

// Right-side areas are written from these widths, for example W1 - 118 = 1162.
constexpr int W1 = 1280;
constexpr int W2 = 1920;
// Only the width of -1 is read; it is not a null rectangle, so it can never be taken for a missing
// round-win entry.
const QRect kScaled(0, 0, -1, 0);

// The first row with the asked id wins; an id that no row has gives an empty rectangle.
const AreaRow kAreas[] = {
    {Title, {290, 0, 780, 77}, {390, 0, 1140, 115}},
    {LevelPunch, {1064, 30, 44, 33}, {1597, 40, 65, 48}},
    {LevelHead, {1134, 30, 44, 33}, {1702, 40, 65, 48}},
    {LevelBody, {1204, 30, 44, 33}, {1807, 40, 65, 48}},
    {IndicatorRight, {W1 - 118, 491, 88, 88}, {W2 - 182, 762, 130, 130}, {W2 - 152, 1178, 130, 130}},
    {IndicatorLeft, {39, 491, 88, 88}, {58, 762, 130, 130}, {-148, 1178, 130, 130}},
    {FlagLeft, {6, 89, 150, 100}, {14, 130, 222, 148}},
    {FlagRight, {1124, 89, 150, 150}, {1684, 130, 222, 222}},
    {FlagFrameLeft, {5, 88, 152, 102}, {13, 129, 224, 150}},
    {FlagFrameRight, {1123, 88, 152, 102}, {1683, 129, 224, 150}},
    {NationLeft, {0, 185, 163, 60}, {0, 280, 239, 90}, {0, 295, 239, 90}},
    {NationRight, {1117, 185, 163, 60}, {1681, 280, 239, 90}, {1681, 295, 239, 90}},
    {NameLeft, {170, 77, 455, 122}, {240, 118, 720, 178}},
    {NameRight, {653, 77, 455, 122}, {960, 118, 720, 178}},
    {RoundCaption, {493, 563, 294, 58}, {739, 845, 442, 90}},
    {RoundNumber, {615, 633, 50, 70}, {912, 945, 96, 120}},
    {MatchCaption, {493, 198, 294, 58}, {739, 295, 442, 90}},
    {ContestNo, {493, 256, 294, 58}, {739, 385, 442, 90}},
    {ReplayCardLeft, {284, 527, 59, 51}, {430, 805, 89, 78}, {430, 321, 89, 78}},
    {ReplayCardRight, {918, 527, 59, 51}, {1363, 805, 89, 78}, {1363, 321, 89, 78}},
    {ScoreLeft, {165, 219, 330, 400}, {240, 370, 485, 560}},
    {ScoreRight, {787, 219, 330, 400}, {1180, 370, 485, 560}},
    {PenaltyLeft, {25, 630, 105, 70}, {37, 940, 150, 120}, {25, 950, 150, 120}},
    {PenaltyRight, {1150, 630, 105, 70}, {1723, 940, 150, 120}, {1752, 950, 150, 120}},
    {PenaltyCaptionLeft, {15, 510, 125, 75}, {22, 770, 170, 120}, {10, 780, 170, 120}},
    {PenaltyCaptionRight, {1140, 510, 125, 75}, {1708, 770, 170, 120}, {1737, 780, 170, 120}},
    {RoundWinsCounterLeft, {165, 401, 325, 195}, {245, 590, 485, 300}, {181, 570, 554, 350}},
    {RoundWinsCounterRight, {787, 401, 330, 195}, {1185, 590, 485, 300}, {1178, 570, 553, 350}},
    {Clock, {493, 330, 294, 170}, {741, 508, 430, 208}, {745, 512, 422, 190}},
    {Notice, {493, 198, 294, 132}, {735, 289, 442, 213}},
    {TimeOut, {493, 500, 294, 67}, {735, 722, 442, 100}},
    {Doctor, {423, 330, 434, 170}, {244, 107, 1430, 182}},
    {HitCountLeft, kScaled, {525, 950, 150, 120}, {605, 750, 150, 120}},
    {HitCountRight, kScaled, {1236, 950, 150, 120}, {1166, 750, 150, 120}},
    {RoundsWonLeft, kScaled, {291, 950, 150, 120}, {741, 930, 150, 120}},
    {RoundsWonRight, kScaled, {1481, 950, 150, 120}, {1031, 930, 150, 120}},
    // The tags stand between the video-replay cards and the centre panel, and on the one-judge board
    // between the team penalties and the hit counts.
    {TagLeft, kScaled, {596, 780, 130, 100}, {400, 760, 190, 120}},
    {TagRight, kScaled, {1194, 780, 130, 100}, {1330, 760, 190, 120}},
    {TeamPenaltyLeft, kScaled, {245, 780, 150, 100}, {245, 760, 140, 120}},
    {TeamPenaltyRight,
     {1030, 520, 100, 66},
     {1532, 780, 150, 100},
     {1532, 760, 140, 120}}, // clear of the 1280 card
    {HitBoxLeftOuter, {240, 623, 50, 68}, {360, 935, 75, 102}},
    {HitBoxLeftInner, {337, 623, 50, 68}, {505, 935, 75, 102}},
    {HitBoxRightOuter, {W1 - 290, 623, 50, 68}, {W2 - 435, 935, 75, 102}},
    {HitBoxRightInner, {W1 - 387, 623, 50, 68}, {W2 - 580, 935, 75, 102}},
};

// Each coordinate is truncated on its own: large (525, 950, 150, 120) becomes (350, 633, 100, 80).
QRect TwoThirds(const QRect& r) {
    return QRect(r.x() * 2 / 3, r.y() * 2 / 3, r.width() * 2 / 3, r.height() * 2 / 3);
}

} // namespace

Layout LayoutOf(const MatchData& md) {
    // The small resolution wins over the rule check, so a small one-judge round-win match still
    // uses Layout::Small.
    if (md.nDisplayResolution == 1)
        return Layout::Small;
    if (md.nCompetitionRule == 1 && md.nJudgeNumber == 1)
        return Layout::RoundWinOneJudge;
    return Layout::Large;
}

// The round-win variant shares the large size.
QSize SizeOf(Layout layout) {
    return layout == Layout::Small ? QSize(1280, 720) : QSize(1920, 1080);
}

QRect AreaRect(Layout layout, int id) {
    // A linear scan of the table on every call.
    for (const AreaRow& row : kAreas) {
        if (row.id != id)
            continue;
        QRect rect = row.large;
        // The small layout takes the scaled large rectangle for kScaled rows; the round-win layout
        // falls back to large when its entry is null.
        if (layout == Layout::Small)
            rect = row.small.width() == -1 ? TwoThirds(row.large) : row.small;
        else if (layout == Layout::RoundWinOneJudge && !row.roundWin.isNull())
            rect = row.roundWin;
        // The rounds-won counters fill their boxes with the side's colour: each stays on its own side.
        if (id == RoundWinsCounterLeft || id == RoundWinsCounterRight)
            rect = ClearOfCentre(layout, rect, id == RoundWinsCounterRight);
        return rect;
    }
    // Callers get an empty rectangle for an unknown id.
    return {};
}

namespace {

// What keeps the two sides' rectangles apart from the centre column.
int ColumnGap(Layout layout) {
    // 6 px at 1280 wide, 9 px at 1920.
    return SizeOf(layout).width() / 200;
}

} // namespace

// Only the inner edge moves and only inward: a rectangle already a gap clear of the column is
// returned unchanged.
QRect ClearOfCentre(Layout layout, QRect rect, bool right) {
    const QRect column = CentreColumnRect(layout);
    const int gap = ColumnGap(layout);
    // QRect::right() is the last pixel, so right() + 1 is the first pixel past the column; with a
    // column ending at 1100 and a 9 px gap the left edge becomes at least 1110.
    if (right)
        rect.setLeft(std::max(rect.left(), column.right() + 1 + gap));
    else
        rect.setRight(std::min(rect.right(), column.left() - 1 - gap));
    return rect;
}

QRect StripeRect(Layout layout) {
    // toAlignedRect rounds the floating band outward to whole pixels.
    return ArtworkPaint::PublicBands(SizeOf(layout)).stripe.toAlignedRect();
}

QRect CentreColumnRect(Layout layout) {
    return ArtworkPaint::PublicBands(SizeOf(layout)).centreColumn.toAlignedRect();
}

namespace {

// The name column of a side, narrowed to the side's own half: it ends a margin short of the centre column.
QRect OwnSide(Layout layout, bool right, int top, int bottom) {
    const QRect column = AreaRect(layout, right ? NameRight : NameLeft);
    const QRect centre = CentreColumnRect(layout);
    // 16 px at 1280 wide, 24 px at 1920.
    const int margin = SizeOf(layout).width() / 80;
    // The right side starts at the later of its column's left and the first pixel past the centre
    // column, plus the margin; the left side starts at its column's left plus the margin.
    const int left = right ? std::max(column.left(), centre.right() + 1) + margin : column.left() + margin;
    const int rightEdge =
        right ? column.right() - margin : std::min(column.right(), centre.left() - 1) - margin;
    // Built from two corners, so both edges are inclusive.
    return QRect(QPoint(left, top), QPoint(rightEdge, bottom));
}

int Gap(Layout layout) {
    return SizeOf(layout).height() / 270; // 2 px at 720 lines, 4 at 1080
}

} // namespace

// The name sits between a gap below the stripe and the name column's bottom.
QRect NameTextRect(Layout layout, bool right) {
    const QRect column = AreaRect(layout, right ? NameRight : NameLeft);
    return OwnSide(layout, right, StripeRect(layout).bottom() + 1 + Gap(layout), column.bottom());
}

// The team text sits between the name column's top and a gap above the stripe.
QRect TeamTextRect(Layout layout, bool right) {
    const QRect column = AreaRect(layout, right ? NameRight : NameLeft);
    return OwnSide(layout, right, column.top(), StripeRect(layout).top() - 1 - Gap(layout));
}

QRect ReplayCardPictureRect(Layout layout, bool right) {
    if (layout == Layout::Small)
        return QRect(right ? 924 : 290, 515, 100, 74);
    // The large and round-win layouts share x; y follows each layout's replay card area, which the
    // round-win table places far higher.
    return QRect(right ? 1373 : 440, layout == Layout::RoundWinOneJudge ? 303 : 787, 150, 110);
}

namespace {

// One label and one score cell per row and side; the two sides can have different row heights.
struct RoundRows {
    int x[4]; // label left, score left, label right, score right
    QSize label, score;
    int yLeft[3], yRight[3];
};

RoundRows RoundRowsOf(Layout layout) {
    switch (layout) {
    case Layout::Small:
        return {{180, 280, 800, 900}, {100, 65}, {100, 65}, {200, 267, 334}, {200, 267, 334}};
    case Layout::Large:
        // In the large layout the right rows sit 2 px higher than the left.
        return {{270, 425, 1205, 1360}, {150, 90}, {150, 90}, {300, 392, 484}, {298, 390, 482}};
    case Layout::RoundWinOneJudge:
        break;
    }
    // The round-win layout, reached after the switch, has a 260 px label and a 298 px score.
    return {{181, 437, 1178, 1433}, {260, 93}, {298, 93}, {291, 384, 477}, {291, 384, 477}};
}

// The rows are 0..2; any other row gives an empty rectangle in the callers.
bool ValidRow(int row) {
    return row >= 0 && row < 3;
}

// The round table stands on the two sides: a cell that would reach into the centre column ends a gap short
// of it (ClearOfCentre), and a mark that would straddle its edge moves onto its own side.
QRect MarkOnOwnSide(Layout layout, const QRect& mark, bool right) {
    const QRect column = CentreColumnRect(layout);
    if (right)
        return mark.translated(std::max(0, column.right() + 1 + ColumnGap(layout) - mark.left()), 0);
    return mark.translated(std::min(0, column.left() - 1 - ColumnGap(layout) - mark.right()), 0);
}

} // namespace

QRect RoundLabelRect(Layout layout, int row, bool right) {
    if (!ValidRow(row))
        return {};
    const RoundRows r = RoundRowsOf(layout);
    // x[0] and x[2] are the label columns; ClearOfCentre then trims the label's inner edge.
    return ClearOfCentre(
        layout, QRect(QPoint(r.x[right ? 2 : 0], right ? r.yRight[row] : r.yLeft[row]), r.label), right);
}

QRect RoundScoreRect(Layout layout, int row, bool right) {
    if (!ValidRow(row))
        return {};
    const RoundRows r = RoundRowsOf(layout);
    // x[1] and x[3] are the score columns, trimmed the same way.
    return ClearOfCentre(
        layout, QRect(QPoint(r.x[right ? 3 : 1], right ? r.yRight[row] : r.yLeft[row]), r.score), right);
}

QRect RoundWinnerMarkRect(Layout layout, int row, bool right) {
    if (!ValidRow(row))
        return {};
    QRect mark;
    switch (layout) {
    case Layout::Small:
        // Rows step 67 px from y 200, so row 2 of the small layout starts at 334.
        mark = QRect(right ? 1040 : 420, 200 + 67 * row, 65, 65);
        break;
    case Layout::Large:
        // Rows step 92 px, with the right mark starting 2 px higher than the left.
        mark = QRect(right ? 1590 : 655, (right ? 308 : 310) + 92 * row, 80, 80);
        break;
    case Layout::RoundWinOneJudge:
        mark = QRect(right ? 1650 : 655, 290 + 92 * row, 80, 80);
        break;
    }
    // Unlike the label and score cells, marks are moved rather than cut, so they keep their square
    // size.
    return MarkOnOwnSide(layout, mark, right);
}

QRect RoundWinMarkRect(Layout layout, int mark, bool right) {
    // Each side has marks 0 and 1 only, stacked one above the other.
    if (mark < 0 || mark > 1)
        return {};
    if (layout == Layout::Small)
        return QRect(right ? 737 : 500, mark == 0 ? 613 : 663, 47, 47);
    return QRect(right ? 1105 : 750, mark == 0 ? 920 : 995, 70, 70);
}

// The fields are in the order size, gap, x0, y0.
TileGeometry Tiles(Layout layout) {
    switch (layout) {
    case Layout::Small:
        return {27, 5, 17, 235};
    case Layout::Large:
        return {41, 8, 26, 370};
    case Layout::RoundWinOneJudge:
        break;
    }
    return {76, 20, -180, 410};
}

QRect JudgeTileRect(Layout layout, int judge, int row, bool right) {
    // Judges 0..2 and rows 0..kQueueSlots - 1 are accepted; anything else gives an empty
    // rectangle.
    if (judge < 0 || judge > 2 || row < 0 || row >= kQueueSlots)
        return {};
    const TileGeometry t = Tiles(layout);
    const int width = SizeOf(layout).width();
    const int step = t.size + t.gap;
    // On the left judge 2 sits at x0 and judge 0 two steps inward; the right side mirrors it from
    // the width. Small: step 27 + 5 = 32, left judge 0 at 17 + 64 = 81, right judge 0 at 1280 - 17
    // - 27 - 64 = 1172.
    const int x = right ? width - t.x0 - t.size - (2 - judge) * step : t.x0 + (2 - judge) * step;
    // Rows go down one step each: small row 3 starts at 235 + 96 = 331.
    return QRect(x, t.y0 + row * step, t.size, t.size);
}

QRect SlotTileRect(Layout layout, int row, bool right) {
    if (row < 0 || row >= kQueueSlots)
        return {};
    const TileGeometry t = Tiles(layout);
    const int width = SizeOf(layout).width();
    // The slot column is one step further in than judge 0 and mirrored exactly: small left 17 + 96
    // = 113, right 1280 - 17 - 108 - 15 = 1140, which ends 113 px from the right edge.
    const int x = right ? width - t.x0 - 4 * t.size - 3 * t.gap : t.x0 + 3 * (t.size + t.gap);
    return QRect(x, t.y0 + row * (t.size + t.gap), t.size, t.size);
}

QRect JudgeHeaderRect(Layout layout, int judge, bool right) {
    if (judge < 0 || judge > 2)
        return {};
    const int width = SizeOf(layout).width();
    // Column k of the headers stands over judge 2 - k (judge 1 innermost). The small layout has the
    // headers of its own tiles: the large layout's header row would stand over the names.
    const int column = 2 - judge;
    switch (layout) {
    case Layout::Small: {
        const TileGeometry t = Tiles(layout);
        const QRect tile = JudgeTileRect(layout, judge, 0, right);
        // One tile step above row 0 of the same judge: small y = 235 - 27 - 5 = 203.
        return QRect(tile.x(), t.y0 - t.size - t.gap, t.size, t.size);
    }
    case Layout::Large: {
        static constexpr std::array<int, 3> left{26, 75, 124};
        static constexpr std::array<int, 3> fromRight{165, 116, 67};
        // Fixed 41 px headers at y 321; on the right, column 0 starts at 1920 - 165 = 1755.
        return QRect(right ? width - fromRight[column] : left[column], 321, 41, 41);
    }
    case Layout::RoundWinOneJudge:
        break;
    }
    // The round-win headers are 76 px squares at y 314, also counted from the width on the right.
    static constexpr std::array<int, 3> left{-180, -84, 12};
    static constexpr std::array<int, 3> fromRight{88, -8, -104};
    return QRect(right ? width - fromRight[column] : left[column], 314, 76, 76);
}

// Game states 6, 14, 8 and 15 have fixed looks; every other state takes the default. The layout
// only chooses between the small and the 1920 rectangles.
ClockMode ClockModeFor(Layout layout, int gameState) {
    const bool small = layout == Layout::Small;
    // Value-initialised, so any field a case does not set is false, 0 or an empty rectangle.
    ClockMode mode{};
    // The stopped clock matches the Clock area of the small layout and of the round-win layout.
    const QRect stoppedClock = small ? QRect(493, 330, 294, 170) : QRect(745, 512, 422, 190);
    switch (gameState) {
    // States 6 and 14 move the clock down with "Time out" above it; only the clock's colours
    // differ between them.
    case 6:
    case 14:
        mode.clock = small ? QRect(493, 397, 294, 170) : QRect(735, 602, 442, 220);
        mode.fixedColours = true;
        mode.clockText = gameState == 6 ? kWhite : kBlack;
        mode.clockBack = gameState == 6 ? kBlack : kYellow;
        mode.timeOutShown = true;
        mode.timeOut = small ? QRect(493, 330, 294, 67) : QRect(735, 502, 442, 100);
        mode.timeOutText = kWhite;
        mode.timeOutBack = kBlack;
        // Tags are hidden and the round-win panel is shown in both states.
        mode.tagsShown = 0;
        mode.roundWinPanel = 1;
        return mode;
    // The clock stays put, with "Time out" below it; tags are left as they are and the round-win
    // panel is hidden.
    case 8:
        mode.clock = stoppedClock;
        mode.fixedColours = true;
        mode.clockText = kYellow;
        mode.clockBack = kBlack;
        mode.timeOutShown = true;
        mode.timeOut = small ? QRect(493, 500, 294, 67) : QRect(735, 722, 442, 100);
        mode.timeOutText = kBlack;
        mode.timeOutBack = kYellow;
        mode.tagsShown = -1;
        mode.roundWinPanel = 0;
        return mode;
    // The notice is shown and "Time out" is not; tags and the round-win panel are both left as
    // they are.
    case 15:
        mode.clock = stoppedClock;
        mode.fixedColours = true;
        mode.clockText = kYellow;
        mode.clockBack = kBlack;
        mode.noticeShown = true;
        mode.tagsShown = -1;
        mode.roundWinPanel = -1;
        return mode;
    default:
        mode.clock = small ? QRect(493, 330, 294, 170) : QRect(744, 511, 424, 205);
        // With fixedColours false the clock colours come from the clock text, and the zeroed
        // colour fields are not used.
        mode.fixedColours = false;
        mode.tagsShown = 1;
        mode.roundWinPanel = 0;
        return mode;
    }
}

} // namespace Scoreboard
