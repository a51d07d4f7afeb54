/*
 * Checks that LoadPermissions places each permission row on the loaded securable it names. Tests
 * build a version 10 TSQLSvrSchema with Full, add securables through Put, and answer the
 * permission count followed by the permissions statement. They then check the TSQL2005Permission
 * items that land in each securable's permission list. A row matches its securable by class and
 * major ID, and a column permission also needs the column given by minor ID or by view_column. The
 * remaining tests cover dropped rows, the user-only statement variant, a zero count, a failing
 * statement that marks the list incomplete, and a stop during progress.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql2005_load_permissions_test {

namespace {

// Golden file holding the permission count and permission statements.
const char* const Objects = "object_queries.golden";

// Header of the permissions result with its thirteen columns; PermissionRow supplies rows in the
// same order.
const QString PermissionColumns = QStringLiteral("column: \"class\" int 3 0\n"
                                                 "column: \"type\" QString 4 0\n"
                                                 "column: \"state\" QString 1 0\n"
                                                 "column: \"grantee_principal_id\" int 10 0\n"
                                                 "column: \"grantee_type\" QString 1 0\n"
                                                 "column: \"user_name\" QString 128 0\n"
                                                 "column: \"major_id\" int 10 0\n"
                                                 "column: \"muser_type\" QString 1 0\n"
                                                 "column: \"minor_id\" int 10 0\n"
                                                 "column: \"object_type\" QString 2 0\n"
                                                 "column: \"view_column\" QString 128 0\n"
                                                 "column: \"permission_name\" QString 128 0\n"
                                                 "column: \"state_desc\" QString 60 0\n");

// One permission row: class, state, grantee id and type, major id, type of
// the principal as securable, minor id, object type, view column.
QString PermissionRow(int Class, const char* State, int Grantee, const char* GranteeType, int Major,
                      const char* PrincipalType, int Minor, const char* ObjectType, const char* ViewColumn,
                      const char* Permission = "SELECT")
{
    // Type "SL", user name "Ann" and state_desc "GRANT" are fixed. Each chained arg fills the
    // lowest remaining placeholder, so the ten calls fill %1 through %10 in parameter order.
    return QStringLiteral("row: \"%1\" \"SL\" \"%2\" \"%3\" \"%4\" \"Ann\" \"%5\" \"%6\" \"%7\" \"%8\" \"%9\" \"%10\" "
                          "\"GRANT\"\n")
        .arg(Class)
        .arg(QLatin1String(State))
        .arg(Grantee)
        .arg(QLatin1String(GranteeType))
        .arg(Major)
        .arg(QLatin1String(PrincipalType))
        .arg(Minor)
        .arg(QLatin1String(ObjectType))
        .arg(QLatin1String(ViewColumn))
        .arg(QLatin1String(Permission));
}

// Result text for a one-row count statement with the given count.
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// Adds a securable of type T with the given ID, 10 by default to match the major ID the rows use.
template <class T>
TBaseList* Put(TBaseList* List, int ID = 10)
{
    auto Object = std::make_unique<T>();
    Object->SetID(ID);
    // The permission list pointer is taken before the object is moved into List; it stays usable
    // while List keeps the object.
    TBaseList* Permissions = Object->Permissions();
    List->Add(std::move(Object));
    return Permissions;
}

// A securable of ID 10 of each kind in its list; Holder places one and
// answers its permission list.
using HolderMaker = std::function<TBaseList*(TSQLSvrSchema&)>;

// One securable class: the row values that address it and the owner text expected on the loaded
// permission.
struct ClassCase {
    const char* Title;
    // Value of the class column.
    int Class;
    // grantee_type cell; database-wide cases vary it among S, R and A.
    const char* GranteeType;
    // muser_type cell, set only for class 4 (principals as securables).
    const char* PrincipalType;
    // object_type cell, set only for class 1 (objects).
    const char* ObjectType;
    // Places one securable and returns the list the permission should land in.
    HolderMaker Holder;
    // Expected OwnerClass, empty for database-wide permissions.
    const char* OwnerClass;
    // Expected IncludeOwner: true for objects, types and XML schema collections.
    bool IncludeOwner;
};

// Reports a case by its title.
void PrintTo(const ClassCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class PermissionLoadTest : public ModernLoadTest {
protected:
    // Switches to version 10 and returns the schema cast to TSQLSvrSchema.
    TSQLSvrSchema& Full() { return dynamic_cast<TSQLSvrSchema&>(UseVersion(QStringLiteral("sv10"))); }
    // Answers the count and then the rows. The count passed here matches the number of rows in
    // every test.
    void AnswerRows(const QString& Rows, int Count)
    {
        Answer(Objects, QStringLiteral("permission count"), CountOf(Count));
        Answer(Objects, QStringLiteral("permissions"), PermissionColumns + Rows);
    }
    // Casts permission Index of a list; a non-TSQL2005Permission entry throws std::bad_cast.
    static const TSQL2005Permission& At(const TBaseList& List, int Index)
    {
        return dynamic_cast<const TSQL2005Permission&>(*List.Items(Index));
    }
};

class PermissionClassTest : public PermissionLoadTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(PermissionClassTest, LandsOnItsSecurable)
{
    const ClassCase& Case = GetParam();
    TSQLSvrSchema& Target = Full();
    // The holder is placed before loading, so the row has a securable to land on.
    TBaseList* Holder = Case.Holder(Target);
    // Grantee 10 and major ID 10 with minor 0, so the permission covers the whole securable.
    AnswerRows(PermissionRow(Case.Class, "G", 10, Case.GranteeType, 10, Case.PrincipalType, 0, Case.ObjectType, ""),
               1);
    ASSERT_TRUE(Loader.LoadPermissions());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Holder->Count(), 1);
    const TSQL2005Permission& Permission = At(*Holder, 0);
    EXPECT_EQ(Permission.OwnerClass, QString::fromLatin1(Case.OwnerClass));
    EXPECT_EQ(Permission.IncludeOwner, Case.IncludeOwner);
    // Only class 0 gives a database-wide permission.
    EXPECT_EQ(Permission.DatabasePermission, Case.Class == 0);
    EXPECT_EQ(Permission.ID, 10);
    EXPECT_EQ(Permission.User, QStringLiteral("Ann"));
    EXPECT_EQ(Permission.ActionName, QStringLiteral("SELECT"));
}

// Class numbers cover database (0), object (1) by object type, schema (3), principal (4) by
// principal type, and the other securable classes by their own number.
INSTANTIATE_TEST_SUITE_P(
    Classes, PermissionClassTest,
    ::testing::Values(
        ClassCase{"database-wide to a user", 0, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TSQL2005User>(S.Users()); }, "", false},
        ClassCase{"database-wide to a role", 0, "R", "", "",
                  [](TSQLSvrSchema& S) { return Put<TSQL2005Role>(S.Roles()); }, "", false},
        ClassCase{"database-wide to an application role", 0, "A", "", "",
                  [](TSQLSvrSchema& S) { return Put<TSQL2005Role>(S.Roles()); }, "", false},
        ClassCase{"a function", 1, "S", "", "TF",
                  [](TSQLSvrSchema& S) { return Put<TSQL2005UserFunction>(S.Functions()); }, "OBJECT", true},
        ClassCase{"a procedure", 1, "S", "", "PC",
                  [](TSQLSvrSchema& S) { return Put<TSQL2005StoredProcedure>(S.Procedures()); }, "OBJECT", true},
        ClassCase{"a queue", 1, "S", "", "SQ", [](TSQLSvrSchema& S) { return Put<TQueue>(S.Queues()); }, "OBJECT",
                  true},
        ClassCase{"a sequence", 1, "S", "", "SO", [](TSQLSvrSchema& S) { return Put<TSequence>(S.Sequences()); },
                  "OBJECT", true},
        ClassCase{"a synonym", 1, "S", "", "SN", [](TSQLSvrSchema& S) { return Put<TSQLSynonym>(S.Synonyms()); },
                  "OBJECT", true},
        ClassCase{"a whole table", 1, "S", "", "U", [](TSQLSvrSchema& S) { return Put<TSQL2008Table>(S.Tables()); },
                  "OBJECT", true},
        ClassCase{"a whole view", 1, "S", "", "V", [](TSQLSvrSchema& S) { return Put<TSQL2008View>(S.Views()); },
                  "OBJECT", true},
        ClassCase{"a schema", 3, "S", "", "", [](TSQLSvrSchema& S) { return Put<TDBSchema>(S.Schemas()); }, "SCHEMA",
                  false},
        ClassCase{"a user", 4, "S", "S", "", [](TSQLSvrSchema& S) { return Put<TSQL2005User>(S.Users()); }, "USER",
                  false},
        ClassCase{"a role", 4, "S", "R", "", [](TSQLSvrSchema& S) { return Put<TSQL2005Role>(S.Roles()); }, "ROLE",
                  false},
        ClassCase{"an application role", 4, "S", "A", "",
                  [](TSQLSvrSchema& S) { return Put<TSQL2005Role>(S.Roles()); }, "APPLICATION ROLE", false},
        ClassCase{"an assembly", 5, "S", "", "", [](TSQLSvrSchema& S) { return Put<TAssembly>(S.Assemblies()); },
                  "ASSEMBLY", false},
        ClassCase{"a type", 6, "S", "", "", [](TSQLSvrSchema& S) { return Put<TSQL2008UDT>(S.UDTs()); }, "TYPE",
                  true},
        ClassCase{"an XML schema collection", 10, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TXMLSchemaCollection>(S.XMLSchemaCollections()); },
                  "XML SCHEMA COLLECTION", true},
        ClassCase{"a message type", 15, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TMessageType>(S.MessageTypes()); }, "MESSAGE TYPE", false},
        ClassCase{"a contract", 16, "S", "", "", [](TSQLSvrSchema& S) { return Put<TContract>(S.Contracts()); },
                  "CONTRACT", false},
        ClassCase{"a service", 17, "S", "", "", [](TSQLSvrSchema& S) { return Put<TService>(S.Services()); },
                  "SERVICE", false},
        ClassCase{"a remote service binding", 18, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TRemoteServiceBinding>(S.RemoteServiceBindings()); },
                  "REMOTE SERVICE BINDING", false},
        ClassCase{"a route", 19, "S", "", "", [](TSQLSvrSchema& S) { return Put<TRoute>(S.Routes()); }, "ROUTE",
                  false},
        ClassCase{"a full-text catalog", 23, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TSQLCatalog>(S.Catalogs()); }, "FULLTEXT CATALOG", false},
        ClassCase{"a symmetric key", 24, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TSymmetricKey>(S.SymmetricKeys()); }, "SYMMETRIC KEY", false},
        ClassCase{"a certificate", 25, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TCertificate>(S.Certificates()); }, "CERTIFICATE", false},
        ClassCase{"an asymmetric key", 26, "S", "", "",
                  [](TSQLSvrSchema& S) { return Put<TAsymmetricKey>(S.AsymmetricKeys()); }, "ASYMMETRIC KEY",
                  false}));

// State code and the protect type it must map to.
struct StateCase {
    const char* State;
    int ProtectType;
};

class PermissionStateTest : public PermissionLoadTest, public ::testing::WithParamInterface<StateCase> {};

// The row's state decides ProtectType on a schema permission.
TEST_P(PermissionStateTest, TheStateGivesTheProtectType)
{
    TBaseList* Holder = Put<TDBSchema>(Full().Schemas());
    AnswerRows(PermissionRow(3, GetParam().State, 10, "S", 10, "", 0, "", ""), 1);
    ASSERT_TRUE(Loader.LoadPermissions());
    ASSERT_EQ(Holder->Count(), 1);
    EXPECT_EQ(At(*Holder, 0).ProtectType, GetParam().ProtectType);
}

// W gives 204, G gives 205 and D gives 206.
INSTANTIATE_TEST_SUITE_P(States, PermissionStateTest,
                         ::testing::Values(StateCase{"W", 204}, StateCase{"G", 205}, StateCase{"D", 206}));

// A table whose columns 1 and 3 are loaded, and a view.
class ColumnPermissionTest : public PermissionLoadTest {
protected:
    // Table ID 10 (sales.Orders) with only columns 1 and 3, named c1 and c3, and view ID 20 with
    // no columns.
    void SetUp() override
    {
        TSQLSvrSchema& Target = Full();
        auto Table = std::make_unique<TSQL2008Table>();
        Table->SetID(10);
        Table->SetName(QStringLiteral("Orders"));
        Table->SetOwner(QStringLiteral("sales"));
        for (int Position : {1, 3}) {
            auto Column = std::make_unique<TSQL2008Column>();
            Column->SetColPos(Position);
            Column->SetColName(QStringLiteral("c%1").arg(Position));
            Table->Columns()->Add(std::move(Column));
        }
        // The table's permission list is taken before the table is moved into the tables list.
        TablePermissions = Table->Permissions();
        Target.Tables()->Add(std::move(Table));
        ViewPermissions = Put<TSQL2008View>(Target.Views(), 20);
    }
    TBaseList* TablePermissions = nullptr;
    TBaseList* ViewPermissions = nullptr;
};

TEST_F(ColumnPermissionTest, AColumnPermissionNamesItsColumn)
{
    // The table row addresses minor 3 and is named by the loaded column c3. The view row addresses
    // minor 2 of the view, which has no loaded columns, and takes its name from view_column
    // "Total".
    AnswerRows(PermissionRow(1, "G", 5, "S", 10, "", 3, "U", "") + PermissionRow(1, "D", 5, "S", 20, "", 2, "V", "Total"),
               2);
    ASSERT_TRUE(Loader.LoadPermissions());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(TablePermissions->Count(), 1);
    EXPECT_EQ(At(*TablePermissions, 0).Column, QStringLiteral("c3"));
    ASSERT_EQ(ViewPermissions->Count(), 1);
    EXPECT_EQ(At(*ViewPermissions, 0).Column, QStringLiteral("Total"));
}

// Minor 2 has no loaded column on the table, so the row is dropped instead of being applied to the
// whole table.
TEST_F(ColumnPermissionTest, APermissionOnAnUnloadedColumnIsNotWidenedToTheTable)
{
    AnswerRows(PermissionRow(1, "D", 5, "S", 10, "", 2, "U", "", "UPDATE"), 1);
    ASSERT_TRUE(Loader.LoadPermissions());
    EXPECT_EQ(TablePermissions->Count(), 0);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esWarning);
    // The warning names the table as owner.name, the column number, the action and the state text
    // for D.
    for (const char* Part : {"sales.Orders", "column 2", "UPDATE", "Deny"})
        EXPECT_TRUE(Alert(0)->Msg.contains(QLatin1String(Part))) << Alert(0)->Msg.toStdString();
}

// Major ID 11 matches no schema, and class 99 is not a known class. Both rows are dropped without
// any alert.
TEST_F(PermissionLoadTest, ASecurableNotLoadedDropsThePermission)
{
    TBaseList* Holder = Put<TDBSchema>(Full().Schemas());
    AnswerRows(PermissionRow(3, "G", 5, "S", 11, "", 0, "", "") + PermissionRow(99, "G", 5, "S", 10, "", 0, "", ""),
               2);
    ASSERT_TRUE(Loader.LoadPermissions());
    EXPECT_EQ(Holder->Count(), 0);
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(PermissionLoadTest, UserOnlyPermissionsLeftOutInTheStatement)
{
    Full();
    UseSettings(lsSQLServerOptions);
    // IgnoreUserOnlyPermissions makes the step ask the "permissions user-only ignored" variant.
    dynamic_cast<TSQLSvrCompareOptions&>(*Options.GetCompareOptions()).IgnoreUserOnlyPermissions = true;
    Answer(Objects, QStringLiteral("permission count"), CountOf(1));
    // Answered with the column header only, so no row is loaded.
    Answer(Objects, QStringLiteral("permissions user-only ignored"), PermissionColumns);
    EXPECT_TRUE(Loader.LoadPermissions());
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(PermissionLoadTest, NoPermissionAsksNoMore)
{
    Full();
    Answer(Objects, QStringLiteral("permission count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadPermissions());
    // A count of 0 ends the step without marking the permission list incomplete.
    EXPECT_FALSE(Schema->ListIncomplete(QStringLiteral("Permissions")));
}

TEST_F(PermissionLoadTest, AFailingStatementKeepsTheLoadGoingWithTheListMarked)
{
    Full();
    Answer(Objects, QStringLiteral("permission count"), CountOf(3));
    Fail(Objects, QStringLiteral("permissions"), QStringLiteral("no access"));
    // A failing permissions statement still lets the step answer true.
    EXPECT_TRUE(Loader.LoadPermissions());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Permissions - ")));
    // The failure marks the permission list as incomplete.
    EXPECT_TRUE(Schema->ListIncomplete(QStringLiteral("Permissions")));
}

TEST_F(PermissionLoadTest, AStopAnswersFalse)
{
    TBaseList* Holder = Put<TDBSchema>(Full().Schemas());
    // Four identical schema permissions on schema 10.
    QString Rows;
    for (int Row = 0; Row < 4; ++Row)
        Rows += PermissionRow(3, "G", 5, "S", 10, "", 0, "", "");
    AnswerRows(Rows, 4);
    // Progress is recorded with 2 passed to RecordProgress. The test expects the step to stop
    // before all four rows land.
    RecordProgress(2);
    EXPECT_FALSE(Loader.LoadPermissions());
    // The first recorded report reads "Loading Permissions 2".
    EXPECT_EQ(Reports.first(), QStringLiteral("Loading Permissions 2"));
    EXPECT_LT(Holder->Count(), 4);
}

} // namespace

}  // namespace sql2005_load_permissions_test
