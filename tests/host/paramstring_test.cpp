#include "host/paramstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace paramset::host;

namespace {

struct GetCase {
    const char *text;
    const char *name;
    const char *expected;
};

struct SetCase {
    const char *text;
    const char *name;
    const char *value;
    const char *expected;
};

struct RemoveCase {
    const char *text;
    const char *name;
    const char *expected;
};

} // namespace

TEST(ParamString, GetFindsTheValueByCaseInsensitiveName) {
    const GetCase cases[] = {
        {"a=;a=5", "a", "5"},  // an empty match does not end the search
        {"a=5;a=6", "a", "5"}, // the first non-empty match wins
        {"x=1;a=", "a", ""},   // the last item answers even when empty
        {"name=a&lim%b&eq%c", "NAME", "a;b=c"},
        {"a=1;b=2", "B", "2"},
        {"a=1;b=2;", "b", "2"},
        {"a=1;b=2", "c", ""},
        {"", "a", ""},
        {"a=x=y", "a", "x=y"}, // the name ends at the first "="
        {"a=;a=", "a", ""},
        {"aa=1;a=2", "a", "2"},
        {"\xC3\x84=1;a=2", "\xC3\xA4", ""}, // only ASCII letters fold
    };
    for (const GetCase &c : cases)
        EXPECT_EQ(GetParamValue(c.text, c.name), c.expected) << c.text << " / " << c.name;
}

TEST(ParamString, SetAppendsReplacesOrDrops) {
    const SetCase cases[] = {
        {"", "k", "1", "k=1"},
        {"a=1", "k", "1", "a=1;k=1"},
        {"a=1;", "k", "1", "a=1;k=1"},
        {"a=1;k=2", "k", "3", "a=1;k=3;"},          // a rebuilt text ends with ";"
        {"a=1;k=2", "k", "", "a=1;"},               // an empty value drops the item
        {"a=1;K=2;b=3", "k", "4", "a=1;K=4;b=3;"},  // the stored name keeps its case
        {"k=1;;a=2;k=5", "K", "9", "k=9;a=2;k=5;"}, // only the first match, empty items fall out
        {"a=1", "k", "x;y=z", "a=1;k=x&lim%y&eq%z"},
        {"", "k", "", "k="},
        {"a=1", "k", "", "a=1;k="}, // not found: appended even when empty
    };
    for (const SetCase &c : cases)
        EXPECT_EQ(SetParamValue(c.text, c.name, c.value), c.expected)
            << c.text << " / " << c.name << " / " << c.value;
}

TEST(ParamString, SetKeepsAnItemWithoutValueSeparatorThroughARebuild) {
    EXPECT_EQ(SetParamValue("flag;k=1", "k", "2"), "flag;k=2;");
}

TEST(ParamString, RemoveDropsTheFirstMatch) {
    const RemoveCase cases[] = {
        {"a=1;k=2;b=3", "K", "a=1;b=3;"},
        {"a=1;k=2;b=3", "z", "a=1;k=2;b=3"}, // unchanged, not rebuilt
        {"", "a", ""},
        {"k=1;k=2", "k", "k=2;"},
        {"k=1", "k", ""},
    };
    for (const RemoveCase &c : cases)
        EXPECT_EQ(RemoveParam(c.text, c.name), c.expected) << c.text << " / " << c.name;
}

TEST(ParamString, EscapingRoundTripsBothSeparators) {
    EXPECT_EQ(EscapeParamValue("a;b=c"), "a&lim%b&eq%c");
    EXPECT_EQ(UnescapeParamValue("a&lim%b&eq%c"), "a;b=c");
    // Replacements are exact: other letter cases stay as they are.
    EXPECT_EQ(UnescapeParamValue("&EQ%&Lim%"), "&EQ%&Lim%");
    for (const char *value : {"", "plain", "==;;", "&eq", "x&y%z", "中文=值;"})
        EXPECT_EQ(GetParamValue(SetParamValue("a=1", "v", value), "v"), value) << value;
}

TEST(ParamString, SplitAppendsTheNonEmptyPieces) {
    std::vector<std::string> list{"kept"};
    SplitParams(";a;;b=1;", ";", list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "a", "b=1"}));

    std::vector<std::string> wide;
    SplitParams("x||y|z||", "||", wide);
    EXPECT_EQ(wide, (std::vector<std::string>{"x", "y|z"}));

    std::vector<std::string> none;
    SplitParams("", ";", none);
    EXPECT_TRUE(none.empty());
}
