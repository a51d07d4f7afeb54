/*
 * Checks the SQL Server stored procedure and user function classes at each server level. For each
 * level it checks which item classes their nested lists store, which script class and script
 * position they report, and which properties each class publishes in the class registry. It also
 * checks how a routine's definition text is reduced when its published properties are copied into
 * a lower-level class. The expected reduced text comes from the parser's own
 * RemoveFuncProcFeatures call, so these tests show that the copy sends the text through that call,
 * not what the call removes.
 */
#include "model/sqlserver/sql_routines.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "project/persist/property_copier.h"
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sql_routines_test {

namespace {

// Returns the name of the class a list stores, or an empty string when the list is null or has no
// store class, so a missing list shows up as a name mismatch instead of a crash.
QString ItemClass(const TBaseList* List)
{
    return List && List->StoreClass() ? List->StoreClass()->Name() : QString();
}

// True only if the registry entry for ClassName publishes Property; ClassName must name a
// registered class, since the lookup result is used directly.
bool Publishes(const char* ClassName, const char* Property)
{
    return TClassRegistry::Find(QString::fromLatin1(ClassName))->FindProperty(QString::fromLatin1(Property));
}

// A 2014 procedure text that uses what earlier levels lack.
const QString NativeProcedure = QStringLiteral(
    "CREATE PROCEDURE dbo.P1 WITH NATIVE_COMPILATION, SCHEMABINDING AS BEGIN ATOMIC WITH "
    "(TRANSACTION ISOLATION LEVEL = SNAPSHOT, LANGUAGE = N'us_english') SELECT 1 END");

} // namespace

TEST(SQLStoredProcedure, ItemClassesAndScriptClassPerLevel)
{
    // Each row names a procedure class and the store classes it must report for its
    // numbered-procedure and permission lists, plus its script class. The Azure row keeps the
    // 2000-style numbered and script classes but takes the 2005 permission class. The 2014 row
    // reports the same classes as the 2005 row.
    const struct {
        const char* ClassName;
        const char* Numbered;
        const char* Permissions;
        const char* ScriptClass;
    } cases[] = {
        {"TSQLStoredProcedure", "TSQLStoredProcedure", "TSQLPermission", "TSQLSvrSPScript"},
        {"TSQL2005StoredProcedure", "TSQL2005StoredProcedure", "TSQL2005Permission", "TSQLSvr2005SPScript"},
        {"TSQLAzureStoredProcedure", "TSQLStoredProcedure", "TSQL2005Permission", "TSQLSvrSPScript"},
        {"TSQL2014StoredProcedure", "TSQL2005StoredProcedure", "TSQL2005Permission", "TSQLSvr2005SPScript"},
    };
    for (const auto& c : cases) {
        // Built by registered class name; the cast gives null for a class not derived from
        // TSQLStoredProcedure, and the ASSERT ends the test before that null is used.
        std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(c.ClassName));
        auto* procedure = dynamic_cast<TSQLStoredProcedure*>(made.get());
        ASSERT_NE(procedure, nullptr) << c.ClassName;
        EXPECT_EQ(ItemClass(procedure->NumberedProcedures()), QString::fromLatin1(c.Numbered)) << c.ClassName;
        EXPECT_EQ(ItemClass(procedure->Params()), QStringLiteral("TSQLParamColumn")) << c.ClassName;
        EXPECT_EQ(ItemClass(procedure->Permissions()), QString::fromLatin1(c.Permissions)) << c.ClassName;
        EXPECT_EQ(procedure->ScriptClass(), QString::fromLatin1(c.ScriptClass)) << c.ClassName;
        EXPECT_EQ(procedure->ObjectScriptPosition(), 40) << c.ClassName;
    }
    // Publication is separate from the lists themselves: every class has a Params list, but of the
    // two checked only the Azure class publishes it. Azure does not publish NumberedProcedures,
    // and NativeCompile appears at the 2014 level but not at 2005.
    EXPECT_FALSE(Publishes("TSQLStoredProcedure", "Params"));
    EXPECT_TRUE(Publishes("TSQLAzureStoredProcedure", "Params"));
    EXPECT_FALSE(Publishes("TSQLAzureStoredProcedure", "NumberedProcedures"));
    EXPECT_FALSE(Publishes("TSQL2005StoredProcedure", "NativeCompile"));
    EXPECT_TRUE(Publishes("TSQL2014StoredProcedure", "NativeCompile"));
}

// AddNumberedProcedure with empty text stores an encrypted ptNumbered child that carries the
// parent's name and no definition, while with text the child is unencrypted and keeps that text;
// the parent itself stays ptSQL.
TEST(SQLStoredProcedure, NumberedProcedureWithoutTextIsEncrypted)
{
    TSQL2005StoredProcedure procedure;
    procedure.SetName(QStringLiteral("GetOrders"));
    procedure.SetOwner(QStringLiteral("dbo"));
    procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE GetOrders AS SELECT 1"));
    EXPECT_TRUE(procedure.AddNumberedProcedure(2, QString()));
    EXPECT_TRUE(procedure.AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE GetOrders;3 AS SELECT 3")));
    ASSERT_EQ(procedure.NumberedProcedures()->Count(), 2);
    // Children keep insertion order, so index 0 is the one numbered 2 and index 1 the one numbered
    // 3.
    const auto* second = procedure.NumberedProcedures()->ItemAs<TSQL2005StoredProcedure>(0);
    EXPECT_EQ(second->ID(), 2);
    EXPECT_EQ(second->Name(), QStringLiteral("GetOrders"));
    EXPECT_TRUE(second->Definition().isEmpty());
    EXPECT_TRUE(second->Encrypted);
    EXPECT_EQ(second->ProcedureType, ptNumbered);
    const auto* third = procedure.NumberedProcedures()->ItemAs<TSQL2005StoredProcedure>(1);
    EXPECT_FALSE(third->Encrypted);
    EXPECT_EQ(third->Definition(), QStringLiteral("CREATE PROCEDURE GetOrders;3 AS SELECT 3"));
    EXPECT_EQ(procedure.ProcedureType, ptSQL);

    // The 2000-level class returns true here too but stores no child, so the return value doesn't
    // tell whether anything was kept.
    TSQLStoredProcedure old;
    EXPECT_TRUE(old.AddNumberedProcedure(2, QString()));
    EXPECT_EQ(old.NumberedProcedures()->Count(), 0);
}

// Copying from a 2014 procedure into a 2005 one reduces the definition with RemoveFuncProcFeatures
// in procedure mode, from sv14 down to sv10; copying into another 2014 procedure leaves
// NativeProcedure word for word.
TEST(SQLStoredProcedure, A2014ProcedureLosesWhatEarlierLevelsLack)
{
    TSQL2014StoredProcedure source;
    source.SetDefinition(NativeProcedure);
    TSQL2005StoredProcedure lowered;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &lowered, false, nullptr));
    TMapParser parser;
    EXPECT_EQ(lowered.Definition(), parser.RemoveFuncProcFeatures(NativeProcedure, osProc, sv14, sv10));

    TSQL2014StoredProcedure same;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &same, false, nullptr));
    EXPECT_EQ(same.Definition(), NativeProcedure);
}

// The 2000-level function reports the older permission and script classes, script position 10 and
// NullOnNullInput false. The 2008 level stores TSQLParamColumn in both its column and parameter
// lists, which differ only in ListName.
TEST(SQLUserFunction, ItemClassesAndScriptClassPerLevel)
{
    TSQLUserFunction old;
    EXPECT_EQ(ItemClass(old.Permissions()), QStringLiteral("TSQLPermission"));
    EXPECT_EQ(old.ScriptClass(), QStringLiteral("TSQLSvrFuncScript"));
    EXPECT_EQ(old.ObjectScriptPosition(), 10);
    EXPECT_FALSE(old.NullOnNullInput);
    TSQL2008UserFunction function;
    EXPECT_EQ(ItemClass(function.Columns()), QStringLiteral("TSQLParamColumn"));
    EXPECT_EQ(function.Columns()->ListName, QStringLiteral("UserFunction Column"));
    EXPECT_EQ(ItemClass(function.Params()), QStringLiteral("TSQLParamColumn"));
    EXPECT_EQ(function.Params()->ListName, QStringLiteral("UserFunction Param"));
    EXPECT_EQ(ItemClass(function.Permissions()), QStringLiteral("TSQL2005Permission"));
    EXPECT_EQ(function.ScriptClass(), QStringLiteral("TSQLSvr2005FuncScript"));
}

// Same check as for procedures, one step down: a 2008 function copied into a 2005 one gets the
// function-mode reduction from sv10 to sv9, and a copy into the same class keeps the text
// unchanged.
TEST(SQLUserFunction, A2008FunctionLosesWhatThe2005LevelLacks)
{
    const QString text = QStringLiteral("CREATE FUNCTION dbo.F1() RETURNS date AS BEGIN RETURN GETDATE() END");
    TSQL2008UserFunction source;
    source.SetDefinition(text);
    TSQL2005UserFunction lowered;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &lowered, false, nullptr));
    TMapParser parser;
    EXPECT_EQ(lowered.Definition(), parser.RemoveFuncProcFeatures(text, osFunc, sv10, sv9));
    TSQL2008UserFunction same;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &same, false, nullptr));
    EXPECT_EQ(same.Definition(), text);
}

}  // namespace sql_routines_test
