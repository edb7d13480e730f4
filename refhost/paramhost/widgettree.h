// widgettree.h: a description of every window the process shows, for the
// benchmark floor that builds the same widgets in stock Qt (bench/).
#pragma once

namespace paramhost {

// When PARAMHOST_WIDGET_TREE names a file, writes there every shown
// top-level window and its widgets, one line a widget:
//   id parent classes x,y,w,h hidden flags name text items current translucent
// tab-separated, parents before children; `classes` is the widget's chain of
// Qt's own classes, nearest first; texts are percent-encoded. Nothing when
// the variable is not set.
void writeWidgetTreeIfAsked();

} // namespace paramhost
