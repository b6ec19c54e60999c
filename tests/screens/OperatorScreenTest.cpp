// The operator screen as the operator sees it: its owner-drawn controls, their pictures and colours, the
// once-a-second refresh, the paint parts and what reaches the public scoreboard.
#include "app/AppGlobals.h"
#include "app/ColorRef.h"
#include "app/MainWnd.h"
#include "app/MatchData.h"
#include "app/MyListCtrl.h"
#include "controls/IconButton.h"
#include "controls/MyStatic.h"
#include "controls/PanelStatic.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorImages.h"
#include "screens/OperatorLayout.h"
#include "tests/screens/OperatorViewTest.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace OperatorIds;

using RecordingView = RecordingRepaints<CMainWnd>;

// Fixture over a view that records its repaints: its invalidated list holds the areas asked to be
// repainted, and Invalidated(area) reports whether one of them covers the given area. Tick plays
// one pass of the device-status timer against g_pMatchSnapshot.
class OperatorScreenTest : public OperatorViewTest<RecordingView> {
protected:
    // One tick of the device-status timer: compare, then take the snapshot.
    void Tick() {
        // Cleared first, so that after the tick the list holds only what this one refresh asked to
        // repaint.
        view->invalidated.clear();
        // The refresh compares the live match data with the snapshot, so it must run before the
        // copy below; copying first would make data and snapshot equal, and no change would ever
        // be seen.
        view->RefreshFromSnapshot();
        // A raw byte copy of the whole MatchData into the snapshot; the cast to void* lets memcpy
        // take the struct as plain storage.
        std::memcpy(static_cast<void*>(g_pMatchSnapshot), g_pMatchData, sizeof(MatchData));
    }
};

// Each side has seven columns 88 pixels apart (17 to 545, then 661 to 1189, a gap of 116 between
// the halves), each with a button at y 492 and one at y 529. That makes 28 buttons, all 74x37.
TEST_F(OperatorScreenTest, CorrectionButtonsStandInTwoRowsOfSevenASideWithTheirIds) {
    const struct {
        int id;
        int x, y;
        int bitmap;
    } cases[] = {
        {1119, 17, 492, 913},   {1142, 17, 529, 912},   {1120, 105, 492, 897},   {1143, 105, 529, 896},
        {1122, 193, 492, 905},  {1145, 193, 529, 904},  {1124, 281, 492, 893},   {1146, 281, 529, 892},
        {1430, 369, 492, 909},  {1144, 369, 529, 908},  {1125, 457, 492, 901},   {1147, 457, 529, 900},
        {1283, 545, 492, 1030}, {1293, 545, 529, 1031}, {1128, 661, 492, 915},   {1148, 661, 529, 914},
        {1129, 749, 492, 899},  {1277, 749, 529, 898},  {1131, 837, 492, 907},   {1280, 837, 529, 906},
        {1133, 925, 492, 895},  {1281, 925, 529, 894},  {1431, 1013, 492, 911},  {1279, 1013, 529, 910},
        {1134, 1101, 492, 903}, {1282, 1101, 529, 902}, {1294, 1189, 492, 1028}, {1295, 1189, 529, 1029},
    };
    // The layout table must hold exactly these 28 entries, so a button added to it or dropped from
    // it fails here before the per-id checks.
    ASSERT_EQ(OperatorLayout::CorrectionButtons().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // qobject_cast gives null for a missing id or for a control of another class; the ASSERT
        // then stops the test.
        auto* button = qobject_cast<CIconButton*>(view->GetDlgItem(c.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(c.x, c.y, 74, 37));
        // isVisibleTo(view) judges visibility relative to the view, so the check does not depend
        // on whether the view window itself is on screen.
        EXPECT_TRUE(button->isVisibleTo(view.get()));
        EXPECT_NE(button->ShownImage(false), nullptr) << "its bitmap is set";
        EXPECT_FALSE(button->toolTip().isEmpty()) << "a button without a caption says what it does";
        EXPECT_EQ(button->accessibleName(), button->toolTip());
        // The layout entry with the same id is found by a linear search. found fails the case when
        // the layout has no such id.
        bool found = false;
        for (const CorrectionButton& entry : OperatorLayout::CorrectionButtons())
            if (entry.id == c.id) {
                found = true;
                EXPECT_EQ(entry.bitmap, c.bitmap);
            }
        EXPECT_TRUE(found);
        // Only the right edge is checked: 1189 + 74 = 1263 must not pass OperatorLayout::Width.
        EXPECT_LE(c.x + 74, OperatorLayout::Width) << "inside the screen";
    }
}

// Walks every control in the layout, keeps those that are a CIconButton, and checks the fill for
// hover (BkIn) and for rest (BkOut).
TEST_F(OperatorScreenTest, EveryButtonHoversInTheSameColourAndEveryPictureButtonSaysWhatItDoes) {
    int buttons = 0;
    for (const ControlPlace& place : OperatorLayout::Controls()) {
        auto* button = qobject_cast<CIconButton*>(view->GetDlgItem(place.id));
        if (!button)
            continue;
        SCOPED_TRACE(place.id);
        ++buttons;
        EXPECT_EQ(button->m_crColors[CIconButton::BkIn], RGB(238, 245, 255)) << "Hong's as well as Chung's";
        EXPECT_EQ(button->m_crColors[CIconButton::BkOut], RGB(255, 255, 255));
        // A button with no caption must have both a tooltip and a picture.
        if (button->text().isEmpty()) {
            EXPECT_FALSE(button->toolTip().isEmpty());
            EXPECT_NE(button->ShownImage(false), nullptr) << "an empty button must show a picture";
        }
    }
    // A floor on the count, so a cast that matches nothing, or a layout that lost its buttons,
    // cannot pass with no button checked.
    EXPECT_GE(buttons, 50);
}

// A reader hears every control of the operator screen it can reach, the two event lists too, by a name of
// its own.
TEST_F(OperatorScreenTest, EveryControlTellsAScreenReaderWhatItIs) {
    // ReaderNameFaults lists the controls it finds without a proper reader name. Joining them with
    // newlines prints every fault in one failure, and the empty string means none was found.
    EXPECT_EQ(ReaderNameFaults(view.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(ReaderName(view->EventList(EventListChung)), "Chung's points and penalties");
    EXPECT_EQ(ReaderName(view->EventList(EventListHong)), "Hong's points and penalties");
}

// For each listed game state, every CMyStatic label of at least 12 pixels height must keep a
// text-to-fill contrast of at least 4.5. Only state 5 runs under competition rule 1.
TEST_F(OperatorScreenTest, EveryTextIsReadableOnItsBackgroundInEveryState) {
    for (const int state : {0, 1, 3, 5, 8, 9, 11, 14}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        md().nGameState = state;
        md().nCompetitionRule = state == 5 ? 1 : 0;
        // Both display updates run first, so that the labels carry this state's colours when
        // m_crText and m_crFill are read.
        view->UpdateStateDisplay();
        view->ShowRoundLeader();
        for (const ControlPlace& place : OperatorLayout::Controls()) {
            auto* label = qobject_cast<CMyStatic*>(view->GetDlgItem(place.id));
            if (!label || place.rect.height() < 12)
                continue; // the 8-pixel lamps and leader bars carry no text
            SCOPED_TRACE(place.id);
            EXPECT_GE(Contrast(ColorFromRef(label->m_crText), ColorFromRef(label->m_crFill)), 4.5);
        }
    }
}

// For each of the three judges, the number box must not overlap its icon, must start inside the
// view, and must be at least 16 pixels tall.
TEST_F(OperatorScreenTest, JudgeNumbersSitAboveTheirIconsNotOnThem) {
    for (int judge = 0; judge < 3; ++judge) {
        SCOPED_TRACE(judge);
        const QRect number = OperatorLayout::JudgeNumber(judge);
        EXPECT_FALSE(number.intersects(OperatorLayout::JudgeIcon(judge)));
        EXPECT_GE(number.top(), 0);
        EXPECT_GE(number.height(), 16) << "room for the 16-pixel font";
    }
}

TEST_F(OperatorScreenTest, TheRefreshRepaintsOnlyWhatChanged) {
    md().nPSSType = 2;
    md().nJudgeNumber = 3;
    // Two ticks bring the snapshot level with the data, so the refresh that follows must
    // invalidate nothing.
    Tick();
    Tick();
    EXPECT_TRUE(view->invalidated.empty()) << "no change, no repaint";

    const struct {
        const char* what;
        void (*change)(MatchData&);
        QRect area;
    } cases[] = {
        {"receiver opens", [](MatchData& m) { m.bReceiverOpen = 1; }, OperatorLayout::ReceiverIcon()},
        {"Chung's trunk protector stops reporting", [](MatchData& m) { DeviceStatusSet(m, 1 << 1); },
         OperatorLayout::TrunkIcon(0)},
        {"Hong's head gear stops reporting", [](MatchData& m) { DeviceStatusSet(m, 1 << 2); },
         OperatorLayout::HeadIcon(1)},
        {"judge 2's device stops reporting", [](MatchData& m) { DeviceStatusSet(m, 1 << 5); },
         OperatorLayout::JudgeIcon(1)},
        {"Hong's trunk protector registers", [](MatchData& m) { m.bRegBody[1] = 1; },
         OperatorLayout::TrunkIcon(1)},
        {"a battery value changes", [](MatchData& m) { m.nBodyBattery[0] = 110; },
         OperatorLayout::TrunkIcon(0)},
        {"a wired judge reports", [](MatchData& m) { m.nJudgeWiredValue[2] = 115; },
         OperatorLayout::JudgeIcon(2)},
        {"the number of judges changes", [](MatchData& m) { m.nJudgeNumber = 2; },
         OperatorLayout::JudgeIcon(0)},
        {"the protectors in use change", [](MatchData& m) { m.nPSSType = 1; }, OperatorLayout::HeadIcon(0)},
    };
    // The changes build up across the cases, since none is undone. Each case changes one more
    // field, and only that change should cause a repaint.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(md());
        // The change is seen against the snapshot (a battery against the value last shown, so within two
        // ticks), and then no more.
        Tick();
        // Both ticks are OR-ed together, so a change that is noticed one tick late still counts.
        bool seen = view->Invalidated(c.area);
        Tick();
        seen = seen || view->Invalidated(c.area);
        EXPECT_TRUE(seen);
        // By the third tick the snapshot already equals the data, so any repaint here would mean
        // the refresh never settles.
        Tick();
        EXPECT_TRUE(view->invalidated.empty());
    }
}

// In a team match of three pairs, the device page painted must equal the team page that was
// current before the tick. This is checked over four ticks.
TEST_F(OperatorScreenTest, TeamDevicesArePaintedForThePairThatWasCompared) {
    md().nCompetitionType = 1;
    md().nTeamType = 0; // three pairs
    md().nPSSType = 1;
    for (int tick = 0; tick < 4; ++tick) {
        // Read before the tick, because the tick may move m_nTeamPage on to the next pair.
        const int compared = view->m_nTeamPage;
        Tick();
        EXPECT_EQ(view->m_nDevicePage, compared) << tick;
        if (tick > 0) {
            EXPECT_TRUE(view->Invalidated(OperatorLayout::TrunkIcon(0))) << "a new pair shows each second";
        }
    }
}

// Sets data that would draw a judge press, a judge slot, a slot state, a last hit, a replay count
// and a registered trunk protector, then paints with no pictures at all.
TEST_F(OperatorScreenTest, APaintWithEveryPictureMissingDrawsNoneOfThem) {
    md().nGameState = 3;
    md().nPSSType = 2;
    md().nJudgeNumber = 3;
    md().aSide[0].aJudgePress[0] = {2, 0, 1};
    md().aSide[1].aJudgeSlot[1][4] = {3, 1, 1};
    md().aSide[0].aSlotState[2].nState = 2;
    md().aSide[1].aLastHit[0] = {1, 30};
    md().aSide[0].nVRRemain = 2;
    md().bRegBody[0] = 1;
    // Replacing the shared image set makes the grab below paint without pictures. The old set is
    // freed if nothing else holds it.
    view->m_pImages = std::make_shared<CMainWnd::PaintImages>(); // every picture null
    const QImage shot = view->grab().toImage();
    // The background is sampled at JudgePress(1, 2), whose data was never set. The centre of each
    // area that would carry a picture must show that same colour, so nothing was drawn there.
    const QColor background = shot.pixelColor(OperatorLayout::JudgePress(1, 2).center());
    for (const QRect& area : {OperatorLayout::JudgePress(0, 0), OperatorLayout::JudgeSlot(1, 1, 4),
                              OperatorLayout::SlotState(0, 2), OperatorLayout::LastHit(1, 0),
                              OperatorLayout::ReplayImage(0), OperatorLayout::ReceiverIcon()})
        EXPECT_EQ(shot.pixelColor(area.center()), background) << area.x() << "," << area.y();
}

// Each row sets the competition type, the protector type and the judges' punch flag. It then
// clears the history, feeds one hit to Hong, and checks whether Hong's newest box took it.
TEST_F(OperatorScreenTest, HitLevelHistoryAcceptsByTheProtectorsInUse) {
    const struct {
        int competition, pss, type, level;
        bool usePunch, accepted;
    } cases[] = {
        {0, 0, 1, 30, false, false}, // no protectors: nothing
        {0, 1, 1, 30, false, true},
        {0, 1, 2, 30, false, false},
        {0, 1, 3, 30, false, true},
        {0, 2, 1, 30, false, true},
        {0, 2, 2, 30, false, true},
        {0, 2, 3, 30, false, true},
        {0, 2, 4, 30, false, false}, // no such hit
        {0, 2, 3, 99, true, false},  // a punch given by the judges is no hit level
        {0, 2, 3, 99, false, true},
        {2, 1, 2, 30, false, true}, // the third judging type takes any hit with
                                    // trunk protectors only
        {2, 2, 1, 30, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.competition << "/" << c.pss << " type " << c.type << " level " << c.level);
        md().nCompetitionType = c.competition;
        md().nPSSType = c.pss;
        md().bUsePunch = c.usePunch;
        // Cleared every time, so a hit accepted in one case cannot make the next case look
        // accepted.
        view->ClearHitLevels();
        view->ShowHitLevel(1, c.type, c.level);
        EXPECT_EQ(md().aSide[1].aLastHit[0].nType != 0, c.accepted);
        // The hit goes to side 1 only, so Chung's newest box must stay empty in every case.
        EXPECT_EQ(md().aSide[0].aLastHit[0].nType, 0) << "only the side's own history";
    }
}

// A real CExtScrDlg is attached, so each Show call can be read back from the scoreboard. At the
// end it is deleted and the pointer nulled, so the fixture's view is left without a dangling
// dialog.
TEST_F(OperatorScreenTest, ValuesAreHandedToThePublicScoreboard) {
    view->m_pExtScrDlg = new CExtScrDlg(view.get());
    md().nGameState = 3;
    md().nVRQuota = 2;
    md().nPSSType = 1;
    md().nLevelBody = 20;
    view->ShowScores(4, 11);
    EXPECT_EQ(view->m_pExtScrDlg->Score(0), 4);
    EXPECT_EQ(view->m_pExtScrDlg->Score(1), 11);
    // 9'870 ms is shown as seconds with two decimals.
    view->ShowClockMs(9'870);
    EXPECT_EQ(view->m_pExtScrDlg->ClockText(), QStringLiteral("9.87"));
    view->ShowRoundNumber(2);
    EXPECT_EQ(view->m_pExtScrDlg->RoundText(), QStringLiteral("2"));
    // Chung has two replay requests left and Hong none. A side with none shows an empty text, not
    // "0".
    view->ShowReplayQuota(2, 0);
    EXPECT_EQ(view->m_pExtScrDlg->ReplayText(0), QStringLiteral("2"));
    EXPECT_EQ(view->m_pExtScrDlg->ReplayText(1), QString()) << "no request left";
    // With nLevelBody at 20, a level of 25 counts as a valid hit and blinks, while a level of 5
    // falls below it and does not blink.
    view->ShowHitLevel(1, 1, 25);
    EXPECT_TRUE(view->m_pExtScrDlg->HitLevelBlinking(1)) << "a valid hit";
    view->ShowHitLevel(0, 1, 5);
    EXPECT_FALSE(view->m_pExtScrDlg->HitLevelBlinking(0)) << "below the minimum";
    // Clearing the levels also stops the blink on the scoreboard.
    view->ClearHitLevels();
    EXPECT_FALSE(view->m_pExtScrDlg->HitLevelBlinking(1));
    delete view->m_pExtScrDlg;
    view->m_pExtScrDlg = nullptr;
}

// The tag controls are hidden in an individual match. They show once nCompetitionType is 1 and
// UpdateStateDisplay has run, and hide again when it returns to 0.
TEST_F(OperatorScreenTest, TeamControlsShowOnlyInATeamMatch) {
    EXPECT_FALSE(view->GetDlgItem(TagChung)->isVisibleTo(view.get()));
    md().nCompetitionType = 1;
    view->UpdateStateDisplay();
    for (int id : {TagChung, TagHong, TagCancelChung, TeamPointAddHong, TagTextChung})
        EXPECT_TRUE(view->GetDlgItem(id)->isVisibleTo(view.get())) << id;
    md().nCompetitionType = 0;
    view->UpdateStateDisplay();
    EXPECT_FALSE(view->GetDlgItem(TagHong)->isVisibleTo(view.get()));
}

TEST_F(OperatorScreenTest, PaintingNeverEndsATagOnlyTheClockDoes) {
    md().nCompetitionType = 1;
    md().nTeamTagTime = 60;
    md().nGameState = 3;
    view->m_bTagActive[0] = 1;
    view->m_nTagStartMs[0] = 100'000;
    md().nRemainTime = 30'000; // seventy seconds on: the window has run out
    // grab() paints the view. The tag flag must survive the paint even though its window has run
    // out, which leaves ending the tag to UpdateChangeInfo alone.
    view->grab();
    EXPECT_EQ(view->m_bTagActive[0], 1) << "a repaint decides nothing";
    view->UpdateChangeInfo(); // what the round clock runs while a tag counts
    EXPECT_EQ(view->m_bTagActive[0], 0);
}

// Under rule 1 in state 5, the round table cells replace the score labels. Back in state 3, the
// score shows again.
TEST_F(OperatorScreenTest, TheRoundTableTakesThePlaceOfTheScores) {
    md().nCompetitionRule = 1;
    md().nCurRound = 1;
    md().nGameState = 5;
    view->UpdateStateDisplay();
    EXPECT_FALSE(view->GetDlgItem(ScoreChung)->isVisibleTo(view.get()));
    EXPECT_TRUE(view->GetDlgItem(RoundCellChung[0])->isVisibleTo(view.get()));
    md().nGameState = 3;
    view->UpdateStateDisplay();
    EXPECT_TRUE(view->GetDlgItem(ScoreChung)->isVisibleTo(view.get()));
}

// A team match under the round-win system, round by round: whatever the state, nothing the screen shows
// covers another shown control (the round table covered the tag buttons in the rest), and the round leader's
// mark under a score shows only with that score: it never stands alone where the round table has taken the
// scores' place (the round's end, its result, the rest).
TEST_F(OperatorScreenTest, InEveryStateNothingCoversTheTeamButtonsAndTheLeaderMarkHasItsScore) {
    md().nCompetitionType = 1;
    md().nCompetitionRule = 1;
    md().nCurRound = 1;
    // Index 0 is round 1, the current round, so Chung has a lead for the leader mark to show.
    md().aSide[0].nRoundScore[0] = 3; // Chung leads the round
    view->ShowTeamControls();
    // State 3 is tried at both ends, so coming back from the rest must leave nothing covering
    // anything.
    for (const int state : {3, 8, 5, 6, 14, 15, 3}) {
        SCOPED_TRACE(testing::Message() << "game state " << state);
        md().nGameState = state;
        view->ShowRoundLeader();
        view->UpdateStateDisplay();
        std::vector<QWidget*> shown;
        for (const ControlPlace& place : OperatorLayout::Controls())
            if (QWidget* w = view->GetDlgItem(place.id); w && w->isVisibleTo(view.get()))
                shown.push_back(w);
        // Comparing the pointers with a < b checks each unordered pair once and never checks a
        // control against itself.
        for (QWidget* a : shown)
            for (QWidget* b : shown)
                if (a < b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " and " << b->objectName().toStdString();
                }
        // Chung's leader mark must show exactly when Chung's score shows. Hong, who does not lead,
        // must never show one.
        const bool scoreShown = view->GetDlgItem(ScoreChung)->isVisibleTo(view.get());
        EXPECT_EQ(view->GetDlgItem(LeaderChung)->isVisibleTo(view.get()), scoreShown);
        EXPECT_FALSE(view->GetDlgItem(LeaderHong)->isVisibleTo(view.get()));
    }
}

// A contest loaded and not yet started has no round: the operator screen paints no "ROUND 0" where the arena
// shows no round number either.
TEST_F(OperatorScreenTest, ALoadedContestShowsNoRoundZero) {
    // The round box painted in state 0 with round 0 is taken as the picture of no round. State 1
    // with round 0 must paint the same box, and round 1 must paint something different.
    const QRect round = OperatorLayout::Rect(RoundNumber);
    md().nGameState = 0;
    view->ShowRoundNumber(0);
    const QImage none = view->grab(round).toImage();
    md().nGameState = 1;
    view->ShowRoundNumber(0);
    EXPECT_TRUE(view->grab(round).toImage() == none) << "a round number is painted";
    view->ShowRoundNumber(1);
    EXPECT_FALSE(view->grab(round).toImage() == none) << "round 1 is not painted";
}

// Works on the layout table, not on live widgets. Area entries and empty rects are skipped; every
// other entry must lie within Width by Height, and the entries marked visible must not overlap.
TEST_F(OperatorScreenTest, ControlsStayInsideTheScreenAndDoNotOverlap) {
    std::vector<const ControlPlace*> shown;
    for (const ControlPlace& place : OperatorLayout::Controls()) {
        if (place.kind == ControlKind::Area || place.rect.isEmpty())
            continue;
        EXPECT_TRUE(QRect(0, 0, OperatorLayout::Width, OperatorLayout::Height).contains(place.rect))
            << place.id;
        if (place.visible)
            shown.push_back(&place);
    }
    for (const ControlPlace* a : shown)
        for (const ControlPlace* b : shown)
            if (a < b) {
                EXPECT_FALSE(a->rect.intersects(b->rect)) << a->id << " and " << b->id;
            }
}

TEST_F(OperatorScreenTest, TheNamesLeaveTheTeamButtonsUncoveredWithOrWithoutANation) {
    using namespace OperatorIds;
    const int buttons[] = {TagChung, TagCancelChung, TeamPointAddChung, TeamPointRemoveChung,
                           TagHong,  TagCancelHong,  TeamPointAddHong,  TeamPointRemoveHong};
    // Both players get nation 0, then nation 1, out of a count of two. After the names are
    // redrawn, the name and nation labels of both sides are checked against all eight team
    // buttons.
    for (const int nation : {0, 1}) {
        SCOPED_TRACE(nation ? "with a nation" : "without a nation");
        g_pMatchData->nNationCount = 2;
        g_pMatchData->aPlayer[0].nNation = g_pMatchData->aPlayer[1].nNation = nation;
        view->ShowPlayers();
        for (const int label : {NameChung, NameHong, NationChung, NationHong}) {
            for (const int button : buttons) {
                EXPECT_FALSE(
                    view->GetDlgItem(label)->geometry().intersects(view->GetDlgItem(button)->geometry()))
                    << label << " covers " << button;
            }
        }
    }
}

} // namespace
