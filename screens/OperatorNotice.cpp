// The operator screen's notice line: why a press changed nothing (a score or a gam-jeom while the round
// clock runs). It is a label, not a box: it takes no keys, so Space still stops the clock, and it goes by
// itself.
#include "app/MainWnd.h"
#include "app/Timers.h"
#include "controls/MyStatic.h"
#include "platform/DebugOutput.h"
#include "screens/OperatorLayout.h"

#include <QLabel>
#include <QRect>
#include <QString>

namespace {

// Between the two scores, above the clock: where the operator looks after a press.
constexpr QRect kNoticeArea{456, 228, 372, 28};
constexpr UINT kNoticeMs = 5000;

} // namespace

void CMainWnd::ShowOperatorNotice(std::u16string_view text) {
    const QString line = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    DebugPrintf("operator notice: %s", line.toUtf8().constData());
    QLabel* notice = Static(OperatorIds::OperatorNotice);
    notice->setGeometry(kNoticeArea);
    notice->setAlignment(Qt::AlignCenter);
    if (auto* coloured = qobject_cast<CMyStatic*>(notice))
        coloured->SetColours(RGB(0, 0, 0), RGB(255, 255, 0)); // black on yellow, as the screen's warnings
    notice->setText(line);
    notice->setAccessibleName(line);
    notice->setToolTip(line);
    notice->show();
    notice->raise();
    SetTimer(TIMER_OPERATOR_NOTICE, kNoticeMs); // a newer notice keeps the line for its own time
}

void CMainWnd::HideOperatorNotice() {
    KillTimer(TIMER_OPERATOR_NOTICE);
    ShowDlgItem(OperatorIds::OperatorNotice, false);
}
