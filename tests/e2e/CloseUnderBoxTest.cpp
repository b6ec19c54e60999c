// A dialog a screen reader closes while a box its handler raised is still open: the mouse and the keys
// are held by the box, the reader's actions are not. The dialog stays until the box is answered, then
// closes as it was asked, and the program goes on.
#include "tests/e2e/Court.h"

#include "app/MainFrame.h"
#include "app/Messages.h"
#include "links/ExtItfWnd.h"
#include "links/LinkSlots.h"
#include "links/Transport.h"
#include "match/SuDlg.h"
#include "platform/MessageBox.h"
#include "registration/RegDlg.h"
#include "screens/OperatorLayout.h"
#include "tests/support/ScreenReader.h"

#include <QAbstractButton>
#include <QHostAddress>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CloseUnderBox : public Court {
protected:
    void TearDown() override {
        m_answerer.stop();
        if (m_scripted)
            platform::setPrompter(m_scripted);
        Court::TearDown();
    }

    // From here on the program's boxes are real windows with loops of their own. The first box to open
    // gets `act` (the reader's press); every box, that one too, is then answered by the reader with its
    // escape button, and its text is kept.
    void RealBoxes(std::function<void(QMessageBox&)> act) {
        m_scripted = platform::setPrompter(nullptr);
        m_act = std::move(act);
        m_answerer.setInterval(1);
        QObject::connect(&m_answerer, &QTimer::timeout, &m_answerer, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || m_answered.contains(box))
                return;
            m_answered.push_back(box);
            m_texts.push_back(box->text().toStdString());
            // Handled from a call of its own, so that this timer goes on spotting the boxes that open
            // meanwhile (a timer does not fire again while its call runs).
            QMetaObject::invokeMethod(
                &m_answerer, [this, box = QPointer<QMessageBox>(box)] { Answer(box); }, Qt::QueuedConnection);
        });
        m_answerer.start();
    }

    // The reader presses a dialog's button while a box is open; the dialog is still shown afterwards.
    static void PressUnderTheBox(QWidget* dialog, QWidget* button, QMessageBox& box) {
        QPointer<QWidget> alive(dialog);
        EXPECT_TRUE(ReaderPress(qobject_cast<QAbstractButton*>(button)));
        Deliver();
        ASSERT_FALSE(alive.isNull()) << "the dialog went while its box was open";
        EXPECT_TRUE(alive->isVisible()) << "the dialog closed while its box was open";
        EXPECT_TRUE(box.isVisible());
    }

    std::vector<std::string> m_texts; // the boxes the reader answered, in order

private:
    void Answer(QPointer<QMessageBox> box) {
        if (!box)
            return;
        if (m_act) {
            auto act = std::move(m_act);
            m_act = nullptr;
            act(*box);
        }
        if (!box || !box->isVisible())
            return;
        // The answer that changes nothing: "No", "Cancel", or the box's only "OK".
        QAbstractButton* answer = box->button(QMessageBox::No);
        if (!answer)
            answer = box->button(QMessageBox::Cancel);
        if (!answer)
            answer = box->button(QMessageBox::Ok);
        EXPECT_TRUE(ReaderPress(answer)) << box->text().toStdString();
    }

    platform::Prompter* m_scripted = nullptr;
    std::function<void(QMessageBox&)> m_act;
    QTimer m_answerer;
    QList<QPointer<QMessageBox>> m_answered;
};

// The registration dialog opened from the operator view, with a contest registered.
CTK_RegDlg* OpenRegistration(CMainWnd& view) {
    QTest::mouseClick(view.Button(OperatorIds::Registration), Qt::LeftButton);
    return view.m_pRegDlg;
}

// (A save the local database refuses is kept and tried again with a notice that waits for no answer; the
// question of a contest number out of range is the save's box that holds its handler.)
TEST_F(CloseUnderBox, RegistrationClosedUnderTheBoxOfItsSaveClosesOnceTheBoxIsAnswered) {
    QPointer<CTK_RegDlg> dialog = OpenRegistration(*view);
    ASSERT_TRUE(dialog && dialog->isVisible());
    QWidget* number = dialog->GetDlgItem(1050);
    ASSERT_NO_FATAL_FAILURE(Click(number));
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(number, "1000");

    RealBoxes([&](QMessageBox& box) { PressUnderTheBox(dialog, dialog->GetDlgItem(1), box); });
    ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1310)));
    ASSERT_TRUE(Until([&] { return !m_texts.empty() && dialog.isNull(); }))
        << ::testing::PrintToString(m_texts);
    EXPECT_EQ(m_texts, std::vector<std::string>{"Enter a correct number from '1' to '999'."});
    EXPECT_EQ(view->m_pRegDlg, nullptr) << "the view was told the dialog is gone";

    // The program goes on: the registration opens again.
    dialog = OpenRegistration(*view);
    ASSERT_TRUE(dialog && dialog->isVisible());
}

TEST_F(CloseUnderBox, RegistrationClosedUnderTheOvrNoticeOfAContestLoadClosesOnceTheBoxIsAnswered) {
    QPointer<CTK_RegDlg> dialog = OpenRegistration(*view);
    ASSERT_TRUE(dialog && dialog->isVisible());
    for (const auto& [id, name] : {std::pair{1302, "KIM MIN"}, std::pair{1304, "LEE JUN"}}) {
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(id)));
        QTest::keyClicks(dialog->GetDlgItem(id), name);
    }
    ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1310)));
    auto* list = static_cast<QTableWidget*>(dialog->GetDlgItem(1279));
    ASSERT_EQ(list->rowCount(), 1);

    // The OVR system is linked: it provides the matches, so a contest of the list is not loaded.
    QTcpServer ovr;
    ASSERT_TRUE(ovr.listen(QHostAddress::LocalHost));
    md->nOvrCommType = COMM_TCP;
    md->cfgOvr.dwTcpIp = 0x7F000001;
    md->cfgOvr.nTcpPort = ovr.serverPort();
    SendMessage(view->GetSafeHwnd(), UM_EXT_LINK_CONTROL, LINK_OVR, 0);
    ASSERT_TRUE(Until([&] { return md->bOvrConnected == 1; }));

    RealBoxes([&](QMessageBox& box) { PressUnderTheBox(dialog, dialog->GetDlgItem(1), box); });
    const QPoint cell = list->visualItemRect(list->item(0, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(Until([&] { return !m_texts.empty() && dialog.isNull(); }))
        << ::testing::PrintToString(m_texts);
    EXPECT_EQ(m_texts, std::vector<std::string>{
                           "The OVR system provides a match info.!\r\nPlaese check the OVR configuration!"});
    EXPECT_EQ(md->szContestNo[0], '\0') << "no contest was loaded";
    EXPECT_EQ(view->m_pRegDlg, nullptr);
}

TEST_F(CloseUnderBox, ConfigurationOkayedUnderARefusedPreRegistrationConnectClosesOnceTheBoxesAreAnswered) {
    // Nothing listens on the pre-registration port.
    quint16 refused = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        refused = probe.serverPort();
    }
    md->dwPreRegIp = 0x7F000001;
    md->nPreRegPort = refused;

    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::Configuration)));
    QPointer<CTK_SuDlg> dialog = view->m_pSuDlg;
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->findChild<QTabWidget*>()->setCurrentIndex(1); // "External"
    auto* page = dialog->findChild<CTK_ExtItfWnd*>();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(page->Item(CTK_ExtItfWnd::PreRegCheck)));
    QWidget* okay = dialog->findChild<QWidget*>(QString::number(CTK_SuDlg::IDOK_));

    RealBoxes([&](QMessageBox& box) { PressUnderTheBox(dialog, okay, box); });
    ASSERT_NO_FATAL_FAILURE(Click(page->Item(CTK_ExtItfWnd::PreRegConnect)));
    ASSERT_TRUE(Until([&] { return !m_texts.empty() && dialog.isNull(); }))
        << ::testing::PrintToString(m_texts);
    EXPECT_EQ(m_texts.front(), "Are you sure to connect to the OVR system?");
    EXPECT_EQ(md->bPreRegConnected, 0);

    // The program goes on: the configuration opens again.
    ASSERT_NO_FATAL_FAILURE(Click(view->Button(OperatorIds::Configuration)));
    ASSERT_TRUE(view->m_pSuDlg && view->m_pSuDlg->isVisible());
    view->m_pSuDlg->close();
    Deliver();
}

} // namespace
