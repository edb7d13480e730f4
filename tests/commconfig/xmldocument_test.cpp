/*
 * Checks that streamXmlDocument gives a callback the children of one named list while parsing, and
 * that an exception thrown by the callback ends the parse and comes out to the caller.
 */
#include "commconfig/xmldocument.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using paramset::commconfig::elementName;
using paramset::commconfig::elementText;
using paramset::commconfig::streamXmlDocument;

TEST(StreamXmlDocument, HandsOverEachChildOfTheListAsItEnds) {
    std::vector<std::string> seen;
    std::string reason = "untouched";
    ASSERT_TRUE(streamXmlDocument(
        "<R><L><A>1</A>x<B><C>2</C></B><D/></L><E>3</E></R>", "d.xml", "L",
        [&](const xmlNode *child) {
            seen.push_back(elementName(child) + "=" + elementText(child));
        },
        &reason));
    // The loose text x and the later E are not handed over. B reads as "2" because elementText
    // includes its child's text.
    EXPECT_EQ(seen, (std::vector<std::string>{"A=1", "B=2", "D="}));
    EXPECT_EQ(reason, "");
}

TEST(StreamXmlDocument, AFailureOfTheTakerStopsTheParseAndReachesTheCaller) {
    int calls = 0;
    auto take = [&](const xmlNode *) {
        if (++calls == 2)
            throw std::runtime_error("taker failed");
    };
    EXPECT_THROW(streamXmlDocument("<R><L><A/><A/><A/><A/></L></R>", "d.xml", "L", take),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
}
