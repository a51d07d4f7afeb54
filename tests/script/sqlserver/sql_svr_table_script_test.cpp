// The 7.0/2000 table script: the create in its three modes, drops, the
// select list, dependencies, unique and check constraints, foreign keys and
// their compare text, key drops and the secondary indexes.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_table_script_test {

namespace {

// Appends a key column named Name to List when one is given, and to Key.Columns() otherwise;
// AddForeignKey uses List to fill References.
template <class TKey>
void AddKeyColumn(TKey& Key, const QString& Name, TBaseList* List = nullptr)
{
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(Name);
    (List ? List : Key.Columns())->Add(std::move(column));
}

// The steps a script queued, one line each.
QString Steps(const TBaseList& Dependents)
{
    QString text;
    for (int i = 0; i < Dependents.Count(); ++i) {
        const auto* item = Dependents.ItemAs<TDependItem>(i);
        text += QStringLiteral("-- step ") + GetDescriptionName(item->CreateAction) + u' ' +
                item->DisplayName(false) + QStringLiteral("\r\n");
    }
    return text;
}

// Table Owner.Name (dbo.T unless a test names it otherwise) with three
// columns, a clustered primary key, an index, a unique and a check
// constraint, a foreign key to dbo.R, an extended property, a permission
// and a full-text index.
class TableScriptFixture {
public:
    // When ItemName is given, it replaces the name of the Id column and of every key, index and
    // constraint, including the full-text index's unique index. The three table options are
    // switched off so that file groups, WITH NOCHECK and replication settings reach the output.
    explicit TableScriptFixture(const QString& Owner = QStringLiteral("dbo"), const QString& Name = QStringLiteral("T"),
                                const QString& ItemName = QString())
        : Manager(Fx.Schema(2000), Fx.Schema(2000), false)
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
        Fx.Options().GetTableOptions()->IgnoreWithNOCHECK = false;
        Fx.Options().GetTableOptions()->IgnoreReplicationSettings = false;
        const QString item = ItemName;
        // Gives the fixed name when no item name was passed, so named("PK_T") is PK_T by default,
        // and the hostile item name in every place otherwise.
        auto named = [&item](const char* Plain) { return item.isEmpty() ? QString::fromLatin1(Plain) : item; };
        Table = Fx.Object<TSQL2000Table>(Owner, Name, otTable);
        Referenced = Fx.Object<TSQL2000Table>(QStringLiteral("dbo"), QStringLiteral("R"), otTable);
        // A table in another owner, which the dependency test uses as the target of a second
        // foreign key.
        Other = Fx.Object<TSQL2000Table>(QStringLiteral("Sales"), QStringLiteral("S"), otTable);
        // Columns are added in the order Id, Code, Qty; tests reach them by that position.
        Column(named("Id"), QStringLiteral("int"), 4, false);
        Column(QStringLiteral("Code"), QStringLiteral("varchar"), 10, true);
        Column(QStringLiteral("Qty"), QStringLiteral("int"), 4, true);

        auto pk = std::make_unique<TSQLIndex>();
        pk->SetIndexName(named("PK_T"));
        pk->IndexType = itPrimary;
        pk->IsClustered = true;
        pk->InTableView = Table;
        AddKeyColumn(*pk, named("Id"));
        Table->Indexes()->Add(std::move(pk));
        auto index = std::make_unique<TSQLIndex>();
        index->SetIndexName(named("IX_T_Qty"));
        index->IndexType = itIndex;
        index->InTableView = Table;
        AddKeyColumn(*index, QStringLiteral("Qty"));
        Table->Indexes()->Add(std::move(index));

        auto unique = std::make_unique<TSQL2000Constraint>();
        unique->ConstraintName = named("UQ_T_Code");
        unique->ConstraintType = ctUnique;
        // The fill factor and pad index are set so the unique constraint's options differ between
        // the levels in the level test.
        unique->FillFactor = 80;
        unique->PadIndex = true;
        unique->InTable = Table;
        AddKeyColumn(*unique, QStringLiteral("Code"));
        Unique = unique.get();
        Table->Constraints()->Add(std::move(unique));
        auto check = std::make_unique<TSQL2000Constraint>();
        check->ConstraintName = named("CK_T_Qty");
        check->ConstraintType = ctCheck;
        check->CheckClause = QStringLiteral("([Qty] > 0)");
        check->InTable = Table;
        Check = check.get();
        Table->CheckConstraints()->Add(std::move(check));

        // The key runs from Code to R.Id; AddForeignKey returns the key, which the fixture then
        // sets to cascade on delete.
        Key = AddForeignKey(named("FK_T_R"), Referenced);
        Key->DeleteAction = raCascade;

        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(QStringLiteral("MS_Description"));
        property->SetPropValue(QStringLiteral("Orders"));
        property->SetPropValueDT(QStringLiteral("nvarchar"));
        Table->Properties()->Add(std::move(property));

        auto permission = std::make_unique<TSQLPermission>();
        permission->User = QStringLiteral("u1");
        permission->ActionName = QStringLiteral("SELECT");
        permission->ProtectType = 205;
        permission->IncludeOwner = true;
        Table->Permissions()->Add(std::move(permission));

        auto fullText = std::make_unique<TSQLFullTextIndex>();
        fullText->Catalog = QStringLiteral("Cat");
        // The full-text index uses the primary key as its unique index, so the two share a name
        // under the hostile item case.
        fullText->UniqueIndex = named("PK_T");
        fullText->IndexActive = true;
        auto ftColumn = std::make_unique<TSQLFullTextColumn>();
        ftColumn->ColName = QStringLiteral("Code");
        ftColumn->Language = 1033;
        fullText->FullTextColumns()->Add(std::move(ftColumn));
        Table->FullTextIndexes()->Add(std::move(fullText));
    }

    TSQL2000Column* Column(const QString& Name, const QString& Type, int Size, bool Nullable)
    {
        auto column = std::make_unique<TSQL2000Column>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Size);
        column->Nullable = Nullable;
        column->InTable = Table;
        TSQL2000Column* result = column.get();
        Table->Columns()->Add(std::move(column));
        return result;
    }

    // Each call adds another key from Code to To.Id on Table and returns it; the dependency test
    // calls it again for Sales.S.
    TForeignKey* AddForeignKey(const QString& Name, TBaseTable* To)
    {
        auto key = std::make_unique<TForeignKey>();
        key->KeyName = Name;
        key->FKTable = Table;
        key->RefTable = To;
        AddKeyColumn(*key, QStringLiteral("Code"));
        AddKeyColumn(*key, QStringLiteral("Id"), key->References());
        TForeignKey* result = key.get();
        Table->ForeignKeys()->Add(std::move(key));
        return result;
    }

    // The source schema is always 2000 and only the target follows Level. The object defaults to
    // Table, and hints and prints are off only in compare mode. Every script shares the fixture's
    // Dependents, so queued steps pile up until a test clears them.
    std::unique_ptr<TSQLSvrTableScript> Script(TGenScriptMode Mode, int Level = 2000, TBasicObject* Object = nullptr)
    {
        auto script = std::make_unique<TSQLSvrTableScript>(Fx.Schema(2000), Fx.Schema(Level),
                                                           Object ? Object : Table, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = Mode != gsmCompare;
        script->ShowPrint = Mode != gsmCompare;
        script->ShowExtended = true;
        script->ShowProperties = true;
        script->SetDependentList(Dependents.get());
        return script;
    }

    TSqlScriptFixture Fx;
    // Fx must be declared before Manager, because Manager's initialiser calls Fx.Schema.
    TSQLScriptManager Manager;
    std::unique_ptr<TBaseList> Dependents = std::make_unique<TBaseList>(QStringLiteral("Dependents"));
    TSQL2000Table* Table = nullptr;
    TSQL2000Table* Referenced = nullptr;
    TSQL2000Table* Other = nullptr;
    TConstraint* Unique = nullptr;
    TConstraint* Check = nullptr;
    TForeignKey* Key = nullptr;
};

// Each test gets a new fixture F, so changes to the tables or options last for that test only.
class TableScriptTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSqlSvrScriptClasses(); }

    TableScriptFixture F;
};

// Puts the label line before the text so each golden section can be found by its label.
QString Section(const char* Label, const QString& Text)
{
    return QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Text;
}

// Dependents is cleared before each mode, so each section lists only the steps its own Describe
// queued.
TEST_F(TableScriptTest, TableGolden)
{
    QString text;
    for (const auto& [label, mode] : {std::pair{"display", gsmDisplay}, std::pair{"scripter", gsmScripter},
                                      std::pair{"compare", gsmCompare}}) {
        F.Dependents->Clear();
        auto script = F.Script(mode);
        ASSERT_TRUE(script->Describe());
        text += Section(label, AllLists(*script) + Steps(*F.Dependents));
    }

    // A table as a loader gives it has a column at least; this one has
    // nothing else.
    auto* bare = F.Fx.Object<TSQL2000Table>(QStringLiteral("dbo"), QStringLiteral("E"), otTable);
    auto column = std::make_unique<TSQL2000Column>();
    column->SetColName(QStringLiteral("Id"));
    column->DataType = QStringLiteral("int");
    column->BaseType = QStringLiteral("int");
    column->SetRawSize(4);
    column->InTable = bare;
    bare->Columns()->Add(std::move(column));
    auto columnOnly = F.Script(gsmCompare, 2000, bare);
    ASSERT_TRUE(columnOnly->Describe());
    text += Section("a column and nothing else", AllLists(*columnOnly));

    auto drop = F.Script(gsmScripter);
    ASSERT_TRUE(drop->DescribeDrop(F.Table));
    text += Section("drop", AllLists(*drop));

    auto select = F.Script(gsmCompare);
    ASSERT_TRUE(select->DescribeColumns(true));
    text += Section("select", AllLists(*select));

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_2000.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

struct NameCase {
    int Style;
    QString Text;
};

class TableNameTest : public ::testing::TestWithParam<NameCase> {};

// The whole return value of DescribeName, guard included, must equal the text of the case.
TEST_P(TableNameTest, WritesTheStylesHeadBehindItsGuard)
{
    TableScriptFixture f;
    auto script = f.Script(gsmScripter);
    EXPECT_EQ(script->DescribeName(GetParam().Style, true), GetParam().Text);
}

// The fixture's target is SQL Server 2000, which has no sys.objects.
const QString CreateGuard = QStringLiteral("IF OBJECT_ID(N'[dbo].[T]') IS NULL\r\n");
const QString ExistsGuard = QStringLiteral("IF OBJECT_ID(N'[dbo].[T]') IS NOT NULL\r\n");

// Styles 0 and 4 use the create guard, styles 1 to 3 the exists guard, and style 5 no guard; only
// styles 0 and 5 end with an opening bracket.
INSTANTIATE_TEST_SUITE_P(Styles, TableNameTest,
                         ::testing::Values(NameCase{0, CreateGuard + QStringLiteral("CREATE TABLE [dbo].[T] (")},
                                           NameCase{1, ExistsGuard + QStringLiteral("ALTER TABLE [dbo].[T]")},
                                           NameCase{2, ExistsGuard + QStringLiteral("DROP TABLE [dbo].[T]")},
                                           NameCase{3, ExistsGuard},
                                           NameCase{4, CreateGuard + QStringLiteral("CREATE TABLE [dbo].[T]")},
                                           NameCase{5, QStringLiteral("CREATE TABLE [dbo].[T] (")}));

// Each refusal must return false and write nothing. A column with no full-text index is refused,
// and so is a drop given a foreign key instead of a full-text column. Even with its index set, the
// column is refused at level 2006. Once the index is set, level 2000 accepts the column. With
// full-text indexes ignored, all three calls return false.
TEST_F(TableScriptTest, FullTextStepsWriteNothingWhereTheyCannot)
{
    TSQLFullTextColumn loose;
    loose.ColName = QStringLiteral("Code");
    auto script = F.Script(gsmScripter);
    EXPECT_FALSE(script->DescribeAddFullTextCol(&loose));
    EXPECT_FALSE(script->DescribeDropFullTextCol(F.Key));
    loose.FullTextIndex = F.Table->GetFTI();
    auto azure = F.Script(gsmScripter, 2006);
    EXPECT_FALSE(azure->DescribeAddFullTextCol(&loose));
    EXPECT_EQ(AllLists(*script) + AllLists(*azure), QString());

    ASSERT_TRUE(script->DescribeAddFullTextCol(&loose));
    // The full-text script writes the column's statement on the table.
    EXPECT_TRUE(AllLists(*script).contains(QStringLiteral("exec sp_fulltext_column N'[dbo].[T]',N'Code', 'ADD'")))
        << AllLists(*script).toStdString();

    F.Fx.CompareOptions().IgnoreFullTextIndexes = true;
    auto ignored = F.Script(gsmDisplay);
    EXPECT_FALSE(ignored->DescribeFullTextIndex());
    EXPECT_FALSE(ignored->DescribeFullTextChange(1));
    EXPECT_FALSE(ignored->DescribeAddFullTextCol(&loose));
    EXPECT_EQ(AllLists(*ignored), QString());
}

// The script's object is a foreign key, so each table step returns false and writes nothing.
TEST_F(TableScriptTest, NoTableNoScript)
{
    auto script = F.Script(gsmDisplay, 2000, F.Key);
    EXPECT_FALSE(script->Describe());
    EXPECT_FALSE(script->DescribeDrop(F.Key));
    EXPECT_FALSE(script->DescribeColumns(true));
    EXPECT_EQ(AllLists(*script), QString());
}

// A TConstraintCol is no table, so DescribePermissions must throw with a message naming the class.
TEST_F(TableScriptTest, PermissionsOfAnUnknownObjectAreRefusedByName)
{
    TConstraintCol column;
    auto script = F.Script(gsmDisplay, 2000, &column);
    try {
        script->DescribePermissions();
        FAIL() << "no error raised";
    } catch (const EScriptError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("dont understand this script object TConstraintCol"));
    }
}

class SpecialDropTest : public ::testing::Test {
protected:
    TSqlScriptFixture Fx;
};

// DescribeDrop returns false for both tables but still writes text, which the golden file holds.
// Only the memory-optimised table must set StopTransaction and report a positive IsMemType.
TEST_F(SpecialDropTest, SystemVersionedAndMemoryOptimisedDrops)
{
    Fx.ScriptOptions().AddNotExistCheck = true;
    Fx.CompareOptions().IgnoreOwners = true;
    TSQLScriptManager manager(Fx.Schema(2016), Fx.Schema(2016), false);
    auto* versioned = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("V"), otTable);
    versioned->TemporalType = 2;
    auto pk = std::make_unique<TSQL2014Index>();
    pk->SetIndexName(QStringLiteral("PK_V"));
    pk->IndexType = itPrimary;
    pk->InTableView = versioned;
    AddKeyColumn(*pk, QStringLiteral("Id"));
    versioned->Indexes()->Add(std::move(pk));
    auto* memory = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("M"), otTable);
    memory->IsMemoryOpt = true;
    memory->TemporalType = 2;

    QString text;
    for (TSQL2016Table* table : {versioned, memory}) {
        TSQLSvrTableScript script(Fx.Schema(2016), Fx.Schema(2016), table, nullptr, &manager);
        script.SetOptions(&Fx.Options());
        script.GenScriptMode = gsmScripter;
        script.GenScriptAs = 2016;
        script.ShowPrint = true;
        // Reset before each table, so the second table's check cannot see the value the first one
        // left.
        manager.StopTransaction = false;
        EXPECT_FALSE(script.DescribeDrop(table));
        EXPECT_EQ(manager.StopTransaction, table == memory);
        EXPECT_EQ(script.IsMemType() > 0, table == memory);
        text += Section(table == memory ? "memory-optimised" : "system-versioned", AllLists(script));
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_special_drops.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// With all dependencies, the list must hold both referenced tables in key order, with their
// objects, and then the catalog. Leaving the keys out (true) must leave only the catalog.
TEST_F(TableScriptTest, DependenciesNameReferencedTablesAndTheCatalog)
{
    F.AddForeignKey(QStringLiteral("FK_T_S"), F.Other);
    auto script = F.Script(gsmScripter);
    TStringList all;
    ASSERT_TRUE(script->GetDependentItems(all, false));
    EXPECT_EQ(all.ToStringList(), (QStringList{QStringLiteral("dbo.R"), QStringLiteral("Sales.S"), QStringLiteral("Cat")}));
    EXPECT_EQ(all.Objects(0), F.Referenced);
    EXPECT_EQ(all.Objects(1), F.Other);

    TStringList withoutKeys;
    ASSERT_TRUE(script->GetDependentItems(withoutKeys, true));
    EXPECT_EQ(withoutKeys.ToStringList(), QStringList{QStringLiteral("Cat")});
}

// Checking the primary key for dropping must queue exactly one step: the XML index, dropped and
// recreated as a table item.
TEST_F(TableScriptTest, APrimaryKeyDropStillRecreatesTheXmlIndexesOnIt)
{
    auto xml = std::make_unique<TSQLIndex>();
    xml->SetIndexName(QStringLiteral("XML_T"));
    xml->IndexType = itPXML;
    xml->InTableView = F.Table;
    TIndex* xmlIndex = xml.get();
    F.Table->Indexes()->Add(std::move(xml));
    auto script = F.Script(gsmScripter);
    EXPECT_TRUE(script->CheckForDependAction(F.Table->PK(), dsDropping));
    ASSERT_EQ(F.Dependents->Count(), 1);
    const auto* item = F.Dependents->ItemAs<TDependItem>(0);
    EXPECT_EQ(item->SrcDepend, xmlIndex);
    EXPECT_EQ(item->DropAction, tdDropTableItem);
    EXPECT_EQ(item->CreateAction, tdCreateTableItem);
}

// ---------------------------------------------------------------------------
// Unique and check constraints

TEST_F(TableScriptTest, UniqueConstraintOptionsByLevel)
{
    F.Fx.ScriptOptions().AddNotExistCheck = false;
    // The expected statements are the full return values, and the Constraints list must hold the
    // same text followed by GO.
    for (const auto& [level, expected] :
         // A 2000 constraint takes FILLFACTOR alone: PAD_INDEX has no place there.
         {std::pair{2000, QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_T_Code] UNIQUE NONCLUSTERED "
                                         "([Code]) WITH FILLFACTOR = 80")},
          std::pair{2008, QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_T_Code] UNIQUE NONCLUSTERED "
                                         "([Code]) WITH (FILLFACTOR = 80, PAD_INDEX = ON)")}}) {
        auto script = F.Script(gsmScripter, level);
        EXPECT_EQ(script->DescribeConstraint(F.Unique, QStringLiteral("T"), QStringLiteral("dbo"), false, true),
                  expected);
        EXPECT_EQ(script->Constraints().Text(), expected + QStringLiteral("\r\nGO\r\n"));
    }
}

// The file group comes after the options, and with PadIndex off level 2000 still writes the fill
// factor alone.
TEST_F(TableScriptTest, UniqueConstraintOnAFileGroupKeepsItsOptionsApart)
{
    F.Fx.ScriptOptions().AddNotExistCheck = false;
    F.Unique->PadIndex = false;
    F.Unique->SetConstraintGroup(QStringLiteral("FG"));
    auto script = F.Script(gsmScripter, 2000);
    EXPECT_EQ(script->DescribeConstraint(F.Unique, QStringLiteral("T"), QStringLiteral("dbo"), false, true),
              QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_T_Code] UNIQUE NONCLUSTERED ([Code]) "
                             "WITH FILLFACTOR = 80 ON [FG]"));
}

// With SetNoNameConstraint, the constraint is added without its name.
TEST_F(TableScriptTest, NoNameConstraintLeavesTheNameOut)
{
    F.Fx.ScriptOptions().AddNotExistCheck = false;
    auto script = F.Script(gsmScripter, 2000);
    script->SetNoNameConstraint(true);
    EXPECT_EQ(script->DescribeConstraint(F.Unique, QStringLiteral("T"), QStringLiteral("dbo"), false, true),
              QStringLiteral("ALTER TABLE [dbo].[T] ADD UNIQUE NONCLUSTERED ([Code]) WITH FILLFACTOR = 80"));
}

// The first four fields set the constraint and options. The last two say whether WITH NOCHECK is
// expected and whether a separate NOCHECK CONSTRAINT statement follows.
struct CheckCase {
    bool NotTrusted;
    bool Disabled;
    bool IgnoreWithNoCheck;
    int ForceTrusted;
    bool WithNoCheck;
    bool NoCheckStatement;
};

class CheckConstraintTest : public ::testing::TestWithParam<CheckCase> {};

// The expected text is built from the two result flags: WITH NOCHECK ADD or plain ADD, then a
// NOCHECK CONSTRAINT statement only when NoCheckStatement is set.
TEST_P(CheckConstraintTest, AddsWithNoCheckAndSwitchesOffAsTheFlagsSay)
{
    TableScriptFixture f;
    f.Fx.ScriptOptions().AddNotExistCheck = false;
    f.Fx.Options().GetTableOptions()->IgnoreWithNOCHECK = GetParam().IgnoreWithNoCheck;
    f.Check->NotTrusted = GetParam().NotTrusted;
    f.Check->Disabled = GetParam().Disabled;
    f.Check->ForceTrusted = GetParam().ForceTrusted;
    auto script = f.Script(gsmScripter);
    script->DescribeConstraint(f.Check, QStringLiteral("T"), QStringLiteral("dbo"), false, true);
    QString expected = QStringLiteral("ALTER TABLE [dbo].[T] ") +
                       (GetParam().WithNoCheck ? QStringLiteral("WITH NOCHECK ADD ") : QStringLiteral("ADD ")) +
                       QStringLiteral("CONSTRAINT [CK_T_Qty] CHECK ([Qty] > 0)\r\nGO\r\n");
    if (GetParam().NoCheckStatement) {
        expected += QStringLiteral("ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK_T_Qty]\r\nGO\r\n");
    }
    EXPECT_EQ(script->Constraints().Text(), expected);
}

// For example, NotTrusted alone gives WITH NOCHECK, and adding IgnoreWithNoCheck turns it back to
// a plain ADD. Disabled alone gives a plain ADD followed by the NOCHECK statement.
INSTANTIATE_TEST_SUITE_P(
    Flags, CheckConstraintTest,
    ::testing::Values(CheckCase{false, false, false, 0, false, false}, CheckCase{true, false, false, 0, true, false},
                      CheckCase{true, false, true, 0, false, false}, CheckCase{true, true, true, 0, true, true},
                      CheckCase{true, true, false, -1, true, false}, CheckCase{false, true, false, 0, false, true},
                      CheckCase{false, false, true, -2, true, false}, CheckCase{false, true, false, -2, true, true},
                      CheckCase{true, true, true, -1, true, false}));

// When the constraint is written inline, it goes into the table body in Script. The NOCHECK
// statement, guarded by a sysobjects lookup for the check, goes to PostScript, and Constraints
// stays empty.
TEST_F(TableScriptTest, InlineCheckSwitchesOffAfterTheTable)
{
    F.Check->Disabled = true;
    auto script = F.Script(gsmScripter);
    script->GenerateInlineConstraints = true;
    script->DescribeConstraint(F.Check, QStringLiteral("T"), QStringLiteral("dbo"), false, true);
    EXPECT_EQ(script->Script().Text(), QStringLiteral("   CONSTRAINT [CK_T_Qty] CHECK ([Qty] > 0)\r\n"));
    EXPECT_EQ(script->PostScript().Text(),
              QStringLiteral("IF EXISTS ( SELECT 1 FROM sysobjects WHERE name = N'CK_T_Qty' AND xtype = 'C' AND "
                             "uid = USER_ID(N'dbo') )\r\n"
                             "ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK_T_Qty]\r\nGO\r\n"));
    EXPECT_EQ(script->Constraints().Count(), 0);
}

// ---------------------------------------------------------------------------
// Foreign keys

TEST_F(TableScriptTest, KeysGolden)
{
    QString text;
    F.Key->UpdateAction = raSetNull;
    F.Key->DeleteAction = raSetDefault;
    F.Key->NotReplicatedFK = true;
    {
        auto script = F.Script(gsmDisplay);
        ASSERT_TRUE(script->DescribeFKs());
        text += Section("both actions, not for replication", AllLists(*script));
    }
    {
        auto script = F.Script(gsmDisplay, 2013);
        ASSERT_TRUE(script->DescribeFK(F.Key, false));
        text += Section("azure", AllLists(*script));
    }
    F.Key->UpdateAction = raNone;
    F.Key->DeleteAction = raNone;
    F.Key->NotReplicatedFK = false;
    F.Key->NotTrusted = true;
    F.Key->Disabled = true;
    F.Key->ForceTrusted = -1;
    {
        auto script = F.Script(gsmScripter);
        ASSERT_TRUE(script->DescribeFK(F.Key, false));
        text += Section("disabled untrusted", AllLists(*script));
    }
    {
        auto script = F.Script(gsmScripter);
        ASSERT_TRUE(script->DescribeDropFKs());
        text += Section("key drops", AllLists(*script));
    }
    {
        auto script = F.Script(gsmScripter);
        ASSERT_TRUE(script->DescribeDropConstraint(F.Unique));
        ASSERT_TRUE(script->DescribeDropConstraint(F.Check));
        text += Section("constraint drops", AllLists(*script));
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_keys.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// In scripter mode the key is not written but queued as one create-referenced-key step naming the
// key and its table.
TEST_F(TableScriptTest, ForeignKeysBecomeStepsInScripterMode)
{
    auto script = F.Script(gsmScripter);
    ASSERT_TRUE(script->DescribeFKs());
    EXPECT_EQ(AllLists(*script), QString());
    ASSERT_EQ(F.Dependents->Count(), 1);
    const auto* item = F.Dependents->ItemAs<TDependItem>(0);
    EXPECT_EQ(item->CreateAction, tdCreateRefFK);
    EXPECT_EQ(item->SrcDepend, F.Key);
    EXPECT_EQ(item->SrcTable, F.Table);
}

// With foreign keys ignored, the creates and drops all return false and write nothing.
TEST_F(TableScriptTest, IgnoredForeignKeysAreNeitherWrittenNorDropped)
{
    F.Fx.Options().GetTableOptions()->IgnoreForeignKeys = true;
    auto script = F.Script(gsmDisplay);
    EXPECT_FALSE(script->DescribeFKs());
    EXPECT_FALSE(script->DescribeDropFK(F.Key));
    EXPECT_FALSE(script->DescribeDropFKs());
    EXPECT_EQ(AllLists(*script), QString());
}

// Uses a script over the key itself, with no GO and no exists check, starting from the post set
// mode. DescribeFK must leave the mode back at ttStd, and the result is read as a single line.
QString CompareText(TableScriptFixture& F, TForeignKey* Key)
{
    TSQLSvrTableScript script(F.Fx.Schema(2000), F.Fx.Schema(2000), Key, nullptr, &F.Manager);
    script.SetOptions(&F.Fx.Options());
    script.WithGO = false;
    script.AddNotExistCheck = false;
    script.CurrentSetMode = ttPost;
    EXPECT_TRUE(script.DescribeFK(Key, true));
    EXPECT_EQ(script.CurrentSetMode, ttStd);
    return script.ScriptAsSingleLine();
}

// Changing one action must change the compare text, and the text must stay on one line.
TEST_F(TableScriptTest, ForeignKeyCompareTextTellsKeysApart)
{
    F.Key->UpdateAction = raCascade;
    const QString cascade = CompareText(F, F.Key);
    EXPECT_EQ(cascade, QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_T_R] FOREIGN KEY ([Code]) "
                                      "REFERENCES [dbo].[R] ([Id]) ON UPDATE CASCADE ON DELETE CASCADE"));
    F.Key->DeleteAction = raSetNull;
    const QString setNull = CompareText(F, F.Key);
    EXPECT_NE(setNull, cascade);
    EXPECT_FALSE(setNull.contains(u'\n'));
}

// A column name holding parentheses and clause words must stay inside its brackets in the unique
// constraint and on both sides of the key.
TEST_F(TableScriptTest, KeyColumnsHoldingParenthesesStayBracketed)
{
    F.Fx.ScriptOptions().AddNotExistCheck = false;
    const QString odd = QStringLiteral("x) ON DELETE CASCADE (y");
    F.Unique->Columns()->ItemAs<TConstraintCol>(0)->SetColName(odd);
    F.Key->Columns()->ItemAs<TConstraintCol>(0)->SetColName(odd);
    F.Key->References()->ItemAs<TConstraintCol>(0)->SetColName(odd);
    auto script = F.Script(gsmDisplay);
    EXPECT_TRUE(script->DescribeConstraint(F.Unique, QStringLiteral("T"), QStringLiteral("dbo"), false, true)
                    .contains(QStringLiteral("([x) ON DELETE CASCADE (y])")));
    ASSERT_TRUE(script->DescribeFK(F.Key, true));
    EXPECT_EQ(script->ScriptAsSingleLine(),
              QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_T_R] FOREIGN KEY ([x) ON DELETE CASCADE (y]) "
                             "REFERENCES [dbo].[R] ([x) ON DELETE CASCADE (y]) ON DELETE CASCADE"));
}

// ---------------------------------------------------------------------------
// Indexes without the primary key

TEST_F(TableScriptTest, IndexesWithoutThePrimaryKey)
{
    F.Fx.ScriptOptions().AddNotExistCheck = false;
    auto script = F.Script(gsmDisplay);
    ASSERT_TRUE(script->DescribeIndexesWithoutPK());
    EXPECT_EQ(script->Indexes().Text(),
              QStringLiteral("-- Indexes\r\nCREATE NONCLUSTERED INDEX [IX_T_Qty] ON [dbo].[T] ([Qty])\r\nGO\r\n"));

    auto* view = F.Fx.Object<TSQLView>(QStringLiteral("dbo"), QStringLiteral("V"), otView);
    for (const auto& [name, kind] : {std::pair{"PK_V", itPrimary}, std::pair{"IX_V", itIndex}}) {
        auto index = std::make_unique<TSQLIndex>();
        index->SetIndexName(QString::fromLatin1(name));
        index->IndexType = kind;
        index->IsClustered = kind == itPrimary;
        index->InTableView = view;
        AddKeyColumn(*index, QStringLiteral("A"));
        view->Indexes()->Add(std::move(index));
    }
    auto onView = F.Script(gsmDisplay, 2000, view);
    ASSERT_TRUE(onView->DescribeIndexesWithoutPK());
    EXPECT_EQ(onView->Indexes().Text(),
              QStringLiteral("-- Indexes\r\nALTER TABLE [dbo].[V] ADD CONSTRAINT [PK_V] PRIMARY KEY CLUSTERED ([A])\r\n"
                             "GO\r\nCREATE NONCLUSTERED INDEX [IX_V] ON [dbo].[V] ([A])\r\nGO\r\n"));
}

// ---------------------------------------------------------------------------
// Hostile names

struct HostileTableCase {
    THostileName Name;
    const char* Role;
};

// Every hostile name is tried in each of three places: owner, table, and the item name shared by
// the columns and keys.
std::vector<HostileTableCase> HostileTableCases()
{
    std::vector<HostileTableCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const char* role : {"Owner", "Table", "Item"}) {
            cases.push_back({name, role});
        }
    }
    return cases;
}

class HostileTableScriptTest : public ::testing::TestWithParam<HostileTableCase> {};

// The check and the key are disabled so the NOCHECK statements are written too. Every golden path
// then runs with the hostile name, and it either raises EScriptError for a name marked Refused or
// gives well-formed T-SQL.
TEST_P(HostileTableScriptTest, EveryGoldenCaseStaysWellFormed)
{
    RegisterSqlSvrScriptClasses();
    const QString role = QString::fromLatin1(GetParam().Role);
    const QString name = GetParam().Name.Name;
    TableScriptFixture f(role == u"Owner" ? name : QStringLiteral("dbo"), role == u"Table" ? name : QStringLiteral("T"),
                         role == u"Item" ? name : QString());
    f.Check->Disabled = true;
    f.Key->Disabled = true;
    QString text;
    try {
        for (TGenScriptMode mode : {gsmDisplay, gsmScripter, gsmCompare}) {
            auto script = f.Script(mode);
            script->Describe();
            text += AllLists(*script);
            script->DescribeDrop(f.Table);
            text += AllLists(*script);
        }
        auto script = f.Script(gsmScripter);
        script->DescribeConstraint(f.Check, f.Table->Name(), f.Table->Owner(), false, true);
        text += script->Constraints().Text();
        script->GenerateInlineConstraints = true;
        script->DescribeConstraint(f.Check, f.Table->Name(), f.Table->Owner(), false, true);
        script->DescribeFK(f.Key, false);
        script->DescribeDropFKs();
        script->DescribeDropConstraint(f.Check);
        script->DescribeColumns(false);
        text += AllLists(*script);
        auto compare = f.Script(gsmCompare);
        compare->DescribeFK(f.Key, true);
        text += AllLists(*compare) + QStringLiteral("\r\nGO\r\n");
    } catch (const EScriptError& error) {
        EXPECT_TRUE(GetParam().Name.Refused) << error.what();
        // A refused name stops the test here, so the well-formed check runs only on text that was
        // fully built.
        return;
    }
    EXPECT_FALSE(GetParam().Name.Refused) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel ? HostileSentinel : QString()));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileTableScriptTest, ::testing::ValuesIn(HostileTableCases()),
                         [](const ::testing::TestParamInfo<HostileTableCase>& Info) {
                             return std::string(Info.param.Name.Label) + Info.param.Role;
                         });

} // namespace

}  // namespace sql_svr_table_script_test
