#include "application.h"
#include "modalwatch.h"

#include <gtest/gtest.h>

namespace qtsupport {

namespace {

// QApplication keeps referring to argc and argv, so both must outlive it.
int argc = 1;
char programName[] = "paramset_test";
char *argv[] = {programName, nullptr};
QApplication *app = nullptr;

class ApplicationEnvironment : public ::testing::Environment {
public:
    // Widgets need the application before any fixture makes one.
    void SetUp() override { application(); }
    void TearDown() override {
        stopWatchingModalWindows();
        delete app;
        app = nullptr;
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

QApplication &application() {
    if (!app) {
        app = new QApplication(argc, argv);
        watchModalWindows();
    }
    return *app;
}

} // namespace qtsupport
