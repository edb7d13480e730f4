// windowtest.h: what the window tests share: one QApplication for the
// program, and a fixture with a fresh installation and the host's main
// window installed in libtessel, as paramhost has it.
#pragma once

#include "support/installation.h"

#include "mainframe.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace windowtest {

QApplication &application();

// Input as the user gives it: the event reaches the widget through the
// application, so that event filters see it first.
void pressKey(QWidget *widget, Qt::Key key);
void doubleClick(QWidget *widget);

// What the host main window has received so far, one line a message.
std::vector<std::string> mainFrameNotices();
// The texts of the message boxes shown so far.
std::vector<std::string> shownMessages();

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Skin schemes "blue" and "green" with distinct colours; "blue" first.
    void writeSkinSchemes();

    testsupport::TempInstallation inst;
    std::unique_ptr<paramhost::MainFrame> mainFrame;
};

} // namespace windowtest
