/*
 * Turns the match record into the scoreboard's texts, colours and counts, and finds where windows
 * go on the monitors. Each function reads MatchData by const reference and returns a value,
 * keeping nothing between calls. Most text choices turn on nCompetitionType, nCompetitionRule,
 * nGameState and whether an OVR link with a given supplier number is connected.
 */
#include "screens/ScoreboardRules.h"

#include "app/MatchData.h"
#include "match/ScoreRules.h"
#include "match/WinnerDisplayRules.h"

#include <QStringList>

#include <algorithm>

namespace Scoreboard {

namespace {

// The supplier number alone is not enough; the link must also be connected.
bool OvrConnected(const MatchData& md, int supplier) {
    return md.bOvrConnected && md.nOvrSupplier == supplier;
}

// An empty part still gets its separating space, so {"Final", "", "58"} gives "Final  58" with two
// spaces.
QString Joined(std::initializer_list<QString> parts) {
    QStringList list(parts);
    return list.join(QLatin1Char(' '));
}

} // namespace

QRect CentreOnMonitor(const QRect& monitor, QSize size) {
    // Offsets are clamped at 0, so a window larger than the monitor is pinned to its top-left
    // corner; a 1280 x 720 window on a 1920 x 1080 monitor is offset by 320 and 180.
    const int dx = std::max(0, (monitor.width() - size.width()) / 2);
    const int dy = std::max(0, (monitor.height() - size.height()) / 2);
    return QRect(QPoint(monitor.left() + dx, monitor.top() + dy), size);
}

QRect SecondMonitorRect(const MatchData& md) {
    // Without its own origin the second monitor is taken to start at the primary's right edge, at
    // top 0.
    const int left = md.bSecondOrigin ? md.nSecondLeft : md.nPrimaryRight;
    const int top = md.bSecondOrigin ? md.nSecondTop : 0;
    // The stored right and bottom are exclusive, hence the -1 for QRect's inclusive corner.
    return QRect(QPoint(left, top), QPoint(md.nSecondRight - 1, md.nSecondBottom - 1));
}

QString FlagPath(const MatchData& md, int player) {
    // A nation of zero or below means no flag path.
    if (md.aPlayer[player].nNation <= 0)
        return {};
    return WinnerDisplayRules::FlagPath(md, QString::fromUtf8(md.szAppDirA), player);
}

COLORREF SideColour(int side, bool dark) {
    // Any side other than 0 gets the side-1 colour.
    if (dark)
        return side == 0 ? 0x3B0E07 : 0x040853;
    return side == 0 ? 0xC8361E : 0x0810C0;
}

bool DarkSides(const MatchData& md) {
    // The same rule and judge test as the round-win layout variant, without the resolution check.
    return md.nCompetitionRule == 1 && md.nJudgeNumber == 1;
}

TextColours ClockColours(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // After a dot only the digits that follow directly are read: "5.32" gives 32 and black on
    // yellow, "5.87" yellow on near-black, and "5." reads as 0.
    if (dot >= 0) {
        QString digits;
        for (qsizetype i = dot + 1; i < text.size() && text[i].isDigit(); ++i)
            digits += text[i];
        return digits.toInt() > 49 ? TextColours{kYellow, kNearBlack} : TextColours{kBlack, kYellow};
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // Minutes and seconds make one count: "0:10" gives 10 and white, "0:09" gives 9 and black
        // on yellow.
        const int seconds = text.left(colon).trimmed().toInt() * 60 + text.mid(colon + 1).trimmed().toInt();
        return seconds > 9 ? TextColours{kWhite, kNearBlack} : TextColours{kBlack, kYellow};
    }
    return {kWhite, kNearBlack};
}

QString GenderWord(const MatchData& md) {
    const QString gender = RecordText(md.szGender);
    // Supplier 8 hides the word whether connected or not; suppliers 3 and 7 hide it only when
    // connected.
    if (gender.isEmpty() || OvrConnected(md, 3) || OvrConnected(md, 7) || md.nOvrSupplier == 8)
        return {};
    // Only an upper-case F marks female.
    const bool female = gender.contains(QLatin1Char('F'));
    if (md.nCompetitionType == 1) {
        // A lower-case x is checked before the female test, so it wins over an F.
        if (gender.contains(QLatin1Char('x')))
            return QStringLiteral("Mixed");
        return female ? QStringLiteral("Female") : QStringLiteral("Male");
    }
    return female ? QStringLiteral("W") : QStringLiteral("M");
}

QString StageName(int phase) {
    switch (phase) {
    case 0:
        return {};
    case 2:
        return QStringLiteral("Final");
    case 4:
        return QStringLiteral("Semi-final");
    case 8:
        return QStringLiteral("Quarter-final");
    default:
        // Any other number is printed as it is: 16 gives "Round of 16".
        return QStringLiteral("Round of %1").arg(phase);
    }
}

QString TitleLine(const MatchData& md) {
    const QString phase = RecordText(md.szPhase);
    const QString weightClass = RecordText(md.szWeightClass);
    const QString weight = RecordText(md.szWeight);
    if (md.nCompetitionType == 2) {
        if (weight.isEmpty())
            return {};
        // The weight is cut to 13 characters before the gender letter goes in.
        QString marked = weight.left(13);
        const QString gender = GenderWord(md);
        // Without a gender word the weight stays whole.
        if (!gender.isEmpty()) {
            const qsizetype space = marked.indexOf(QLatin1Char(' '));
            // The letter goes after the first space, or after the first character when there is
            // none: "-58 kg" with "Male" becomes "-58 Mkg".
            qsizetype at = space >= 0 ? space + 1 : 1;
            // When there is no space and the text starts with a surrogate pair, the letter goes
            // after the pair instead of splitting it.
            if (space < 0 && marked.size() > 1 && marked[0].isHighSurrogate())
                at = 2;
            marked.insert(at, gender[0]);
        }
        return Joined({phase, weightClass, marked});
    }
    if (OvrConnected(md, 3)) {
        bool ok = false;
        // Only the phase's first word is read as a number; "8 ..." gives "Quarter-final" and a
        // word that is not a number gives no stage.
        const int number = phase.trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
        return Joined({StageName(ok ? number : 0), weightClass, weight});
    }
    return Joined({phase, weightClass, GenderWord(md), weight});
}

QString ScoreText(const MatchData& md, int score) {
    // No score before the game starts, nor while the round-win rule's round table is shown.
    if (md.nGameState == 0 || (md.nCompetitionRule == 1 && md.bRoundTableShown == 1))
        return {};
    return QString::number(score);
}

ScoreStyle ScoreStyleFor(Layout layout, int leftScore, int rightScore, bool right) {
    // The right score shrinks when either score reaches 100, the left only for its own: left 99
    // and right 100 shrink only the right.
    const bool small = right ? (leftScore >= 100 || rightScore >= 100) : leftScore >= 100;
    if (layout == Layout::Small)
        return small ? ScoreStyle{200, right ? -6 : -8, 60} : ScoreStyle{270, 0, 0};
    return small ? ScoreStyle{300, 0, 80} : ScoreStyle{400, 0, 0};
}

int PenaltyCount(const MatchData& md, int side) {
    const TTK_SideScore& s = md.aSide[side];
    // Past the last round the penalties of round index nRound are shown, clamped into the round
    // arrays.
    if (md.nCurRound > md.nRound) {
        const int r = std::clamp(md.nRound, 0, kMaxRounds - 1);
        return s.nRoundPenalty1[r] + s.nRoundPenalty2[r];
    }
    if (md.nCompetitionRule == 1) {
        // Under the round-win rule the current round's penalties are counted on their own.
        const int r = ScoreRules::RoundIndex(md);
        return s.nRoundPenalty1[r] + s.nRoundPenalty2[r];
    }
    return s.nPenaltyCount1 + s.nPenaltyCount2;
}

int TeamPenaltyTotal(const MatchData& md, int side) {
    int total = 0;
    // Only rounds 0..2 are summed.
    for (int r = 0; r < 3; ++r)
        total += md.aSide[side].nRoundPenalty1[r] + md.aSide[side].nRoundPenalty2[r];
    return total;
}

QString RoundsWonText(const MatchData& md, int side) {
    if (md.nGameState == 0 || md.nCompetitionRule != 1)
        return {};
    const int wins = md.aSide[side].nRoundWins;
    // With one judge one win shows the single mark character and none shows nothing; otherwise the
    // count is shown.
    if (md.nJudgeNumber == 1)
        return wins >= 1 ? QStringLiteral("\u25CF") : QString();
    return QString::number(wins);
}

QString RoundScoreText(const MatchData& md, int side, int row) {
    // Only rows 0..2 that the match has reached (row below nCurRound) show a score.
    if (row < 0 || row >= 3 || row >= md.nCurRound)
        return {};
    const TTK_SideScore& own = md.aSide[side];
    const TTK_SideScore& opponent = md.aSide[side ^ 1];
    // A side's round score includes both kinds of penalty points given to its opponent: own 5 plus
    // 1 + 2 gives "8"; side ^ 1 picks the other side.
    return QString::number(own.nRoundScore[row] + opponent.nRoundPenaltyPoints1[row] +
                           opponent.nRoundPenaltyPoints2[row]);
}

QString TagText(const MatchData& md, int active, int startMs) {
    if (!active)
        return QStringLiteral("TAG");
    // The whole window counts down (a minute taken modulo 60 would never end the default 60 s window).
    const int left = md.nTeamTagTime - (startMs - md.nRemainTime) / 1000;
    return left < 1 ? QStringLiteral("TAG") : QString::number(left);
}

bool ShowsJudgeMark(const MatchData& md, const TTK_JudgeMark& mark) {
    // Only kinds 1..10 show; with nPSSType 0 a mark also needs a positive value.
    return mark.nKind >= 1 && mark.nKind <= 10 && (md.nPSSType != 0 || mark.nValue > 0);
}

} // namespace Scoreboard
