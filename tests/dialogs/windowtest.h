// windowtest.h: what the window tests share: the program's QApplication
// and input (qtsupport), and a fixture with a fresh installation and the
// host's main window installed in libtessel, as paramhost has it.
#pragma once

#include "qtsupport/application.h"
#include "qtsupport/input.h"
#include "support/installation.h"

#include "mainframe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace windowtest {

using qtsupport::application;
using qtsupport::doubleClick;
using qtsupport::pressKey;

// What the host main window has received so far, one line a message.
std::vector<std::string> mainFrameNotices();
// The texts of the message boxes shown so far.
std::vector<std::string> shownMessages();

// The build's demo installation (channel files, function catalogue, demo
// pages) copied into `inst`, which is then opened again.
void copyDemoInstallation(testsupport::TempInstallation &inst);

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
