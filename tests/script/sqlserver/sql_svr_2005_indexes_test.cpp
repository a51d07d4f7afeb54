// The 2005-and-later index definitions: which index kinds each pass over a
// table writes, the texts of every kind at the server levels, memory-
// optimised tables, temporary names and the ALTER TABLE form of a
// memory-optimised table's index.

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_2005_definitions_support.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_2005_indexes_test {

namespace {

// Tests the 2005-and-later index writer of TSQL2005DefinitionsScript through DescribeIndex,
// DescribeInlineIndexes, DescribeNonInlineIndexes and DescribeMemIndex. Index2005Test clears the
// table options that would hide filegroups, compression, fill factors, statistics and lock
// settings, then creates a disk table T under dbo. NewIndex attaches each index to its table
// before Describe reads the table's name and owner back. Each test builds indexes and runs scripts
// at one or more levels and modes. It then compares the text with a golden file or an exact
// string, or checks the shared manager's StopTransaction flag and the alert list. The PKMode
// argument selects the pass, and the dispatch tests fix which of passes 0 to 4 write each kind.
const QString Dbo = QStringLiteral("dbo");

// Adds one partition entry with its compression; the list takes ownership.
void AddPartition(TBaseList& List, int Number, TDataCompression Compression)
{
    auto partition = std::make_unique<TSQLTablePartition>();
    partition->Partition = Number;
    partition->Compression = Compression;
    List.Add(std::move(partition));
}

// An empty column list is allowed, as the columnstore indexes below use.
TSQL2019Index* NewIndex(TBaseTable& Table, const QString& Name, TIndexType Kind, std::initializer_list<QString> Columns)
{
    auto index = std::make_unique<TSQL2019Index>();
    index->SetIndexName(Name);
    index->IndexType = Kind;
    index->InTableView = &Table;
    AddKeyColumns(*index, Columns);
    TSQL2019Index* result = index.get();
    Table.Indexes()->Add(std::move(index));
    return result;
}

TSQLXMLPath* AddPath(TSQLIndex& Index, const QString& Name, const QString& Path, int PathType)
{
    auto path = std::make_unique<TSQLXMLPath>();
    path->PathName = Name;
    path->Path = Path;
    path->PathType = PathType;
    TSQLXMLPath* result = path.get();
    Index.XMLPaths()->Add(std::move(path));
    return result;
}

class Index2005Test : public ::testing::Test {
protected:
    // Manager is built in the initialiser list from Fx's schemas, which works only because Fx is
    // declared before Manager and so is constructed first.
    Index2005Test() : Manager(Fx.Schema(2016), Fx.Schema(2016), false)
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        TBaseTableOptions& table = *Fx.Options().GetTableOptions();
        table.IgnoreFileGroups = false;
        table.IgnoreDataCompression = false;
        table.IgnoreFillFactors = false;
        table.IgnoreStatistics = false;
        table.IgnoreSTATISTICS__NORECOMPUTE = false;
        Fx.CompareOptions().IgnorePageLock_andRowLock = false;
        Table = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("T"), otTable);
    }

    // Every script shares Manager and Alerts, so tests read StopTransaction and the alerts after
    // writing; the mode defaults to gsmScripter.
    std::unique_ptr<TSQL2005DefinitionsScript> Script(int Level, TBasicObject* Object,
                                                      TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TSQL2005DefinitionsScript>(Fx.Schema(Level), Fx.Schema(Level), Object,
                                                                  nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->SetAlerts(&Alerts);
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        return script;
    }

    // Needs an index attached by NewIndex: the table's name and owner come from InTableView cast
    // to TBaseObject.
    QString Describe(TSQLSvrScript& S, TIndex* Index, bool ForceInline, int PKMode, bool NoNames = false)
    {
        const auto* table = dynamic_cast<const TBaseObject*>(Index->InTableView);
        return S.DescribeIndex(Index, table->Name(), table->Owner(), ForceInline, PKMode, NoNames);
    }

    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
    TAlertList Alerts;
    TSQL2017Table* Table = nullptr;
};

// ---------------------------------------------------------------------------
// Which pass writes which kind

struct DispatchCase {
    // The index kind built for this case.
    TIndexType Kind;
    // Becomes the first part of the generated test name.
    const char* Label;
    std::vector<int> WrittenFor;   // the passes (PKMode) that write the kind
    const char* Marker;            // a text of the kind's statement
};

// Eight entries; the Range(0, 8) in the instantiation below must match this count.
const std::vector<DispatchCase>& DispatchCases()
{
    static const std::vector<DispatchCase> cases = {
        {itPrimary, "Primary", {0, 1, 4}, "PRIMARY KEY"},
        {itPXML, "PrimaryXml", {0, 2, 3}, "PRIMARY XML INDEX"},
        {itXML, "SecondaryXml", {0, 2, 3}, "CREATE XML INDEX"},
        {itSpatial, "Spatial", {0, 2, 3}, "SPATIAL INDEX"},
        {itColumnStore, "ColumnStore", {0, 2, 3}, "NONCLUSTERED COLUMNSTORE INDEX"},
        {itClusterColumnStore, "ClusteredColumnStore", {0, 2, 3}, "CREATE CLUSTERED COLUMNSTORE INDEX"},
        {itHashIndex, "Hash", {0, 2, 4}, "NONCLUSTERED HASH"},
        // A plain index: its own statement in the passes of a disk table,
        // and in the separate pass of a memory-optimised one only when it
        // cannot stand inline (here: it has included columns).
        {itIndex, "Index", {0, 2, 3, 4}, "INDEX [IX]"},
    };
    return cases;
}

// Parameters are an index into DispatchCases and a PKMode from 0 to 4.
class IndexDispatchTest : public Index2005Test, public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

TEST_P(IndexDispatchTest, EachPassWritesItsKinds)
{
    const DispatchCase& c = DispatchCases()[std::get<0>(GetParam())];
    const int mode = std::get<1>(GetParam());
    // One index carries what every kind needs, so the same setup serves all eight kinds.
    TSQL2019Index* index = NewIndex(*Table, QStringLiteral("IX"), c.Kind, {QStringLiteral("Doc")});
    index->SpatialIndexType = siGeography;
    // Only the secondary XML kind names a primary XML index.
    index->XMLPrimaryIndex = c.Kind == itXML ? QStringLiteral("PX") : QString();
    index->XMLSecondaryType = QStringLiteral("PATH");
    index->Included()->Add(QStringLiteral("Qty"));
    index->Bucket_count = 64;
    auto script = Script(2016, Table, gsmDisplay);
    const QString text = Describe(*script, index, false, mode);
    // For example, Hash in pass 3 is not in {0, 2, 4}, so the marker must be absent and the text
    // empty.
    const bool written = std::find(c.WrittenFor.begin(), c.WrittenFor.end(), mode) != c.WrittenFor.end();
    EXPECT_EQ(text.contains(QString::fromLatin1(c.Marker)), written) << text.toStdString();
    if (!written) {
        EXPECT_EQ(text, QString());
    }
    // Keeping only primary keys leaves every other kind out of every pass.
    Fx.Options().GetTableOptions()->IgnoreIndexesAndConstraints = true;
    const QString keysOnly = Describe(*script, index, false, mode);
    // Only a primary key in one of its own passes keeps text once other indexes and constraints
    // are ignored.
    EXPECT_EQ(!keysOnly.isEmpty(), written && c.Kind == itPrimary) << keysOnly.toStdString();
}

// 8 kinds times 5 passes make 40 cases, named like "HashPass4".
INSTANTIATE_TEST_SUITE_P(KindsByPass, IndexDispatchTest,
                         ::testing::Combine(::testing::Range<size_t>(0, 8), ::testing::Range(0, 5)),
                         [](const auto& Info) {
                             return std::string(DispatchCases()[std::get<0>(Info.param)].Label) + "Pass" +
                                    std::to_string(std::get<1>(Info.param));
                         });

// Ignoring all indexes and constraints silences the statement form, the inline form, the
// memory-index form and every list.
TEST_F(Index2005Test, NothingWhenIndexesAreIgnoredAltogether)
{
    TSQL2019Index* key = NewIndex(*Table, QStringLiteral("PK_T"), itPrimary, {QStringLiteral("Id")});
    Fx.Options().GetTableOptions()->IgnoreAllIndexesAndConstraints = true;
    auto script = Script(2016, Table);
    EXPECT_EQ(Describe(*script, key, false, 0), QString());
    EXPECT_EQ(Describe(*script, key, true, 1), QString());
    EXPECT_FALSE(script->DescribeMemIndex(key, false));
    EXPECT_EQ(AllLists(*script), QString());
}

// itFunction has no statement of its own, yet a disabled one still gets its ALTER INDEX ...
// DISABLE statement in pass 0.
TEST_F(Index2005Test, KindWithoutBuilderStillGetsItsDisablingStatement)
{
    TSQL2019Index* function = NewIndex(*Table, QStringLiteral("IX_F"), itFunction, {QStringLiteral("Id")});
    function->Disabled = true;
    auto script = Script(2016, Table);
    EXPECT_EQ(Describe(*script, function, false, 0), QStringLiteral("\r\nALTER INDEX [IX_F] ON [dbo].[T] DISABLE"));
    // Inline there is no statement for the DISABLE to follow, so nothing is written.
    EXPECT_EQ(Describe(*script, function, true, 0), QString());
    // A listed kind outside its passes ends the call before that step.
    TSQL2019Index* xml = NewIndex(*Table, QStringLiteral("PX"), itPXML, {QStringLiteral("Doc")});
    xml->Disabled = true;
    // itPXML is written only in passes 0, 2 and 3, so pass 1 returns before the disabling step.
    EXPECT_EQ(Describe(*script, xml, false, 1), QString());
}

// ---------------------------------------------------------------------------
// Disk tables at every level

TEST_F(Index2005Test, DiskTableByLevelGolden)
{
    // The key sets clustering, uniqueness, fill factor, filegroup and page compression on
    // partition 1 so that each option's text appears per level.
    TSQL2019Index* key = NewIndex(*Table, QStringLiteral("PK_T"), itPrimary, {QStringLiteral("Id")});
    key->IsClustered = true;
    key->IsUnique = true;
    key->FillFactor = 90;
    key->SetIndexGroup(QStringLiteral("FG1"));
    AddPartition(*key->Partitions(), 1, dcPage);
    TSQL2019Index* unique = NewIndex(*Table, QStringLiteral("UQ_T_Code"), itIndex, {QStringLiteral("Code")});
    unique->IsUnique = true;
    unique->PadIndex = true;
    unique->IgnoreDupKey = true;
    TSQL2019Index* filtered = NewIndex(*Table, QStringLiteral("IX_T_Name"), itIndex, {QStringLiteral("Name")});
    filtered->Included()->Add(QStringLiteral("Qty"));
    filtered->FilterDefinition = QStringLiteral("([Qty]>(0))");
    filtered->SetIndexGroup(QStringLiteral("PS1"));
    filtered->PartitionCol = QStringLiteral("Code");
    filtered->AllowRowLocks = false;
    TSQL2019Index* statistic = NewIndex(*Table, QStringLiteral("ST_T_Qty"), itIndex, {QStringLiteral("Qty")});
    statistic->Statistic = true;
    statistic->NoRecompute = true;
    statistic->FillFactor = 50;
    TSQL2019Index* disabled = NewIndex(*Table, QStringLiteral("IX_T_Off"), itIndex, {QStringLiteral("Qty")});
    disabled->Disabled = true;
    // The non-key indexes, checked to be absent inline and written in pass 2.
    const std::initializer_list<TIndex*> others = {unique, filtered, statistic, disabled};

    QString text;
    // Includes 2006, the first Azure level per the XML test below, so the Azure forms sit between
    // 2005 and 2008 in the golden file.
    for (const int level : {2005, 2006, 2008, 2012, 2014, 2016, 2017, 2019}) {
        auto script = Script(level, Table);
        text += FormatInvariant(QStringLiteral("-- %d inline key\r\n"), level);
        // Pass 1 with inline constraints on writes the key inside the table body.
        script->GenerateInlineConstraints = true;
        text += Describe(*script, key, true, 1) + QStringLiteral("\r\n");
        for (TIndex* index : others) {
            // The inline pass of a disk table writes the key alone.
            EXPECT_EQ(Describe(*script, index, true, 1), QString()) << level << index->IndexName().toStdString();
        }
        script->GenerateInlineConstraints = false;
        text += FormatInvariant(QStringLiteral("-- %d statements\r\n"), level);
        text += Describe(*script, key, false, 0) + QStringLiteral("\r\n");
        // Pass 2 never writes the primary key, matching its dispatch entry {0, 1, 4}.
        EXPECT_EQ(Describe(*script, key, false, 2), QString());
        for (TIndex* index : others) {
            text += Describe(*script, index, false, 2) + QStringLiteral("\r\n");
        }
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes_2005_levels.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// ---------------------------------------------------------------------------
// Memory-optimised tables

TEST_F(Index2005Test, MemoryOptimisedTableGolden)
{
    // Memory-optimised table M covers hash keys, range indexes, a statistic, a filtered index,
    // included columns and a clustered columnstore with no key columns.
    auto* memory = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("M"), otTable);
    memory->IsMemoryOpt = true;
    TSQL2019Index* key = NewIndex(*memory, QStringLiteral("PK_M"), itHashIndex, {QStringLiteral("Id")});
    key->IsPrimaryKey = true;
    key->Bucket_count = 1024;
    key->FillFactor = 80;
    TSQL2019Index* hash = NewIndex(*memory, QStringLiteral("IX_M_Code"), itHashIndex, {QStringLiteral("Code")});
    hash->Bucket_count = 2048;
    NewIndex(*memory, QStringLiteral("IX_M_Name"), itIndex, {QStringLiteral("Name")})->PadIndex = true;
    TSQL2019Index* statistic = NewIndex(*memory, QStringLiteral("ST_M_Qty"), itIndex, {QStringLiteral("Qty")});
    statistic->Statistic = true;
    statistic->NoRecompute = true;
    NewIndex(*memory, QStringLiteral("IX_M_Filtered"), itIndex, {QStringLiteral("Qty")})->FilterDefinition =
        QStringLiteral("([Qty]>(0))");
    NewIndex(*memory, QStringLiteral("IX_M_Inc"), itIndex, {QStringLiteral("Name")})->Included()->Add(
        QStringLiteral("Qty"));
    NewIndex(*memory, QStringLiteral("CCI_M"), itClusterColumnStore, {});

    QString text;
    for (const int level : {2012, 2016, 2017}) {
        // The shared manager keeps the flag between runs, so it is cleared each level; otherwise
        // 2016's true would leak into the 2017 check.
        Manager.StopTransaction = false;
        auto script = Script(level, memory);
        script->AddStr(QStringLiteral("CREATE TABLE [dbo].[M] ("), teNo);
        script->AddStr(QStringLiteral("   [Id] [int] NOT NULL"), teNo);
        // Both calls return true here; a false would leave the golden text meaningless, so the
        // test stops.
        ASSERT_TRUE(script->DescribeInlineIndexes());
        script->AddStr(QStringLiteral(")"), teNo);
        ASSERT_TRUE(script->DescribeNonInlineIndexes());
        // The table body from Script() is followed by the separate statements collected in
        // Indexes().
        text += FormatInvariant(QStringLiteral("-- %d\r\n"), level) + script->Script().Text() +
                script->Indexes().Text();
        // A hash or columnstore index keeps the statement out of any
        // transaction.
        EXPECT_EQ(Manager.StopTransaction, level >= 2014) << level;
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes_2005_memory.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(Index2005Test, MemIndexAddsAndRebuildsThroughAlterTable)
{
    auto* memory = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("M"), otTable);
    memory->IsMemoryOpt = true;
    TSQL2019Index* hash = NewIndex(*memory, QStringLiteral("IX_M_Code"), itHashIndex, {QStringLiteral("Code")});
    hash->Bucket_count = 2048;
    TSQL2019Index* range = NewIndex(*memory, QStringLiteral("IX_M_Name"), itIndex, {QStringLiteral("Name")});
    TSQL2019Index* columnStore = NewIndex(*memory, QStringLiteral("CCI_M"), itClusterColumnStore, {});
    TSQL2019Index* missing = NewIndex(*memory, QStringLiteral("IX_M_Sp"), itSpatial, {QStringLiteral("Shape")});

    // Calls share one script, so each adds to the lists that AllLists reads at the end.
    auto script = Script(2017, memory);
    EXPECT_TRUE(script->DescribeMemIndex(hash, false));
    // Writing the hash index sets the manager's StopTransaction flag.
    EXPECT_TRUE(Manager.StopTransaction);
    EXPECT_TRUE(script->DescribeMemIndex(range, false));
    EXPECT_TRUE(script->DescribeMemIndex(columnStore, false));
    // The second argument true asks for the hash index's bucket count to be rebuilt in place.
    EXPECT_TRUE(script->DescribeMemIndex(hash, true));
    // Only a hash index's bucket count can change in place; a kind that
    // cannot be added to the table writes nothing and is reported.
    EXPECT_FALSE(script->DescribeMemIndex(range, true));
    EXPECT_FALSE(script->DescribeMemIndex(missing, false));
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->Msg,
              QStringLiteral("Index IX_M_Sp cannot be added to the memory-optimised table dbo.M"));
    // At level 2006 even the hash index is not written to a memory-optimised table.
    EXPECT_FALSE(Script(2006, memory)->DescribeMemIndex(hash, false));
    // Joins everything the script collected, including the four successful calls above.
    const QString text = AllLists(*script);
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes_2005_mem_alter.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// ---------------------------------------------------------------------------
// XML, spatial and columnstore indexes

TEST_F(Index2005Test, NamespaceWithoutPrefixIsTheDefaultOne)
{
    // Only a URI is given, so the namespace is written as DEFAULT with no prefix.
    TSQL2019Index* selective = NewIndex(*Table, QStringLiteral("SXI"), itPXML, {QStringLiteral("Doc")});
    selective->XML_Index_Type = 2;
    selective->XML_URI = QStringLiteral("urn:x");
    AddPath(*selective, QStringLiteral("p"), QStringLiteral("/a"), 0);
    auto script = Script(2016, Table, gsmDisplay);
    EXPECT_EQ(Describe(*script, selective, false, 0),
              QStringLiteral("CREATE SELECTIVE XML INDEX [SXI] ON [dbo].[T] ([Doc]) \r\n"
                             "WITH XMLNAMESPACES (DEFAULT 'urn:x')\r\n"
                             "FOR ( [p] = '/a'\r\n"
                             "    )"));
}

TEST_F(Index2005Test, XmlIndexesGolden)
{
    // Primary and secondary XML indexes, then a selective index whose paths cover the SQL type and
    // XQuery type forms and a secondary selective index over one of those paths.
    TSQL2019Index* primary = NewIndex(*Table, QStringLiteral("PXML_T"), itPXML, {QStringLiteral("Doc")});
    primary->PadIndex = true;
    TSQL2019Index* secondary = NewIndex(*Table, QStringLiteral("XML_T_Path"), itXML, {QStringLiteral("Doc")});
    secondary->XMLPrimaryIndex = QStringLiteral("PXML_T");
    secondary->XMLSecondaryType = QStringLiteral("path");
    secondary->SetIndexGroup(QStringLiteral("FG1"));

    TSQL2019Index* selective = NewIndex(*Table, QStringLiteral("SXI_T"), itPXML, {QStringLiteral("Doc")});
    selective->XML_Index_Type = 2;
    // The apostrophe exercises the quoting of the namespace literal.
    selective->XML_URI = QStringLiteral("http://example.com/o'q");
    selective->XML_NS_Prefix = QStringLiteral("ns");
    TSQLXMLPath* text = AddPath(*selective, QStringLiteral("pText"), QStringLiteral("/ns:a/ns:b"), 1);
    text->DataType = QStringLiteral("nvarchar");
    text->MaxLen = -1;
    TSQLXMLPath* code = AddPath(*selective, QStringLiteral("pCode"), QStringLiteral("/ns:a/@code"), 1);
    code->DataType = QStringLiteral("varchar");
    code->MaxLen = 20;
    code->IsSingleton = true;
    TSQLXMLPath* amount = AddPath(*selective, QStringLiteral("pAmount"), QStringLiteral("/ns:a/ns:amount"), 1);
    amount->DataType = QStringLiteral("decimal");
    amount->Precision = 10;
    amount->Scale = 2;
    AddPath(*selective, QStringLiteral("pDate"), QStringLiteral("/ns:a/ns:date"), 1)->DataType =
        QStringLiteral("date");
    AddPath(*selective, QStringLiteral("pNode"), QStringLiteral("/ns:a/ns:c"), 0)->IsNode = true;
    // The path text holds quotes of its own, which the path literal must carry.
    TSQLXMLPath* typed = AddPath(*selective, QStringLiteral("pName"), QStringLiteral("/ns:a[@k='1']/ns:name"), 0);
    typed->XQ_TypeDesc = QStringLiteral("xs:string");
    typed->XQ_MaxLen = 40;
    typed->IsSingleton = true;
    AddPath(*selective, QStringLiteral("pAny"), QStringLiteral("/ns:a/ns:any"), 0);

    TSQL2019Index* secondarySelective = NewIndex(*Table, QStringLiteral("SXI_T_2"), itXML, {QStringLiteral("Doc")});
    secondarySelective->XML_Index_Type = 3;
    secondarySelective->XML_Second_Name = QStringLiteral("SXI_T");
    AddPath(*secondarySelective, QStringLiteral("pText"), QStringLiteral("/ns:a/ns:b"), 1);

    QString out;
    auto script = Script(2016, Table);
    // Level 2006 must write none of the four XML indexes.
    auto azure = Script(2006, Table);
    for (TIndex* index : std::initializer_list<TIndex*>{primary, secondary, selective, secondarySelective}) {
        out += Describe(*script, index, false, 2) + QStringLiteral("\r\nGO\r\n");
        // The first Azure level has no XML indexes.
        EXPECT_EQ(Describe(*azure, index, false, 2), QString());
    }
    EXPECT_TRUE(MatchesGolden(out, QStringLiteral("indexes_2005_xml.sql")));
    EXPECT_TRUE(WellFormedTsql(out));
}

// Spoil changes one field of an otherwise writable index; Error is the exact message the writer
// must raise.
struct BareWordCase {
    const char* Label;
    std::function<void(TSQL2019Index&)> Spoil;
    const char* Error;
};

class XmlBareWordTest : public Index2005Test, public ::testing::WithParamInterface<BareWordCase> {};

TEST_P(XmlBareWordTest, RefusesWhatCannotStandBare)
{
    // The index carries both selective and secondary settings, so only the spoiled field can cause
    // the error.
    TSQL2019Index* index = NewIndex(*Table, QStringLiteral("X1"), itPXML, {QStringLiteral("Doc")});
    index->XML_Index_Type = 2;
    index->XML_URI = QStringLiteral("urn:x");
    index->XML_NS_Prefix = QStringLiteral("ns");
    AddPath(*index, QStringLiteral("p"), QStringLiteral("/a"), 1)->DataType = QStringLiteral("int");
    index->XMLPrimaryIndex = QStringLiteral("P");
    index->XMLSecondaryType = QStringLiteral("VALUE");
    GetParam().Spoil(*index);
    auto script = Script(2016, Table);
    try {
        Describe(*script, index, false, 0);
        // Reached only if DescribeIndex writes instead of throwing.
        FAIL() << "written";
    } catch (const EScriptError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(GetParam().Error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XmlBareWordTest,
    ::testing::Values(
        BareWordCase{"Prefix", [](TSQL2019Index& I) { I.XML_NS_Prefix = QStringLiteral("ns) SELECT 1 --"); },
                     "Cannot script the XML index X1: the namespace prefix \"ns) SELECT 1 --\" is not a plain word"},
        BareWordCase{"PathType",
                     [](TSQL2019Index& I) { I.XMLPaths()->ItemAs<TSQLXMLPath>(0)->DataType = QStringLiteral("int)"); },
                     "Cannot script the XML index X1: the path type \"int)\" is not a plain word"},
        BareWordCase{"SecondaryKind",
                     [](TSQL2019Index& I) {
                         // With XML_Index_Type back at 0, the secondary kind text is what the
                         // writer checks, as the expected message shows.
                         I.XML_Index_Type = 0;
                         I.XMLSecondaryType = QStringLiteral("PATH\r\nGO");
                     },
                     "Cannot script the XML index X1: \"PATH\\r\\nGO\" is not a secondary XML index kind (PATH, "
                     "VALUE or PROPERTY)"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(Index2005Test, SpatialIndexesGolden)
{
    // Box bounds with a fractional value, tiny and large exact bounds with one grid level, four
    // grid levels with cells per object, partial grids and bare defaults.
    TSQL2019Index* box = NewIndex(*Table, QStringLiteral("SP_Box"), itSpatial, {QStringLiteral("Shape")});
    box->SpatialIndexType = siGeometry;
    box->BoxXMax = 100.5;
    box->BoxYMax = 100;
    TSQL2019Index* exact = NewIndex(*Table, QStringLiteral("SP_Exact"), itSpatial, {QStringLiteral("Shape")});
    exact->SpatialIndexType = siGeometry;
    exact->BoxXMin = -0.125;
    exact->BoxYMin = 1e-7;
    exact->BoxXMax = 12345678.0625;
    exact->BoxYMax = 0.1;
    exact->SetLvl3Grid(glLow);
    exact->PadIndex = true;
    TSQL2019Index* four = NewIndex(*Table, QStringLiteral("SP_Four"), itSpatial, {QStringLiteral("Place")});
    four->SpatialIndexType = siGeography;
    four->SetLvl1Grid(glLow);
    four->SetLvl2Grid(glHigh);
    four->SetLvl3Grid(glLow);
    four->SetLvl4Grid(glHigh);
    four->CellsPerObject = 64;
    TSQL2019Index* second = NewIndex(*Table, QStringLiteral("SP_Second"), itSpatial, {QStringLiteral("Place")});
    second->SpatialIndexType = siGeography;
    second->SetLvl1Grid(glMedium);
    second->SetLvl2Grid(glHigh);
    second->CellsPerObject = 16;
    TSQL2019Index* defaults = NewIndex(*Table, QStringLiteral("SP_Default"), itSpatial, {QStringLiteral("Place")});
    defaults->SpatialIndexType = siGeography;
    TSQL2019Index* cells = NewIndex(*Table, QStringLiteral("SP_Cells"), itSpatial, {QStringLiteral("Place")});
    cells->SpatialIndexType = siGeography;
    cells->SetLvl1Grid(glMedium);
    cells->CellsPerObject = 8;

    QString text;
    // Every spatial index is written in scripter mode and then in display mode, into one golden
    // text.
    for (const TGenScriptMode mode : {gsmScripter, gsmDisplay}) {
        auto script = Script(2016, Table, mode);
        for (TIndex* index : std::initializer_list<TIndex*>{box, exact, four, second, defaults, cells}) {
            text += Describe(*script, index, false, 0) + QStringLiteral("\r\nGO\r\n");
        }
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes_2005_spatial.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(Index2005Test, ColumnStoreBelowItsLevelIsACommentAndAnAlert)
{
    // Neither columnstore index has key columns; the nonclustered one names its columns through
    // Included and has a filegroup.
    TSQL2019Index* nonClustered = NewIndex(*Table, QStringLiteral("CS_T"), itColumnStore, {});
    nonClustered->Included()->Add(QStringLiteral("Qty"));
    nonClustered->Included()->Add(QStringLiteral("Name"));
    nonClustered->SetIndexGroup(QStringLiteral("FG1"));
    TSQL2019Index* clustered = NewIndex(*Table, QStringLiteral("CCS_T"), itClusterColumnStore, {});

    QString text;
    struct TRun {
        int Level;
        TGenScriptMode Mode;
    };
    // 2016 and 2012 check the supported forms, while 2008 is run in both modes to show the comment
    // written below the supported level.
    for (const TRun run : {TRun{2016, gsmScripter}, TRun{2012, gsmScripter}, TRun{2008, gsmScripter},
                           TRun{2008, gsmDisplay}}) {
        auto script = Script(run.Level, Table, run.Mode);
        text += FormatInvariant(QStringLiteral("-- %d%s\r\n"), run.Level,
                                run.Mode == gsmDisplay ? QStringLiteral(" display") : QString());
        text += Describe(*script, nonClustered, false, 2) + QStringLiteral("\r\nGO\r\n");
        text += Describe(*script, clustered, false, 2) + QStringLiteral("\r\nGO\r\n");
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes_2005_columnstore.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
    // Each index that cannot be deployed is reported, clustered or not.
    QStringList details;
    // Exactly two alerts are expected, both fatal with the header "Not Supported"; their order is
    // the alert list's own, CCS_T before CS_T.
    for (int i = 0; i < Alerts.Count(); ++i) {
        EXPECT_EQ(Alerts.Items(i)->AlertType, esFatal);
        EXPECT_EQ(Alerts.Items(i)->Header, QStringLiteral("Not Supported"));
        details << Alerts.Items(i)->Msg;
    }
    EXPECT_EQ(details, (QStringList{QStringLiteral("ColumnStore Index CCS_T is not supported on target platform"),
                                    QStringLiteral("ColumnStore Index CS_T is not supported on target platform")}));
}

// ---------------------------------------------------------------------------
// Disabled indexes and temporary names

TEST_F(Index2005Test, DisabledIndexFollowsAfterGoOrALineBreak)
{
    TSQL2019Index* disabled = NewIndex(*Table, QStringLiteral("IX_Off"), itIndex, {QStringLiteral("Qty")});
    disabled->Disabled = true;
    // Transactions are on so the golden text shows where the disabling statement sits among the
    // transaction text.
    Fx.ScriptOptions().SingleTransaction = true;
    Fx.ScriptOptions().UseTransactions = true;
    auto script = Script(2016, Table);
    QString text = Describe(*script, disabled, false, 2) + QStringLiteral("\r\n-- without GO\r\n");
    // With WithGO off, the disabled index's statement follows a line break instead of a GO.
    script->WithGO = false;
    text += Describe(*script, disabled, false, 2) + QStringLiteral("\r\n");
    // Inline, the index has no statement of its own to follow.
    EXPECT_FALSE(Describe(*script, disabled, true, 4).contains(QStringLiteral("DISABLE")));
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes_2005_disabled.sql")));
}

TEST_F(Index2005Test, TemporaryNamesOnePerIndexWritten)
{
    TSQL2019Index* key = NewIndex(*Table, QStringLiteral("PK_T"), itPrimary, {QStringLiteral("Id")});
    TSQL2019Index* unique = NewIndex(*Table, QStringLiteral("UQ_T"), itIndex, {QStringLiteral("Code")});
    unique->IsUnique = true;
    NewIndex(*Table, QStringLiteral("IX_T"), itIndex, {QStringLiteral("Name")});
    NewIndex(*Table, QStringLiteral("ST_T"), itIndex, {QStringLiteral("Name")})->Statistic = true;

    auto script = Script(2016, Table);
    // Temporary names are switched on before writing, so each index written inline is recorded as
    // a temporary constraint.
    script->SetUseTempName(true);
    script->GenerateInlineConstraints = true;
    script->AddStr(QStringLiteral("   [Id] [int] NOT NULL"), teNo);
    // The recreate writes the key and every index inline under temporary
    // names; the statistic is not written there and takes none.
    for (TIndex* index : std::initializer_list<TIndex*>{key, unique}) {
        // The key is written in pass 1 and the unique index in pass 2, since 1 + (index != key)
        // gives 1 then 2.
        script->AddStr(Describe(*script, index, true, 1 + (index != key)), teNo);
    }
    // Item 2 is IX_T, written inline in pass 4; item 3, the statistic, gives empty text.
    script->AddStr(Describe(*script, Table->Indexes()->ItemAs<TIndex>(2), true, 4), teNo);
    EXPECT_EQ(Describe(*script, Table->Indexes()->ItemAs<TIndex>(3), true, 4), QString());
    EXPECT_EQ(script->Script().ToStringList(),
              (QStringList{QStringLiteral("   [Id] [int] NOT NULL"),
                           QStringLiteral("   CONSTRAINT [_zarvo_xxx_PK_T] PRIMARY KEY NONCLUSTERED ([Id])"),
                           QStringLiteral("   CONSTRAINT [_zarvo_xxx_UQ_T] UNIQUE NONCLUSTERED ([Code])"),
                           QStringLiteral("   INDEX [_zarvo_xxx_IX_T] NONCLUSTERED ([Name])")}));
    // The first record keeps the original name, the bracketed owner-qualified table and type 2.
    const TTempConstraint* first = script->GetNextTempConstraint();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Original, QStringLiteral("PK_T"));
    EXPECT_EQ(first->Owner, QStringLiteral("[dbo].[T]"));
    EXPECT_EQ(first->CType, 2);
    // Three records, one per index written: PK_T, UQ_T and IX_T.
    EXPECT_EQ(script->TakeTempConstraints(), 3);
}

TEST_F(Index2005Test, RebuiltKeyTakesTheTemporaryKeyName)
{
    auto* memory = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("M"), otTable);
    memory->IsMemoryOpt = true;
    TSQL2019Index* key = NewIndex(*memory, QStringLiteral("PK_M"), itHashIndex, {QStringLiteral("Id")});
    key->IsPrimaryKey = true;
    key->Bucket_count = 8;
    TSQL2019Index* hash = NewIndex(*memory, QStringLiteral("IX_M"), itHashIndex, {QStringLiteral("Code")});
    hash->Bucket_count = 16;
    auto script = Script(2016, memory);
    // TempIndexName applies to the primary key only, as the next two checks show.
    script->TempIndexName = QStringLiteral("_zarvo_xxx_PK_M");
    EXPECT_EQ(Describe(*script, key, true, 4),
              QStringLiteral("   CONSTRAINT [_zarvo_xxx_PK_M] PRIMARY KEY NONCLUSTERED HASH ([Id]) "
                             "WITH (BUCKET_COUNT = 8)"));
    // The key's temporary name is not every hash index's name.
    EXPECT_EQ(Describe(*script, hash, true, 4),
              QStringLiteral("   INDEX [IX_M] NONCLUSTERED HASH ([Code]) WITH (BUCKET_COUNT = 16)"));
    // A table type's key carries no constraint name.
    EXPECT_EQ(Describe(*script, key, true, 0, true),
              QStringLiteral("   PRIMARY KEY NONCLUSTERED HASH ([Id]) WITH (BUCKET_COUNT = 8)"));
}

} // namespace

}  // namespace sql_svr_2005_indexes_test
