// widgettree.h: what the benchmarks in bench/ ask of paramhost: a
// description of every window the process shows, for the floor that builds
// the same widgets in stock Qt, and the heap a window leaves behind.
#pragma once

class QWidget;

namespace paramhost {

// When PARAMHOST_WIDGET_TREE names a file, writes there every shown
// top-level window and its widgets, one line a widget:
//   id parent classes x,y,w,h hidden flags name text items current translucent font
// tab-separated, parents before children; `classes` is the widget's chain of
// Qt's own classes, nearest first; `font` is the widget's own font
// (QFont::toString), empty where it takes its parent's; texts are
// percent-encoded. Nothing when the variable is not set.
void writeWidgetTreeIfAsked();

// When PARAMHOST_HEAP_REPORT names a file, appends to it the bytes of heap
// in use now (malloc's own count) under `label`: paramhost reports them
// before a window opens and after it has closed. Nothing when not set.
void reportHeapInUseIfAsked(const char *label);

// When PARAMHOST_HEAP_REPORT is set, draws `host`'s title in its font, off
// screen. A real host has drawn text in its window by the time a user opens
// a window of the module, so Qt's font machinery, loaded on first use and
// kept for the process, is the host's; paramhost's window shows no text of
// its own until it is told something. Nothing when not set.
void drawHostTitleIfHeapAsked(const QWidget &host);

} // namespace paramhost
