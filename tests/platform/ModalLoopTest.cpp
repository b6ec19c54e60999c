// A window whose handler has a box open is asked to close or go by a screen reader's press: it stays until
// the box is answered and the handler has returned, then goes as it was asked.
#include "platform/ModalLoop.h"
#include "platform/MessageBox.h"
#include "tests/platform/EventPump.h"
#include "tests/support/ScreenReader.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act once a box is the active modal window, inside the box's loop.
void WhenBoxOpens(std::function<void(QMessageBox&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        act(*box);
    });
    timer->start();
}

// A dialog whose "Ask" button opens a box and, once answered, writes into the dialog; its "Go" button does
// what the case says.
struct AskingDialog {
    explicit AskingDialog(const std::function<void(QDialog&)>& go) : dialog(new QDialog) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        ask = new QPushButton(QStringLiteral("Ask"), dialog);
        goButton = new QPushButton(QStringLiteral("Go"), dialog);
        layout->addWidget(ask);
        layout->addWidget(goButton);
        QDialog* d = dialog;
        QObject::connect(ask, &QPushButton::clicked, d, [d] {
            MessageBox(HWND{0}, u"DB Error!");
            d->setWindowTitle(QStringLiteral("answered")); // the handler goes on with its window
        });
        QObject::connect(goButton, &QPushButton::clicked, d, [d, go] { go(*d); });
    }
    QPointer<QDialog> dialog;
    QPushButton* ask;
    QPushButton* goButton;
};

class ModalLoopTest : public ::testing::Test {
protected:
    void SetUp() override { previous = platform::setPrompter(nullptr); } // real boxes
    void TearDown() override { platform::setPrompter(previous); }
    platform::Prompter* previous = nullptr;
};

TEST_F(ModalLoopTest, AWindowAskedToCloseOrGoUnderItsHandlersBoxStaysUntilTheBoxIsAnswered) {
    const struct {
        const char* what;
        std::function<void(QDialog&)> go;
        bool hiddenMeanwhile; // what the press did at once
    } cases[] = {
        {"close", [](QDialog& d) { d.close(); }, false},
        {"accept", [](QDialog& d) { d.accept(); }, false},
        {"reject", [](QDialog& d) { d.reject(); }, false},
        {"hide and delete later", [](QDialog& d) { d.hide(), d.deleteLater(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AskingDialog asking(c.go);
        asking.dialog->show();
        bool sawBox = false;
        WhenBoxOpens([&](QMessageBox& box) {
            sawBox = true;
            EXPECT_TRUE(ReaderPress(asking.goButton));
            pumpUntil([] { return false; }, std::chrono::milliseconds(50)); // what the press posted runs
            ASSERT_FALSE(asking.dialog.isNull()) << "the dialog went under its box";
            EXPECT_EQ(asking.dialog->isVisible(), !c.hiddenMeanwhile);
            EXPECT_TRUE(box.isVisible());
            EXPECT_TRUE(ReaderPress(box.button(QMessageBox::Ok)));
        });
        asking.ask->click();
        ASSERT_TRUE(sawBox);
        ASSERT_FALSE(asking.dialog.isNull());
        EXPECT_EQ(asking.dialog->windowTitle(), "answered");
        EXPECT_TRUE(pumpUntil([&] { return asking.dialog.isNull(); })) << "the dialog went once answered";
    }
}

TEST_F(ModalLoopTest, AModalDialogAcceptedUnderItsOwnBoxReturnsAcceptedOnceTheBoxIsAnswered) {
    for (const int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* ask = new QPushButton(QStringLiteral("Ask"), &dialog);
        auto* done = new QPushButton(QStringLiteral("Done"), &dialog);
        layout->addWidget(ask);
        layout->addWidget(done);
        QObject::connect(ask, &QPushButton::clicked, &dialog, [] { MessageBox(HWND{0}, u"Are you sure?"); });
        QObject::connect(done, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
        bool answered = false;
        QTimer::singleShot(0, &dialog, [&] {
            WhenBoxOpens([&](QMessageBox& box) {
                EXPECT_TRUE(ReaderPress(done));
                pumpUntil([] { return false; }, std::chrono::milliseconds(50));
                EXPECT_TRUE(dialog.isVisible()) << "the dialog stays while its box is open";
                answered = true;
                box.accept();
            });
            ask->click();
        });
        const platform::ModalLoop loop(&dialog);
        EXPECT_EQ(dialog.exec(), result);
        EXPECT_TRUE(answered);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Outside a box nothing waits: a close goes through at once.
TEST_F(ModalLoopTest, WithoutABoxAWindowClosesAtOnce) {
    QPointer<QDialog> dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    EXPECT_TRUE(dialog->close());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return dialog.isNull(); }));
}

} // namespace
