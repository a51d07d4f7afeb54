/*
 * Tests how TBaseSchema::SetFK binds foreign keys to tables and user-defined types, and how
 * binding failures are reported. The fixture fills its schema through helpers. A key made by
 * AddKeyByID leaves RefConstraintName empty and binds by RefTableID, while AddKeyByName sets a
 * constraint name and binds by exact name and owner. FirstTableOfKey walks the tables from the top
 * and serves as the expected answer for the large cases. Failing owners and failing type binding
 * are checked for alerts in SchemaAlerts, and FindTable is checked to throw.
 */
#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/alert_list.h"
#include "model/foreign_key.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/udt.h"
#include "project/persist/rtti_invoke.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace base_schema_binding_test {

namespace {

class SchemaBindingTest : public ::testing::Test {
protected:
    TBaseTable* AddTable(const QString& Name, const QString& Owner, int ID)
    {
        auto table = std::make_unique<TBaseTable>();
        table->SetName(Name);
        table->SetOwner(Owner);
        table->SetID(ID);
        TBaseTable* added = table.get();
        FSchema.Tables()->Add(std::move(table));
        return added;
    }

    static TForeignKey* AddKeyByID(TBaseTable* Table, int RefTableID)
    {
        auto key = std::make_unique<TForeignKey>();
        // RefConstraintName stays empty, which makes SetFK bind this key by ID.
        key->RefTableID = RefTableID;
        TForeignKey* added = key.get();
        Table->ForeignKeys()->Add(std::move(key));
        return added;
    }

    static TForeignKey* AddKeyByName(TBaseTable* Table, const QString& RefTableName, const QString& RefTableOwner)
    {
        TForeignKey* key = AddKeyByID(Table, 0);
        // A non-empty constraint name switches the key to binding by RefTableName and
        // RefTableOwner.
        key->RefConstraintName = QStringLiteral("PK_") + RefTableName;
        key->RefTableName = RefTableName;
        key->RefTableOwner = RefTableOwner;
        return key;
    }

    static TColumn* AddColumn(TBaseTable* Table, int UDTType)
    {
        auto column = std::make_unique<TColumn>();
        column->UDTType = UDTType;
        TColumn* added = column.get();
        Table->Columns()->Add(std::move(column));
        return added;
    }

    TUDT* AddType(int ID)
    {
        auto udt = std::make_unique<TUDT>();
        udt->SetID(ID);
        TUDT* added = udt.get();
        FSchema.UDTs()->Add(std::move(udt));
        return added;
    }

    TBaseSchema FSchema;
};

} // namespace

TEST_F(SchemaBindingTest, SetFKBindsByIDAndLeavesAMissingTableNil)
{
    TBaseTable* customers = AddTable("Customers", "dbo", 10);
    TBaseTable* orders = AddTable("Orders", "dbo", 20);
    TForeignKey* toCustomers = AddKeyByID(orders, 10);
    TForeignKey* toMissing = AddKeyByID(orders, 99);
    TForeignKey* toSelf = AddKeyByID(customers, 10);
    // SetFK must clear this link because no table has ID 99. A key may also point at the table
    // that holds it.
    toMissing->RefTable = customers;   // a stale link from an earlier bind goes

    FSchema.SetFK(nullptr);
    EXPECT_EQ(toCustomers->RefTable, customers);
    EXPECT_EQ(toMissing->RefTable, nullptr);
    EXPECT_EQ(toSelf->RefTable, customers);
}

TEST_F(SchemaBindingTest, SetFKBindsNamedKeysByExactNameAndOwner)
{
    TBaseTable* dept = AddTable("DEPT", "SCOTT", 0);
    TBaseTable* emp = AddTable("EMP", "SCOTT", 0);
    TForeignKey* toDept = AddKeyByName(emp, "DEPT", "SCOTT");
    TForeignKey* wrongCase = AddKeyByName(emp, "dept", "SCOTT");
    TForeignKey* otherOwner = AddKeyByName(emp, "DEPT", "HR");

    FSchema.SetFK(nullptr);
    EXPECT_EQ(toDept->RefTable, dept);
    // Name and owner must match exactly, case included, and the owner must agree as well.
    EXPECT_EQ(wrongCase->RefTable, nullptr);
    EXPECT_EQ(otherOwner->RefTable, nullptr);
}

TEST_F(SchemaBindingTest, SetFKTakesTheFirstOfTablesSharingAnID)
{
    TBaseTable* first = AddTable("A", "x", 0);
    AddTable("B", "x", 0);
    TBaseTable* referencing = AddTable("C", "x", 5);
    // Tables A and B both have ID 0. The key binds to A, the first one in list order.
    TForeignKey* key = AddKeyByID(referencing, 0);
    FSchema.SetFK(nullptr);
    EXPECT_EQ(key->RefTable, first);
}

TEST_F(SchemaBindingTest, SetFKTakesTheFirstOfTablesSharingANameAndOwner)
{
    TBaseTable* first = AddTable("Orders", "dbo", 1);
    TBaseTable* otherCase = AddTable("ORDERS", "dbo", 2);
    AddTable("Orders", "dbo", 3);
    TBaseTable* unowned = AddTable("Lines", "", 4);
    TForeignKey* toOrders = AddKeyByName(unowned, "Orders", "dbo");
    TForeignKey* toUpper = AddKeyByName(unowned, "ORDERS", "dbo");
    // A key without an owner names the table whose owner is empty.
    TForeignKey* toUnowned = AddKeyByName(first, "Lines", QString());

    FSchema.SetFK(nullptr);
    EXPECT_EQ(toOrders->RefTable, first);
    EXPECT_EQ(toUpper->RefTable, otherCase);
    EXPECT_EQ(toUnowned->RefTable, unowned);
}

namespace {

// The table a key binds to, found by walking the tables from the top.
TBaseTable* FirstTableOfKey(const TBaseList& Tables, const TForeignKey& Key)
{
    for (int i = 0; i < Tables.Count(); ++i) {
        auto* table = Tables.ItemAs<TBaseTable>(i);
        // An empty constraint name means binding by ID, otherwise by name and owner, exactly as
        // the fixture's two key helpers set them up.
        const bool matches = Key.RefConstraintName.isEmpty()
            ? table->ID() == Key.RefTableID
            : table->Name() == Key.RefTableName && table->Owner() == Key.RefTableOwner;
        if (matches) {
            return table;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(SchemaBindingTest, SetFKTellsWhereANameEndsAndItsOwnerBegins)
{
    // Names and owners whose characters run on alike (AB.C and A.BC), and a
    // name far longer than a usual one, each key beside its near misses.
    const QString longName(20000, u'n');
    const std::vector<std::pair<QString, QString>> tables = {
        {"AB", "C"}, {"A", "BC"}, {"ABC", ""}, {"", "ABC"}, {longName, "dbo"}};
    struct TKeyCase {
        QString Name;
        QString Owner;
        int Table;   // the index in tables the key binds to; -1 for none
    };
    const std::vector<TKeyCase> cases = {
        {"AB", "C", 0},         {"A", "BC", 1},
        {"ABC", QString(), 2},  {"", "ABC", 3},
        {"C", "AB", -1},        {"ABCC", "", -1},
        {"AB", "", -1},         {longName, "dbo", 4},
        {longName + u'n', "dbo", -1}, {longName.left(19999), "ndbo", -1},
    };
    std::vector<TBaseTable*> added;
    for (int i = 0; i < static_cast<int>(tables.size()); ++i) {
        added.push_back(AddTable(tables[i].first, tables[i].second, i + 1));
    }
    std::vector<TForeignKey*> keys;
    for (const TKeyCase& test : cases) {
        // Every key hangs off the first table. Only the key's own fields decide the binding.
        keys.push_back(AddKeyByName(added.front(), test.Name, test.Owner));
    }

    FSchema.SetFK(nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        TBaseTable* expected = cases[i].Table < 0 ? nullptr : added[static_cast<size_t>(cases[i].Table)];
        EXPECT_EQ(keys[i]->RefTable, expected) << "case " << i;
        EXPECT_EQ(FirstTableOfKey(*FSchema.Tables(), *keys[i]), expected) << "case " << i;
    }
}

TEST_F(SchemaBindingTest, ABigSchemaBindsEveryKeyToTheFirstMatchingTable)
{
    // IDs far apart and repeated, names repeated and differing only in case,
    // keys to tables that are missing: the look-ups must answer as a walk
    // from the top does.
    constexpr int Tables = 700;
    for (int i = 0; i < Tables; ++i) {
        // Every fifth table gets a small ID in 0..59, each used several times. The rest get
        // i*4096-2000000, for example -1995904 at i=1, so the IDs lie far apart.
        const int id = (i % 5 == 0) ? (i / 5) % 60 : i * 4096 - 2000000;
        // Every third table is named T0..T99, so those names repeat. The rest are named t<i>. Even
        // indices are owned by dbo and odd ones by sales.
        const QString name = i % 3 == 0 ? QStringLiteral("T%1").arg((i / 3) % 100) : QStringLiteral("t%1").arg(i);
        AddTable(name, i % 2 == 0 ? QStringLiteral("dbo") : QStringLiteral("sales"), id);
    }
    std::vector<TForeignKey*> keys;
    for (int i = 0; i < Tables; ++i) {
        auto* table = FSchema.Tables()->ItemAs<TBaseTable>(i);
        keys.push_back(AddKeyByID(table, (i * 7) % 300));
        keys.push_back(AddKeyByID(table, ((i * 13) % Tables) * 4096 - 2000000));
        keys.push_back(AddKeyByName(table, QStringLiteral("T%1").arg((i * 11) % 400),
                                    i % 4 == 0 ? QStringLiteral("dbo") : QStringLiteral("sales")));
        // A key named t<j> binds only when j < 700, j is not a multiple of 3 and j is odd, since
        // the owner must be sales. The T keys run to T399, but only T0..T99 exist, so some keys of
        // each kind stay unbound.
        keys.push_back(AddKeyByName(table, QStringLiteral("t%1").arg((i * 17) % (Tables + 50)),
                                    QStringLiteral("sales")));
    }

    FSchema.SetFK(nullptr);
    int bound = 0;
    for (const TForeignKey* key : keys) {
        TBaseTable* expected = FirstTableOfKey(*FSchema.Tables(), *key);
        EXPECT_EQ(key->RefTable, expected) << key->RefTableID << " " << key->RefTableName.toStdString();
        bound += expected ? 1 : 0;
    }
    // Both kinds of key and both answers occur.
    EXPECT_GT(bound, static_cast<int>(keys.size()) / 4);
    EXPECT_LT(bound, static_cast<int>(keys.size()));
}

TEST_F(SchemaBindingTest, SetFKIsFoundByNameAfterAConversion)
{
    TBaseTable* customers = AddTable("Customers", "dbo", 10);
    TForeignKey* key = AddKeyByID(customers, 10);
    TBaseSchema source;
    // The call is made on an empty source schema, with FSchema passed as the argument. The test
    // expects the key inside FSchema to end up bound.
    InvokeSetFK(&source, &FSchema);
    EXPECT_EQ(key->RefTable, customers);
}

TEST_F(SchemaBindingTest, SetFKAlsoBindsTypedColumns)
{
    TBaseTable* table = AddTable("T", "dbo", 1);
    TUDT* phone = AddType(257);
    TUDT* duplicate = AddType(257);
    TColumn* typed = AddColumn(table, 257);
    TColumn* plain = AddColumn(table, -1);
    TColumn* unknownType = AddColumn(table, 300);

    FSchema.SetFK(nullptr);
    // A column binds to the first UDT whose ID equals its UDTType. -1 and 300 match no type and
    // stay nil.
    EXPECT_EQ(typed->UDT, phone);
    EXPECT_NE(typed->UDT, duplicate);
    EXPECT_EQ(plain->UDT, nullptr);
    EXPECT_EQ(unknownType->UDT, nullptr);
}

TEST_F(SchemaBindingTest, AssignUDTToObjectsWithoutKeepChangesNothing)
{
    TBaseTable* table = AddTable("T", "dbo", 1);
    AddType(0);
    TColumn* typed = AddColumn(table, 0);
    // With false, the call reports success but binds nothing. Only true binds the column to the
    // type with ID 0.
    EXPECT_TRUE(FSchema.AssignUDTToObjects(false));
    EXPECT_EQ(typed->UDT, nullptr);
    EXPECT_TRUE(FSchema.AssignUDTToObjects(true));
    EXPECT_EQ(typed->UDT, FSchema.UDTs()->Items(0));
}

namespace {

// A schema whose user-defined types cannot be bound.
template <class TServerSchema>
class TFailingTypes : public TServerSchema {
public:
    // Throws in place of binding, so each schema class shows how SetFK reports a failed type
    // binding.
    bool AssignUDTToObjects(bool) override { throw std::runtime_error("type 257 is damaged"); }
};

template <class TServerSchema>
class FailingBindingTest : public ::testing::Test {};

using TBindingSchemas = ::testing::Types<TBaseSchema, TSQL2019Schema, TOracle12Schema>;
TYPED_TEST_SUITE(FailingBindingTest, TBindingSchemas);

} // namespace

TYPED_TEST(FailingBindingTest, AFailedBindingLeavesAnAlertNamingTheError)
{
    // SetFK must absorb the failure and leave one alert naming both the database and the error.
    TFailingTypes<TypeParam> schema;
    schema.DatabaseName = QStringLiteral("Sales");
    schema.SetFK(nullptr);
    ASSERT_EQ(schema.SchemaAlerts()->Count(), 1);
    const QString alert = schema.SchemaAlerts()->Items(0)->Msg;
    EXPECT_TRUE(alert.contains(QStringLiteral("Sales"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("type 257 is damaged"))) << alert.toStdString();
}

TEST_F(SchemaBindingTest, KeysReadBeforeAnUnreadableOwnerStayBound)
{
    // Keys are looked up in groups; the table names are filed at the first
    // key by name, and an owner that cannot be read stops the binding there.
    TBaseTable* orders = AddTable("Orders", "dbo", 1);
    TBaseTable* lines = AddTable("Lines", "dbo", 2);
    lines->OnWantOwner = [](TPersistent*, QString&, bool) { throw std::runtime_error("owner map unreadable"); };
    std::vector<TForeignKey*> byID;
    for (int i = 0; i < 5; ++i) {
        // The key IDs run 2, 1, 2, 1, 2, so the even-numbered keys should reach Lines. These keys
        // are bound before the unreadable owner stops the binding.
        byID.push_back(AddKeyByID(orders, 2 - i % 2));
    }
    TForeignKey* byName = AddKeyByName(lines, "Orders", "dbo");

    FSchema.SetFK(nullptr);
    for (size_t i = 0; i < byID.size(); ++i) {
        EXPECT_EQ(byID[i]->RefTable, i % 2 == 0 ? lines : orders) << "key " << i;
    }
    EXPECT_EQ(byName->RefTable, nullptr);
    ASSERT_EQ(FSchema.SchemaAlerts()->Count(), 1);
    const QString alert = FSchema.SchemaAlerts()->Items(0)->Msg;
    EXPECT_TRUE(alert.contains(QStringLiteral("owner map unreadable"))) << alert.toStdString();
}

TEST_F(SchemaBindingTest, ASearchThatFailsSurfacesWithAnAlertInsteadOfAnsweringNotFound)
{
    AddTable("Orders", "dbo", 1);
    TBaseTable wanted;
    wanted.SetName(QStringLiteral("Orders"));
    wanted.OnWantOwner = [](TPersistent*, QString&, bool) { throw std::runtime_error("owner map unreadable"); };
    // FindTable rethrows the owner failure rather than answering "not found", and it also records
    // an alert naming the table and the error.
    EXPECT_THROW(FSchema.FindTable(&wanted, false, QString()), std::runtime_error);
    ASSERT_EQ(FSchema.SchemaAlerts()->Count(), 1);
    const QString alert = FSchema.SchemaAlerts()->Items(0)->Msg;
    EXPECT_TRUE(alert.contains(QStringLiteral("Orders"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("owner map unreadable"))) << alert.toStdString();
}

}  // namespace base_schema_binding_test
