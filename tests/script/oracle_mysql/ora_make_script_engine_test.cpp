/*
 * Tests how the Oracle make-script engine turns compare results into planned steps and into script
 * text. Each test builds source and target objects through TOraEngineFixture and wraps them in
 * compare results. It records those results with an object kind, then either calls Plan and reads
 * Steps(), or calls Prepare and then GenerateScript or GenerateSingleScript. In the expected steps
 * a phase word comes first, then the step name and the object name, and a drop and create pair for
 * one object is joined by "+". Parameterized suites cover each kind for objects only in the
 * target, only in the source, and on both sides, while plain tests cover dependants, errors,
 * section order and the single-script mode.
 */
#include "script/oracle_mysql/ora_make_script_engine.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/schema_script_manager.h"
#include "model/catalog.h"
#include "model/extended_property.h"
#include "model/index.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"
#include "model/permission.h"
#include "ora_engine_fixture.h"
#include "project/options/script_options.h"
#include "script/base_script.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ora_make_script_engine_test {

namespace {

// Builds a permission part of class TOraclePermission whose Column holds the given name, so that
// steps for it show up under that name.
TPermission* Permission(TOraEngineFixture& Run, const QString& Name)
{
    auto* permission = Run.MakePart<TPermission>(QStringLiteral("TOraclePermission"));
    permission->Column = Name;
    return permission;
}

// Builds an index part whose clustered flag decides which step the view tests expect: a clustered
// index gets tdCreateViewIndex, a non-clustered one gets the secondary-index steps.
TIndex* Index(TOraEngineFixture& Run, const QString& Name, bool Clustered)
{
    auto* index = Run.MakePart<TIndex>(QStringLiteral("TOracleIndex"));
    index->SetIndexName(Name);
    index->IsClustered = Clustered;
    return index;
}

// A result of two objects of one class, named X, modified.
TCompareResult* Pair(TOraEngineFixture& Run, const QString& ClassName)
{
    // The source object gets id 101 and true, the target gets id 201 and false, so dependency
    // tests can point target ids such as 202 at 201.
    return Run.Result(osModified, Run.Object(ClassName, QStringLiteral("X"), 101, true),
                      Run.Object(ClassName, QStringLiteral("X"), 201, false));
}

// ---------------------------------------------------------------------------
// Objects only in the target (dropped) and only in the source (created)

struct TKindCase {
    // Used both as the gtest parameter name and as the printed label, so each Title must be unique
    // within one instantiation and hold only letters, digits or underscores.
    const char* Title;
    // The kind the result is recorded with; it may differ from the object's class, as the
    // CatalogKindOfNoCatalog case shows.
    TObjectType Kind;
    const char* ClassName;
    // Steps expected from Plan, in order; an empty list means the kind and class together yield no
    // step.
    QStringList Expected;
    // Runs on the single object before it is recorded, for flags a case needs on top of the
    // defaults; null means no extra setup.
    void (*Setup)(TBaseObject* Object) = nullptr;
};

// gtest calls this overload to print a parameter, so failure output shows the case title instead
// of raw bytes.
void PrintTo(const TKindCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OraDropKindTest : public ::testing::TestWithParam<TKindCase> {};

TEST_P(OraDropKindTest, PlansTheDropOfItsKind)
{
    const TKindCase& c = GetParam();
    TOraEngineFixture run;
    // Uses id 201 and false, as Pair does for the target side, so the object exists only in the
    // target and has to be dropped.
    TBaseObject* target = run.Object(QString::fromLatin1(c.ClassName), QStringLiteral("X"), 201, false);
    if (c.Setup) {
        c.Setup(target);
    }
    // osAdded with a null source stands for an object found only in the target, which is why every
    // expectation in this suite is a drop step.
    run.Record(run.Result(osAdded, nullptr, target), c.Kind);
    run.Plan();
    EXPECT_EQ(run.Steps(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OraDropKindTest,
    ::testing::Values(
        TKindCase{"Table", otTable, "TOracleTable", {"drop tdDropAllFKs HR.X", "drop tdDropTable HR.X"}},
        TKindCase{"SchemaBoundView",
                  otView,
                  "TOracleView",
                  {"drop tdDropSchemaBoundView HR.X", "drop tdDropView HR.X"},
                  [](TBaseObject* Object) { dynamic_cast<TOracleView*>(Object)->SchemaBound = true; }},
        TKindCase{"View", otView, "TOracleView", {"drop tdDropView HR.X"}},
        TKindCase{"Type", otUDT, "TOracleUDT", {"drop tdDropUDT HR.X"}},
        // Users and roles go late, after everything that uses them.
        TKindCase{"User", otUser, "TOracleUser", {"create tdDropUser HR.X"}},
        TKindCase{"Role", otRole, "TOracleRole", {"create tdDropRole HR.X"}},
        TKindCase{"Tablespace", otCatalog, "TOracleCatalog", {"drop tdDropCatalog HR.X"}},
        TKindCase{"DDLTrigger", otDDLTrigger, "TOracleTrigger", {"drop tdDropDDLTrigger HR.X"}},
        TKindCase{"XMLSchema",
                  otXMLSchemaCollection,
                  "TOraXMLSchemaCollection",
                  {"create tdDropSchemaCollectionLater HR.X from target"}},
        TKindCase{"Queue", otQueue, "TOracleQueue", {"drop tdDropQueue HR.X"}},
        TKindCase{"Schema", otSchema, "TOraDBSchema", {"create tdDropSchema HR.X from target"}},
        TKindCase{"Sequence", otSequence, "TOracleSequence", {"drop tdDropSequence HR.X"}},
        TKindCase{"Package", otPackage, "TOraclePackage", {"drop tdDropPackage HR.X"}},
        TKindCase{"PackageBody", otPackageBody, "TOraclePackageBody", {"drop tdDropPackBody HR.X"}},
        TKindCase{"Procedure", otSP, "TOracleStoredProcedure", {"drop tdDropObject HR.X"}},
        TKindCase{"Synonym", otSynonym, "TOracleSynonym", {"drop tdDropObject HR.X"}}),
    [](const ::testing::TestParamInfo<TKindCase>& Info) { return std::string(Info.param.Title); });

class OraCreateKindTest : public ::testing::TestWithParam<TKindCase> {};

TEST_P(OraCreateKindTest, PlansTheCreationOfItsKind)
{
    const TKindCase& c = GetParam();
    TOraEngineFixture run;
    // Uses id 101 and true, so the object exists only in the source and has to be created in the
    // target.
    TBaseObject* source = run.Object(QString::fromLatin1(c.ClassName), QStringLiteral("X"), 101, true);
    // osDeleted with a null target stands for an object found only in the source, which gives the
    // create steps expected below.
    run.Record(run.Result(osDeleted, source, nullptr), c.Kind);
    run.Plan();
    EXPECT_EQ(run.Steps(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OraCreateKindTest,
    ::testing::Values(TKindCase{"Table", otTable, "TOracleTable", {"create tdCreateObject HR.X"}},
                      TKindCase{"View", otView, "TOracleView", {"create tdCreateView HR.X"}},
                      TKindCase{"Type", otUDT, "TOracleUDT", {"create tdCreateUDTObject HR.X"}},
                      // A new role is made in the drop phase, before the grants to it.
                      TKindCase{"Role", otRole, "TOracleRole", {"drop tdCreateRole HR.X"}},
                      TKindCase{"Tablespace", otCatalog, "TOracleCatalog", {"create tdCreateCatalog HR.X"}},
                      TKindCase{"CatalogKindOfNoCatalog", otCatalog, "TOracleView", {}},
                      TKindCase{"XMLSchema",
                                otXMLSchemaCollection,
                                "TOraXMLSchemaCollection",
                                {"create tdCreateSchemaCollection HR.X"}},
                      TKindCase{"Queue", otQueue, "TOracleQueue", {"create tdCreateQueue HR.X"}},
                      TKindCase{"Schema", otSchema, "TOraDBSchema", {"create tdCreateSchema HR.X"}},
                      TKindCase{"Sequence", otSequence, "TOracleSequence", {"create tdCreateSequence HR.X"}},
                      TKindCase{"Package", otPackage, "TOraclePackage", {"create tdCreatePackage HR.X"}},
                      TKindCase{"PackageBody", otPackageBody, "TOraclePackageBody", {"create tdCreatePackBody HR.X"}},
                      TKindCase{"User", otUser, "TOracleUser", {"create tdCreateObject HR.X"}},
                      TKindCase{"Procedure", otSP, "TOracleStoredProcedure", {"create tdCreateObject HR.X"}}),
    [](const ::testing::TestParamInfo<TKindCase>& Info) { return std::string(Info.param.Title); });

// ---------------------------------------------------------------------------
// Objects on both sides

struct TModifiedCase {
    const char* Title;
    TObjectType Kind;
    // Passed to Record as the force flag; in the cases below it turns a procedure or schema change
    // into one create step, while a sequence still gets only an alter.
    bool Force;
    // Makes the result of the object X and what differs in it.
    TCompareResult* (*Make)(TOraEngineFixture& Run);
    QStringList Expected;
};

void PrintTo(const TModifiedCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OraModifiedKindTest : public ::testing::TestWithParam<TModifiedCase> {};

TEST_P(OraModifiedKindTest, PlansTheChangeOfItsKind)
{
    const TModifiedCase& c = GetParam();
    TOraEngineFixture run;
    // Make runs inside the fixture, so every object and part it builds belongs to this run.
    run.Record(c.Make(run), c.Kind, c.Force);
    run.Plan();
    EXPECT_EQ(run.Steps(), c.Expected);
}

// Puts one permission in each compare state to show how each state maps to a step.
TCompareResult* ViewPermissions(TOraEngineFixture& Run)
{
    TCompareResult* result = Pair(Run, QStringLiteral("TOracleView"));
    // A permission only in the target is planned as a drop in the drop phase.
    Run.SubResult(*result, "Permissions", osAdded, nullptr, Permission(Run, "DEL"));
    // A permission only in the source is planned as a create in the create phase.
    Run.SubResult(*result, "Permissions", osDeleted, Permission(Run, "INS"), nullptr);
    // A permission on both sides but changed is altered in place.
    Run.SubResult(*result, "Permissions", osModified, Permission(Run, "SEL"), Permission(Run, "SEL"));
    // An unchanged permission gives no step, so the expected list has three entries for four
    // parts.
    Run.SubResult(*result, "Permissions", osSame, Permission(Run, "UPD"), Permission(Run, "UPD"));
    return result;
}

// The definition change and the new target-only grant are used to compare a forced run, the
// DropAndRecreateObjects option and a plain run.
TCompareResult* ProcedureWithPermission(TOraEngineFixture& Run)
{
    TCompareResult* result = Pair(Run, QStringLiteral("TOracleStoredProcedure"));
    result->DefinitionModified = true;
    result->ModFieldsList = QStringLiteral("Definition,");
    Run.SubResult(*result, "Permissions", osAdded, nullptr, Permission(Run, "EXE"));
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    GeneralCase, OraModifiedKindTest,
    ::testing::Values(
        TModifiedCase{"ProcedureDefinition", otSP, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleStoredProcedure"));
                          // Marks the source as having an extended definition before the
                          // definition change, which gives the in-place tdAlterDefObject step
                          // rather than a drop and create.
                          dynamic_cast<TBaseDefinition*>(result->Source())->SetHasExtDef(true);
                          result->DefinitionModified = true;
                          return result;
                      },
                      {"create tdAlterDefObject HR.X"}},
        TModifiedCase{"ViewQuotedSetting", otView, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleView"));
                          // Only the Quoted field differs here, and the view gets tdAlterDefView
                          // instead of the generic alter step.
                          dynamic_cast<TBaseDefinition*>(result->Source())->SetHasExtDef(true);
                          result->ModFieldsList = QStringLiteral("Quoted,");
                          return result;
                      },
                      {"create tdAlterDefView HR.X"}},
        TModifiedCase{"SynonymField", otSynonym, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleSynonym"));
                          // A changed field on a synonym alone is enough for tdAlterDefObject.
                          result->ModFieldsList = QStringLiteral("TableName,");
                          return result;
                      },
                      {"create tdAlterDefObject HR.X"}},
        TModifiedCase{"ViewPermissions", otView, false, ViewPermissions,
                      {"drop tdDropPerm DEL", "create tdCreatePerm INS", "create tdAlterPerm SEL"}},
        TModifiedCase{"ViewTriggerAndIndexes", otView, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleView"));
                          // A trigger only in the target side of a view is dropped with the
                          // view-trigger step.
                          Run.SubResult(*result, "Triggers", osAdded, nullptr,
                                        Run.Object(QStringLiteral("TOracleTrigger"), "TR", 202, false));
                          // This deleted index is clustered, so its creation uses
                          // tdCreateViewIndex.
                          Run.SubResult(*result, "Indexes", osDeleted, Index(Run, "IX", true), nullptr);
                          // A modified non-clustered index is planned as a drop and create pair of
                          // secondary-index steps.
                          Run.SubResult(*result, "Indexes", osModified, Index(Run, "IY", false),
                                        Index(Run, "IY", false));
                          return result;
                      },
                      {"drop tdDropViewTrigger HR.TR", "create tdCreateViewIndex IX",
                       "drop tdDropViewSecIndex IY + create tdCreateSecViewIndex IY"}},
        // The view is altered whole once a part of it changed; a grant is
        // still its own step.
        TModifiedCase{"MaterializedView", otMaterializedView, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleMaterializedView"));
                          // The field change makes the whole materialized view altered, so the
                          // modified index gives no step of its own, while the deleted grant does.
                          result->ModFieldsList = QStringLiteral("RefreshMode,");
                          Run.SubResult(*result, "Indexes", osModified, Index(Run, "IX", false),
                                        Index(Run, "IX", false));
                          Run.SubResult(*result, "Permissions", osDeleted, Permission(Run, "SEL"), nullptr);
                          return result;
                      },
                      {"create tdAlterDefObject HR.X", "create tdCreatePerm SEL"}},
        TModifiedCase{"ForcedProcedure", otSP, true, ProcedureWithPermission, {"create tdCreateObject HR.X"}},
        TModifiedCase{"DropAndRecreateObjects", otSP, false,
                      [](TOraEngineFixture& Run) {
                          // Setting the option before the result is built makes a plain run behave
                          // like the forced case above, with one create step and no grant step.
                          Run.ScriptOptions().DropAndRecreateObjects = true;
                          return ProcedureWithPermission(Run);
                      },
                      {"create tdCreateObject HR.X"}},
        // The body changed beside a grant: both are scripted.
        TModifiedCase{"ProcedureWithoutOption", otSP, false, ProcedureWithPermission,
                      {"drop tdDropPerm EXE", "create tdAlterDefObject HR.X"}},
        // Only a part changed and no part has a step: the function is
        // altered once.
        TModifiedCase{"FunctionChangedInAPart", otFunction, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleUserFunction"));
                          // The flag alone, with only an unchanged permission below it, still
                          // gives one alter of the function.
                          result->SubPropertyModified = true;
                          Run.SubResult(*result, "Permissions", osSame, Permission(Run, "EXE"),
                                        Permission(Run, "EXE"));
                          return result;
                      },
                      {"create tdAlterDefObject HR.X"}},
        TModifiedCase{"TableTriggerEnabled", otTrigger, false,
                      [](TOraEngineFixture& Run) {
                          // For a table trigger a change to Enabled is an ordinary alter, unlike
                          // the DDL trigger cases that get enable or disable steps.
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleTrigger"));
                          result->ModFieldsList = QStringLiteral("Enabled,");
                          return result;
                      },
                      {"create tdAlterDefObject HR.X"}}),
    [](const ::testing::TestParamInfo<TModifiedCase>& Info) { return std::string(Info.param.Title); });

// Sets the two sides' Enabled flags opposite to each other, so the source value chooses between
// the enable and disable steps; Fields says which fields differ.
TCompareResult* DDLTrigger(TOraEngineFixture& Run, bool SourceEnabled, const QString& Fields)
{
    TCompareResult* result = Pair(Run, QStringLiteral("TOracleTrigger"));
    dynamic_cast<TTrigger*>(result->Source())->Enabled = SourceEnabled;
    dynamic_cast<TTrigger*>(result->Target())->Enabled = !SourceEnabled;
    result->ModFieldsList = Fields;
    return result;
}

// Puts two permissions P1 and P2 only on the target user, so that a plain run must drop both and
// then grant the source's permissions in one step.
TCompareResult* User(TOraEngineFixture& Run)
{
    TCompareResult* result = Pair(Run, QStringLiteral("TOracleUser"));
    auto* target = dynamic_cast<TOracleUser*>(result->Target());
    // Each permission is created here and moved into the target's list, so it is not built through
    // the fixture as Permission() does.
    for (const char* name : {"P1", "P2"}) {
        auto permission = std::make_unique<TOraclePermission>();
        permission->Column = QString::fromLatin1(name);
        target->Permissions()->Add(std::move(permission));
    }
    return result;
}

// Only the target owner is set; when it differs from HR the drop step is named with the target
// owner and the create with HR.
TCompareResult* Tablespace(TOraEngineFixture& Run, const QString& TargetOwner)
{
    TCompareResult* result = Pair(Run, QStringLiteral("TOracleCatalog"));
    dynamic_cast<TBaseObject*>(result->Target())->SetOwner(TargetOwner);
    return result;
}

// Builds a sequence pair whose changed fields are given as a comma-ended list, such as
// "IncValue,Cache,Cycle,".
TCompareResult* Sequence(TOraEngineFixture& Run, const QString& Fields)
{
    TCompareResult* result = Pair(Run, QStringLiteral("TOracleSequence"));
    result->ModFieldsList = Fields;
    return result;
}

// A second instantiation of the same suite; the prefix Kinds keeps its test names apart from
// GeneralCase.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OraModifiedKindTest,
    ::testing::Values(
        TModifiedCase{"DDLTriggerEnabledOnly", otDDLTrigger, false,
                      [](TOraEngineFixture& Run) { return DDLTrigger(Run, true, "Enabled,"); },
                      {"create tdEnableTrigger HR.X"}},
        TModifiedCase{"DDLTriggerDisabledOnly", otDDLTrigger, false,
                      [](TOraEngineFixture& Run) { return DDLTrigger(Run, false, "Enabled,"); },
                      {"create tdDisableTrigger HR.X"}},
        TModifiedCase{"DDLTriggerEnabledAndMore", otDDLTrigger, false,
                      [](TOraEngineFixture& Run) { return DDLTrigger(Run, true, "Enabled,Event,"); },
                      {"create tdEnableTrigger HR.X", "drop tdDropTrigger HR.X + create tdCreateTrigger HR.X"}},
        TModifiedCase{"DDLTriggerDefinition", otDDLTrigger, false,
                      [](TOraEngineFixture& Run) {
                          // A definition change outweighs the Enabled difference, and only the
                          // drop and create pair is expected.
                          TCompareResult* result = DDLTrigger(Run, true, "Enabled,");
                          result->DefinitionModified = true;
                          return result;
                      },
                      {"drop tdDropTrigger HR.X + create tdCreateTrigger HR.X"}},
        TModifiedCase{"UserDefinition", otUser, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = User(Run);
                          // With the definition changed, the user is altered in the drop phase and
                          // the target's extra permissions get no steps.
                          result->DefinitionModified = true;
                          return result;
                      },
                      {"drop tdAlterObject HR.X"}},
        TModifiedCase{"UserPermissions", otUser, false, User,
                      {"drop tdDropPerm P1", "drop tdDropPerm P2", "create tdCreatePerms HR.X"}},
        TModifiedCase{"TablespaceOwnerChanged", otCatalog, false,
                      [](TOraEngineFixture& Run) { return Tablespace(Run, "SYS"); },
                      {"drop tdDropObject SYS.X + create tdCreateCatalog HR.X"}},
        TModifiedCase{"TablespacePartChanged", otCatalog, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Tablespace(Run, "HR");
                          // The datafile part is built with the permission helper, since only its
                          // modified state matters; a changed part makes the tablespace dropped
                          // and created.
                          Run.SubResult(*result, "Datafiles", osModified, Permission(Run, "F"),
                                        Permission(Run, "F"));
                          return result;
                      },
                      {"drop tdDropObject HR.X + create tdCreateCatalog HR.X"}},
        TModifiedCase{"TablespaceAltered", otCatalog, false,
                      [](TOraEngineFixture& Run) { return Tablespace(Run, "HR"); },
                      {"create tdAlterObject HR.X"}},
        TModifiedCase{"TypeBody", otUDT, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleUDT"));
                          // A changed TypeBody among the fields makes the type dropped and
                          // created, as two separate steps.
                          result->ModFieldsList = QStringLiteral("Title,TypeBody,");
                          return result;
                      },
                      {"drop tdDropObject HR.X", "create tdCreateUDTObject HR.X"}},
        TModifiedCase{"TypeNullable", otUDT, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleUDT"));
                          // Only the source's Nullable flag is set, and that difference also
                          // forces the type to be dropped and recreated.
                          dynamic_cast<TUDT*>(result->Source())->Nullable = true;
                          return result;
                      },
                      {"drop tdDropObject HR.X", "create tdCreateUDTObject HR.X"}},
        TModifiedCase{"TypeGrants", otUDT, false,
                      [](TOraEngineFixture& Run) {
                          // Grant changes on a type are scripted as their own steps, and the type
                          // itself is left alone.
                          TCompareResult* result = Pair(Run, QStringLiteral("TOracleUDT"));
                          Run.SubResult(*result, "Permissions", osAdded, nullptr, Permission(Run, "EXE"));
                          Run.SubResult(*result, "Permissions", osModified, Permission(Run, "UND"),
                                        Permission(Run, "UND"));
                          return result;
                      },
                      {"drop tdDropPerm EXE", "create tdAlterPerm UND"}},
        TModifiedCase{"SchemaForced", otSchema, true,
                      [](TOraEngineFixture& Run) { return Pair(Run, QStringLiteral("TOraDBSchema")); },
                      {"create tdCreateObject HR.X"}},
        TModifiedCase{"SchemaField", otSchema, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOraDBSchema"));
                          // A changed field on a schema gives an alter of its definition.
                          result->ModFieldsList = QStringLiteral("SchemaName,");
                          return result;
                      },
                      {"create tdAlterDefObject HR.X"}},
        TModifiedCase{"XMLSchemaParts", otXMLSchemaCollection, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOraXMLSchemaCollection"));
                          // A source-only grant on an XML schema gives only a grant step.
                          Run.SubResult(*result, "Permissions", osDeleted, Permission(Run, "USE"), nullptr);
                          return result;
                      },
                      {"create tdCreatePerm USE"}},
        TModifiedCase{"XMLSchemaDefinition", otXMLSchemaCollection, false,
                      [](TOraEngineFixture& Run) {
                          TCompareResult* result = Pair(Run, QStringLiteral("TOraXMLSchemaCollection"));
                          // A definition change on an XML schema gives a drop and create pair.
                          result->DefinitionModified = true;
                          return result;
                      },
                      {"drop tdDropSchemaCollection HR.X + create tdCreateSchemaCollection HR.X"}},
        // A sequence on both sides is altered, never dropped and created:
        // it would hand out key values the target has used.
        TModifiedCase{"SequenceSettings", otSequence, false,
                      [](TOraEngineFixture& Run) { return Sequence(Run, "IncValue,Cache,Cycle,"); },
                      {"create tdAlterDefObject HR.X"}},
        TModifiedCase{"SequenceForced", otSequence, true,
                      [](TOraEngineFixture& Run) { return Sequence(Run, "MaxValue,Order,"); },
                      {"create tdAlterDefObject HR.X"}},
        TModifiedCase{"SequenceValueOnly", otSequence, false,
                      [](TOraEngineFixture& Run) { return Sequence(Run, "LastNumber,"); },
                      {}},
        TModifiedCase{"SequenceGrant", otSequence, false,
                      [](TOraEngineFixture& Run) {
                          // An empty field list leaves only the grant, which gets a step of its
                          // own.
                          TCompareResult* result = Sequence(Run, "");
                          Run.SubResult(*result, "Permissions", osDeleted, Permission(Run, "SEL"), nullptr);
                          return result;
                      },
                      {"create tdCreatePerm SEL"}}),
    [](const ::testing::TestParamInfo<TModifiedCase>& Info) { return std::string(Info.param.Title); });

// ---------------------------------------------------------------------------
// Edge cases of the walk

TEST(OraMakeScriptEngineTest, SequenceValueDifferenceIsKeptWithAWarning)
{
    TOraEngineFixture run;
    // LastNumber next to another changed field: the other field causes the alter, and the value
    // difference is kept with a warning.
    run.Record(Sequence(run, "LastNumber,MinValue,"), otSequence);
    run.Plan();
    EXPECT_EQ(run.Steps(), QStringList{"create tdAlterDefObject HR.X"});
    ASSERT_EQ(run.Alerts().size(), 1);
    // Only the start of the warning is checked, so the text after the sequence name may change
    // freely.
    EXPECT_TRUE(run.Alerts().front().startsWith("esWarning Sequence Value Kept: Sequence HR.X keeps"));
}

TEST(OraMakeScriptEngineTest, RecreatedTypeBringsItsUnscriptedTargetDependants)
{
    TOraEngineFixture run;
    TCompareResult* type = Pair(run, QStringLiteral("TOracleUDT"));
    // The field name is lower-case here, and the type is still dropped and recreated, as in the
    // TypeBody case.
    type->ModFieldsList = QStringLiteral("typebody,");
    // Two unchanged target views use the type; the second is scripted
    // already, a procedure is no dependant.
    TCompareResult* used = run.Result(osSame, run.Object("TOracleView", "V1", 102, true),
                                      run.Object("TOracleView", "V1", 202, false), false);
    TCompareResult* selected = run.Result(osSame, run.Object("TOracleView", "V2", 103, true),
                                          run.Object("TOracleView", "V2", 203, false), false);
    // V2 is marked as already scripted, so it is not added a second time even though it uses the
    // type.
    selected->FScriptSelected = true;
    // The procedure has no recorded dependency, so it stays out of the plan.
    run.Result(osSame, run.Object("TOracleStoredProcedure", "P", 104, true),
               run.Object("TOracleStoredProcedure", "P", 204, false), false);
    // The target object 202, view V1, uses the target type 201; 203 is V2.
    run.TargetDepends(202, 201);
    run.TargetDepends(203, 201);
    run.Record(type, otUDT);
    run.Plan();
    // The added dependant V1 is recreated after the type, as one create step.
    EXPECT_EQ(run.Steps(), (QStringList{"drop tdDropObject HR.X", "create tdCreateUDTObject HR.X",
                                        "create tdCreateObject HR.V1"}));
    EXPECT_EQ(run.Alerts(), QStringList{"esSuggestion Dependent Object: Dependent HR.V1 was automatically added"});
    // The list holds the type's item plus the one added item for V1, which is why its last entry
    // is checked below.
    ASSERT_EQ(run.Engine().MakeList().size(), 2u);
    const TMakeItem& added = *run.Engine().MakeList().back();
    EXPECT_EQ(added.Result, used);
    EXPECT_EQ(added.Kind, otView);
    EXPECT_TRUE(added.Recreate);
    EXPECT_TRUE(added.AutoAdded);
}

TEST(OraMakeScriptEngineTest, DependantsOfTwoRecreatedTypesAreAddedOnce)
{
    TOraEngineFixture run;
    TCompareResult* first = Pair(run, QStringLiteral("TOracleUDT"));
    first->DefinitionModified = true;
    // Y gets ids 105 and 205, so that the view can depend on both types separately.
    TCompareResult* second = run.Result(osModified, run.Object("TOracleUDT", "Y", 105, true),
                                        run.Object("TOracleUDT", "Y", 205, false));
    second->DefinitionModified = true;
    run.Result(osSame, run.Object("TOracleView", "V", 102, true), run.Object("TOracleView", "V", 202, false),
               false);
    // V uses both types, so two recreated types both point to the same dependant.
    run.TargetDepends(202, 201);
    run.TargetDepends(202, 205);
    run.Record(first, otUDT);
    run.Record(second, otUDT);
    run.Plan();
    // Two type items plus V once: three items, and only one create step for V.
    EXPECT_EQ(run.Engine().MakeList().size(), 3u);
    EXPECT_EQ(run.Steps().count("create tdCreateObject HR.V"), 1);
}

TEST(OraMakeScriptEngineTest, AutoAddedItemsAreSuggestedOnlyForSchemaObjects)
{
    TOraEngineFixture run;
    // The last argument of Record is set for both items, as the test name says, auto-added; the
    // view is a schema object and gets a suggestion.
    run.Record(run.Result(osDeleted, run.Object("TOracleView", "V", 101, true), nullptr), otView, false, true);
    // A permission recorded with kind otUnknown gives no suggestion, so the alert list holds the
    // view's line only.
    run.Record(run.Result(osAdded, nullptr, Permission(run, "SEL")), otUnknown, false, true);
    run.Plan();
    EXPECT_EQ(run.Alerts(), QStringList{"esSuggestion Dependent Object: Dependent HR.V was automatically added"});
}

TEST(OraMakeScriptEngineTest, MissingSidesEndTheRunWithTheirMessage)
{
    struct TCase {
        const char* SourceClass;
        const char* TargetClass;
        TObjectType Kind;
        const char* Message;
    };
    // Each case records a result whose source and target classes do not fit the kind; the run must
    // stop with that kind's message.
    for (const TCase& c : {TCase{"TOracleView", "TOracleCatalog", otCatalog,
                                 "Catalog expected however not defined in Alter"},
                           TCase{"TOracleView", "TOracleUDT", otUDT, "Cannot have null UDTs for alter script"},
                           TCase{"TOracleUDT", "TOracleView", otUDT, "Cannot have null UDTs for alter script"}}) {
        TOraEngineFixture run;
        run.Record(run.Result(osModified, run.Object(c.SourceClass, "X", 101, true),
                              run.Object(c.TargetClass, "X", 201, false)),
                   c.Kind);
        // Prepare is used instead of Plan because the error comes from GenerateScript itself.
        run.Prepare();
        try {
            run.Engine().GenerateScript();
            // Reached only when no error was thrown, which fails the case with its message.
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EScriptError& error) {
            // The message text is part of the result, so each case is checked against its exact
            // string.
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

// ---------------------------------------------------------------------------
// The runs

TEST(OraMakeScriptEngineTest, ScriptTextJoinsTheSectionsWithPreAndPostScript)
{
    TOraEngineFixture run;
    // The pre and post texts are set before Prepare so that the run reads them.
    run.ScriptOptions().PreScript = QStringLiteral("-- before");
    run.ScriptOptions().PostScript = QStringLiteral("-- after");
    run.Record(run.Result(osDeleted, run.Object("TOracleView", "V", 101, true), nullptr), otView);
    run.Prepare();
    run.Engine().GenerateScript();
    // Sections are joined with CRLF: the start text, the pre-script, the create step, the end text
    // and then the post-script.
    EXPECT_EQ(run.Engine().ScriptText(),
              QStringLiteral("-- start\r\n-- before\r\ntdCreateView HR.V\r\n-- end\r\n-- after\r\n"));
    // The pre-transaction part holds the start text and the pre-script, in that order.
    EXPECT_EQ(run.Engine().PreTransScript().ToStringList(), (QStringList{"-- start", "-- before"}));
    EXPECT_EQ(run.Engine().PostTransScript().ToStringList(), (QStringList{"-- end", "-- after"}));
}

TEST(OraMakeScriptEngineTest, BlankPreAndPostScriptAddNothing)
{
    TOraEngineFixture run;
    // Texts of only blanks and newlines count as empty and add no line.
    run.ScriptOptions().PreScript = QStringLiteral("  \n ");
    run.ScriptOptions().PostScript = QStringLiteral(" ");
    run.Prepare();
    run.Engine().GenerateScript();
    EXPECT_EQ(run.Engine().ScriptText(), QStringLiteral("-- start\r\n-- end\r\n"));
    // A second run writes the texts around the script once again, not
    // twice.
    run.Engine().GenerateScript();
    // Same text as after the first run, which is what the existing comment above describes.
    EXPECT_EQ(run.Engine().ScriptText(), QStringLiteral("-- start\r\n-- end\r\n"));
}

TEST(OraMakeScriptEngineTest, NewRolesComeFirstAndDroppedUsersLast)
{
    TOraEngineFixture run;
    // Recorded in the order user, view, role, while the script lists the role first and the user
    // drop last.
    run.Record(run.Result(osAdded, nullptr, run.Object("TOracleUser", "U", 201, false)), otUser);
    run.Record(run.Result(osDeleted, run.Object("TOracleView", "V", 102, true), nullptr), otView);
    run.Record(run.Result(osDeleted, run.Object("TOracleRole", "R", 103, true), nullptr), otRole);
    run.Prepare();
    run.Engine().GenerateScript();
    // The new role comes from the drop phase and the user drop from the create phase, yet the user
    // drop still follows the view's creation.
    EXPECT_EQ(run.Engine().Script().ToStringList(),
              (QStringList{"tdCreateRole HR.R", "tdCreateView HR.V", "tdDropUser HR.U"}));
}

// Three triggers each dropped and created: the whole script drops all
// before it creates any, the single script gives each its own block.
class OraSingleScriptTest : public ::testing::Test {
protected:
    // Three DDL triggers A, B and C all have changed definitions, so each is planned as a drop and
    // create pair; Prepare runs here so each test chooses the run to make.
    void SetUp() override
    {
        // All three use the same ids 101 and 201 and differ only by name.
        for (const char* name : {"A", "B", "C"}) {
            TCompareResult* result = run.Result(osModified, run.Object("TOracleTrigger", name, 101, true),
                                                run.Object("TOracleTrigger", name, 201, false));
            result->DefinitionModified = true;
            run.Record(result, otDDLTrigger);
        }
        run.Prepare();
    }

    TOraEngineFixture run;
};

TEST_F(OraSingleScriptTest, WholeScriptDropsBeforeItCreates)
{
    run.Engine().GenerateScript();
    // The whole script puts all drops first and then all creates, each group in recording order.
    EXPECT_EQ(run.Engine().Script().ToStringList(),
              (QStringList{"tdDropTrigger HR.A", "tdDropTrigger HR.B", "tdDropTrigger HR.C", "tdCreateTrigger HR.A",
                           "tdCreateTrigger HR.B", "tdCreateTrigger HR.C"}));
}

TEST_F(OraSingleScriptTest, SingleScriptWritesOneBlockPerObjectAndTheEndText)
{
    // Set to false so the test can see that the run switches it on and back off.
    run.ScriptOptions().AddNotExistCheck = false;
    run.Engine().GenerateSingleScript();
    // The single script writes the start text, then each object's drop and create together, then
    // the end text.
    EXPECT_EQ(run.Engine().Script().ToStringList(),
              (QStringList{"-- start", "tdDropTrigger HR.A", "tdCreateTrigger HR.A", "tdDropTrigger HR.B",
                           "tdCreateTrigger HR.B", "tdDropTrigger HR.C", "tdCreateTrigger HR.C", "-- end"}));
    // Every block carries its own existence test while the run lasts.
    EXPECT_FALSE(run.Recorder().NotExistCheckSeen.contains(false));
    // The option is back to false once the run is over.
    EXPECT_FALSE(run.ScriptOptions().AddNotExistCheck);
    // What was planned stays listed, as after a whole-script run.
    EXPECT_EQ(run.Steps().size(), 3);
}

TEST_F(OraSingleScriptTest, NotExistCheckComesBackAfterAFailure)
{
    run.ScriptOptions().AddNotExistCheck = false;
    // The recorder fails on the object named HR.B, so the run stops partway through the three
    // triggers.
    run.Recorder().FailOn = QStringLiteral("HR.B");
    EXPECT_THROW(run.Engine().GenerateSingleScript(), std::runtime_error);
    // Even after the error the option is back to its earlier value.
    EXPECT_FALSE(run.ScriptOptions().AddNotExistCheck);
    // Two items are listed instead of the three of a full run.
    EXPECT_EQ(run.Steps().size(), 2);
}

TEST(OraMakeScriptEngineTest, EmptySingleScriptHoldsTheEndText)
{
    TOraEngineFixture run;
    run.Prepare();
    // With nothing recorded the single script holds only the end text and no start text.
    run.Engine().GenerateSingleScript();
    EXPECT_EQ(run.Engine().Script().ToStringList(), QStringList{"-- end"});
}

TEST(OraMakeScriptEngineTest, BindingMakesAndConfiguresTheOracleManager)
{
    TOraEngineFixture run;
    // Building the fixture's engine is enough to bind it to the recorder, which then holds the
    // settings checked below.
    run.Engine();
    EXPECT_EQ(run.Recorder().CvtTo(), ctOracle);
    EXPECT_EQ(run.Recorder().ScriptHintMode, hmAsPrint);
    EXPECT_EQ(run.Recorder().GenScriptMode, gsmScripter);
    // The recorder's options and the project's options are compared as equal, so both sides use
    // the same settings.
    EXPECT_EQ(run.Recorder().Options(), run.Project().Options());

    // A separate engine whose single-script flag is set before SetProject, so the manager made
    // there picks it up.
    TOracle_MakeScriptEngine engine;
    engine.SetAsSingleScript(true);
    engine.SetProject(&run.Project(), false);
    // Scripter() must give the Oracle manager type, otherwise the test stops here.
    auto* manager = dynamic_cast<TOracleScriptManager*>(engine.Scripter());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->AsSingleScript);
    EXPECT_FALSE(manager->BasicMode);
    // With the flag set and false passed, the start-transaction text is empty.
    EXPECT_TRUE(manager->Describe_Start_Trans(false).isEmpty());
}

TEST(OraMakeScriptEngineTest, RunWithoutManagerIsRefused)
{
    // SetProject is never called, so no manager exists.
    TOracle_MakeScriptEngine engine;
    // Both run methods refuse with EScriptError instead of writing anything.
    EXPECT_THROW(engine.GenerateScript(), EScriptError);
    EXPECT_THROW(engine.GenerateSingleScript(), EScriptError);
}

TEST(OraMakeScriptEngineTest, DestroyClearsTheSchemaBoundLists)
{
    TOraEngineFixture run;
    run.Engine();
    // Dropping the fixture's engine clears the schema-bound lists once, as counted by
    // SBListClears.
    run.DropEngine();
    EXPECT_EQ(run.SBListClears(), 1);
}

} // namespace

}  // namespace ora_make_script_engine_test
