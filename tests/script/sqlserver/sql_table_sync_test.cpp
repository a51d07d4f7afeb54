// Table synchronisation end to end: two small SQL Server schemas compared
// for real, every difference planned by the SQL Server engine and written
// by the SQL Server script manager into one framed script.

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/list_kind.h"
#include "model/trigger.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace sql_table_sync_test {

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

using TNamer = std::function<QString(const char*)>;

QString Plain(const char* Base)
{
    return QString::fromLatin1(Base);
}

class TTableSync {
public:
    TTableSync(const QString& TargetClass, const TNamer& Name)
        : Run(TargetClass, QStringLiteral("TSQL2016Schema")), N(Name)
    {
        RegisterSqlSvrScriptClasses();
        auto* options = dynamic_cast<TSQLSvrScriptOptions*>(Run.Project().Options()->GetScriptOptions());
        options->PreScript.clear();
        options->PostScript.clear();
        options->AddHeaderComments = false;
        options->UseTransactions = true;
        options->SingleTransaction = false;
        Build();
    }

    TIndex* Index(TBaseTable& Table, const char* Name, TIndexType Type, std::initializer_list<const char*> Columns)
    {
        auto* index = NewItem<TIndex>(Table.Indexes());
        index->SetIndexName(N(Name));
        index->IndexType = Type;
        index->IsClustered = Type == itPrimary;
        index->IsUnique = Type == itPrimary;
        index->InTableView = &Table;
        for (const char* column : Columns) {
            NewItem<TConstraintCol>(index->Columns())->SetColName(N(column));
        }
        return index;
    }

    TForeignKey* Key(TBaseTable& From, const char* Name, TBaseTable& To, const char* Column)
    {
        TForeignKey* key = Run.ForeignKey(From, N(Name), To, N(Column));
        key->RefTable = &To;
        key->References()->ItemAs<TConstraintCol>(0)->SetColName(N("Id"));
        return key;
    }

    TColumn* Column(TBaseTable& Table, const char* Name, const QString& Spec)
    {
        TColumn* column = Run.TypedColumn(Table, QStringLiteral("x ") + Spec);
        column->SetColName(N(Name));
        // The size text follows the base type.
        column->BaseType = column->DataType;
        column->SetRawSize(column->RawSize());
        return column;
    }

    TBaseTable* Table(TBaseSchema& Schema, const char* Name, int ID)
    {
        return Run.Table(Schema, N(Name), ID, {});
    }

    // Source: Region, Customer (new, with a trigger, a check and a key),
    // Orders (a column added, an index changed, a key gone), Ledger (its
    // key column becomes an identity).
    // Target: Region, Legacy (dropped), Orders, Ledger.
    void Build()
    {
        for (TBaseSchema* schema : {&Run.Source(), &Run.Target()}) {
            const bool source = schema == &Run.Source();
            TBaseTable* region = Table(*schema, "Region", source ? 1 : 101);
            Column(*region, "Id", QStringLiteral("int"));
            Column(*region, "Name", QStringLiteral("nvarchar 80"));
            Index(*region, "PK_Region", itPrimary, {"Id"});

            TBaseTable* orders = Table(*schema, "Orders", source ? 2 : 102);
            Column(*orders, "Id", QStringLiteral("int"));
            Column(*orders, "CustomerId", QStringLiteral("int"));
            Column(*orders, "RegionId", QStringLiteral("int"));
            Index(*orders, "PK_Orders", itPrimary, {"Id"});
            if (source) {
                Column(*orders, "Note", QStringLiteral("nvarchar 200 null"));
                Index(*orders, "IX_Orders_Customer", itIndex, {"CustomerId", "Id"});
            } else {
                Index(*orders, "IX_Orders_Customer", itIndex, {"CustomerId"});
                Key(*orders, "FK_Orders_Region", *region, "RegionId");
            }

            TBaseTable* ledger = Table(*schema, "Ledger", source ? 3 : 103);
            TColumn* entry = Column(*ledger, "Id", QStringLiteral("int"));
            entry->Identity = source;
            Column(*ledger, "Amount", QStringLiteral("int"));

            if (source) {
                TBaseTable* customer = Table(*schema, "Customer", 4);
                Column(*customer, "Id", QStringLiteral("int"));
                Column(*customer, "Name", QStringLiteral("nvarchar 100 null"));
                Column(*customer, "RegionId", QStringLiteral("int"));
                Index(*customer, "PK_Customer", itPrimary, {"Id"});
                Index(*customer, "IX_Customer_Name", itIndex, {"Name"});
                Key(*customer, "FK_Customer_Region", *region, "RegionId");
                auto* check = NewItem<TConstraint>(customer->CheckConstraints());
                check->ConstraintName = N("CK_Customer_Region");
                check->ConstraintType = ctCheck;
                check->CheckClause = QStringLiteral("([RegionId] > (0))");
                check->InTable = customer;
                auto* trigger = NewItem<TTrigger>(customer->Triggers());
                trigger->SetName(N("TR_Customer"));
                trigger->SetOwner(QStringLiteral("dbo"));
                trigger->SetObjectType(otTrigger);
                trigger->SetDefinition(QStringLiteral("CREATE TRIGGER [dbo].[TR_Customer] ON [dbo].[Customer] "
                                                      "AFTER INSERT AS SET NOCOUNT ON"));
            } else {
                TBaseTable* legacy = Table(*schema, "Legacy", 104);
                Column(*legacy, "Id", QStringLiteral("int"));
            }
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
    TNamer N;
};

struct TargetCase {
    const char* Label;
    const char* SchemaClass;
    const char* Golden;
};

// The goldens show the key and index changes, the dropped table, the
// rebuild that drops the old table only once its rows are all in the new
// one, the added column under its table's print, and the new table with its
// trigger, check and key written as steps after it.
class TableSyncTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TableSyncTest, TheFramedScriptIsTheReviewedOne)
{
    const TargetCase& c = GetParam();
    TTableSync sync(QString::fromLatin1(c.SchemaClass), &Plain);
    const QString script = sync.Script();
    EXPECT_TRUE(WellFormedTsql(script));
    EXPECT_TRUE(MatchesGolden(script, QString::fromLatin1(c.Golden)));
}

INSTANTIATE_TEST_SUITE_P(Targets, TableSyncTest,
                         ::testing::Values(TargetCase{"Sql2016", "TSQL2016Schema", "table_sync_2016.sql"},
                                           TargetCase{"Sql2000", "TSQL2000Schema", "table_sync_2000.sql"},
                                           TargetCase{"Azure2013", "TSQLAzure12Schema", "table_sync_2013.sql"}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// The target's key FK_Orders_Region is one the source lacks (the goldens drop
// it); when the source's keys were not read completely it may exist there
// after all, and the script leaves it alone while the rest goes on.
TEST_P(TableSyncTest, AKeyOnlyTheTargetHasStaysWhenTheSourcesKeysAreIncomplete)
{
    TTableSync sync(QString::fromLatin1(GetParam().SchemaClass), &Plain);
    sync.Run.Source().MarkListIncomplete(lkForeignKeys);
    const QString script = sync.Script();
    EXPECT_TRUE(WellFormedTsql(script));
    EXPECT_FALSE(script.contains(QStringLiteral("FK_Orders_Region"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("FK_Customer_Region"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("DROP TABLE [dbo].[Legacy]"))) << script.toStdString();
}

TEST(TableSyncHostileTest, EveryHostileNameStaysInsideItsQuoting)
{
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        // Each name of the schemas carries the hostile text; the longest
        // are cut from the front so that the sentinel stays.
        const TNamer name = [&hostile](const char* Base) {
            const QString full = QString::fromLatin1(Base) + hostile.Name;
            return full.size() > 128 ? full.right(128) : full;
        };
        TTableSync sync(QStringLiteral("TSQL2016Schema"), name);
        const QString script = sync.Script();
        EXPECT_FALSE(script.isEmpty()) << hostile.Label;
        EXPECT_TRUE(WellFormedTsql(script, hostile.HasSentinel ? HostileSentinel : QString())) << hostile.Label;
    }
}

} // namespace

}  // namespace sql_table_sync_test
