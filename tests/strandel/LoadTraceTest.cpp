// The library's load and unload trace lines: asked for, a process that loads the library prints both; not
// asked for, it prints neither, so a start or a test says nothing of them.
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// This test binary (which loads the library) run again with no test, and what it printed on standard error.
QString StartAndEnd(const QString& loggingRules) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!loggingRules.isEmpty())
        env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=-*")});
    if (!process.waitForFinished(60'000))
        return QStringLiteral("(did not end)");
    return QString::fromUtf8(process.readAllStandardError());
}

TEST(LoadTrace, WrittenOnlyWhenAskedFor) {
    const QString quiet = StartAndEnd({});
    EXPECT_FALSE(quiet.contains(QStringLiteral("STRANDEL.DLL"))) << quiet.toStdString();

    const QString traced = StartAndEnd(QStringLiteral("belvanta.strandel.debug=true"));
    const qsizetype loaded = traced.indexOf(QStringLiteral("STRANDEL.DLL Initializing!"));
    const qsizetype unloaded = traced.indexOf(QStringLiteral("STRANDEL.DLL Terminating!"));
    EXPECT_GE(loaded, 0) << traced.toStdString();
    EXPECT_GT(unloaded, loaded) << traced.toStdString();
}

} // namespace
