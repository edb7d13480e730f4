// windowtest.h: what the window tests share: the program's QApplication
// and input (qtsupport), and a fixture with a fresh installation and the
// host's main window installed in libtessel, as paramhost has it.
#pragma once

#include "qtsupport/application.h"
#include "qtsupport/input.h"
#include "support/installation.h"

#include "mainframe.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <functional>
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
// An entry of the module's file, loaded once for the program as a host
// loads it; null when it has none of that name.
void *moduleEntry(const char *name);

// The build's demo installation (channel files, function catalogue, demo
// pages) copied into `inst`, which is then opened again.
void copyDemoInstallation(testsupport::TempInstallation &inst);

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Skin schemes "blue" and "green" with distinct colours; "blue" first.
    void writeSkinSchemes();
    // The installation becomes a copy of the demo's (channels, catalogue,
    // pages) with the sub-applications' communications loaded, as the host
    // has them after start-up.
    void useDemoInstallation();
    // The application window handle the exports are given.
    uintptr_t app() const;
    // Calls `run` (an export that shows a modal window) and, while that
    // window runs, `inside` with it; then closes it. Fails the test when no
    // modal window ran.
    void whileModal(const std::function<void()> &run, const std::function<void(QWidget *)> &inside);
    // The same for the parameter centre as the host opens it.
    void whileCentreRuns(const std::function<void(QWidget *)> &inside);

    testsupport::TempInstallation inst;
    std::unique_ptr<paramhost::MainFrame> mainFrame;
};

} // namespace windowtest
