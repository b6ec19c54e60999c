// The registration windows on the smallest operator monitor (1366 x 768): each, narrow and wide, lies inside
// the monitor's work area with "Close" and the device tick in reach; Enter and Escape leave it open, "Close"
// ends it.
#include "tests/e2e/Court.h"

#include "app/MainWnd.h"
#include "registration/RegDlg.h"
#include "registration/RegDlgTeam.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RegistrationWindow : public Court {
protected:
    CTK_RegDlg* Open(bool team) {
        Click(view->Button(1308));
        return team ? static_cast<CTK_RegDlg*>(view->m_pRegDlgTeam) : view->m_pRegDlg;
    }
};

std::string Where(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST_F(RegistrationWindow, EachWindowFitsTheOperatorMonitorAndOnlyCloseEndsIt) {
    QScreen* monitor = QGuiApplication::screenAt(QPoint(0, 0));
    ASSERT_NE(monitor, nullptr);
    ASSERT_EQ(monitor->geometry(), QRect(0, 0, 1366, 768)) << "the smallest operator monitor";
    const QRect work = monitor->availableGeometry();
    for (const bool team : {false, true}) {
        SCOPED_TRACE(team ? "team" : "individual");
        if (team) {
            ASSERT_NO_FATAL_FAILURE(Configure(3, 0, true));
        }
        QPointer<CTK_RegDlg> dialog = Open(team);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        auto* wide = static_cast<QAbstractButton*>(dialog->GetDlgItem(1063));
        for (const bool wanted : {false, true}) {
            SCOPED_TRACE(wanted ? "wide" : "narrow");
            if (wide->isChecked() != wanted) {
                ASSERT_NO_FATAL_FAILURE(Click(wide));
            }
            Deliver();
            EXPECT_TRUE(work.contains(dialog->frameGeometry()))
                << Where(dialog->frameGeometry()) << " outside the work area " << Where(work);
            // What lies below the window's foot is scrolled to, as the operator drags its scroll bar down.
            if (auto* scroll = dialog->findChild<QScrollArea*>()) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                Deliver();
            }
            for (const int id : {1, 1063}) {
                QWidget* control = dialog->GetDlgItem(id);
                const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
                EXPECT_TRUE(work.contains(shown) && dialog->geometry().contains(shown))
                    << id << " at " << Where(shown) << ", the window at " << Where(dialog->geometry());
            }
        }
        // Enter and Escape, from the control that has the keys, leave the window open; "Close" ends it.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        dialog->GetDlgItem(1302)->setFocus();
        for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            Deliver();
            ASSERT_FALSE(dialog.isNull()) << "a key closed the window";
            EXPECT_TRUE(dialog->isVisible());
        }
        ASSERT_NO_FATAL_FAILURE(Click(dialog->GetDlgItem(1)));
        Deliver();
        EXPECT_TRUE(dialog.isNull()) << "Close left the window open";
        EXPECT_EQ(team ? static_cast<CTK_RegDlg*>(view->m_pRegDlgTeam) : view->m_pRegDlg, nullptr);
    }
}

} // namespace
