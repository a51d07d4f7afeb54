/*
 * Tests how the SQL Server planner schedules the objects that depend on something being dropped:
 * indexes and computed columns on a column, XML indexes under a primary key, unique constraints,
 * foreign keys from other tables, and bound user types and rules. Each test builds a TDependants
 * fixture, adds the dependants it needs and then calls Prepare. Prepare records T as modified and
 * sets the engine's dependency lists. Only after that does the test call one planning method
 * directly. The assertions compare the ordered step strings and the alert strings that the fixture
 * collected.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"
#include "script/engine/engine_test_support.h"
#include "sql_engine_test_support.h"

#include <gtest/gtest.h>

namespace sql_planning_dependants_test {

namespace {

// Creates an item of whatever class the list stores, hands ownership to the list and returns it
// cast to T. The result is nullptr when the stored class is not a T, but the item is still added,
// so callers that dereference it rely on the list storing a T.
template <class T>
T* NewIn(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    // The cast must come before the move, because made is empty once it has been given to Add.
    auto* item = dynamic_cast<T*>(made.get());
    List->Add(std::move(made));
    return item;
}

// A target table T and its source counterpart, both with the columns
// named, and the SQL Server engine over them.
class TDependants {
public:
    // The engine is bound inside the initialiser list and uses Run. This works only because Run is
    // declared before Engine, since members are initialised in declaration order.
    explicit TDependants(const QString& TargetClass = QStringLiteral("TSQL2019Schema"))
        : Run(TargetClass), Engine(Run.BindEngine(std::make_unique<TRecordingSQLEngine>()))
    {
        // Both tables are called T and are told apart by their ids (101 source, 201 target). Their
        // columns sit at positions 0, 1 and 2 as id, doc and v, which Col relies on.
        Source = Run.Table(Run.Source(), "T", 101, {"id", "doc", "v"});
        Target = Run.Table(Run.Target(), "T", 201, {"id", "doc", "v"});
    }

    // Builds a one-column index and links it back to its table through InTableView. Secondary is
    // stored only when the created index is a TSQL2005Index and is dropped silently otherwise.
    TIndex* Index(TBaseTable& Table, const QString& Name, TIndexType Type, const QString& Column,
                  const QString& Secondary = QString())
    {
        auto* index = NewIn<TIndex>(Table.Indexes());
        index->SetIndexName(Name);
        index->IndexType = Type;
        index->InTableView = &Table;
        NewIn<TConstraintCol>(index->Columns())->SetColName(Column);
        if (auto* sql = dynamic_cast<TSQL2005Index*>(index)) {
            sql->XMLSecondaryType = Secondary;
        }
        return index;
    }
    // Looks a column up by position rather than name, so 0 is id, 1 is doc and 2 is v, plus any
    // columns a test appends later.
    TColumn* Col(TBaseTable& Table, int Index) { return Table.Columns()->ItemAs<TColumn>(Index); }
    void Prepare()
    {
        // The modified result for T has to be recorded before the dependency lists are set, and
        // both have to happen before the fixture's own Prepare.
        Run.Record(Run.Result(osModified, Source, Target), otTable);
        Engine.SetDependencyLists();
        Run.Prepare();
    }

    // Must stay above Engine; see the constructor.
    TEngineFixture Run;
    TRecordingSQLEngine& Engine;
    TBaseTable* Source = nullptr;
    TBaseTable* Target = nullptr;
};

// ---------------------------------------------------------------------------
// The dependants of one column

TEST(SqlDropColumnDependantsTest, AnAzurePrimaryKeyIsKeptWithItsAlertAndTheOtherDependantsStillPlanned)
{
    // The Azure target class is what makes the primary key undroppable here. No source column or
    // table is passed, so nothing is planned to come back.
    TDependants run(QStringLiteral("TSQLAzureSchema"));
    run.Index(*run.Target, "PK_T", itPrimary, "id");
    run.Index(*run.Target, "IX_T", itIndex, "id");
    run.Prepare();
    run.Engine.DropColumnDependants(run.Col(*run.Target, 0), nullptr, nullptr, run.Target, false, true, false, false,
                                    true, false, false, false);
    // Of the two indexes on id, only the ordinary IX_T is dropped; the key produces an alert
    // instead of a step.
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdDropIndex IX_T"});
    EXPECT_EQ(run.Run.Alerts(), QStringList{"esBad Cannot Drop PK: Cannot drop Primary Key on Azure Table dbo.T"});
}

// One case sets the memory-optimised flag with a TemporalType of 0; the other clears the flag and
// sets a TemporalType of 2.
struct TFixedCase {
    bool MemoryOptimised;
    int TemporalType;
};

class FixedIndexesTest : public ::testing::TestWithParam<TFixedCase> {};

TEST_P(FixedIndexesTest, GetNoIndexSteps)
{
    TDependants run;
    // A reference dynamic_cast throws std::bad_cast if the default TSQL2019Schema target ever
    // stops producing a TSQL2008Table.
    auto& table = dynamic_cast<TSQL2008Table&>(*run.Target);
    table.IsMemoryOpt = GetParam().MemoryOptimised;
    table.TemporalType = GetParam().TemporalType;
    run.Index(*run.Target, "IX_T", itIndex, "v");
    run.Index(*run.Source, "IX_T", itIndex, "v");
    run.Prepare();
    run.Engine.DropColumnDependants(run.Col(*run.Target, 2), run.Col(*run.Source, 2), run.Source, run.Target, false,
                                    false, true, false, true, false, false, false);
    // IX_T covers v on both sides, yet for either parameter no drop or create is expected.
    EXPECT_EQ(run.Run.Steps(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Tables, FixedIndexesTest,
                         ::testing::Values(TFixedCase{true, 0}, TFixedCase{false, 2}));

TEST(SqlDropColumnDependantsTest, IndexesOnTheColumnAreDroppedAndCreatedAgainFromTheSource)
{
    TDependants run;
    // IX_ID sits on another column and must not appear in the steps. The source's IX_V is what
    // gets created again.
    run.Index(*run.Target, "IX_V", itIndex, "v");
    run.Index(*run.Target, "IX_ID", itIndex, "id");
    run.Index(*run.Source, "IX_V", itIndex, "v");
    run.Prepare();
    run.Engine.DropColumnDependants(run.Col(*run.Target, 2), run.Col(*run.Source, 2), run.Source, run.Target, false,
                                    false, true, false, true, false, false, false);
    EXPECT_EQ(run.Run.Steps(), (QStringList{"tdDropIndex IX_V", "tdCreateTableItem IX_V"}));
}

TEST(SqlDropColumnDependantsTest, AComputedColumnUsingTheColumnIsRecreatedWithItsOwnDependants)
{
    TDependants run;
    // total is computed from v and id, so dropping column 2 (v) reaches it. The source copy gets
    // the same expression so that both sides match.
    TColumn* total = run.Run.TypedColumn(*run.Target, "total int computed");
    total->ComputedValue = QStringLiteral("([v]+[id])");
    TColumn* sourceTotal = run.Run.TypedColumn(*run.Source, "total int computed");
    sourceTotal->ComputedValue = total->ComputedValue;
    run.Index(*run.Target, "IX_TOTAL", itIndex, "total");
    run.Index(*run.Source, "IX_TOTAL", itIndex, "total");
    run.Prepare();
    run.Engine.DropColumnDependants(run.Col(*run.Target, 2), run.Col(*run.Source, 2), run.Source, run.Target, false,
                                    false, false, false, true, false, false, true);
    // The computed column is dropped and added as one combined step, then the table's creates are
    // updated. The index on the computed column follows as its own dependant.
    EXPECT_EQ(run.Run.Steps(),
              (QStringList{"tdDropComputedColumn total + tdCreateColumn total", "tdUpdateTableCreates dbo.T",
                           "tdDropIndex IX_TOTAL", "tdCreateTableItem IX_TOTAL"}));
}

// ---------------------------------------------------------------------------
// A primary key's dependants

TEST(SqlDropPKDependantsTest, APrimaryXmlIndexIsDroppedAndItsSecondariesComeBackOnlyWhereTheSourceHasThem)
{
    TDependants run;
    // The primary key is the starting point. PXML is the primary XML index on doc, and the two
    // SXML indexes carry the secondary types PATH and VALUE.
    TIndex* key = run.Index(*run.Target, "PK_T", itPrimary, "id");
    run.Index(*run.Target, "PXML", itXML, "doc");
    run.Index(*run.Target, "SXML_PATH", itXML, "doc", QStringLiteral("PATH"));
    run.Index(*run.Target, "SXML_VALUE", itXML, "doc", QStringLiteral("VALUE"));
    // Only the PATH secondary exists in the source, so SXML_VALUE is dropped with PXML but is not
    // created again.
    run.Index(*run.Source, "SXML_PATH", itXML, "doc", QStringLiteral("PATH"));
    run.Prepare();
    run.Engine.DropPKDependants(key, run.Target, false, false, false, false);
    EXPECT_EQ(run.Run.Steps(),
              (QStringList{"tdDropXMLIndex PXML + tdCreatePXMLIndex PXML",
                           "tdCreateSecXMLIndex SXML_PATH"}));
}

// ---------------------------------------------------------------------------
// Constraints

TEST(SqlDropColumnConstraintsTest, TheFilestreamRowGuidKeySurvivesADropOnlyPass)
{
    TDependants run;
    auto* guid = dynamic_cast<TSQL2008Column*>(run.Run.TypedColumn(*run.Target, "rowid uniqueidentifier"));
    // Marking the varbinary column as filestream is what ties the rowid unique key to the table,
    // so the test expects it to be kept.
    auto* data = dynamic_cast<TSQL2008Column*>(run.Run.TypedColumn(*run.Target, "data varbinary -1"));
    ASSERT_TRUE(guid && data);
    data->IsFilestream = true;
    // Adds two unique constraints: UQ_ROWID on rowid and UQ_V on v.
    for (const char* name : {"UQ_ROWID", "UQ_V"}) {
        auto* constraint = NewIn<TConstraint>(run.Target->Constraints());
        constraint->ConstraintName = QString::fromLatin1(name);
        constraint->ConstraintType = ctUnique;
        NewIn<TConstraintCol>(constraint->Columns())
            ->SetColName(QString::fromLatin1(name) == QLatin1String("UQ_ROWID") ? QStringLiteral("rowid")
                                                                                 : QStringLiteral("v"));
    }
    run.Prepare();
    run.Engine.DropColumnConstraints(nullptr, run.Target, run.Source, true, false);
    // Only the constraint on v is dropped in this pass.
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdDropConstraint UQ_V"});
}

// ---------------------------------------------------------------------------
// Keys of other tables

TEST(SqlDropReferencingFKsTest, AKeyOnADroppedTableIsDroppedAndComesBackOnlyWithACounterpart)
{
    // The first pass has no source key and expects only the drop. The second adds FK_R_T to the
    // source R and expects the drop to be paired with a create.
    for (const bool counterpart : {false, true}) {
        TDependants run;
        TBaseTable* other = run.Run.Table(run.Run.Target(), "R", 202, {"id"});
        TBaseTable* sourceOther = run.Run.Table(run.Run.Source(), "R", 102, {"id"});
        run.Run.ForeignKey(*other, "FK_R_T", *run.Target);
        if (counterpart) {
            run.Run.ForeignKey(*sourceOther, "FK_R_T", *run.Source);
        }
        // R is recorded as unchanged, so the steps come from T's drop alone and not from any
        // change to R.
        run.Run.Record(run.Run.Result(osSame, sourceOther, other), otTable);
        run.Prepare();
        const auto* target = dynamic_cast<TBaseSchema*>(&run.Run.Target());
        // The referencing keys are searched for across every table of the target schema.
        run.Engine.DropReferencingFKs(target->Tables(), run.Target, QString(), 0, false);
        EXPECT_EQ(run.Run.Steps(), QStringList{counterpart ? QStringLiteral("tdDropRefFK FK_R_T + tdCreateRefFK FK_R_T")
                                                           : QStringLiteral("tdDropRefFK FK_R_T")})
            << counterpart;
    }
}

// ---------------------------------------------------------------------------
// Bindings of user-defined types

TEST(SqlRebindUDTColumnsTest, AColumnOfATypeIsUnboundAndBoundAgain)
{
    TDependants run;
    // The two Money types carry ids 301 and 302, and the column's UDTType of 301 points at the
    // target one by id. The column plain has no type binding and must add nothing.
    TBaseObject* targetType = run.Run.Add(run.Run.Target().UDTs(), "Money", 301);
    TBaseObject* sourceType = run.Run.Add(run.Run.Source().UDTs(), "Money", 302);
    TColumn* typed = run.Run.TypedColumn(*run.Target, "amount Money");
    typed->UDTType = 301;
    typed->UDTOwner = QStringLiteral("dbo");
    run.Run.TypedColumn(*run.Target, "plain int");
    run.Prepare();
    run.Engine.RebindUDTColumns(run.Target);
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdUnBindUDT dbo.Money + tdReBind dbo.Money"});
    // These only silence unused-variable warnings; the objects are still needed in the schemas.
    Q_UNUSED(sourceType);
    Q_UNUSED(targetType);
}

TEST(SqlDropColumnDependantsTest, ARuleBindingThatChangesNameIsNotRebound)
{
    // The first pass keeps the rule name and expects a drop and re-create. The second renames the
    // rule in the source and expects no steps at all.
    for (const bool sameRule : {true, false}) {
        TDependants run;
        run.Col(*run.Target, 2)->RuleName = QStringLiteral("positive");
        run.Col(*run.Source, 2)->RuleName = sameRule ? QStringLiteral("positive") : QStringLiteral("nonnegative");
        run.Prepare();
        run.Engine.DropColumnDependants(run.Col(*run.Target, 2), run.Col(*run.Source, 2), run.Source, run.Target,
                                        false, false, false, false, true, false, false, false);
        EXPECT_EQ(run.Run.Steps(),
                  sameRule ? QStringList{"tdDropRule v + tdCreateRule v"} : QStringList()) << sameRule;
    }
}

} // namespace

}  // namespace sql_planning_dependants_test
