// The court the dialogs' tests open their dialogs on: a local database of the test's own with its writer
// stopped before the folder goes, the shipped weight divisions, the registration's record, and an operator
// view that takes the dialogs' messages and says nothing.
#pragma once

#include "app/AppGlobals.h"
#include "app/VeziruduzApp.h"
#include "app/WeightDivisions.h"
#include "platform/WindowMessages.h"
#include "records/EventLogWriter.h"
#include "registration/RegDlgHandle.h"
#include "tests/registration/RegistrationRecord.h"
#include "tests/support/TestCourt.h"

#include <QFile>

#include <gtest/gtest.h>

class QuietView : public MessageWindow {
public:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

class DialogCourt : protected TestCourt {
protected:
    DialogCourt() {
        EXPECT_EQ(home.makeLocalDatabase(), "");
        theApp.m_dbLocal.Close();
        EXPECT_TRUE(theApp.m_dbLocal.Open(home.localConnection().c_str()));
        g_hMainWnd = view.GetSafeHwnd();
        QFile shipped(QStringLiteral(BELVANTA_SOURCE_DIR "/resources/home/ini/WeightDiv.ini"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        home.write("ini/WeightDiv.ini", shipped.readAll().toStdString());
        LoadWeightDivisions(*md);
        PrepareRegistrationRecord(*md);
    }
    ~DialogCourt() {
        g_hMainWnd = 0;
        g_hRegDlg = 0;
        TheEventLogWriter().Stop(); // the local database's writer, before its folder goes
        theApp.m_dbLocal.Close();
        FreeWeightDivisions(*md);
    }

    QuietView view;
};
