#pragma once

// Programs run to their end as a user or a script runs them, for the tests of the
// command line.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace marupo {

struct Finished {
    int status = -1;  // -1 where the program did not start, crashed or did not end in time
    QString out;
    QString errors;
    QByteArray outBytes;  // the standard output as it came, for pictures written there
};

// Whether the program is on the PATH.
inline bool Installed(const char* program) {
    return QProcess::execute("sh", {"-c", QString("command -v %1 >/dev/null").arg(program)}) == 0;
}

inline Finished RunToEnd(const QString& program, const QStringList& arguments,
                         int timeoutMs = 120000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return {-1, {}, program + " could not be started", {}};
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, program + " did not end in time", {}};
    }
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
}

}  // namespace marupo
