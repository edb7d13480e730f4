// Texts fetched from host functions that fill the caller's buffer and return
// the full length of their value.
#include "host/hostbuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace host = paramset::host;

namespace {

// What a host function leaves: as much of `value` as fits, with its
// terminator, and the full length.
int32_t putValue(const std::string &value, char *out, int32_t size) {
    const size_t n = std::min(value.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<int32_t>(value.size());
}

TEST(HostText, AValueLongerThanTheFirstBufferIsAskedForAgain) {
    struct Case {
        size_t length;
        int calls;
    } cases[] = {{0, 1}, {1, 1}, {1023, 1}, {1024, 2}, {1025, 2}, {70000, 2}};
    for (const Case &c : cases) {
        std::string value(c.length, 'x');
        for (size_t i = 0; i < value.size(); i += 7)
            value[i] = static_cast<char>('a' + i % 26);
        int calls = 0;
        std::string text = "stale";
        EXPECT_TRUE(host::fetchHostText(
            [&](char *o, int32_t s) {
                ++calls;
                return putValue(value, o, s);
            },
            text))
            << c.length;
        EXPECT_EQ(text, value) << c.length;
        EXPECT_EQ(calls, c.calls) << c.length;
    }
}

TEST(HostText, NoValueLeavesTheTextAsItWas) {
    struct Case {
        const char *what;
        int32_t (*fill)(char *, int32_t, int call);
        int calls;
    } cases[] = {
        {"no value", [](char *, int32_t, int) { return -1; }, 1},
        {"gone when asked again",
         [](char *o, int32_t s, int call) {
             return call == 1 ? putValue(std::string(2000, 'y'), o, s) : -1;
         },
         2},
        // A value that outgrows every buffer it is given is not waited for.
        {"growing at every call",
         [](char *o, int32_t s, int) {
             return putValue(std::string(static_cast<size_t>(s) * 2, 'z'), o, s);
         },
         4},
    };
    for (const Case &c : cases) {
        int calls = 0;
        std::string text = "the default";
        EXPECT_FALSE(
            host::fetchHostText([&](char *o, int32_t s) { return c.fill(o, s, ++calls); }, text))
            << c.what;
        EXPECT_EQ(text, "the default") << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

TEST(HostText, TheTextEndsAtTheHostsTerminator) {
    // A host that reports more than it wrote.
    const auto fill = [](char *o, int32_t s) {
        putValue("ab", o, s);
        return 10;
    };
    EXPECT_EQ(host::fetchHostText(fill), "ab");
}

} // namespace
