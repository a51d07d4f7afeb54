/*
 * Checks a new TBaseSequence. Its text fields start as the "NA" or "-999999" markers and its
 * numeric fields at zero, it does not cycle, and its object type matches a plain base object's.
 * Its two owned lists carry the expected names and item classes.
 */
#include "model/sequence.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace sequence_test {

TEST(Sequence, StartsWithTheUnreportedMarkers)
{
    const TBaseSequence sequence;
    // Limits and last number are text and start as "NA", while the increment and cache text start
    // as "-999999".
    EXPECT_EQ(sequence.MinValue, "NA");
    EXPECT_EQ(sequence.MaxValue, "NA");
    EXPECT_EQ(sequence.LastNumber, "NA");
    EXPECT_EQ(sequence.IncValue, "-999999");
    EXPECT_EQ(sequence.Cache, "-999999");
    EXPECT_EQ(sequence.StartValue, 0);
    EXPECT_EQ(sequence.CacheSize, 0);
    EXPECT_FALSE(sequence.isCycling);
    // The kind is the per-server classes' to set.
    EXPECT_EQ(sequence.ObjectType(), TBaseObject().ObjectType());
}

TEST(Sequence, OwnsItsPropertyAndPermissionLists)
{
    const TBaseSequence sequence;
    // Properties holds TExtendedProperty items and Permissions holds TPermission items.
    EXPECT_EQ(sequence.Properties()->ListName, "Properties");
    EXPECT_EQ(sequence.Properties()->StoreClass()->Name(), "TExtendedProperty");
    EXPECT_EQ(sequence.Permissions()->ListName, "Permissions");
    EXPECT_EQ(sequence.Permissions()->StoreClass()->Name(), "TPermission");
}

}  // namespace sequence_test
