// popuploop.h: the nested event loop that keeps a popup list open.
//
// The loop ends when a mouse press lands outside its panel (the press then
// goes on to where it landed), when the panel is hidden or destroyed, or
// when the application quits. Focus loss and deactivation are dropped
// while it runs, so that the window under the list does not react to the
// list taking the mouse. The keyboard goes to the innermost list: Escape
// closes it alone, the arrows, Home, End, Enter and Space move over and
// choose its items. Loops nest (a sub-list inside a list): only the
// innermost one examines events, and a press outside it ends every loop
// whose panel does not hold the press, as the press reaches each in turn.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace paramset::listmenu {

class PopupLoop : public QObject {
    Q_OBJECT
public:
    explicit PopupLoop(QWidget *panel);
    ~PopupLoop() override;

    // Runs until the list closes; returns at once when the panel is not
    // showing.
    void exec();

    // How many loops are running now.
    static int depth();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holds(QObject *target) const;
    void quit();

    QPointer<QWidget> panel_;
    QEventLoop loop_;
    bool running_ = false;
};

} // namespace paramset::listmenu
