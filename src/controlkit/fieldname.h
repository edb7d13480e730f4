// fieldname.h: the name screen readers and automation give a field: the
// text of the label beside it, without its colon.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace paramset::controlkit {

QString FieldName(const QString &caption);

// `caption` becomes the label of `field`: its buddy, and the source of the
// field's accessible name.
void NameByLabel(QLabel *caption, QWidget *field);

} // namespace paramset::controlkit
