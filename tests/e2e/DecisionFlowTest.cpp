// Decisions on a court as the operator takes them, through the program's own buttons, keys and dialogs:
// a decision once the match is finished, Winner Cancel and what follows it, a new match over a decided one,
// and under the round-win system the round result dialog while the scores change or the match is decided,
// and a decision in the rest. Each flow checks the match row of the local database, the result file where
// the match has one, and what the operator screen and the public scoreboard show.
#include "tests/e2e/Court.h"

#include "app/FileWriter.h"
#include "app/MyListCtrl.h"
#include "app/Timers.h"
#include "devices/PssTestDlg.h"
#include "links/ExtItfWnd.h"
#include "match/DecisionRules.h"
#include "match/RoundResultDlg.h"
#include "match/VideoReplayDlg.h"
#include "match/VideoReplayDlgRules.h"
#include "match/WinSelDlg.h"
#include "registration/RegDlg.h"
#include "screens/ExtScrDlg.h"
#include "screens/OperatorLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Rows of the winner selection (ordinary list).
constexpr int kPTFRow = 0;
constexpr int kRSCRow = 3;
constexpr int kWDRRow = 5;

const std::string kNoMatch = "No match is loaded.\r\nPlease load the match before deciding its winner.";
const std::string kDecided =
    "The match is already decided.\r\nPlease press Winner Cancel before deciding it again.";

class DecisionCourt : public Court {
protected:
    // The result windows up on either screen (winner displays, decision and round pop-ups), by class.
    static Names ResultWindowsShown() {
        Names shown;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            const std::string name = w->metaObject()->className();
            if (w->isVisible() && (name.starts_with("CTK_Win") || name.starts_with("CTK_GRnd")))
                shown.push_back(name);
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // The winner selection: `row` chosen by the keys of its list, then OK.
    static void SelectDecision(int row) {
        WhenModal<CTK_WinSelDlg>([row](CTK_WinSelDlg& dialog) {
            auto* list = static_cast<QComboBox*>(Child(dialog, CTK_WinSelDlg::IDC_LIST));
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            Click(Child(dialog, CTK_WinSelDlg::IDC_OK));
        });
    }
    // A winner button pressed and the decision of `row` confirmed in the selection.
    void Decide(int button, int row) {
        SelectDecision(row);
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(button)));
        Deliver();
    }
    // A point by the operator's button: the clock stopped by the key, the button, the clock running again.
    void OperatorPoint(int button) {
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 8);
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(button)));
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 3);
    }
    // The text of the round column of a side's event list, row by row.
    std::string HistoryRounds(int list) const {
        const QTableWidget* table = view->EventList(list);
        std::string rounds;
        for (int row = 0; row < table->rowCount(); ++row)
            rounds += table->item(row, 1) ? table->item(row, 1)->text().toStdString() : "?";
        return rounds;
    }
};

// ---- the points system ----

class PointsDecision : public DecisionCourt {
protected:
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(ReadyCourt(0));
    }
};

TEST_F(PointsDecision, AWinnerButtonAfterFinishDecidesNothingAndSaysWhy) {
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    Advance(2000);
    ASSERT_NO_FATAL_FAILURE(OperatorPoint(kChungTrunkAdd));
    Scores({2, 0});
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 8);
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::ChungWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(Win(), "C.WIN((RSC) Referee Stop Contest)");
    EXPECT_EQ(ResultWindowsShown(), Names{"CTK_WinDispDlg"});

    prompter.answer(IDYES); // "Do you want finish the game?"
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::FinishGame)));
    ASSERT_EQ(md->nGameState, 0);
    EXPECT_EQ(ResultWindowsShown(), Names{});

    // Either winner button now: no selection opens (the watch would answer one), the box says why.
    bool selectionOpened = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<CTK_WinSelDlg*>(QApplication::activeModalWidget())) {
            selectionOpened = true;
            dialog->reject();
        }
    });
    watch.start();
    for (const int button : {OperatorIds::HongWinner, OperatorIds::ChungWinner}) {
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(button)));
        Deliver();
        EXPECT_EQ(prompter.texts().back(), kNoMatch) << button;
    }
    EXPECT_FALSE(selectionOpened);
    EXPECT_EQ(md->nGameState, 0);
    EXPECT_EQ(Win(), "C.WIN((RSC) Referee Stop Contest)") << "the finished match keeps its decision";
    EXPECT_EQ(ResultWindowsShown(), Names{});
    EXPECT_FALSE(view->m_pExtScrDlg->isHidden());
}

TEST_F(PointsDecision, AWithdrawalBeforeTheStartCancelledThenStartPlaysRoundOne) {
    ASSERT_EQ(md->nGameState, 1);
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::ChungWinner, kWDRRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(Win(), "C.WIN((WDR) Withdrawal)");
    EXPECT_EQ(ResultWindowsShown(), Names{"CTK_WinDispDlg"});

    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    EXPECT_EQ(md->nGameState, 1);
    EXPECT_EQ(Win(), "") << "the cancelled decision leaves the match row";
    EXPECT_EQ(ResultWindowsShown(), Names{});
    EXPECT_TRUE(view->Button(OperatorIds::WinnerCancel)->isHidden());

    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(md->nCurRound, 1);
    EXPECT_EQ(view->m_strRoundText, u"1") << "the round number the operator screen paints";
    Advance(2000);
    ASSERT_NO_FATAL_FAILURE(OperatorPoint(kChungTrunkAdd));
    Scores({2, 0});
    EXPECT_EQ(HistoryRounds(OperatorIds::EventListChung), "1");
    EXPECT_EQ(md->aSide[0].nRoundScore[0], 2);
    EXPECT_EQ(view->m_pExtScrDlg->Score(0), 2);
}

// One round with a point gap of 6: the round runs out 4:0 and the rest runs; the operator's correction by
// Chung's "+" makes 6:0 and the winner selection proposes PTG; Cancel. The rest runs on as before: Space
// pauses and resumes it, it runs out, and then Space plays no round again (no second "end this game?"); the
// correction's history row is at the round's end.
TEST_F(PointsDecision, AGapProposalCancelledInTheRestLeavesTheRestRunning) {
    md->nRound = 1;
    md->bUsePointGap = 1;
    md->nPointGap = 6;
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    Advance(1000);
    ASSERT_NO_FATAL_FAILURE(OperatorPoint(kChungTrunkAdd));
    ASSERT_NO_FATAL_FAILURE(OperatorPoint(kChungTrunkAdd));
    Scores({4, 0});
    Advance(static_cast<unsigned>(md->nMatchTime) * 1000); // the round runs out
    ASSERT_EQ(md->nGameState, 5);
    Advance(3000);

    bool proposedGap = false;
    WhenModal<CTK_WinSelDlg>([&](CTK_WinSelDlg& dialog) {
        proposedGap = static_cast<QComboBox*>(Child(dialog, CTK_WinSelDlg::IDC_LIST))->currentIndex() == 1;
        Click(Child(dialog, CTK_WinSelDlg::IDC_CANCEL));
    });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkAdd)));
    Deliver();
    EXPECT_TRUE(proposedGap) << "(PTG) Point Gap";
    Scores({6, 0});
    EXPECT_EQ(md->nGameState, 5) << "the rest runs on";
    const QTableWidget* chung = view->EventList(OperatorIds::EventListChung);
    EXPECT_EQ(chung->item(chung->rowCount() - 1, 4)->text().toStdString(), "0:00");

    Key(Qt::Key_Space);
    EXPECT_EQ(md->nGameState, 14) << "the rest paused by key";
    Key(Qt::Key_Space);
    EXPECT_EQ(md->nGameState, 5);
    Advance(static_cast<unsigned>(md->nRestTime) * 1000);
    EXPECT_EQ(md->nGameState, 6) << "the rest ran out";
    Key(Qt::Key_Space);
    Advance(2000);
    EXPECT_EQ(md->nGameState, 6);
    const Names asked = prompter.texts();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Are you sure to end this game?"), 1);
}

// Kye-Shi while the clock runs, then CHUNG WIN, Cancel: the count runs on as it was, on the public screen
// too, and its run-out takes the match back to the stopped clock. Kye-Shi again, HONG WIN, RSC, OK: the
// decision ends the count, and the public screen no longer shows it.
TEST_F(PointsDecision, ACancelledSelectionLeavesTheInjuryCountRunningAndAConfirmedOneEndsIt) {
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    Advance(2000);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::KyeShi)));
    ASSERT_EQ(md->nGameState, 9);
    Advance(4000);
    const QString counting = view->m_pExtScrDlg->NoticeText();
    ASSERT_TRUE(counting.startsWith("Kye-Shi")) << counting.toStdString();

    WhenModal<CTK_WinSelDlg>([](CTK_WinSelDlg& dialog) { Click(Child(dialog, CTK_WinSelDlg::IDC_CANCEL)); });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::ChungWinner)));
    Deliver();
    EXPECT_EQ(md->nGameState, 9);
    EXPECT_EQ(view->m_pExtScrDlg->NoticeText(), counting);
    Advance(1000);
    EXPECT_NE(view->m_pExtScrDlg->NoticeText(), counting) << "the count goes on";
    EXPECT_TRUE(view->m_pExtScrDlg->NoticeText().startsWith("Kye-Shi"));
    Advance(static_cast<unsigned>(md->nKyeShiTime) * 1000);
    EXPECT_EQ(md->nGameState, 8) << "the count ran out to the stopped clock";
    EXPECT_EQ(Win(), "");

    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::KyeShi)));
    ASSERT_EQ(md->nGameState, 9);
    Advance(2000);
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_EQ(view->m_pExtScrDlg->NoticeText(), "");
    EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), TIMER_KYESHI_CLOCK));
    EXPECT_EQ(Win(), "H.WIN((RSC) Referee Stop Contest)");
}

// ---- a match handed over as a match-input file, with its result file ----

constexpr int kFileSupplier = 5;

std::string InputFile(const std::string& match, const std::string& blue, const std::string& red) {
    return "[Match_Input]\nmatch=" + match + "\nvma_key=V-" + match + "\nblue_name=" + blue +
           "\nblue_id=B7\nblue_flag=KOR\nred_name=" + red +
           "\nred_id=R9\nred_flag=GBR\ngender=male\nweight=-68 kg\nbody_level=20\nhead_level=10\n"
           "[Timing]\nround_time=30\nrest_time=10\n";
}

class MatchInputDecision : public DecisionCourt {
protected:
    // The competition rule of the court: 0 points, 1 the round-win system.
    virtual int Rule() const { return 0; }
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Configure(3, Rule()));
        ASSERT_NO_FATAL_FAILURE(UseMatchInputFiles());
        ASSERT_NO_FATAL_FAILURE(LoadFile("A-0012", InputFile("12", "KIM MINJUN", "ROSS")));
        ASSERT_STREQ(md->szContestNo, "12");
        ASSERT_NO_FATAL_FAILURE(PairDevices());
        CloseRegistration();
    }
    void UseMatchInputFiles() {
        ASSERT_NE(OpenExternalPage(), nullptr);
        auto* supplier = qobject_cast<QComboBox*>(ExternalItem(CTK_ExtItfWnd::OvrSupplier));
        ASSERT_NE(supplier, nullptr);
        supplier->setFocus();
        QTest::keyClick(supplier, Qt::Key_Home);
        for (int i = 0; i < kFileSupplier; ++i)
            QTest::keyClick(supplier, Qt::Key_Down);
        ASSERT_NO_FATAL_FAILURE(Click(ExternalItem(CTK_ExtItfWnd::OvrOpen)));
        ASSERT_EQ(md->bOvrConnected, 1);
        ASSERT_NO_FATAL_FAILURE(ConfirmConfiguration());
    }
    // The file written into the program folder, then picked with the registration's "Load VM File".
    void LoadFile(const std::string& name, const std::string& text) {
        const QString path = QString::fromStdString(folder + name + ".ini");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.data(), static_cast<qint64>(text.size()));
        }
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::Registration)));
        CTK_RegDlg* dialog = view->m_pRegDlg;
        ASSERT_NE(dialog, nullptr);
        WhenModal<QFileDialog>([path](QFileDialog& files) {
            files.selectFile(path);
            auto* buttons = files.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            Click(buttons->button(QDialogButtonBox::Open));
        });
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1290)));
    }
    // The result file once the file writer wrote what it was given.
    std::string ResultFile(const std::string& name) const {
        EXPECT_TRUE(TheFileWriter().WaitIdle(20000));
        QFile file(QString::fromStdString(folder + "Result/" + name + "-res.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return "<none>";
        return file.readAll().toStdString();
    }
    // Round 1 with a trunk kick for Chung, stopped by the key.
    void PlayAndStop() {
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
        Advance(2000);
        ASSERT_TRUE(fake.SendHit("HV", 25, kSock));
        Scores({2, 0});
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 8);
    }
};

const std::string kChungRsc = "[Match_Result]\r\nmatch=12\r\nvma_key=V-12\r\n"
                              "winner=\"Blue - KIM MINJUN - B7\"\r\nscore=\"2 - 0\"\r\nresult_type=RSC\r\n";
const std::string kNoResult = "[Match_Result]\r\nmatch=12\r\nvma_key=V-12\r\n"
                              "winner=\"\"\r\nscore=\"2 - 0\"\r\nresult_type=NONE\r\n";

TEST_F(MatchInputDecision, WinnerCancelTakesTheDecisionOutOfTheRowAndTheResultFileAndFinishKeepsThatSo) {
    ASSERT_NO_FATAL_FAILURE(PlayAndStop());
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::ChungWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(Win(), "C.WIN((RSC) Referee Stop Contest)");
    EXPECT_EQ(ResultFile("A-0012"), kChungRsc);

    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    EXPECT_EQ(md->nGameState, 7);
    EXPECT_EQ(Win(), "");
    EXPECT_EQ(ResultFile("A-0012"), kNoResult) << "the peer reads that the match has no result";
    EXPECT_EQ(ResultWindowsShown(), Names{});

    prompter.answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::FinishGame)));
    ASSERT_EQ(md->nGameState, 0);
    EXPECT_EQ(Win(), "");
    EXPECT_EQ(ResultFile("A-0012"), kNoResult);
}

TEST_F(MatchInputDecision, TheNextMatchLoadedOverADecidedOneClosesEveryResultWindow) {
    ASSERT_NO_FATAL_FAILURE(PlayAndStop());
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::ChungWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(ResultWindowsShown(), Names{"CTK_WinDispDlg"});
    EXPECT_EQ(ResultFile("A-0012"), kChungRsc);

    ASSERT_NO_FATAL_FAILURE(LoadFile("A-0013", InputFile("13", "PARK JIHO", "EVANS")));
    ASSERT_STREQ(md->szContestNo, "13");
    CloseRegistration();
    EXPECT_EQ(md->nGameState, 1);
    EXPECT_EQ(ResultWindowsShown(), Names{}) << "the arena sees no winner of the last match";
    EXPECT_TRUE(view->Button(OperatorIds::WinnerCancel)->isHidden());
    Scores({0, 0});
    EXPECT_EQ(view->m_pExtScrDlg->Score(0), 0);
    EXPECT_EQ(view->m_pExtScrDlg->Score(1), 0);
    // The decided match keeps its row and result; the new one has neither yet.
    EXPECT_EQ(ResultFile("A-0012"), kChungRsc);
    EXPECT_EQ(ResultFile("A-0013"), "<none>");
    EXPECT_EQ(Rows("SELECT gameno, coalesce(win, '') FROM GAMET"),
              Names{"12|C.WIN((RSC) Referee Stop Contest)"});
}

// A decided match under either system: whatever the operator presses, on the operator screen, by key or in
// the registration, it stays decided as it was (state, winner display, scores, the match row and the result
// file) and the press says why; a protector's hit says nothing. Winner Cancel then takes it back to play, and
// Finish keeps a decision.
class DecidedMatch : public MatchInputDecision, public ::testing::WithParamInterface<int> {
protected:
    int Rule() const override { return GetParam(); }
    // The registration opened, "Start Option" ticked and `button` (Apply or Reset) pressed, then closed.
    void SetRoundTime(int button) {
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::Registration)));
        CTK_RegDlg* dialog = view->m_pRegDlg;
        ASSERT_NE(dialog, nullptr);
        auto* option = static_cast<QCheckBox*>(dialog->GetDlgItem(1057));
        if (!option->isChecked()) {
            ASSERT_NO_FATAL_FAILURE(Click(option));
        }
        prompter.answer(IDYES); // asked only where the time is set: "Are you sure to ... ?"
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(button)));
        CloseRegistration();
    }
};

TEST_P(DecidedMatch, EveryControlLeavesItDecidedAndSaysWhyUntilWinnerCancel) {
    ASSERT_NO_FATAL_FAILURE(PlayAndStop());
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    const std::string win = "H.WIN((RSC) Referee Stop Contest)";
    ASSERT_EQ(Win(), win);
    const std::string result = ResultFile("A-0012");
    ASSERT_NE(result.find("winner=\"Red - ROSS - R9\""), std::string::npos) << result;
    ASSERT_NE(result.find("result_type=RSC"), std::string::npos) << result;
    ASSERT_EQ(ResultWindowsShown(), Names{"CTK_WinDispDlg"});
    const int roundOneWinner = md->nRoundWinner[0];
    const int round = md->nCurRound;
    const std::string kEventCounts = "SELECT (SELECT count(*) FROM CHUNGLOG), (SELECT count(*) FROM HONGLOG)";
    const Names events = Rows(kEventCounts);
    const QString clock = view->Static(1500)->text();
    const std::string decided =
        QString::fromStdU16String(std::u16string(DecisionRules::kDecidedNotice)).toStdString();
    const std::string roundTime =
        QString::fromStdU16String(std::u16string(DecisionRules::kDecidedRoundTime)).toStdString();

    // A winner selection that opens anyway is cancelled, as the operator who changed his mind does.
    bool selectionOpened = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<CTK_WinSelDlg*>(QApplication::activeModalWidget())) {
            selectionOpened = true;
            Click(Child(*dialog, CTK_WinSelDlg::IDC_CANCEL));
        }
    });
    watch.start();
    const auto button = [&](int id) { return [this, id] { Click(view->Button(id)); }; };
    const auto key = [&](int k) { return [this, k] { Key(k); }; };
    struct Press {
        const char* what;
        std::function<void()> press;
        std::string box;    // the box that says why, or none
        std::string notice; // the notice line that says why, or none
    };
    const Press presses[] = {
        {"Chung's winner button", button(OperatorIds::ChungWinner), kDecided, ""},
        {"Hong's winner button", button(OperatorIds::HongWinner), kDecided, ""},
        {"Kye-Shi, Space, Space, Chung's head kick",
         [&] {
             Click(view->Button(OperatorIds::KyeShi));
             Key(Qt::Key_Space);
             Key(Qt::Key_Space);
             Click(view->Button(kChungHeadAdd));
         },
         "", decided},
        {"the Kye-Shi key (Down)", key(Qt::Key_Down), "", decided},
        {"Start", button(OperatorIds::Start), "", decided},
        {"Space", key(Qt::Key_Space), "", decided},
        {"Up", key(Qt::Key_Up), "", decided},
        {"Stop", button(OperatorIds::Stop), "", decided},
        {"the injury display's check box", button(OperatorIds::KyeShiCheck), "", decided},
        {"Chung's trunk button", button(kChungTrunkAdd), "", decided},
        {"Chung's trunk removal", button(kChungTrunkRemove), "", decided},
        {"a gam-jeom against Chung", button(kChungGamJeomAdd), "", decided},
        {"the Right key (a gam-jeom against Hong)", key(Qt::Key_Right), "", decided},
        {"Hong's video replay request", button(1135), "", decided},
        {"the referee's video replay", button(OperatorIds::RefereeReplay), "", decided},
        {"one replay request less for Chung", button(1002), "", decided},
        {"the registration's Reset of the round time", [&] { SetRoundTime(1295); }, roundTime, ""},
        {"the registration's Apply of the round time", [&] { SetRoundTime(1294); }, roundTime, ""},
        {"a protector's hit on Hong's trunk",
         [&] {
             ASSERT_TRUE(fake.SendHit("HV", 25, kSock));
             Advance(500);
         },
         "", ""},
        {"the rest run out, then Space",
         [&] {
             Advance(61000);
             Key(Qt::Key_Space);
         },
         "", decided},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        Advance(6000); // the last press's line has gone
        ASSERT_EQ(NoticeShown(), "");
        const std::size_t boxes = prompter.texts().size();
        ASSERT_NO_FATAL_FAILURE(p.press());
        Deliver();
        EXPECT_FALSE(selectionOpened);
        EXPECT_EQ(prompter.texts().size() > boxes ? prompter.texts().back() : "", p.box);
        EXPECT_EQ(NoticeShown(), p.notice);
        EXPECT_EQ(md->nGameState, 11);
        EXPECT_EQ(md->nCurRound, round);
        EXPECT_EQ(view->Static(1500)->text(), clock) << "the clock stands where the decision stopped it";
        EXPECT_EQ(ResultWindowsShown(), Names{"CTK_WinDispDlg"}) << "the arena still sees the winner";
        EXPECT_EQ(Shown(), (std::pair{2, 0}));
        EXPECT_EQ(view->m_pExtScrDlg->Score(0), 2);
        EXPECT_TRUE(view->m_pRndResDlg.isNull());
        EXPECT_TRUE(view->m_pIvrDlg.isNull());
        EXPECT_EQ(md->nRoundWinner[0], roundOneWinner);
        EXPECT_EQ(Win(), win);
        EXPECT_EQ(ResultFile("A-0012"), result);
        EXPECT_EQ(Rows(kEventCounts), events) << "no event in the decided match";
    }

    watch.stop();

    // Winner Cancel is the way back: the clock runs again and a point counts.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    ASSERT_NE(md->nGameState, 11);
    EXPECT_EQ(Win(), "");
    Key(Qt::Key_Space);
    EXPECT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    Key(Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkAdd)));
    Scores({4, 0});

    // Decided again and finished: Finish keeps the decision.
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    prompter.answer(IDYES); // "Do you want finish the game?"
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::FinishGame)));
    ASSERT_EQ(md->nGameState, 0);
    EXPECT_EQ(Win(), win);
}

// The decided match behind a sub-state or a dialog opened before the decision. The equipment test entered on
// it keeps it aside and stays usable (a protector's hit lights its tile); the injury count, points, a
// gam-jeom, a replay quota, Start and the registration's round time pressed there change nothing and say
// why, and the
// test's end leaves the match decided. The video replay dialog Hong opened before the decision applies
// nothing, rejected or accepted: the box says why, no quota changes, no golden-round question comes. After
// Winner Cancel the dialog's kept choice applies and the injury count runs; on the undecided match the
// equipment test refuses the count with its own box.
TEST_P(DecidedMatch, ASubStateOrADialogOpenedBeforeTheDecisionLeavesItDecided) {
    ASSERT_NO_FATAL_FAILURE(PlayAndStop());
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1135))); // Hong's video replay request
    ASSERT_FALSE(view->m_pIvrDlg.isNull());
    QPointer<CTK_IVRDlg> replay = view->m_pIvrDlg.data();
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    ASSERT_FALSE(replay.isNull()) << "the replay dialog stays open";
    const std::string win = "H.WIN((RSC) Referee Stop Contest)";
    ASSERT_EQ(Win(), win);
    const std::string result = ResultFile("A-0012");
    const std::string kScores = "SELECT cpoint, hpoint FROM GAMET";
    const Names scores = Rows(kScores);
    const std::string kEventCounts = "SELECT (SELECT count(*) FROM CHUNGLOG), (SELECT count(*) FROM HONGLOG)";
    const Names events = Rows(kEventCounts);
    const int quotas[] = {md->aSide[0].nVRRemain, md->aSide[1].nVRRemain};
    ASSERT_EQ(quotas[1], 1);
    const std::string decided =
        QString::fromStdU16String(std::u16string(DecisionRules::kDecidedNotice)).toStdString();
    const std::string testBox = "Current mode is Equipment Test Mode.\r\nPlease use this function, after "
                                "exiting Equipment Test Mode.";
    const std::string notApplied =
        "The video replay decision was not applied: the match is decided (Winner Cancel first).";
    const std::string roundTime =
        QString::fromStdU16String(std::u16string(DecisionRules::kDecidedRoundTime)).toStdString();
    const auto decidedAsBefore = [&](int state) {
        EXPECT_EQ(md->nGameState, state);
        EXPECT_EQ(Shown(), (std::pair{2, 0}));
        EXPECT_EQ(view->m_pExtScrDlg->Score(0), 2);
        EXPECT_EQ(view->m_pExtScrDlg->Score(1), 0);
        EXPECT_EQ(md->aSide[0].nVRRemain, quotas[0]);
        EXPECT_EQ(md->aSide[1].nVRRemain, quotas[1]);
        EXPECT_EQ(Win(), win);
        EXPECT_EQ(Rows(kScores), scores);
        EXPECT_EQ(ResultFile("A-0012"), result);
        EXPECT_EQ(Rows(kEventCounts), events) << "no event in the decided match";
        EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), TIMER_ROUND_CLOCK));
        EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), TIMER_KYESHI_CLOCK));
        EXPECT_FALSE(clock.isArmed(view->GetSafeHwnd(), TIMER_TIMEOUT_CLOCK));
    };
    // The replay dialog's choice: side, technique, add, accept or reject; then Apply, confirmed.
    const auto applyReplay = [&](int side, int result) {
        ASSERT_FALSE(replay.isNull());
        for (const int id : {side, int(VideoReplayDlgRules::kTrunkButton), int(CTK_IVRDlg::IDC_ADD), result})
            Click(Child(*replay, id));
        prompter.answer(IDYES); // the dialog's own confirmation
        Click(Child(*replay, CTK_IVRDlg::IDC_APPLY));
        Deliver();
    };
    const auto button = [&](int id) { return [this, id] { Click(view->Button(id)); }; };
    struct Press {
        const char* what;
        std::function<void()> press;
        std::string box;    // the box that says why, or none
        std::string notice; // the notice line that says why, or none
    };

    // The equipment test, entered on the decided match.
    prompter.answer(IDYES); // "Are you sure to go to Equipment Test Mode?"
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1243)));
    ASSERT_EQ(md->nGameState, 13);
    const Press inTheTest[] = {
        {"Kye-Shi", button(OperatorIds::KyeShi), "", decided},
        {"the Kye-Shi key (Down)", [this] { Key(Qt::Key_Down); }, "", decided},
        {"Chung's trunk button", button(kChungTrunkAdd), "", decided},
        {"Hong's head button", button(1131), "", decided},
        {"a gam-jeom against Chung", button(kChungGamJeomAdd), "", decided},
        {"Start", button(OperatorIds::Start), "", decided},
        {"one replay request less for Hong", button(1003), "", decided},
        {"a replay request more for Chung", button(1025), "", decided},
        {"the Left key (a gam-jeom against Chung)", [this] { Key(Qt::Key_Left); }, testBox, ""},
        {"the registration's Apply of the round time", [&] { SetRoundTime(1294); }, roundTime, ""},
    };
    for (const Press& p : inTheTest) {
        SCOPED_TRACE(p.what);
        Advance(6000); // the last press's line has gone
        const std::size_t boxes = prompter.texts().size();
        ASSERT_NO_FATAL_FAILURE(p.press());
        Deliver();
        EXPECT_EQ(prompter.texts().size() > boxes ? prompter.texts().back() : "", p.box);
        EXPECT_EQ(NoticeShown(), p.notice);
        ASSERT_NO_FATAL_FAILURE(decidedAsBefore(13));
    }
    // The test itself works: a hit on Hong's trunk protector lights a tile and scores nothing.
    ASSERT_NE(view->m_pPssTestDlg, nullptr);
    ASSERT_TRUE(fake.SendHit("HV", 25, kSock));
    EXPECT_TRUE(
        Until([&] { return std::ranges::any_of(view->m_pPssTestDlg->Board().sensorLit, std::identity{}); }));
    prompter.answer(IDYES); // "Are you sure to exit from Equipment Test Mode?"
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1243)));
    ASSERT_NO_FATAL_FAILURE(decidedAsBefore(11));
    Key(Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(decidedAsBefore(11));

    // The replay dialog opened before the decision: REJECT, then RED 2 POINT ADD ACCEPT.
    for (const int outcome : {int(CTK_IVRDlg::IDC_REJECT), int(CTK_IVRDlg::IDC_ACCEPT)}) {
        SCOPED_TRACE(outcome);
        ASSERT_NO_FATAL_FAILURE(applyReplay(CTK_IVRDlg::IDC_RED, outcome));
        EXPECT_EQ(prompter.texts().back(), notApplied);
        EXPECT_FALSE(replay->Decided()) << "the choice stays for another Apply";
        ASSERT_NO_FATAL_FAILURE(decidedAsBefore(11));
    }
    const Names asked = prompter.texts();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Are you sure to play a Golden Point Round?"), 0);

    // Winner Cancel: the dialog's kept choice (Hong's request rejected) uses Hong's request.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    ASSERT_EQ(md->nGameState, 7);
    EXPECT_EQ(Win(), "");
    ASSERT_NO_FATAL_FAILURE(applyReplay(CTK_IVRDlg::IDC_RED, CTK_IVRDlg::IDC_REJECT));
    EXPECT_TRUE(replay.isNull() || replay->Decided());
    EXPECT_EQ(md->aSide[1].nVRRemain, quotas[1] - 1);
    if (!replay.isNull())
        Click(Child(*replay, CTK_IVRDlg::IDC_CLOSE));
    Deliver();

    // On the undecided match the equipment test refuses the injury count with its own box; after the test
    // the count runs and a point counts.
    prompter.answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1243)));
    ASSERT_EQ(md->nGameState, 13);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::KyeShi)));
    EXPECT_EQ(prompter.texts().back(), testBox);
    EXPECT_EQ(md->nGameState, 13);
    prompter.answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1243)));
    ASSERT_EQ(md->nGameState, 7);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::KyeShi)));
    EXPECT_EQ(md->nGameState, 9);
    EXPECT_TRUE(clock.isArmed(view->GetSafeHwnd(), TIMER_KYESHI_CLOCK));
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkAdd)));
    Scores({4, 0});
    Key(Qt::Key_Space);
    EXPECT_EQ(md->nGameState, 3);
}

// Total-score system, one round that runs out 0:0, No to the golden round; Hong's video replay request
// leaves its dialog open; HONG WIN, PUN. The dialog's RED, 2 POINT, ADD, REJECT, Apply changes nothing:
// no quota goes, no golden-round question comes again, Start plays no golden round, and the match row and
// the result file keep 0 - 0 and the decision.
TEST_F(MatchInputDecision, AReplayRejectedInTheDialogOpenBeforeTheDecisionStartsNoGoldenRound) {
    md->nRound = 1;
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    prompter.answer(IDNO); // "Are you sure to play a Golden Point Round?"
    Advance(static_cast<unsigned>(md->nMatchTime) * 1000 + 1000);
    ASSERT_EQ(md->nGameState, 4);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(1135)));
    ASSERT_FALSE(view->m_pIvrDlg.isNull());
    QPointer<CTK_IVRDlg> replay = view->m_pIvrDlg.data();
    constexpr int kPUNRow = 7;
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kPUNRow));
    ASSERT_EQ(md->nGameState, 11);
    const std::string win = "H.WIN((PUN) Punitive Declaration)";
    ASSERT_EQ(Win(), win);
    const std::string result = ResultFile("A-0012");
    ASSERT_NE(result.find("score=\"0 - 0\""), std::string::npos) << result;
    const std::size_t asked = prompter.texts().size();

    ASSERT_FALSE(replay.isNull());
    for (const int id : {int(CTK_IVRDlg::IDC_RED), int(VideoReplayDlgRules::kTrunkButton),
                         int(CTK_IVRDlg::IDC_ADD), int(CTK_IVRDlg::IDC_REJECT)})
        Click(Child(*replay, id));
    prompter.answer(IDYES);
    Click(Child(*replay, CTK_IVRDlg::IDC_APPLY));
    Deliver();
    // The dialog's confirmation, then the box that says why; nothing is asked after it.
    ASSERT_EQ(prompter.texts().size(), asked + 2) << ::testing::PrintToString(prompter.texts());
    EXPECT_EQ(prompter.texts().back(),
              "The video replay decision was not applied: the match is decided (Winner Cancel first).");
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_EQ(md->aSide[1].nVRRemain, 1);

    Key(Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::Start)));
    Deliver();
    EXPECT_EQ(prompter.texts().size(), asked + 2) << "no golden round is offered";
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_EQ(md->nCurRound, 1);
    EXPECT_EQ(Shown(), (std::pair{0, 0}));
    EXPECT_EQ(Rows("SELECT cpoint, hpoint, win FROM GAMET"), Names{"0|0|" + win});
    EXPECT_EQ(ResultFile("A-0012"), result);
}

INSTANTIATE_TEST_SUITE_P(PointsAndRoundWins, DecidedMatch, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Points") : std::string("RoundWins");
                         });

// "Winner cancel" is there only while a confirmed decision stands: not on the screen the program starts
// with, not over a loaded or a played match, not after the cancel nor after Finish.
class WinnerCancelButton : public DecisionCourt {};

TEST_F(WinnerCancelButton, ShowsOnlyWhileAConfirmedDecisionStands) {
    const auto shown = [&] { return !view->Button(OperatorIds::WinnerCancel)->isHidden(); };
    EXPECT_FALSE(shown()) << "at start-up";
    ASSERT_NO_FATAL_FAILURE(ReadyCourt(0));
    EXPECT_FALSE(shown()) << "a loaded match";
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    Advance(2000);
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 8);
    EXPECT_FALSE(shown()) << "a stopped round";

    // The selection cancelled: no decision stands.
    WhenModal<CTK_WinSelDlg>([](CTK_WinSelDlg& dialog) { Click(Child(dialog, CTK_WinSelDlg::IDC_CANCEL)); });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::ChungWinner)));
    Deliver();
    EXPECT_FALSE(shown()) << "a cancelled selection";

    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::ChungWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_TRUE(shown()) << "a confirmed decision";
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    EXPECT_FALSE(shown()) << "after the cancel";

    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_TRUE(shown()) << "decided again";
    prompter.answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::FinishGame)));
    ASSERT_EQ(md->nGameState, 0);
    EXPECT_FALSE(shown()) << "after Finish";
}

// ---- the round-win system ----

class RoundWinDecision : public DecisionCourt {
protected:
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(ReadyCourt(1));
        ASSERT_EQ(md->nCompetitionRule, 1);
        roundMs = static_cast<unsigned>(md->nMatchTime) * 1000;
    }
    std::pair<std::string, std::string> RoundWinsShown() const {
        return {view->Static(OperatorIds::RoundWinsChung)->text().toStdString(),
                view->Static(OperatorIds::RoundWinsHong)->text().toStdString()};
    }
    // The round clock run out (after `played` ms of the round): the round result dialog opens.
    CTK_RndResDlg* EndOfRound(unsigned played) { return RoundResultAfter(roundMs - played + 1000); }
    // A round with one trunk kick by the button of `add`, to its result dialog.
    CTK_RndResDlg* RoundWithKick(int add) {
        Key(Qt::Key_Space);
        EXPECT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
        Advance(2000);
        OperatorPoint(add);
        return EndOfRound(2000);
    }
    unsigned roundMs = 0;
};

TEST_F(RoundWinDecision, APointTakenBackWhileTheRoundResultIsOpenIsWhatItShowsAndConfirms) {
    CTK_RndResDlg* result = RoundWithKick(kChungTrunkAdd);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Pair(*result, CTK_RndResDlg::IDC_TOTAL_CHUNG), "2:0");
    EXPECT_EQ(Text(*result, CTK_RndResDlg::IDC_WINNER), "WINNER : BLUE");

    // The operator takes the kick back in the rest: the open dialog shows what the screens show.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkRemove)));
    Scores({0, 0});
    EXPECT_EQ(view->m_pExtScrDlg->Score(0), 0);
    ASSERT_EQ(view->m_pRndResDlg, result);
    EXPECT_EQ(Pair(*result, CTK_RndResDlg::IDC_TOTAL_CHUNG), "0:0");
    EXPECT_EQ(Text(*result, CTK_RndResDlg::IDC_WINNER), "DRAW");
    EXPECT_TRUE(Child(*result, CTK_RndResDlg::IDC_SUP_HONG)->isVisible());

    ASSERT_NO_FATAL_FAILURE(Click(Child(*result, CTK_RndResDlg::IDC_SUP_HONG)));
    ASSERT_NO_FATAL_FAILURE(Confirm(*result));
    EXPECT_EQ(md->nRoundWinner[0], 2) << "the round goes to the side the operator chose";
    EXPECT_EQ(RoundWinsShown(), (std::pair<std::string, std::string>{"0", "1"}));
}

TEST_F(RoundWinDecision, ADecisionWithTheRoundResultOpenClosesItAndTheMatchStaysDecided) {
    CTK_RndResDlg* result = RoundWithKick(kChungTrunkAdd);
    ASSERT_NE(result, nullptr);
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_TRUE(Until([&] { return view->m_pRndResDlg.isNull(); })) << "no confirm is left to reopen it";
    EXPECT_EQ(Win(), "H.WIN((RSC) Referee Stop Contest)");

    // The rest runs out and Space is pressed: no round 2 of a decided match.
    Advance(61000);
    Key(Qt::Key_Space);
    EXPECT_EQ(md->nGameState, 11);
    EXPECT_EQ(md->nCurRound, 1);
    EXPECT_TRUE(view->m_pRndResDlg.isNull());
}

TEST_F(RoundWinDecision, AWithdrawalInTheRestAfterOneRoundEachTakesRoundThreeNotRoundTwo) {
    CTK_RndResDlg* result = RoundWithKick(kChungTrunkAdd);
    ASSERT_NE(result, nullptr);
    ASSERT_NO_FATAL_FAILURE(Confirm(*result));
    Advance(61000);
    ASSERT_EQ(md->nGameState, 6);
    result = RoundWithKick(kHongTrunkAdd);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(md->nCurRound, 2);
    EXPECT_EQ(Text(*result, CTK_RndResDlg::IDC_WINNER), "WINNER : RED");
    ASSERT_NO_FATAL_FAILURE(Confirm(*result));
    ASSERT_EQ(RoundWinsShown(), (std::pair<std::string, std::string>{"1", "1"}));

    // In the rest Hong withdraws: Chung wins by WDR; round 2 stays Hong's.
    ASSERT_EQ(md->nGameState, 5);
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::ChungWinner, kWDRRow));
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(md->nRoundWinner[0], 1);
    EXPECT_EQ(md->nRoundWinner[1], 2);
    EXPECT_EQ(md->nRoundWinner[2], 1);
    EXPECT_EQ(RoundWinsShown(), (std::pair<std::string, std::string>{"2", "1"}));
    EXPECT_EQ(Win(), "C.WIN((WDR) Withdrawal)");

    // Cancelled: the rounds are as they were, the match waits in the rest.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    EXPECT_EQ(md->nRoundWinner[2], 0);
    EXPECT_EQ(RoundWinsShown(), (std::pair<std::string, std::string>{"1", "1"}));
    EXPECT_EQ(Win(), "");
    EXPECT_TRUE(md->nGameState == 5 || md->nGameState == 6) << md->nGameState;
    EXPECT_TRUE(view->m_pRndResDlg.isNull()) << "round 2 has its winner: no round result is offered";
}

TEST_F(RoundWinDecision, TwoRoundsWonAndTheRestRunOutProposesTheFinalScore) {
    for (int round = 1; round <= 2; ++round) {
        CTK_RndResDlg* result = RoundWithKick(kChungTrunkAdd);
        ASSERT_NE(result, nullptr) << round;
        ASSERT_NO_FATAL_FAILURE(Confirm(*result));
        Advance(61000);
        ASSERT_EQ(md->nGameState, 6);
    }
    ASSERT_EQ(RoundWinsShown(), (std::pair<std::string, std::string>{"2", "0"}));
    // The operator only presses OK: what the selection proposed is recorded.
    int proposed = -1;
    WhenModal<CTK_WinSelDlg>([&](CTK_WinSelDlg& dialog) {
        proposed = dialog.List()->currentIndex();
        Click(Child(dialog, CTK_WinSelDlg::IDC_OK));
    });
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::ChungWinner)));
    Deliver();
    EXPECT_EQ(proposed, kPTFRow);
    ASSERT_EQ(md->nGameState, 11);
    EXPECT_EQ(Win(), "C.WIN((PTF) Final Score)");
    EXPECT_EQ(prompter.texts(), Names{}) << "no refusal of the proposal";
}

// ---- Winner Cancel over a round result that still stands ----

using RuleLines = std::vector<std::pair<std::string, std::string>>;

// The court's Rule.ini with each line `from` replaced by `to`.
void EditRules(const std::string& folder, const RuleLines& rules) {
    const std::string path = folder + "ini/Rule.ini";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string rule = text.str();
    for (const auto& [from, to] : rules) {
        const size_t at = rule.find("\n" + from);
        ASSERT_NE(at, std::string::npos) << from;
        rule.replace(at + 1, from.size(), to);
    }
    std::ofstream(path) << rule;
}

const RuleLines kCeilingOfTen = {{"Use_Point_Ceil=0", "Use_Point_Ceil=1"},
                                 {"Point_Ceil=40", "Point_Ceil=10"},
                                 {"Use_Point_Gap=1", "Use_Point_Gap=0"}};

// A round's result stands when a rule names its winner (the point ceiling, the point gap, the gam-jeom
// limit) or the round ran out: a decision closes its dialog, and Winner Cancel offers it again at once.
struct StandingCase {
    const char* what;
    RuleLines rules;    // Rule.ini lines replaced
    int add;            // pressed with the clock stopped
    int times;          // 0: one press, then the round runs out
    const char* winner; // the round result's winner
    int roundWinner;    // 1 Chung, 2 Hong
};

void PrintTo(const StandingCase& c, std::ostream* os) {
    *os << c.what;
}

class StandingRoundResult : public RoundWinDecision, public ::testing::WithParamInterface<StandingCase> {
protected:
    void PrepareFolder() override { EditRules(folder, GetParam().rules); }
    bool RoundResultOpen() const { return view->m_pRndResDlg && view->m_pRndResDlg->isVisible(); }
};

TEST_P(StandingRoundResult, WinnerCancelOffersItAgainAndItsConfirmGivesTheRound) {
    const StandingCase& c = GetParam();
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3) << ::testing::PrintToString(prompter.texts());
    Advance(2000);
    if (c.times == 0) {
        ASSERT_NO_FATAL_FAILURE(OperatorPoint(c.add));
        ASSERT_NE(EndOfRound(2000), nullptr);
    } else {
        Key(Qt::Key_Space);
        ASSERT_EQ(md->nGameState, 8);
        for (int i = 0; i < c.times; ++i)
            ASSERT_NO_FATAL_FAILURE(Click(view->Button(c.add)));
    }
    ASSERT_TRUE(Until([&] { return RoundResultOpen(); })) << "the rule opened no round result";
    EXPECT_EQ(Text(*view->m_pRndResDlg, CTK_RndResDlg::IDC_WINNER), c.winner);
    const std::pair<int, int> scores = Shown();

    // HONG WIN, RSC, OK: the match is decided, the round result has gone with its confirm.
    ASSERT_NO_FATAL_FAILURE(Decide(OperatorIds::HongWinner, kRSCRow));
    ASSERT_EQ(md->nGameState, 11);
    ASSERT_TRUE(Until([&] { return view->m_pRndResDlg.isNull(); }));

    // Winner Cancel: the round's result is offered again at once, with the winner its rule names.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    EXPECT_EQ(Win(), "");
    ASSERT_TRUE(Until([&] { return RoundResultOpen(); })) << "no round result offered after the cancel";
    EXPECT_EQ(Text(*view->m_pRndResDlg, CTK_RndResDlg::IDC_WINNER), c.winner);
    EXPECT_EQ(Shown(), scores);
    EXPECT_EQ(md->nRoundWinner[0], 0);

    ASSERT_NO_FATAL_FAILURE(Confirm(*view->m_pRndResDlg));
    EXPECT_EQ(md->nRoundWinner[0], c.roundWinner);
    EXPECT_EQ(md->nGameState, 5) << "the round has ended";
    EXPECT_EQ(Win(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EachRule, StandingRoundResult,
    ::testing::Values(
        StandingCase{"PointCeiling", kCeilingOfTen, kChungTrunkAdd, 5, "WINNER : BLUE", 1},
        StandingCase{"PointGap", {{"Point_Gap=12", "Point_Gap=6"}}, kChungTrunkAdd, 3, "WINNER : BLUE", 1},
        StandingCase{"GamJeomLimit", {{"Gam-jeom=10", "Gam-jeom=2"}}, kChungGamJeomAdd, 2, "WINNER : RED", 2},
        StandingCase{"RoundRanOut", {}, kHongTrunkAdd, 0, "WINNER : RED", 2}),
    [](const ::testing::TestParamInfo<StandingCase>& info) { return std::string(info.param.what); });

// Under the points system the ceiling's result is the match's decision: taken back by Winner Cancel, it is
// not put in front of the operator again; the round resumes, and the next score change decides anew.
class PointsCeiling : public DecisionCourt {
protected:
    void PrepareFolder() override { EditRules(folder, kCeilingOfTen); }
    void SetUp() override {
        Court::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(ReadyCourt(0));
        ASSERT_EQ(md->nPointCeil, 10);
    }
};

TEST_F(PointsCeiling, WinnerCancelOfTheCeilingsDecisionOffersNothingAndTheRoundResumes) {
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 3);
    Advance(2000);
    Key(Qt::Key_Space);
    ASSERT_EQ(md->nGameState, 8);
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkAdd)));
    SelectDecision(kPTFRow);
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(kChungTrunkAdd)));
    Deliver();
    ASSERT_EQ(md->nGameState, 11) << "the ceiling decided the match";
    ASSERT_EQ(Win(), "C.WIN((PTF) Final Score)");

    bool selectionOpened = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<CTK_WinSelDlg*>(QApplication::activeModalWidget())) {
            selectionOpened = true;
            Click(Child(*dialog, CTK_WinSelDlg::IDC_CANCEL));
        }
    });
    watch.start();
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::WinnerCancel)));
    Deliver();
    EXPECT_FALSE(selectionOpened);
    EXPECT_EQ(md->nGameState, 7);
    EXPECT_EQ(Win(), "");
    Key(Qt::Key_Space);
    EXPECT_EQ(md->nGameState, 3);
    Scores({10, 0});
}

} // namespace
