// The column script of both levels: type texts and sizes, attributes in
// each level's order, defaults in their three modes, legacy bindings, the
// select forms and the dependencies.

#include "script/sqlserver/sql_svr_column_script.h"

#include "core/qstring_printer.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/constraint_col.h"
#include "model/udt.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_column_script_test {

namespace {

// Builds the script class for Level: exactly 2000 gets the base class, and any other level (2005,
// 2006, 2013, 2016 in these tests) gets the 2005 class. Both schemas come from the fixture at the
// same level, so the level under test is set by GenScriptAs and the class choice together.
std::unique_ptr<TSQLSvrColumnScript> ColumnScript(TSqlScriptFixture& Fx, TColumn* Column, int Level,
                                                  TGenScriptMode Mode = gsmScripter)
{
    TSchema* source = Fx.Schema(Level, QStringLiteral("Src"));
    TSchema* target = Fx.Schema(Level, QStringLiteral("Tgt"));
    std::unique_ptr<TSQLSvrColumnScript> script;
    if (Level == 2000) {
        script = std::make_unique<TSQLSvrColumnScript>(source, target, Column, nullptr, nullptr);
    } else {
        script = std::make_unique<TSQLSvr2005ColumnScript>(source, target, Column, nullptr, nullptr);
    }
    script->SetOptions(&Fx.Options());
    script->GenScriptMode = Mode;
    script->GenScriptAs = Level;
    return script;
}

// A column of table [dbo].[T] named Name, nullable, of the 2016 class.
TSQL2016Column* NewColumn(TSqlScriptFixture& Fx, TSQL2016Table* Table, const QString& Name)
{
    // The fixture keeps the column, so the raw pointer returned stays valid as long as the fixture
    // does. Several tests create many columns on one table this way.
    auto* column = Fx.Keep(std::make_unique<TSQL2016Column>());
    column->SetColName(Name);
    // Nullable by default, so every expected line ends in NULL unless a case sets Nullable to
    // false or the form drops it.
    column->Nullable = true;
    column->InTable = Table;
    return column;
}

// One definition-line case. Label names the generated test, Level is the script level, Set shapes
// the column and Line is the expected line without its trailing CRLF.
struct TypeCase {
    const char* Label;
    int Level;
    std::function<void(TSQL2016Column&)> Set;
    QString Line;
};

// Gives each instance its Label as its name, so the labels must be distinct valid test names.
std::string TypeCaseName(const ::testing::TestParamInfo<TypeCase>& Info)
{
    return Info.param.Label;
}

// Sets DataType and BaseType to the same text, so the column reads as a system type. A raw size of
// -1 is what the cases use for the max forms.
void Typed(TSQL2016Column& C, const char* Type, int RawSize)
{
    C.DataType = QString::fromLatin1(Type);
    C.BaseType = C.DataType;
    C.SetRawSize(RawSize);
}

class ColumnTypeTest : public ::testing::TestWithParam<TypeCase> {};

// Describe must succeed and write exactly one line plus CRLF, with nothing left for the
// post-script.
TEST_P(ColumnTypeTest, WritesTheDefinitionLine)
{
    TSqlScriptFixture fx;
    auto* table = fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    TSQL2016Column* column = NewColumn(fx, table, QStringLiteral("c"));
    GetParam().Set(*column);
    auto script = ColumnScript(fx, column, GetParam().Level);
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(script->Script().Text(), GetParam().Line + QStringLiteral("\r\n"));
    EXPECT_EQ(script->PostScript().Count(), 0);
}

// Worked sizes: varchar with raw size -1 writes (8000) at 2000 but (max) from 2005 on, and
// nvarchar writes (4000) at 2000. Upper-case VARCHAR is not taken as a system type and gets no
// size at all.
INSTANTIATE_TEST_SUITE_P(
    Levels, ColumnTypeTest,
    ::testing::Values(
        TypeCase{"VarcharMax2000", 2000, [](auto& c) { Typed(c, "varchar", -1); }, "   [c] [varchar] (8000) NULL"},
        TypeCase{"NvarcharMax2000", 2000, [](auto& c) { Typed(c, "nvarchar", -1); }, "   [c] [nvarchar] (4000) NULL"},
        TypeCase{"VarbinaryMax2000", 2000, [](auto& c) { Typed(c, "varbinary", -1); },
                 "   [c] [varbinary] (8000) NULL"},
        TypeCase{"VarcharMax2005", 2005, [](auto& c) { Typed(c, "varchar", -1); }, "   [c] [varchar] (max) NULL"},
        TypeCase{"NvarcharMax2016", 2016, [](auto& c) { Typed(c, "nvarchar", -1); }, "   [c] [nvarchar] (max) NULL"},
        TypeCase{"VarbinaryMax2016", 2016, [](auto& c) { Typed(c, "varbinary", -1); },
                 "   [c] [varbinary] (max) NULL"},
        TypeCase{"UpperCaseTypeIsNoSystemType", 2016, [](auto& c) { Typed(c, "VARCHAR", -1); },
                 "   [c] [VARCHAR] NULL"},
        TypeCase{"Datetime2Scale3", 2016,
                 [](auto& c) {
                     // Scale 3 is written as (3). The next case shows that scale 7 writes no size.
                     c.Scale = 3;
                     Typed(c, "datetime2", 7);
                 },
                 "   [c] [datetime2] (3) NULL"},
        TypeCase{"Datetime2Scale7", 2016,
                 [](auto& c) {
                     // At scale 7 the line carries only the bare type.
                     c.Scale = 7;
                     Typed(c, "datetime2", 8);
                 },
                 "   [c] [datetime2] NULL"},
        TypeCase{"Decimal2000", 2000,
                 [](auto& c) {
                     c.Precision = 10;
                     c.Scale = 2;
                     Typed(c, "decimal", 9);
                 },
                 "   [c] [decimal] (10, 2) NULL"},
        TypeCase{"Decimal2016", 2016,
                 [](auto& c) {
                     c.Precision = 10;
                     c.Scale = 2;
                     Typed(c, "decimal", 9);
                     c.Nullable = false;
                 },
                 "   [c] [decimal] (10, 2) NOT NULL"},
        TypeCase{"TypeWithOwner2005", 2005,
                 [](auto& c) {
                     // UDTType 3 with an owner writes [owner].[name] and no size from the varchar
                     // base type.
                     c.DataType = QStringLiteral("Phone");
                     c.BaseType = QStringLiteral("varchar");
                     c.UDTType = 3;
                     c.UDTOwner = QStringLiteral("app");
                 },
                 "   [c] [app].[Phone] NULL"},
        TypeCase{"PersistedComputed", 2016,
                 [](auto& c) {
                     // Only AS, PERSISTED and NOT NULL reach the line: the identity and collation
                     // set here are left out for a computed column.
                     c.Computed = true;
                     c.ComputedValue = QStringLiteral("([a]+[b])");
                     c.Persisted = true;
                     c.Nullable = false;
                     c.Identity = true;
                     c.IdentitySettings = QStringLiteral("(1,1)");
                     c.Collation = QStringLiteral("Latin1_General_CI_AS");
                 },
                 "   [c] AS ([a]+[b]) PERSISTED NOT NULL"},
        TypeCase{"ComputedNotPersisted", 2016,
                 [](auto& c) {
                     c.Computed = true;
                     c.ComputedValue = QStringLiteral("([a]*(2))");
                     // Not persisted, so even NOT NULL is left out and the line ends at the
                     // expression.
                     c.Nullable = false;
                 },
                 "   [c] AS ([a]*(2))"},
        TypeCase{"Computed2000", 2000,
                 [](auto& c) {
                     // At 2000 neither PERSISTED nor NULL is written, although both flags would
                     // add text at 2016.
                     c.Computed = true;
                     c.ComputedValue = QStringLiteral("([a]+[b])");
                     c.Persisted = true;
                 },
                 "   [c] AS ([a]+[b])"},
        TypeCase{"ColumnSet", 2016,
                 [](auto& c) {
                     // A column set writes COLUMN_SET FOR ALL_SPARSE_COLUMNS in place of SPARSE
                     // and nullability.
                     Typed(c, "xml", -1);
                     c.IsColumnSet = true;
                     c.IsSparse = true;
                 },
                 "   [c] [xml] COLUMN_SET FOR ALL_SPARSE_COLUMNS"},
        TypeCase{"Identity2000", 2000,
                 [](auto& c) {
                     // At 2000 the order is IDENTITY, then NOT FOR REPLICATION, then NOT NULL.
                     Typed(c, "int", 4);
                     c.Identity = true;
                     c.IdentitySettings = QStringLiteral("(1,1)");
                     c.NotForReplication = true;
                     c.Nullable = false;
                 },
                 "   [c] [int] IDENTITY (1,1) NOT FOR REPLICATION NOT NULL"},
        TypeCase{"RowGuid2000", 2000,
                 [](auto& c) {
                     // At 2000 ROWGUIDCOL comes before NOT NULL, while the 2016 case that follows
                     // puts it after.
                     Typed(c, "uniqueidentifier", 16);
                     c.GUIDCol = true;
                     c.Nullable = false;
                 },
                 "   [c] [uniqueidentifier] ROWGUIDCOL NOT NULL"},
        TypeCase{"IdentityAndRowGuid2016", 2016,
                 [](auto& c) {
                     Typed(c, "uniqueidentifier", 16);
                     c.GUIDCol = true;
                     c.Identity = true;
                     c.IdentitySettings = QStringLiteral("(1,1)");
                     c.NotForReplication = true;
                     c.Nullable = false;
                 },
                 "   [c] [uniqueidentifier] IDENTITY (1,1) NOT FOR REPLICATION NOT NULL ROWGUIDCOL"},
        TypeCase{"IdentityAzure2006", 2006,
                 [](auto& c) {
                     // Level 2006 writes IDENTITY but drops NOT FOR REPLICATION and ROWGUIDCOL.
                     // The 2013 case below keeps NOT FOR REPLICATION.
                     Typed(c, "uniqueidentifier", 16);
                     c.GUIDCol = true;
                     c.Identity = true;
                     c.IdentitySettings = QStringLiteral("(1,1)");
                     c.NotForReplication = true;
                     c.Nullable = false;
                 },
                 "   [c] [uniqueidentifier] IDENTITY (1,1) NOT NULL"},
        TypeCase{"IdentityAzure2013KeepsReplication", 2013,
                 [](auto& c) {
                     Typed(c, "int", 4);
                     c.Identity = true;
                     c.IdentitySettings = QStringLiteral("(1,1)");
                     c.NotForReplication = true;
                 },
                 "   [c] [int] IDENTITY (1,1) NOT FOR REPLICATION NULL"},
        TypeCase{"Filestream", 2016,
                 [](auto& c) {
                     // FILESTREAM follows the size and precedes NULL. At 2013, in the next case,
                     // it is dropped.
                     Typed(c, "varbinary", -1);
                     c.IsFilestream = true;
                 },
                 "   [c] [varbinary] (max) FILESTREAM NULL"},
        TypeCase{"FilestreamNotOnAzure", 2013,
                 [](auto& c) {
                     Typed(c, "varbinary", -1);
                     c.IsFilestream = true;
                 },
                 "   [c] [varbinary] (max) NULL"},
        TypeCase{"XmlDocument", 2016,
                 [](auto& c) {
                     // IsXMLDocument selects DOCUMENT; the next case, without it, writes CONTENT.
                     Typed(c, "xml", -1);
                     c.CollectionID = 65536;
                     c.CollectionOwner = QStringLiteral("dbo");
                     c.CollectionName = QStringLiteral("Orders");
                     c.IsXMLDocument = true;
                 },
                 "   [c] [xml] (DOCUMENT [dbo].[Orders]) NULL"},
        TypeCase{"XmlContent", 2016,
                 [](auto& c) {
                     Typed(c, "xml", -1);
                     c.CollectionID = 65536;
                     c.CollectionOwner = QStringLiteral("dbo");
                     c.CollectionName = QStringLiteral("Orders");
                 },
                 "   [c] [xml] (CONTENT [dbo].[Orders]) NULL"},
        TypeCase{"XmlCollectionNotAt2006", 2006,
                 [](auto& c) {
                     // At 2006 the XML collection is left out entirely.
                     Typed(c, "xml", -1);
                     c.CollectionID = 65536;
                     c.CollectionOwner = QStringLiteral("dbo");
                     c.CollectionName = QStringLiteral("Orders");
                 },
                 "   [c] [xml] NULL"},
        TypeCase{"SparseWithCollation", 2016,
                 [](auto& c) {
                     // COLLATE is written before SPARSE.
                     Typed(c, "varchar", 20);
                     c.IsSparse = true;
                     c.Collation = QStringLiteral("Latin1_General_CI_AS");
                 },
                 "   [c] [varchar] (20) COLLATE Latin1_General_CI_AS SPARSE NULL"},
        TypeCase{"Masked", 2016,
                 [](auto& c) {
                     // The single quote in the mask function is doubled inside the N'' literal
                     // (XX'X becomes XX''X), while double quotes pass unchanged.
                     Typed(c, "varchar", 20);
                     c.IsMasked = true;
                     c.MaskFunction = QStringLiteral("partial(1,\"XX'X\",0)");
                 },
                 "   [c] [varchar] (20) MASKED WITH (FUNCTION=N'partial(1,\"XX''X\",0)') NULL"},
        TypeCase{"GeneratedAlwaysHidden", 2016,
                 [](auto& c) {
                     // GenAlwaysType 2 writes ROW END, and HIDDEN comes before NOT NULL. Type 1
                     // writes ROW START, as the suppression test shows.
                     c.Scale = 7;
                     Typed(c, "datetime2", 8);
                     c.GenAlwaysType = 2;
                     c.IsHidden = true;
                     c.Nullable = false;
                 },
                 "   [c] [datetime2] GENERATED ALWAYS AS ROW END HIDDEN NOT NULL"},
        TypeCase{"Encrypted", 2016,
                 [](auto& c) {
                     // EncType 1 writes DETERMINISTIC; EncType 2, in the next case, writes
                     // RANDOMIZED.
                     Typed(c, "int", 4);
                     c.ColEncKey = QStringLiteral("CEK_1");
                     c.EncType = 1;
                     c.EncName = QStringLiteral("AEAD_AES_256_CBC_HMAC_SHA_256");
                 },
                 "   [c] [int] ENCRYPTED WITH (COLUMN_ENCRYPTION_KEY=[CEK_1],ENCRYPTION_TYPE=DETERMINISTIC,"
                 "ALGORITHM=N'AEAD_AES_256_CBC_HMAC_SHA_256') NULL"},
        TypeCase{"EncryptedRandomized", 2016,
                 [](auto& c) {
                     Typed(c, "int", 4);
                     c.ColEncKey = QStringLiteral("CEK_1");
                     c.EncType = 2;
                     c.EncName = QStringLiteral("AEAD_AES_256_CBC_HMAC_SHA_256");
                 },
                 "   [c] [int] ENCRYPTED WITH (COLUMN_ENCRYPTION_KEY=[CEK_1],ENCRYPTION_TYPE=RANDOMIZED,"
                 "ALGORITHM=N'AEAD_AES_256_CBC_HMAC_SHA_256') NULL"}),
    TypeCaseName);

// Each test gets the not-exist check switched on and a table [dbo].[T] of the 2016 class to hang
// columns on.
class ColumnScriptTest : public ::testing::Test {
protected:
    ColumnScriptTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Table = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    }

    TSqlScriptFixture Fx;
    TSQL2016Table* Table = nullptr;
};

// DescribeAdditional returns everything after the type, starting with a space. The two stop
// switches remove the encryption clause and the period clause independently of each other.
TEST_F(ColumnScriptTest, EncryptionAndPeriodClausesCanBeSuppressed)
{
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("c"));
    Typed(*column, "datetime2", 8);
    column->Scale = 7;
    column->GenAlwaysType = 1;
    column->ColEncKey = QStringLiteral("CEK_1");
    column->EncName = QStringLiteral("AEAD_AES_256_CBC_HMAC_SHA_256");
    auto script = ColumnScript(Fx, column, 2016);
    // With encryption code stopped, the ENCRYPTED clause goes but GENERATED ALWAYS stays.
    script->SetStopEncCode(true);
    EXPECT_EQ(script->DescribeAdditional(false, false), QStringLiteral(" GENERATED ALWAYS AS ROW START NULL"));
    // Stopping advanced additional text also removes the period clause, even with encryption code
    // allowed again.
    script->SetStopAdvancedAdditional(true);
    script->SetStopEncCode(false);
    EXPECT_EQ(script->DescribeAdditional(false, false), QStringLiteral(" NULL"));
}

// In display mode a collation equal to the database's is hidden at 2000 but still shown at 2016,
// while a different collation is shown at both levels.
TEST_F(ColumnScriptTest, DisplayShowsOnlyACollationOtherThanTheDatabases)
{
    for (const int level : {2000, 2016}) {
        SCOPED_TRACE(level);
        TSQL2016Column* same = NewColumn(Fx, Table, QStringLiteral("a"));
        Typed(*same, "varchar", 10);
        same->Collation = QStringLiteral("Latin1_General_CI_AS");
        auto script = ColumnScript(Fx, same, level, gsmDisplay);
        // The database collation is set on the script's schema after construction, and
        // DescribeAdditional reads it on each call.
        script->GetSchema()->DatabaseCollation = QStringLiteral("Latin1_General_CI_AS");
        const QString shown = QStringLiteral(" COLLATE Latin1_General_CI_AS");
        EXPECT_EQ(script->DescribeAdditional(true, false), level == 2000 ? QString() : shown);
        same->Collation = QStringLiteral("Finnish_Swedish_CS_AS");
        EXPECT_EQ(script->DescribeAdditional(true, false), QStringLiteral(" COLLATE Finnish_Swedish_CS_AS"));
    }
}

// With collations ignored, a column of a memory-optimized table loses its collation until an index
// uses it as a key. It then gets the target database's collation if one is set, else its own.
TEST_F(ColumnScriptTest, IndexedColumnOfMemoryTableKeepsACollationWhereCollationsAreIgnored)
{
    Fx.Options().GetTableOptions()->IgnoreCollation = true;
    Table->IsMemoryOpt = true;
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("k"));
    Typed(*column, "varchar", 10);
    column->Collation = QStringLiteral("Latin1_General_CI_AS");
    auto script = ColumnScript(Fx, column, 2016);
    EXPECT_EQ(script->DescribeAdditional(true, false), QString());

    // The index is added after the script was built, so DescribeAdditional consults the table's
    // indexes on each call. The key is named K while the column is k, and the expectation shows
    // they still match.
    auto index = std::make_unique<TSQL2014Index>();
    auto key = std::make_unique<TConstraintCol>();
    key->SetColName(QStringLiteral("K"));
    index->Columns()->Add(std::move(key));
    Table->Indexes()->Add(std::move(index));
    // Example: with target collation Latin1_General_BIN2, that collation is written in place of
    // the column's Latin1_General_CI_AS.
    script->GetTargetSchema()->DatabaseCollation = QStringLiteral("Latin1_General_BIN2");
    EXPECT_EQ(script->DescribeAdditional(true, false), QStringLiteral(" COLLATE Latin1_General_BIN2"));
    // An empty target collation falls back to the column's own collation.
    script->GetTargetSchema()->DatabaseCollation.clear();
    EXPECT_EQ(script->DescribeAdditional(true, false), QStringLiteral(" COLLATE Latin1_General_CI_AS"));
}

// A collation text carrying more column syntax must raise EScriptError from both
// DescribeAdditional and Describe at both levels, not produce a script.
TEST_F(ColumnScriptTest, AFailingAttributeIsReportedNotSwallowed)
{
    for (const int level : {2000, 2016}) {
        SCOPED_TRACE(level);
        TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("c"));
        Typed(*column, "varchar", 10);
        column->Collation = QStringLiteral("Latin1_General_CI_AS NOT NULL, x int");
        auto script = ColumnScript(Fx, column, level);
        EXPECT_THROW(script->DescribeAdditional(false, false), EScriptError);
        EXPECT_THROW(script->Describe(), EScriptError);
        // After the throw, CurrentSetMode is back at ttStd, so a failed describe leaves no mode
        // switched on.
        EXPECT_EQ(script->CurrentSetMode, ttStd);
    }
}

// DescribeColName(true) gives the select-list form. The base type decides the cast, so a type
// named Stamp on DateTimeOffset casts like datetime2.
TEST_F(ColumnScriptTest, SelectFormsOfTheNewerTypes)
{
    struct Case {
        std::function<void(TSQL2016Column&)> Set;
        QString Cast;
    };
    // Column sets cast to nvarchar(max), hierarchyid and geography use ToString(), the datetime2
    // family casts to varchar(50), and int stays plain.
    const std::vector<Case> cases = {
        {[](auto& c) {
             Typed(c, "xml", -1);
             c.IsColumnSet = true;
         },
         "CAST(   [c] AS nvarchar(max)) AS [c]"},
        {[](auto& c) { Typed(c, "hierarchyid", 892); }, "   [c].ToString() AS [c]"},
        {[](auto& c) { Typed(c, "geography", -1); }, "   [c].ToString() AS [c]"},
        {[](auto& c) {
             c.Scale = 7;
             Typed(c, "datetime2", 8);
         },
         "   CAST([c] as varchar(50)) AS [c]"},
        {[](auto& c) {
             c.DataType = QStringLiteral("Stamp");
             c.BaseType = QStringLiteral("DateTimeOffset");
         },
         "   CAST([c] as varchar(50)) AS [c]"},
        {[](auto& c) { Typed(c, "int", 4); }, "   [c]"},
    };
    for (const Case& one : cases) {
        TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("c"));
        one.Set(*column);
        auto script = ColumnScript(Fx, column, 2016);
        EXPECT_EQ(script->DescribeColName(true), one.Cast);
        // The 2000 level knows none of them.
        EXPECT_EQ(ColumnScript(Fx, column, 2000)->CastColToString(), QStringLiteral("   [c]"));
    }
    // A CLR type's column shows its text form.
    TSQL2016Column* clr = NewColumn(Fx, Table, QStringLiteral("c"));
    // The column has no base type here, only a link to a TUDT of CLR kind, and that link alone
    // brings the ToString() form.
    auto* udt = Fx.Object<TUDT>(QStringLiteral("dbo"), QStringLiteral("Point"), otUDT);
    udt->UDTType = utCLRType;
    clr->UDT = udt;
    clr->DataType = QStringLiteral("Point");
    EXPECT_EQ(ColumnScript(Fx, clr, 2016)->CastColToString(), QStringLiteral("   [c].ToString() AS [c]"));
}

// DescribeAsAlter writes no leading indent and leaves out IDENTITY and NOT FOR REPLICATION but
// keeps NOT NULL.
TEST_F(ColumnScriptTest, AlterFormLeavesOutIdentityAndReplication)
{
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("c"));
    Typed(*column, "int", 4);
    column->Identity = true;
    column->IdentitySettings = QStringLiteral("(1,1)");
    column->NotForReplication = true;
    column->Nullable = false;
    auto script = ColumnScript(Fx, column, 2016);
    script->AsAlter = true;
    EXPECT_EQ(script->DescribeAsAlter(), QStringLiteral("[c] [int] NOT NULL"));
}

// Only display mode appends the base type in braces. A size of 20 shows for varchar but not for
// int.
TEST_F(ColumnScriptTest, BaseTypeShownInDisplayOnly)
{
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("c"));
    column->DataType = QStringLiteral("Phone");
    column->BaseType = QStringLiteral("varchar");
    column->UDTType = 5;
    column->SetRawSize(20);
    EXPECT_EQ(ColumnScript(Fx, column, 2016, gsmDisplay)->DescribeBaseDataType(), QStringLiteral(" { varchar(20) }"));
    EXPECT_EQ(ColumnScript(Fx, column, 2016, gsmScripter)->DescribeBaseDataType(), QString());
    column->BaseType = QStringLiteral("int");
    EXPECT_EQ(ColumnScript(Fx, column, 2016, gsmDisplay)->DescribeBaseDataType(), QStringLiteral(" { int }"));
}

// Defaults in their modes and the legacy bindings, as one golden script.
TEST_F(ColumnScriptTest, DefaultsAndBindingsGolden)
{
    QString text;
    // Each section opens with a "-- label" line and then appends every list of that script, so the
    // golden file shows which case wrote which statements.
    auto section = [&text](const char* Label, const TSQLSvrScript& Script, const QString& Line) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n");
        if (!Line.isEmpty()) {
            text += Line + QStringLiteral("\r\n");
        }
        text += AllLists(Script);
    };
    // Ignoring system default names affects the system-named section below.
    Fx.Options().GetTableOptions()->IgnoreSystemDefaultNames = true;

    TSQL2016Column* named = NewColumn(Fx, Table, QStringLiteral("Qty"));
    Typed(*named, "int", 4);
    named->DefaultValue = QStringLiteral("((0))");
    named->SetDefaultName(QStringLiteral("DF_T_Qty"));
    named->SetDefaultOwner(QStringLiteral("dbo"));
    auto script = ColumnScript(Fx, named, 2016);
    script->ShowPrint = true;
    ASSERT_TRUE(script->Describe());
    section("mode 1 named default", *script, QString());

    script = ColumnScript(Fx, named, 2016);
    script->ShowPrint = true;
    // DescribeDefault returns an empty string in mode 2; its statements go into the script's
    // lists, which the section then captures.
    EXPECT_EQ(script->DescribeDefault(2), QString());
    section("mode 2 named default", *script, QString());

    script = ColumnScript(Fx, named, 2016);
    // A recreate writes against the temporary table name set on the next line.
    script->SetDoingRecreate(true);
    script->TempTableName = QStringLiteral("_zarvo_xxx_T");
    ASSERT_TRUE(script->Describe());
    section("mode 3 recreate", *script, QString());
    // The recreate of the newer table scripts names its defaults later.
    script->SetStopAdvancedAdditional(true);
    // Once advanced additional text is stopped, mode 3 writes nothing.
    EXPECT_EQ(script->DescribeDefault(3), QString());

    TSQL2016Column* unnamed = NewColumn(Fx, Table, QStringLiteral("Stamp"));
    Typed(*unnamed, "datetime", 8);
    unnamed->DefaultValue = QStringLiteral("(getdate())");
    script = ColumnScript(Fx, unnamed, 2016);
    script->ShowPrint = true;
    EXPECT_EQ(script->DescribeDefault(2), QString());
    section("mode 2 unnamed default", *script, QString());

    TSQL2016Column* system = NewColumn(Fx, Table, QStringLiteral("Flag"));
    Typed(*system, "bit", 1);
    system->DefaultValue = QStringLiteral("((1))");
    // The default is marked system-named while system default names are ignored.
    system->SetDefaultName(QStringLiteral("DF__T__Flag__2B3F6F97"));
    system->DefaultNameIsSys = true;
    script = ColumnScript(Fx, system, 2016);
    ASSERT_TRUE(script->Describe());
    section("system-named default", *script, QString());

    // Two columns bound to default objects and one to a rule, written
    // outside scripter mode: the hints come once for the table.
    TSQL2016Column* first = NewColumn(Fx, Table, QStringLiteral("A"));
    Typed(*first, "int", 4);
    first->DefaultValue = QStringLiteral("[dbo].[ZeroDefault]");
    first->SetDefaultName(QStringLiteral("ZeroDefault"));
    first->SetDefaultOwner(QStringLiteral("dbo"));
    TSQL2016Column* second = NewColumn(Fx, Table, QStringLiteral("B"));
    Typed(*second, "int", 4);
    second->DefaultValue = QStringLiteral("[dbo].[ZeroDefault]");
    second->SetDefaultName(QStringLiteral("ZeroDefault"));
    second->SetDefaultOwner(QStringLiteral("dbo"));
    second->RuleName = QStringLiteral("Positive");
    second->RuleOwner = QStringLiteral("dbo");
    // The done flags carry from one column's script to the next. Each new script starts from what
    // the previous one left, so the default and rule hints appear once for the table, not once per
    // column.
    bool hintDone = false;
    bool ruleDone = false;
    for (TSQL2016Column* column : {first, second}) {
        script = ColumnScript(Fx, column, 2016, gsmDisplay);
        script->ShowHints = true;
        script->ShowPrint = true;
        script->SetDefaultHintDone(hintDone);
        script->SetDefaultRuleDone(ruleDone);
        ASSERT_TRUE(script->Describe());
        hintDone = script->DefaultHintDone();
        ruleDone = script->DefaultRuleDone();
        section("legacy bindings", *script, QString());
    }
    // Forced, the binding goes to the standard list.
    script = ColumnScript(Fx, first, 2016);
    script->ShowHints = true;
    EXPECT_EQ(script->DescribeLegacyDefault(true), QString());
    section("forced legacy default", *script, QString());

    // The combined text must match the golden file and parse as well-formed T-SQL.
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("column_defaults.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// In scripter mode with a dependent list, the legacy default binding is not written in the
// script's lists. The column line stands alone, and exactly one step is added to the list.
TEST_F(ColumnScriptTest, LegacyDefaultInScripterModeIsPlannedAsAStep)
{
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("A"));
    Typed(*column, "int", 4);
    column->DefaultValue = QStringLiteral("[dbo].[ZeroDefault]");
    TBaseList steps;
    auto script = ColumnScript(Fx, column, 2016);
    script->SetDependentList(&steps);
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(AllLists(*script), QStringLiteral("   [A] [int] NULL\r\n"));
    ASSERT_EQ(steps.Count(), 1);
}

// Level 2006 writes no binding, and neither does 2016 once IgnoreBindings is set. In both cases
// the post-script stays empty.
TEST_F(ColumnScriptTest, NoBindingsOnAzureOrWhenIgnored)
{
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("A"));
    Typed(*column, "int", 4);
    column->DefaultValue = QStringLiteral("[dbo].[ZeroDefault]");
    column->SetDefaultName(QStringLiteral("ZeroDefault"));
    column->RuleName = QStringLiteral("Positive");
    auto azure = ColumnScript(Fx, column, 2006, gsmDisplay);
    ASSERT_TRUE(azure->Describe());
    EXPECT_EQ(azure->PostScript().Count(), 0);
    Fx.Options().GetTableOptions()->IgnoreBindings = true;
    auto ignored = ColumnScript(Fx, column, 2016, gsmDisplay);
    ASSERT_TRUE(ignored->Describe());
    EXPECT_EQ(ignored->PostScript().Count(), 0);
}

TEST_F(ColumnScriptTest, DependenciesNameTypeExpressionDefaultRuleAndCollection)
{
    TSQL2016Column* column = NewColumn(Fx, Table, QStringLiteral("c"));
    Typed(*column, "xml", -1);
    column->DefaultValue = QStringLiteral("[dbo].[D]");
    column->SetDefaultName(QStringLiteral("D"));
    column->SetDefaultOwner(QStringLiteral("dbo"));
    column->RuleName = QStringLiteral("R");
    column->RuleOwner = QStringLiteral("dbo");
    column->CollectionID = 7;
    column->CollectionOwner = QStringLiteral("dbo");
    column->CollectionName = QStringLiteral("X");
    TStringList list;
    ASSERT_TRUE(ColumnScript(Fx, column, 2016)->GetDependentItems(list, false));
    EXPECT_EQ(list.ToStringList(),
              (QStringList{QStringLiteral("dbo.D"), QStringLiteral("dbo.R"), QStringLiteral("[dbo].X")}));
    TStringList older;
    ASSERT_TRUE(ColumnScript(Fx, column, 2000)->GetDependentItems(older, false));
    // At 2000 the XML collection is not a dependency, leaving the default and the rule.
    EXPECT_EQ(older.Count(), 2);
}

// Registration must make both classes findable by their class names.
TEST(ColumnScriptFactory, BothLevelsAreRegistered)
{
    RegisterSqlSvrScriptClasses();
    EXPECT_NE(FindScriptClass(QStringLiteral("TSQLSvrColumnScript")), nullptr);
    EXPECT_NE(FindScriptClass(QStringLiteral("TSQLSvr2005ColumnScript")), nullptr);
}

} // namespace

}  // namespace sql_svr_column_script_test
