/*
 * Checks how the SQL Server engine plans a table that exists on both sides but differs. It covers
 * whether storage, partition compression, lock escalation, temporal and memory-optimized
 * differences rebuild the table, how its indexes, triggers, constraints and full-text indexes are
 * dropped or changed, and when a column change forces a rebuild. TTableRun builds each case: a
 * table T with an id column in source and target, a modified compare result recorded as a table,
 * and a recording engine that logs every planned step and alert as text. Tests adjust properties,
 * call Plan or one engine method, and compare the recorded strings.
 */
#include "script/sqlserver/sql_planning.h"

#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/permission.h"
#include "model/index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/engine/engine_test_support.h"
#include "sql_engine_test_support.h"

#include <gtest/gtest.h>

namespace sql_planning_table_test {

namespace {

// Creates an instance of the list's stored class and hands ownership to the list. The typed
// pointer is taken before the move, so it stays usable while the list keeps the item. It is
// nullptr when the stored class is not a T.
template <class T>
T* NewIn(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    List->Add(std::move(made));
    return item;
}

// One table T on both sides, its result, and the SQL Server engine.
class TTableRun {
public:
    // Source gets id 101 and target id 201, and the result is osModified. Ignoring file groups and
    // data compression is switched off here so storage differences count by default; a test that
    // wants them ignored sets the option after construction.
    explicit TTableRun(const QString& TargetClass = QStringLiteral("TSQL2019Schema"))
        : Run(TargetClass), Engine(Run.BindEngine(std::make_unique<TRecordingSQLEngine>()))
    {
        // The dynamic_cast yields nullptr if the fixture's table class is not a TSQLTable, and the
        // tests dereference these pointers without checking.
        Source = dynamic_cast<TSQLTable*>(Run.Table(Run.Source(), "T", 101, {"id"}));
        Target = dynamic_cast<TSQLTable*>(Run.Table(Run.Target(), "T", 201, {"id"}));
        Result = Run.Result(osModified, Source, Target);
        Run.Record(Result, otTable);
        TableOptions().IgnoreFileGroups = false;
        TableOptions().IgnoreDataCompression = false;
    }

    // The reference cast throws std::bad_cast when the project's table options are not the SQL
    // Server kind.
    TSQLSvrTableOptions& TableOptions()
    {
        return dynamic_cast<TSQLSvrTableOptions&>(*Run.Project().Options()->GetTableOptions());
    }
    // Gives access to the lock escalation, temporal and memory-optimized fields; it throws
    // std::bad_cast for a table of an older class.
    TSQL2008Table& Modern(TSQLTable* Table) { return dynamic_cast<TSQL2008Table&>(*Table); }
    // The order matters: dependency lists first, then Prepare, then the engine call. The rebuild
    // decision comes back through the out parameter, and the method's own return value is kept in
    // Answer. CheckOnly is passed through unchanged.
    bool Plan(bool CheckOnly = false)
    {
        Engine.SetDependencyLists();
        Run.Prepare();
        bool recreate = false;
        Answer = Engine.ScriptModifiedTable(Result, recreate, CheckOnly);
        return recreate;
    }
    // Adds an index on column id to Table. Secondary is stored only when the index class is
    // TSQL2005Index; the tests leave it empty for the primary XML index and give PATH or VALUE for
    // its secondaries.
    TIndex* Index(TBaseTable& Table, const QString& Name, TIndexType Type, const QString& Secondary = QString())
    {
        auto* index = NewIn<TIndex>(Table.Indexes());
        index->SetIndexName(Name);
        index->IndexType = Type;
        index->InTableView = &Table;
        NewIn<TConstraintCol>(index->Columns())->SetColName(QStringLiteral("id"));
        if (auto* sql = dynamic_cast<TSQL2005Index*>(index)) {
            sql->XMLSecondaryType = Secondary;
        }
        return index;
    }

    // Owns the schemas, the project and the bound engine, and records the steps and alerts that
    // tests read back.
    TEngineFixture Run;
    // Initialized from Run in the constructor, so it must stay declared after Run: members are
    // initialized in declaration order.
    TRecordingSQLEngine& Engine;
    TSQLTable* Source = nullptr;
    TSQLTable* Target = nullptr;
    TCompareResult* Result = nullptr;
    // Holds the return value of the last ScriptModifiedTable call; it stays false until Plan runs.
    bool Answer = false;
};

// ---------------------------------------------------------------------------
// Storage

struct TFileGroupCase {
    const char* Source;
    const char* Target;
    // Value written to IgnoreFileGroups before planning.
    bool Ignore;
    // Expected rebuild decision, which is also checked against the presence of the recreate step.
    bool Recreate;
};

class FileGroupTest : public ::testing::TestWithParam<TFileGroupCase> {};

// FG2 against PRIMARY rebuilds the table, and ignoring file groups suppresses that. An empty
// source group against a lowercase "primary" target counts as no difference.
TEST_P(FileGroupTest, AnotherFileGroupRebuildsTheTableUnlessIgnored)
{
    const TFileGroupCase& c = GetParam();
    TTableRun run;
    run.TableOptions().IgnoreFileGroups = c.Ignore;
    run.Source->SetFileGroup(QString::fromLatin1(c.Source));
    run.Target->SetFileGroup(QString::fromLatin1(c.Target));
    EXPECT_EQ(run.Plan(), c.Recreate);
    // Both the returned flag and the recorded step must agree, so a decision without its step, or
    // a step without the decision, fails.
    EXPECT_EQ(run.Run.Steps().contains(QStringLiteral("tdRecreateTable dbo.T")), c.Recreate);
}

INSTANTIATE_TEST_SUITE_P(Groups, FileGroupTest,
                         ::testing::Values(TFileGroupCase{"FG2", "PRIMARY", false, true},
                                           TFileGroupCase{"FG2", "PRIMARY", true, false},
                                           TFileGroupCase{"", "primary", false, false}));

struct TCompressionCase {
    // One compression value per partition, in partition order.
    std::vector<TDataCompression> Source;
    std::vector<TDataCompression> Target;
    bool Changed;
};

class PartitionCompressionTest : public ::testing::TestWithParam<TCompressionCase> {};

// Partitions are compared by position, and a partition missing on one side counts as uncompressed.
// Traced: {dcPage, dcNone} against {dcPage} compares page with page and none with none, so nothing
// changed; {dcPage, dcRow} against {dcPage} compares row with none, so it changed; {dcRow} against
// {} is changed, while {dcNone} against {} is not.
TEST_P(PartitionCompressionTest, ComparesEveryPartitionAndTreatsMissingOnesAsUncompressed)
{
    TTableRun run;
    const auto fill = [](TSQLTable* Table, const std::vector<TDataCompression>& Values) {
        for (TDataCompression value : Values) {
            // Each value appends one partition, so the vector's length sets the partition count.
            NewIn<TSQLTablePartition>(Table->Partitions())->Compression = value;
        }
    };
    fill(run.Source, GetParam().Source);
    fill(run.Target, GetParam().Target);
    EXPECT_EQ(run.Engine.Table_CheckPartCompressionChanged(run.Source, run.Target), GetParam().Changed);
}

INSTANTIATE_TEST_SUITE_P(Partitions, PartitionCompressionTest,
                         ::testing::Values(TCompressionCase{{}, {}, false}, TCompressionCase{{dcRow}, {}, true},
                                           TCompressionCase{{dcNone}, {}, false},
                                           TCompressionCase{{dcPage, dcNone}, {dcPage}, false},
                                           TCompressionCase{{dcPage, dcRow}, {dcPage}, true},
                                           TCompressionCase{{dcPage}, {dcRow}, true}));

// A lock escalation difference alone gives an in-place alter: no rebuild, a true answer and a
// single alter step.
TEST(SqlScriptModifiedTableTest, OnlyTheLockEscalationIsAlteredInPlace)
{
    TTableRun run;
    run.Modern(run.Source).LockEscalation = leDisable;
    EXPECT_FALSE(run.Plan());
    EXPECT_TRUE(run.Answer);
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdAlterTableItemEx dbo.T"});
}

// Both sides are temporal type 1 on a 2016 target, and only the source has stretch enabled. The
// table is altered, and an alert reports that stretch is unavailable on the target.
TEST(SqlScriptModifiedTableTest, AHistoryTableDifferingOnlyInStretchIsAlteredWithItsAlert)
{
    TTableRun run(QStringLiteral("TSQL2016Schema"));
    run.Modern(run.Source).TemporalType = 1;
    run.Modern(run.Target).TemporalType = 1;
    run.Modern(run.Source).Is_RDA_Enabled = true;
    run.Plan();
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdAlterTableItemEx dbo.T"});
    EXPECT_EQ(run.Run.Alerts(), QStringList{"esBad Stretch not defined: Stretch Database functionality is not "
                                            "available in target database. This may create script problems."});
}

// With temporal type 1 on both sides and a column change, planning must include the early archive
// step; the full step list is printed on failure.
TEST(SqlScriptModifiedTableTest, AHistoryTableWithOtherChangesIsRebuiltEarly)
{
    TTableRun run;
    run.Modern(run.Source).TemporalType = 1;
    run.Modern(run.Target).TemporalType = 1;
    run.Result->ColumnModified = true;
    run.Plan();
    EXPECT_TRUE(run.Run.Steps().contains(QStringLiteral("tdCreateEarlyArchiveObject dbo.T")))
        << run.Run.Steps().join(QLatin1Char('\n')).toStdString();
}

// Temporal type 2 on both sides plus a column change makes Plan report a rebuild.
TEST(SqlScriptModifiedTableTest, ASystemVersionedTableWithAChangedColumnIsRebuilt)
{
    TTableRun run;
    run.Modern(run.Source).TemporalType = 2;
    run.Modern(run.Target).TemporalType = 2;
    run.Result->ColumnModified = true;
    EXPECT_TRUE(run.Plan());
}

// The schema compare view asks on an engine it frees: the answer comes and
// the results stay as they were.
TEST(SqlScriptModifiedTableTest, ACheckOnlyCallAnswersTheRebuildAndLeavesTheResults)
{
    // Only the source is memory-optimized, which forces a rebuild. The check-only call must still
    // answer true while leaving the result's status and selection untouched, and it must not mark
    // the result as script-selected.
    TTableRun run;
    run.Modern(run.Source).IsMemoryOpt = true;
    const TObjectStatus status = run.Result->Status;
    const bool selected = run.Result->Selected();
    EXPECT_TRUE(run.Plan(true));
    EXPECT_TRUE(run.Answer);
    EXPECT_EQ(run.Result->Status, status);
    EXPECT_EQ(run.Result->Selected(), selected);
    EXPECT_FALSE(run.Result->FScriptSelected);
}

// ---------------------------------------------------------------------------
// Table items

TEST(SqlTableItemsTest, APrimaryXmlIndexAndItsSecondariesGoWithOneDrop)
{
    // The three XML indexes exist only in the target, so each is a removal.
    TTableRun run;
    TIndex* primary = run.Index(*run.Target, "PXML", itXML);
    TIndex* first = run.Index(*run.Target, "SXML1", itXML, QStringLiteral("PATH"));
    TIndex* second = run.Index(*run.Target, "SXML2", itXML, QStringLiteral("VALUE"));
    run.Engine.SetDependencyLists();
    run.Run.Prepare();
    // One state value is shared across the three CheckRemove calls; that shared state is what lets
    // the later secondaries be skipped once the primary's drop is registered.
    int state = 0;
    // The primary comes first, and the single recorded drop step shows that its two secondaries
    // added none of their own.
    for (TIndex* index : {primary, first, second}) {
        TCompareResult* item = run.Run.SubResult(*run.Result, QStringLiteral("Indexes"), osAdded, nullptr, index);
        run.Engine.TableMod_CheckRemove(item, run.Result, state);
    }
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdDropXMLIndex PXML"});
}

// On an Azure target, removing the primary key is refused: CheckRemove returns false, records no
// step and raises an alert instead.
TEST(SqlTableItemsTest, TheAzurePrimaryKeyIsNotDropped)
{
    TTableRun run(QStringLiteral("TSQLAzureSchema"));
    TIndex* key = run.Index(*run.Target, "PK_T", itPrimary);
    run.Engine.SetDependencyLists();
    run.Run.Prepare();
    int state = 0;
    TCompareResult* item = run.Run.SubResult(*run.Result, QStringLiteral("Indexes"), osAdded, nullptr, key);
    EXPECT_FALSE(run.Engine.TableMod_CheckRemove(item, run.Result, state));
    EXPECT_EQ(run.Run.Steps(), QStringList());
    EXPECT_EQ(run.Run.Alerts(), QStringList{"esBad Cannot Drop PK: Cannot drop Primary Key on Azure Table dbo.T"});
}

TEST(SqlTableItemsTest, AChangedTriggerOrderRecreatesTheTrigger)
{
    // Runs once with the trigger order compared and once with it ignored; only the first case must
    // drop the trigger.
    for (const bool ignoreOrder : {false, true}) {
        TTableRun run;
        run.Run.Project().Options()->GetCompareOptions()->IgnoreDML_TriggerOrder = ignoreOrder;
        // Raw pointers are kept after Add wraps them in unique_ptr, so the triggers stay reachable
        // while the table's list owns them.
        auto* source = new TSQL2008Trigger;
        auto* target = new TSQL2008Trigger;
        run.Source->Triggers()->Add(std::unique_ptr<TPersistent>(source));
        run.Target->Triggers()->Add(std::unique_ptr<TPersistent>(target));
        source->SetName(QStringLiteral("Tr"));
        target->SetName(QStringLiteral("Tr"));
        // Only the source trigger is marked first, so the two triggers differ in order alone.
        source->IsFirst = true;
        run.Engine.SetDependencyLists();
        run.Run.Prepare();
        TCompareResult* item = run.Run.SubResult(*run.Result, QStringLiteral("Triggers"), osModified, source, target);
        // The trigger is flagged with a property difference, given an empty Properties sub-result,
        // and told that IsFirst is the changed field (the list is comma-terminated).
        item->SubPropertyModified = true;
        run.Run.SubResult(*item, QStringLiteral("Properties"), osSame, nullptr, nullptr);
        item->ModFieldsList = QStringLiteral("IsFirst,");
        int state = 0;
        run.Engine.TableMod_CheckModified(item, run.Result, state);
        EXPECT_EQ(run.Run.Steps().contains(QStringLiteral("tdDropTrigger Tr")), !ignoreOrder)
            << ignoreOrder << run.Run.Steps().join(QLatin1Char('\n')).toStdString();
    }
}

// A FILESTREAM table's clustered unique key on its row GUID cannot change in
// place: the table is rebuilt and what its planning registered before is
// discarded.
TEST(SqlTableItemsTest, TheClusteredRowGuidKeyOfAFilestreamTableRebuildsIt)
{
    TTableRun run;
    // The source gets a uniqueidentifier column and a FILESTREAM varbinary column; a permission
    // and a clustered unique constraint on rowid are then recorded as deleted sub-results.
    run.Run.TypedColumn(*run.Source, QStringLiteral("rowid uniqueidentifier"));
    auto* data = dynamic_cast<TSQL2008Column*>(run.Run.TypedColumn(*run.Source, QStringLiteral("data varbinary -1")));
    ASSERT_NE(data, nullptr);
    data->IsFilestream = true;
    auto* permission = NewIn<TPermission>(run.Source->Permissions());
    permission->User = QStringLiteral("reader");
    auto* key = NewIn<TConstraint>(run.Source->Constraints());
    key->ConstraintName = QStringLiteral("UQ_ROWID");
    key->ConstraintType = ctUnique;
    key->IsClustered = true;
    NewIn<TConstraintCol>(key->Columns())->SetColName(QStringLiteral("rowid"));
    // These sub-results would normally plan their own steps; the assertions below check that none
    // of them survive the rebuild.
    run.Run.SubResult(*run.Result, QStringLiteral("Permissions"), osDeleted, permission, nullptr);
    run.Run.SubResult(*run.Result, QStringLiteral("Constraints"), osDeleted, key, nullptr);
    run.Plan();
    const QStringList steps = run.Run.Steps();
    // Each check prints the full step list on failure.
    EXPECT_TRUE(steps.contains(QStringLiteral("tdRecreateTable dbo.T"))) << steps.join(QLatin1Char('\n')).toStdString();
    // No permission or constraint step may remain once the table is rebuilt.
    EXPECT_TRUE(steps.filter(QStringLiteral("tdCreatePerm")).isEmpty()) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(steps.filter(QStringLiteral("UQ_ROWID")).isEmpty());
}

struct TFullTextCase {
    // Catalog name given to the target index; the source always uses Cat.
    const char* TargetCatalog;
    // When set, a deleted full-text column sub-result is attached to the modified index.
    bool SubResults;
    QStringList Steps;
};

class FullTextChangeTest : public ::testing::TestWithParam<TFullTextCase> {};

// A different catalog drops and recreates the index. With the same catalog, a column sub-result
// yields only a column step, and no sub-results yields an alter.
TEST_P(FullTextChangeTest, RebuildsAlteresOrChangesOnlyItsColumns)
{
    const TFullTextCase& c = GetParam();
    TTableRun run;
    auto* source = NewIn<TSQLFullTextIndex>(run.Source->FullTextIndexes());
    auto* target = NewIn<TSQLFullTextIndex>(run.Target->FullTextIndexes());
    source->Catalog = QStringLiteral("Cat");
    target->Catalog = QString::fromLatin1(c.TargetCatalog);
    run.Engine.SetDependencyLists();
    run.Run.Prepare();
    TCompareResult* item = run.Run.SubResult(*run.Result, QStringLiteral("Full Text"), osModified, source, target);
    if (c.SubResults) {
        auto* column = NewIn<TSQLFullTextColumn>(source->FullTextColumns());
        column->ColName = QStringLiteral("id");
        run.Run.SubResult(*item, QStringLiteral("Columns"), osDeleted, column, nullptr);
    }
    int state = 0;
    run.Engine.TableMod_CheckModified(item, run.Result, state);
    EXPECT_EQ(run.Run.Steps(), c.Steps);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FullTextChangeTest,
    ::testing::Values(TFullTextCase{"Other", false, {"tdDropFullTextIndex Other", "tdCreateFullTextIndex Cat"}},
                      TFullTextCase{"Cat", true, {"tdCreateFullTextIndexCol id"}},
                      TFullTextCase{"Cat", false, {"tdAlterFullTextIndex Cat"}}));

// ---------------------------------------------------------------------------
// Column changes

struct TColumnCase {
    // Column spec for the source table, as name, type and size.
    const char* Source;
    const char* Target;
    // Value of PreferAlterColumn.
    bool PreferAlter;
    bool Recreate;
};

class SqlColumnRecreateTest : public ::testing::TestWithParam<TColumnCase> {};

// Traced cases: source varchar 20 against target varchar 50 shrinks the target column and
// rebuilds, unless an alter is preferred; 50 against 20 widens and does not rebuild; 50 against a
// target size of -1 rebuilds.
TEST_P(SqlColumnRecreateTest, AShrinkingColumnRebuildsTheTableUnlessAnAlterIsPreferred)
{
    const TColumnCase& c = GetParam();
    TTableRun run;
    run.Run.Project().Options()->GetScriptOptions()->PreferAlterColumn = c.PreferAlter;
    TColumn* source = run.Run.TypedColumn(*run.Source, QString::fromLatin1(c.Source));
    TColumn* target = run.Run.TypedColumn(*run.Target, QString::fromLatin1(c.Target));
    // Both sides are nullable, so only the type or size differs.
    source->Nullable = target->Nullable = true;
    TCompareResult* column = run.Run.SubResult(*run.Result, QStringLiteral("Columns"), osModified, source, target);
    // The type list passed in is comma-delimited at both ends.
    EXPECT_EQ(run.Engine.Table_RecreateTest(column, QStringLiteral(",text,ntext,image,"), false), c.Recreate);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SqlColumnRecreateTest,
                         ::testing::Values(TColumnCase{"v varchar 20", "v varchar 50", false, true},
                                           TColumnCase{"v varchar 20", "v varchar 50", true, false},
                                           TColumnCase{"v varchar 50", "v varchar 20", false, false},
                                           TColumnCase{"v varchar 50", "v varchar -1", false, true}));

// A new column (source only) of a type in the list, here ntext, rebuilds the table; nvarchar,
// which is not in the list, does not.
TEST(SqlColumnRecreateTest, ANewLargeTextColumnRebuildsTheTable)
{
    for (const char* type : {"ntext", "nvarchar"}) {
        TTableRun run;
        TColumn* source = run.Run.TypedColumn(*run.Source, QStringLiteral("doc ") + QString::fromLatin1(type) +
                                                               QStringLiteral(" -1 null"));
        TCompareResult* column = run.Run.SubResult(*run.Result, QStringLiteral("Columns"), osDeleted, source, nullptr);
        EXPECT_EQ(run.Engine.Table_RecreateTest(column, QStringLiteral(",text,ntext,image,"), false),
                  QString::fromLatin1(type) == QLatin1String("ntext"))
            << type;
    }
}

} // namespace

}  // namespace sql_planning_table_test
