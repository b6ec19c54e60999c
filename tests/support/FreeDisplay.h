// A display number no X server of this machine holds, for a test that starts one. Tests that may run at the
// same moment (ctest -j) search numbers of their own, from `first` on.
#pragma once

#include <QFileInfo>
#include <QString>

// The first number from `first` on, within `span`, with neither a server's lock file nor its socket; -1 when
// there is none.
inline int FreeDisplay(int first, int span) {
    for (int number = first; number < first + span; ++number)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return number;
    return -1;
}
