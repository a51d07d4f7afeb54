/*
 * Checks how TSQL2005Load loads extended properties. The loader first asks a count statement, and
 * only when that count is above zero does it ask the property statement chosen by the compare
 * options. It then hangs each returned row on the schema object that the row names. The statement
 * tests answer golden texts from property_queries.golden with no rows. The row tests build carrier
 * objects with known IDs in UseCarriers, answer rows from properties.rows and read each object's
 * Properties list back. Further tests cover table options, value types, a zero count, an
 * unreadable or unmatched row, a stop from progress, and the progress total.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace sql2005_load_properties_test {

namespace {

// The golden file that the count and property statements are answered from. Each statement is
// picked by its key, such as "property count".
const char* const Properties = "property_queries.golden";

// Builds a result with one unnamed int column and one row holding Count, the shape used to answer
// the count statement. For example, CountOf(3) gives the row "3".
QString CountOf(int Count)
{
    return QStringLiteral("column: \"\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// ---- Statements

enum PropertySetting : unsigned { psNone = 0, psDiagramsIgnored = 1 };

// One statement case. The psDiagramsIgnored bit in Settings decides which golden the version is
// expected to ask.
struct PropertyStatementCase {
    const char* Version;
    unsigned Settings;
    const char* Golden;
};

// Prints a case as, for example, "properties on sv9", so the failing combination is visible.
void PrintTo(const PropertyStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Golden << " on " << Case.Version;
}

class PropertyStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<PropertyStatementCase> {};

// Each case switches to otSSComp options and sets IgnoreDiagramProperties from the case bit. The
// count is answered with 3 so that the step goes on to the property statement. Only the expected
// golden is answered, so a step that succeeds with no alert has asked that text.
TEST_P(PropertyStatementTest, CountsThenAsksTheGoldenStatement)
{
    const PropertyStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Options.SetOptionsType(otSSComp);
    // This reference cast relies on otSSComp giving compare options of type TSQLSvrCompareOptions.
    // Any other type would throw std::bad_cast.
    dynamic_cast<TSQLSvrCompareOptions&>(*Options.GetCompareOptions()).IgnoreDiagramProperties =
        (Case.Settings & psDiagramsIgnored) != 0;
    Loader.SetLoadOptions(&Options);
    Answer(Properties, QStringLiteral("property count"), CountOf(3));
    Answer(Properties, QString::fromLatin1(Case.Golden), NoRows());
    EXPECT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(), QStringList());
}

// For a given flag, every version string shown gets the same statement. The diagram flag alone
// switches the text to "properties without diagram panes".
INSTANTIATE_TEST_SUITE_P(Properties, PropertyStatementTest,
                         ::testing::Values(PropertyStatementCase{"sv9", psNone, "properties"},
                                           PropertyStatementCase{"sv16", psNone, "properties"},
                                           PropertyStatementCase{"svAZ12", psNone, "properties"},
                                           PropertyStatementCase{"sv10", psDiagramsIgnored,
                                                                 "properties without diagram panes"},
                                           PropertyStatementCase{"sv19", psDiagramsIgnored,
                                                                 "properties without diagram panes"}));

// Here IgnoreDiagramProperties is set through the base compare options of an otOraComp options
// object. The query text must still equal the plain "properties" golden, so the flag only takes
// effect with the SQL Server option type.
TEST(PropertyQueryTest, OnlySQLServerCompareOptionsLeaveTheDiagramPropertiesOut)
{
    // No connection is given, because the test only compares query text and never runs a load.
    TSQL2005Load Loader(nullptr);
    TOptions Options;
    Options.SetOptionsType(otOraComp);
    Options.GetCompareOptions()->IgnoreDiagramProperties = true;
    Loader.SetLoadOptions(&Options);
    // ReadQueryGoldens is read as a keyed collection, and value picks the golden stored under
    // "properties".
    EXPECT_EQ(Loader.ExtendedPropertyQuery(), ReadQueryGoldens(Properties).value(QStringLiteral("properties")));
}

// ---- Rows

// The schema the fixture's properties belong to (see properties.rows).
class PropertyLoadTest : public ModernLoadTest {
protected:
    // Creates a T and sets its ID, name and owner, with the owner defaulting to "dbo". The object
    // is then handed to List. The reference is taken before the unique_ptr is moved, and moving
    // the pointer does not move the object, so the returned reference stays valid as long as List
    // holds the object.
    template <class T>
    T& Add(TBaseList* List, int ID, const char* Name, const char* Owner = "dbo")
    {
        auto Made = std::make_unique<T>();
        T& Object = *Made;
        Object.SetID(ID);
        Object.SetName(QString::fromLatin1(Name));
        Object.SetOwner(QString::fromLatin1(Owner));
        List->Add(std::move(Made));
        return Object;
    }

    // Uses sv16 and builds one object for each kind of carrier that the fixture rows point at,
    // each with the ID its rows use. Orders (101) and Recent (201) are stored so that tests can
    // reach them directly.
    void UseCarriers()
    {
        UseVersion(QStringLiteral("sv16"));
        // The cast relies on the schema made for sv16 being a TSQL2016Schema. Any other type would
        // throw std::bad_cast.
        auto& Target = dynamic_cast<TSQL2016Schema&>(*Schema);
        Orders = &Add<TSQL2016Table>(Target.Tables(), 101, "Orders", "sales");
        Add<TSQL2014Trigger>(Orders->Triggers(), 601, "trOrders", "sales");
        Add<TSQL2014Trigger>(Orders->Triggers(), 602, "trAudit", "sales");
        // Table 105 shares the name Lines with function 311. In the tests the Lines column
        // property lands on the function, and this table gets no properties.
        Add<TSQL2016Table>(Target.Tables(), 105, "Lines");
        Recent = &Add<TSQL2008View>(Target.Views(), 201, "Recent");
        Add<TSQL2008UserFunction>(Target.Functions(), 310, "Total");
        Add<TSQL2008UserFunction>(Target.Functions(), 311, "Lines");
        Add<TSQL2008UserFunction>(Target.Functions(), 320, "Concat");
        Add<TSQL2014StoredProcedure>(Target.Procedures(), 400, "GetOrders");
        Add<TSQL2014Trigger>(Target.DDLTriggers(), 501, "AuditDDL", "");
        // The queue name and owner set here come back as the event notification property's Parent
        // and ParentOwner.
        auto& Notification = Add<TEventNotification>(Target.EventNotifications(), 701, "LogEvents", "");
        Notification.QueueName = QStringLiteral("EventQueue");
        Notification.QueueOwner = QStringLiteral("ops");
        Add<TSequence>(Target.Sequences(), 900, "OrderNo");
        Add<TSQLSynonym>(Target.Synonyms(), 910, "Cust");
        Add<TDBSchema>(Target.Schemas(), 5, "sales", "");
        // User 7 and role 9 sit in separate lists, yet the carrier cases expect both of their
        // properties to report owner type User.
        Add<TSQLUser>(Target.Users(), 7, "bob", "");
        Add<TSQLRole>(Target.Roles(), 9, "readers", "");
        Add<TAssembly>(Target.Assemblies(), 65536, "Tools", "dbo");
    }

    // The rows, whether the options leave the diagram properties out or not.
    void AnswerRows()
    {
        // 29 is what the count statement reports. ProgressCountsAgainstTheCount checks that this
        // number becomes the progress total.
        Answer(Properties, QStringLiteral("property count"), CountOf(29));
        // Both statements get the same rows, so the row tests pass whichever statement the current
        // options pick.
        AnswerFile(Properties, QStringLiteral("properties"), "properties.rows");
        AnswerFile(Properties, QStringLiteral("properties without diagram panes"), "properties.rows");
    }

    // Must run before the load. It switches to otSSComp options, lets the case change the table
    // options, and only then hands the options to the loader.
    void UseTableOptions(const std::function<void(TBaseTableOptions&)>& Set)
    {
        Options.SetOptionsType(otSSComp);
        Set(*Options.GetTableOptions());
        Loader.SetLoadOptions(&Options);
    }

    // A reference cast, so an item that is not a TExtendedProperty throws std::bad_cast.
    static const TExtendedProperty& Prop(const TBaseList& List, int Index)
    {
        return dynamic_cast<const TExtendedProperty&>(*List.Items(Index));
    }
    // Owner names in list order, which is the order the properties were attached.
    static QStringList OwnerNames(const TBaseList& List)
    {
        QStringList Result;
        for (int Index = 0; Index < List.Count(); ++Index)
            Result << Prop(List, Index).OwnerName();
        return Result;
    }
    // Properties() is reached through different bases depending on the carrier. The lookup tries
    // TGeneralDefinition, then TSQLBaseObject, and falls back to TBaseSequence. That last
    // reference cast throws std::bad_cast for any other type.
    static const TBaseList& PropsOf(const TBaseList& List, int Index)
    {
        TPersistent* Item = List.Items(Index);
        if (auto* Definition = dynamic_cast<TGeneralDefinition*>(Item))
            return *Definition->Properties();
        if (auto* Object = dynamic_cast<TSQLBaseObject*>(Item))
            return *Object->Properties();
        return *dynamic_cast<TBaseSequence&>(*Item).Properties();
    }

    // Set by UseCarriers. Both pointers stay null in tests that never call it.
    TSQL2016Table* Orders = nullptr;
    TSQL2008View* Recent = nullptr;
};

// Both database-level rows go into a single TSQLDatabaseProperties holder, the only item in the
// schema's Properties list. After a non-zero count the list is visible, unlike after a zero count.
TEST_F(PropertyLoadTest, DatabasePropertiesShareOneVisibleHolder)
{
    UseCarriers();
    AnswerRows();
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());

    ASSERT_EQ(Schema->Properties()->Count(), 1);
    EXPECT_TRUE(Schema->Properties()->IsVisible);
    const auto& Holder = dynamic_cast<const TSQLDatabaseProperties&>(*Schema->Properties()->Items(0));
    ASSERT_EQ(Holder.Properties()->Count(), 2);
    EXPECT_EQ(Prop(*Holder.Properties(), 0).PropName(), QStringLiteral("MS_Description"));
    EXPECT_EQ(Prop(*Holder.Properties(), 0).PropValue(), QVariant(QStringLiteral("Shop database")));
    EXPECT_EQ(Prop(*Holder.Properties(), 1).PropName(), QStringLiteral("Owner"));
    // PropValueDT holds the base type name that the row gives, which is "varchar" here.
    EXPECT_EQ(Prop(*Holder.Properties(), 1).PropValueDT(), QStringLiteral("varchar"));
}

// Orders collects its own property first, then its column, foreign key, check, primary key and
// index properties in row order. Each of these keeps Orders as Parent and sales as ParentOwner.
TEST_F(PropertyLoadTest, SubObjectPropertiesLandOnTheirTable)
{
    UseCarriers();
    AnswerRows();
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    const TBaseList& OfOrders = *Orders->Properties();
    ASSERT_EQ(OwnerNames(OfOrders), (QStringList{QStringLiteral("Orders"), QStringLiteral("Total"),
                                                 QStringLiteral("FK_Orders_Customers"),
                                                 QStringLiteral("CK_Orders_Total"), QStringLiteral("PK_Orders"),
                                                 QStringLiteral("IX_Orders_Date")}));

    const TExtendedProperty& Own = Prop(OfOrders, 0);
    EXPECT_EQ(Own.OwnerType(), QStringLiteral("Table"));
    EXPECT_EQ(Own.TypeDesc(), QStringLiteral("Table"));
    EXPECT_EQ(Own.ParentOwner(), QStringLiteral("sales"));
    EXPECT_EQ(Own.PropValue(), QVariant(QStringLiteral("orders")));

    const TExtendedProperty& Column = Prop(OfOrders, 1);
    EXPECT_EQ(Column.OwnerType(), QStringLiteral("Column"));
    EXPECT_EQ(Column.Parent(), QStringLiteral("Orders"));
    EXPECT_EQ(Column.ParentType(), QStringLiteral("Table"));
    EXPECT_EQ(Column.ParentOwner(), QStringLiteral("sales"));
    // The column property is not a foreign key. Of the two constraints, only the one at position 2
    // is flagged as a foreign key, not the one at position 3.
    EXPECT_FALSE(Column.ForeignKey());

    const TExtendedProperty& Key = Prop(OfOrders, 2);
    EXPECT_EQ(Key.OwnerType(), QStringLiteral("Constraint"));
    EXPECT_EQ(Key.Parent(), QStringLiteral("Orders"));
    EXPECT_TRUE(Key.ForeignKey());
    EXPECT_FALSE(Prop(OfOrders, 3).ForeignKey());

    const TExtendedProperty& Index = Prop(OfOrders, 5);
    EXPECT_EQ(Index.OwnerType(), QStringLiteral("Index"));
    EXPECT_EQ(Index.ParentType(), QStringLiteral("Table"));

    // The trigger's property is on the trigger; the one naming it in other
    // letter case finds no trigger and is dropped, as is the property of a
    // table that was not loaded.
    EXPECT_EQ(OwnerNames(*dynamic_cast<TGeneralDefinition&>(*Orders->Triggers()->Items(0)).Properties()),
              QStringList{QStringLiteral("trOrders")});
    const auto& Trigger = Prop(*dynamic_cast<TGeneralDefinition&>(*Orders->Triggers()->Items(0)).Properties(), 0);
    EXPECT_EQ(Trigger.OwnerType(), QStringLiteral("Trigger"));
    EXPECT_EQ(Trigger.Parent(), QStringLiteral("Orders"));
    EXPECT_EQ(Trigger.ParentType(), QStringLiteral("Table"));
    EXPECT_EQ(dynamic_cast<TGeneralDefinition&>(*Orders->Triggers()->Items(1)).Properties()->Count(), 0);
    EXPECT_EQ(Schema->Tables()->ItemAs<TBaseTable>(1)->Properties()->Count(), 0);
}

// Views and routines collect their own property plus the properties of their sub-objects. Each
// sub-object property names the view or routine as Parent, and that object's kind as ParentType.
TEST_F(PropertyLoadTest, ViewAndRoutinePropertiesCarryTheirParent)
{
    UseCarriers();
    AnswerRows();
    ASSERT_TRUE(Loader.LoadExtendedProperties());

    const TBaseList& OfRecent = *Recent->Properties();
    ASSERT_EQ(OwnerNames(OfRecent),
              (QStringList{QStringLiteral("Recent"), QStringLiteral("Day"), QStringLiteral("IX_Recent")}));
    EXPECT_EQ(Prop(OfRecent, 0).OwnerType(), QStringLiteral("View"));
    EXPECT_EQ(Prop(OfRecent, 1).ParentType(), QStringLiteral("View"));
    EXPECT_EQ(Prop(OfRecent, 2).OwnerType(), QStringLiteral("Index"));

    const TBaseList& Functions = *Schema->Functions();
    const TBaseList& OfTotal = PropsOf(Functions, 0);
    ASSERT_EQ(OwnerNames(OfTotal), (QStringList{QStringLiteral("Total"), QStringLiteral("@Rate")}));
    EXPECT_EQ(Prop(OfTotal, 0).OwnerType(), QStringLiteral("Function"));
    EXPECT_EQ(Prop(OfTotal, 1).OwnerType(), QStringLiteral("Parameter"));
    EXPECT_EQ(Prop(OfTotal, 1).Parent(), QStringLiteral("Total"));
    EXPECT_EQ(Prop(OfTotal, 1).ParentType(), QStringLiteral("Function"));

    // Function 311 gets only the Amount column property, with the function as parent, even though
    // a table of the same name exists.
    const TBaseList& OfLines = PropsOf(Functions, 1);
    ASSERT_EQ(OwnerNames(OfLines), QStringList{QStringLiteral("Amount")});
    EXPECT_EQ(Prop(OfLines, 0).OwnerType(), QStringLiteral("Column"));
    EXPECT_EQ(Prop(OfLines, 0).Parent(), QStringLiteral("Lines"));
    EXPECT_EQ(Prop(OfLines, 0).ParentType(), QStringLiteral("Function"));

    // Function 320 is typed Aggregate, with the longer TypeDesc "Aggregate Function".
    const TBaseList& OfConcat = PropsOf(Functions, 2);
    ASSERT_EQ(OfConcat.Count(), 1);
    EXPECT_EQ(Prop(OfConcat, 0).OwnerType(), QStringLiteral("Aggregate"));
    EXPECT_EQ(Prop(OfConcat, 0).TypeDesc(), QStringLiteral("Aggregate Function"));

    const TBaseList& OfProcedure = PropsOf(*Schema->Procedures(), 0);
    ASSERT_EQ(OwnerNames(OfProcedure), (QStringList{QStringLiteral("GetOrders"), QStringLiteral("@From")}));
    EXPECT_EQ(Prop(OfProcedure, 0).OwnerType(), QStringLiteral("Procedure"));
    EXPECT_EQ(Prop(OfProcedure, 1).OwnerType(), QStringLiteral("Parameter"));
    EXPECT_EQ(Prop(OfProcedure, 1).ParentType(), QStringLiteral("Procedure"));
    EXPECT_EQ(Prop(OfProcedure, 1).Parent(), QStringLiteral("GetOrders"));
}

// List picks a list from the schema. The only property of that list's first item is checked
// against the expected owner name, owner type, type description and parent.
struct CarrierCase {
    const char* Title;
    std::function<TBaseList*(TSQL2016Schema&)> List;
    const char* OwnerName;
    const char* OwnerType;
    const char* TypeDesc;
    const char* Parent;
};

void PrintTo(const CarrierCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class PropertyCarrierTest : public PropertyLoadTest, public ::testing::WithParamInterface<CarrierCase> {};

// One carrier per case. Each must end up with exactly one property, described by the fields of the
// case.
TEST_P(PropertyCarrierTest, TheCarrierNamesItsProperty)
{
    const CarrierCase& Case = GetParam();
    UseCarriers();
    AnswerRows();
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    const TBaseList& Props = PropsOf(*Case.List(dynamic_cast<TSQL2016Schema&>(*Schema)), 0);
    ASSERT_EQ(Props.Count(), 1);
    const TExtendedProperty& Property = Prop(Props, 0);
    EXPECT_EQ(Property.OwnerName(), QString::fromLatin1(Case.OwnerName));
    EXPECT_EQ(Property.OwnerType(), QString::fromLatin1(Case.OwnerType));
    EXPECT_EQ(Property.TypeDesc(), QString::fromLatin1(Case.TypeDesc));
    EXPECT_EQ(Property.Parent(), QString::fromLatin1(Case.Parent));
}

// Roles report owner type User, just as users do. The event notification is the only carrier with
// a non-empty Parent, and that Parent is its queue name.
INSTANTIATE_TEST_SUITE_P(
    Carriers, PropertyCarrierTest,
    ::testing::Values(
        CarrierCase{"schema", [](TSQL2016Schema& S) { return S.Schemas(); }, "sales", "Schema", "Schema", ""},
        CarrierCase{"user", [](TSQL2016Schema& S) { return S.Users(); }, "bob", "User", "User", ""},
        CarrierCase{"role", [](TSQL2016Schema& S) { return S.Roles(); }, "readers", "User", "User", ""},
        CarrierCase{"assembly", [](TSQL2016Schema& S) { return S.Assemblies(); }, "Tools", "Assembly", "Assembly",
                    ""},
        CarrierCase{"database trigger", [](TSQL2016Schema& S) { return S.DDLTriggers(); }, "AuditDDL", "Trigger",
                    "DDL Trigger", ""},
        CarrierCase{"event notification", [](TSQL2016Schema& S) { return S.EventNotifications(); }, "LogEvents",
                    "Event Notification", "Event Notification", "EventQueue"},
        CarrierCase{"sequence", [](TSQL2016Schema& S) { return S.Sequences(); }, "OrderNo", "Sequence", "Sequence",
                    ""},
        CarrierCase{"synonym", [](TSQL2016Schema& S) { return S.Synonyms(); }, "Cust", "Synonym", "Synonym", ""}));

// ParentType Queue and ParentOwner ops come from the QueueName and QueueOwner set on notification
// 701 in UseCarriers.
TEST_F(PropertyLoadTest, AnEventNotificationsPropertyIsOwnedByItsQueue)
{
    UseCarriers();
    AnswerRows();
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    const TExtendedProperty& Property = Prop(PropsOf(*dynamic_cast<TSQL2016Schema&>(*Schema).EventNotifications(), 0), 0);
    EXPECT_EQ(Property.ParentType(), QStringLiteral("Queue"));
    EXPECT_EQ(Property.ParentOwner(), QStringLiteral("ops"));
}

// OnOrders lists the owner names expected on Orders after Set has changed the table options.
struct TableOptionCase {
    const char* Title;
    std::function<void(TBaseTableOptions&)> Set;
    QStringList OnOrders;
};

void PrintTo(const TableOptionCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class PropertyOptionTest : public PropertyLoadTest, public ::testing::WithParamInterface<TableOptionCase> {};

// The options are applied before the rows are answered and the load runs.
TEST_P(PropertyOptionTest, ConstraintPropertiesFollowTheTableOptions)
{
    UseCarriers();
    UseTableOptions(GetParam().Set);
    AnswerRows();
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(OwnerNames(*Orders->Properties()), GetParam().OnOrders);
    // Views take no option filter.
    EXPECT_EQ(Recent->Properties()->Count(), 3);
}

// IgnoreForeignKeys and IgnoreCheckConstraints each drop only their own constraint's property.
// Either indexes-and-constraints flag drops FK_Orders_Customers and PK_Orders but keeps
// CK_Orders_Total and IX_Orders_Date.
INSTANTIATE_TEST_SUITE_P(
    Options, PropertyOptionTest,
    ::testing::Values(
        TableOptionCase{"no table option", [](TBaseTableOptions&) {},
                        {"Orders", "Total", "FK_Orders_Customers", "CK_Orders_Total", "PK_Orders", "IX_Orders_Date"}},
        TableOptionCase{"foreign keys ignored", [](TBaseTableOptions& T) { T.IgnoreForeignKeys = true; },
                        {"Orders", "Total", "CK_Orders_Total", "PK_Orders", "IX_Orders_Date"}},
        TableOptionCase{"check constraints ignored", [](TBaseTableOptions& T) { T.IgnoreCheckConstraints = true; },
                        {"Orders", "Total", "FK_Orders_Customers", "PK_Orders", "IX_Orders_Date"}},
        TableOptionCase{"indexes and constraints ignored",
                        [](TBaseTableOptions& T) { T.IgnoreIndexesAndConstraints = true; },
                        {"Orders", "Total", "CK_Orders_Total", "IX_Orders_Date"}},
        TableOptionCase{"all indexes and constraints ignored",
                        [](TBaseTableOptions& T) { T.IgnoreAllIndexesAndConstraints = true; },
                        {"Orders", "Total", "CK_Orders_Total", "IX_Orders_Date"}}));

// One value case. The value column's fixture type must produce a value whose QMetaType is Type and
// whose text, through Shown, is Shown, with BaseType passed through as valdatatype.
struct ValueCase {
    const char* Column;   // the fixture type of the value column
    const char* Text;     // the value as the fixture gives it
    QMetaType::Type Type;
    const char* Shown;    // the value read back, as Shown gives it
    const char* BaseType;
};

// Names a case by its base type, for example "datetime".
void PrintTo(const ValueCase& Case, std::ostream* Out)
{
    *Out << Case.BaseType;
}

// A value as text: dates without their zone, bytes in hexadecimal.
QString Shown(const QVariant& Value)
{
    // The value's type id chooses how it is turned into text. Dates drop their zone, and bytes
    // come out as uppercase hex, so the bytes 0x00, 0xFF and 0x10 give "00FF10".
    switch (Value.typeId()) {
    case QMetaType::QDateTime:
        return Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(Value.toByteArray().toHex().toUpper());
    default:
        return Value.toString();
    }
}

// One database property with a value column of the given type.
QString OneValueRow(const ValueCase& Case)
{
    // Declares all fourteen columns, with the value column typed by Case.Column. The one row has
    // name Stamp, class 0, object_id 0 and an empty type, NULL for the eight columns after type,
    // and the base type in valdatatype. With class 0 the property ends up in the database holder,
    // as the test expects.
    QString Body = QStringLiteral("column: \"name\" QString 128 0\ncolumn: \"value\" %1 0 0\n")
                       .arg(QString::fromLatin1(Case.Column));
    for (const char* Column : {"class", "object_id"})
        Body += QStringLiteral("column: \"%1\" int 10 0\n").arg(QString::fromLatin1(Column));
    for (const char* Column : {"type", "name", "parent_name", "trigger_name", "event_name", "column_name",
                               "parameter_name", "index_name", "otype", "valdatatype"})
        Body += QStringLiteral("column: \"%1\" QString 128 0\n").arg(QString::fromLatin1(Column));
    return Body
        + QStringLiteral("row: \"Stamp\" \"%1\" \"0\" \"0\" \"\" NULL NULL NULL NULL NULL NULL NULL NULL \"%2\"\n")
              .arg(QString::fromUtf8(Case.Text), QString::fromLatin1(Case.BaseType));
}

class PropertyValueTest : public ModernLoadTest, public ::testing::WithParamInterface<ValueCase> {};

// Count 1 with a single row. The loaded value must keep the QMetaType of its column, and
// PropValueDT must equal the valdatatype text.
TEST_P(PropertyValueTest, KeepsTheValuesOwnTypeAndItsBaseTypeName)
{
    const ValueCase& Case = GetParam();
    UseVersion(QStringLiteral("sv16"));
    Answer(Properties, QStringLiteral("property count"), CountOf(1));
    Answer(Properties, QStringLiteral("properties"), OneValueRow(Case));
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema->Properties()->Count(), 1);
    const auto& Holder = dynamic_cast<const TSQLDatabaseProperties&>(*Schema->Properties()->Items(0));
    ASSERT_EQ(Holder.Properties()->Count(), 1);
    const auto& Property = dynamic_cast<const TExtendedProperty&>(*Holder.Properties()->Items(0));
    EXPECT_EQ(Property.PropValue().typeId(), Case.Type);
    EXPECT_EQ(Shown(Property.PropValue()), QString::fromUtf8(Case.Shown));
    EXPECT_EQ(Property.PropValueDT(), QString::fromLatin1(Case.BaseType));
}

// The datetime case expects the .120 fraction back as milliseconds. The string case checks that an
// accented letter and an apostrophe come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Values, PropertyValueTest,
    ::testing::Values(ValueCase{"int", "42", QMetaType::Int, "42", "int"},
                      ValueCase{"QString", "Zo\u00eb's", QMetaType::QString, "Zo\u00eb's", "nvarchar"},
                      ValueCase{"QDateTime", "2024-02-29T13:14:15.120", QMetaType::QDateTime,
                                "2024-02-29 13:14:15.120", "datetime"},
                      ValueCase{"QByteArray", "00FF10", QMetaType::QByteArray, "00FF10", "varbinary"}));

// With a count of 0 the property statement is never asked. The step succeeds, the list stays
// empty, and the list is hidden.
TEST_F(PropertyLoadTest, ACountOfNoneEndsTheStepWithTheListHidden)
{
    UseCarriers();
    // No answer for the property query: asking it would fail.
    Answer(Properties, QStringLiteral("property count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->Properties()->Count(), 0);
    EXPECT_FALSE(Schema->Properties()->IsVisible);
}

// The class value "one" in the sixth row cannot be read as an int. The step still returns true,
// but it raises one esBad alert prefixed "Within:Properties - " and marks Properties incomplete,
// both by that name and by ListName.
TEST_F(PropertyLoadTest, AFailureMidwayKeepsWhatWasAttachedAndMarksTheProperties)
{
    UseCarriers();
    Answer(Properties, QStringLiteral("property count"), CountOf(29));
    QString Rows = ReadFixtureBody("properties.rows");
    // The class of the sixth row cannot be read.
    Rows.replace(QStringLiteral("\"sums\" \"1\""), QStringLiteral("\"sums\" \"one\""));
    Rows.replace(QStringLiteral("column: \"class\" int 3 0"), QStringLiteral("column: \"class\" QString 3 0"));
    Answer(Properties, QStringLiteral("properties"), Rows);
    EXPECT_TRUE(Loader.LoadExtendedProperties());

    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Properties - "))) << Alerts[0].toStdString();
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Schema->ListIncomplete(QStringLiteral("Properties")));
    EXPECT_TRUE(Schema->ListIncomplete(Schema->Properties()->ListName));
    // The rows before it stay attached, the ones after it are not read.
    EXPECT_EQ(dynamic_cast<const TSQLDatabaseProperties&>(*Schema->Properties()->Items(0)).Properties()->Count(), 2);
    // The property of function 320 came before the bad row and stays attached. The properties of
    // function 310 and of Orders came after it and are missing.
    EXPECT_EQ(PropsOf(*Schema->Functions(), 2).Count(), 1);
    EXPECT_EQ(PropsOf(*Schema->Functions(), 0).Count(), 0);
    EXPECT_EQ(Orders->Properties()->Count(), 0);
}

// The Schemas list is cleared and refilled with a table object that has ID 5. When the schema rows
// reach it, the load stops with the "Dont understand" alert and marks Properties incomplete, yet
// still returns true.
TEST_F(PropertyLoadTest, AnObjectThatCarriesNoPropertiesByIDIsRefused)
{
    UseCarriers();
    auto& Target = dynamic_cast<TSQL2016Schema&>(*Schema);
    // A list holding something no property can hang on by ID.
    Target.Schemas()->Clear();
    Add<TSQL2016Table>(Target.Schemas(), 5, "sales");
    AnswerRows();
    EXPECT_TRUE(Loader.LoadExtendedProperties());
    EXPECT_EQ(AlertTexts(),
              QStringList{QStringLiteral("Within:Properties - Dont understand this type of object in Ext Properties")});
    EXPECT_TRUE(Schema->ListIncomplete(QStringLiteral("Properties")));
    // Everything before the schema rows was attached, the view's index
    // comes after them.
    EXPECT_EQ(Recent->Properties()->Count(), 2);
    // User 7's row comes after the refused schema row, so its property is never attached.
    EXPECT_EQ(PropsOf(*Target.Users(), 0).Count(), 0);
}

// With RecordProgress(4), the reports stop at "Loading Properties 4" and the step returns false. A
// stop is not treated as a failure: no alert is raised and no list is marked incomplete.
TEST_F(PropertyLoadTest, AStopAnswersFalse)
{
    UseCarriers();
    AnswerRows();
    RecordProgress(4);
    EXPECT_FALSE(Loader.LoadExtendedProperties());
    EXPECT_EQ(Reports, (QStringList{QStringLiteral("Loading Properties 2"), QStringLiteral("Loading Properties 4")}));
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// The callback records every Total and advances Clock by 1000 on each report. Every report's total
// must be 29, the count statement's answer.
TEST_F(PropertyLoadTest, ProgressCountsAgainstTheCount)
{
    UseCarriers();
    AnswerRows();
    QList<int> Totals;
    Loader.SetOnProcess([this, &Totals](const QString&, int, int Total, TRunStatus) {
        Totals << Total;
        Clock.Advance(1000);
    });
    ASSERT_TRUE(Loader.LoadExtendedProperties());
    ASSERT_FALSE(Totals.isEmpty());
    for (int Total : Totals)
        EXPECT_EQ(Total, 29);
}

} // namespace

}  // namespace sql2005_load_properties_test
