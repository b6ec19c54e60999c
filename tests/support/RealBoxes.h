// Real message boxes for a test, in place of the scripted prompter: what is on the screen can be looked at,
// and a box that holds the operator's input (a modal one) is noted and closed, so a test of a box that must
// not hold it fails instead of waiting in the box's loop. For as long as the object lives; UI thread.
#pragma once

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

class RealBoxes {
public:
    RealBoxes() : m_previous(platform::setPrompter(nullptr)) {
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                modal.push_back(box->text().toStdString());
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_guard.start(1);
    }
    ~RealBoxes() {
        m_guard.stop();
        platform::setPrompter(m_previous);
    }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    // The message boxes on the screen now.
    static std::vector<QMessageBox*> Shown() {
        std::vector<QMessageBox*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                shown.push_back(box);
        return shown;
    }

    std::vector<std::string> modal; // the texts of the modal boxes closed

private:
    platform::Prompter* m_previous;
    QTimer m_guard;
};
