// mainframe.h: the host's main window, "Tfrm_MainFrame". It answers the
// module's frames (runs their work on its thread, records their notices in
// its status line and in libtessel's record) and shows their pages in its
// page area.
#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace paramhost {

class MainFrame : public QWidget {
    Q_OBJECT
public:
    explicit MainFrame(QWidget *parent = nullptr);
    ~MainFrame() override;

    // Where ModuleFormShowProc puts a page; a docked window's container.
    QWidget *pageArea() const { return pageArea_; }
    QString statusText() const;

    // Makes this the host's main window in libtessel: handles, the page
    // presenter and the skin hooks. Undone by the destructor.
    void install();

protected:
    bool event(QEvent *event) override;
    // The pages docked in the page area close first: one that asks whether
    // to save and is told to stay keeps the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    void note(const QString &notice);

    QWidget *pageArea_;
    QVBoxLayout *pageLayout_;
    QLabel *status_;
    bool installed_ = false;
};

} // namespace paramhost
