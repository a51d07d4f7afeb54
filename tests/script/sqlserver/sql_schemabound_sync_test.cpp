// A schema-bound view over a table that the synchronisation rebuilds, end
// to end: two SQL Server schemas compared for real, planned by the SQL
// Server engine and written by the SQL Server script manager.

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/dependency.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sql_schemabound_sync_test {

namespace {

template <class T>
T* NewItem(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("unexpected item class of " + List->ListName.toStdString());
    }
    List->Add(std::move(made));
    return item;
}

// Source and target hold the table Ledger and the indexed schema-bound
// view LedgerTotals over it; Ledger's key column becomes an identity, so
// the target table is rebuilt.
class TBoundViewSync {
public:
    // MemoryOptimised: the source table is memory-optimised, so its rebuild
    // runs outside transactions.
    explicit TBoundViewSync(const QString& ViewName, bool MemoryOptimised = false)
        : Run(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2016Schema"))
    {
        RegisterSqlSvrScriptClasses();
        auto* options = dynamic_cast<TSQLSvrScriptOptions*>(Run.Project().Options()->GetScriptOptions());
        options->PreScript.clear();
        options->PostScript.clear();
        options->AddHeaderComments = false;
        options->UseTransactions = true;
        options->SingleTransaction = false;
        for (TBaseSchema* schema : {&Run.Source(), &Run.Target()}) {
            const bool source = schema == &Run.Source();
            TBaseTable* ledger = Run.Table(*schema, QStringLiteral("Ledger"), source ? 1 : 101, {});
            Run.TypedColumn(*ledger, QStringLiteral("Id int"))->Identity = source;
            Run.TypedColumn(*ledger, QStringLiteral("Amount int"));
            if (MemoryOptimised && source) {
                auto* table = dynamic_cast<TSQL2008Table*>(ledger);
                table->IsMemoryOpt = true;
                table->DuraDesc = QStringLiteral("SCHEMA_AND_DATA");
            }

            auto* view = NewItem<TSQLView>(schema->GetViews());
            view->SetName(ViewName);
            view->SetOwner(QStringLiteral("dbo"));
            view->SetID(source ? 2 : 102);
            view->SchemaBound = true;
            view->Quoted = true;
            view->SetHasExtDef(true);
            QString quoted = ViewName;
            quoted.replace(QStringLiteral("]"), QStringLiteral("]]"));
            view->SetDefinition(QStringLiteral("CREATE VIEW [dbo].[%1] WITH SCHEMABINDING\r\nAS\r\n"
                                               "SELECT Id, SUM(Amount) AS Total, COUNT_BIG(*) AS N "
                                               "FROM dbo.Ledger GROUP BY Id")
                                    .arg(quoted));
            auto* index = NewItem<TIndex>(view->Indexes());
            index->SetIndexName(QStringLiteral("IX_LedgerTotals"));
            index->IndexType = itIndex;
            index->IsClustered = true;
            index->IsUnique = true;
            index->InTableView = view;
            NewItem<TConstraintCol>(index->Columns())->SetColName(QStringLiteral("Id"));
            auto* permission = NewItem<TSQLPermission>(view->Permissions());
            permission->User = QStringLiteral("reader");
            permission->ActionName = QStringLiteral("SELECT");
            permission->ProtectType = 205;
            permission->OwnerClass = QStringLiteral("OBJECT");
            auto* property = NewItem<TExtendedProperty>(view->Properties());
            property->SetPropName(QStringLiteral("MS_Description"));
            property->SetPropValue(QStringLiteral("ledger totals"));
            property->SetPropValueDT(QStringLiteral("nvarchar"));

            if (!schema->ComplexDependencyList()) {
                schema->SetComplexDependencyList(std::make_unique<TBaseList>(QStringLiteral("Dependencies")));
            }
            auto record = std::make_unique<TDependency>();
            record->ReferencingID = view->ID();
            record->ReferencedID = ledger->ID();
            schema->ComplexDependencyList()->Add(std::move(record));
        }
    }

    QString Script()
    {
        Run.CompareAndRecord();
        TSQLSvr_MakeScriptEngine& engine = Run.BindEngine(std::make_unique<TSQLSvr_MakeScriptEngine>());
        Run.Prepare();
        engine.GenerateScript();
        return engine.ScriptText();
    }

    TEngineFixture Run;
};

TEST(SchemaBoundSyncTest, TheViewIsUnboundBeforeTheRebuildAndBoundAgainAfterItKeepingWhatItCarries)
{
    TBoundViewSync sync(QStringLiteral("LedgerTotals"));
    const QString script = sync.Script();
    const qsizetype unbind = script.indexOf(QStringLiteral("ALTER VIEW [dbo].[LedgerTotals]  \r\nAS"));
    const qsizetype rebuild = script.indexOf(QStringLiteral("Ledger"), script.indexOf(QStringLiteral("CREATE TABLE")));
    const qsizetype rebind = script.indexOf(QStringLiteral("ALTER VIEW [dbo].[LedgerTotals] WITH SCHEMABINDING"));
    const qsizetype index = script.indexOf(QStringLiteral("CREATE UNIQUE CLUSTERED INDEX [IX_LedgerTotals]"));
    ASSERT_GE(unbind, 0) << script.toStdString();
    EXPECT_GT(rebuild, unbind) << script.toStdString();
    EXPECT_GT(rebind, rebuild) << script.toStdString();
    EXPECT_GT(index, rebind) << script.toStdString();
    for (const char* lost : {"DROP VIEW", "sp_dropextendedproperty", "REVOKE"}) {
        EXPECT_FALSE(script.contains(QString::fromLatin1(lost))) << lost << "\n" << script.toStdString();
    }
    EXPECT_TRUE(WellFormedTsql(script));
}

// The unbinding drops the view's index: it is committed only with the
// rebinding, so a rebuild that stops the script in between (its copy check
// raises and sets NOEXEC) leaves the whole transaction, unbinding included,
// to be rolled back.
TEST(SchemaBoundSyncTest, TheUnbindingCommitsOnlyWithTheRebuildAndTheRebinding)
{
    TBoundViewSync sync(QStringLiteral("LedgerTotals"));
    const QString script = sync.Script();
    const qsizetype unbind = script.indexOf(QStringLiteral("ALTER VIEW [dbo].[LedgerTotals]  \r\nAS"));
    const qsizetype stop = script.indexOf(QStringLiteral("SET NOEXEC ON"));
    const qsizetype rebind = script.indexOf(QStringLiteral("ALTER VIEW [dbo].[LedgerTotals] WITH SCHEMABINDING"));
    const QString commit = QStringLiteral("COMMIT TRANSACTION");
    ASSERT_GE(unbind, 0) << script.toStdString();
    ASSERT_GT(stop, unbind) << script.toStdString();
    ASSERT_GT(rebind, stop) << script.toStdString();
    EXPECT_LT(script.lastIndexOf(commit, unbind), script.lastIndexOf(QStringLiteral("BEGIN TRANSACTION"), unbind));
    EXPECT_EQ(script.indexOf(commit, unbind), script.indexOf(commit, rebind)) << script.toStdString();
    EXPECT_TRUE(MatchesGolden(script, QStringLiteral("schemabound_sync_2016.sql")));
}

// A rebuild kept outside transactions commits the unbinding before the view
// is bound again: nothing can roll it back, and the user is told.
TEST(SchemaBoundSyncTest, ARebuildOutsideTransactionsWarnsThatTheUnbindingIsCommitted)
{
    for (const bool memory : {false, true}) {
        TBoundViewSync sync(QStringLiteral("LedgerTotals"), memory);
        const QString script = sync.Script();
        const QStringList warned = sync.Run.Alerts().filter(QStringLiteral("Schema Binding Committed"));
        ASSERT_EQ(warned.size(), memory ? 1 : 0) << sync.Run.Alerts().join(u'\n').toStdString();
        if (memory) {
            EXPECT_TRUE(warned.first().contains(QStringLiteral("View dbo.LedgerTotals"))) << warned.first().toStdString();
            EXPECT_TRUE(WellFormedTsql(script));
        }
    }
}

TEST(SchemaBoundSyncTest, HostileViewNamesStayInsideTheirQuoting)
{
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        TBoundViewSync sync(hostile.Name);
        const QString script = sync.Script();
        EXPECT_EQ(script.count(QStringLiteral("ALTER VIEW")), 2) << hostile.Label;
        EXPECT_TRUE(WellFormedTsql(script, hostile.HasSentinel ? HostileSentinel : QString())) << hostile.Label;
    }
}

} // namespace

}  // namespace sql_schemabound_sync_test
