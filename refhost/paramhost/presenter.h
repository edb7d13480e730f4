// presenter.h: libtessel's message boxes shown as Qt message boxes.
#pragma once

namespace paramhost {

// Hands libtessel the presenter below. Needs the QApplication.
void installMessagePresenter();

} // namespace paramhost
