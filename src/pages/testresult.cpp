/*
 * Shows a server test's outcome in a label. Success empties and hides it, so an earlier failure
 * does not linger; a failure is stamped with the local time at which it is shown.
 */
#include "testresult.h"

#include "connectivity/serverconnection.h"
#include "settings/netconfigmodel.h"

#include <QLabel>
#include <QTime>

namespace paramset::pages {

void ShowTestResult(QLabel *line, const settings::TestTexts &texts,
                    const connectivity::ConnectionTest &test) {
    if (test.Success) {
        line->clear();
        line->hide();
        return;
    }
    const std::string clock =
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    line->setText(QString::fromStdString(settings::TestFailureLine(texts.failure, test, clock)));
    line->show();
}

} // namespace paramset::pages
