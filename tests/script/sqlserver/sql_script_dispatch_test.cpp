// Every action of the step tables and of the description dispatch reaches
// its writer with its arguments, seen through a manager that records the
// calls instead of writing.

#include "script/sqlserver/sql_script_manager.h"

#include "core/qstring_printer.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/sqlserver/sql_schema.h"
#include "script/depender.h"
#include "script/sqlserver/sql_svr_script.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace sql_script_dispatch_test {

namespace {

// The enumeration's own name of a value, for every value.
QString StepText(TDescription Step)
{
    // Gives the enumerator's own name for a step, for example tdDropIndex gives "tdDropIndex". The
    // expected call strings embed these names, and the parameterised tests use them as instance
    // names.
    return QString::fromLatin1(QMetaEnum::fromType<TDescription>().valueToKey(int(Step)));
}

// Overrides each writer the dispatch reaches so that it appends "Writer(args)" to Calls instead of
// producing script. A test can then compare the whole sequence of writer calls as one string.
// Objects are printed through Names, so the strings show which of S, T, SP or TP reached each
// argument.
class TSpyManager : public TSQLScriptManager {
public:
    // Only the source schema is passed to the base manager; the other two base arguments are fixed
    // for every spy.
    explicit TSpyManager(TSchema* Source) : TSQLScriptManager(Source, nullptr, false) {}

    // Fixture objects mapped to their short labels. N prints any pointer missing from the map as
    // "nil", including nullptr, which the nil DDL trigger test relies on.
    std::map<const TBasicObject*, QString> Names;
    // Grows by one entry per writer call, in call order. Only a fresh fixture starts it empty.
    QStringList Calls;

    QString N(const TBasicObject* Object) const
    {
        const auto found = Names.find(Object);
        return found == Names.end() ? QStringLiteral("nil") : found->second;
    }
    // Booleans print as 1 or 0, so "AsCreate(T,1)" reads as Add being true.
    static QString B(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }
    // Only sCreate and sAlter have their own text; any other mode prints as drop.
    static QString M(TScriptMode Mode)
    {
        if (Mode == sCreate) {
            return QStringLiteral("create");
        }
        return Mode == sAlter ? QStringLiteral("alter") : QStringLiteral("drop");
    }
    void Log(const char* Writer, const QStringList& Args)
    {
        // For example, Log("Perm", {"TP", "T", "drop"}) appends "Perm(TP,T,drop)".
        Calls << QString::fromLatin1(Writer) + u'(' + Args.join(u',') + u')';
    }

    void DescribeScriptAsCreate(TBasicObject* O, bool Add) override { Log("AsCreate", {N(O), B(Add)}); }
    void DescribePropsScript(TBasicObject* P, TBasicObject* O, TScriptMode Mode) override
    {
        Log("Props", {N(P), N(O), M(Mode)});
    }
    void DescribePermScript(TBasicObject* P, TBasicObject* O, TScriptMode Mode) override
    {
        Log("Perm", {N(P), N(O), M(Mode)});
    }
    void DescribeRawTableItemScript(TBasicObject* S, TBasicObject* T, TBasicObject* SP, TBasicObject* TP,
                                    TScriptMode Mode, TDescription Action, bool Redo) override
    {
        // The arguments print in the order source, target, source parent, target parent, mode,
        // action name and Redo flag. That order is why the tables read
        // "RawTable(S,T,SP,TP,drop,tdDropIndex,0)".
        Log("RawTable", {N(S), N(T), N(SP), N(TP), M(Mode), StepText(Action), B(Redo)});
    }
    void DescribeRawObjectItemScript(TBasicObject* S, TBasicObject* T, TBasicObject* SP, TBasicObject* TP,
                                     TScriptMode Mode, TDescription Action) override
    {
        Log("RawObject", {N(S), N(T), N(SP), N(TP), M(Mode), StepText(Action)});
    }
    void DescribeSearchListOff(TBasicObject* O, TBasicObject* P) override { Log("SearchListOff", {N(O), N(P)}); }
    // Answers true, as a writer that succeeded would, so the dispatch carries on past it.
    bool DescribeSchemaBoundAlter(TBasicObject* O, bool Remove) override
    {
        Log("SchemaBoundAlter", {N(O), B(Remove)});
        return true;
    }
    void DescribeTableChangeScript(TBasicObject* P) override { Log("TableChange", {N(P)}); }
    void DescribeScriptAsDrop(TBasicObject* O) override { Log("AsDrop", {N(O)}); }
    void DescribeDefaultDrop(TBasicObject* O) override { Log("DefaultDrop", {N(O)}); }
    void DescribeUnbindUDT(TBasicObject* O) override { Log("UnbindUDT", {N(O)}); }
    // The dependency item is ignored and only the direction is logged. UDTColumnChange(0) is the
    // down step and UDTColumnChange(1) the up step.
    void DescribeUDTColumnChange(TDependItem*, bool Up) override { Log("UDTColumnChange", {B(Up)}); }
    void DescribeSysVersioning(TBasicObject* O, TBasicObject* P, bool On) override
    {
        Log("SysVersioning", {N(O), N(P), B(On)});
    }
    void DescribeXMLCollectionColumns(TBasicObject* O, TBasicObject* P, bool Restore) override
    {
        Log("XMLCollectionColumns", {N(O), N(P), B(Restore)});
    }
    void DescribeTableRecreate(TBasicObject* S, TBasicObject* T, bool Keep) override
    {
        Log("TableRecreate", {N(S), N(T), B(Keep)});
    }
    void DescribeRoleMembers(TBasicObject* S, TBasicObject* T) override { Log("RoleMembers", {N(S), N(T)}); }
    void DescribeObjectAlter(TBasicObject* S, TBasicObject* T) override { Log("ObjectAlter", {N(S), N(T)}); }
    void DescribeAlterDBChangeTrack(TBasicObject* O) override { Log("AlterDBChangeTrack", {N(O)}); }
    void DescribeSetFileStream(TBasicObject* O, TBasicObject* SP, TBasicObject* TP) override
    {
        Log("SetFileStream", {N(O), N(SP), N(TP)});
    }
    void DescribeSpecialSchema(TBasicObject* O) override { Log("SpecialSchema", {N(O)}); }
    void DescribeTableItems(TBaseList* Alter, TBaseObject* S, TBaseObject* T) override
    {
        // Prints "alter list" only when the list passed is the manager's own AlterList(). Any
        // other list prints "?", so the table expectations also check which list the dispatch
        // handed over.
        Log("TableItems", {Alter == AlterList() ? QStringLiteral("alter list") : QStringLiteral("?"), N(S), N(T)});
    }
    void DescribeUDTAsAlter(TBasicObject* S, TBasicObject* T) override { Log("UDTAsAlter", {N(S), N(T)}); }
    void DescribeDisableTrigger(TBasicObject* O) override { Log("DisableTrigger", {N(O)}); }
    void DescribeEnableTrigger(TBasicObject* O) override { Log("EnableTrigger", {N(O)}); }
    void DescribeDDLTriggerState(TBasicObject* O, bool Enable) override { Log("DDLTriggerState", {N(O), B(Enable)}); }
    void DescribeEarlyDrop(TBasicObject* O) override { Log("EarlyDrop", {N(O)}); }
    QString DescribeAlterAuth(TBasicObject* O) override { return Logged("AlterAuth", O); }
    QString DescribeCommonAlter(TBasicObject* O) override { return Logged("CommonAlter", O); }
    void DescribeDropAllProps(TBasicObject* O) override { Log("DropAllProps", {N(O)}); }
    QString DescribeDropAllTriggers(TBasicObject* O) override { return Logged("DropAllTriggers", O); }
    QString DescribeDropAllIndexes(TBasicObject* O) override { return Logged("DropAllIndexes", O); }
    // Answers true and returns no text. That is why tdDropAllFKs is listed with Answers false.
    bool DescribeDropAllFKs(TBasicObject* O) override
    {
        Log("DropAllFKs", {N(O)});
        return true;
    }
    QString DescribeDropFK(TBasicObject* O) override { return Logged("DropFK", O); }
    void DescribeUnbindDefault(TBasicObject* O) override { Log("UnbindDefault", {N(O)}); }
    QString DescribeRuleUnbind(TBasicObject* O) override { return Logged("RuleUnbind", O); }
    void DescribeViewRefresh(TBasicObject* O) override { Log("ViewRefresh", {N(O)}); }
    void DescribeObjectDrop(TBasicObject* O) override { Log("ObjectDrop", {N(O)}); }
    void DescribeDropCEK(TBasicObject* O) override { Log("DropCEK", {N(O)}); }
    QString DescribeCreateFK(TBasicObject* O) override { return Logged("CreateFK", O); }
    QString DescribeCreateFKNoCheck(TBasicObject* O) override { return Logged("CreateFKNoCheck", O); }
    QString DescribeTriggers(TBasicObject* O) override { return Logged("Triggers", O); }
    QString DescribeCreateChecks(TBasicObject* O) override { return Logged("CreateChecks", O); }
    void DescribeColumnDefault(TBasicObject* O) override { Log("ColumnDefault", {N(O)}); }
    QString Describe_CreateAllExtProps(TBasicObject* O) override { return Logged("CreateAllExtProps", O); }
    void DescribeExtPropsAndPerms(TBasicObject* O) override { Log("ExtPropsAndPerms", {N(O)}); }
    QString DescribeCreateAllIndexes(TBasicObject* O) override { return Logged("CreateAllIndexes", O); }
    void DescribeReBind(TBasicObject* O) override { Log("ReBind", {N(O)}); }
    void DescribeRefreshObject(TBasicObject* O) override { Log("RefreshObject", {N(O)}); }

private:
    // Writers whose text is the answer answer their own call.
    QString Logged(const char* Writer, TBasicObject* O)
    {
        // The writer's answer is its own logged call. A test can therefore check that the text
        // returned by Describe came from this writer and not from some other source.
        Log(Writer, {N(O)});
        return Calls.last();
    }
};

// Each test builds its own fixture, so Calls and AlterList start empty. Schema is declared before
// Manager, and members initialise in declaration order, so Schema exists when Manager takes its
// address.
class DispatchFixture {
public:
    DispatchFixture() : Manager(&Schema)
    {
        S.SetColName(QStringLiteral("S"));
        T.SetColName(QStringLiteral("T"));
        // Only these four objects have labels; every other pointer a writer receives prints as
        // nil.
        Manager.Names = {{&S, QStringLiteral("S")}, {&T, QStringLiteral("T")}, {&SP, QStringLiteral("SP")},
                         {&TP, QStringLiteral("TP")}};
    }
    // A step with source S of SP and target T of TP.
    std::unique_ptr<TDependItem> Item(TDescription Drop, TDescription Create, bool UseTarget)
    {
        // The item holds the source S in SP and the target T in TP. UseTarget is passed through
        // unchanged, and the create-side table shows its effect: the target takes the source's
        // place in the call.
        auto item = std::make_unique<TDependItem>(&S, &SP, &T, &TP, UseTarget);
        item->DropAction = Drop;
        item->CreateAction = Create;
        return item;
    }

    TSQL2016Schema Schema;
    TColumn S;
    TColumn T;
    // Tables, so that a column step may stand in for its unbound column.
    TBaseTable SP;
    TBaseTable TP;
    TSpyManager Manager;
};

// One row of a dispatch table: the step value, the expected joined calls, and optionally what is
// expected when UseTarget is set.
struct StepCase {
    StepCase(TDescription AStep, const char* ACall, const char* ATargetCall = "")
        : Step(AStep), Call(ACall), TargetCall(ATargetCall)
    {
    }
    TDescription Step;
    // The joined writer calls the step must produce. An empty string means no writer may be called
    // at all.
    const char* Call;
    // With UseTarget set; "" when it reads as Call.
    const char* TargetCall;
};

// ---------------------------------------------------------------------------
// Drop side

class DropDispatchTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(DropDispatchTest, ReachesItsWriter)
{
    DispatchFixture fx;
    // Only the drop action is set and the create action is tdNone. Describe with true runs the
    // drop side, which reads DropAction.
    auto item = fx.Item(GetParam().Step, tdNone, false);
    fx.Manager.Describe(item.get(), true);
    // The calls are joined with spaces, so an extra or missing call changes the string and fails
    // the comparison.
    EXPECT_EQ(fx.Manager.Calls.join(u' '), QString::fromUtf8(GetParam().Call))
        << StepText(GetParam().Step).toStdString();
}

// Names each instance after its step, for example
// Steps/DropDispatchTest.ReachesItsWriter/tdDropIndex. Enumerator names are valid test name
// characters.
std::string StepName(const ::testing::TestParamInfo<StepCase>& Info)
{
    return StepText(Info.param.Step).toStdString();
}

// On the drop side every writer receives the target T and its parent TP. tdNone and tdAlterColumn
// produce no call. Values the step table does not take, such as tdDropTable or tdDropRefFK, fall
// through to the description dispatch with the target.
INSTANTIATE_TEST_SUITE_P(
    Steps, DropDispatchTest,
    ::testing::Values(
        StepCase{tdNone, ""}, StepCase{tdAlterColumn, ""}, StepCase{tdCreateRole, "AsCreate(T,1)"},
        StepCase{tdDropProperty, "Props(TP,T,drop)"}, StepCase{tdReallyDropProperty, "Props(TP,T,drop)"},
        StepCase{tdDropPerm, "Perm(TP,T,drop)"},
        StepCase{tdDropSecXMLIndex, "RawTable(S,T,SP,TP,drop,tdDropSecXMLIndex,0)"},
        StepCase{tdDropXMLIndex, "RawTable(S,T,SP,TP,drop,tdDropXMLIndex,0)"},
        StepCase{tdDropViewSecIndex, "RawTable(S,T,SP,TP,drop,tdDropViewSecIndex,0)"},
        StepCase{tdDropFullTextIndex, "RawTable(S,T,SP,TP,drop,tdDropFullTextIndex,0)"},
        StepCase{tdDropFullTextIndexCol, "RawTable(S,T,SP,TP,drop,tdDropFullTextIndexCol,0)"},
        StepCase{tdDropViewIndex, "RawTable(S,T,SP,TP,drop,tdDropViewIndex,0)"},
        StepCase{tdDropConstraint, "RawTable(S,T,SP,TP,drop,tdDropConstraint,0)"},
        StepCase{tdDropComputedColumn, "RawTable(S,T,SP,TP,drop,tdDropComputedColumn,0)"},
        StepCase{tdDropSpatialIndex, "RawTable(S,T,SP,TP,drop,tdDropSpatialIndex,0)"},
        StepCase{tdDropIndex, "RawTable(S,T,SP,TP,drop,tdDropIndex,0)"},
        StepCase{tdDropPK, "RawTable(S,T,SP,TP,drop,tdDropPK,0)"},
        StepCase{tdDropTrigger, "RawTable(S,T,SP,TP,drop,tdDropTrigger,0)"},
        StepCase{tdDropTableItem, "RawTable(S,T,SP,TP,drop,tdDropTableItem,0)"},
        StepCase{tdSearchListOff, "SearchListOff(T,TP)"},
        StepCase{tdDropFullTextVIndex, "RawObject(S,T,SP,TP,drop,tdDropFullTextVIndex)"},
        StepCase{tdDropViewTrigger, "RawObject(S,T,SP,TP,drop,tdDropViewTrigger)"},
        StepCase{tdDropObjectItem, "RawObject(S,T,SP,TP,drop,tdDropObjectItem)"},
        StepCase{tdDropSchemaBoundView, "SchemaBoundAlter(T,1)"}, StepCase{tdDropTblChange, "TableChange(TP)"},
        StepCase{tdDropDependObject, "AsDrop(T)"}, StepCase{tdDropSPLItem, "AsDrop(T)"},
        StepCase{tdDropAssembly, "AsDrop(T)"}, StepCase{tdDropUDT, "AsDrop(T)"},
        StepCase{tdDropDefault, "DefaultDrop(T)"}, StepCase{tdUnBindUDT, "UnbindUDT(T)"},
        StepCase{tdAlterDownUDT, "UDTColumnChange(0)"}, StepCase{tdStopIndexVer, "SysVersioning(T,TP,0)"},
        StepCase{tdFixColsForDropSchemaCol, "XMLCollectionColumns(T,TP,0)"},
        StepCase{tdRecreateTableNoEnc, "TableRecreate(S,T,0)"}, StepCase{tdAlterRoleMember, "RoleMembers(S,T)"},
        StepCase{tdAlterObject, "ObjectAlter(S,T)"}, StepCase{tdAlterDBChangeTrack, "AlterDBChangeTrack(T)"},
        // Any other value goes to the description dispatch with the target.
        StepCase{tdDropTable, "AsDrop(T)"}, StepCase{tdStopDDLTrigger, "DDLTriggerState(T,0)"},
        StepCase{tdDropRefFK, "DropFK(T)"}),
    StepName);

TEST(DropDispatchTest, ARedoneTableItemSaysSo)
{
    DispatchFixture fx;
    // Same step as in the table, but with tdCreateTableItem as the create action. The drop of the
    // index is then reported with Redo set to 1 instead of 0.
    auto item = fx.Item(tdDropIndex, tdCreateTableItem, false);
    fx.Manager.Describe(item.get(), true);
    EXPECT_EQ(fx.Manager.Calls, QStringList{"RawTable(S,T,SP,TP,drop,tdDropIndex,1)"});
}

TEST(DropDispatchTest, WithoutATargetTheSourceIsDescribed)
{
    DispatchFixture fx;
    // Without a target the dispatch cannot describe T, so AsDrop receives the source S instead.
    TDependItem item(&fx.S, &fx.SP, nullptr, &fx.TP, false);
    item.DropAction = tdDropTable;
    fx.Manager.Describe(&item, true);
    EXPECT_EQ(fx.Manager.Calls, QStringList{"AsDrop(S)"});
}

// ---------------------------------------------------------------------------
// Create side

class CreateDispatchTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(CreateDispatchTest, ReachesItsWriterFromSourceOrTarget)
{
    const StepCase& c = GetParam();
    // Each case runs twice, once with the source and once with the target, each pass on a fresh
    // fixture so the calls of one pass do not leak into the other.
    for (const bool useTarget : {false, true}) {
        DispatchFixture fx;
        auto item = fx.Item(tdNone, c.Step, useTarget);
        fx.Manager.Describe(item.get(), false);
        // TargetCall applies only when UseTarget is set and the case gives one. For example,
        // tdCreateRole expects AsCreate(S,1) then AsCreate(T,1). tdSetFileStream has no
        // TargetCall, so both passes expect SetFileStream(S,SP,TP).
        const char* expected = (useTarget && c.TargetCall && *c.TargetCall) ? c.TargetCall : c.Call;
        EXPECT_EQ(fx.Manager.Calls.join(u' '), QString::fromUtf8(expected))
            << StepText(c.Step).toStdString() << (useTarget ? " from the target" : "");
    }
}

// On the create side the source S and its parent SP are described. Where a row gives a TargetCall,
// UseTarget puts T and TP in their place, as in RawTable(T,T,TP,TP,...). tdDropTableItem as a
// create action still writes a drop, with tdNone as the action name.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreateDispatchTest,
    ::testing::Values(
        StepCase{tdNone, ""}, StepCase{tdCreateRole, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateSchema, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreatePartition, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateAssembly, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateCMK, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateCEK, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateSequence, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateSchemaCollection, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateUDTObject, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateObject, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateQueue, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateService, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateMessageType, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateView, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateSPLItem, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateSecPolicy, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdCreateCatalog, "AsCreate(S,1)", "AsCreate(T,1)"},
        StepCase{tdDropTableItem, "RawTable(S,T,SP,TP,drop,tdNone,0)"},
        StepCase{tdSetFileStream, "SetFileStream(S,SP,TP)"},
        StepCase{tdCreateSpecialSchema, "SpecialSchema(S)", "SpecialSchema(T)"},
        StepCase{tdAlterAssembly, "RawObject(S,T,SP,TP,alter,tdAlterAssembly)"},
        StepCase{tdAlterObjectItem, "RawObject(S,T,SP,TP,alter,tdAlterObjectItem)"},
        StepCase{tdCreateEarlyArchiveObject, "TableRecreate(S,T,1)"}, StepCase{tdRecreateTable, "TableRecreate(S,T,1)"},
        StepCase{tdCreateArchiveObject, "TableRecreate(S,T,1)"},
        StepCase{tdRecreateTableNoEnc, "TableRecreate(S,T,0)"},
        StepCase{tdRetColsForDropCollect, "XMLCollectionColumns(S,SP,1)"},
        StepCase{tdUpdateTableCreates, "TableItems(alter list,SP,TP)", "TableItems(alter list,TP,TP)"},
        StepCase{tdUpdateTableDrops, "TableItems(alter list,SP,TP)", "TableItems(alter list,TP,TP)"},
        StepCase{tdAlterTableItem, "RawTable(S,T,SP,TP,alter,tdAlterTableItem,0)",
                 "RawTable(T,T,TP,TP,alter,tdAlterTableItem,0)"},
        StepCase{tdAlterTableItemEx, "RawTable(S,T,SP,TP,alter,tdAlterTableItemEx,0)",
                 "RawTable(T,T,TP,TP,alter,tdAlterTableItemEx,0)"},
        StepCase{tdAlterFullTextIndex, "RawTable(S,T,SP,TP,alter,tdAlterFullTextIndex,0)",
                 "RawTable(T,T,TP,TP,alter,tdAlterFullTextIndex,0)"},
        StepCase{tdCreateTablePK, "RawTable(S,T,SP,TP,create,tdCreateTablePK,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateTablePK,0)"},
        StepCase{tdCreateTableItem, "RawTable(S,T,SP,TP,create,tdCreateTableItem,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateTableItem,0)"},
        StepCase{tdCreateTrigger, "RawTable(S,T,SP,TP,create,tdCreateTrigger,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateTrigger,0)"},
        StepCase{tdBindRule, "RawTable(S,T,SP,TP,create,tdBindRule,0)", "RawTable(T,T,TP,TP,create,tdBindRule,0)"},
        StepCase{tdCreateXMLIndex, "RawTable(S,T,SP,TP,create,tdCreateXMLIndex,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateXMLIndex,0)"},
        StepCase{tdCreatePXMLIndex, "RawTable(S,T,SP,TP,create,tdCreatePXMLIndex,0)",
                 "RawTable(T,T,TP,TP,create,tdCreatePXMLIndex,0)"},
        StepCase{tdCreateSecXMLIndex, "RawTable(S,T,SP,TP,create,tdCreateSecXMLIndex,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateSecXMLIndex,0)"},
        StepCase{tdCreateSecSecXMLIndex, "RawTable(S,T,SP,TP,create,tdCreateSecSecXMLIndex,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateSecSecXMLIndex,0)"},
        StepCase{tdCreateFullTextIndex, "RawTable(S,T,SP,TP,create,tdCreateFullTextIndex,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateFullTextIndex,0)"},
        StepCase{tdCreateFullTextIndexCol, "RawTable(S,T,SP,TP,create,tdCreateFullTextIndexCol,0)",
                 "RawTable(T,T,TP,TP,create,tdCreateFullTextIndexCol,0)"},
        StepCase{tdDropConstraintLater, "RawTable(S,T,SP,TP,create,tdDropConstraintLater,0)",
                 "RawTable(T,T,TP,TP,create,tdDropConstraintLater,0)"},
        StepCase{tdCreateObjectItem, "RawObject(S,T,SP,TP,create,tdCreateObjectItem)"},
        StepCase{tdCreateViewTrigger, "RawObject(S,T,SP,TP,create,tdCreateViewTrigger)"},
        StepCase{tdCreateRule, "RawObject(S,T,SP,TP,create,tdCreateRule)"},
        StepCase{tdCreateViewIndex, "RawObject(S,T,SP,TP,create,tdCreateViewIndex)"},
        StepCase{tdCreateSecViewIndex, "RawObject(S,T,SP,TP,create,tdCreateSecViewIndex)"},
        StepCase{tdAlterDefObject, "ObjectAlter(S,T)", "ObjectAlter(T,T)"},
        StepCase{tdAlterDefView, "ObjectAlter(S,T)", "ObjectAlter(T,T)"},
        StepCase{tdAlterObject, "ObjectAlter(S,T)", "ObjectAlter(T,T)"},
        StepCase{tdAlterCatalog, "ObjectAlter(S,T)", "ObjectAlter(T,T)"},
        StepCase{tdAlterRoleMember, "RoleMembers(S,T)"},
        StepCase{tdAlterUDTObject, "UDTAsAlter(S,T)", "UDTAsAlter(T,T)"},
        StepCase{tdAlterUpUDT, "UDTColumnChange(1)"},
        StepCase{tdCreateSchemaBoundView, "SchemaBoundAlter(S,0)", "SchemaBoundAlter(T,0)"},
        StepCase{tdStartIndexVer, "SysVersioning(S,SP,1)"},
        StepCase{tdAlterExtProp, "Props(SP,S,alter)", "Props(TP,T,alter)"},
        StepCase{tdCreateExtProp, "Props(SP,S,create)", "Props(TP,T,create)"},
        StepCase{tdAlterPerm, "Perm(SP,S,alter)", "Perm(TP,T,alter)"},
        StepCase{tdCreatePerm, "Perm(SP,S,create)", "Perm(TP,T,create)"},
        // Any other value goes to the description dispatch.
        StepCase{tdCreateTriggers, "Triggers(S)", "Triggers(T)"},
        StepCase{tdStartDDLTrigger, "DDLTriggerState(S,1)", "DDLTriggerState(T,1)"}),
    StepName);

TEST(CreateDispatchTest, ColumnStepsQueueColumnChanges)
{
    DispatchFixture fx;
    // Column steps call no writer. Each one queues a TChangeItem on the manager's AlterList, and
    // the three steps accumulate in order on the same fixture.
    for (const TDescription step : {tdCreateColumn, tdAlterColumn, tdDropColumn}) {
        auto item = fx.Item(tdNone, step, false);
        fx.Manager.Describe(item.get(), false);
    }
    const TBaseList& changes = *fx.Manager.AlterList();
    ASSERT_EQ(changes.Count(), 3);
    const auto* add = changes.ItemAs<TChangeItem>(0);
    const auto* alter = changes.ItemAs<TChangeItem>(1);
    const auto* drop = changes.ItemAs<TChangeItem>(2);
    // Action 1 is the added column, which carries only the source side; 2 is the altered one; 3 is
    // the dropped one, which carries only the target side.
    EXPECT_EQ(add->Action, 1);
    EXPECT_EQ(add->SrcItem, &fx.S);
    EXPECT_EQ(add->TgtItem, nullptr);
    EXPECT_EQ(add->SrcTable, &fx.SP);
    EXPECT_EQ(alter->Action, 2);
    EXPECT_EQ(alter->TgtItem, &fx.T);
    EXPECT_EQ(drop->Action, 3);
    EXPECT_EQ(drop->SrcItem, nullptr);
    EXPECT_EQ(drop->TgtItem, &fx.T);
    EXPECT_EQ(drop->TgtTable, &fx.TP);
    // Queuing is the whole effect of these steps; nothing was written.
    EXPECT_TRUE(fx.Manager.Calls.isEmpty());
}

TEST(CreateDispatchTest, ScriptsAsCreateOnlyNewItemsOutsideTheFinalScript)
{
    DispatchFixture fx;
    // With AsFinalScript set, a create step is still written as a create, but with Add printed as
    // 0 instead of 1.
    fx.Manager.AsFinalScript = true;
    auto item = fx.Item(tdNone, tdCreateView, false);
    fx.Manager.Describe(item.get(), false);
    EXPECT_EQ(fx.Manager.Calls, QStringList{"AsCreate(S,0)"});
}

// ---------------------------------------------------------------------------
// Description dispatch

struct DescriptionCase {
    TDescription Value;
    // The expected joined writer call for this value.
    const char* Call;
    // The writer's text is the answer.
    bool Answers;
};

class DescriptionDispatchTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionDispatchTest, ReachesItsWriter)
{
    DispatchFixture fx;
    // This Describe overload takes an object and a value directly and returns the writer's text.
    // Writers that return nothing leave the answer empty.
    const QString answer = fx.Manager.Describe(&fx.T, GetParam().Value);
    EXPECT_EQ(fx.Manager.Calls.join(u' '), QString::fromUtf8(GetParam().Call));
    // When Answers is true, the answer must equal the logged call, because Logged returns
    // Calls.last(). Otherwise it must be empty.
    EXPECT_EQ(answer, GetParam().Answers ? QString::fromUtf8(GetParam().Call) : QString());
}

// Several values share one writer: every plain drop goes to AsDrop, both auth values go to
// AlterAuth, and unbinding or dropping a rule both go to RuleUnbind.
INSTANTIATE_TEST_SUITE_P(
    Values, DescriptionDispatchTest,
    ::testing::Values(
        DescriptionCase{tdDisableTrigger, "DisableTrigger(T)", false},
        DescriptionCase{tdStopDDLTrigger, "DDLTriggerState(T,0)", false},
        DescriptionCase{tdStartDDLTrigger, "DDLTriggerState(T,1)", false},
        DescriptionCase{tdDropDDLTrigger, "AsDrop(T)", false}, DescriptionCase{tdDropSecPolicy, "AsDrop(T)", false},
        DescriptionCase{tdDropSequence, "AsDrop(T)", false}, DescriptionCase{tdDropDependObject, "AsDrop(T)", false},
        DescriptionCase{tdDropTable, "AsDrop(T)", false}, DescriptionCase{tdDropSBFunc, "AsDrop(T)", false},
        DescriptionCase{tdDropObject, "AsDrop(T)", false}, DescriptionCase{tdDropService, "AsDrop(T)", false},
        DescriptionCase{tdDropContract, "AsDrop(T)", false}, DescriptionCase{tdDropQueue, "AsDrop(T)", false},
        DescriptionCase{tdDropMessageType, "AsDrop(T)", false}, DescriptionCase{tdDropCatalog, "AsDrop(T)", false},
        DescriptionCase{tdDropCMK, "AsDrop(T)", false}, DescriptionCase{tdDropSchemaCollection, "AsDrop(T)", false},
        DescriptionCase{tdDropPartitionFLater, "AsDrop(T)", false},
        DescriptionCase{tdDropPartitionLater, "AsDrop(T)", false}, DescriptionCase{tdDropRole, "AsDrop(T)", false},
        DescriptionCase{tdDropSchemaCollectionLater, "AsDrop(T)", false},
        DescriptionCase{tdDropSchema, "AsDrop(T)", false}, DescriptionCase{tdDropUser, "AsDrop(T)", false},
        DescriptionCase{tdEarlyDropRole, "EarlyDrop(T)", false}, DescriptionCase{tdAlterAuth, "AlterAuth(T)", true},
        DescriptionCase{tdCreateAuth, "AlterAuth(T)", true}, DescriptionCase{tdAlterCommon, "CommonAlter(T)", true},
        DescriptionCase{tdDropAllProps, "DropAllProps(T)", false},
        DescriptionCase{tdDropAllTriggers, "DropAllTriggers(T)", true},
        DescriptionCase{tdDropAllIndexes, "DropAllIndexes(T)", true},
        DescriptionCase{tdDropAllFKs, "DropAllFKs(T)", false}, DescriptionCase{tdDropRefFK, "DropFK(T)", true},
        DescriptionCase{tdUnbindDefault, "UnbindDefault(T)", false},
        DescriptionCase{tdUnbindRule, "RuleUnbind(T)", true}, DescriptionCase{tdDropRule, "RuleUnbind(T)", true},
        DescriptionCase{tdDropRefreshView, "ViewRefresh(T)", false},
        DescriptionCase{tdDropView, "ObjectDrop(T)", false}, DescriptionCase{tdDropTmpView, "ObjectDrop(T)", false},
        DescriptionCase{tdDropCEK, "DropCEK(T)", false}, DescriptionCase{tdCreateRefFK, "CreateFK(T)", true},
        DescriptionCase{tdNoCheckCreateRefFK, "CreateFKNoCheck(T)", true},
        DescriptionCase{tdCreateTriggers, "Triggers(T)", true},
        DescriptionCase{tdCreateChecks, "CreateChecks(T)", true},
        DescriptionCase{tdCreateDefault, "ColumnDefault(T)", false},
        DescriptionCase{tdBindDefault, "ColumnDefault(T)", false},
        DescriptionCase{tdCreateExtProps, "CreateAllExtProps(T)", true},
        DescriptionCase{tdCreatePerms, "ExtPropsAndPerms(T)", false},
        DescriptionCase{tdCreateAllIndexes, "CreateAllIndexes(T)", true},
        DescriptionCase{tdEnableTrigger, "EnableTrigger(T)", false},
        DescriptionCase{tdAlterExtProp, "Props(T,T,alter)", false}, DescriptionCase{tdReBind, "ReBind(T)", false},
        DescriptionCase{tdRefreshObjMod, "RefreshObject(T)", false}),
    [](const auto& Info) { return StepText(Info.param.Value).toStdString(); });

// tdDropProperty has a writer on the drop-step side, where it reaches Props, but none in the
// description dispatch. Here it raises EScriptError carrying the enumerator's name.
TEST(DescriptionDispatchTest, AValueNoWriterTakesRaisesWithItsIdentifier)
{
    DispatchFixture fx;
    try {
        fx.Manager.Describe(&fx.T, tdDropProperty);
        // Reached only if nothing was thrown. An exception of another type escapes the catch and
        // fails the test as well.
        FAIL();
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "No Description found tdDropProperty");
    }
}

TEST(DescriptionDispatchTest, ANilObjectStillReachesTheDdlTriggerWriter)
{
    DispatchFixture fx;
    // The null object is passed straight on to the DDL trigger writer, which logs it as nil.
    fx.Manager.Describe(nullptr, tdStopDDLTrigger);
    EXPECT_EQ(fx.Manager.Calls, QStringList{"DDLTriggerState(nil,0)"});
}

TEST(DescriptionDispatchTest, AValueTheBaseAnswersEmptyStaysEmpty)
{
    DispatchFixture fx;
    // tdColumn and tdTable answer empty without any writer being called, with an object or with
    // nullptr alike.
    EXPECT_EQ(fx.Manager.Describe(&fx.T, tdColumn), QString());
    EXPECT_EQ(fx.Manager.Describe(nullptr, tdTable), QString());
    EXPECT_TRUE(fx.Manager.Calls.isEmpty());
}

} // namespace

}  // namespace sql_script_dispatch_test
