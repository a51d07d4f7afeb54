/*
 * Checks that a full-text index is named by its catalog and owns a list of TFullTextColumn items,
 * and that full-text columns are named by their column.
 */
#include "model/fulltext_index.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace fulltext_index_test {

TEST(FullTextIndex, IsNamedByItsCatalogAndOwnsItsColumns)
{
    TFullTextIndex index;
    index.Catalog = QStringLiteral("DocsCatalog");
    EXPECT_EQ(index.DisplayName(), "DocsCatalog");
    EXPECT_EQ(index.FullTextColumns()->ListName, "FullText Columns");
    EXPECT_EQ(index.FullTextColumns()->StoreClass()->Name(), "TFullTextColumn");
    EXPECT_TRUE(index.FullTextColumns()->OwnsObjects());
}

TEST(FullTextIndex, ColumnsAreNamedByColumnAndKeepTheirOrder)
{
    TFullTextColumn first;
    first.ColName = QStringLiteral("Body");
    TFullTextColumn second;
    second.ColName = QStringLiteral("Abstract");
    EXPECT_EQ(first.DisplayName(), "Body");
    EXPECT_EQ(first.SortValue(), "Body");
    EXPECT_TRUE(first.NoCompareList().endsWith(QStringLiteral(" Catalog, ")));
    // Body and Abstract compare equal under both sorts, so neither sort orders the columns by
    // name.
    EXPECT_EQ(first.SortFTColumn(&first, &second), 0);
    EXPECT_EQ(TFullTextColumn::SortFullText(&first, &second), 0);
}

}  // namespace fulltext_index_test
