/*
 * Tests how the Oracle script engine plans a changed table: whether it recreates or alters it,
 * which steps it records for constraints, indexes, foreign keys and columns, how rows are copied
 * into a rebuilt table, and which alerts it raises. Free helpers append columns, constraints,
 * indexes and keys to a table's model lists and return raw pointers into those lists. TOraTable
 * builds a modified table T on both sides and hangs compare results under that table's result.
 * Each test fills the model, calls Plan or a single engine method, then checks Run.Steps() and
 * Run.Alerts() as lists of strings.
 */
#include "script/oracle_mysql/ora_make_script_engine.h"

#include "core/qstring_printer.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"
#include "ora_engine_fixture.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"

#include <gtest/gtest.h>

namespace ora_table_planning_test {

namespace {

// Appends a nullable column and returns a pointer that stays valid because the table's list now
// owns it. The position is one past the current count: the first column gets 1, the next 2.
// BaseType is the lower-cased type, so "LONG RAW" gives "long raw". Precision and Scale default to
// -1, which the copy cases use for an unbound number.
TOracleColumn* AddColumn(TBaseTable& Table, const QString& Name, const QString& Type, int Precision = -1,
                         int Scale = -1)
{
    auto column = std::make_unique<TOracleColumn>();
    // The raw pointer is taken before the move, because column is empty once ownership passes to
    // the list.
    TOracleColumn* made = column.get();
    made->SetColName(Name);
    made->DataType = Type;
    made->BaseType = Type.toLower();
    made->Precision = Precision;
    made->Scale = Scale;
    made->Nullable = true;
    made->SetColPos(Table.Columns()->Count() + 1);
    made->InTable = &Table;
    Table.Columns()->Add(std::move(column));
    return made;
}

// Default-constructs a T, hands ownership to List and returns the raw pointer, read before the
// move for the same reason as in AddColumn.
template <class T>
T* AddTo(TBaseList* List)
{
    auto item = std::make_unique<T>();
    T* made = item.get();
    List->Add(std::move(item));
    return made;
}

// Check constraints go to CheckConstraints and every other type to Constraints, so lookups by type
// find them in the right list. Each given name becomes one constraint column; with no names, as
// for checks, the column list stays empty.
TOracleConstraint* AddConstraint(TBaseTable& Table, const QString& Name, TConstraintType Type,
                                 const QStringList& Columns = {})
{
    auto* constraint = AddTo<TOracleConstraint>(Type == ctCheck ? Table.CheckConstraints() : Table.Constraints());
    constraint->ConstraintName = Name;
    constraint->ConstraintType = Type;
    constraint->InTable = &Table;
    for (const QString& column : Columns) {
        AddTo<TOracleConstraintCol>(constraint->Columns())->SetColName(column);
    }
    return constraint;
}

// Index columns reuse TOracleConstraintCol items. InTableView links the index back to its table.
TOracleIndex* AddIndex(TBaseTable& Table, const QString& Name, TIndexType Type, const QStringList& Columns = {})
{
    auto* index = AddTo<TOracleIndex>(Table.Indexes());
    index->SetIndexName(Name);
    index->IndexType = Type;
    index->InTableView = &Table;
    for (const QString& column : Columns) {
        AddTo<TOracleConstraintCol>(index->Columns())->SetColName(column);
    }
    return index;
}

// The key always gets exactly one column ID on each side, whatever the tables hold. RefKey names
// the referenced constraint and stays empty when not given; To may be null, as the unbound-key
// case uses.
TOracleForeignKey* AddKey(TBaseTable& From, const QString& Name, TBaseTable* To, const QString& RefKey = {})
{
    auto* key = AddTo<TOracleForeignKey>(From.ForeignKeys());
    key->KeyName = Name;
    key->RefTable = To;
    key->RefConstraintName = RefKey;
    key->FKTable = &From;
    AddTo<TOracleConstraintCol>(key->Columns())->SetColName(QStringLiteral("ID"));
    AddTo<TOracleConstraintCol>(key->References())->SetColName(QStringLiteral("ID"));
    return key;
}

// A table T on both sides, modified, each with a column ID.
class TOraTable {
public:
    // Source T is made with true and target T with false, each with ID NUMBER(10,0), and Table is
    // their modified compare result. Tests then change Source, Target or Table before calling
    // Plan.
    TOraTable()
    {
        Source = Run.Make<TOracleTable>("TOracleTable", "T", 101, true);
        Target = Run.Make<TOracleTable>("TOracleTable", "T", 201, false);
        AddColumn(*Source, "ID", "NUMBER", 10, 0);
        AddColumn(*Target, "ID", "NUMBER", 10, 0);
        Table = Run.Result(osModified, Source, Target);
    }

    // Adds a sub-result under the table's result in the named group, such as "Constraints",
    // "Indexes" or "Foreign Keys".
    TCompareResult* Item(const QString& Group, TObjectStatus Status, TBasicObject* Source, TBasicObject* Target)
    {
        return Run.SubResult(*Table, Group, Status, Source, Target);
    }

    // ColNamesList tells whether the group pairs columns by name (true) or by position (false), as
    // CompareColumns sets them.
    TCompareResultGroup* Group(bool ColNamesList)
    {
        auto group = std::make_unique<TCompareResultGroup>();
        group->ObjectType = QStringLiteral("Columns");
        group->ColNamesList = ColNamesList;
        TCompareResultGroup* made = group.get();
        Table->Properties()->Add(std::move(group));
        return made;
    }

    // Builds one column result. With both columns, any difference in DataType, Precision or Scale
    // gives osModified with ModFieldsList "DataType,", otherwise osSame. In this model a
    // source-only column is osDeleted and a target-only one osAdded: a new source column NOTE with
    // no target pair is osDeleted.
    void AddPair(TCompareResultGroup* Group, TColumn* SourceColumn, TColumn* TargetColumn)
    {
        auto result = std::make_unique<TCompareResult>();
        result->SetSource(SourceColumn);
        result->SetTarget(TargetColumn);
        result->FResultParent = Table;
        if (SourceColumn && TargetColumn) {
            const bool differs = SourceColumn->DataType != TargetColumn->DataType ||
                                 SourceColumn->Precision != TargetColumn->Precision ||
                                 SourceColumn->Scale != TargetColumn->Scale;
            result->Status = differs ? osModified : osSame;
            result->ModFieldsList = differs ? QStringLiteral("DataType,") : QString();
        } else {
            result->Status = SourceColumn ? osDeleted : osAdded;
        }
        Group->Results()->Add(std::move(result));
    }

    // The columns compared as the comparison does: by position, then by
    // name as the counts differ.
    void CompareColumns()
    {
        // Both groups are made before any pair, the by-position group first.
        TCompareResultGroup* order = Group(false);
        TCompareResultGroup* names = Group(true);
        const int sources = Source->Columns()->Count();
        const int targets = Target->Columns()->Count();
        // Walks up to the longer list, using null past a list's end. With source ID, NOTE and
        // target ID, k = 1 yields (NOTE, null), which AddPair marks osDeleted.
        for (int k = 0; k < std::max(sources, targets); ++k) {
            AddPair(order, k < sources ? Source->Columns()->ItemAs<TColumn>(k) : nullptr,
                    k < targets ? Target->Columns()->ItemAs<TColumn>(k) : nullptr);
        }
        // Each source column is then paired with the target column GetAColumn returns for its
        // name.
        for (int s = 0; s < sources; ++s) {
            auto* source = Source->Columns()->ItemAs<TColumn>(s);
            AddPair(names, source, static_cast<TColumn*>(Target->GetAColumn(source->ColName(), false)));
        }
        // Sets the table-level flag on top of the two groups, so the result reads as having column
        // changes.
        Table->ColumnModified = true;
    }

    // Records the table result as an otTable item, prepares the run and asks the engine to script
    // it. ReCreate starts at Force and is handed to the engine, and tests read it afterwards to
    // learn whether the engine chose to rebuild; the engine's return value is passed back.
    bool Plan(bool Force = false)
    {
        Run.Record(Table, otTable, Force);
        Run.Prepare();
        ReCreate = Force;
        return Run.Engine().ScriptModifiedTable(Table, ReCreate, false);
    }

    // Exact string match against the recorded steps.
    bool HasStep(const QString& Step) const { return Run.Steps().contains(Step); }

    // Fails loudly with logic_error when the project holds no Oracle compare options, rather than
    // dereferencing null.
    TOraCompareOptions& Compare()
    {
        auto* options = dynamic_cast<TOraCompareOptions*>(Run.Project().Options()->GetCompareOptions());
        if (!options) {
            throw std::logic_error("no Oracle compare options");
        }
        return *options;
    }
    // Same guard for the Oracle table options.
    TOraTableOptions& TableOptions()
    {
        auto* options = dynamic_cast<TOraTableOptions*>(Run.Project().Options()->GetTableOptions());
        if (!options) {
            throw std::logic_error("no Oracle table options");
        }
        return *options;
    }

    // Run makes the objects and results and collects the steps and alerts; Source, Target and
    // Table point into what it made.
    TOraEngineFixture Run;
    TOracleTable* Source = nullptr;
    TOracleTable* Target = nullptr;
    TCompareResult* Table = nullptr;
    // After Plan, holds the engine's recreate decision.
    bool ReCreate = false;
};

// The steps a rebuild and an in-place alter of HR.T record; tests count them so that a doubled
// step fails.
const QString Recreate = QStringLiteral("create tdRecreateTable HR.T");
const QString AlterTable = QStringLiteral("create tdAlterTableItemEx HR.T");

// ---------------------------------------------------------------------------
// The table's own attributes

struct TAttributeCase {
    const char* Title;
    // Changes the model or options before planning.
    void (*Setup)(TOraTable& Plan);
    // Passed to Plan as the user's forced recreate.
    bool Force;
    // Checked against both ReCreate and the presence of the recreate step.
    bool ExpectRecreate;
    // Checked as exactly one alter step, or none.
    bool ExpectAlter;
};

// Lets gtest print a case by its title.
void PrintTo(const TAttributeCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OraTableAttributeTest : public ::testing::TestWithParam<TAttributeCase> {};

TEST_P(OraTableAttributeTest, RecreatesOrAltersOnce)
{
    const TAttributeCase& c = GetParam();
    TOraTable plan;
    // Setup runs on a fresh table each time, so cases never share state.
    c.Setup(plan);
    plan.Plan(c.Force);
    EXPECT_EQ(plan.ReCreate, c.ExpectRecreate);
    // The recreate step must appear exactly when the engine reports a recreate.
    EXPECT_EQ(plan.HasStep(Recreate), c.ExpectRecreate);
    // Counting rather than contains makes two alter steps fail as well; the whole step list is
    // printed on failure.
    EXPECT_EQ(plan.Run.Steps().count(AlterTable), c.ExpectAlter ? 1 : 0) << plan.Run.Steps().join("; ").toStdString();
}

// Titles double as test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, OraTableAttributeTest,
    ::testing::Values(
        TAttributeCase{"Nothing", [](TOraTable&) {}, false, false, false},
        TAttributeCase{"LoggingWhilePhysicalAttributesCompared",
                       [](TOraTable& P) {
                           // Flipped against the target so the two sides always differ. With
                           // physical attributes compared, this case expects neither a recreate
                           // nor an alter.
                           P.Source->Logging = !P.Target->Logging;
                           P.Compare().IgnorePhysicalAttributes = false;
                       },
                       false, false, false},
        TAttributeCase{"LoggingWhilePhysicalAttributesIgnored",
                       [](TOraTable& P) {
                           // Same Logging difference with only IgnorePhysicalAttributes changed;
                           // here exactly one alter step is expected.
                           P.Source->Logging = !P.Target->Logging;
                           P.Compare().IgnorePhysicalAttributes = true;
                       },
                       false, false, true},
        TAttributeCase{"LoggingIgnored",
                       [](TOraTable& P) {
                           P.Source->Logging = !P.Target->Logging;
                           P.Compare().IgnorePhysicalAttributes = true;
                           // Adding IgnoreLogging to the previous case removes the alter again.
                           P.Compare().IgnoreLogging = true;
                       },
                       false, false, false},
        TAttributeCase{"PctFree",
                       [](TOraTable& P) {
                           // A PCTFree of 20 on the source alone gives one alter step.
                           P.Source->PCTFree = 20;
                           P.Compare().IgnorePhysicalAttributes = false;
                       },
                       false, false, true},
        TAttributeCase{"TablespaceAndPctFree",
                       [](TOraTable& P) {
                           P.Source->PCTFree = 20;
                           // A tablespace change together with PCTFree must still produce one
                           // alter step, not two.
                           P.Source->SetFileGroup("USERS2");
                       },
                       false, false, true},
        TAttributeCase{"TablespaceMappedAutomatically",
                       [](TOraTable& P) {
                           P.Source->SetFileGroup("USERS2");
                           // AutoMapTablespaces is a script option, not a compare option; with
                           // only a tablespace change no step is expected.
                           P.Run.ScriptOptions().AutoMapTablespaces = true;
                       },
                       false, false, false},
        TAttributeCase{"AttributesIgnored",
                       [](TOraTable& P) {
                           P.Source->SetFileGroup("USERS2");
                           P.Source->PCTFree = 20;
                           // IgnoreAttributes drops both the tablespace and the PCTFree change.
                           P.Compare().IgnoreAttributes = true;
                       },
                       false, false, false},
        TAttributeCase{"Partitioned", [](TOraTable& P) { P.Source->IsPartitioned = true; }, false, true, false},
        TAttributeCase{"CompressionIgnored",
                       [](TOraTable& P) {
                           P.Source->Compression = true;
                           // The option comes from TableOptions, not Compare; with it set,
                           // compression alone yields nothing.
                           P.TableOptions().IgnoreDataCompression = true;
                       },
                       false, false, false},
        TAttributeCase{"IndexOrganised", [](TOraTable& P) { P.Source->IOTType = itBase; }, false, true, false},
        TAttributeCase{"BecomesExternal", [](TOraTable& P) { P.Source->ExternalName = "EXT"; }, false, true, false},
        // With tablespaces ignored a forced recreate stands only for a
        // change of partitioning or compression.
        TAttributeCase{"ForcedWhileTablespacesIgnored",
                       [](TOraTable& P) {
                           // The forced flag is set on the compare result, which is separate from
                           // Plan's Force argument that stays false here.
                           P.Table->FForceTableRecreate = true;
                           P.Compare().IgnoreTablespaces = true;
                       },
                       false, false, false},
        TAttributeCase{"ForcedForCompressionWhileTablespacesIgnored",
                       [](TOraTable& P) {
                           P.Table->FForceTableRecreate = true;
                           P.Compare().IgnoreTablespaces = true;
                           // Compression on top of the forced flag turns it into a recreate even
                           // with tablespaces ignored.
                           P.Source->Compression = true;
                       },
                       false, true, false},
        TAttributeCase{"ForcedByTheUser", [](TOraTable&) {}, true, true, false}),
    [](const ::testing::TestParamInfo<TAttributeCase>& Info) { return std::string(Info.param.Title); });

TEST(OraTablePlanningTest, ExternalTableChangesWarnOfDataLoss)
{
    // The first pass makes the source external (the table becomes external); the second makes the
    // target external (the table stops being one). Each pass expects its own esFatal text.
    for (const bool toExternal : {true, false}) {
        TOraTable plan;
        (toExternal ? plan.Source : plan.Target)->ExternalName = QStringLiteral("EXT");
        plan.Plan();
        const QString expected = toExternal
                                     ? "esFatal Possible loss of data: Changing to External Table HR.T, any target "
                                       "table HR.T data will be lost."
                                     : "esFatal Possible loss of data: Changing HR.T from External Table, any target "
                                       "table HR.T data will be lost.";
        // Checked with contains, since other alerts may come with it; all alerts are printed on
        // failure.
        EXPECT_TRUE(plan.Run.Alerts().contains(expected)) << plan.Run.Alerts().join("\n").toStdString();
    }
}

// ---------------------------------------------------------------------------
// Table items

TEST(OraTablePlanningTest, ConstraintDifferingOnlyInRelyIsAltered)
{
    // A primary key present on both sides whose only change is Rely.
    TOraTable plan;
    TOracleConstraint* source = AddConstraint(*plan.Source, "PK_T", ctPrimary, {"ID"});
    TOracleConstraint* target = AddConstraint(*plan.Target, "PK_T", ctPrimary, {"ID"});
    source->Rely = true;
    TCompareResult* item = plan.Item("Constraints", osModified, source, target);
    item->ConstraintModified = true;
    // Each changed field is followed by a comma; with Rely alone, one alter-constraint step and
    // nothing else is expected.
    item->ModFieldsList = QStringLiteral("Rely,");
    plan.Plan();
    EXPECT_EQ(plan.Run.Steps(), QStringList{"create tdAlterOraConstraint PK_T"});
}

TEST(OraTablePlanningTest, ConstraintChangedBeyondItsStateIsDroppedAndCreated)
{
    TOraTable plan;
    TOracleConstraint* source = AddConstraint(*plan.Source, "UQ_T", ctUnique, {"ID", "CODE"});
    // The target's constraint lacks CODE, so the constraint differs in its columns as well as in
    // Rely.
    TOracleConstraint* target = AddConstraint(*plan.Target, "UQ_T", ctUnique, {"ID"});
    source->Rely = true;
    TCompareResult* item = plan.Item("Constraints", osModified, source, target);
    item->ConstraintModified = true;
    item->ModFieldsList = QStringLiteral("Rely,");
    // A source-only sub-result for CODE, the second column of the source constraint, makes the
    // change more than a state change, so a drop and create replace the alter.
    plan.Run.SubResult(*item, "Columns", osDeleted, source->Columns()->ItemAs<TBasicObject>(1), nullptr);
    plan.Plan();
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"drop tdDropConstraint UQ_T", "create tdCreateTableItem UQ_T"}));
}

TEST(OraTablePlanningTest, ConstraintOfIndexOrganisedTableIsReportedNotScripted)
{
    TOraTable plan;
    plan.Source->IOTType = itBase;
    // Both sides are index-organised, so the constraint change may only be reported.
    plan.Target->IOTType = itBase;
    TOracleConstraint* source = AddConstraint(*plan.Source, "PK_T", ctPrimary, {"ID"});
    TOracleConstraint* target = AddConstraint(*plan.Target, "PK_T", ctPrimary, {"ID"});
    source->Validated = true;
    TCompareResult* item = plan.Item("Constraints", osModified, source, target);
    item->ConstraintModified = true;
    item->ModFieldsList = QStringLiteral("Validated,");
    plan.Plan();
    // No step at all is recorded; the single esBad alert carries the message instead.
    EXPECT_TRUE(plan.Run.Steps().isEmpty());
    EXPECT_EQ(plan.Run.Alerts(), QStringList{"esBad Index-Organised Table: Constraint PK_T of the index-organised "
                                             "table HR.T differs and is not changed by this script."});
}

TEST(OraTablePlanningTest, ClusteredUniqueConstraintRecreatesAndDiscardsEarlierItems)
{
    // Runs once with the constraint on both sides (modified) and once source-only, which this
    // model marks osDeleted.
    for (const bool added : {false, true}) {
        TOraTable plan;
        TOracleIndex* sourceIndex = AddIndex(*plan.Source, "IX", itIndex, {"ID"});
        TOracleIndex* targetIndex = AddIndex(*plan.Target, "IX", itIndex, {"ID"});
        // A modified index item comes before the constraint, so it is planned first.
        plan.Item("Indexes", osModified, sourceIndex, targetIndex)->IndexModified = true;
        TOracleConstraint* source = AddConstraint(*plan.Source, "UQ_T", ctUnique, {"ID"});
        // Only the source constraint is clustered.
        source->IsClustered = true;
        TOracleConstraint* target = added ? nullptr : AddConstraint(*plan.Target, "UQ_T", ctUnique, {"ID"});
        plan.Item("Constraints", added ? osDeleted : osModified, source, target)->ConstraintModified = true;
        TOracleIndex* later = AddIndex(*plan.Source, "IY", itIndex, {"ID"});
        // A source-only index in a group after the constraint.
        plan.Item("More Indexes", osDeleted, later, nullptr);
        // Planning still reports success after switching to a recreate.
        EXPECT_TRUE(plan.Plan());
        EXPECT_TRUE(plan.ReCreate);
        // The recreate must be recorded exactly once in both passes.
        EXPECT_EQ(plan.Run.Steps().count(Recreate), 1);
        // The recreate drops the indexes on its columns itself; the
        // index's own re-creation went with the abandoned planning.
        EXPECT_FALSE(plan.HasStep("create tdCreateTableItem IX")) << plan.Run.Steps().join("; ").toStdString();
        // Neither the earlier index nor the later one may leave its own create step.
        EXPECT_FALSE(plan.HasStep("create tdCreateTableItem IY"));
    }
}

TEST(OraTablePlanningTest, RecreateLeavesTheOldTablesKeysAndIndexesToItsDrop)
{
    // The old table keeps its keys, checks, indexes and its own foreign
    // keys (to another table and to itself) until the rebuild drops it
    // after the proved copy; the key of another table that references it
    // is dropped and created again against the new table.
    TOraTable plan;
    // A parent table P on both sides, for T's key to point at.
    auto* parentSource = plan.Run.Make<TOracleTable>("TOracleTable", "P", 104, true);
    auto* parentTarget = plan.Run.Make<TOracleTable>("TOracleTable", "P", 204, false);
    // Both sides of T get the same keys, checks, indexes and foreign keys, so only the forced
    // recreate drives the plan.
    for (TOracleTable* table : {plan.Source, plan.Target}) {
        AddConstraint(*table, "PK_T", ctPrimary, {"ID"});
        AddIndex(*table, "PK_T", itPrimary, {"ID"});
        AddConstraint(*table, "UQ_T", ctUnique, {"ID"});
        AddConstraint(*table, "CK_T", ctCheck)->CheckClause = QStringLiteral("\"ID\" > 0");
        AddIndex(*table, "IX_T", itIndex, {"ID"});
        AddIndex(*table, "IX_XML", itXML, {"ID"});
        // Each side's key refers to the P of that side.
        AddKey(*table, "FK_T_P", table == plan.Source ? parentSource : parentTarget);
        // The self-referencing key names T's own primary key.
        AddKey(*table, "FK_T_SELF", table, "PK_T");
    }
    auto* childSource = plan.Run.Make<TOracleTable>("TOracleTable", "C", 103, true);
    auto* childTarget = plan.Run.Make<TOracleTable>("TOracleTable", "C", 203, false);
    // Table C refers to T through PK_T on both sides; per the comment above, this is the key that
    // must be dropped and recreated.
    AddKey(*childSource, "FK_C", plan.Source, "PK_T");
    AddKey(*childTarget, "FK_C", plan.Target, "PK_T");
    // Forced, so the recreate comes from the user and not from any difference.
    plan.Plan(true);
    // Only C's key and the recreate are expected, in this order; none of T's own items have steps.
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"drop tdDropRefFK FK_C + create tdCreateRefFK FK_C", Recreate}));
}

TEST(OraTablePlanningTest, ItemsOnOneSideOrModified)
{
    TOraTable plan;
    // One target table P is referenced by both keys, so the keys differ only by their result.
    TOracleTable* other = plan.Run.Make<TOracleTable>("TOracleTable", "P", 202, false);
    TOracleForeignKey* sourceKey = AddKey(*plan.Source, "FK_T", other);
    TOracleForeignKey* targetKey = AddKey(*plan.Target, "FK_T", other);
    // A modified foreign key is expected as a ref drop followed by a table-item create.
    plan.Item("Foreign Keys", osModified, sourceKey, targetKey)->ConstraintModified = true;
    // A source-only primary index gets a primary-key create step.
    plan.Item("Indexes", osDeleted, AddIndex(*plan.Source, "PK_IX", itPrimary, {"ID"}), nullptr);
    plan.Item("Indexes", osAdded, nullptr, AddIndex(*plan.Target, "IX_OLD", itIndex, {"ID"}));
    // Target-only indexes are dropped, and the XML index by its own XML-index drop step.
    plan.Item("Indexes", osAdded, nullptr, AddIndex(*plan.Target, "IX_XML", itXML, {"ID"}));
    plan.Plan();
    // Steps appear in the order the items were added.
    EXPECT_EQ(plan.Run.Steps(),
              (QStringList{"drop tdDropRefFK FK_T + create tdCreateTableItem FK_T", "create tdCreateTablePK PK_IX",
                           "drop tdDropIndex IX_OLD", "drop tdDropXMLIndex IX_XML"}));
}

TEST(OraTablePlanningTest, ModifiedPrimaryKeyRecreatesTheKeysThatNameIt)
{
    TOraTable plan;
    TOracleConstraint* source = AddConstraint(*plan.Source, "PK_T", ctPrimary, {"ID"});
    TOracleConstraint* target = AddConstraint(*plan.Target, "PK_T", ctPrimary, {"ID"});
    TCompareResult* item = plan.Item("Constraints", osModified, source, target);
    item->ConstraintModified = true;
    // Deferrable is the changed field here.
    item->ModFieldsList = QStringLiteral("Deferrable,");
    // Two tables refer to T: one through the key (named in other letter
    // case), one through another key of T.
    auto* childSource = plan.Run.Make<TOracleTable>("TOracleTable", "C", 103, true);
    auto* childTarget = plan.Run.Make<TOracleTable>("TOracleTable", "C", 203, false);
    AddKey(*childSource, "FK_C", plan.Source, "PK_T");
    // The target side names the key in lower case, and the key is still expected among the
    // recreated ones, so the match ignores letter case.
    AddKey(*childTarget, "FK_C", plan.Target, "pk_t");
    auto* otherTarget = plan.Run.Make<TOracleTable>("TOracleTable", "D", 204, false);
    // D's key names UQ_T, not PK_T, and must not show up in the steps.
    AddKey(*otherTarget, "FK_D", plan.Target, "UQ_T");
    plan.Plan();
    // The referencing key is handled before the primary key is dropped and created again.
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"drop tdDropRefFK FK_C + create tdCreateRefFK FK_C",
                                             "drop tdDropConstraint PK_T", "create tdCreateTableItem PK_T"}));
}

// ---------------------------------------------------------------------------
// Columns and the copy of the rows

TEST(OraTablePlanningTest, NewLobColumnRecreatesNewTextColumnDoesNot)
{
    // A new LOB column must rebuild the table; a new VARCHAR2 column must not.
    for (const auto& [type, recreates] : {std::pair{"CLOB", true}, std::pair{"VARCHAR2", false}}) {
        TOraTable plan;
        // NOTE exists only in the source, so CompareColumns marks it osDeleted in both groups.
        AddColumn(*plan.Source, "NOTE", type);
        plan.CompareColumns();
        plan.Plan();
        EXPECT_EQ(plan.ReCreate, recreates) << type;
        EXPECT_EQ(plan.HasStep(Recreate), recreates) << type;
    }
}

struct TRecreateTestCase {
    const char* Title;
    TObjectStatus Status;
    // Used for both the source and the target column.
    const char* Type;
    // Becomes the result's ModFieldsList.
    const char* Fields;
    // Sets GUIDCol on the target column only.
    bool GuidTarget;
    bool Recreates;
};

void PrintTo(const TRecreateTestCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OraColumnRecreateTest : public ::testing::TestWithParam<TRecreateTestCase> {};

TEST_P(OraColumnRecreateTest, TellsWhetherTheColumnForcesARecreate)
{
    const TRecreateTestCase& c = GetParam();
    TOraTable plan;
    TOracleColumn* source = AddColumn(*plan.Source, "C", c.Type);
    TOracleColumn* target = AddColumn(*plan.Target, "C", c.Type);
    target->GUIDCol = c.GuidTarget;
    // A standalone result on the stack, not attached to the table, passed straight to the recreate
    // test.
    TCompareResult result;
    result.Status = c.Status;
    // The side absent for the status is left null: no source for osAdded, no target for osDeleted.
    result.SetSource(c.Status == osAdded ? nullptr : source);
    result.SetTarget(c.Status == osDeleted ? nullptr : target);
    result.ModFieldsList = QString::fromLatin1(c.Fields);
    TOraTestEngine& engine = plan.Run.Engine();
    // The engine's own list of recreate-forcing data types is passed in.
    EXPECT_EQ(engine.Table_RecreateTest(&result, engine.RecreateDataTypes(), false), c.Recreates);
}

// The New cases are source-only columns; Lob and VArray storage changes rebuild, while
// Substitutable alone rebuilds only when the target is a GUID column.
INSTANTIATE_TEST_SUITE_P(
    Cases, OraColumnRecreateTest,
    ::testing::Values(TRecreateTestCase{"NewClob", osDeleted, "CLOB", "", false, true},
                      TRecreateTestCase{"NewLongRaw", osDeleted, "LONG RAW", "", false, true},
                      TRecreateTestCase{"NewVarchar", osDeleted, "VARCHAR2", "", false, false},
                      TRecreateTestCase{"LobStorage", osModified, "CLOB", "Lob,", false, true},
                      TRecreateTestCase{"VArrayStorage", osModified, "NUMBER", "VArray,", false, true},
                      TRecreateTestCase{"OtherField", osModified, "NUMBER", "Substitutable,", false, false},
                      TRecreateTestCase{"GuidColumn", osModified, "RAW", "Substitutable,", true, true}),
    [](const ::testing::TestParamInfo<TRecreateTestCase>& Info) { return std::string(Info.param.Title); });

// A column changing type: Oracle alters it in place only within one family
// while it holds data; any other change rebuilds the table, and the copy
// carries the old values over where Oracle converts them.
struct TTypeChangeCase {
    const char* Title;
    const char* OldType;
    // Zero or less leaves the size unset, as for DATE or LOB types.
    int OldSize;
    const char* NewType;
    int NewSize;
    // Expected from the recreate test.
    bool Recreates;
    // Expected from ColTypesCompatible, telling whether the old values can be copied.
    bool Copies;
};

void PrintTo(const TTypeChangeCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OraTypeChangeTest : public ::testing::TestWithParam<TTypeChangeCase> {};

TEST_P(OraTypeChangeTest, AltersInPlaceOrRebuildsWithTheRowsCopied)
{
    const TTypeChangeCase& c = GetParam();
    TOraTable plan;
    TOracleColumn* fresh = AddColumn(*plan.Source, "C", QString::fromLatin1(c.NewType));
    TOracleColumn* old = AddColumn(*plan.Target, "C", QString::fromLatin1(c.OldType));
    // Sizes are applied only when positive, so 0 in a case means no size was given.
    if (c.NewSize > 0) {
        fresh->SetRawSize(c.NewSize);
    }
    if (c.OldSize > 0) {
        old->SetRawSize(c.OldSize);
    }
    TCompareResult result;
    result.Status = osModified;
    result.SetSource(fresh);
    result.SetTarget(old);
    TOraTestEngine& engine = plan.Run.Engine();
    EXPECT_EQ(engine.Table_RecreateTest(&result, engine.RecreateDataTypes(), false), c.Recreates);
    // The copy check runs independently of the recreate check, so a type may rebuild and still
    // copy.
    EXPECT_EQ(engine.ColTypesCompatible(fresh, old), c.Copies);
}

// CHAR(10) to VARCHAR2(10) alters in place, yet CHAR(10) to VARCHAR2(20) rebuilds; both copy.
// NumberToVarchar and ClobToNumber rebuild without copying.
INSTANTIATE_TEST_SUITE_P(
    Cases, OraTypeChangeTest,
    ::testing::Values(TTypeChangeCase{"LongerText", "VARCHAR2", 100, "VARCHAR2", 200, false, true},
                      TTypeChangeCase{"CharToVarcharOfOneSize", "CHAR", 10, "VARCHAR2", 10, false, true},
                      TTypeChangeCase{"CharToLongerVarchar", "CHAR", 10, "VARCHAR2", 20, true, true},
                      TTypeChangeCase{"DateToTimestamp", "DATE", 0, "TIMESTAMP", 0, false, true},
                      TTypeChangeCase{"LongToClob", "LONG", 0, "CLOB", 0, false, true},
                      TTypeChangeCase{"LongRawToBlob", "LONG RAW", 0, "BLOB", 0, false, true},
                      TTypeChangeCase{"VarcharToClob", "VARCHAR2", 4000, "CLOB", 0, true, true},
                      TTypeChangeCase{"RawToBlob", "RAW", 16, "BLOB", 0, true, true},
                      TTypeChangeCase{"NumberToVarchar", "NUMBER", 0, "VARCHAR2", 40, true, false},
                      TTypeChangeCase{"ClobToNumber", "CLOB", 0, "NUMBER", 0, true, false}),
    [](const ::testing::TestParamInfo<TTypeChangeCase>& Info) { return std::string(Info.param.Title); });

struct TCopyCase {
    const char* Title;
    // Precision and scale use -1 for unbound.
    int NewPrecision;
    int NewScale;
    int OldPrecision;
    int OldScale;
    // The expected copy expression left in the new column's TargetName.
    const char* Expression;
    // Whether one precision alert is expected.
    bool Alert;
};

void PrintTo(const TCopyCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OraCopyExpressionTest : public ::testing::TestWithParam<TCopyCase> {};

// A new column narrower than the old one is fed through a CAST and
// announced; a wider one takes the old values as they are.
TEST_P(OraCopyExpressionTest, CastsOnlyIntoANarrowerNumber)
{
    const TCopyCase& c = GetParam();
    TOraTable plan;
    TOracleColumn* fresh = AddColumn(*plan.Source, "AMOUNT", "NUMBER", c.NewPrecision, c.NewScale);
    TOracleColumn* old = AddColumn(*plan.Target, "AMOUNT", "NUMBER", c.OldPrecision, c.OldScale);
    // Writes the chosen expression into fresh->TargetName and may raise an alert.
    plan.Run.Engine().SetCopyExpression(fresh, old);
    EXPECT_EQ(fresh->TargetName, QString::fromLatin1(c.Expression));
    // A narrowing raises exactly one alert; a widening raises none.
    EXPECT_EQ(plan.Run.Alerts().size(), c.Alert ? 1 : 0);
    if (c.Alert) {
        EXPECT_EQ(plan.Run.Alerts().front(), "esFatal Change of precision : Recreating HR.T, \"AMOUNT\" has a change "
                                             "of precision and any data may be truncated, lost or the script may "
                                             "fail.");
    }
}

// FewerDecimals: NUMBER(10,2) into NUMBER(10,0) gives CAST(AMOUNT AS NUMBER (10,0)) and an alert.
// BoundFromUnbound: a new precision of 10 with scale -1 over an unbound old column casts with
// scale 0. UnboundFromBound takes the old value as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, OraCopyExpressionTest,
    ::testing::Values(TCopyCase{"MoreDecimals", 10, 2, 10, 0, "AMOUNT", false},
                      TCopyCase{"FewerDecimals", 10, 0, 10, 2, "CAST(AMOUNT AS NUMBER (10,0))", true},
                      TCopyCase{"FewerDigits", 8, 2, 10, 2, "CAST(AMOUNT AS NUMBER (8,2))", true},
                      TCopyCase{"MoreDigits", 12, 2, 10, 2, "AMOUNT", false},
                      TCopyCase{"BoundFromUnbound", 10, -1, -1, -1, "CAST(AMOUNT AS NUMBER (10,0))", true},
                      TCopyCase{"UnboundFromBound", -1, -1, 10, 2, "AMOUNT", false},
                      TCopyCase{"Same", 10, 2, 10, 2, "AMOUNT", false}),
    [](const ::testing::TestParamInfo<TCopyCase>& Info) { return std::string(Info.param.Title); });

TEST(OraTablePlanningTest, CopiedColumnNamesAreQuotedAsOracleNeedsThem)
{
    TOraTable plan;
    // Lower case, mixed case, a space, and ORDER (an SQL reserved word even in upper case) must be
    // quoted; plain upper-case CODE stays bare.
    for (const auto& [name, expression] : {std::pair{"order", "\"order\""}, std::pair{"ORDER", "\"ORDER\""},
                                           std::pair{"Name", "\"Name\""}, std::pair{"my col", "\"my col\""},
                                           std::pair{"CODE", "CODE"}}) {
        // Each pass appends another pair of columns to the same two tables.
        TOracleColumn* fresh = AddColumn(*plan.Source, "NEW", "VARCHAR2");
        TOracleColumn* old = AddColumn(*plan.Target, name, "VARCHAR2");
        plan.Run.Engine().SetCopyExpression(fresh, old);
        EXPECT_EQ(fresh->TargetName, QString::fromLatin1(expression));
    }
}

TEST(OraTablePlanningTest, RecreateCopiesThroughTheOracleHooks)
{
    TOraTable plan;
    // Narrows the source ID from 10 to 8 digits, so the copy must cast.
    plan.Source->Columns()->ItemAs<TColumn>(0)->Precision = 8;
    TOracleColumn* notes = AddColumn(*plan.Source, "NOTES", "LONG");
    // A LONG column on both sides.
    AddColumn(*plan.Target, "NOTES", "LONG");
    plan.Plan(true);
    // Through the full forced plan, the cast names the column quoted.
    EXPECT_EQ(plan.Source->Columns()->ItemAs<TColumn>(0)->TargetName, "CAST(\"ID\" AS NUMBER (8,0))");
    // The LONG column is not kept for the copy, and an esBad alert tells of the possible loss.
    EXPECT_FALSE(notes->Keep);
    EXPECT_TRUE(plan.Run.Alerts().contains("esBad Recreate Table: Recreating HR.T, cannot insert LONG data type "
                                           "column \"NOTES\" and data may be lost."));
}

TEST(OraTablePlanningTest, HiddenAndLongColumnsAreNotKept)
{
    TOraTable plan;
    TOracleColumn* hidden = AddColumn(*plan.Source, "H", "NUMBER");
    hidden->HiddenColumn = true;
    TOracleColumn* longRaw = AddColumn(*plan.Source, "R", "LONG RAW");
    TOracleColumn* plain = AddColumn(*plan.Source, "V", "VARCHAR2");
    // The engine is fetched once before the checks.
    plan.Run.Engine();
    // CheckKeptColumn both returns the decision and stores it in the column's Keep, as the later
    // checks confirm.
    EXPECT_FALSE(plan.Run.Engine().CheckKeptColumn(hidden));
    EXPECT_FALSE(plan.Run.Engine().CheckKeptColumn(longRaw));
    EXPECT_TRUE(plan.Run.Engine().CheckKeptColumn(plain));
    EXPECT_FALSE(hidden->Keep);
    EXPECT_FALSE(longRaw->Keep);
    EXPECT_TRUE(plain->Keep);
    // Only one alert is expected across the three columns; which column raised it is not checked.
    EXPECT_EQ(plan.Run.Alerts().size(), 1);
}

struct TFillCase {
    const char* Type;
    // The expected fill; an empty string means no fill and one alert.
    const char* Fill;
};

class OraNotNullFillTest : public ::testing::TestWithParam<TFillCase> {};

TEST_P(OraNotNullFillTest, FillsWithAnOracleValueOfTheType)
{
    const TFillCase& c = GetParam();
    TOraTable plan;
    TOracleColumn* column = AddColumn(*plan.Source, "C", c.Type);
    // SetNotNullFill writes the fill into TargetName and reports whether it found one.
    const bool filled = plan.Run.Engine().SetNotNullFill(column);
    EXPECT_EQ(column->TargetName, QString::fromLatin1(c.Fill));
    // Filled exactly when the expected fill is not empty.
    EXPECT_EQ(filled, *c.Fill != '\0');
    EXPECT_EQ(plan.Run.Alerts().size(), filled ? 0 : 1);
}

// Timestamps with a precision or a time zone still get SYSTIMESTAMP, and NCLOB gets EMPTY_CLOB();
// XMLTYPE and INTERVAL get no fill.
INSTANTIATE_TEST_SUITE_P(Types, OraNotNullFillTest,
                         ::testing::Values(TFillCase{"NUMBER", "0"}, TFillCase{"BINARY_DOUBLE", "0"},
                                           TFillCase{"DATE", "SYSDATE"}, TFillCase{"TIMESTAMP(6)", "SYSTIMESTAMP"},
                                           TFillCase{"TIMESTAMP(6) WITH TIME ZONE", "SYSTIMESTAMP"},
                                           TFillCase{"VARCHAR2", "' '"}, TFillCase{"NCHAR", "' '"},
                                           TFillCase{"BLOB", "EMPTY_BLOB()"}, TFillCase{"CLOB", "EMPTY_CLOB()"},
                                           TFillCase{"NCLOB", "EMPTY_CLOB()"}, TFillCase{"RAW", "HEXTORAW('00')"},
                                           TFillCase{"XMLTYPE", ""}, TFillCase{"INTERVAL DAY(2) TO SECOND(6)", ""}));

// ---------------------------------------------------------------------------
// Dependants

TEST(OraDependantsTest, DroppedTableDropsReferencingKeysForGood)
{
    TOraEngineFixture run;
    // A table A on the target side only, which the plan is to drop.
    auto* dropped = run.Make<TOracleTable>("TOracleTable", "A", 201, false);
    AddColumn(*dropped, "ID", "NUMBER");
    auto* child = run.Make<TOracleTable>("TOracleTable", "B", 202, false);
    // B's key refers to A and must go before A does.
    AddKey(*child, "FK_B", dropped);
    // osAdded marks a target-only object in this model.
    run.Record(run.Result(osAdded, nullptr, dropped), otTable);
    run.Plan();
    // The referencing key is dropped for good with no create, then A's own keys, then A itself.
    EXPECT_EQ(run.Steps(), (QStringList{"drop tdDropRefFK FK_B", "drop tdDropAllFKs HR.A", "drop tdDropTable HR.A"}));
}

TEST(OraDependantsTest, CreatedTableRecreatesTargetKeysFromTheirSource)
{
    TOraEngineFixture run;
    // A exists only in the source and is to be created.
    auto* created = run.Make<TOracleTable>("TOracleTable", "A", 101, true);
    // A table of that name the target's key still names.
    auto* named = run.Make<TOracleTable>("TOracleTable", "A", 299, false);
    auto* childSource = run.Make<TOracleTable>("TOracleTable", "B", 102, true);
    auto* childTarget = run.Make<TOracleTable>("TOracleTable", "B", 202, false);
    // Each side's key points at its own A.
    AddKey(*childSource, "FK_B", created);
    AddKey(*childTarget, "FK_B", named);
    // A key whose referenced table is not bound names no table.
    AddKey(*childTarget, "FK_UNBOUND", nullptr)->RefTableName = QStringLiteral("A");
    // osDeleted marks a source-only object here.
    run.Record(run.Result(osDeleted, created, nullptr), otTable);
    run.Plan();
    // Only the bound key is recreated from its source; FK_UNBOUND gets no step.
    EXPECT_EQ(run.Steps(), (QStringList{"drop tdDropRefFK FK_B + create tdCreateRefFK FK_B",
                                        "create tdCreateObject HR.A"}));
}

TEST(OraDependantsTest, KeysReferencingAColumnAreRecreated)
{
    TOraTable plan;
    auto* childSource = plan.Run.Make<TOracleTable>("TOracleTable", "C", 103, true);
    auto* childTarget = plan.Run.Make<TOracleTable>("TOracleTable", "C", 203, false);
    AddKey(*childSource, "FK_C", plan.Source);
    // FK_C exists on both sides and refers to ID.
    AddKey(*childTarget, "FK_C", plan.Target);
    // A key of the table that stays without a source namesake is dropped
    // and not created again.
    AddKey(*childTarget, "FK_OLD", plan.Target);
    // FK_CODE references CODE, not ID, so the column drop leaves it alone.
    AddKey(*childTarget, "FK_CODE", plan.Target)->References()->ItemAs<TConstraintCol>(0)->SetColName("CODE");
    // Drops the keys that reference T's column ID among the target tables, passing 2 and false as
    // given.
    plan.Run.Engine().DropReferencingFKs(plan.Run.Target().Tables(), plan.Target, QStringLiteral("ID"), 2, false);
    EXPECT_EQ(plan.Run.Steps(),
              (QStringList{"drop tdDropRefFK FK_C + create tdCreateRefFK FK_C", "drop tdDropRefFK FK_OLD"}));
}

TEST(OraDependantsTest, PartsOfATableItemGetTheirOwnSteps)
{
    TOraTable plan;
    TOracleTable* parent = plan.Run.Make<TOracleTable>("TOracleTable", "P", 205, false);
    // A standalone result whose single group holds the parts.
    TCompareResult holder;
    auto group = std::make_unique<TCompareResultGroup>();
    TCompareResultGroup* parts = group.get();
    holder.Properties()->Add(std::move(group));
    // Adds one part with the given status and sides to that group.
    const auto add = [&](TObjectStatus Status, TBasicObject* Source, TBasicObject* Target) {
        auto result = std::make_unique<TCompareResult>();
        result->Status = Status;
        result->SetSource(Source);
        result->SetTarget(Target);
        parts->Results()->Add(std::move(result));
    };
    // Target-only items are expected as create-phase drop steps marked "from target".
    add(osAdded, nullptr, AddIndex(*plan.Target, "IX_OLD", itIndex));
    add(osAdded, nullptr, AddConstraint(*plan.Target, "CK_OLD", ctCheck));
    // A source-only index gets a create step.
    add(osDeleted, AddIndex(*plan.Source, "IX_NEW", itIndex), nullptr);
    add(osModified, AddKey(*plan.Source, "FK_T", parent), AddKey(*plan.Target, "FK_T", parent));
    // An unchanged index must produce no step.
    add(osSame, AddIndex(*plan.Source, "IX_SAME", itIndex), AddIndex(*plan.Target, "IX_SAME", itIndex));
    // The call must report success, and the steps follow the parts' order.
    EXPECT_TRUE(plan.Run.Engine().ProcessTableSubItems(holder.Properties(), plan.Source, plan.Target, 0));
    EXPECT_EQ(plan.Run.Steps(),
              (QStringList{"create tdDropIndex IX_OLD from target", "create tdDropConstraint CK_OLD from target",
                           "create tdCreateTableItem IX_NEW",
                           "drop tdDropRefFK FK_T + create tdCreateTableItem FK_T"}));
}

TEST(OraDependantsTest, VirtualColumnIsFoundInOtherLetterCase)
{
    TOraTable plan;
    for (TOracleTable* table : {plan.Source, plan.Target}) {
        TOracleColumn* twice = AddColumn(*table, "TWICE", "NUMBER");
        twice->VirtualColumn = true;
        // TWICE is computed from "ID" and OTHER from "IDX".
        twice->DefaultValue = QStringLiteral("\"ID\"*2");
        TOracleColumn* other = AddColumn(*table, "OTHER", "NUMBER");
        other->VirtualColumn = true;
        other->DefaultValue = QStringLiteral("\"IDX\"*2");
    }
    // The column name is passed in mixed case, yet TWICE is still found while OTHER is not.
    plan.Run.Engine().DropVirtualColumnsUsing(QStringLiteral("Id"), plan.Target, false);
    // The dropped virtual column is recreated, and the table's creates are refreshed.
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"drop tdDropComputedColumn TWICE + create tdCreateColumn TWICE",
                                             "create tdUpdateTableCreates HR.T"}));
}

struct TCheckCase {
    const char* Title;
    const char* Clause;
    // Passed as the last argument of DropColumnConstraints.
    bool ByColumn;
    // Whether a drop of CK_T is expected.
    bool Found;
};

class OraCheckConstraintTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(OraCheckConstraintTest, FindsCheckConstraintsByTheQuotedColumn)
{
    const TCheckCase& c = GetParam();
    TOraTable plan;
    TOracleColumn* amount = AddColumn(*plan.Target, "AMOUNT", "NUMBER");
    AddConstraint(*plan.Target, "CK_T", ctCheck)->CheckClause = QString::fromLatin1(c.Clause);
    // The check constraint is on the target; the source table is passed as the other side.
    plan.Run.Engine().DropColumnConstraints(amount, plan.Target, plan.Source, true, c.ByColumn);
    EXPECT_EQ(plan.Run.Steps(), c.Found ? QStringList{"drop tdDropConstraint CK_T"} : QStringList{});
}

// By column, only the quoted name matches: a bare AMOUNT and the longer AMOUNT2 do not. With
// ByColumn false, the bare clause is still found.
INSTANTIATE_TEST_SUITE_P(Cases, OraCheckConstraintTest,
                         ::testing::Values(TCheckCase{"Quoted", "\"AMOUNT\" > 0", true, true},
                                           TCheckCase{"Bare", "AMOUNT > 0", true, false},
                                           TCheckCase{"OtherColumn", "\"AMOUNT2\" > 0", true, false},
                                           TCheckCase{"BareButEvery", "AMOUNT > 0", false, true}),
                         [](const ::testing::TestParamInfo<TCheckCase>& Info) {
                             return std::string(Info.param.Title);
                         });

TEST(OraDependantsTest, ConstraintsOfAColumnAreMatchedByWholeName)
{
    TOraTable plan;
    TOracleColumn* id = plan.Target->Columns()->ItemAs<TOracleColumn>(0);
    // PID ends in ID, to check that column matches use whole names.
    AddColumn(*plan.Target, "PID", "NUMBER");
    AddConstraint(*plan.Target, "UQ_ID", ctUnique, {"ID"});
    AddConstraint(*plan.Target, "UQ_PID", ctUnique, {"PID"});
    // Only UQ_ID, whose column is exactly ID, must be dropped.
    plan.Run.Engine().DropColumnConstraints(id, plan.Target, plan.Source, true, true);
    EXPECT_EQ(plan.Run.Steps(), QStringList{"drop tdDropConstraint UQ_ID"});
}

TEST(OraDependantsTest, ColumnDependantsDropAndRecreateItsIndexesAndKeys)
{
    TOraTable plan;
    TOracleColumn* id = plan.Target->Columns()->ItemAs<TOracleColumn>(0);
    AddIndex(*plan.Target, "IX_ID", itIndex, {"ID"});
    // IX_IDX's column name begins with ID but is a different column.
    AddIndex(*plan.Target, "IX_IDX", itIndex, {"IDX"});
    AddIndex(*plan.Source, "IX_ID", itIndex, {"ID"});
    TOracleTable* parent = plan.Run.Make<TOracleTable>("TOracleTable", "P", 205, false);
    // A foreign key on both sides; its single column is ID, as AddKey gives every key.
    AddKey(*plan.Target, "FK_T", parent);
    AddKey(*plan.Source, "FK_T", parent);
    // The boolean switches are passed as given; no source or source table is supplied.
    plan.Run.Engine().DropColumnDependants(id, nullptr, nullptr, plan.Target, false, false, true, false, true, false,
                                           false, false);
    // The key is recreated first, then IX_ID is dropped and created again; IX_IDX is untouched.
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"drop tdDropRefFK FK_T + create tdCreateRefFK FK_T",
                                             "drop tdDropIndex IX_ID", "create tdCreateTableItem IX_ID"}));
}

TEST(OraDependantsTest, PrimaryKeyDropTakesXmlAndSpatialIndexes)
{
    TOraTable plan;
    // A primary-key index on ID, whose drop must carry the XML and spatial indexes with it.
    TOracleIndex* key = AddIndex(*plan.Target, "PK_T", itPrimary, {"ID"});
    AddIndex(*plan.Target, "IX_XML", itXML, {"DOC"});
    AddIndex(*plan.Target, "IX_GEO", itSpatial, {"SHAPE"});
    // A plain index is not expected to be taken along.
    AddIndex(*plan.Target, "IX_PLAIN", itIndex, {"ID"});
    plan.Run.Engine().DropPKDependants(key, plan.Target, false, false, false, false);
    // A non-primary index with no columns adds no steps.
    plan.Run.Engine().DropPKDependants(AddIndex(*plan.Target, "IX_NOPK", itIndex), plan.Target, false, false, false,
                                       false);
    // The XML index comes back through its own create step, while the spatial index comes back as
    // a table item.
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"drop tdDropXMLIndex IX_XML + create tdCreatePXMLIndex IX_XML",
                                             "drop tdDropSpatialIndex IX_GEO + create tdCreateTableItem IX_GEO"}));
}

TEST(OraDependantsTest, SchemaBoundViewWithItsOwnItemIsCreatedOnce)
{
    TOraEngineFixture run;
    auto* source = run.Make<TOracleView>("TOracleView", "V", 101, true);
    auto* target = run.Make<TOracleView>("TOracleView", "V", 201, false);
    auto* otherSource = run.Make<TOracleView>("TOracleView", "W", 102, true);
    auto* otherTarget = run.Make<TOracleView>("TOracleView", "W", 202, false);
    // V's definition changed and it is recorded as its own item; W is not recorded.
    TCompareResult* changed = run.Result(osModified, source, target);
    changed->DefinitionModified = true;
    run.Record(changed, otView);
    run.Prepare();
    // Both views get a schema-bound drop and a view create through the recorder.
    run.Recorder().NewScript(source, nullptr, target, nullptr, tdDropSchemaBoundView, tdCreateView, false);
    run.Recorder().NewScript(otherSource, nullptr, otherTarget, nullptr, tdDropSchemaBoundView, tdCreateView, false);
    // V keeps only its drop, since its own item recreates it; W keeps both steps.
    run.Engine().CheckForSchemaBoundPermDrops();
    EXPECT_EQ(run.Steps(), (QStringList{"drop tdDropSchemaBoundView HR.V",
                                        "drop tdDropSchemaBoundView HR.W + create tdCreateView HR.W"}));
    // RebuildAll is set on the view with its own item and left clear on the other.
    EXPECT_TRUE(source->RebuildAll);
    EXPECT_FALSE(otherSource->RebuildAll);
}

TEST(OraDependantsTest, ColumnsOfADroppedTypeAreAlteredDownFirst)
{
    TOraEngineFixture run;
    // A type TY on the target side only, which the plan is to drop.
    auto* type = run.Make<TOracleUDT>("TOracleUDT", "TY", 201, false);
    auto* sourceTable = run.Make<TOracleTable>("TOracleTable", "T", 101, true);
    auto* targetTable = run.Make<TOracleTable>("TOracleTable", "T", 202, false);
    AddColumn(*sourceTable, "ID", "NUMBER");
    AddColumn(*targetTable, "ID", "NUMBER");
    // The target table's ADDR column uses TY, so the column is altered down before TY is dropped.
    AddColumn(*targetTable, "ADDR", "TY")->UDT = type;
    run.Record(run.Result(osAdded, nullptr, type), otUDT);
    run.Plan();
    // The alter-down step for ADDR precedes the drop of the type.
    EXPECT_EQ(run.Steps(), (QStringList{"drop tdAlterDownUDT ADDR", "drop tdDropUDT HR.TY"}));
}

} // namespace

}  // namespace ora_table_planning_test
