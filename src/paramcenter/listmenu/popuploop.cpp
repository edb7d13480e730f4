// popuploop.cpp: the popup list's nested event loop.
#include "paramcenter/listmenu/popuploop.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace paramset::listmenu {

namespace {

// The running loops, innermost last. User-interface thread only.
std::vector<PopupLoop *> &runningLoops() {
    // The list holds plain pointers and owns nothing; exec adds a loop, and exec or the destructor
    // removes it.
    static std::vector<PopupLoop *> loops;
    return loops;
}

bool isPress(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick: return true;
    default: return false;
    }
}

bool isListKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return true;
    default: return false;
    }
}

bool isDropped(QEvent::Type type) {
    return type == QEvent::FocusOut || type == QEvent::WindowDeactivate ||
           type == QEvent::ApplicationDeactivate;
}

} // namespace

PopupLoop::PopupLoop(QWidget *panel) : panel_(panel) {}

PopupLoop::~PopupLoop() {
    auto &loops = runningLoops();
    // Normally exec has already removed the loop; this keeps a dangling pointer out of the list if
    // exec was left early.
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
}

int PopupLoop::depth() { return static_cast<int>(runningLoops().size()); }

void PopupLoop::exec() {
    if (!panel_ || !panel_->isVisible() || QCoreApplication::closingDown() || !qApp)
        return;
    auto &loops = runningLoops();
    connect(panel_, &QObject::destroyed, this, &PopupLoop::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PopupLoop::quit);
    // The outermost loop alone installs the filter. It is also the last to return from exec, so it
    // is the one that removes it.
    if (loops.empty())
        qApp->installEventFilter(this);
    loops.push_back(this);
    running_ = true;
    loop_.exec();
    running_ = false;
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
    if (loops.empty())
        qApp->removeEventFilter(this);
}

void PopupLoop::quit() {
    // A signal may arrive when the loop is not running, and is then ignored.
    if (running_)
        loop_.exit();
}

bool PopupLoop::holds(QObject *target) const {
    if (!panel_)
        return false;
    // A sub-list in a window of its own is not held by its parent's panel, because isAncestorOf
    // stops at window borders.
    if (auto *w = qobject_cast<QWidget *>(target))
        return w == panel_ || panel_->isAncestorOf(w);
    if (auto *window = qobject_cast<QWindow *>(target))
        return window == panel_->windowHandle();
    return false;
}

// One filter serves all nested loops: it sits on the outermost loop and
// speaks for the innermost ones.
bool PopupLoop::eventFilter(QObject *watched, QEvent *event) {
    auto &loops = runningLoops();
    if (loops.empty())
        return false;
    const QEvent::Type type = event->type();
    if (isDropped(type))
        return true;
    // The keyboard speaks to the innermost list, which never takes the
    // focus from the window under it: Escape closes that list alone (the
    // window under it must not close over a running loop), the keys that
    // move and choose go to its panel.
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        PopupLoop *inner = loops.back();
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            if (type == QEvent::KeyPress)
                inner->quit();
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress && isListKey(key) && inner->panel_ &&
            watched != inner->panel_ && inner->panel_->isVisible()) {
            QCoreApplication::sendEvent(inner->panel_, event);
            return true;
        }
    }
    if (type == QEvent::Hide || type == QEvent::Destroy) {
        for (PopupLoop *loop : loops)
            if (loop->panel_ == watched)
                loop->quit();
        return false;
    }
    if (isPress(type) && (watched->isWidgetType() || watched->isWindowType())) {
        for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
            if ((*it)->holds(watched))
                break;
            (*it)->quit();
        }
        return false;
    }
    for (PopupLoop *loop : loops)
        if (loop->running_ && (!loop->panel_ || !loop->panel_->isVisible()))
            loop->quit();
    return false;
}

} // namespace paramset::listmenu
