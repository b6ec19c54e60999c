#include "app/VeziruduzApp.h"
#include "platform/HeapReserve.h"
#include "platform/ProfileFile.h"
#include "records/TournamentDb.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Before anything is allocated: the start-up's own allocations land on the pages it touches.
    platform::reserveHeap(platform::kProgramHeapReserve);
    QApplication application(argc, argv);
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    application.exec();
    const int code = theApp.ExitInstance();
    if (TournamentWorkLeftBehind()) {
        // A results server that stopped answering holds a worker in a call without end; what it held is
        // kept on disk. The process ends without waiting for it or destroying what it still uses.
        platform::flushProfileWrites(2000);
        std::fflush(nullptr);
        std::quick_exit(code);
    }
    return code;
}
