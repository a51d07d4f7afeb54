/*
 * Tests TDataSelMemory, which records the selected, keyed pairs of one TDC_Tables and reapplies
 * that choice to another list of pairs. Pairs are matched by a key built from owner and table
 * name. The tests cover the key format, which pairs get remembered, and what Restore sets on the
 * pairs it matches.
 */
#include "ui/project/data_sel_memory.h"

#include "project/dc_tables.h"

#include <gtest/gtest.h>

namespace data_sel_memory_test {

struct PairSpec {
    const char* SrcOwner;
    const char* SrcTable;
    const char* TgtOwner;
    const char* TgtTable;
    const char* Index;
    bool Custom;
    bool Selected;
};

// Builds a pair from the spec; Index and Custom set its key state and Selected goes through
// SetSelected.
TDCTable* AddPair(TDC_Tables& Tables, const PairSpec& Spec)
{
    TDCTable* pair = Tables.Add();
    pair->SrcOwner = QString::fromLatin1(Spec.SrcOwner);
    pair->SrcTable = QString::fromLatin1(Spec.SrcTable);
    pair->TgtOwner = QString::fromLatin1(Spec.TgtOwner);
    pair->TgtTable = QString::fromLatin1(Spec.TgtTable);
    pair->IndexName = QString::fromLatin1(Spec.Index);
    pair->HasCustomIndex = Spec.Custom;
    pair->SetSelected(Spec.Selected);
    return pair;
}

TEST(DataSelMemoryTest, OwnerAndNameStayApartSoNeighboursAreNotConfused)
{
    TDC_Tables before;
    // Joined without a separator, "ab"+"c" and "a"+"bc" would both read "abc". Keeping owner and
    // name apart lets only the first match.
    AddPair(before, {"ab", "c", "ab", "c", "PK_c", false, true});
    AddPair(before, {"a", "bc", "a", "bc", "PK_bc", false, false});
    TDataSelMemory memory;
    memory.Remember(before);

    TDC_Tables after;
    TDCTable* remembered = AddPair(after, {"ab", "c", "ab", "c", "PK_c", false, false});
    TDCTable* neighbour = AddPair(after, {"a", "bc", "a", "bc", "PK_bc", false, false});
    // The remembered pair gets back both Selected and FInclude, while the pair that was unselected
    // stays off. The single entry is used up by the match, so the memory is empty afterwards.
    memory.Restore(after);
    EXPECT_TRUE(remembered->Selected());
    EXPECT_TRUE(remembered->FInclude);
    EXPECT_FALSE(neighbour->Selected());
    EXPECT_FALSE(neighbour->FInclude);
    EXPECT_TRUE(memory.Empty());
}

TEST(DataSelMemoryTest, KeysJoinDifferingSidesWithASlash)
{
    TDC_Tables tables;
    const TDCTable* pair = AddPair(tables, {"dbo", "Orders", "sales", "Orders", "", false, false});
    // Differing owners are joined as "dbo/sales"; equal table names stay a single "Orders".
    EXPECT_EQ(TDataSelMemory::KeyOf(*pair), (TDataSelMemory::TKey{"dbo/sales", "Orders"}));
}

TEST(DataSelMemoryTest, OnlySelectedPairsWithAnIndexNameAreRemembered)
{
    TDC_Tables before;
    // Of these three, only the first is remembered. The custom pair has no index name, and the
    // last pair is not selected.
    AddPair(before, {"dbo", "Keyed", "dbo", "Keyed", "PK_Keyed", false, true});
    AddPair(before, {"dbo", "Custom", "dbo", "Custom", "", true, true});
    AddPair(before, {"dbo", "Off", "dbo", "Off", "PK_Off", false, false});
    TDataSelMemory memory;
    memory.Remember(before);
    for (int i = 0; i < before.Count(); ++i) {
        EXPECT_EQ(memory.Contains(*before.GetItem(i)), i == 0) << i;
    }

    // A remembered pair that lost its index comes back included, not selected.
    TDC_Tables after;
    // The same pair comes back without its index name. Restore then includes it but does not
    // select it.
    TDCTable* keyed = AddPair(after, {"dbo", "Keyed", "dbo", "Keyed", "", false, false});
    memory.Restore(after);
    EXPECT_TRUE(keyed->FInclude);
    EXPECT_FALSE(keyed->Selected());
}

} // namespace data_sel_memory_test
