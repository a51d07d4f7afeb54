/*
 * Checks TGlobalOptions, the static cache that holds one default option set for each type with a
 * defaults file, along with its lookups and Free.
 */
#include "project/options/global_options.h"

#include "project/options/options.h"

#include <gtest/gtest.h>

namespace global_options_test {

namespace {

TEST(GlobalOptions, HoldsOneDefaultSetPerTypeWithAFile)
{
    TGlobalOptions::Create();
    // Calling Create twice is allowed and still leaves one set per type.
    TGlobalOptions::Create();
    // 16 matches the non-empty names in the file-name table, types 1 to 16.
    ASSERT_EQ(TGlobalOptions::Count(), 16);
    for (int i = 0; i < TGlobalOptions::Count(); ++i) {
        const TOptions* options = TGlobalOptions::Items(i);
        ASSERT_NE(options, nullptr);
        // Items are stored in type order, so item i holds type i + 1.
        EXPECT_EQ(options->OptionsType(), static_cast<TOptionsType>(i + 1));
        EXPECT_FALSE(options->IsLoaded);
        EXPECT_EQ(TGlobalOptions::ItemOf(options->OptionsType()), options);
    }
    // Out-of-range indexes and types without a file give null rather than failing.
    EXPECT_EQ(TGlobalOptions::Items(16), nullptr);
    EXPECT_EQ(TGlobalOptions::ItemOf(otNone), nullptr);
    EXPECT_EQ(TGlobalOptions::ItemOf(otMySQLSSComp), nullptr);
    EXPECT_EQ(TGlobalOptions::Items(-1), nullptr);
    TGlobalOptions::Free();
    // After Free the cache is empty and every lookup returns null.
    EXPECT_EQ(TGlobalOptions::Count(), 0);
    EXPECT_EQ(TGlobalOptions::Items(0), nullptr);
    EXPECT_EQ(TGlobalOptions::ItemOf(otSSView), nullptr);
}

} // namespace

}  // namespace global_options_test
