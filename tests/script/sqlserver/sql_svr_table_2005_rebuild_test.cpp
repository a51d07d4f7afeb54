// The rebuild of a 2005-and-later table: through a temporary table that
// takes the table's name, or by copying the rows out and back for a
// memory-optimised new table or a system-versioned old one; the checked
// drops of every table holding rows; the transaction state of the step.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_table_2005_rebuild_test {

namespace {

// Appends one constraint column named Name to Key's own column list, or to Into when Into is
// given; the foreign key below uses Into to put its referenced column in its References list
// instead of among its local columns.
void AddKeyColumn(TConstraintObject& Key, const QString& Name, TBaseList* Into = nullptr)
{
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(Name);
    (Into ? Into : Key.Columns())->Add(std::move(column));
}

// The new table Owner.Name (Id, Code, Added; a clustered key, an index, a
// check constraint, a foreign key, lock escalation DISABLE, change tracking
// and a full-text index) rebuilt over an old table of the same name with
// Id and Code.
class Rebuild2005Fixture {
public:
    // Table and Old share Owner and Name, so the rebuild must replace a table that still exists
    // under the new table's name. ColumnName renames only the identity key column. Level is used
    // both to pick the schema and, in Script, as GenScriptAs.
    explicit Rebuild2005Fixture(int Level, const QString& Owner = QStringLiteral("dbo"),
                                const QString& Name = QStringLiteral("T"),
                                const QString& ColumnName = QStringLiteral("Id"))
        : Level(Level), Target(Fx.Schema(Level)), Manager(Fx.Schema(Level), Target, false)
    {
        // Only a schema of the TSQL2008Schema type (or one derived from it) takes the database
        // change-tracking flag; other schema types skip it.
        if (auto* tracking = dynamic_cast<TSQL2008Schema*>(Target)) {
            tracking->ChangeTrackDB = true;
        }
        // Existence checks are off, transactions are on, and file groups, lock escalation and
        // change tracking are compared rather than ignored, so the rebuild writes all of them.
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
        Fx.Options().GetTableOptions()->IgnoreLockEscalation = false;
        Fx.Options().GetTableOptions()->IgnoreChangeTracking = false;
        Table = Fx.Object<TSQL2016Table>(Owner, Name, otTable);
        Old = Fx.Object<TSQL2016Table>(Owner, Name, otTable);
        Referenced = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("R"), otTable);
        for (TSQL2016Table* table : {Table, Old}) {
            Column(table, ColumnName, QStringLiteral("int"), 4, false)->Identity = true;
            Column(table, QStringLiteral("Code"), QStringLiteral("varchar"), 20, true);
        }
        Column(Table, QStringLiteral("Added"), QStringLiteral("int"), 4, true);

        auto pk = std::make_unique<TSQL2014Index>();
        pk->SetIndexName(QStringLiteral("PK_") + Name);
        pk->IndexType = itPrimary;
        pk->IsClustered = true;
        pk->InTableView = Table;
        AddKeyColumn(*pk, ColumnName);
        Table->Indexes()->Add(std::move(pk));
        auto index = std::make_unique<TSQL2014Index>();
        index->SetIndexName(QStringLiteral("IX_") + Name + QStringLiteral("_Code"));
        index->IndexType = itIndex;
        index->InTableView = Table;
        AddKeyColumn(*index, QStringLiteral("Code"));
        Table->Indexes()->Add(std::move(index));

        auto check = std::make_unique<TSQL2008Constraint>();
        check->ConstraintName = QStringLiteral("CK_") + Name + QStringLiteral("_Added");
        check->ConstraintType = ctCheck;
        check->CheckClause = QStringLiteral("([Added] > 0)");
        check->InTable = Table;
        Table->CheckConstraints()->Add(std::move(check));

        auto key = std::make_unique<TForeignKey>();
        key->KeyName = QStringLiteral("FK_") + Name + QStringLiteral("_R");
        key->FKTable = Table;
        key->RefTable = Referenced;
        AddKeyColumn(*key, QStringLiteral("Added"));
        // The referenced column is always "Id" on R, even when ColumnName differs; only the local
        // column Added depends on the new table.
        AddKeyColumn(*key, QStringLiteral("Id"), key->References());
        Table->ForeignKeys()->Add(std::move(key));

        Table->LockEscalation = leDisable;
        Table->ChangesTrack = true;

        // The full-text index covers Code with language 1033 in catalog Cat. The first golden case
        // expects this child to leave the rebuild inside the transaction.
        auto fullText = std::make_unique<TSQL2012FullTextIndex>();
        fullText->Catalog = QStringLiteral("Cat");
        fullText->UniqueIndex = QStringLiteral("PK_") + Name;
        fullText->IndexActive = true;
        auto ftColumn = std::make_unique<TSQLFullTextColumn>();
        ftColumn->ColName = QStringLiteral("Code");
        ftColumn->Language = 1033;
        fullText->FullTextColumns()->Add(std::move(ftColumn));
        Table->FullTextIndexes()->Add(std::move(fullText));

        // The key column's source is bracket-quoted with each ']' doubled; for example, a column
        // a]b maps from [a]]b]. The Identity flag is true only for this entry. Added gets an empty
        // target, so no old column feeds it.
        Map({{ColumnName, u'[' + QString(ColumnName).replace(u']', QStringLiteral("]]")) + u']', true, false},
             {QStringLiteral("Code"), QStringLiteral("[Code]"), false, false},
             {QStringLiteral("Added"), {}, false, false}});
    }

    // One row of the insert mapping. Source names the new column, and Target is the quoted
    // expression read from the old table.
    struct Entry {
        QString Source;
        QString Target;   // empty: no old column feeds it
        bool Identity;
        bool Period;
    };

    // Sets DataType and BaseType to the same Type and sets Size as the raw size; -1 is used for
    // the varbinary FILESTREAM column. Every column gets IdentitySettings "(1,1)", but only a
    // caller that sets Identity makes it an identity column. The returned pointer stays owned by
    // Into's list.
    TSQL2016Column* Column(TSQL2016Table* Into, const QString& Name, const QString& Type, int Size, bool Nullable)
    {
        auto column = std::make_unique<TSQL2016Column>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Size);
        column->Nullable = Nullable;
        column->IdentitySettings = QStringLiteral("(1,1)");
        column->InTable = Into;
        TSQL2016Column* result = column.get();
        Into->Columns()->Add(std::move(column));
        return result;
    }

    // Clears Mapping first, so a call replaces the constructor's three entries rather than adding
    // to them. Map({}) leaves nothing to copy, which the tests expect to drop every INSERT INTO
    // and emit the "No matching columns" note instead.
    void Map(const std::vector<Entry>& Entries)
    {
        Mapping.Clear();
        for (const Entry& e : Entries) {
            auto entry = std::make_unique<TInsertColumn>();
            entry->SourceName = e.Source;
            // An empty Target marks the entry as having no target, so the copy has no old column
            // to read for it.
            entry->IsTargetDefined = !e.Target.isEmpty();
            entry->TargetName = e.Target;
            entry->HasIdentity = e.Identity;
            entry->TemporalType = e.Period;
            Mapping.Add(std::move(entry));
        }
    }

    // Memory-optimised new table with a period; its key nonclustered.
    void MemoryOptimised()
    {
        // Full-text indexes and change tracking are removed for the memory-optimised table. The
        // key is found at index 0 because the constructor adds PK_<Name> before IX_<Name>_Code.
        Table->IsMemoryOpt = true;
        Table->DuraDesc = QStringLiteral("SCHEMA_AND_DATA");
        Table->FullTextIndexes()->Clear();
        Table->Indexes()->ItemAs<TSQL2014Index>(0)->IsClustered = false;
        Table->ChangesTrack = false;
    }

    // A default bound to Code, which a binding after the table's CREATE
    // restores.
    void BoundDefault()
    {
        // Index 1 is Code, by the constructor's order: ColumnName, then Code, then Added.
        auto* code = Table->Columns()->ItemAs<TColumn>(1);
        code->DefaultValue = QStringLiteral("[dbo].[D_Code]");
        code->SetDefaultOwner(QStringLiteral("dbo"));
        code->SetDefaultName(QStringLiteral("D_Code"));
    }

    // A named default on Code, as the old table has it too, and an unnamed
    // one on Added.
    void NamedDefaults(const QString& Name)
    {
        // Both tables get the same default name, so the new table's default collides with the old
        // table's while both tables exist.
        for (TSQL2016Table* table : {Table, Old}) {
            auto* code = table->Columns()->ItemAs<TColumn>(1);
            code->DefaultValue = QStringLiteral("('x')");
            code->SetDefaultName(Name);
        }
        // Index 2 is Added, which exists only on the new table; this default has no name.
        Table->Columns()->ItemAs<TColumn>(2)->DefaultValue = QStringLiteral("((0))");
    }

    // A check constraint among the table's constraints, written inside the
    // new table's CREATE; the old table holds one of the same name.
    void InlineCheck(const QString& Name, bool Disabled)
    {
        // A disabled check is also marked NotTrusted. The new table's check goes in Constraints(),
        // which is written inside CREATE, while the old table's copy goes in CheckConstraints().
        auto check = std::make_unique<TSQL2008Constraint>();
        check->ConstraintName = Name;
        check->ConstraintType = ctCheck;
        check->CheckClause = QStringLiteral("([Code] <> '')");
        check->Disabled = Disabled;
        check->NotTrusted = Disabled;
        check->InTable = Table;
        Table->Constraints()->Add(std::move(check));
        auto old = std::make_unique<TSQL2008Constraint>();
        old->ConstraintName = Name;
        old->ConstraintType = ctCheck;
        old->CheckClause = QStringLiteral("([Code] <> '')");
        old->InTable = Old;
        Old->CheckConstraints()->Add(std::move(old));
    }

    // Marks Old as system-versioned (TemporalType 2) with history table hist.T_History. This is
    // the case the alert test expects to produce one "History Table Kept" warning naming that
    // table.
    void VersionedOld()
    {
        Old->TemporalType = 2;
        Old->HistoryTableOwner = QStringLiteral("hist");
        Old->HistoryTableName = QStringLiteral("T_History");
        auto pk = std::make_unique<TSQL2014Index>();
        pk->SetIndexName(QStringLiteral("PK_Old"));
        pk->IndexType = itPrimary;
        pk->IsClustered = true;
        pk->InTableView = Old;
        // Reads back the name of Old's first column, so a custom ColumnName also reaches the old
        // key.
        AddKeyColumn(*pk, Old->Columns()->ItemAs<TColumn>(0)->ColName());
        Old->Indexes()->Add(std::move(pk));
    }

    // Builds a fresh script object on each call, in display mode with hints and prints on and
    // extended properties off. It points the script at the fixture's Mapping, Dependents and
    // Alerts, so tests can read Alerts and Manager from the fixture after Rebuilt returns.
    std::unique_ptr<TSQLSvr2008TableScript> Script()
    {
        auto script = std::make_unique<TSQLSvr2008TableScript>(Fx.Schema(Level), Target, Table, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmDisplay;
        script->GenScriptAs = Level;
        script->ShowHints = true;
        script->ShowPrint = true;
        script->ShowExtended = false;
        script->ShowProperties = false;
        script->SetInsertColumns(&Mapping);
        script->SetDependentList(&Dependents);
        script->SetAlerts(&Alerts);
        return script;
    }

    // The whole rebuild over TargetTable (the old table unless told).
    QString Rebuilt(TSQLTable* TargetTable, const std::function<void(TSQLSvr2008TableScript&)>& Check = {})
    {
        // Expects DescribeAsReCreate to succeed and to leave neither a temporary table name nor a
        // pending temporary constraint behind. Check runs before AllLists gathers the text, so it
        // sees the flags exactly as the rebuild left them.
        auto script = Script();
        EXPECT_TRUE(script->DescribeAsReCreate(TargetTable));
        EXPECT_EQ(script->TempTableName, QString());
        EXPECT_EQ(script->GetNextTempConstraint(), nullptr);
        if (Check) {
            Check(*script);
        }
        return AllLists(*script);
    }
    // Rebuilds over the fixture's own old table.
    QString Rebuilt() { return Rebuilt(Old); }

    int Level;
    TSqlScriptFixture Fx;
    TSchema* Target;
    // Manager holds the transaction state; the tests read StopTransaction from it after the
    // rebuild.
    TSQLScriptManager Manager;
    TBaseList Dependents{QStringLiteral("Dependents")};
    TBaseList Mapping{QStringLiteral("InsertColumns")};
    TAlertList Alerts;
    TSQL2016Table* Table = nullptr;
    TSQL2016Table* Old = nullptr;
    TSQL2016Table* Referenced = nullptr;
};

// Heads each golden case with "-- ==== <label>" and a CRLF, so every case can be found in the
// golden file.
QString Section(const char* Label, const QString& Text)
{
    return QStringLiteral("-- ==== ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Text;
}

class Rebuild2005Test : public ::testing::Test {
protected:
    // Registers the script classes before each test. The parameterised suites do not derive from
    // this fixture, so they call the registration themselves.
    void SetUp() override { RegisterSqlSvrScriptClasses(); }
};

// Builds one text from every rebuild variant and compares it whole with table_rebuild_2005.sql.
TEST_F(Rebuild2005Test, RebuildGolden)
{
    QString text;
    {
        Rebuild2005Fixture f(2008);
        f.BoundDefault();
        text += Section("2008 plain table, a bound default", f.Rebuilt(f.Old, [](TSQLSvr2008TableScript& S) {
            EXPECT_FALSE(S.SourceIsMem);
            EXPECT_FALSE(S.TargetIsMem);
            // On this plain path neither table is memory-optimised, and IsMemType stays 0.
            EXPECT_EQ(S.IsMemType(), 0);
        }));
        EXPECT_FALSE(f.Manager.StopTransaction) << "a full-text child leaves the rebuild inside the transaction";
    }
    {
        Rebuild2005Fixture f(2008);
        // With transactions off, the same rebuild must be written without transaction handling.
        f.Fx.ScriptOptions().UseTransactions = false;
        text += Section("2008 plain table, no transactions", f.Rebuilt());
    }
    {
        Rebuild2005Fixture f(2008);
        // A FILESTREAM table with a varbinary(-1) FILESTREAM column; per its label, the key is
        // written inline under a temporary name.
        f.Table->Filestream = QStringLiteral("FS");
        f.Column(f.Table, QStringLiteral("Data"), QStringLiteral("varbinary"), -1, true)->IsFilestream = true;
        text += Section("2008 FILESTREAM table, key inline under a temporary name", f.Rebuilt());
    }
    {
        Rebuild2005Fixture f(2016);
        f.MemoryOptimised();
        f.Manager.StopTransaction = false;
        text += Section("2016 memory-optimised new table", f.Rebuilt(f.Old, [](TSQLSvr2008TableScript& S) {
            EXPECT_TRUE(S.SourceIsMem);
            EXPECT_FALSE(S.TargetIsMem);
            // Here SourceIsMem reflects the new table and TargetIsMem the old one. The trailing
            // message says IsMemType is raised twice, by the rebuild and by the table end, which
            // gives 2.
            EXPECT_EQ(S.IsMemType(), 2) << "raised by the rebuild and by the table end";
        }));
        EXPECT_TRUE(f.Manager.StopTransaction);
    }
    {
        Rebuild2005Fixture f(2016);
        f.VersionedOld();
        text += Section("2016 system-versioned old table", f.Rebuilt());
        // Exactly one alert is expected: a warning whose message names the kept history table as
        // [hist].[T_History].
        ASSERT_EQ(f.Alerts.Count(), 1);
        EXPECT_EQ(f.Alerts.Items(0)->Header, QStringLiteral("History Table Kept"));
        EXPECT_EQ(f.Alerts.Items(0)->AlertType, esWarning);
        EXPECT_TRUE(f.Alerts.Items(0)->Msg.contains(QStringLiteral("[hist].[T_History]")));
    }
    {
        Rebuild2005Fixture f(2016);
        // Only the old table is memory-optimised, which flips the flags: TargetIsMem is true and
        // SourceIsMem is false.
        f.Old->IsMemoryOpt = true;
        text += Section("2016 memory-optimised old table", f.Rebuilt(f.Old, [](TSQLSvr2008TableScript& S) {
            EXPECT_FALSE(S.SourceIsMem);
            EXPECT_TRUE(S.TargetIsMem);
        }));
        EXPECT_TRUE(f.Manager.StopTransaction);
    }
    // Two levels that the labels give as Azure. Each is run with a bound default, and the 2006
    // label also notes that change tracking is missing there.
    for (int level : {2013, 2006}) {
        Rebuild2005Fixture f(level);
        f.BoundDefault();
        text += Section(level == 2013 ? "2013 Azure, post rows after the replacement"
                                      : "2006 Azure, post rows after the replacement, no change tracking",
                        f.Rebuilt());
    }
    {
        Rebuild2005Fixture f(2008);
        // A null target means no old table is given, so there is nothing to copy out or drop.
        text += Section("2008 no old table given", f.Rebuilt(nullptr));
    }
    {
        Rebuild2005Fixture f(2016);
        f.MemoryOptimised();
        text += Section("2016 memory-optimised, no old table given", f.Rebuilt(nullptr));
    }
    {
        Rebuild2005Fixture f(2016);
        f.VersionedOld();
        // Map({}) leaves the versioned copy-back path with no columns to copy.
        f.Map({});
        text += Section("2016 system-versioned old table, nothing to copy", f.Rebuilt());
    }
    // MatchesGolden compares the whole gathered text, and WellFormedTsql checks that it parses as
    // T-SQL.
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_rebuild_2005.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// A named default constraint belongs to the table's schema: the new table
// made beside the old one takes it under a temporary name, renamed once the
// checked drop has removed the old table and its constraint. The old table
// stays whole when the copy stops the script. A new table made after the
// old one is gone (the copy-back path) takes the real name at once.
TEST_F(Rebuild2005Test, NamedDefaultsWaitForTheOldTableToGo)
{
    QString text;
    // For both levels, the temporary default must be created before the old table is dropped and
    // renamed only after the drop. The real name must never appear in a CONSTRAINT clause.
    for (const int level : {2008, 2006}) {
        Rebuild2005Fixture f(level);
        f.NamedDefaults(QStringLiteral("DF_T_Code"));
        const QString rebuilt = f.Rebuilt();
        const qsizetype create = rebuilt.indexOf(QStringLiteral("CONSTRAINT [_zarvo_xxx_DF_T_Code] DEFAULT ('x')"));
        const qsizetype drop = rebuilt.indexOf(QStringLiteral("DROP TABLE [dbo].[T]"));
        const qsizetype rename = rebuilt.indexOf(
            QStringLiteral("exec sp_rename N'[dbo].[_zarvo_xxx_DF_T_Code]', N'DF_T_Code', N'OBJECT'"));
        ASSERT_GE(create, 0) << rebuilt.toStdString();
        EXPECT_GT(drop, create) << rebuilt.toStdString();
        EXPECT_GT(rename, drop) << rebuilt.toStdString();
        EXPECT_FALSE(rebuilt.contains(QStringLiteral("CONSTRAINT [DF_T_Code]"))) << rebuilt.toStdString();
        text += Section(level == 2008 ? "2008 through the temporary table" : "2006 Azure through the temporary table",
                        rebuilt);
    }
    {
        // On the memory-optimised path the new table is created after the drop, so its default
        // carries the real name at once. A missing CONSTRAINT clause would give -1 and fail the GT
        // check too.
        Rebuild2005Fixture f(2016);
        f.MemoryOptimised();
        f.NamedDefaults(QStringLiteral("DF_T_Code"));
        const QString rebuilt = f.Rebuilt();
        EXPECT_GT(rebuilt.indexOf(QStringLiteral("CONSTRAINT [DF_T_Code] DEFAULT ('x')")),
                  rebuilt.indexOf(QStringLiteral("DROP TABLE [dbo].[T]")))
            << rebuilt.toStdString();
        // No sp_rename of a temporary default may appear on this path.
        EXPECT_FALSE(rebuilt.contains(QStringLiteral("sp_rename N'[dbo].[_zarvo_xxx_DF"))) << rebuilt.toStdString();
        text += Section("2016 memory-optimised new table, copied back", rebuilt);
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_rebuild_defaults.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// A check constraint written inside the new table's CREATE carries a name
// only when it is disabled afterwards (by that name). Beside the old table,
// which holds the name, it takes a temporary one, renamed after the checked
// drop; the old table stays whole if the copy stops the script. It is
// disabled on the new table before the copy (the old rows were never checked
// against it), except on Azure, where the statements that follow the CREATE
// come after the replacement and name the table. An enabled one carries no
// name.
struct InlineCheckCase {
    const char* Label;
    int Level;
    bool Filestream;
    bool Disabled;
};

// Each case sets the level, whether the table is FILESTREAM, and whether the inline check is
// disabled.
class InlineCheck2005Test : public ::testing::TestWithParam<InlineCheckCase> {};

TEST_P(InlineCheck2005Test, NamedOnlyOnceTheOldTableIsGone)
{
    RegisterSqlSvrScriptClasses();
    const InlineCheckCase& c = GetParam();
    // The 2008 cases go through FILESTREAM; the others use the Azure levels.
    Rebuild2005Fixture f(c.Level);
    if (c.Filestream) {
        f.Table->Filestream = QStringLiteral("FS");
        f.Column(f.Table, QStringLiteral("Data"), QStringLiteral("varbinary"), -1, true)->IsFilestream = true;
    }
    f.InlineCheck(QStringLiteral("CK_T_Code"), c.Disabled);
    const QString rebuilt = f.Rebuilt();
    // The check clause is located by its text alone, so it is found whether it is named or
    // unnamed.
    const qsizetype inlineCheck = rebuilt.indexOf(QStringLiteral("CHECK ([Code] <> '')"));
    const qsizetype drop = rebuilt.indexOf(QStringLiteral("DROP TABLE [dbo].[T]"));
    ASSERT_GE(inlineCheck, 0) << rebuilt.toStdString();
    EXPECT_GT(drop, inlineCheck) << rebuilt.toStdString();
    // The real name never appears on the CREATE's check clause. The disabled case uses the
    // temporary name, and the enabled case uses no name.
    EXPECT_FALSE(rebuilt.contains(QStringLiteral("CONSTRAINT [CK_T_Code] CHECK"))) << rebuilt.toStdString();
    if (c.Disabled) {
        EXPECT_GE(rebuilt.indexOf(QStringLiteral("CONSTRAINT [_zarvo_xxx_CK_T_Code] CHECK ([Code] <> '')")), 0)
            << rebuilt.toStdString();
        const qsizetype rename =
            rebuilt.indexOf(QStringLiteral("exec sp_rename N'[dbo].[_zarvo_xxx_CK_T_Code]', N'CK_T_Code', N'OBJECT'"));
        EXPECT_GT(rename, drop) << rebuilt.toStdString();
        // On the FILESTREAM path, NOCHECK names the temporary table and the temporary constraint.
        // It must come after the CREATE and before the first INSERT INTO, and the real constraint
        // name must never be used in it.
        if (c.Filestream) {
            const qsizetype noCheck = rebuilt.indexOf(
                QStringLiteral("ALTER TABLE [dbo].[_zarvo_xxx_T] NOCHECK CONSTRAINT [_zarvo_xxx_CK_T_Code]"));
            EXPECT_GT(noCheck, inlineCheck) << rebuilt.toStdString();
            EXPECT_LT(noCheck, rebuilt.indexOf(QStringLiteral("INSERT INTO"))) << rebuilt.toStdString();
            EXPECT_FALSE(rebuilt.contains(QStringLiteral("NOCHECK CONSTRAINT [CK_T_Code]"))) << rebuilt.toStdString();
        } else {
            // On Azure, NOCHECK names the real table and constraint and must follow the rename.
            const qsizetype noCheck =
                rebuilt.indexOf(QStringLiteral("ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK_T_Code]"));
            EXPECT_GT(noCheck, rename) << rebuilt.toStdString();
        }
    } else {
        // An enabled check leaves no trace of its name anywhere in the script.
        EXPECT_FALSE(rebuilt.contains(QStringLiteral("CK_T_Code"))) << rebuilt.toStdString();
    }
    EXPECT_TRUE(WellFormedTsql(rebuilt));
}

// The test name for each case is its Label, for example InlineCheck2005Test/FilestreamDisabled.
INSTANTIATE_TEST_SUITE_P(
    Paths, InlineCheck2005Test,
    ::testing::Values(InlineCheckCase{"FilestreamDisabled", 2008, true, true},
                      InlineCheckCase{"FilestreamEnabled", 2008, true, false},
                      InlineCheckCase{"Azure2013Disabled", 2013, false, true},
                      InlineCheckCase{"Azure2006Disabled", 2006, false, true},
                      InlineCheckCase{"Azure2006Enabled", 2006, false, false}),
    [](const ::testing::TestParamInfo<InlineCheckCase>& Info) { return std::string(Info.param.Label); });

// The disabled inline check through both rebuild paths, reviewed whole: on
// the copy-back path the new table is made after the old one is gone and
// takes the real name at once.
TEST_F(Rebuild2005Test, DisabledInlineCheckGolden)
{
    // Gathers the three disabled-check rebuilds and compares them whole with
    // table_rebuild_inline_check.sql.
    QString text;
    {
        Rebuild2005Fixture f(2008);
        f.Table->Filestream = QStringLiteral("FS");
        f.Column(f.Table, QStringLiteral("Data"), QStringLiteral("varbinary"), -1, true)->IsFilestream = true;
        f.InlineCheck(QStringLiteral("CK_T_Code"), true);
        text += Section("2008 FILESTREAM table through the temporary table", f.Rebuilt());
    }
    {
        Rebuild2005Fixture f(2006);
        f.InlineCheck(QStringLiteral("CK_T_Code"), true);
        text += Section("2006 Azure through the temporary table", f.Rebuilt());
    }
    {
        Rebuild2005Fixture f(2016);
        f.MemoryOptimised();
        f.InlineCheck(QStringLiteral("CK_T_Code"), true);
        // On the copy-back path, both the named CHECK and its NOCHECK must follow the drop of
        // [dbo].[T]. The temporary name must not appear at all.
        const QString rebuilt = f.Rebuilt();
        const qsizetype drop = rebuilt.indexOf(QStringLiteral("DROP TABLE [dbo].[T]"));
        EXPECT_GT(rebuilt.indexOf(QStringLiteral("CONSTRAINT [CK_T_Code] CHECK ([Code] <> '')")), drop)
            << rebuilt.toStdString();
        EXPECT_GT(rebuilt.indexOf(QStringLiteral("ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK_T_Code]")), drop)
            << rebuilt.toStdString();
        EXPECT_FALSE(rebuilt.contains(QStringLiteral("_zarvo_xxx_CK_T_Code"))) << rebuilt.toStdString();
        text += Section("2016 memory-optimised new table, copied back", rebuilt);
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_rebuild_inline_check.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// ---------------------------------------------------------------------------
// Every drop of a table that may hold rows stands in a batch that first
// compares its row count with the copy's and stops the script otherwise.

struct CheckedDropCase {
    // MemoryNew and VersionedOld pick the copy-back path, MemoryOld marks the old table as
    // memory-optimised, and EmptyMapping empties the mapping.
    const char* Label;
    bool MemoryNew;
    bool VersionedOld;
    bool MemoryOld;
    bool Transactions;
    bool EmptyMapping;
    // The tables dropped, in order.
    std::vector<const char*> Dropped;
};

class CheckedDrop2005Test : public ::testing::TestWithParam<CheckedDropCase> {};

TEST_P(CheckedDrop2005Test, EachDropFollowsTheCountCheckInItsOwnBatch)
{
    RegisterSqlSvrScriptClasses();
    const CheckedDropCase& c = GetParam();
    // Every case uses level 2016, so both paths and memory-optimised tables are available.
    Rebuild2005Fixture f(2016);
    f.Fx.ScriptOptions().UseTransactions = c.Transactions;
    if (c.MemoryNew) {
        f.MemoryOptimised();
    }
    if (c.VersionedOld) {
        f.VersionedOld();
    }
    f.Old->IsMemoryOpt = c.MemoryOld;
    if (c.EmptyMapping) {
        f.Map({});
    }
    const QString script = f.Rebuilt();
    // CheckTsql splits the script into batches and lists any parse problems. The ASSERT stops the
    // case before any batch is examined.
    const TTsqlCheck check = CheckTsql(script);
    ASSERT_TRUE(check.Problems.isEmpty()) << check.Problems.join(u'\n').toStdString();
    std::vector<QString> dropped;
    for (const QString& batch : check.Batches) {
        const qsizetype drop = batch.indexOf(QStringLiteral("DROP TABLE "));
        if (drop < 0) {
            continue;
        }
        // The name is the text after the 11 characters of "DROP TABLE ", up to the first CR and
        // then the first space; "DROP TABLE [dbo].[T]\r\n" gives "[dbo].[T]". A name containing a
        // space would be cut short, but none here has one.
        const QString name = batch.mid(drop + 11).section(u'\r', 0, 0).section(u' ', 0, 0);
        dropped.push_back(name);
        EXPECT_EQ(batch.count(QStringLiteral("DROP TABLE ")), 1) << batch.toStdString();
        // The batch must compare the row count of that same table before the drop, for example "IF
        // (SELECT COUNT_BIG(*) FROM [dbo].[T]".
        const QString count = QStringLiteral("IF (SELECT COUNT_BIG(*) FROM ") + name;
        const qsizetype compared = batch.indexOf(count);
        ASSERT_GE(compared, 0) << "no count check before the drop:\n" << batch.toStdString();
        EXPECT_LT(compared, drop);
        // Within the batch, SET NOEXEC ON and RAISERROR both follow the DROP TABLE.
        const qsizetype stop = batch.indexOf(QStringLiteral("SET NOEXEC ON"));
        EXPECT_GT(stop, drop) << batch.toStdString();
        EXPECT_GT(batch.indexOf(QStringLiteral("RAISERROR(")), drop);
        // @@TRANCOUNT is expected only when transactions are on and neither table is
        // memory-optimised. CopyBackMemory, for example, has transactions on but still has no
        // @@TRANCOUNT.
        EXPECT_EQ(batch.contains(QStringLiteral("@@TRANCOUNT")), c.Transactions && !c.MemoryNew && !c.MemoryOld)
            << "a step outside the transaction cannot test it:\n"
            << batch.toStdString();
    }
    // The dropped tables must match the case's list both in count and in order.
    ASSERT_EQ(dropped.size(), c.Dropped.size()) << script.toStdString();
    for (size_t i = 0; i < dropped.size(); ++i) {
        EXPECT_EQ(dropped[i], QString::fromLatin1(c.Dropped[i]));
    }
    // INSERT INTO appears only when the mapping has entries.
    EXPECT_EQ(script.contains(QStringLiteral("INSERT INTO")), !c.EmptyMapping);
    // With an empty mapping, the note appears three times on a copy-back path and once on the
    // temporary-table path. For example, CopyBackEmptyMapping expects 3 and TempTableEmptyMapping
    // expects 1.
    EXPECT_EQ(script.count(QStringLiteral("-- No matching columns found to copy from target")),
              c.EmptyMapping ? (c.MemoryNew || c.VersionedOld ? 3 : 1) : 0);
}

// The temporary-table cases drop only [dbo].[T]. The copy-back cases drop [dbo].[T] first and then
// the temporary copy.
INSTANTIATE_TEST_SUITE_P(
    Paths, CheckedDrop2005Test,
    ::testing::Values(
        CheckedDropCase{"TempTable", false, false, false, true, false, {"[dbo].[T]"}},
        CheckedDropCase{"TempTableNoTransactions", false, false, false, false, false, {"[dbo].[T]"}},
        CheckedDropCase{"MemoryOldTable", false, false, true, true, false, {"[dbo].[T]"}},
        CheckedDropCase{"TempTableEmptyMapping", false, false, false, true, true, {"[dbo].[T]"}},
        CheckedDropCase{"CopyBackMemory", true, false, false, true, false, {"[dbo].[T]", "[dbo].[_zarvo_xxx_T]"}},
        CheckedDropCase{"CopyBackMemoryNoTransactions", true, false, false, false, false,
                        {"[dbo].[T]", "[dbo].[_zarvo_xxx_T]"}},
        CheckedDropCase{"CopyBackVersioned", false, true, false, true, false, {"[dbo].[T]", "[dbo].[_zarvo_xxx_T]"}},
        CheckedDropCase{"CopyBackVersionedNoTransactions", false, true, false, false, false,
                        {"[dbo].[T]", "[dbo].[_zarvo_xxx_T]"}},
        CheckedDropCase{"CopyBackEmptyMapping", true, false, false, true, true,
                        {"[dbo].[T]", "[dbo].[_zarvo_xxx_T]"}},
        CheckedDropCase{"CopyBackVersionedEmptyMapping", false, true, false, true, true,
                        {"[dbo].[T]", "[dbo].[_zarvo_xxx_T]"}}),
    [](const ::testing::TestParamInfo<CheckedDropCase>& Info) { return std::string(Info.param.Label); });

// Copy-back with no old table given still copies through the temporary table, so that table is the
// only one dropped.
TEST_F(Rebuild2005Test, CopyBackWithoutAnOldTableDropsOnlyTheTemporaryTable)
{
    Rebuild2005Fixture f(2016);
    f.MemoryOptimised();
    const QString script = f.Rebuilt(nullptr);
    EXPECT_EQ(script.count(QStringLiteral("DROP TABLE ")), 1) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("DROP TABLE [dbo].[_zarvo_xxx_T]")));
}

// Passes a column instead of a table as the script's object. DescribeAsReCreate must then refuse,
// clear the SourceIsMem flag set just before, and leave every list empty.
TEST_F(Rebuild2005Test, NoTableNoRebuild)
{
    Rebuild2005Fixture f(2016);
    auto script = std::make_unique<TSQLSvr2008TableScript>(f.Fx.Schema(2016), f.Target,
                                                           f.Table->Columns()->ItemAs<TColumn>(0), nullptr, &f.Manager);
    script->SetOptions(&f.Fx.Options());
    script->SourceIsMem = true;
    EXPECT_FALSE(script->DescribeAsReCreate(f.Old));
    EXPECT_FALSE(script->SourceIsMem);
    EXPECT_EQ(AllLists(*script), QString());
}

// ---------------------------------------------------------------------------
// Hostile names through both paths

struct HostileRebuild2005Case {
    THostileName Name;
    const char* Role;
};

// Forms every pairing of a hostile name with each of the six roles, so every name is tried in each
// position.
std::vector<HostileRebuild2005Case> HostileRebuild2005Cases()
{
    std::vector<HostileRebuild2005Case> cases;
    for (const THostileName& name : HostileNames()) {
        for (const char* role : {"Owner", "Table", "Column", "History", "Default", "Check"}) {
            cases.push_back({name, role});
        }
    }
    return cases;
}

class HostileRebuild2005Test : public ::testing::TestWithParam<HostileRebuild2005Case> {};

TEST_P(HostileRebuild2005Test, BothPathsStayWellFormed)
{
    RegisterSqlSvrScriptClasses();
    const QString role = QString::fromLatin1(GetParam().Role);
    const QString name = GetParam().Name.Name;
    QString text;
    bool refused = false;
    try {
        // Path 0 is the FILESTREAM temporary-table path, path 1 is memory-optimised copy-back, and
        // path 2 is versioned copy-back. The text of all three paths is gathered.
        for (int path = 0; path < 3; ++path) {
            // The role decides which constructor argument takes the name; the other arguments keep
            // their fixed values.
            Rebuild2005Fixture f(2016, role == u"Owner" ? name : QStringLiteral("dbo"),
                                 role == u"Table" ? name : QStringLiteral("T"),
                                 role == u"Column" ? name : QStringLiteral("Id"));
            f.Table->Filestream = QStringLiteral("FS");
            f.Column(f.Table, QStringLiteral("Data"), QStringLiteral("varbinary"), -1, true)->IsFilestream = true;
            f.NamedDefaults(role == u"Default" ? name : QStringLiteral("DF_T_Code"));
            f.InlineCheck(role == u"Check" ? name : QStringLiteral("CK_T_Code"), true);
            if (path == 1) {
                f.MemoryOptimised();
            } else if (path == 2) {
                f.VersionedOld();
                // The History role reaches the script only on path 2; on paths 0 and 1 the history
                // table keeps its ordinary name.
                if (role == u"History") {
                    f.Old->HistoryTableOwner = name;
                    f.Old->HistoryTableName = name;
                }
            }
            text += f.Rebuilt();
        }
    } catch (const EScriptError& error) {
        refused = true;
        EXPECT_TRUE(GetParam().Name.Refused) << error.what();
    }
    if (!refused) {
        // A refused name may run through without an exception only in the History role.
        EXPECT_FALSE(GetParam().Name.Refused && role != u"History") << text.toStdString();
        if (role == u"Default" || role == u"Check") {
            // For the Default and Check roles, the sp_rename must pass the name as a literal made
            // by SqlSvrLiteral, directly followed by N'OBJECT'.
            EXPECT_TRUE(text.contains(QStringLiteral(", ") + SqlSvrLiteral(name) + QStringLiteral(", N'OBJECT'")));
        }
        // The sentinel is passed to WellFormedTsql only for a name that carries one.
        EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel ? HostileSentinel : QString()));
    }
}

// Test names join the name's label with the role, for example <Label>Owner.
INSTANTIATE_TEST_SUITE_P(Names, HostileRebuild2005Test, ::testing::ValuesIn(HostileRebuild2005Cases()),
                         [](const ::testing::TestParamInfo<HostileRebuild2005Case>& Info) {
                             return std::string(Info.param.Name.Label) + Info.param.Role;
                         });

} // namespace

}  // namespace sql_svr_table_2005_rebuild_test
