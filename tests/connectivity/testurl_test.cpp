/*
 * Checks two ways of turning a server record into a URL. TestUrl keeps the port text as it was
 * typed, while RequestUrl puts in the number that TestPort reads from that text. Both give an
 * empty optional when nothing is left of the address.
 */
#include "connectivity/testurl.h"

#include <gtest/gtest.h>

using paramset::connectivity::RequestUrl;
using paramset::connectivity::TestPort;
using paramset::connectivity::TestUrl;
using paramset::connectivity::TServerInfo;

namespace {

TServerInfo server(std::string address, std::string port, std::string path = {}) {
    TServerInfo info;
    info.Address = std::move(address);
    info.Port = std::move(port);
    info.Path = std::move(path);
    return info;
}

} // namespace

TEST(TestUrl, IsBuiltFromTheLowerCaseAddressPortAndPath) {
    struct Case {
        TServerInfo info;
        const char *url;
    } cases[] = {
        {server("HTTP://Srv1/", "8080"), "http://srv1:8080"},
        {server("srv", "80", "svc/ping"), "http://srv:80/svc/ping"},
        // Only one trailing "/" goes; the port text is kept as given.
        {server("srv//", "0080"), "http://srv/:0080"},
        // What follows the first "http://" is the address, wherever it starts.
        {server("xhttp://a.example/", "1"), "http://a.example:1"},
        {server("http://http://b", "2"), "http://http://b:2"},
        {server("Srv", "", "A/B"), "http://srv:/A/B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.info.Address);
        EXPECT_EQ(TestUrl(c.info).value_or("<none>"), c.url);
    }
}

TEST(TestUrl, IsNoneWhenNoAddressRemains) {
    for (const char *address : {"", "http://", "HTTP://"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(TestUrl(server(address, "80")).has_value());
        EXPECT_FALSE(RequestUrl(server(address, "80")).has_value());
    }
}

TEST(TestUrl, TheRequestAsksPort80WhenThePortIsNotANumber) {
    // The whole text must read as a number: "12x" and " 81" fall back to 80, while a leading "+"
    // is accepted. "99999999999" does not fit an int, so it falls back as well.
    struct Case {
        const char *port;
        int read;
        const char *url;
    } cases[] = {
        {"8080", 8080, "http://srv:8080"}, {"0080", 80, "http://srv:80"},
        {"abc", 80, "http://srv:80"},      {"", 80, "http://srv:80"},
        {"12x", 80, "http://srv:80"},      {" 81", 80, "http://srv:80"},
        {"+81", 81, "http://srv:81"},      {"99999999999", 80, "http://srv:80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(TestPort(c.port), c.read);
        EXPECT_EQ(RequestUrl(server("srv", c.port)).value_or("<none>"), c.url);
    }
}
