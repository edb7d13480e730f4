#include "paramcenter/channelmodel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// Long lists look keys up through an index, short ones by scanning: the same
// answers either way, and across the length where one turns into the other,
// in both directions.
TEST(TChannelMenuList, LookupsAgreeAtEveryLength) {
    for (const int length : {3, 16, 17, 40, 300}) {
        SCOPED_TRACE(length);
        TChannelMenuList menus;
        auto keyOf = [](int i) { return "Menu-" + std::to_string(i); };
        std::vector<TChannelMenu *> made;
        for (int i = 0; i < length; ++i)
            made.push_back(menus.FindOrAdd(keyOf(i)));
        for (int i = 0; i < length; ++i) {
            EXPECT_EQ(menus.FindOrAdd("MENU-" + std::to_string(i)), made[static_cast<size_t>(i)]);
            EXPECT_EQ(menus.IndexOf("menu-" + std::to_string(i)), i);
        }
        EXPECT_EQ(menus.Count(), length);
        EXPECT_EQ(menus.IndexOf("Menu-"), TChannelMenuList::npos);

        // Every other entry goes; the rest move up and are found there.
        menus.RemoveIf([](const TChannelMenu &m) { return m.Key.back() % 2 == 1; });
        int kept = 0;
        for (int i = 0; i < length; ++i) {
            const int at = menus.IndexOf(keyOf(i));
            if (i % 2 == 1) {
                EXPECT_EQ(at, TChannelMenuList::npos) << keyOf(i);
            } else {
                EXPECT_EQ(at, kept) << keyOf(i);
                ++kept;
            }
        }
        ASSERT_EQ(menus.Count(), kept);

        // Down to two entries one by one, then long again.
        while (menus.Count() > 2)
            menus.Remove(menus.Items(0)->Key);
        const std::string last = menus.Items(1)->Key;
        EXPECT_EQ(menus.IndexOf(last), 1);
        for (int i = 0; i < length; ++i)
            menus.FindOrAdd("again-" + std::to_string(i));
        EXPECT_EQ(menus.IndexOf(last), 1);
        EXPECT_EQ(menus.IndexOf("AGAIN-0"), 2);
        EXPECT_EQ(menus.IndexOf("again-" + std::to_string(length - 1)), length + 1);
        EXPECT_EQ(menus.FindOrAdd(last), menus.Items(1));
        EXPECT_EQ(menus.Count(), length + 2);
    }
}

// Two keys whose folded hashes are equal stay two entries in an indexed list.
TEST(TChannelMenuList, KeysThatHashAlikeStayApart) {
    const std::string one = "m2741", other = "M111344";
    ASSERT_EQ(platform::foldedHash(one), platform::foldedHash(other)); // the pair this test needs
    TChannelMenuList menus;
    for (int i = 0; i < 20; ++i)
        menus.FindOrAdd("filler-" + std::to_string(i));
    TChannelMenu *first = menus.FindOrAdd(one);
    TChannelMenu *second = menus.FindOrAdd(other);
    EXPECT_NE(first, second);
    EXPECT_EQ(menus.FindOrAdd("M2741"), first);
    EXPECT_EQ(menus.IndexOf("m111344"), 21);
    menus.Remove(one);
    EXPECT_EQ(menus.IndexOf(one), TChannelMenuList::npos);
    EXPECT_EQ(menus.IndexOf(other), 20);
}

// An entry that no element described has no application and no icons; once
// described, its icons are that application's folder followed by the values.
TEST(TChannelMenu, IconsAreTheDescribingApplicationsFolderAndTheValues) {
    TChannelMenu placeholder("parent");
    EXPECT_EQ(placeholder.AppCode(), "");
    EXPECT_EQ(placeholder.IconFocus(), "");
    EXPECT_EQ(placeholder.IconNormal(), "");

    TChannelMenu menu("m1");
    const auto source = std::make_shared<TChannelSource>("A7", "/apps/A7/");
    const TChannelSource::Span focus = source->Keep("img/f.png");
    menu.Icons.Assign(source, focus, source->Keep(""));
    EXPECT_EQ(menu.AppCode(), "A7");
    EXPECT_EQ(menu.IconFocus(), "/apps/A7/img/f.png");
    EXPECT_EQ(menu.IconNormal(), "/apps/A7/"); // an empty value names the folder itself

    // The values of all the file's entries share one block: what later
    // entries keep, and fitting the block, leave the first entry's values.
    TChannelMenu later("m2");
    const TChannelSource::Span laterFocus = source->Keep(std::string(300, 'x'));
    later.Icons.Assign(source, laterFocus, source->Keep("img/n.png"));
    source->FitValues();
    EXPECT_EQ(menu.IconFocus(), "/apps/A7/img/f.png");
    EXPECT_EQ(menu.IconNormal(), "/apps/A7/");
    EXPECT_EQ(later.IconFocus(), "/apps/A7/" + std::string(300, 'x'));
    EXPECT_EQ(later.IconNormal(), "/apps/A7/img/n.png");

    // Described again by another application, the entry takes its folder and
    // values; the first application's block stays while entries use it.
    const auto other = std::make_shared<TChannelSource>("B2", "/apps/B2/");
    later.Icons.Assign(other, other->Keep("b.png"), other->Keep("c.png"));
    EXPECT_EQ(later.AppCode(), "B2");
    EXPECT_EQ(later.IconFocus(), "/apps/B2/b.png");
    EXPECT_EQ(later.IconNormal(), "/apps/B2/c.png");
    EXPECT_EQ(menu.IconFocus(), "/apps/A7/img/f.png");
}

} // namespace
} // namespace paramset::paramcenter
