// modalscript.h: a window test that runs a window modally, as the exports
// do, and acts on it from inside its modal loop. Each step runs from a zero
// timer in whichever event loop is running when it is due, so a step that
// opens a further loop (a popup list, a message box, a nested dialog) does
// not hold up the next one. Input goes through the window system's path
// (QTest on the window handle): a window that the modal one blocks gets
// none of it, as a user's would.
#pragma once

#include <QPoint>
#include <Qt>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qtsupport {

class ModalScript {
public:
    using Step = std::function<void()>;

    // A step; `what` names it in a failure.
    ModalScript &then(std::string what, Step step);
    // Runs `execModal` (which shows the window modally and returns when it
    // closes) and the steps inside it. A step that fails fatally ends the
    // script; a script that takes longer than `limit` fails. Either way
    // every popup and modal window still open is closed, so the run always
    // returns. The last step usually closes the window; one that does not
    // is closed after it, and that fails too.
    void run(const std::function<void()> &execModal,
             std::chrono::milliseconds limit = std::chrono::milliseconds(8000));

private:
    struct Entry {
        std::string what;
        Step step;
    };
    std::vector<Entry> steps_;
};

// Input through the window system: the event goes to the top-level window
// that holds `widget`, at `at` in `widget`'s coordinates.
void systemMove(QWidget *widget, QPoint at);
void systemClick(QWidget *widget, QPoint at);
void systemWheel(QWidget *widget, QPoint at, int delta);
void systemKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Hides every popup list and tip window and closes every modal window.
void closeEverything();

} // namespace qtsupport
