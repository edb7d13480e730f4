// application.h: the one QApplication of a window test program. Linking
// this library is enough: the application exists before the first test and
// goes when the tests are done, before the exit handlers take down what
// Qt's own statics hold.
#pragma once

#include <QApplication>

namespace qtsupport {

QApplication &application();

} // namespace qtsupport
