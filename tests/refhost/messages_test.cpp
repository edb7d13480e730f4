// Message boxes: every box is recorded, queued answers come first, and the
// presenter is told of the answer it must close the box with.
#include "hosttext.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using refhosttest::hostText;

// One call of the presenter. The text is kept as a std::string because the pointer handed to the
// presenter need not outlive the call.
struct Presented {
    std::string text;
    int32_t confirm;
    int32_t queued;
};
std::vector<Presented> presented;
// The presenter is a plain function without a context argument, so what it records and what it
// answers live at namespace scope. SetUp does not reset this value: a test that relies on it sets
// it first.
int32_t presenterAnswer = 0;

int32_t TESSEL_CALL presenter(const char *text, int32_t, int32_t confirm, int32_t queued) {
    presented.push_back({text, confirm, queued});
    // A queued answer is 0 or 1 and -1 means that none is queued, so the sign alone decides.
    return queued >= 0 ? queued : presenterAnswer;
}

class MessagesTest : public ::testing::Test {
protected:
    // Recorded boxes and queued answers belong to the host and outlast a test. The answer -1
    // empties the queue.
    void SetUp() override {
        TesselClearShownMessages();
        TesselQueueAnswer(-1);
        presented.clear();
    }
    void TearDown() override { TesselSetMessagePresenter(nullptr); }

    std::string shown(int32_t index) {
        return hostText([&](char *o, int32_t s) { return TesselShownMessage(index, o, s); }).text;
    }
};

TEST_F(MessagesTest, WithoutAPresenterQueuedAnswersComeFirstThenNo) {
    TesselQueueAnswer(1);
    TesselQueueAnswer(0);
    TesselQueueAnswer(1);
    EXPECT_EQ(ConfirmMsgBoxA("保存吗？", 0), 1);
    EXPECT_EQ(ConfirmMsgBoxA("second", 0), 0);
    // This box uses up the third queued answer, so the next question finds the queue empty and
    // gets 0.
    InfoMsgBox("an information box takes an answer too", 0);
    EXPECT_EQ(ConfirmMsgBoxA("queue is empty", 0), 0);
    ASSERT_EQ(TesselShownMessageCount(), 4);
    EXPECT_EQ(shown(0), "保存吗？");
    EXPECT_EQ(shown(3), "queue is empty");
    // Four boxes have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_LT(TesselShownMessage(4, nullptr, 0), 0);
}

TEST_F(MessagesTest, ThePresenterIsToldTheQueuedAnswerAndCannotChangeIt) {
    TesselSetMessagePresenter(presenter);
    presenterAnswer = 0;
    TesselQueueAnswer(1);
    EXPECT_EQ(ConfirmMsgBoxA("first", 0), 1);
    presenterAnswer = 1;
    EXPECT_EQ(ConfirmMsgBoxA("second", 0), 1) << "no queued answer: the presenter answers";
    InfoMsgBox("info", 0);
    ASSERT_EQ(presented.size(), 3u);
    EXPECT_EQ(presented[0].queued, 1);
    EXPECT_EQ(presented[0].confirm, 1);
    EXPECT_EQ(presented[1].queued, -1);
    EXPECT_EQ(presented[2].text, "info");
    EXPECT_EQ(presented[2].confirm, 0);
    EXPECT_EQ(TesselShownMessageCount(), 3);
}

TEST_F(MessagesTest, ANegativeAnswerDropsTheQueueAndClearingForgetsTheBoxes) {
    TesselQueueAnswer(1);
    TesselQueueAnswer(-1);
    EXPECT_EQ(ConfirmMsgBoxA("nothing queued", 0), 0);
    TesselClearShownMessages();
    EXPECT_EQ(TesselShownMessageCount(), 0);
}

} // namespace
