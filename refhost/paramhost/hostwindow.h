// hostwindow.h: the host's main window, the widget the module's windows find
// under the object name "Tfrm_MainFrame". Created by main before any
// command runs; command-line commands never show it.
#pragma once

class QWidget;

namespace paramhost {

// nullptr before main created it.
QWidget *hostMainWindow();
void setHostMainWindow(QWidget *window);

// True when Qt renders off screen: nobody can answer a window.
bool offScreen();

} // namespace paramhost
