/*
 * Tests three smaller steps of the SQL Server 2000 loader: object dependencies, database diagrams
 * and extended properties. Each fixture builds the loaded objects by hand with AddTable, AddView
 * and the Add template. It then answers the count and data statements from
 * periphery_queries.golden with fixture bodies, runs one Load step, and reads the schema back.
 * Rows that name objects not built are expected to be passed over without alerts. The failure
 * tests leave the data statement unanswered and expect false plus one alert whose text starts with
 * "Within:" and the step's caption.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_2000_support.h"
#include "model/database_properties.h"
#include "model/dependency.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_udt.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sql_load_periphery_test {

namespace {

class Periphery2000Test : public Load2000Test {
protected:
    Periphery2000Test()
        : Load2000Test("periphery_queries.golden")
    {
    }

    // Builds a T with id, name and owner, moves it into List, which then owns it, and returns a
    // reference to it. Owner defaults to dbo.
    template <typename T>
    T& Add(TBaseList* List, int ID, const QString& Name, const QString& Owner = QStringLiteral("dbo"))
    {
        auto Object = std::make_unique<T>();
        T& Result = *Object;
        Object->SetID(ID);
        Object->SetName(Name);
        Object->SetOwner(Owner);
        List->Add(std::move(Object));
        return Result;
    }
};

// Dependencies.

class Dependencies2000Test : public Periphery2000Test, public ::testing::WithParamInterface<bool> {
protected:
    // Views 10 and 30, procedure 50 and functions 70 and 72 are the only objects that dependency
    // rows can attach to.
    Dependencies2000Test()
    {
        AddView(10, QStringLiteral("Orders"));
        AddView(30, QStringLiteral("Stock"));
        Add<TSQLStoredProcedure>(Schema().Procedures(), 50, QStringLiteral("ListOrders"));
        Add<TSQLUserFunction>(Schema().Functions(), 70, QStringLiteral("fnRows"));
        Add<TSQLUserFunction>(Schema().Functions(), 72, QStringLiteral("fnList"));
    }

    // Flattens the dependency list to (referencing, referenced) pairs in list order. On the way it
    // checks that ParentID mirrors ReferencingID and DependencyID mirrors ReferencedID.
    std::vector<std::pair<int, int>> Stored()
    {
        std::vector<std::pair<int, int>> Result;
        TBaseList* List = Schema().DependencyList();
        for (int Index = 0; Index < List->Count(); ++Index) {
            const auto* Dependency = List->ItemAs<TDependency>(Index);
            // A null item is recorded as a failure and skipped, so the remaining pairs are still
            // collected.
            EXPECT_NE(Dependency, nullptr);
            if (!Dependency)
                continue;
            EXPECT_EQ(Dependency->ParentID, Dependency->ReferencingID);
            EXPECT_EQ(Dependency->DependencyID, Dependency->ReferencedID);
            Result.emplace_back(Dependency->ReferencingID, Dependency->ReferencedID);
        }
        return Result;
    }
};

TEST_P(Dependencies2000Test, StoresTheLoadedObjectsDependencies)
{
    // The parameter sets both the system-objects switch and the golden key, so each variant must
    // send its own query text.
    Info.LoadSystemDatabases = GetParam();
    Answer(GetParam() ? QStringLiteral("dependencies system objects") : QStringLiteral("dependencies"),
           ReadFixtureBody("dependencies_2000.rows"));
    ASSERT_TRUE(Loader.LoadDependencies());
    EXPECT_EQ(AlertTexts(), QStringList());
    // Rows of objects not loaded are passed over, also a view's whose id
    // lies above the next kind's ids; a self-reference is left out.
    const std::vector<std::pair<int, int>> Expected{{10, 500}, {50, 10}, {50, 30}, {70, 50}, {72, 70}};
    EXPECT_EQ(Stored(), Expected);
}

INSTANTIATE_TEST_SUITE_P(SystemObjects, Dependencies2000Test, ::testing::Values(false, true));

TEST_F(Periphery2000Test, AFailingDependencyQueryIsReported)
{
    AddView(10, QStringLiteral("Orders"));
    // The dependency statement has no answer, so the load fails with one alert under its caption.
    EXPECT_FALSE(Loader.LoadDependencies());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:SQL Server Dependency Load - ")))
        << AlertTexts()[0].toStdString();
}

// Diagrams.

class Diagrams2000Test : public Periphery2000Test {
protected:
    Diagrams2000Test()
    {
        // Collects each progress message the loader reports; the counts and the status are
        // ignored.
        Loader.SetOnProcess([this](const QString& Msg, int, int, TRunStatus) { Reports << Msg; });
    }

    QStringList Reports;
};

TEST_F(Diagrams2000Test, NoDtPropertiesGivesNoDiagramsAndNoReport)
{
    // With a count of zero, the diagram rows are never asked for and no progress message is sent.
    AnswerCount(QStringLiteral("diagram count"), 0);
    EXPECT_TRUE(Loader.LoadDiagrams());
    EXPECT_EQ(Schema().Diagrams()->Count(), 0);
    EXPECT_EQ(Reports, QStringList());
    EXPECT_EQ(AlertTexts(), QStringList());
}

// Server version and the golden key of the diagram statement for that version.
struct DiagramCase {
    const char* ProductVersion;
    const char* Golden;
};

class DiagramQueryTest : public Diagrams2000Test, public ::testing::WithParamInterface<DiagramCase> {};

TEST_P(DiagramQueryTest, BinaryValuesBecomeUpperCaseHexadecimal)
{
    UseServerVersion(QString::fromLatin1(GetParam().ProductVersion), QStringLiteral("Standard Edition"));
    // A count of 1 lets the loader go on to the diagram statement.
    AnswerCount(QStringLiteral("diagram count"), 1);
    Answer(QString::fromLatin1(GetParam().Golden), ReadFixtureBody("diagrams_2000.rows"));
    ASSERT_TRUE(Loader.LoadDiagrams());
    EXPECT_EQ(AlertTexts(), QStringList());
    // Exactly one progress message. Compare the zero-count test, where none is sent.
    EXPECT_EQ(Reports, QStringList{QStringLiteral("Loading Diagrams")});
    ASSERT_EQ(Schema().Diagrams()->Count(), 2);

    const auto& Orders = *Schema().Diagrams()->ItemAs<TDiagram>(0);
    EXPECT_EQ(Orders.ID(), 1);
    EXPECT_EQ(Orders.Name(), QStringLiteral("Orders diagram"));
    EXPECT_EQ(Orders.SchemaGUID, QStringLiteral("{EA3E6268-D998-11CE-9454-00AA00A3F36E}"));
    // Binary fields come back as upper-case hexadecimal text, while the byte counts and the
    // version stay decimal text.
    EXPECT_EQ(Orders.DSRefBytes, QStringLiteral("1234"));
    EXPECT_EQ(Orders.Version, QStringLiteral("7"));
    EXPECT_EQ(Orders.DSRefData, QStringLiteral("0A1BFF"));
    EXPECT_EQ(Orders.SchemaBytes, QStringLiteral("2048"));
    EXPECT_EQ(Orders.SchemaData, QStringLiteral("D0CF11E0"));

    const auto& Empty = *Schema().Diagrams()->ItemAs<TDiagram>(1);
    EXPECT_EQ(Empty.Name(), QStringLiteral("Empty"));
    // A diagram without binary data gets empty strings for both binary fields.
    EXPECT_EQ(Empty.SchemaData, QString());
    EXPECT_EQ(Empty.DSRefData, QString());
}

INSTANTIATE_TEST_SUITE_P(Versions, DiagramQueryTest,
                         ::testing::Values(DiagramCase{"8.00.2039", "diagrams"},
                                           DiagramCase{"7.00.1063", "diagrams sv7"}));

TEST_F(Diagrams2000Test, AFailingDiagramQueryIsReported)
{
    // The count reports one diagram, but the diagram statement has no answer: no diagram is kept
    // and one alert is left.
    AnswerCount(QStringLiteral("diagram count"), 1);
    EXPECT_FALSE(Loader.LoadDiagrams());
    EXPECT_EQ(Schema().Diagrams()->Count(), 0);
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Diagrams - "))) << AlertTexts()[0].toStdString();
}

// Extended properties.

class Properties2000Test : public Periphery2000Test {
protected:
    Properties2000Test()
    {
        // One object of each kind a property can attach to. Sales and its trigger are owned by
        // shop, the user gets an empty owner, and the rest default to dbo.
        AddTable(100, QStringLiteral("Authors"));
        TSQL2000Table& Sales = AddTable(200, QStringLiteral("Sales"), QStringLiteral("shop"));
        Add<TSQLTrigger>(Sales.Triggers(), 503, QStringLiteral("trSalesDel"), QStringLiteral("shop"));
        AddView(300, QStringLiteral("StockView"));
        Add<TSQLStoredProcedure>(Schema().Procedures(), 50, QStringLiteral("ListOrders"));
        Add<TSQLUserFunction>(Schema().Functions(), 70, QStringLiteral("fnRows"));
        Add<TSQL2000UDT>(Schema().UDTs(), 257, QStringLiteral("phone"));
        Add<TSQLUser>(Schema().Users(), 5, QStringLiteral("mary"), QString());
        Add<TSQLDefault>(Schema().Defaults(), 600, QStringLiteral("DefZero"));
    }

    void LoadAll()
    {
        // The count of 16 matches the number of property rows in the fixture body.
        AnswerCount(QStringLiteral("property count"), 16);
        Answer(QStringLiteral("properties"), ReadFixtureBody("properties_2000.rows"));
        ASSERT_TRUE(Loader.LoadExtendedProperties());
    }

    TBaseList* HolderList(const QString& Holder)
    {
        // The database's properties sit in the single TDatabaseProperties item; any other count
        // returns null.
        if (Holder == QLatin1String("Database")) {
            if (Schema().Properties()->Count() != 1)
                return nullptr;
            return Schema().Properties()->ItemAs<TDatabaseProperties>(0)->Properties();
        }
        // The trigger is reached through its table: Sales is item 1 because the constructor adds
        // Authors first.
        if (Holder == QLatin1String("trSalesDel"))
            return Schema().Tables()->ItemAs<TBaseTable>(1)->Triggers()->ItemAs<TSQLTrigger>(0)->Properties();
        // Other holders are found by name across these lists and the first match wins. An object
        // that is neither a TBaseTable nor a TGeneralDefinition is passed over and the search goes
        // on.
        for (TBaseList* List : {Schema().Tables(), Schema().Views(), Schema().Procedures(), Schema().Functions(),
                                Schema().UDTs(), Schema().Users(), Schema().Defaults()}) {
            for (int Index = 0; Index < List->Count(); ++Index) {
                auto* Object = List->ItemAs<TBaseObject>(Index);
                if (Object->Name() != Holder)
                    continue;
                if (auto* Table = dynamic_cast<TBaseTable*>(Object))
                    return Table->Properties();
                if (auto* Definition = dynamic_cast<TGeneralDefinition*>(Object))
                    return Definition->Properties();
            }
        }
        // Null when no object of these kinds has that name.
        return nullptr;
    }

    int PropertyCount()
    {
        int Result = 0;
        // Sums the list sizes over the ten holders built in the constructor; the trigger's
        // properties count separately from its table's.
        for (const char* Holder : {"Database", "trSalesDel", "Authors", "Sales", "StockView", "ListOrders", "fnRows",
                                   "phone", "mary", "DefZero"}) {
            if (TBaseList* List = HolderList(QString::fromLatin1(Holder)))
                Result += List->Count();
        }
        return Result;
    }
};

// One expected property: its value, the holder whose list it should land in, the fields it should
// carry, and whether it is a foreign-key property. Empty text means the field is expected to be
// empty.
struct PlacementCase {
    const char* Value;
    const char* Holder;
    const char* OwnerType;
    const char* OwnerName;
    const char* TypeDesc;
    const char* Parent;
    const char* ParentType;
    const char* ParentOwner;
    bool ForeignKey;
};

class PropertyPlacementTest : public Properties2000Test, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PropertyPlacementTest, AttachesToTheDescribedObject)
{
    const PlacementCase& Case = GetParam();
    LoadAll();
    // A null list fails here, naming the holder.
    TBaseList* List = HolderList(QString::fromLatin1(Case.Holder));
    ASSERT_NE(List, nullptr) << Case.Holder;
    const TExtendedProperty* Found = nullptr;
    for (int Index = 0; Index < List->Count(); ++Index) {
        const auto* Property = List->ItemAs<TExtendedProperty>(Index);
        // Properties are matched by value; if two shared a value, the last one in the list would
        // be checked.
        if (Property && Property->PropValue().toString() == QString::fromLatin1(Case.Value))
            Found = Property;
    }
    ASSERT_NE(Found, nullptr) << Case.Value;
    EXPECT_EQ(Found->OwnerType(), QString::fromLatin1(Case.OwnerType));
    EXPECT_EQ(Found->OwnerName(), QString::fromLatin1(Case.OwnerName));
    EXPECT_EQ(Found->TypeDesc(), QString::fromLatin1(Case.TypeDesc));
    EXPECT_EQ(Found->Parent(), QString::fromLatin1(Case.Parent));
    EXPECT_EQ(Found->ParentType(), QString::fromLatin1(Case.ParentType));
    EXPECT_EQ(Found->ParentOwner(), QString::fromLatin1(Case.ParentOwner));
    EXPECT_EQ(Found->ForeignKey(), Case.ForeignKey);
}

// Column, constraint, index and parameter properties land in their parent object's list and name
// that parent, its type and its owner. The database property has every owner field empty. Type and
// user properties leave ParentOwner empty, and only the foreign-key property has ForeignKey set.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertyPlacementTest,
    ::testing::Values(
        // Quotes stay as the server holds them.
        PlacementCase{"Shop's data", "Database", "", "", "", "", "", "", false},
        PlacementCase{"A phone", "phone", "Type", "phone", "Type", "", "", "", false},
        PlacementCase{"Mary's", "mary", "User", "mary", "Type", "", "", "", false},
        PlacementCase{"Authors table", "Authors", "Table", "Authors", "Type", "", "", "dbo", false},
        PlacementCase{"Authors key", "Authors", "Constraint", "PK_Authors", "Primary Key", "Authors", "Table", "dbo",
                      false},
        PlacementCase{"Sales reference", "Sales", "Constraint", "FK_Sales_Authors", "Foreign Key", "Sales", "Table",
                      "shop", true},
        PlacementCase{"Author id", "Authors", "Column", "au_id", "Type", "Authors", "Table", "dbo", false},
        PlacementCase{"Stock view", "StockView", "View", "StockView", "View", "", "", "dbo", false},
        PlacementCase{"Stock index", "StockView", "Index", "IX_Stock", "Type", "StockView", "View", "dbo", false},
        PlacementCase{"Order list", "ListOrders", "Procedure", "ListOrders", "Procedure", "", "", "dbo", false},
        PlacementCase{"Order id", "ListOrders", "Parameter", "@id", "Type", "ListOrders", "Procedure", "dbo", false},
        PlacementCase{"Row source", "fnRows", "Function", "fnRows", "Function", "", "", "dbo", false},
        PlacementCase{"Delete guard", "trSalesDel", "Trigger", "trSalesDel", "Trigger", "Sales", "Table", "shop",
                      false},
        PlacementCase{"Zero default", "DefZero", "Default", "DefZero", "Default", "", "", "dbo", false}));

TEST_F(Properties2000Test, PropertiesOfObjectsNotLoadedAreDroppedSilently)
{
    LoadAll();
    // Dropping the unmatched rows leaves no alert.
    EXPECT_EQ(AlertTexts(), QStringList());
    // Sixteen rows: the column of table 999 and the unknown class go.
    EXPECT_EQ(PropertyCount(), 14);
}

TEST_F(Properties2000Test, AFailingPropertyQueryFailsTheLoader)
{
    // The count reports three rows, but the property statement has no answer, so the load fails
    // with one alert.
    AnswerCount(QStringLiteral("property count"), 3);
    EXPECT_FALSE(Loader.LoadExtendedProperties());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Extended Properties - ")))
        << AlertTexts()[0].toStdString();
}

TEST_F(Properties2000Test, SevenZeroHasNoPropertiesToLoad)
{
    // On 7.0 no statement is answered. The loader reports success and sets
    // IgnoreExtendedProperties on the schema.
    UseServerVersion(QStringLiteral("7.00.1063"), QStringLiteral("Standard Edition"));
    EXPECT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_TRUE(Schema().IgnoreExtendedProperties);
    EXPECT_EQ(PropertyCount(), 0);
}

TEST_F(Properties2000Test, ASchemaIgnoringPropertiesAsksNothing)
{
    // Setting the flag beforehand skips the step on 8.00 as well: the result is true, with no
    // alert and no properties.
    Schema().IgnoreExtendedProperties = true;
    EXPECT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(PropertyCount(), 0);
}

} // namespace

}  // namespace sql_load_periphery_test
