/*
 * Checks TBaseTable's member lists, the mirror lists it fills on demand, its column, index and
 * property look-ups, and the copying and converting of a whole table. The helpers file columns,
 * indexes, constraints and extended properties into a table and return raw pointers that stay
 * valid while the table owns them. TAbortingColumn, registered once per suite, lets the convert
 * test reject single columns during conversion.
 */
#include "model/base_table.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "project/persist/property_copier.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace base_table_test {

namespace {

// A column that cannot exist in the target dialect when its name starts
// with "drop".
class TAbortingColumn : public TColumn {
    Q_GADGET

public:
    // Raises AbortCopy while the ColName value is being translated, then leaves the translation
    // itself to TColumn. The converter can then drop just this column.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override
    {
        if (PropName == QLatin1String("ColName") && Value.startsWith(QLatin1String("drop"))) {
            AbortCopy = true;
        }
        return TColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    }
};

TColumn* AddColumn(TBaseTable& Table, const QString& Name)
{
    auto column = std::make_unique<TColumn>();
    column->SetColName(Name);
    column->DataType = QStringLiteral("int");
    auto* added = column.get();
    Table.Columns()->Add(std::move(column));
    return added;
}

// An index gets one TConstraintCol only when ColName is given, so indexes without columns can also
// be built.
TIndex* AddIndex(TBaseTable& Table, const QString& Name, TIndexType Type, bool Clustered,
                 const QString& ColName = {})
{
    auto index = std::make_unique<TIndex>();
    index->SetIndexName(Name);
    index->IndexType = Type;
    index->IsClustered = Clustered;
    if (!ColName.isEmpty()) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(ColName);
        index->Columns()->Add(std::move(column));
    }
    auto* added = index.get();
    Table.Indexes()->Add(std::move(index));
    return added;
}

TConstraint* AddConstraint(TBaseList& List, const QString& Name, TConstraintType Type)
{
    auto constraint = std::make_unique<TConstraint>();
    constraint->ConstraintName = Name;
    constraint->ConstraintType = Type;
    auto* added = constraint.get();
    List.Add(std::move(constraint));
    return added;
}

TExtendedProperty* AddProperty(TBaseTable& Table, const QString& OwnerName, const QString& PropName)
{
    auto property = std::make_unique<TExtendedProperty>();
    property->SetOwnerName(OwnerName);
    property->SetPropName(PropName);
    auto* added = property.get();
    Table.Properties()->Add(std::move(property));
    return added;
}

// Items that are not TBasicObject show as "?", so a list of a wrong type still prints and the
// mismatch shows up in the comparison.
QStringList Names(const TBaseList& List)
{
    QStringList names;
    for (int i = 0; i < List.Count(); ++i) {
        const auto* item = dynamic_cast<const TBasicObject*>(List.Items(i));
        names << (item ? item->DisplayName() : QStringLiteral("?"));
    }
    return names;
}

// Owns is false for the mirror lists CombinedConstraints, ColList and IndexList, which point to
// items owned by other lists.
struct ListCase {
    const char* Name;
    TBaseList* (TBaseTable::*List)() const;
    const char* ListName;
    const char* ItemClass;
    bool Owns;
};

void PrintTo(const ListCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class BaseTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterClass<TAbortingColumn>(); }

    TBaseTable FTable;
};

class TableListTest : public ::testing::TestWithParam<ListCase> {};

} // namespace

TEST_P(TableListTest, MakesItsListWithNameItemClassAndOwnership)
{
    const ListCase& c = GetParam();
    const TBaseTable table;
    const TBaseList* list = (table.*c.List)();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ListName, c.ListName);
    EXPECT_EQ(list->StoreClass()->Name(), c.ItemClass);
    EXPECT_EQ(list->OwnsObjects(), c.Owns);
}

// The last argument turns each case's Name into the test name, so a failing list is named
// directly.
INSTANTIATE_TEST_SUITE_P(
    Lists, TableListTest,
    ::testing::Values(ListCase{"Columns", &TBaseTable::Columns, "Columns", "TColumn", true},
                      ListCase{"Indexes", &TBaseTable::Indexes, "Indexes", "TIndex", true},
                      ListCase{"Constraints", &TBaseTable::Constraints, "Constraints", "TConstraint", true},
                      ListCase{"CheckConstraints", &TBaseTable::CheckConstraints, "CheckConstraints", "TConstraint", true},
                      ListCase{"ForeignKeys", &TBaseTable::ForeignKeys, "Foreign Keys", "TForeignKey", true},
                      ListCase{"Properties", &TBaseTable::Properties, "Properties", "TExtendedProperty", true},
                      ListCase{"Permissions", &TBaseTable::Permissions, "Permissions", "TPermission", true},
                      ListCase{"CombinedConstraints", &TBaseTable::GetCombinedConstraints, "Combined Constraints",
                               "TConstraint", false},
                      ListCase{"FullTextIndexes", &TBaseTable::FullTextIndexes, "FullText Indexes", "TBasicObject",
                               true},
                      ListCase{"Triggers", &TBaseTable::Triggers, "Triggers", "TTrigger", true},
                      ListCase{"ColList", &TBaseTable::ColList, "ColList", "TColumn", false},
                      ListCase{"IndexList", &TBaseTable::IndexList, "PK_IndexList", "TIndex", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The check constraint is left out, and unique and primary keys keep their filing order ahead of
// the indexes.
TEST_F(BaseTableTest, IndexListHoldsUniqueAndPrimaryKeysThenIndexes)
{
    AddConstraint(*FTable.Constraints(), QStringLiteral("UQ_Code"), ctUnique);
    AddConstraint(*FTable.Constraints(), QStringLiteral("CK_Qty"), ctCheck);
    AddConstraint(*FTable.Constraints(), QStringLiteral("PK_Orders"), ctPrimary);
    AddIndex(FTable, QStringLiteral("IX_Date"), itIndex, false);
    AddIndex(FTable, QStringLiteral("IX_Customer"), itIndex, false);

    EXPECT_EQ(Names(*FTable.GetIndexList()), QStringList({"UQ_Code", "PK_Orders", "IX_Date", "IX_Customer"}));
    // A second read still counts 4, so each read rebuilds the list instead of appending to it.
    EXPECT_EQ(FTable.GetIndexList()->Count(), 4);   // refilled, not appended
    // Building the mirror leaves the table's own constraint list unchanged.
    EXPECT_EQ(FTable.Constraints()->Count(), 3);
}

TEST_F(BaseTableTest, CombinedConstraintsAndColListAreRefilledOnEachRead)
{
    AddConstraint(*FTable.CheckConstraints(), QStringLiteral("CK_Qty"), ctCheck);
    AddConstraint(*FTable.Constraints(), QStringLiteral("UQ_Code"), ctUnique);
    AddConstraint(*FTable.Constraints(), QStringLiteral("PK_Orders"), ctPrimary);
    AddColumn(FTable, QStringLiteral("Id"));
    AddColumn(FTable, QStringLiteral("Qty"));

    // Constraints come first, then check constraints, in the order they were filed.
    EXPECT_EQ(Names(*FTable.GetCombinedConstraints()), QStringList({"UQ_Code", "PK_Orders", "CK_Qty"}));
    EXPECT_EQ(FTable.GetCombinedConstraints()->Count(), 3);
    // The mirror refers to the table's own constraints and frees none of them.
    EXPECT_EQ(FTable.GetCombinedConstraints()->Items(2), FTable.CheckConstraints()->Items(0));
    FTable.CheckConstraints()->Clear();
    // After the check constraints are cleared, the next read no longer shows CK_Qty, so the mirror
    // holds no stale pointer.
    EXPECT_EQ(Names(*FTable.GetCombinedConstraints()), QStringList({"UQ_Code", "PK_Orders"}));
    EXPECT_EQ(Names(*FTable.GetColList()), QStringList({"Id", "Qty"}));
    // Reading ColList twice gives the same two names; nothing is added twice.
    EXPECT_EQ(Names(*FTable.GetColList()), QStringList({"Id", "Qty"}));
}

TEST_F(BaseTableTest, FindsColumnsExactlyOrIgnoringCase)
{
    TColumn* id = AddColumn(FTable, QStringLiteral("Id"));
    // When case counts, "ID" does not match the column "Id".
    EXPECT_EQ(FTable.GetAColumn(QStringLiteral("ID"), false), nullptr);
    EXPECT_EQ(FTable.GetAColumn(QStringLiteral("ID"), true), id);
    EXPECT_EQ(FTable.GetAColumn(QStringLiteral("Id"), false), id);
    EXPECT_EQ(FTable.GetAColumn(QStringLiteral("Name"), true), nullptr);
}

// Only clustering counts here: a primary index that is not clustered gives false, while a plain
// clustered index gives true.
TEST_F(BaseTableTest, HasPKAsksForAClusteredIndex)
{
    AddIndex(FTable, QStringLiteral("PK_Orders"), itPrimary, false);
    EXPECT_FALSE(FTable.HasPK());
    AddIndex(FTable, QStringLiteral("CX_Date"), itIndex, true);
    EXPECT_TRUE(FTable.HasPK());
}

TEST_F(BaseTableTest, FindsThePrimaryKeyAndTheIndexOfAColumn)
{
    // A table with no indexes has no primary key.
    EXPECT_EQ(FTable.PK(), nullptr);
    TIndex* byDate = AddIndex(FTable, QStringLiteral("IX_Date"), itIndex, false, QStringLiteral("OrderDate"));
    TIndex* primary = AddIndex(FTable, QStringLiteral("PK_Orders"), itPrimary, true, QStringLiteral("Id"));
    TColumn* id = AddColumn(FTable, QStringLiteral("ID"));
    TColumn* qty = AddColumn(FTable, QStringLiteral("Qty"));
    TColumn* date = AddColumn(FTable, QStringLiteral("orderdate"));

    EXPECT_EQ(FTable.PK(), primary);
    // The column names match the index columns only when case is ignored: "ID" against "Id" and
    // "orderdate" against "OrderDate".
    EXPECT_EQ(FTable.GetIndexFromColumn(id), primary);
    EXPECT_EQ(FTable.GetIndexFromColumn(date), byDate);
    // Qty belongs to no index, and a null column finds nothing.
    EXPECT_EQ(FTable.GetIndexFromColumn(qty), nullptr);
    EXPECT_EQ(FTable.GetIndexFromColumn(nullptr), nullptr);
}

TEST_F(BaseTableTest, FindsExtendedPropertiesOfASubObjectByExactName)
{
    TExtendedProperty* first = AddProperty(FTable, QStringLiteral("Qty"), QStringLiteral("MS_Description"));
    AddProperty(FTable, QStringLiteral(""), QStringLiteral("MS_Description"));
    TExtendedProperty* second = AddProperty(FTable, QStringLiteral("Qty"), QStringLiteral("Unit"));

    // The first property whose owner name matches exactly wins; "qty" matches none.
    EXPECT_EQ(FTable.GetExtendedProperty(QStringLiteral("Qty")), first);
    EXPECT_EQ(FTable.GetExtendedProperty(QStringLiteral("qty")), nullptr);
    // The list form returns every property of the sub-object in filing order and skips those with
    // other owner names.
    EXPECT_EQ(FTable.GetExtendedPropertyList(QStringLiteral("Qty")), TExtPropArray({first, second}));
    EXPECT_TRUE(FTable.GetExtendedPropertyList(QStringLiteral("Id")).empty());
}

TEST_F(BaseTableTest, FullTextIndexAndForeignKeys)
{
    EXPECT_EQ(FTable.GetFTI(), nullptr);
    auto index = std::make_unique<TFullTextIndex>();
    auto* fti = index.get();
    FTable.FullTextIndexes()->Add(std::move(index));
    // GetFTI returns the table's full-text index once one is filed.
    EXPECT_EQ(FTable.GetFTI(), fti);

    FTable.ForeignKeys()->Add(std::make_unique<TForeignKey>());
    FTable.ClearForeignKeys();
    EXPECT_EQ(FTable.ForeignKeys()->Count(), 0);
}

TEST_F(BaseTableTest, FileGroupsReadEmptyWhenTheyAreTheDefault)
{
    FTable.DefaultFileGroup = QStringLiteral("PRIMARY");
    FTable.SetFileGroup(QStringLiteral("PRIMARY"));
    FTable.SetTextFileGroup(QStringLiteral("PRIMARY"));
    // A file group equal to DefaultFileGroup reads as empty, so only a non-default group shows.
    EXPECT_TRUE(FTable.FileGroup().isEmpty());
    EXPECT_TRUE(FTable.TextFileGroup().isEmpty());
    FTable.SetFileGroup(QStringLiteral("DATA"));
    FTable.SetTextFileGroup(QStringLiteral("TEXT"));
    EXPECT_EQ(FTable.FileGroup(), "DATA");
    EXPECT_EQ(FTable.TextFileGroup(), "TEXT");
}

TEST_F(BaseTableTest, CopyingATableCopiesAndBindsItsColumnsAndIndexes)
{
    FTable.SetName(QStringLiteral("Orders"));
    AddColumn(FTable, QStringLiteral("Id"))->SetRawSize(4);
    TIndex* index = AddIndex(FTable, QStringLiteral("PK_%%%%"), itPrimary, true, QStringLiteral("Id"));
    index->NeedsNameFixup = true;   // not published, so the copy keeps its own
    TBaseTable copy;

    // Copies through the published properties, so the member lists are copied item by item into
    // the empty table.
    EXPECT_TRUE(CopyPublishedProperties(&FTable, &copy));

    EXPECT_EQ(copy.Name(), "Orders");
    ASSERT_EQ(copy.Columns()->Count(), 1);
    const auto* column = copy.Columns()->ItemAs<TColumn>(0);
    EXPECT_EQ(column->ColName(), "Id");
    // The raw size 4 reads back as the text "4".
    EXPECT_EQ(column->Size(), "4");
    // Each copied column and index must point to the copy, not to the source table.
    EXPECT_EQ(column->InTable, &copy);
    ASSERT_EQ(copy.Indexes()->Count(), 1);
    const auto* copiedIndex = copy.Indexes()->ItemAs<TIndex>(0);
    // The name is copied as stored, "%" signs included.
    EXPECT_EQ(copiedIndex->IndexName(), "PK_%%%%");
    EXPECT_EQ(copiedIndex->InTableView, &copy);
    EXPECT_EQ(copiedIndex->ColsAsText(), "Id");
}

TEST_F(BaseTableTest, ConvertingDropsOnlyTheColumnWhoseHookAborts)
{
    FTable.SetName(QStringLiteral("Orders"));
    AddColumn(FTable, QStringLiteral("Id"));
    AddColumn(FTable, QStringLiteral("drop_me"));
    AddColumn(FTable, QStringLiteral("Qty"));
    AddIndex(FTable, QStringLiteral("IX_Qty"), itIndex, false, QStringLiteral("Qty"));
    TBaseTable target;
    // Items converted into this list are created as TAbortingColumn, so its TransStr hook runs for
    // each column.
    target.Columns()->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TAbortingColumn)));

    // The third argument is true, and each converted column then reports InCompatMode.
    EXPECT_TRUE(ConvertPublishedProperties(&FTable, &target, true, nullptr));

    EXPECT_EQ(target.Name(), "Orders");
    // Only drop_me raised AbortCopy, so it alone is missing and the other columns keep their
    // order.
    EXPECT_EQ(Names(*target.Columns()), QStringList({"Id", "Qty"}));
    for (int i = 0; i < target.Columns()->Count(); ++i) {
        const auto* column = target.Columns()->ItemAs<TAbortingColumn>(i);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->InTable, &target);
        EXPECT_TRUE(column->InCompatMode);
        EXPECT_EQ(column->DataType, "int");
    }
    ASSERT_EQ(target.Indexes()->Count(), 1);
    // The index on Qty survives conversion and is bound to the target table.
    EXPECT_EQ(target.Indexes()->ItemAs<TIndex>(0)->InTableView, &target);
}

}  // namespace base_table_test

#include "base_table_test.moc"
