// The program started apart from the machine's single-instance lock: in a mount namespace of its own whose
// machine lock folder is an empty one, as on a machine of its own that shares this one's files. A copy so
// started meets no other copy of the machine (another test run's, an operator's), while the lock of its
// program folder holds as for any copy.
#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

// Why this machine cannot start a program apart (no namespaces for this user, no separate lock folder); ""
// when it can.
std::string WhyNotApart();
// Starts the program apart, in a namespace of its own.
void StartApart(QProcess& process, const QString& program, const QStringList& arguments = {});
// Starts the program in the namespace of a program started apart (its pid), where it meets that program's
// machine lock.
void StartBeside(qint64 apartPid, QProcess& process, const QString& program,
                 const QStringList& arguments = {});
