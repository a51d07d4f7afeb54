/*
 * Tests the data-compare table mapper on two in-memory schemas that each test builds for itself.
 * MapperFixture gives a test a project holding both schemas, with every name-loosening option off,
 * and helpers that look up pairs, tables, columns and alerts. NewMapper builds mappers whose
 * column scripters append each describe call to the fixture's Calls. A test adds tables and keys,
 * calls Map, then reads the project's mapped and unmapped lists, the column pairs, the key chosen
 * and the alerts. Refresh tests map once, change a schema, then call Map(true) on a running mapper
 * and check that the same pair objects are kept, changed or dropped.
 */
#include "datacompare/dc_table_mapper.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_mapper_schemas.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "project/dc_project.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "model/sqlserver/sql_views.h"
#include "project/temp_home.h"
#include "script/script_manager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace dc_table_mapper_test {

namespace {

// A data comparison of two in-memory schemas, mapped through mappers that
// describe columns with the recording stand-in.
class MapperFixture {
public:
    // Every name-loosening and filtering option starts off, so a test's result depends only on the
    // options it switches on before mapping. Both sides default to SQL Server.
    explicit MapperFixture(TTestServer Source = TTestServer::SqlServer, TTestServer Target = TTestServer::SqlServer)
    {
        GiveTestOptions(Project, Source, Target);
        Project.SetSourceDataSchema(NewTestSchema(Source));
        Project.SetTargetDataSchema(NewTestSchema(Target));
        Options()->IgnoreObjectNameCase = false;
        Options()->IgnoreUnderscore_inName = false;
        Options()->IgnoreSpace_inName = false;
        Options()->IncludeViews = false;
        Options()->IgnoreBinary = false;
        Options()->IgnoreTimestamps = false;
    }

    TBaseSchema* Src() const { return Project.SourceDataSchema(); }
    TBaseSchema* Tgt() const { return Project.TargetDataSchema(); }
    TBaseDataMapOptions* Options() const { return Project.Options()->DataMapOptions(); }
    TDC_Tables* Pairs() const { return Project.MappedTables(); }
    TDC_Tables* Unmapped() const { return Project.UnMappedTables(); }

    // The factory lambda captures this, so a mapper must not outlive its fixture. Each scripter it
    // builds writes into the same Calls vector, so calls from several mappers pile up until a test
    // clears it. Running is set before any Map runs; the MapState cases show it changes what
    // Map(true) rebuilds.
    std::unique_ptr<TDC_DataMapper> NewMapper(bool Running = false)
    {
        auto mapper = std::make_unique<TDC_DataMapper>(&Project, [this](TBaseSchema* Schema) {
            return std::make_unique<TRecordingScripter>(Schema, &Calls);
        });
        mapper->Running = Running;
        return mapper;
    }

    // Mode, then the flags, since a mode change clears some flags.
    void SetModeAndFlags(int Mode, const std::vector<int>& Flags)
    {
        Project.SetUpdateMode(Mode);
        // Flags are numbered 1 to SelectionFlagCount. All of them are cleared first so that flags
        // from an earlier call do not carry over; then only the listed ones are set.
        for (int n = 1; n <= TDataCompareProject::SelectionFlagCount; ++n) {
            Project.SetSelectionFlag(n, false);
        }
        for (int n : Flags) {
            Project.SetSelectionFlag(n, true);
        }
    }

    // The same table with an "id" primary key on both sides.
    void AddKeyedPair(const QString& Owner, const QString& Name,
                      std::initializer_list<TTestColumn> Columns = {{QStringLiteral("id")},
                                                                    {QStringLiteral("name")}})
    {
        // The key is named PK_ plus the table name and always covers the column id, so Columns
        // must contain id. The default columns are id and name.
        for (TBaseSchema* schema : {Src(), Tgt()}) {
            TBaseTable* table = AddTestTable(*schema, Owner, Name, Columns);
            AddTestKey(*table, QStringLiteral("PK_") + Name, true, {QStringLiteral("id")});
        }
    }

    // Linear search on the source table name only, ignoring owners; returns the first match or
    // nullptr.
    TDCTable* PairOf(const QString& Name) const
    {
        for (int i = 0; i < Pairs()->Count(); ++i) {
            if (Pairs()->GetItem(i)->SrcTable == Name) {
                return Pairs()->GetItem(i);
            }
        }
        return nullptr;
    }

    // Looks only in MappedCols and matches the source column name; a one-sided column gives
    // nullptr.
    static TDCColumn* Mapped(const TDCTable& Pair, const QString& SrcCol)
    {
        for (int i = 0; i < Pair.MappedCols()->Count(); ++i) {
            if (Pair.MappedCols()->GetItem(i)->SrcCol == SrcCol) {
                return Pair.MappedCols()->GetItem(i);
            }
        }
        return nullptr;
    }

    // Deletes only the first table with that name. FAIL() on a missing name returns from this void
    // helper, not from the test, so the caller goes on after the failure is recorded.
    static void DropTable(TBaseSchema& Schema, const QString& Name)
    {
        for (int i = 0; i < Schema.Tables()->Count(); ++i) {
            if (Schema.Tables()->ItemAs<TBaseTable>(i)->Name() == Name) {
                Schema.Tables()->Delete(i);
                return;
            }
        }
        FAIL() << "no table " << Name.toStdString();
    }

    static TBaseTable* Table(TBaseSchema& Schema, const QString& Name)
    {
        for (int i = 0; i < Schema.Tables()->Count(); ++i) {
            if (Schema.Tables()->ItemAs<TBaseTable>(i)->Name() == Name) {
                return Schema.Tables()->ItemAs<TBaseTable>(i);
            }
        }
        return nullptr;
    }

    // dynamic_cast yields nullptr both when no column is found and when the found column is not a
    // TColumn.
    static TColumn* Column(TBaseTable& Table, const QString& Name)
    {
        return dynamic_cast<TColumn*>(Table.GetAColumn(Name, false));
    }

    // Substring match: true if any alert contains Text anywhere in it.
    static bool AlertsMention(const TDC_DataMapper& Mapper, const QString& Text)
    {
        for (const QString& alert : Mapper.AlertList()) {
            if (alert.contains(Text)) {
                return true;
            }
        }
        return false;
    }

    TDataCompareProject Project;
    // Every describe call made by scripters from NewMapper, in call order, holding the column, the
    // kind of call and whether brackets were on.
    std::vector<TRecordingScripter::TCall> Calls;
};

TEST(DataMapper, RefusesAMissingProject)
{
    // The constructor itself must throw ESqlqrxError for a null project; FAIL() is reached only if
    // it does not.
    try {
        TDC_DataMapper mapper(nullptr);
        FAIL() << "no exception";
    } catch (const ESqlqrxError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Data Mapper failed because the project is Nil"));
    }
}

TEST(DataMapper, MapWithoutBothSchemasChangesNothing)
{
    // Only the source schema is set, so Map(true) returns false, leaves the project Undefined and
    // lists no unmapped tables.
    TDataCompareProject project;
    project.SetSourceDataSchema(NewTestSchema(TTestServer::SqlServer));
    TDC_DataMapper mapper(&project);
    EXPECT_FALSE(mapper.Map(true));
    EXPECT_TRUE(project.Undefined);
    EXPECT_EQ(project.UnMappedTables()->Count(), 0);
}

TEST(DataMapper, DescribesColumnsWithTheServersManagers)
{
    // The real managers stand behind the same describe calls as the
    // stand-in; the type text comes from them.
    MapperFixture fixture(TTestServer::MySQL, TTestServer::Oracle);
    TBaseTable* source = AddTestTable(*fixture.Src(), QStringLiteral("shop"), QStringLiteral("ITEMS"),
                                      {{QStringLiteral("ID"), QStringLiteral("int(11)"), QStringLiteral("int")}});
    AddTestKey(*source, QStringLiteral("PRIMARY"), true, {QStringLiteral("ID")});
    AddTestTable(*fixture.Tgt(), QStringLiteral("SHOP"), QStringLiteral("ITEMS"),
                 {{QStringLiteral("ID"), QStringLiteral("NUMBER(10)"), QStringLiteral("NUMBER")}});
    fixture.Options()->IgnoreObjectNameCase = true;
    // This mapper gets no scripter factory, so the columns are described without the recording
    // scripter. The type texts int(11) and NUMBER(10) must come back exactly as stored.
    TDC_DataMapper mapper(&fixture.Project);
    EXPECT_TRUE(mapper.SrcIsMySQL());
    EXPECT_FALSE(mapper.TgtIsMySQL());
    ASSERT_TRUE(mapper.Map(false));
    ASSERT_EQ(fixture.Pairs()->Count(), 1);
    const TDCColumn* id = MapperFixture::Mapped(*fixture.Pairs()->GetItem(0), QStringLiteral("ID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->SrcType, QStringLiteral("int(11)"));
    EXPECT_EQ(id->TgtType, QStringLiteral("NUMBER(10)"));
    // The source scripter is left without bracket quoting, in compare mode and with no hints.
    EXPECT_FALSE(mapper.SrcScripter()->WithBrackets);
    EXPECT_EQ(mapper.SrcScripter()->GenScriptMode, gsmCompare);
    EXPECT_EQ(mapper.SrcScripter()->ScriptHintMode, hmNone);
}

TEST(DataMapper, TheScriptersWriteWithoutCommentsAndTheProjectsOptionsStayAsTheyWere)
{
    MapperFixture fixture(TTestServer::SqlServer, TTestServer::SqlServer);
    TScriptOptions* script = fixture.Project.Options()->GetScriptOptions();
    ASSERT_NE(script, nullptr);
    script->AddComments = true;
    // Building the mapper must not touch the project's AddComments. The scripter gets a separate
    // options object whose AddComments is false.
    TDC_DataMapper mapper(&fixture.Project);
    EXPECT_TRUE(script->AddComments);
    ASSERT_NE(mapper.SrcScripter()->Options(), nullptr);
    EXPECT_NE(mapper.SrcScripter()->Options(), fixture.Project.Options());
    EXPECT_FALSE(mapper.SrcScripter()->Options()->GetScriptOptions()->AddComments);
}

// ---------------------------------------------------------------------------
// Table names

struct NameCase {
    const char* Label;
    TTestServer Server;
    QString SrcOwner, SrcName, TgtOwner, TgtName;
    bool IgnoreCase, IgnoreUnderscore;
    bool AutoMaps, GuessMaps;
};

class TableNameMatchTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TableNameMatchTest, PairsByExactThenLooseNames)
{
    // Map(false) either pairs the two tables or leaves both one-sided. In the one-sided case,
    // GuessMapTables(false) must then return one pair or none, as the case says.
    const NameCase& c = GetParam();
    MapperFixture fixture(c.Server, c.Server);
    fixture.Options()->IgnoreObjectNameCase = c.IgnoreCase;
    fixture.Options()->IgnoreUnderscore_inName = c.IgnoreUnderscore;
    AddTestTable(*fixture.Src(), c.SrcOwner, c.SrcName, {{QStringLiteral("id")}});
    AddTestTable(*fixture.Tgt(), c.TgtOwner, c.TgtName, {{QStringLiteral("id")}});
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    EXPECT_EQ(fixture.Pairs()->Count(), c.AutoMaps ? 1 : 0);
    if (!c.AutoMaps) {
        EXPECT_EQ(mapper->NumUnmappedObjects(), 2);
        EXPECT_EQ(mapper->GuessMapTables(false), c.GuessMaps ? 1 : 0);
    }
    // The mapped pair keeps each side's own spelling of name and owner, and once paired no object
    // is left unmapped.
    if (fixture.Pairs()->Count() == 1) {
        const TDCTable* pair = fixture.Pairs()->GetItem(0);
        // The pair keeps both sides' spelling.
        EXPECT_EQ(pair->SrcTable, c.SrcName);
        EXPECT_EQ(pair->TgtTable, c.TgtName);
        EXPECT_EQ(pair->TgtOwner, c.TgtOwner);
        EXPECT_EQ(mapper->NumUnmappedObjects(), 0);
    }
}

// After the owners and names come IgnoreCase, IgnoreUnderscore, whether Map pairs the tables, and
// whether the guess does. For example, in SqlServerOwnersCompared sales.orders and dbo.orders fail
// the automatic match because the owners differ, yet the guess still pairs them.
INSTANTIATE_TEST_SUITE_P(
    Names, TableNameMatchTest,
    ::testing::Values(
        NameCase{"CaseOnlyDiffers", TTestServer::SqlServer, "dbo", "Orders", "dbo", "ORDERS", false, false, false,
                 true},
        NameCase{"CaseIgnored", TTestServer::SqlServer, "dbo", "Orders", "dbo", "ORDERS", true, false, true, true},
        NameCase{"UnderscoresIgnored", TTestServer::SqlServer, "dbo", "order_items", "dbo", "orderitems", false, true,
                 true, true},
        NameCase{"UnderscoresCount", TTestServer::SqlServer, "dbo", "order_items", "dbo", "orderitems", false, false,
                 false, false},
        NameCase{"QuotesNeverMatter", TTestServer::SqlServer, "dbo", "\"Orders\"", "dbo", "Orders", false, false, true,
                 true},
        NameCase{"MySQLOwnersLeftOut", TTestServer::MySQL, "shop_a", "orders", "shop_b", "orders", false, false, true,
                 true},
        NameCase{"SqlServerOwnersCompared", TTestServer::SqlServer, "sales", "orders", "dbo", "orders", false, false,
                 false, true},
        NameCase{"OracleOwnersCompared", TTestServer::Oracle, "HR", "EMP", "SCOTT", "EMP", true, false, false, true}),
    [](const ::testing::TestParamInfo<NameCase>& Info) { return std::string(Info.param.Label); });

TEST(DataMapper, AutoMappingPairsEachTargetOnceInListOrder)
{
    // Two source tables whose names normalise alike compete for one target:
    // the first in the list gets it, the other stays one-sided.
    MapperFixture fixture;
    fixture.Options()->IgnoreObjectNameCase = true;
    AddTestTable(*fixture.Src(), QStringLiteral("dbo"), QStringLiteral("Orders"), {{QStringLiteral("id")}});
    AddTestTable(*fixture.Src(), QStringLiteral("dbo"), QStringLiteral("ORDERS"), {{QStringLiteral("id")}});
    AddTestTable(*fixture.Tgt(), QStringLiteral("dbo"), QStringLiteral("orders"), {{QStringLiteral("id")}});
    AddTestTable(*fixture.Tgt(), QStringLiteral("dbo"), QStringLiteral("lines"), {{QStringLiteral("id")}});
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    ASSERT_EQ(fixture.Pairs()->Count(), 1);
    EXPECT_EQ(fixture.Pairs()->GetItem(0)->SrcTable, QStringLiteral("Orders"));
    // SrcPos and TgtPos are list positions. Source Orders and target orders are both first in
    // their lists, so both are 0.
    EXPECT_EQ(fixture.Pairs()->GetItem(0)->SrcPos, 0);
    EXPECT_EQ(fixture.Pairs()->GetItem(0)->TgtPos, 0);
    // One-sided entries come source first: ORDERS is marked cmsNoTarget, then lines is marked
    // cmsNoSource.
    ASSERT_EQ(fixture.Unmapped()->Count(), 2);
    EXPECT_EQ(fixture.Unmapped()->GetItem(0)->SrcTable, QStringLiteral("ORDERS"));
    EXPECT_EQ(fixture.Unmapped()->GetItem(0)->MapState, cmsNoTarget);
    EXPECT_EQ(fixture.Unmapped()->GetItem(1)->TgtTable, QStringLiteral("lines"));
    EXPECT_EQ(fixture.Unmapped()->GetItem(1)->MapState, cmsNoSource);
}

TEST(DataMapper, ViewsAreListedOnlyWhenIncluded)
{
    // A source-only view counts as one unmapped object only when IncludeViews is on. The keyed
    // pair maps either way.
    for (const bool include : {false, true}) {
        MapperFixture fixture;
        fixture.Options()->IncludeViews = include;
        fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("orders"));
        auto view = std::make_unique<TSQL2008View>();
        view->SetName(QStringLiteral("recent_orders"));
        view->SetOwner(QStringLiteral("dbo"));
        fixture.Src()->Views()->Add(std::move(view));
        auto mapper = fixture.NewMapper();
        ASSERT_TRUE(mapper->Map(false));
        EXPECT_EQ(fixture.Pairs()->Count(), 1);
        EXPECT_EQ(mapper->NumUnmappedObjects(), include ? 1 : 0) << include;
    }
}

// ---------------------------------------------------------------------------
// Columns

TEST(DataMapper, TheFirstTargetColumnOfANameDecidesTheColumnMatch)
{
    // With letter case ignored the target has two columns named "data"; the
    // first is binary and IgnoreBinary refuses it, so the source column
    // stays one-sided although the second would qualify.
    MapperFixture fixture;
    fixture.Options()->IgnoreObjectNameCase = true;
    fixture.Options()->IgnoreBinary = true;
    TBaseTable* source = AddTestTable(*fixture.Src(), QStringLiteral("dbo"), QStringLiteral("blobs"),
                                      {{QStringLiteral("id")}, {QStringLiteral("data")}});
    AddTestKey(*source, QStringLiteral("PK_blobs"), true, {QStringLiteral("id")});
    TBaseTable* target = AddTestTable(*fixture.Tgt(), QStringLiteral("dbo"), QStringLiteral("blobs"),
                                      {{QStringLiteral("id")},
                                       {QStringLiteral("Data"), QStringLiteral("varbinary(10)"),
                                        QStringLiteral("varbinary")},
                                       {QStringLiteral("data")}});
    AddTestKey(*target, QStringLiteral("PK_blobs"), true, {QStringLiteral("id")});
    auto mapper = fixture.NewMapper();
    // The pair forms, but only id maps. The three one-sided entries are source data and both
    // target data columns.
    ASSERT_TRUE(mapper->Map(false));
    ASSERT_EQ(fixture.Pairs()->Count(), 1);
    const TDCTable* pair = fixture.Pairs()->GetItem(0);
    ASSERT_EQ(pair->MappedCols()->Count(), 1);
    EXPECT_EQ(pair->MappedCols()->GetItem(0)->SrcCol, QStringLiteral("id"));
    EXPECT_EQ(pair->UnMappedCols()->Count(), 3);

    // With IgnoreBinary off and the pair list cleared, a second Map on the same mapper pairs
    // source data with Data, the first target column of that name.
    fixture.Options()->IgnoreBinary = false;
    fixture.Pairs()->Clear();
    ASSERT_TRUE(mapper->Map(false));
    const TDCColumn* data = MapperFixture::Mapped(*fixture.Pairs()->GetItem(0), QStringLiteral("data"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TgtCol, QStringLiteral("Data"));
}

TEST(DataMapper, ColumnsCarryTheirSidesDescriptions)
{
    MapperFixture fixture;
    TBaseTable* source = AddTestTable(*fixture.Src(), QStringLiteral("dbo"), QStringLiteral("t"),
                                      {{QStringLiteral("id")},
                                       {QStringLiteral("name"), QStringLiteral("[nvarchar](20)"),
                                        QStringLiteral("nvarchar")},
                                       {QStringLiteral("total")}});
    AddTestKey(*source, QStringLiteral("PK_t"), true, {QStringLiteral("id")});
    // Collation and Computed are set on the model columns after they are added, so the mapper
    // reads them from the schema.
    MapperFixture::Column(*source, QStringLiteral("name"))->Collation = QStringLiteral("Latin1_General_100_CI_AS_SC_UTF8");
    MapperFixture::Column(*source, QStringLiteral("total"))->Computed = true;
    TBaseTable* target = AddTestTable(*fixture.Tgt(), QStringLiteral("dbo"), QStringLiteral("t"),
                                      {{QStringLiteral("id")},
                                       {QStringLiteral("name"), QStringLiteral("varchar(20)"),
                                        QStringLiteral("varchar")},
                                       {QStringLiteral("total")}});
    MapperFixture::Column(*target, QStringLiteral("id"))->Identity = true;
    MapperFixture::Column(*target, QStringLiteral("name"))->Nullable = true;
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    const TDCTable* pair = fixture.Pairs()->GetItem(0);
    ASSERT_EQ(pair->MappedCols()->Count(), 3);
    const TDCColumn* name = MapperFixture::Mapped(*pair, QStringLiteral("name"));
    // SrcType drops the brackets that the stored type [nvarchar](20) carries.
    EXPECT_EQ(name->SrcType, QStringLiteral("nvarchar(20)"));
    EXPECT_EQ(name->TgtType, QStringLiteral("varchar(20)"));
    EXPECT_TRUE(name->FIsSrcUnicode);
    EXPECT_FALSE(name->FIsTgtUnicode);
    EXPECT_TRUE(name->FIsTgtAllowNull);
    // SrcCvt, the select expression, is the bracketed column name. FOriginalColPos counts from 0,
    // so name, the second column, gives 1.
    EXPECT_EQ(name->SrcCvt, QStringLiteral("[name]"));
    EXPECT_EQ(name->FOriginalColPos, 1);
    EXPECT_FALSE(name->FIgnoreCompare);
    EXPECT_TRUE(MapperFixture::Mapped(*pair, QStringLiteral("id"))->fIsTgtIdentity);
    // A computed source column still maps, but it is marked to be left out of the compare.
    EXPECT_TRUE(MapperFixture::Mapped(*pair, QStringLiteral("total"))->FIgnoreCompare);
    // Select expressions are described with bracket quoting, types without.
    for (const auto& call : fixture.Calls) {
        EXPECT_EQ(call.WithBrackets, call.Kind != tdDataType) << call.Column.toStdString();
    }
    EXPECT_FALSE(mapper->SrcScripter()->WithBrackets);
}

TEST(DataMapper, ColumnsTheUserRemovedStayOneSidedUnlessAllColumnsAreAdded)
{
    for (const bool addAll : {false, true}) {
        MapperFixture fixture;
        // Mode 2, with flag 8 or with no flags. After the user unmaps name, AutoMapColumns pairs
        // it again only when flag 8 is set, giving 2 mapped columns against 1.
        fixture.SetModeAndFlags(2, addAll ? std::vector<int>{8} : std::vector<int>{});
        fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
        auto mapper = fixture.NewMapper();
        ASSERT_TRUE(mapper->Map(false));
        TDCTable* pair = fixture.Pairs()->GetItem(0);
        const int name = pair->MappedCols()->IndexOf(MapperFixture::Mapped(*pair, QStringLiteral("name")));
        mapper->DoUnMapCol(pair, name, nullptr, nullptr);
        // Unmapping one column pair leaves two one-sided entries, one for each side.
        EXPECT_EQ(pair->UnMappedCols()->Count(), 2);
        mapper->AutoMapColumns(pair);
        EXPECT_EQ(pair->MappedCols()->Count(), addAll ? 2 : 1) << addAll;
    }
}

TEST(DataMapper, OracleHiddenColumnsAreNeverListed)
{
    MapperFixture fixture(TTestServer::Oracle, TTestServer::Oracle);
    fixture.AddKeyedPair(QStringLiteral("HR"), QStringLiteral("EMP"),
                         {{QStringLiteral("id")}, {QStringLiteral("SYS_NC00002$")}, {QStringLiteral("name")}});
    for (TBaseSchema* schema : {fixture.Src(), fixture.Tgt()}) {
        MapperFixture::Column(*MapperFixture::Table(*schema, QStringLiteral("EMP")), QStringLiteral("SYS_NC00002$"))
            ->HiddenColumn = true;
    }
    // The hidden column is left out on both sides, both in a design-time Map(false) and in a
    // running Map(true). So 2 columns map and none is one-sided.
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    const TDCTable* pair = fixture.PairOf(QStringLiteral("EMP"));
    EXPECT_EQ(pair->MappedCols()->Count(), 2);
    EXPECT_EQ(pair->UnMappedCols()->Count(), 0);
    ASSERT_TRUE(fixture.NewMapper(true)->Map(true));
    EXPECT_EQ(pair->MappedCols()->Count(), 2);
    EXPECT_EQ(pair->UnMappedCols()->Count(), 0);
}

// ---------------------------------------------------------------------------
// Row keys

class KeyChoiceTest : public ::testing::TestWithParam<TTestServer> {};

TEST_P(KeyChoiceTest, AUniqueIndexKeysAPairWithoutPrimaryKey)
{
    // Each side has three tables: CODES with only a unique index, BOTH with a unique index and a
    // primary key, and HEAP with neither. Mode 1 maps all three. The primary key wins where there
    // is one; otherwise the unique index is used.
    MapperFixture fixture(GetParam(), GetParam());
    fixture.SetModeAndFlags(1, {});
    for (TBaseSchema* schema : {fixture.Src(), fixture.Tgt()}) {
        TBaseTable* keyed = AddTestTable(*schema, QStringLiteral("S"), QStringLiteral("CODES"),
                                         {{QStringLiteral("ID")}, {QStringLiteral("CODE")}});
        AddTestKey(*keyed, QStringLiteral("UX_CODE"), false, {QStringLiteral("CODE")});
        TBaseTable* both = AddTestTable(*schema, QStringLiteral("S"), QStringLiteral("BOTH"),
                                        {{QStringLiteral("ID")}, {QStringLiteral("CODE")}});
        AddTestKey(*both, QStringLiteral("UX_BOTH"), false, {QStringLiteral("CODE")});
        AddTestKey(*both, QStringLiteral("PK_BOTH"), true, {QStringLiteral("ID")});
        AddTestTable(*schema, QStringLiteral("S"), QStringLiteral("HEAP"), {{QStringLiteral("ID")}});
    }
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    ASSERT_EQ(fixture.Pairs()->Count(), 3);

    const TDCTable* codes = fixture.PairOf(QStringLiteral("CODES"));
    EXPECT_EQ(codes->IndexName, QStringLiteral("UX_CODE"));
    ASSERT_EQ(codes->IndexCols()->Count(), 1);
    EXPECT_EQ(codes->IndexCols()->GetItem(0)->SrcCol, QStringLiteral("CODE"));
    EXPECT_TRUE(codes->Selected());
    EXPECT_TRUE(codes->FTgtHasPK);

    const TDCTable* both = fixture.PairOf(QStringLiteral("BOTH"));
    EXPECT_EQ(both->IndexName, QStringLiteral("PK_BOTH"));
    // IndexPos counts from 1; ID is the first and only column of PK_BOTH.
    EXPECT_EQ(MapperFixture::Mapped(*both, QStringLiteral("ID"))->IndexPos, 1);

    TDCTable* heap = fixture.PairOf(QStringLiteral("HEAP"));
    EXPECT_FALSE(heap->Selected());
    EXPECT_FALSE(heap->FTgtHasPK);
    EXPECT_EQ(mapper->NumNoKey(), 0);   // never included
    EXPECT_EQ(mapper->NumMappedSelected(), 2);

    // Forced, a pair without key is selected all the same.
    mapper->UnMapTable(heap);
    ASSERT_EQ(fixture.Unmapped()->Count(), 2);
    ASSERT_TRUE(mapper->AddNewMapEntry(fixture.Unmapped()->GetItem(0), fixture.Unmapped()->GetItem(1), true, true,
                                       false));
    EXPECT_EQ(fixture.Unmapped()->Count(), 0);
    EXPECT_TRUE(fixture.PairOf(QStringLiteral("HEAP"))->Selected());
    EXPECT_EQ(mapper->NumNoKey(), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, KeyChoiceTest,
                         ::testing::Values(TTestServer::SqlServer, TTestServer::MySQL, TTestServer::Oracle));

TEST(DataMapper, UnmappingAMiddleKeyColumnClosesTheKeyOrders)
{
    MapperFixture fixture;
    for (TBaseSchema* schema : {fixture.Src(), fixture.Tgt()}) {
        // Three-column key a, b, c, plus a non-key qty.
        TBaseTable* table = AddTestTable(*schema, QStringLiteral("dbo"), QStringLiteral("lines"),
                                         {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")},
                                          {QStringLiteral("qty")}});
        AddTestKey(*table, QStringLiteral("PK_lines"), true,
                   {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    }
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    TDCTable* pair = fixture.Pairs()->GetItem(0);
    ASSERT_EQ(pair->IndexCols()->Count(), 3);
    const int b = pair->MappedCols()->IndexOf(MapperFixture::Mapped(*pair, QStringLiteral("b")));
    // Unmapping b renumbers the remaining key columns 1 and 2 with no gap and removes b from
    // IndexCols. Its one-sided entries get IndexPos -1, and the source one counts as unselected.
    mapper->DoUnMapCol(pair, b, nullptr, nullptr);

    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("a"))->IndexPos, 1);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("c"))->IndexPos, 2);
    ASSERT_EQ(pair->IndexCols()->Count(), 2);
    EXPECT_EQ(pair->IndexCols()->GetItem(1)->SrcCol, QStringLiteral("c"));
    ASSERT_EQ(pair->UnMappedCols()->Count(), 2);
    EXPECT_EQ(pair->UnMappedCols()->GetItem(0)->MapState, cmsNoTarget);
    EXPECT_EQ(pair->UnMappedCols()->GetItem(1)->MapState, cmsNoSource);
    EXPECT_EQ(pair->UnMappedCols()->GetItem(0)->IndexPos, -1);
    EXPECT_TRUE(pair->IsUnSelectedCol(*pair->UnMappedCols()->GetItem(0)));
    // Positions outside the list are ignored.
    mapper->DoUnMapCol(pair, -1, nullptr, nullptr);
    mapper->DoUnMapCol(pair, pair->MappedCols()->Count(), nullptr, nullptr);
    EXPECT_EQ(pair->MappedCols()->Count(), 3);
}

TEST(DataMapper, CustomAndNamedKeys)
{
    MapperFixture fixture;
    for (TBaseSchema* schema : {fixture.Src(), fixture.Tgt()}) {
        TBaseTable* table = AddTestTable(*schema, QStringLiteral("dbo"), QStringLiteral("t"),
                                         {{QStringLiteral("id")}, {QStringLiteral("x")}, {QStringLiteral("y")}});
        AddTestKey(*table, QStringLiteral("PK_t"), true, {QStringLiteral("id")});
        AddTestKey(*table, QStringLiteral("UX_yx"), false, {QStringLiteral("y"), QStringLiteral("x")});
    }
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    TDCTable* pair = fixture.Pairs()->GetItem(0);
    // Key names are quoted and joined by commas, in the table's constraint order.
    EXPECT_EQ(mapper->GetIndexList(pair), QStringLiteral("\"PK_t\",\"UX_yx\""));

    // A named key brings its own column order, y then x. id, which is not in it, goes to -1, and
    // the key is not custom.
    mapper->SetIndexTo(QStringLiteral("UX_yx"), pair);
    EXPECT_EQ(pair->IndexName, QStringLiteral("UX_yx"));
    EXPECT_FALSE(pair->HasCustomIndex);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("y"))->IndexPos, 1);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("x"))->IndexPos, 2);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("id"))->IndexPos, -1);

    mapper->ClearIndexForCustom(pair);
    EXPECT_TRUE(pair->HasCustomIndex);
    EXPECT_TRUE(pair->IndexName.isEmpty());
    EXPECT_EQ(pair->IndexCols()->Count(), 0);
    // Positions index MappedCols, which holds id, x, y: 2 is y and 0 is id, while 7 is out of
    // range and ignored. Key columns follow the order of the calls.
    mapper->AddIndexForCustom(2, pair);
    mapper->AddIndexForCustom(0, pair);
    mapper->AddIndexForCustom(7, pair);
    ASSERT_EQ(pair->IndexCols()->Count(), 2);
    EXPECT_EQ(pair->IndexCols()->GetItem(0)->SrcCol, QStringLiteral("y"));
    EXPECT_EQ(pair->IndexCols()->GetItem(1)->SrcCol, QStringLiteral("id"));
    // Removing y, position 2, moves id up to IndexPos 1, leaving one custom key column.
    mapper->RemoveIndexForCustom(2, pair);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("id"))->IndexPos, 1);
    EXPECT_EQ(mapper->CustomIndexColsSelected(pair), 1);
}

TEST(DataMapper, OperationsOnWhatIsNotThereChangeNothing)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    // AddNewMapEntry with a null side returns false and adds nothing. RemoveMapTable ignores -1
    // and 1 on a list with one pair.
    EXPECT_FALSE(mapper->AddNewMapEntry(pair, nullptr, true, true, false));
    mapper->RemoveMapTable(-1);
    mapper->RemoveMapTable(1);
    EXPECT_EQ(fixture.Pairs()->Count(), 1);
    // This pair is not in the project and its table is not in the schema. It gets no key list,
    // SetIndexTo leaves it untouched, and UnMapTable adds no unmapped entries.
    TDCTable stranger;
    stranger.SrcTable = QStringLiteral("gone");
    stranger.SrcOwner = QStringLiteral("dbo");
    EXPECT_TRUE(mapper->GetIndexList(&stranger).isEmpty());
    mapper->SetIndexTo(QStringLiteral("PK_t"), &stranger);
    EXPECT_FALSE(stranger.HasCustomIndex);
    // A key name that the table does not have leaves a custom key to build.
    mapper->SetIndexTo(QStringLiteral("no such key"), pair);
    EXPECT_TRUE(pair->HasCustomIndex);
    EXPECT_EQ(pair->IndexCols()->Count(), 0);
    mapper->UnMapTable(&stranger);
    EXPECT_EQ(fixture.Unmapped()->Count(), 0);
}

// ---------------------------------------------------------------------------
// Map in each setting

struct MapStateCase {
    const char* Label;
    bool Running;
    int Mode;
    std::vector<int> Flags;
    // Whether the pair that was unmapped earlier is found and mapped again, giving two pairs
    // instead of one.
    bool RebuildsAndMaps;
    // The update mode the project must have after Map.
    int ModeAfter;
};

class MapStateTest : public ::testing::TestWithParam<MapStateCase> {};

TEST_P(MapStateTest, RebuildsTheUnmappedListAsModeAndFlagsAllow)
{
    const MapStateCase& c = GetParam();
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("kept"));
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("added"));
    {
        // A design-time mapper pairs kept and added, then unmaps added. Clearing the unmapped list
        // leaves only kept anywhere in the project, so the second Map must rebuild the one-sided
        // list itself.
        auto designer = fixture.NewMapper();
        ASSERT_TRUE(designer->Map(false));
        ASSERT_EQ(fixture.Pairs()->Count(), 2);
        designer->UnMapTable(fixture.PairOf(QStringLiteral("added")));
        fixture.Unmapped()->Clear();
    }
    fixture.SetModeAndFlags(c.Mode, c.Flags);
    auto mapper = fixture.NewMapper(c.Running);
    ASSERT_TRUE(mapper->Map(true));
    EXPECT_EQ(fixture.Pairs()->Count(), c.RebuildsAndMaps ? 2 : 1);
    EXPECT_EQ(fixture.Project.UpdateMode(), c.ModeAfter);
    EXPECT_FALSE(fixture.Project.Undefined);
}

// In RunSemiAutomaticDesignTimeOnly, adding flag 15 to the flags that would map again makes a
// running mapper add nothing and turns mode 3 into 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, MapStateTest,
    ::testing::Values(MapStateCase{"DesignTime", false, 2, {}, true, 2},
                      MapStateCase{"RunAutomatic", true, 1, {}, true, 1},
                      MapStateCase{"RunManual", true, 2, {}, false, 2},
                      MapStateCase{"RunManualIncludeAllAndSelectNew", true, 2, {7, 9}, true, 2},
                      MapStateCase{"RunManualIncludeNewAndSelectNew", true, 2, {13, 9}, true, 2},
                      MapStateCase{"RunManualIncludeAllOnly", true, 2, {7}, false, 2},
                      MapStateCase{"RunSemiAutomatic", true, 3, {}, false, 3},
                      MapStateCase{"RunSemiAutomaticIncludeAndSelect", true, 3, {7, 9}, true, 3},
                      MapStateCase{"RunSemiAutomaticDesignTimeOnly", true, 3, {7, 9, 15}, false, 2}),
    [](const ::testing::TestParamInfo<MapStateCase>& Info) { return std::string(Info.param.Label); });

TEST(DataMapper, AManualRunThatStopsOnAMissingTableFails)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("orders"));
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("lines"));
    // Both pairs are mapped before target orders is dropped. In mode 2 with flag 11, a running
    // Map(true) then returns false.
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    MapperFixture::DropTable(*fixture.Tgt(), QStringLiteral("orders"));
    fixture.SetModeAndFlags(2, {11});
    auto mapper = fixture.NewMapper(true);
    EXPECT_FALSE(mapper->Map(true));
}

TEST(DataMapper, PairsTheUserDeselectedAreNotAutomaticallyAdded)
{
    // The project is saved into a temporary directory under a temporary home after lines is
    // deselected. Mapping again in mode 2 with the pairs cleared keeps that choice: lines is
    // neither new nor included, and orders is new.
    TTempHome home;
    QTemporaryDir dir;
    MapperFixture fixture;
    fixture.Project.SetSourceType(QStringLiteral("TSQLConnection"));
    fixture.Project.SetTargetType(QStringLiteral("TSQLConnection"));
    fixture.Project.SetProjectName(QStringLiteral("mapped"));
    fixture.Project.SetFilePath(dir.path());
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("orders"));
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("lines"));
    fixture.SetModeAndFlags(1, {});
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    fixture.PairOf(QStringLiteral("lines"))->SetSelected(false);
    ASSERT_TRUE(fixture.Project.SaveProject());

    fixture.Pairs()->Clear();
    fixture.SetModeAndFlags(2, {});
    auto mapper = fixture.NewMapper();
    ASSERT_TRUE(mapper->Map(false));
    ASSERT_EQ(fixture.Pairs()->Count(), 2);
    const TDCTable* lines = fixture.PairOf(QStringLiteral("lines"));
    EXPECT_FALSE(lines->FNewMap);
    EXPECT_FALSE(lines->FInclude);
    EXPECT_TRUE(fixture.PairOf(QStringLiteral("orders"))->FNewMap);
    EXPECT_EQ(mapper->NumNotIncluded(), 1);

    // Only the pair marked new, orders, is removed, so 1 is returned. Its source and target become
    // the two unmapped objects.
    EXPECT_EQ(mapper->RemoveAutoMapTables(), 1);
    ASSERT_EQ(fixture.Pairs()->Count(), 1);
    EXPECT_EQ(fixture.Pairs()->GetItem(0)->SrcTable, QStringLiteral("lines"));
    EXPECT_EQ(mapper->NumUnmappedObjects(), 2);
}

// ---------------------------------------------------------------------------
// Refresh

TEST(DataMapperRefresh, ADroppedTableLeavesItsPairMarkedAndIntact)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("orders"));
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("lines"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TDCTable* orders = fixture.PairOf(QStringLiteral("orders"));
    orders->SrcFilter = QStringLiteral("id > 10");
    orders->TgtFilter = QStringLiteral("id > 20");
    // A custom one-column key and a conversion on name are set before the drop; the refresh must
    // keep both, along with both filters.
    auto designer = fixture.NewMapper();
    designer->ClearIndexForCustom(orders);
    designer->AddIndexForCustom(1, orders);
    MapperFixture::Mapped(*orders, QStringLiteral("name"))->SrcCvt = QStringLiteral("UPPER([name])");
    const int ordersAt = fixture.Pairs()->IndexOf(orders);

    // Target orders is dropped. The running refresh must keep the same pair object at the same
    // place, marked FTgtNotAvail with TgtPos -1, and alert on dbo.orders.
    MapperFixture::DropTable(*fixture.Tgt(), QStringLiteral("orders"));
    auto mapper = fixture.NewMapper(true);
    mapper->SetSrcMapNotAvail();
    ASSERT_TRUE(mapper->Map(true));

    ASSERT_EQ(fixture.Pairs()->Count(), 2);
    EXPECT_EQ(fixture.Pairs()->GetItem(ordersAt), orders);
    EXPECT_TRUE(orders->FTgtNotAvail);
    EXPECT_FALSE(orders->FSrcNotAvail);
    EXPECT_EQ(orders->TgtPos, -1);
    EXPECT_EQ(orders->TgtFilter, QStringLiteral("id > 20"));
    EXPECT_EQ(orders->SrcFilter, QStringLiteral("id > 10"));
    EXPECT_TRUE(orders->HasCustomIndex);
    EXPECT_EQ(orders->IndexCols()->Count(), 1);
    EXPECT_EQ(MapperFixture::Mapped(*orders, QStringLiteral("name"))->SrcCvt, QStringLiteral("UPPER([name])"));
    EXPECT_TRUE(MapperFixture::AlertsMention(*mapper, QStringLiteral("dbo.orders")));
    EXPECT_EQ(mapper->NumUnavailTgt(), 1);
    EXPECT_EQ(mapper->NumUnavailSrc(), 0);
    // The source table still belongs to its pair: it is not offered again.
    EXPECT_EQ(mapper->NumUnmappedObjects(), 0);

    // Back on the server, the pair is whole again.
    AddTestKey(*AddTestTable(*fixture.Tgt(), QStringLiteral("dbo"), QStringLiteral("orders"),
                             {{QStringLiteral("id")}, {QStringLiteral("name")}}),
               QStringLiteral("PK_orders"), true, {QStringLiteral("id")});
    // Adding the table back restores the pair. TgtPos is 1 because orders now comes after lines in
    // the target list.
    ASSERT_TRUE(fixture.NewMapper(true)->Map(true));
    EXPECT_FALSE(orders->FTgtNotAvail);
    EXPECT_EQ(orders->TgtPos, 1);
}

TEST(DataMapperRefresh, ADroppedColumnLeavesTheOthersMapped)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"),
                         {{QStringLiteral("id")}, {QStringLiteral("a")}, {QStringLiteral("b")}});
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TBaseTable* target = MapperFixture::Table(*fixture.Tgt(), QStringLiteral("t"));
    // Target column a is deleted; id and b stay on both sides.
    target->Columns()->Delete(target->Columns()->IndexOf(MapperFixture::Column(*target, QStringLiteral("a"))));

    auto mapper = fixture.NewMapper(true);
    ASSERT_TRUE(mapper->Map(true));
    const TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->MappedCols()->Count(), 2);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("a")), nullptr);
    EXPECT_NE(MapperFixture::Mapped(*pair, QStringLiteral("b")), nullptr);
    // FLastColCount keeps 3, the column count from before the refresh. The pair stays selected,
    // and source a becomes the only one-sided column.
    EXPECT_EQ(pair->FLastColCount, 3);
    EXPECT_TRUE(pair->Selected());
    EXPECT_TRUE(MapperFixture::AlertsMention(*mapper, QStringLiteral("The column a in dbo.t")));
    // The source column is now one-sided.
    ASSERT_EQ(pair->UnMappedCols()->Count(), 1);
    EXPECT_EQ(pair->UnMappedCols()->GetItem(0)->SrcCol, QStringLiteral("a"));
}

TEST(DataMapperRefresh, AManualRunSkippingTablesWithMissingColumnsDropsThePair)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TBaseTable* target = MapperFixture::Table(*fixture.Tgt(), QStringLiteral("t"));
    target->Columns()->Delete(target->Columns()->IndexOf(MapperFixture::Column(*target, QStringLiteral("name"))));
    // In mode 2, flag 12 makes the refresh drop a pair whose target lost a column instead of
    // keeping it.
    fixture.SetModeAndFlags(2, {12});
    ASSERT_TRUE(fixture.NewMapper(true)->Map(true));
    EXPECT_EQ(fixture.Pairs()->Count(), 0);
}

TEST(DataMapperRefresh, ALostKeyKeepsThePairDeselected)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    ASSERT_TRUE(pair->Selected());
    // Clearing the source table's constraints removes its key. The refresh deselects the pair but
    // keeps IndexName PK_t, and an alert names it.
    MapperFixture::Table(*fixture.Src(), QStringLiteral("t"))->Constraints()->Clear();

    auto mapper = fixture.NewMapper(true);
    ASSERT_TRUE(mapper->Map(true));
    ASSERT_EQ(fixture.Pairs()->Count(), 1);
    EXPECT_FALSE(pair->Selected());
    EXPECT_EQ(pair->IndexName, QStringLiteral("PK_t"));
    EXPECT_TRUE(MapperFixture::AlertsMention(*mapper, QStringLiteral("PK_t")));
}

TEST(DataMapperRefresh, AKeyColumnDroppedKeepsTheKeyForItsReturn)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    TBaseTable* target = MapperFixture::Table(*fixture.Tgt(), QStringLiteral("t"));
    // The target loses the key column id. The pair keeps id mapped at IndexPos 1, so the key
    // stands ready if the column returns, but the pair is deselected and an alert is raised.
    target->Columns()->Delete(target->Columns()->IndexOf(MapperFixture::Column(*target, QStringLiteral("id"))));

    auto mapper = fixture.NewMapper(true);
    ASSERT_TRUE(mapper->Map(true));
    EXPECT_FALSE(pair->Selected());
    ASSERT_NE(MapperFixture::Mapped(*pair, QStringLiteral("id")), nullptr);
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("id"))->IndexPos, 1);
    EXPECT_TRUE(MapperFixture::AlertsMention(*mapper, QStringLiteral("The key column id in dbo.t")));
}

TEST(DataMapperRefresh, AKeyWhoseNameChangedCaseKeepsThePair)
{
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    ASSERT_EQ(pair->IndexName, QStringLiteral("PK_t"));
    auto* key = MapperFixture::Table(*fixture.Src(), QStringLiteral("t"))->Constraints()->ItemAs<TConstraint>(0);
    // Only the case of the key name changes. The pair takes the new spelling, stays selected and
    // raises no alert.
    key->ConstraintName = QStringLiteral("pk_T");

    auto mapper = fixture.NewMapper(true);
    ASSERT_TRUE(mapper->Map(true));
    ASSERT_EQ(fixture.Pairs()->Count(), 1);
    EXPECT_EQ(pair->IndexName, QStringLiteral("pk_T"));
    EXPECT_TRUE(pair->Selected());
    EXPECT_TRUE(mapper->AlertList().isEmpty()) << mapper->AlertList().join(u'\n').toStdString();
}

struct RefreshAlertCase {
    const char* Label;
    // Applied to the source column name after the first Map and before the refresh.
    std::function<void(TColumn&)> Change;
    QString Alert;
    // How many times Alert must appear; AllAlerts is the total number of alerts expected.
    int Times;
    int AllAlerts;
};

class RefreshColumnAlertTest : public ::testing::TestWithParam<RefreshAlertCase> {};

TEST_P(RefreshColumnAlertTest, ReportsWhatChanged)
{
    const RefreshAlertCase& c = GetParam();
    MapperFixture fixture;
    // Case folding lets the renamed NAME still match, and CLR-to-binary conversion is on for the
    // ClrType case. SrcCvt is emptied before the refresh and must be filled again.
    fixture.Options()->IgnoreObjectNameCase = true;
    fixture.Project.Options()->GetDataCompareOptions()->ConvertCLRDataTypes_ToBinary = true;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    TDCColumn* name = MapperFixture::Mapped(*pair, QStringLiteral("name"));
    name->SrcCvt.clear();   // the user cleared the conversion
    c.Change(*MapperFixture::Column(*MapperFixture::Table(*fixture.Src(), QStringLiteral("t")),
                                    QStringLiteral("name")));

    fixture.Calls.clear();
    auto mapper = fixture.NewMapper(true);
    ASSERT_TRUE(mapper->Map(true));
    ASSERT_EQ(mapper->AlertList().count(c.Alert), c.Times) << mapper->AlertList().join(u'\n').toStdString();
    EXPECT_EQ(mapper->AlertList().size(), c.AllAlerts);
    EXPECT_FALSE(name->SrcCvt.isEmpty());
}

// Retyped raises its alert twice, and those are the only alerts. ClrType raises its alert once,
// among two alerts in all.
INSTANTIATE_TEST_SUITE_P(
    Changes, RefreshColumnAlertTest,
    ::testing::Values(
        RefreshAlertCase{"Renamed", [](TColumn& C) { C.SetColName(QStringLiteral("NAME")); },
                         "The column NAME in dbo.t had a name change however still meets the match criteria and has "
                         "been updated.",
                         1, 1},
        RefreshAlertCase{"NowComputed", [](TColumn& C) { C.Computed = true; },
                         "The column name in dbo.t has is now computed and will be ignored.", 1, 1},
        RefreshAlertCase{"Retyped",
                         [](TColumn& C) {
                             C.DataType = QStringLiteral("bigint");
                             C.BaseType = QStringLiteral("bigint");
                         },
                         "The type for name in dbo.t has changed.", 2, 2},
        RefreshAlertCase{"ClrType",
                         [](TColumn& C) {
                             C.DataType = QStringLiteral("int");
                             C.BaseType.clear();
                         },
                         "The column name in dbo.t has a CLR column data type. The compare and scripting may not "
                         "work as expected.",
                         1, 2}),
    [](const ::testing::TestParamInfo<RefreshAlertCase>& Info) { return std::string(Info.param.Label); });

// An empty base type marks the column as CLR. With the conversion option on, its select expression
// casts it to varbinary(max).
TEST(DataMapperRefresh, AClrColumnIsReadAsBinaryWhenAsked)
{
    MapperFixture fixture;
    fixture.Project.Options()->GetDataCompareOptions()->ConvertCLRDataTypes_ToBinary = true;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"),
                         {{QStringLiteral("id")},
                          {QStringLiteral("shape"), QStringLiteral("geography"), QString()}});
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    const TDCColumn* shape = MapperFixture::Mapped(*fixture.PairOf(QStringLiteral("t")), QStringLiteral("shape"));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->FIsSrcClr);
    EXPECT_EQ(shape->SrcCvt, QStringLiteral("CAST([shape] AS varbinary(max))"));
}

struct NewColumnCase {
    const char* Label;
    int Mode;
    std::vector<int> Flags;
    // Whether the new column extra is paired by the refresh.
    bool Paired;
};

class RefreshNewColumnTest : public ::testing::TestWithParam<NewColumnCase> {};

TEST_P(RefreshNewColumnTest, ListsNewColumnsAndPairsThemWhenAsked)
{
    // A column extra is added to both sides after the first map. The refresh pairs it in mode 1,
    // or in mode 2 with flag 8 or 14. Otherwise it stays as two one-sided entries with
    // FOriginalColPos 2, the third column, and a second refresh must not list them twice.
    const NewColumnCase& c = GetParam();
    MapperFixture fixture;
    fixture.AddKeyedPair(QStringLiteral("dbo"), QStringLiteral("t"));
    ASSERT_TRUE(fixture.NewMapper()->Map(false));
    AddTestColumn(*MapperFixture::Table(*fixture.Src(), QStringLiteral("t")), {QStringLiteral("extra")});
    AddTestColumn(*MapperFixture::Table(*fixture.Tgt(), QStringLiteral("t")), {QStringLiteral("extra")});
    fixture.SetModeAndFlags(c.Mode, c.Flags);

    ASSERT_TRUE(fixture.NewMapper(true)->Map(true));
    const TDCTable* pair = fixture.PairOf(QStringLiteral("t"));
    EXPECT_EQ(MapperFixture::Mapped(*pair, QStringLiteral("extra")) != nullptr, c.Paired);
    EXPECT_EQ(pair->UnMappedCols()->Count(), c.Paired ? 0 : 2);
    if (!c.Paired) {
        EXPECT_EQ(pair->UnMappedCols()->GetItem(0)->FOriginalColPos, 2);
    }
    // A second refresh lists them once.
    ASSERT_TRUE(fixture.NewMapper(true)->Map(true));
    EXPECT_EQ(pair->UnMappedCols()->Count(), c.Paired ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Settings, RefreshNewColumnTest,
                         ::testing::Values(NewColumnCase{"Manual", 2, {}, false},
                                           NewColumnCase{"ManualAddAllColumns", 2, {8}, true},
                                           NewColumnCase{"ManualAddNewColumns", 2, {14}, true},
                                           NewColumnCase{"Automatic", 1, {}, true}),
                         [](const ::testing::TestParamInfo<NewColumnCase>& Info) {
                             return std::string(Info.param.Label);
                         });

} // namespace

}  // namespace dc_table_mapper_test
