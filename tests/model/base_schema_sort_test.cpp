/*
 * Checks how the schema sort methods reorder the members of tables, views, procedures and
 * functions. Each test fills a fresh TBaseSchema through the Append helpers, calls one sort method
 * and compares the resulting order through DisplayNames. Full-text columns are only reordered when
 * their class supplies its own SortFTColumn, so a test subclass gives them a name-based
 * comparison.
 */
#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/routines.h"
#include "model/views.h"

#include <gtest/gtest.h>

namespace base_schema_sort_test {

namespace {

// A server's full-text column that orders its index by column name.
class TNamedFullTextColumn : public TFullTextColumn {
    Q_GADGET
public:
    // Compares by ColName with QString::compare, which is case-sensitive; an item that is not a
    // TFullTextColumn compares equal to anything, so it keeps its place relative to the others.
    int SortFTColumn(const TPersistent* Item1, const TPersistent* Item2) const override
    {
        const auto* a = dynamic_cast<const TFullTextColumn*>(Item1);
        const auto* b = dynamic_cast<const TFullTextColumn*>(Item2);
        return a && b ? a->ColName.compare(b->ColName) : 0;
    }
};

// Builds a default T and hands ownership to the list; the returned reference stays valid only
// while the list keeps the item.
template <class T>
T& Append(TBaseList* List)
{
    auto item = std::make_unique<T>();
    T& added = *item;
    List->Add(std::move(item));
    return added;
}

// Reads every item as a TBasicObject, so it suits only lists whose items all derive from it.
QStringList DisplayNames(const TBaseList& List)
{
    QStringList names;
    for (int i = 0; i < List.Count(); ++i) {
        names << List.ItemAs<TBasicObject>(i)->DisplayName();
    }
    return names;
}

void AddPermission(TBaseList* List, const QString& User, int ProtectType, const QString& Column)
{
    auto& perm = Append<TPermission>(List);
    perm.User = User;
    perm.ProtectType = ProtectType;
    perm.Column = Column;
}

void AddProperty(TBaseList* List, const QString& OwnerName, const QString& PropName)
{
    auto& prop = Append<TExtendedProperty>(List);
    prop.SetOwnerName(OwnerName);
    prop.SetPropName(PropName);
}

} // namespace

// Columns are filed as c, a, b with positions 3, 1, 2, so they come out as a, b, c.
TEST(SchemaSort, SortTablesOrdersEachTablesMembers)
{
    TBaseSchema schema;
    auto& table = Append<TBaseTable>(schema.Tables());
    for (const auto& [name, pos] : {std::pair{"c", 3}, std::pair{"a", 1}, std::pair{"b", 2}}) {
        auto& column = Append<TColumn>(table.Columns());
        column.SetColName(QString::fromLatin1(name));
        column.SetColPos(pos);
    }
    Append<TForeignKey>(table.ForeignKeys()).KeyName = QStringLiteral("FK_z");
    Append<TForeignKey>(table.ForeignKeys()).KeyName = QStringLiteral("fk_A");
    AddPermission(table.Permissions(), "bob", 205, "a");
    AddPermission(table.Permissions(), "bob", 204, "z");
    AddProperty(table.Properties(), "b", "MS_Description");
    AddProperty(table.Properties(), "a", "MS_Description");
    auto& index = Append<TFullTextIndex>(table.FullTextIndexes());
    for (const char* name : {"Title", "Body"}) {
        Append<TNamedFullTextColumn>(index.FullTextColumns()).ColName = QString::fromLatin1(name);
    }

    // The foreign keys show a case-insensitive order: a case-sensitive compare would put "FK_z"
    // first because 'F' sorts before 'f'. The permissions come out by ProtectType, 204 before 205,
    // which is the reverse of their column names.
    schema.SortTables();
    EXPECT_EQ(DisplayNames(*table.Columns()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(DisplayNames(*table.ForeignKeys()), QStringList({"fk_A", "FK_z"}));
    EXPECT_EQ(DisplayNames(*table.Permissions()), QStringList({"z", "a"}));
    EXPECT_EQ(table.Properties()->ItemAs<TExtendedProperty>(0)->OwnerName(), "a");
    EXPECT_EQ(DisplayNames(*index.FullTextColumns()), QStringList({"Body", "Title"}));
}

TEST(SchemaSort, GenericFullTextColumnsKeepTheirOrder)
{
    TBaseSchema schema;
    auto& table = Append<TBaseTable>(schema.Tables());
    auto& index = Append<TFullTextIndex>(table.FullTextIndexes());
    // The second index has no columns, so the sort must also cope with an empty column list.
    Append<TFullTextIndex>(table.FullTextIndexes());   // an index without columns is left alone
    for (const char* name : {"Title", "Body"}) {
        Append<TFullTextColumn>(index.FullTextColumns()).ColName = QString::fromLatin1(name);
    }
    // A plain TFullTextColumn leaves the filing order, Title then Body, unchanged.
    schema.SortTables();
    EXPECT_EQ(DisplayNames(*index.FullTextColumns()), QStringList({"Title", "Body"}));
}

TEST(SchemaSort, SortViewsOrdersEachViewsIndexes)
{
    TBaseSchema schema;
    auto& view = Append<TBaseView>(schema.Views());
    for (const char* name : {"IX_b", "IX_a"}) {
        auto& index = Append<TIndex>(view.Indexes());
        index.SetIndexName(QString::fromLatin1(name));
        index.IndexType = itIndex;
    }
    schema.SortViews();
    EXPECT_EQ(DisplayNames(*view.Indexes()), QStringList({"IX_a", "IX_b"}));
}

TEST(SchemaSort, SortProceduresOrdersByNameThenOwner)
{
    TBaseSchema schema;
    // Two procedures share the name "ship", so the owner decides between them: abe comes before
    // zed. "Bill" comes before both.
    for (const auto& [name, owner] : {std::pair{"ship", "zed"}, std::pair{"Bill", "dbo"}, std::pair{"ship", "abe"}}) {
        auto& proc = Append<TStoredProcedure>(schema.Procedures());
        proc.SetName(QString::fromLatin1(name));
        proc.SetOwner(QString::fromLatin1(owner));
    }
    schema.SortProcedures();
    EXPECT_EQ(DisplayNames(*schema.Procedures()), QStringList({"dbo.Bill", "abe.ship", "zed.ship"}));
}

TEST(SchemaSort, SortPermsAndPropsSortsEachDefinitionInTheList)
{
    TBaseSchema schema;
    auto& func = Append<TUserFunction>(schema.Functions());
    AddPermission(func.Permissions(), "zoe", 205, "");
    AddPermission(func.Permissions(), "amy", 205, "x");
    AddProperty(func.Properties(), "", "Z");
    AddProperty(func.Properties(), "", "A");
    // A bare TBasicObject has no permission or property lists, and the sort must pass over it
    // without failing.
    schema.Functions()->Add(std::make_unique<TBasicObject>());

    TBaseSchema::SortPermsAndProps(schema.Functions());
    // Both permissions share ProtectType 205, and the expected result puts amy's permission
    // (column x) before zoe's (empty column).
    EXPECT_EQ(DisplayNames(*func.Permissions()), QStringList({"x", ""}));
    EXPECT_EQ(DisplayNames(*func.Properties()), QStringList({"A", "Z"}));
    // A null list must be accepted as a no-op.
    TBaseSchema::SortPermsAndProps(nullptr);
}

}  // namespace base_schema_sort_test

#include "base_schema_sort_test.moc"
