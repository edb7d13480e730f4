/*
 * Chains a filter into Qt's process-wide message handler; the handler it displaces is kept in one
 * static, which both marks the filter as installed and receives what passes.
 */
#include "qtmessages.h"

#include <QString>
#include <QtGlobal>

namespace paramhost {

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    // Only warnings are dropped: the same text at another level still passes.
    if (type == QtWarningMsg &&
        (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
         text == QLatin1String("This plugin does not support propagateSizeHints()") ||
         text == QLatin1String("This plugin does not support raise()")))
        return;
    qtDefaultHandler(type, context, text);
}

} // namespace

void quietPlatformMessages() {
    // A second call would make the filter its own next handler.
    if (!qtDefaultHandler)
        qtDefaultHandler = qInstallMessageHandler(filterQtMessages);
}

} // namespace paramhost
