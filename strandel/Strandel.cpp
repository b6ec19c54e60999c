// The library's load and unload trace lines. They are Qt debug messages of the category "belvanta.strandel",
// off unless asked for (QT_LOGGING_RULES="belvanta.strandel.debug=true"), so a start or a test prints
// nothing of them.
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcStrandel, "belvanta.strandel", QtInfoMsg)

struct LoadTrace {
    LoadTrace() { qCDebug(lcStrandel, "STRANDEL.DLL Initializing!"); }
    ~LoadTrace() { qCDebug(lcStrandel, "STRANDEL.DLL Terminating!"); }
};

const LoadTrace g_loadTrace;

} // namespace
