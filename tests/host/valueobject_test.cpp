// The module's view of the host's value objects.
#include "host/valueobject.h"

#include <tessel.h>

#include <gtest/gtest.h>

namespace {

using paramset::host::ValueObject;

int destroyed = 0;

void TESSEL_CALL countDestroy(void *object) {
    ++destroyed;
    delete static_cast<int *>(object);
}

// Storing hands an owned object over: the collection frees it when it lets
// go, and a collection that is not there lets go at once.
TEST(ValueObject, AnObjectHandedOverIsFreedOnceWithOrWithoutACollection) {
    destroyed = 0;
    ValueObject(nullptr).SetObject("a", new int(1), countDestroy);
    EXPECT_EQ(destroyed, 1);
    ValueObject(nullptr).SetObject("a", nullptr, countDestroy); // nothing to free
    EXPECT_EQ(destroyed, 1);

    TesselValueObject *vo = VOCreate();
    ValueObject list(vo);
    list.SetObject("a", new int(2), countDestroy);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 1);
    VOFree(vo);
    EXPECT_EQ(destroyed, 2);
}

} // namespace
