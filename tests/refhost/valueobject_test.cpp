// The host's value objects: ordered entries, names without regard to case,
// and the release rules when an entry takes a new object.
#include "hosttext.h"

#include <tessel.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using refhosttest::hostText;

// Drives the value object functions directly, with no installation open, and watches which objects
// they destroy. The destroy callbacks receive nothing but the object, so they report through this
// shared list, which the fixture empties before each test. Objects are small ints whose values
// identify them, and the list therefore shows both which were released and in what order. Entries
// hold a text and an object, either owned with a callback or merely referenced, and most tests
// store twice under one name to see what survives.
std::vector<int> destroyed;

void TESSEL_CALL recordDestroy(void *object) { destroyed.push_back(*static_cast<int *>(object)); }

// The object is recorded before the throw, so the list shows the call even though it fails. The
// host has to catch the exception for the test to go on.
void TESSEL_CALL throwingDestroy(void *object) {
    destroyed.push_back(*static_cast<int *>(object));
    throw std::runtime_error("destroy failed");
}

class ValueObjectTest : public ::testing::Test {
protected:
    void SetUp() override { destroyed.clear(); }
    // Tests that free the collection themselves set vo to null, so that it is not released a
    // second time here.
    void TearDown() override { VOFree(vo); }

    std::string nameAt(int32_t index) {
        return hostText([&](char *o, int32_t s) { return VONameAt(vo, index, o, s); }).text;
    }
    std::string textOf(const char *name, const char *defaultText) {
        return hostText([&](char *o, int32_t s) { return VOGetText(vo, name, defaultText, o, s); })
            .text;
    }

    TesselValueObject *vo = VOCreate();
    // Fixture members outlive TearDown, so the callbacks can still read these ints when the
    // collection is freed there.
    int a = 1, b = 2;
};

TEST_F(ValueObjectTest, EntriesKeepTheirOrderAndAreFoundWithoutRegardToCase) {
    VOSetText(vo, "DataSource", "x");
    VOSetObject(vo, "Second", &a, recordDestroy);
    VOSetReference(vo, "third", &b);
    EXPECT_EQ(VOCount(vo), 3);
    EXPECT_EQ(nameAt(0), "DataSource");
    EXPECT_EQ(nameAt(1), "Second");
    EXPECT_EQ(nameAt(2), "third");
    EXPECT_EQ(nameAt(3), "") << "an index equal to the count has no name";
    EXPECT_EQ(nameAt(-1), "");
    EXPECT_EQ(VOFindEntry(vo, "DATASOURCE"), 0);
    EXPECT_EQ(VOFindEntry(vo, "THIRD"), 2);
    EXPECT_EQ(VOFindEntry(vo, "fourth"), -1);
    EXPECT_EQ(VOKindAt(vo, 1), TESSEL_VO_OWNED);
    EXPECT_EQ(VOKindAt(vo, 2), TESSEL_VO_REFERENCED);
    EXPECT_EQ(VOKindAt(vo, 3), -1);
    EXPECT_EQ(VOGetObject(vo, "SECOND", nullptr), &a);
}

TEST_F(ValueObjectTest, GetTextGivesTheDefaultOnlyWhenThereIsNoEntry) {
    VOSetText(vo, "empty", "");
    VOSetText(vo, "name", "值");
    EXPECT_EQ(textOf("NAME", "d"), "值");
    // An entry with an empty text counts as present, so the default is not used.
    EXPECT_EQ(textOf("empty", "d"), "");
    EXPECT_EQ(textOf("missing", "d"), "d");
    int fallback = 0;
    EXPECT_EQ(VOGetObject(vo, "missing", &fallback), &fallback);
}

TEST_F(ValueObjectTest, SetTextOfAnExistingEntryKeepsItsObject) {
    VOSetObject(vo, "conn", &a, recordDestroy);
    VOSetText(vo, "CONN", "caption");
    EXPECT_EQ(VOCount(vo), 1);
    // Storing a text leaves the entry's object and ownership alone. The reverse does not hold:
    // storing an object drops the text, as ReplacementTest shows.
    EXPECT_EQ(VOGetObject(vo, "conn", nullptr), &a);
    EXPECT_EQ(textOf("conn", ""), "caption");
    EXPECT_TRUE(destroyed.empty());
}

// A name holds up to 255 characters, whatever their width in bytes.
TEST_F(ValueObjectTest, NamesAreCutTo255Characters) {
    const std::string ascii(300, 'n');
    VOSetText(vo, ascii.c_str(), "v");
    EXPECT_EQ(nameAt(0), ascii.substr(0, 255));
    // Found again under the long name, which is cut the same way.
    EXPECT_EQ(VOFindEntry(vo, ascii.c_str()), 0);

    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += "名";
    VOSetText(vo, wide.c_str(), "v");
    // Each of these characters takes 3 bytes in UTF-8, so 255 of them make 765 bytes.
    EXPECT_EQ(nameAt(1), wide.substr(0, 255 * 3));
    EXPECT_EQ(VOFindEntry(vo, wide.c_str()), 1);

    // Two 90-character names that differ only in their last five stay two.
    std::string common;
    // 85 characters of 3 bytes fill exactly 255 bytes. If names were cut by bytes, the two names
    // below would be equal and the second would overwrite the first.
    for (int i = 0; i < 85; ++i)
        common += "税";
    const std::string first = common + "甲甲甲甲甲", second = common + "乙乙乙乙乙";
    VOSetText(vo, first.c_str(), "1");
    VOSetText(vo, second.c_str(), "2");
    EXPECT_EQ(VOCount(vo), 4);
    EXPECT_EQ(textOf(first.c_str(), ""), "1");
    EXPECT_EQ(textOf(second.c_str(), ""), "2");
    EXPECT_EQ(nameAt(3), second);
}

// Long lists are looked up through an index: it must agree with the order
// and the case rules of the short ones.
TEST_F(ValueObjectTest, AListOfManyEntriesFindsEachByItsNameWithoutRegardToCase) {
    for (int i = 0; i < 40; ++i)
        VOSetText(vo, ("Entry" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    // The entry must also stay at position 7, which the loop below checks along with the others.
    VOSetText(vo, "ENTRY7", "again"); // the same name: no new entry
    EXPECT_EQ(VOCount(vo), 40);
    for (int i : {0, 7, 15, 16, 39}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(VOFindEntry(vo, ("entry" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(textOf("eNtRy7", ""), "again");
    EXPECT_EQ(VOFindEntry(vo, "entry40"), -1);
    VOSetObject(vo, "entry20", &a, recordDestroy);
    VOSetObject(vo, "ENTRY20", &b, recordDestroy);
    // entry20 held only a text at first, so storing a released nothing; storing b then released a,
    // whose value is 1.
    EXPECT_EQ(destroyed, std::vector<int>{1});
    EXPECT_EQ(VOGetObject(vo, "Entry20", nullptr), &b);
}

TEST_F(ValueObjectTest, AShortBufferGetsAWholeCharacterPrefixAndTheFullLength) {
    VOSetText(vo, "k", "税务客户端"); // 15 bytes
    auto t = hostText([&](char *o, int32_t s) { return VOGetText(vo, "k", "", o, s); }, 8);
    // The result is the full length, not the 6 bytes copied, so a caller can tell that the text
    // was cut and how much room it needs.
    EXPECT_EQ(t.result, 15);
    EXPECT_EQ(t.text, "税务") << "7 bytes fit, the third character would be torn";
}

// What storing a second value under a name that holds a first one releases.
struct Replacement {
    const char *what;
    int firstKind;   // kind of the first store
    bool sameObject; // the second store stores the first object again
    int secondKind;
    // The values passed to the destroy callback by the end of the second store, in order; 1 stands
    // for the first object.
    std::vector<int> destroyedAfterwards;
    int kindAfterwards;
};

class ReplacementTest : public ValueObjectTest, public ::testing::WithParamInterface<Replacement> {
protected:
    // The two kinds use different spellings of the name, so a change of kind also checks that both
    // reach one entry.
    void store(int kind, int *object) {
        if (kind == TESSEL_VO_OWNED)
            VOSetObject(vo, "entry", object, recordDestroy);
        else
            VOSetReference(vo, "ENTRY", object);
    }
};

TEST_P(ReplacementTest, ReleasesTheOldValueByItsKind) {
    const Replacement &r = GetParam();
    store(r.firstKind, &a);
    VOSetText(vo, "entry", "old text");
    store(r.secondKind, r.sameObject ? &a : &b);
    // This is checked before TearDown, which frees the collection and would add the object that is
    // still owned.
    EXPECT_EQ(destroyed, r.destroyedAfterwards);
    EXPECT_EQ(VOCount(vo), 1);
    EXPECT_EQ(VOKindAt(vo, 0), r.kindAfterwards);
    EXPECT_EQ(VOGetObject(vo, "entry", nullptr), r.sameObject ? &a : &b);
    EXPECT_EQ(textOf("entry", "default"), "") << "the old value record goes with its text";
}

// The old object is destroyed in just one situation: it was owned and a different object takes its
// place. Storing the same pointer again must not destroy it, or the entry would hold a dead
// object; a referenced object belongs to the caller throughout.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReplacementTest,
    ::testing::Values(
        Replacement{"owned by another owned",
                    TESSEL_VO_OWNED,
                    false,
                    TESSEL_VO_OWNED,
                    {1},
                    TESSEL_VO_OWNED},
        Replacement{"owned by itself", TESSEL_VO_OWNED, true, TESSEL_VO_OWNED, {}, TESSEL_VO_OWNED},
        Replacement{"referenced by an owned",
                    TESSEL_VO_REFERENCED,
                    false,
                    TESSEL_VO_OWNED,
                    {},
                    TESSEL_VO_OWNED},
        Replacement{"referenced by itself as owned",
                    TESSEL_VO_REFERENCED,
                    true,
                    TESSEL_VO_OWNED,
                    {},
                    TESSEL_VO_OWNED},
        Replacement{"owned by another referenced",
                    TESSEL_VO_OWNED,
                    false,
                    TESSEL_VO_REFERENCED,
                    {1},
                    TESSEL_VO_REFERENCED},
        Replacement{"owned by itself as referenced",
                    TESSEL_VO_OWNED,
                    true,
                    TESSEL_VO_REFERENCED,
                    {},
                    TESSEL_VO_REFERENCED}),
    [](const auto &param) {
        // GoogleTest allows only letters, digits and underscores in these names, so the blanks of
        // the description are replaced.
        std::string name = param.param.what;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST_F(ValueObjectTest, AnObjectThatWasOwnedAndIsNowOnlyReferencedOutlivesTheCollection) {
    VOSetObject(vo, "entry", &a, recordDestroy);
    // The latest store decides who owns the object: from here on its release is the caller's task.
    VOSetReference(vo, "entry", &a);
    VOFree(vo);
    vo = nullptr;
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(ValueObjectTest, FreeDestroysOwnedObjectsOnly) {
    // A local is enough here because the collection is freed before the test returns; its callback
    // reads c during that call.
    int c = 3;
    VOSetObject(vo, "a", &a, recordDestroy);
    VOSetReference(vo, "b", &b);
    VOSetObject(vo, "c", &c, recordDestroy);
    VOFree(vo);
    vo = nullptr;
    // Owned objects go in entry order, and b, the 2, is missing because it was only referenced.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3}));
}

TEST_F(ValueObjectTest, AFailingDestroyDoesNotStopTheReplacementOrTheRelease) {
    int c = 3;
    VOSetObject(vo, "a", &a, throwingDestroy);
    VOSetObject(vo, "a", &b, recordDestroy);
    EXPECT_EQ(VOGetObject(vo, "a", nullptr), &b);
    VOSetObject(vo, "c", &c, throwingDestroy);
    VOFree(vo);
    vo = nullptr;
    // The 1 comes from the replacement, whose callback threw and still let b take the entry. The 2
    // and 3 come from the release of the collection.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(ValueObjectNested, ConnectionDescriptionsInsideAListAreFreedWithIt) {
    // The way a record's database list holds its connections: value objects
    // owned by a value object (a leak or a double free shows in the
    // sanitizer build).
    TesselValueObject *list = VOCreate();
    TesselValueObject *connection = VOCreate();
    VOSetText(connection, "NAME", "c1");
    // The list takes ownership, so the test must not free the connection itself. The lambda adapts
    // VOFree, which takes a typed pointer, to the untyped callback.
    VOSetObject(list, "c1", connection,
                [](void *o) { VOFree(static_cast<TesselValueObject *>(o)); });
    EXPECT_EQ(VOGetObject(list, "C1", nullptr), connection);
    VOFree(list);
}

TEST(ValueObjectNull, ANullCollectionIsEmpty) {
    EXPECT_EQ(VOCount(nullptr), 0);
    EXPECT_EQ(VOFindEntry(nullptr, "x"), -1);
    int fallback = 0;
    // A lookup in a null collection gives the caller's default, the same as a missing entry, so
    // callers need no check of their own.
    EXPECT_EQ(VOGetObject(nullptr, "x", &fallback), &fallback);
    EXPECT_EQ(hostText([](char *o, int32_t s) { return VOGetText(nullptr, "x", "d", o, s); }).text,
              "d");
}

} // namespace
