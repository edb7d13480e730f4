#include "paramcenter/channelmodel.h"

#include <gtest/gtest.h>

namespace paramset::paramcenter {
namespace {

TEST(TConfigChannelList, FindOrAddFilesEachKeyOnceIgnoringLetterCase) {
    TConfigChannelList list;
    TConfigChannel *first = list.FindOrAdd("ab-01");
    TConfigChannel *again = list.FindOrAdd("AB-01");
    TConfigChannel *other = list.FindOrAdd("ab-02");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(first->ID, "ab-01"); // the key it was made with, never changed
    EXPECT_EQ(list.IndexOf("Ab-02"), 1);
    EXPECT_EQ(list.IndexOf("ab-03"), TConfigChannelList::npos);

    TConfigChannel *found = nullptr;
    EXPECT_TRUE(list.Find("AB-02", found));
    EXPECT_EQ(found, other);
    found = nullptr;
    EXPECT_FALSE(list.Find("zz", found));
    EXPECT_EQ(found, nullptr);
}

TEST(TChannelMenuList, DeleteRemoveAndClearFreeTheirEntries) {
    TChannelMenuList menus;
    for (const char *key : {"m1", "m2", "m3", "m4"})
        menus.FindOrAdd(key)->SubMenus.FindOrAdd(std::string(key) + "-sub");
    menus.Delete(-1);
    menus.Delete(4);
    EXPECT_EQ(menus.Count(), 4); // positions outside the list change nothing
    menus.Delete(0);
    menus.Remove("M3");
    menus.Remove("absent");
    ASSERT_EQ(menus.Count(), 2);
    EXPECT_EQ(menus.Items(0)->Key, "m2");
    EXPECT_EQ(menus.Items(1)->Key, "m4");
    EXPECT_EQ(menus.Items(1)->SubMenus.Items(0)->Key, "m4-sub");
    menus.Clear();
    EXPECT_EQ(menus.Count(), 0);
    // A key freed by removal can be filed again as a new entry.
    EXPECT_EQ(menus.FindOrAdd("m2")->SubMenus.Count(), 0);
}

// Lookups after removals must find entries at their new positions, not where
// they stood before.
TEST(TChannelMenuList, LookupsFollowRemovalsAndKeepTheOrder) {
    TChannelMenuList menus;
    for (const char *key : {"a", "B", "c", "D", "e"})
        menus.FindOrAdd(key);
    menus.RemoveIf([](const TChannelMenu &m) { return m.Key == "B" || m.Key == "D"; });
    ASSERT_EQ(menus.Count(), 3);
    EXPECT_EQ(menus.IndexOf("A"), 0);
    EXPECT_EQ(menus.IndexOf("C"), 1);
    EXPECT_EQ(menus.IndexOf("E"), 2);
    EXPECT_EQ(menus.IndexOf("b"), TChannelMenuList::npos);
    menus.Remove("a");
    EXPECT_EQ(menus.IndexOf("e"), 1);
    EXPECT_EQ(menus.FindOrAdd("E"), menus.Items(1));
    TChannelMenu *revived = menus.FindOrAdd("d");
    EXPECT_EQ(revived, menus.Items(2)); // appended, not revived in place
    EXPECT_EQ(menus.Count(), 3);
}

} // namespace
} // namespace paramset::paramcenter
