#include "fieldname.h"

#include <QLabel>

namespace paramset::controlkit {

QString FieldName(const QString &caption) {
    QString name = caption.trimmed();
    // The captions end with a full-width colon; an ASCII one is taken too.
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void NameByLabel(QLabel *caption, QWidget *field) {
    caption->setBuddy(field);
    field->setAccessibleName(FieldName(caption->text()));
}

} // namespace paramset::controlkit
