#include "restart.h"

#include <tessel_control.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace paramhost {

namespace {

// The words this process was started with, exactly; the toolkit may have
// taken some out of what it reports as the arguments.
QStringList ownArguments() {
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::arguments().mid(1);
    QStringList words;
    for (const QByteArray &word : file.readAll().split('\0'))
        words << QString::fromLocal8Bit(word);
    // The file ends with a zero: the split leaves one empty word after it.
    if (!words.isEmpty() && words.back().isEmpty())
        words.removeLast();
    return words.mid(1);
}

void TESSEL_CALL restartHost() {
    const QString program = QCoreApplication::applicationFilePath();
    qint64 pid = 0;
    if (!QProcess::startDetached(program, ownArguments(), QString(), &pid)) {
        std::fprintf(stderr, "paramhost: cannot start %s again; not ending\n",
                     program.toLocal8Bit().constData());
        return;
    }
    std::fprintf(stderr, "paramhost: restarted as process %lld; this one ends\n",
                 static_cast<long long>(pid));
    // Every running event loop ends, modal runs included; the command
    // returns and main closes the installation as after any command.
    QCoreApplication::exit(0);
}

} // namespace

void installRestart() { TesselSetRestartHook(restartHost); }

} // namespace paramhost
