/*
 * Works out what the full-screen winner display shows and where it goes, from one MatchData.
 * LayoutFor takes a fixed table of rectangles for each screen and derives the score headers,
 * values and caption from it. The name, colour, flag and score functions read the match record
 * directly. BannerImageId, BannerSize and BannerWinner together choose the reason banner's
 * picture, its size and the side index it is drawn for. No function keeps state between calls.
 */
#include "match/WinnerDisplayRules.h"

#include "app/ColorRef.h"
#include "app/MatchData.h"
#include "match/DecisionRules.h"
#include "match/ScoreRules.h"
#include "resources/ArtworkIds.h"
#include "screens/FittedText.h"
#include "screens/ScoreboardRules.h"

#include <algorithm>
#include <cstring>

namespace WinnerDisplayRules {

namespace {

QString Field(const char* text) {
    // strnlen stops at 260 bytes, so a name buffer without a terminator is read no further than
    // that before it is decoded as UTF-8.
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, 260)));
}

bool ValidSide(int side) {
    // Any other value, including the draw value 3, counts as no winning side.
    return side == 0 || side == 1;
}

} // namespace

Screen PublicScreen(const MatchData& md) {
    // Only the value 1 selects 1280 x 720; every other value, 0 included, gives the 1920 x 1080
    // display.
    return md.nDisplayResolution == 1 ? Screen::Public1280 : Screen::Public1920;
}

Layout LayoutFor(Screen screen, bool chungHasNation) {
    Layout l;
    switch (screen) {
    case Screen::Public1280:
        l.title = QRect(295, 80, 689, 163);
        // The 1280 display keeps its score areas where the 1920 one has them, two thirds of the way.
        l.chungScore = QRect(772, 245, 213, 177);
        l.hongScore = QRect(990, 245, 213, 177);
        // With a nation, the name starts to the right of the flag (flag 67..332, name from 363);
        // without one it takes the flag's place as well. The choice follows Chung's nation
        // whichever side won.
        l.name = chungHasNation ? QRect(363, 477, 850, 177) : QRect(67, 477, 1146, 177);
        l.flag = QRect(67, 477, 265, 177);
        l.background = QSize(1280, 720);
        l.titleFont = 60;
        l.nameFont = 73;
        break;
    case Screen::Public1920:
        l.title = QRect(442, 120, 1034, 245);
        l.chungScore = QRect(1158, 367, 320, 265);
        l.hongScore = QRect(1485, 367, 320, 265);
        l.name = chungHasNation ? QRect(545, 715, 1275, 265) : QRect(100, 715, 1720, 265);
        l.flag = QRect(100, 715, 397, 265);
        l.background = QSize(1920, 1080);
        l.titleFont = 90;
        l.nameFont = 110;
        break;
    case Screen::Operator:
        l.title = QRect(234, 64, 548, 130);
        l.chungScore = QRect(612, 195, 170, 140);
        l.hongScore = QRect(790, 195, 170, 140);
        l.name = chungHasNation ? QRect(289, 379, 676, 140) : QRect(53, 379, 912, 140);
        l.flag = QRect(53, 379, 210, 140);
        l.background = QSize(1020, 574);
        l.titleFont = 48;
        l.nameFont = 57;
        break;
    }
    // One pixel larger than the flag on every side.
    l.flagFrame = l.flag.adjusted(-1, -1, 1, 1);
    // A third of each score area names its side; the caption stands on the numbers' line, left of them.
    const int header = l.chungScore.height() * 3 / 10;
    const int inset = l.chungScore.width() / 20;
    // Hong's area uses Chung's header and inset; both areas have the same size in every table.
    const auto split = [&](const QRect& score, QRect& head, QRect& value) {
        head = QRect(score.x() + inset, score.y(), score.width() - 2 * inset, header);
        value = score.adjusted(0, header, 0, 0);
    };
    split(l.chungScore, l.chungHeader, l.chungValue);
    split(l.hongScore, l.hongHeader, l.hongValue);
    const int left = l.flag.x();
    // The caption runs from the flag's left edge to one inset short of Chung's numbers. For 1920
    // that is (100, 446, 1158 - 16 - 100 = 1042, 186).
    l.scoreCaption = QRect(left, l.chungValue.y(), l.chungValue.x() - inset - left, l.chungValue.height());
    // For 1920: 79 * 3 / 5 = 47.
    l.labelFont = header * 3 / 5;
    return l;
}

QRect OperatorRect(int primaryWidth, int primaryHeight) {
    // For a 1920 x 1080 monitor: x = (1920 - 1020) / 2 = 450 and y = (1080 - 574) / 2 - 90 = 163.
    // A smaller monitor gives negative coordinates.
    return QRect((primaryWidth - 1020) / 2, (primaryHeight - 574) / 2 - 90, 1024, 574);
}

NameLine NameOf(const MatchData& md, int winSide) {
    // A draw, or any invalid side, gives "DRAW" with an empty code.
    if (!ValidSide(winSide))
        return {QStringLiteral("DRAW"), {}};
    const TTK_Player& player = md.aPlayer[winSide];
    // Only the code is trimmed; the name keeps its spaces.
    return {Field(player.szName), Field(player.szNationCode).trimmed()};
}

QString NameText(const MatchData& md, int winSide) {
    const NameLine line = NameOf(md, winSide);
    return NameWithCode(line.name, line.code);
}

Colours NameColours(int winSide) {
    // The board's side colours: white reads on them (pure red would not).
    if (ValidSide(winSide))
        return {Qt::white, ColorFromRef(Scoreboard::SideColour(winSide, false))};
    // Any value that is not a side gets black on yellow.
    return {Qt::black, QColor(255, 255, 0)};
}

bool ShowsFlag(const MatchData& md, int winSide) {
    return winSide != 3 && md.aPlayer[0].nNation != 0;
}

QString FlagPath(const MatchData& md, const QString& programFolder, int winSide) {
    if (!ValidSide(winSide))
        return {};
    const int row = md.aPlayer[winSide].nNation;
    // The nation index is checked against the table before the row is read, so a stray value gives
    // an empty path.
    if (row < 0 || row >= kNationRows)
        return {};
    const WCHAR* file = md.aNation[row].wszField[3];
    std::size_t length = 0;
    // The file name is UTF-16 from the row's fourth field, with its length capped at 260 units.
    while (length < 260 && file[length] != 0)
        ++length;
    // programFolder is joined as it is; no separator is added.
    return programFolder + QStringLiteral("Img/Flag/") +
           QString::fromUtf16(file, static_cast<qsizetype>(length));
}

QString TitleText(const MatchData& md) {
    return QStringLiteral("MATCH %1 RESULT").arg(Field(md.szContestNo));
}

std::pair<int, int> Scores(const MatchData& md) {
    if (ScoreRules::UsesRoundWins(md)) {
        // A round that a stop of the contest, a withdrawal or a disqualification closed was not won in
        // play: the display counts the rounds each side won, the banner says how the match was decided.
        int wins[2] = {md.aSide[0].nRoundWins, md.aSide[1].nRoundWins};
        // Example: stored wins {2, 1}, and round 2 has winner 1 with a reason DecidesRound
        // accepts. That gives {1, 1}. A count never drops below 0.
        for (int i = 0; i < kMaxRounds; ++i) {
            const int winner = md.nRoundWinner[i];
            // nRoundWinner counts sides from 1 (1 and 2), so winner - 1 is the index into wins.
            if ((winner == 1 || winner == 2) && DecisionRules::DecidesRound(md.nRoundReason[i]))
                wins[winner - 1] = std::max(0, wins[winner - 1] - 1);
        }
        return {wins[0], wins[1]};
    }
    return {ScoreRules::MatchTotal(md, 0), ScoreRules::MatchTotal(md, 1)};
}

QString ScoreCaption(const MatchData& md) {
    return ScoreRules::UsesRoundWins(md) ? QStringLiteral("ROUNDS WON") : QStringLiteral("FINAL SCORE");
}

int BannerImageId(int reason, bool resolution1280, bool roundWins, int winner) {
    // Only 1 selects Hong's picture. Any other winner value takes Chung's.
    const bool hong = winner == 1;
    // The round-win system's 1920 board shows its banners at 472 x 320: each has a picture of that size,
    // never a flat one squeezed into it.
    const bool roundWins1920 = roundWins && !resolution1280;
    switch (reason) {
    case 1:
        // At 1280 and on the ordinary 1920 board the picture depends on the side. The round-win
        // 1920 board has one picture for both sides for reasons 1 and 7.
        return resolution1280 ? (hong ? 832 : 830) : roundWins1920 ? 978 : (hong ? 831 : 829);
    case 2:
        return resolution1280 ? (hong ? 824 : 822)
               : roundWins1920
                   ? (hong ? ArtworkIds::GoldenPointBannerHong : ArtworkIds::GoldenPointBannerChung)
                   : (hong ? 823 : 821);
    case 7:
        return resolution1280 ? (hong ? 836 : 834) : roundWins1920 ? 982 : (hong ? 835 : 833);
    case 20:
        // Reasons 20, 30 and 40 use the same picture for both sides at every size.
        return resolution1280 ? 865 : roundWins1920 ? ArtworkIds::RoundDecidedBanner : 864;
    case 30:
        return resolution1280 ? 867 : roundWins1920 ? ArtworkIds::MatchDecidedBanner : 962;
    case 40:
        return resolution1280 ? 869 : roundWins1920 ? ArtworkIds::FinalDecisionBanner : 868;
    default:
        // Any unlisted reason is passed through as the picture id itself.
        return reason;
    }
}

QSize BannerSize(bool resolution1280, bool roundWins) {
    // At 1280 the round-win flag makes no difference.
    if (resolution1280)
        return QSize(962, 122);
    return roundWins ? QSize(472, 320) : QSize(1444, 183);
}

int BannerWinner(const MatchData& md, int winner) {
    if (ScoreRules::UsesRoundWins(md))
        return winner - 1 < 0 ? 0 : winner - 1;
    // Outside the round-win system the argument is ignored and the stored winning side is used.
    return md.nWinSide;
}

} // namespace WinnerDisplayRules
