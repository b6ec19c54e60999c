// The video-replay decision dialog: its technique buttons and texts as tables, and the dialog driven through
// its buttons to the decision and notices it sends to the operator view.
#include "match/VideoReplayDlg.h"
#include "match/VideoReplayDlgRules.h"
#include "tests/match/DialogHelpers.h"
#include "tests/match/RecordingView.h"
#include "tests/support/DialogContrast.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace VideoReplayDlgRules;
using Lines = std::vector<std::string>;

// Each row names a button, the competition type and the middle judge point, and the action and
// category TechniqueOf must give. The action follows the button alone, while the category can
// shift: the trunk tech button gives category 4 under type 0 but 3 under type 2, and the head
// technical button gives 2 with a middle point of 2 but 3 with -1. Id 0, no button checked, still
// yields action 7 and category 2.
TEST(VideoReplayDlgRules, TechniqueButtonsByTypeAndMiddleJudgePoint) {
    struct Case {
        int id, type, middle;
        int action, category;
    };
    const Case cases[] = {
        {kGamJeomButton, 0, 2, 0, 0},        {kSpecialGamJeomButton, 0, 2, 8, 2},
        {kPunchButton, 0, 2, 1, 1},          {kTrunkButton, 0, 2, 2, 2},
        {kHeadButton, 0, 2, 3, 3},           {kTrunkTechButton, 0, 2, 4, 4},
        {kTrunkTechButton, 2, 2, 4, 3},      {kHeadTechButton, 0, 2, 5, 5},
        {kHeadTechButton, 2, 2, 5, 4},       {kTrunkTechnicalButton, 0, 2, 6, 2},
        {kTrunkTechnicalButton, 2, 2, 6, 1}, {kHeadTechnicalButton, 0, 2, 7, 2},
        {kHeadTechnicalButton, 0, -1, 7, 3}, {0, 0, 2, 7, 2}, // none checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Technique t = TechniqueOf(c.id, c.type, c.middle);
        EXPECT_EQ(t.action, c.action);
        EXPECT_EQ(t.category, c.category);
    }
}

// The decision is six comma-separated tokens: requester (B, R or J), side, P to add or M to
// remove, the point token, A or R, and the action. Read against the rows, the braces fill
// requester, side, category, add/remove, accept/reject, action and the appeal flag, so {0, 1, 3,
// 0, 0, 3} becomes B,R,P,3,A,3. Category 0 becomes G, category 2 with action 8 becomes SG, and a
// ticked appeal puts C where the points would be.
TEST(VideoReplayDlgRules, DecisionAndConfirmationTexts) {
    struct Case {
        const char* what;
        Choice choice;
        const char* decision;
        const char* confirm;
    };
    const Case cases[] = {
        {"Chung asks, Hong's head kick added",
         {0, 1, 3, 0, 0, 3, false},
         "B,R,P,3,A,3",
         " IVR Request: Blue\r\n\r\n Red's 3 Point => Add\r\n  \r\n Result :Accept\r\n"},
        {"a gam-jeom removed, rejected",
         {1, 0, 0, 1, 1, 0, false},
         "R,B,M,G,R,0",
         " IVR Request: Red\r\n\r\n Blue's GamJeom => Remove\r\n  \r\n Result :Reject\r\n"},
        {"special gam-jeom: SG and action 8 though its category is 2",
         {2, 0, 2, 0, 0, 8, false},
         "J,B,P,SG,A,8",
         " IVR Request: REF\r\n\r\n Blue's Special GamJeom => Add\r\n  \r\n Result :Accept\r\n"},
        {"the 5(6) point button",
         {0, 0, 5, 0, 0, 5, false},
         "B,B,P,5,A,5",
         " IVR Request: Blue\r\n\r\n Blue's 5(6) Point => Add\r\n  \r\n Result :Accept\r\n"},
        {"an appeal names no points: C, and ends with the action",
         {2, 1, 2, 1, 1, 6, true},
         "J,R,M,C,R,6",
         " IVR Request: REF\r\n\r\n Red's 2 Point => Remove\r\n  \r\n Result :Appeal to Reject by "
         "Referee\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row must pass Complete first, so a failure here points at the table rather than at
        // the texts.
        EXPECT_TRUE(Complete(c.choice));
        EXPECT_EQ(DecisionText(c.choice), c.decision);
        EXPECT_EQ(ConfirmText(c.choice).toStdString(), c.confirm);
    }
}

// Starting from one complete choice, each step puts exactly one field just out of its range, and
// Complete must then fail: side 2, category 6, add/remove 2, accept/reject 2, action 9. A default
// Choice fails too. With the rows above, this bounds the side at 0 to 1, the category at 0 to 5
// and the action at 0 to 8.
TEST(VideoReplayDlgRules, EveryChoiceMustBeMade) {
    const Choice complete{0, 1, 3, 0, 0, 3, false};
    EXPECT_FALSE(Complete(Choice{}));
    // Each change starts again from the complete choice, so a failure can only come from the one
    // field altered.
    Choice c = complete;
    c.side = 2;
    EXPECT_FALSE(Complete(c));
    c = complete;
    c.category = 6;
    EXPECT_FALSE(Complete(c));
    c = complete;
    c.addRemove = 2;
    EXPECT_FALSE(Complete(c));
    c = complete;
    c.acceptReject = 2;
    EXPECT_FALSE(Complete(c));
    c = complete;
    c.action = 9;
    EXPECT_FALSE(Complete(c));
}

TEST(VideoReplayDlgRules, TitleAndPlacement) {
    // The title follows the requester: 0 is Chung, 1 is Hong, 2 is the referee.
    EXPECT_EQ(TitleText(0), "CHUNG : IVR REQUEST");
    EXPECT_EQ(TitleText(1), "HONG : IVR REQUEST");
    EXPECT_EQ(TitleText(2), "REF : IVR REQUEST");
    // Frame 616 x 436: centred across 1366, bottom 26 above 768.
    EXPECT_EQ(PlaceOverView(QRect(0, 0, 1366, 768), QSize(600, 400)), QRect(375, 306, 616, 436));
    // The same rule away from the origin: 500 x 300 grows to 516 x 336. The left edge is 100 +
    // (1000 - 516) / 2 = 342 and the bottom is 50 + 700 - 26 = 724, so the top is 724 - 336 = 388.
    EXPECT_EQ(PlaceOverView(QRect(100, 50, 1000, 700), QSize(500, 300)), QRect(342, 388, 516, 336));
}

// Opens real dialogs and drives them only through their child controls, so each handler runs as it
// would on a click. Message-box replies come from prompter and are queued before the click that
// asks.
class VideoReplayDlgTest : public MatchTest {
protected:
    // Created without a parent and shown. No test deletes it; each ends with Close and Pump, so
    // the dialog's own close path runs.
    CTK_IVRDlg* Open(int requester) {
        auto* dlg = new CTK_IVRDlg(requester, nullptr);
        dlg->show();
        return dlg;
    }
    // Looks the button up by its control id and clicks it.
    static void Click(CTK_IVRDlg& dlg, int id) { Child<QPushButton>(dlg, id)->click(); }
    // Receives what the dialog sends to the operator view: messages lists each notice as text, and
    // decisionAnswer sets how the view answers a decision.
    ViewStandIn stand;
};

// Requester 0 picks Red, head, Add and Accept, which the rules table turns into B,R,P,3,A,3. The
// first Apply is declined at its Yes/No box and sends nothing; the second sends the decision once
// as message 107 and disables Apply.
TEST_F(VideoReplayDlgTest, ApplySendsTheConfirmedDecisionOnce) {
    CTK_IVRDlg* dlg = Open(0);
    EXPECT_EQ(Child<QLabel>(*dlg, CTK_IVRDlg::IDC_TITLE)->text(), "CHUNG : IVR REQUEST");
    for (int id :
         {int(CTK_IVRDlg::IDC_RED), int(kHeadButton), int(CTK_IVRDlg::IDC_ADD), int(CTK_IVRDlg::IDC_ACCEPT)})
        Click(*dlg, id);
    prompter.answer(IDNO); // the first confirmation is declined: nothing is sent
    Click(*dlg, CTK_IVRDlg::IDC_APPLY);
    EXPECT_TRUE(stand.messages.empty());
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_APPLY);
    EXPECT_EQ(stand.messages, Lines{"107 0 B,R,P,3,A,3"});
    // One box per Apply: the declined one and the accepted one, the second captioned and asking
    // Yes or No.
    ASSERT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(U8(prompter.boxes()[1].caption), "IVR Request");
    EXPECT_EQ(prompter.boxes()[1].flags & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_FALSE(Child<QPushButton>(*dlg, CTK_IVRDlg::IDC_APPLY)->isEnabled());
    // After the decision Close asks nothing and sends no close notice.
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
    EXPECT_EQ(prompter.boxes().size(), 2u);
    // Close after a decision adds only the 109 notice and asks nothing.
    EXPECT_EQ(stand.messages, (Lines{"107 0 B,R,P,3,A,3", "109 0 0"}));
}

// With decisionAnswer 0 the view refuses: the decision was still sent, yet the dialog stays
// undecided and Apply stays enabled. The second Apply, answered with 1, sends the same J,B,P,2,A,2
// again and decides the dialog, so the view sees the text twice.
TEST_F(VideoReplayDlgTest, ADecisionTheViewCouldNotApplyStaysForAnotherApply) {
    CTK_IVRDlg* dlg = Open(2);
    for (int id : {int(CTK_IVRDlg::IDC_BLUE), int(kTrunkButton), int(CTK_IVRDlg::IDC_ADD),
                   int(CTK_IVRDlg::IDC_ACCEPT)})
        Click(*dlg, id);
    stand.decisionAnswer = 0;
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_APPLY);
    EXPECT_FALSE(dlg->Decided());
    EXPECT_TRUE(Child<QPushButton>(*dlg, CTK_IVRDlg::IDC_APPLY)->isEnabled());
    stand.decisionAnswer = 1;
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_APPLY);
    EXPECT_TRUE(dlg->Decided());
    EXPECT_FALSE(Child<QPushButton>(*dlg, CTK_IVRDlg::IDC_APPLY)->isEnabled());
    EXPECT_EQ(stand.messages, (Lines{"107 0 J,B,P,2,A,2", "107 0 J,B,P,2,A,2"}));
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
}

// With no result chosen the choice is incomplete. Apply shows only Invalid data!, with no
// confirmation box, sends nothing and leaves Apply enabled.
TEST_F(VideoReplayDlgTest, AnIncompleteChoiceIsInvalidData) {
    CTK_IVRDlg* dlg = Open(1);
    Click(*dlg, CTK_IVRDlg::IDC_BLUE);
    Click(*dlg, kPunchButton);
    Click(*dlg, CTK_IVRDlg::IDC_ADD); // no result chosen
    Click(*dlg, CTK_IVRDlg::IDC_APPLY);
    EXPECT_EQ(prompter.texts(), Lines{"Invalid data!"});
    EXPECT_TRUE(stand.messages.empty());
    EXPECT_TRUE(Child<QPushButton>(*dlg, CTK_IVRDlg::IDC_APPLY)->isEnabled());
    // The dialog is still undecided, so Close asks first, and Yes lets it go.
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
}

// Ticking the appeal checks Reject by itself. Accept is then refused with a box, and both Reject
// and acceptReject 1 stay. The special gam-jeom keeps action 8 in the last token, but C takes the
// place of SG.
TEST_F(VideoReplayDlgTest, TheAppealRejectsAndSendsC) {
    CTK_IVRDlg* dlg = Open(2);
    Click(*dlg, CTK_IVRDlg::IDC_BLUE);
    Click(*dlg, kSpecialGamJeomButton);
    Click(*dlg, CTK_IVRDlg::IDC_REMOVE);
    Click(*dlg, CTK_IVRDlg::IDC_ACCEPT);
    Child<QCheckBox>(*dlg, CTK_IVRDlg::IDC_APPEAL)->setChecked(true);
    EXPECT_TRUE(Child<QPushButton>(*dlg, CTK_IVRDlg::IDC_REJECT)->isChecked());
    Click(*dlg, CTK_IVRDlg::IDC_ACCEPT); // refused while the appeal is ticked
    EXPECT_EQ(prompter.texts(), Lines{"Please uncheck the check box of 'Appeal to Reject by Referee'"});
    EXPECT_TRUE(Child<QPushButton>(*dlg, CTK_IVRDlg::IDC_REJECT)->isChecked());
    EXPECT_EQ(dlg->Choice().acceptReject, 1);
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_APPLY);
    EXPECT_EQ(stand.messages, Lines{"107 0 J,B,M,C,R,8"});
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
}

// Esc must not close the dialog; only Close does, and while undecided it asks. No leaves the
// dialog visible with nothing sent. Yes sends the 108 notice and then the same 109 notice a
// decided dialog sends.
TEST_F(VideoReplayDlgTest, CloseWithoutADecisionAsksAndTellsTheView) {
    CTK_IVRDlg* dlg = Open(1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dlg, &esc); // Esc does nothing
    prompter.answer(IDNO);
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(prompter.texts(),
              Lines{"IVR Result is not decieded!\r\nAre you sure to close the IVR Request Window?"});
    EXPECT_TRUE(stand.messages.empty());
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
    EXPECT_EQ(stand.messages, (Lines{"108 1 0", "109 0 0"}));
}

TEST_F(VideoReplayDlgTest, JudgeDrivenMatchesRelabelAndDisableTechniques) {
    // The competition type is set before Open, so the dialog is built with it.
    md->nCompetitionType = 2;
    CTK_IVRDlg* dlg = Open(0);
    EXPECT_FALSE(Child<QPushButton>(*dlg, kPunchButton)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*dlg, kHeadButton)->isEnabled());
    EXPECT_EQ(Child<QPushButton>(*dlg, kHeadTechButton)->text(), "4 POINT\nTrunk+Tech");
    // The trunk technical button gives category 1 and action 6, as the rules table's type 2 row
    // does.
    Click(*dlg, kTrunkTechnicalButton);
    EXPECT_EQ(dlg->Choice().category, 1);
    EXPECT_EQ(dlg->Choice().action, 6);
    prompter.answer(IDYES);
    Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
    Pump();
}

// Every text of the dialog stands out from what is behind it (4.5:1) for each requester's title and with
// every choice lit: the sides in their colours, the techniques, actions and results in green. A disabled
// button (a technique a judge-driven match has not) says nothing to read and is left out.
TEST_F(VideoReplayDlgTest, EveryTextReadsForEachRequesterAndChoice) {
    // Two competition types, three requesters and two sides make 12 dialogs. Each has a side, the
    // trunk button, Add and Accept lit.
    for (const int type : {0, 2}) {
        md->nCompetitionType = type;
        for (const int requester : {0, 1, 2}) {
            for (const int side : {int(CTK_IVRDlg::IDC_BLUE), int(CTK_IVRDlg::IDC_RED)}) {
                SCOPED_TRACE(testing::Message() << "competition type " << type << ", requester " << requester
                                                << ", side " << side);
                CTK_IVRDlg* dlg = Open(requester);
                for (const int id :
                     {side, int(kTrunkButton), int(CTK_IVRDlg::IDC_ADD), int(CTK_IVRDlg::IDC_ACCEPT)})
                    Click(*dlg, id);
                // Each unreadable text is its own failure, so one run lists all of them instead of
                // stopping at the first.
                for (const std::string& text : UnreadableTexts(*dlg))
                    ADD_FAILURE() << text;
                prompter.answer(IDYES);
                Click(*dlg, CTK_IVRDlg::IDC_CLOSE);
                Pump();
            }
        }
    }
}

// The operator view keeps one dialog, forgets it as it goes, and answers a refused decision with a box.
class ReplayViewTest : public MatchTest {
protected:
    // Points g_hMainWnd at the view for the test's lifetime. The destructor restores the saved
    // handle, so later tests see the value they had before.
    ReplayViewTest() : m_saved(g_hMainWnd) { g_hMainWnd = view->GetSafeHwnd(); }
    ~ReplayViewTest() override { g_hMainWnd = m_saved; }

private:
    HWND m_saved;
};

// The view keeps one replay dialog, so a second open is refused. With a dialog open, the referee
// button only sends the 11 notice for requester 2. After Close the guarded pointer is null and the
// 12 notice goes out; the same button then opens a dialog for requester 2 and sends its notice
// again.
TEST_F(ReplayViewTest, OneDialogAtATimeAndTheRefereeButton) {
    EXPECT_TRUE(view->OpenReplayDialog(0));
    EXPECT_FALSE(view->OpenReplayDialog(1));
    view->OnClickedIvrRequest(); // a dialog is open: only the notice
    EXPECT_EQ(view->With("wt 0 11"), Lines{"wt 0 11 2 0"});
    prompter.answer(IDYES);
    Child<QPushButton>(*view->m_pIvrDlg, CTK_IVRDlg::IDC_CLOSE)->click();
    Pump();
    EXPECT_TRUE(view->m_pIvrDlg.isNull());
    EXPECT_EQ(view->With("wt 0 12"), Lines{"wt 0 12 0 0"});
    view->OnClickedIvrRequest();
    ASSERT_FALSE(view->m_pIvrDlg.isNull());
    EXPECT_EQ(view->m_pIvrDlg->Choice().requester, 2);
    EXPECT_EQ(view->With("wt 0 11"), (Lines{"wt 0 11 2 0", "wt 0 11 2 0"}));
    prompter.answer(IDYES);
    Child<QPushButton>(*view->m_pIvrDlg, CTK_IVRDlg::IDC_CLOSE)->click();
    Pump();
}

TEST_F(ReplayViewTest, ADecisionTheViewRefusesIsShown) {
    // A text with five tokens is refused, and the reason is shown in a box rather than dropped.
    view->OnFinalDecision("B,B,P,3,A");
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], "The video replay decision was not applied: not six tokens.");
}
