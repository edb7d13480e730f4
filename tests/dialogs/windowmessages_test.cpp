/*
 * Tests the window messages that are carried as Qt events: a message sent to a widget reaches its
 * event() and the result set there comes back to the sender. Echo serves as the receiver and
 * records what arrived and on which thread, so the tests can tell a direct call from one handed
 * over between threads.
 */
#include "windowtest.h"

#include "platform/windowmessages.h"

#include <QWidget>

#include <atomic>
#include <thread>

namespace {

namespace platform = paramset::platform;

// Answers every message with wParam + lParam and remembers the thread.
class Echo : public QWidget {
public:
    std::thread::id handledOn;
    QByteArray lastCopy;
    uint32_t lastCode = 0;

protected:
    bool event(QEvent *event) override {
        if (platform::WindowMessageEvent *m = platform::asWindowMessage(event)) {
            handledOn = std::this_thread::get_id();
            // The sender gets this value as its return value, so 2 and 3 must come back as 5.
            // Returning true below marks the event as handled; all other events go to QWidget.
            m->result = m->wParam + m->lParam;
            lastCode = m->copyCode;
            lastCopy = m->copyData;
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(WindowMessages, ASendOnTheWindowsThreadIsAnsweredAtOnce) {
    windowtest::application();
    Echo window;
    EXPECT_EQ(platform::sendMessage(&window, 0x400, 2, 3), 5);
    EXPECT_EQ(window.handledOn, std::this_thread::get_id());
}

TEST(WindowMessages, ASendFromAnotherThreadWaitsForTheWindowsThread) {
    windowtest::application();
    Echo window;
    intptr_t answer = 0;
    std::atomic<bool> done = false;
    std::thread sender([&] {
        answer = platform::sendMessage(&window, 0x400, 40, 2);
        done = true;
        // Wakes the loop below, which may be waiting for events after the message has been
        // answered. It is queued after done is set, so the loop sees the flag when it wakes.
        QMetaObject::invokeMethod(
            &window, [] {}, Qt::QueuedConnection);
    });
    // This thread has to keep processing events: the sender is blocked until the window's thread
    // has handled the message, and joining at once would deadlock.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(window.handledOn, std::this_thread::get_id());
}

TEST(WindowMessages, CopyDataCarriesItsCodeAndBytes) {
    windowtest::application();
    Echo window;
    // The length 4 includes the terminating null after the three characters, so the comparison
    // also shows that a null byte survives the transfer.
    platform::sendCopyData(&window, 7, 1302, QByteArray("a|b", 4));
    EXPECT_EQ(window.lastCode, 1302u);
    EXPECT_EQ(window.lastCopy, QByteArray("a|b", 4));
}

TEST(WindowMessages, AHandleFindsItsWidgetAgain) {
    windowtest::application();
    QWidget window;
    const platform::WindowHandle handle = platform::windowHandle(&window);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(platform::findWindow(handle), &window);
    EXPECT_EQ(platform::findWindow(0), nullptr);
}

} // namespace
