/*
 * Checks how TSQL2005Load reads indexes and constraints. The statement it builds for a version,
 * its file-group and table-type counts and its options is compared with goldens.
 * LoadIndexesAndConstraints is then run against fixture rows to see what reaches tables,
 * memory-optimised tables, views and table types. A loader subclass sets the two counts directly,
 * so no earlier load has to run first. The fixture installs a schema made for the chosen version
 * and adds owners by ID before each load, and Use2014Database builds one sv14 database shared by
 * several tests.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql2005_load_indexes_test {

namespace {

// The loader with the counts the table and table-type loads leave.
class IndexTestLoad : public TSQL2005Load {
public:
    using TSQL2005Load::TSQL2005Load;
    // Writes the file-group and table-type counts the statement is built from; call it before
    // IndexQuery or a load, since the goldens differ by these counts.
    void SetCounts(int FileGroups, int TableTypes)
    {
        FTotalFileGroups = FileGroups;
        FTotalUTT = TableTypes;
    }
};

class IndexesLoadTest : public ReplayLoadTest {
protected:
    // Options is declared before Loader, so it is built first and destroyed last, which keeps the
    // pointer handed to the loader here valid for the loader's whole life.
    IndexesLoadTest()
    {
        Loader.SetClock(&Clock);
        Options.SetOptionsType(otSSComp);
        Loader.SetLoadOptions(&Options);
    }

    // Points the replayed server at the version's product text and edition, then gives the loader
    // a schema made for that version and keeps a raw pointer to it.
    TSQLSvrBaseSchema& UseVersion(const QString& Name)
    {
        const ServerVersionText& Version = VersionText(Name);
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        auto Made = SchemaForVersion(Name);
        // Schema is read before the move, since Made is empty afterwards.
        Schema = Made.get();
        Loader.SetSchema(std::move(Made));
        return *Schema;
    }

    TCustomSQLSvrTableOptions& TableOptions()
    {
        // A dynamic_cast to a reference throws std::bad_cast if the table options are not
        // TCustomSQLSvrTableOptions.
        return dynamic_cast<TCustomSQLSvrTableOptions&>(*Options.GetTableOptions());
    }

    // Answers the named golden statement from index_queries.golden with the rows of a fixture
    // file; an unknown golden fails here instead of at the load.
    void Answer(const char* Golden, const char* Body)
    {
        const auto Goldens = ReadQueryGoldens("index_queries.golden");
        ASSERT_TRUE(Goldens.contains(QString::fromLatin1(Golden))) << Golden;
        UseFixtureText(StatementFor(Goldens.value(QString::fromLatin1(Golden)), ReadFixtureBody(Body)));
    }

    // Adds a table of class T, with its ID and the name "T<ID>", to the schema keyed by ID, and
    // returns it.
    template <class T>
    T& AddTable(int ID)
    {
        auto Table = std::make_unique<T>();
        T& Result = *Table;
        Table->SetID(ID);
        Table->SetName(QStringLiteral("T%1").arg(ID));
        Schema->Tables()->AddByID(ID, std::move(Table));
        return Result;
    }

    // The view gets an ID but no name and is added without a key.
    TSQL2012View& AddView(int ID)
    {
        auto View = std::make_unique<TSQL2012View>();
        TSQL2012View& Result = *View;
        View->SetID(ID);
        Schema->Views()->Add(std::move(View));
        return Result;
    }

    // The table type owns its table; the returned reference points into the type, which the
    // schema's UDT list owns after the move.
    TUDTTable& AddTableType(int TableID)
    {
        auto Type = std::make_unique<TSQL2008UDT>();
        Type->AddTable(TableID, QStringLiteral("TT%1").arg(TableID), QStringLiteral("dbo"), false);
        TUDTTable& Result = *Type->Table();
        Schema->UDTs()->Add(std::move(Type));
        return Result;
    }

    // Names each item as an index when ItemAs<TIndex> gives one and otherwise as a constraint, so
    // a list holding both still reads as one name list.
    static QStringList IndexNames(const TBaseList& List)
    {
        QStringList Result;
        for (int Index = 0; Index < List.Count(); ++Index) {
            if (const auto* Item = List.ItemAs<TIndex>(Index))
                Result << Item->IndexName();
            else if (const auto* Key = List.ItemAs<TConstraint>(Index))
                Result << Key->ConstraintName;
        }
        return Result;
    }

    // Key columns as "name pos" with " desc" for a descending one.
    static QStringList KeyColumns(const TConstraintObject& Object)
    {
        QStringList Result;
        for (int Index = 0; Index < Object.Columns()->Count(); ++Index) {
            const auto* Column = Object.Columns()->ItemAs<TConstraintCol>(Index);
            // The position printed is ColPos, not the list index, so a wrong stored position shows
            // even when the order is right.
            Result << QStringLiteral("%1 %2%3")
                          .arg(Column->ColName())
                          .arg(Column->ColPos())
                          .arg(Column->SortDir == sdDesc ? QStringLiteral(" desc") : QString());
        }
        return Result;
    }

    // Partitions as "number:compression".
    static QStringList PartitionTexts(const TBaseList& List)
    {
        QStringList Result;
        for (int Index = 0; Index < List.Count(); ++Index) {
            const auto* Partition = List.ItemAs<TSQLTablePartition>(Index);
            // Compression is printed as its integer value.
            Result << QStringLiteral("%1:%2").arg(Partition->Partition).arg(static_cast<int>(Partition->Compression));
        }
        return Result;
    }

    // A dynamic_cast to a reference throws std::bad_cast on the wrong class, so a wrong index type
    // fails the test right there.
    template <class T>
    static const T& IndexAt(const TBaseList& List, int Index)
    {
        return dynamic_cast<const T&>(*List.Items(Index));
    }

    // Messages of every schema alert, in order.
    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    // The 2014 database of indexes_sv14.rows with its owners.
    void Use2014Database()
    {
        UseVersion(QStringLiteral("sv14"));
        // System databases on, counts of 3 and 1, and file groups kept are the settings the
        // golden's name lists, so the built statement matches that golden.
        Info.LoadSystemDatabases = true;
        Loader.SetCounts(3, 1);
        TableOptions().IgnoreFileGroups = false;
        Answer("sv14 file groups, table types, system objects", "indexes_sv14.rows");
        Orders = &AddTable<TSQL2014Table>(101);
        Sessions = &AddTable<TSQL2014Table>(102);
        // Sessions is the memory-optimised table, whose indexes carry bucket counts and no file
        // group or lock options.
        Sessions->IsMemoryOpt = true;
        Docs = &AddTable<TSQL2014Table>(103);
        Totals = &AddView(300);
        KeyList = &AddTableType(2001);
    }

    TOptions Options;
    IndexTestLoad Loader{&Connect};
    // Points at the schema the loader holds and is set by UseVersion.
    TSQLSvrBaseSchema* Schema = nullptr;
    // These owners are set by Use2014Database and stay null in tests that do not call it.
    TSQL2014Table* Orders = nullptr;
    TSQL2014Table* Sessions = nullptr;
    TSQL2014Table* Docs = nullptr;
    TSQL2012View* Totals = nullptr;
    TUDTTable* KeyList = nullptr;
};

// One golden statement together with the version, counts and options it is built for.
struct IndexQueryCase {
    const char* Golden;
    const char* Version;
    int FileGroups;
    int TableTypes;
    bool SystemObjects;
    bool IgnoreReplication;
};

class IndexQueryTest : public IndexesLoadTest, public ::testing::WithParamInterface<IndexQueryCase> {};

TEST_P(IndexQueryTest, MatchesTheGoldenText)
{
    const IndexQueryCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Info.LoadSystemDatabases = Case.SystemObjects;
    TableOptions().IgnoreReplicationSettings = Case.IgnoreReplication;
    Loader.SetCounts(Case.FileGroups, Case.TableTypes);
    const auto Goldens = ReadQueryGoldens("index_queries.golden");
    // The built lines and the golden lines are each joined with newlines, so a mismatch shows as
    // whole texts, with the actual text printed after the golden's name.
    const QString Actual = Loader.IndexQuery().join(QLatin1Char('\n'));
    EXPECT_EQ(Actual, Goldens.value(QString::fromLatin1(Case.Golden)).join(QLatin1Char('\n')))
        << "== " << Case.Golden << "\n"
        << Actual.toStdString();
}

// The golden names list the parts each case expects, and a count of 0 goes with a name that lacks
// that part.
INSTANTIATE_TEST_SUITE_P(
    Versions, IndexQueryTest,
    ::testing::Values(IndexQueryCase{"sv9", "sv9", 0, 0, false, false},
                      // A 2005 server has no table types whatever the count says.
                      IndexQueryCase{"sv9 file groups, system objects, replication ignored", "sv9", 2, 1, true, true},
                      IndexQueryCase{"svAZ table types", "svAZ", 0, 1, false, false},
                      IndexQueryCase{"sv10 file groups", "sv10", 3, 0, false, false},
                      IndexQueryCase{"sv11 table types, replication ignored", "sv11", 0, 2, false, true},
                      IndexQueryCase{"svAZ12 table types", "svAZ12", 0, 1, false, false},
                      IndexQueryCase{"sv14 file groups, table types, system objects", "sv14", 3, 1, true, false},
                      IndexQueryCase{"sv19 file groups, table types", "sv19", 1, 4, false, false}));

// Loads the shared sv14 database and then follows each owner in turn.
TEST_F(IndexesLoadTest, KeysIndexesAndXMLIndexesOf2014ReachTheirOwners)
{
    Use2014Database();
    // Docs holds selective XML indexes, so their paths come from a second statement answered here.
    Answer("selective XML paths", "xml_paths.rows");
    ASSERT_TRUE(Loader.LoadIndexesAndConstraints());
    EXPECT_EQ(AlertTexts(), QStringList());

    // A primary key is an index, a unique constraint a constraint.
    ASSERT_EQ(IndexNames(*Orders->Indexes()), (QStringList{QStringLiteral("PK_Orders"), QStringLiteral("IX_Orders_Date")}));
    // The index keeps its owner's ID, 101, next to its own IndexID.
    const auto& Key = IndexAt<TSQL2014Index>(*Orders->Indexes(), 0);
    EXPECT_EQ(Key.IndexType, itPrimary);
    EXPECT_TRUE(Key.IsPrimaryKey);
    EXPECT_TRUE(Key.IsClustered);
    EXPECT_TRUE(Key.IsUnique);
    EXPECT_EQ(Key.ID, 101);
    EXPECT_EQ(Key.IndexID, 1);
    EXPECT_EQ(Key.InTableView, Orders);
    EXPECT_EQ(KeyColumns(Key), QStringList{QStringLiteral("ID 1")});
    ASSERT_EQ(IndexNames(*Orders->Constraints()), QStringList{QStringLiteral("UQ_Orders_Code")});
    // The unique constraint comes from the constraint list and keeps its index options, such as a
    // fill factor of 90.
    const auto& Unique = IndexAt<TSQL2008Constraint>(*Orders->Constraints(), 0);
    EXPECT_EQ(Unique.ConstraintType, ctUnique);
    EXPECT_EQ(Unique.InTable, Orders);
    EXPECT_EQ(Unique.ConstraintGroup(), QStringLiteral("INDEXES"));
    EXPECT_EQ(Unique.FillFactor, 90);
    EXPECT_TRUE(Unique.NoRecompute);
    EXPECT_TRUE(Unique.SystemGeneratedName);
    EXPECT_EQ(KeyColumns(Unique), QStringList{QStringLiteral("Code 1")});

    // Included columns by name; keys in key order; no file group is the
    // schema's default.
    const auto& Dated = IndexAt<TSQL2014Index>(*Orders->Indexes(), 1);
    EXPECT_EQ(Dated.IndexType, itIndex);
    EXPECT_EQ(KeyColumns(Dated), (QStringList{QStringLiteral("Date 1 desc"), QStringLiteral("Region 2")}));
    EXPECT_EQ(Dated.Included()->CommaText(), QStringLiteral("Note"));
    EXPECT_EQ(Dated.FilterDefinition, QStringLiteral("([Date]>'20000101')"));
    EXPECT_EQ(Dated.FillFactor, 80);
    EXPECT_TRUE(Dated.PadIndex);
    EXPECT_TRUE(Dated.NoRecompute);
    EXPECT_FALSE(Dated.AllowRowLocks);
    EXPECT_TRUE(Dated.AllowPageLocks);
    EXPECT_EQ(Dated.IndexGroup(), QString());
    EXPECT_EQ(Dated.DefaultFileGroup, Schema->DefaultFileGroup);
    // A non-hash index has a bucket count of 0.
    EXPECT_EQ(Dated.Bucket_count, 0);

    // Memory-optimised: hash indexes with their own bucket counts, and no
    // file group or lock options anywhere.
    ASSERT_EQ(IndexNames(*Sessions->Indexes()),
              (QStringList{QStringLiteral("PK_Sessions"), QStringLiteral("IX_Sessions_User"),
                           QStringLiteral("IX_Sessions_At")}));
    // Expected values by position: the key and IX_Sessions_User are hash indexes with 1024 and
    // 2048 buckets, and IX_Sessions_At is a plain index with 0.
    const int Buckets[] = {1024, 2048, 0};
    const TIndexType Types[] = {itHashIndex, itHashIndex, itIndex};
    for (int Index = 0; Index < 3; ++Index) {
        const auto& Memory = IndexAt<TSQL2014Index>(*Sessions->Indexes(), Index);
        EXPECT_EQ(Memory.Bucket_count, Buckets[Index]) << Index;
        EXPECT_EQ(Memory.IndexType, Types[Index]) << Index;
        EXPECT_EQ(Memory.IndexGroup(), QString()) << Index;
        EXPECT_EQ(Memory.DefaultFileGroup, QString()) << Index;
        EXPECT_FALSE(Memory.AllowRowLocks) << Index;
        EXPECT_FALSE(Memory.AllowPageLocks) << Index;
        EXPECT_FALSE(Memory.NoRecompute) << Index;
    }
    // The hash key is still marked as the primary key.
    EXPECT_TRUE(IndexAt<TSQL2014Index>(*Sessions->Indexes(), 0).IsPrimaryKey);
    ASSERT_EQ(IndexNames(*Sessions->Constraints()), QStringList{QStringLiteral("UQ_Sessions_Token")});
    // The memory-optimised table's unique constraint drops the same file-group and lock options as
    // its indexes.
    const auto& Token = IndexAt<TSQL2008Constraint>(*Sessions->Constraints(), 0);
    EXPECT_EQ(Token.ConstraintGroup(), QString());
    EXPECT_EQ(Token.DefaultFileGroup, QString());
    EXPECT_FALSE(Token.AllowRowLocks);
    EXPECT_FALSE(Token.AllowPageLocks);
    EXPECT_FALSE(Token.NoRecompute);

    // XML indexes: a secondary one names its primary and its kind.
    ASSERT_EQ(IndexNames(*Docs->Indexes()),
              (QStringList{QStringLiteral("PK_Docs"), QStringLiteral("PXML_Docs"), QStringLiteral("IXML_Docs_Path"),
                           QStringLiteral("SXI_Docs"), QStringLiteral("SXI_Docs_B")}));
    // PXML_Docs, at position 1, is the primary XML index that IXML_Docs_Path names.
    EXPECT_EQ(IndexAt<TSQL2014Index>(*Docs->Indexes(), 1).IndexType, itPXML);
    const auto& Secondary = IndexAt<TSQL2014Index>(*Docs->Indexes(), 2);
    EXPECT_EQ(Secondary.IndexType, itXML);
    EXPECT_EQ(Secondary.XMLPrimaryIndex, QStringLiteral("PXML_Docs"));
    EXPECT_EQ(Secondary.XMLSecondaryType, QStringLiteral("PATH"));

    // A primary selective XML index: its column once whatever the number
    // of namespace rows, its first namespace, and all its paths in order.
    const auto& Selective = IndexAt<TSQL2014Index>(*Docs->Indexes(), 3);
    EXPECT_EQ(Selective.IndexType, itPXML);
    EXPECT_EQ(Selective.XML_Index_Type, 2);
    EXPECT_EQ(KeyColumns(Selective), QStringList{QStringLiteral("Body 1")});
    EXPECT_EQ(Selective.XML_URI, QStringLiteral("urn:docs"));
    EXPECT_EQ(Selective.XML_NS_Prefix, QStringLiteral("d"));
    ASSERT_EQ(Selective.XMLPaths()->Count(), 3);
    QStringList Paths;
    for (int Index = 0; Index < 3; ++Index) {
        const auto* Path = Selective.XMLPaths()->ItemAs<TSQLXMLPath>(Index);
        Paths << QStringLiteral("%1 %2 %3").arg(Path->PathID).arg(Path->Path).arg(Path->MaxLen);
    }
    // Paths come in PathID order as "id path maxlen"; /doc/a has a MaxLen of 0.
    EXPECT_EQ(Paths, (QStringList{QStringLiteral("1 /doc/a 0"), QStringLiteral("2 /doc/b 100"),
                                  QStringLiteral("3 /doc/c 4")}));
    // Path 2 also keeps its data type, collation and singleton flag.
    const auto* Unicode = Selective.XMLPaths()->ItemAs<TSQLXMLPath>(1);
    EXPECT_EQ(Unicode->DataType, QStringLiteral("nvarchar"));
    EXPECT_EQ(Unicode->Collation, QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_TRUE(Unicode->IsSingleton);

    // A secondary selective one gets a copy of the one path it is built on.
    const auto& Built = IndexAt<TSQL2014Index>(*Docs->Indexes(), 4);
    EXPECT_EQ(Built.XML_Index_Type, 3);
    EXPECT_EQ(Built.XMLPrimaryIndex, QStringLiteral("SXI_Docs"));
    EXPECT_EQ(Built.XML_Second_Name, QStringLiteral("SXI_Docs"));
    ASSERT_EQ(Built.XMLPaths()->Count(), 1);
    const auto* Copied = Built.XMLPaths()->ItemAs<TSQLXMLPath>(0);
    // The secondary index holds its own copy, a distinct object from the primary's path 2 but with
    // the same fields.
    EXPECT_NE(Copied, Unicode);
    EXPECT_EQ(Copied->PathID, 2);
    EXPECT_EQ(Copied->Path, QStringLiteral("/doc/b"));
    EXPECT_EQ(Copied->PathName, QStringLiteral("pb"));
    EXPECT_EQ(Copied->MaxLen, 100);
    EXPECT_EQ(Copied->Collation, QStringLiteral("Latin1_General_CI_AS"));

    // The view's index, and the table type's key and unique constraint; the
    // rows of owners outside the model disturb none of them.
    ASSERT_EQ(IndexNames(*Totals->Indexes()), QStringList{QStringLiteral("IX_Totals")});
    const auto& Clustered = IndexAt<TSQL2014Index>(*Totals->Indexes(), 0);
    EXPECT_EQ(Clustered.InTableView, Totals);
    EXPECT_EQ(KeyColumns(Clustered), (QStringList{QStringLiteral("Region 1"), QStringLiteral("Year 2")}));
    // The table type's key sits in its Indexes list and points back at the type's table.
    EXPECT_EQ(IndexNames(*KeyList->Indexes()), QStringList{QStringLiteral("PK__KeyList")});
    EXPECT_EQ(IndexAt<TSQL2014Index>(*KeyList->Indexes(), 0).InTableView, KeyList);
    EXPECT_EQ(IndexNames(*KeyList->Constraints()), QStringList{QStringLiteral("UQ__KeyList")});
    // A full load marks no list incomplete.
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// Expected names per owner for one pair of ignore options; the memory-optimised table's
// constraints are empty in every case.
struct IndexOptionCase {
    const char* Name;
    bool IgnoreIndexes;
    bool IgnoreAll;
    QStringList OrdersIndexes;
    QStringList OrdersKeys;
    QStringList SessionIndexes;
    QStringList ViewIndexes;
    QStringList TypeIndexes;
    QStringList TypeKeys;
};

class IndexOptionTest : public IndexesLoadTest, public ::testing::WithParamInterface<IndexOptionCase> {};

TEST_P(IndexOptionTest, LoadsWhatTheOptionsLeaveIn)
{
    const IndexOptionCase& Case = GetParam();
    Use2014Database();
    // Both options are set after Use2014Database, on the same table options the loader reads.
    TableOptions().IgnoreIndexesAndConstraints = Case.IgnoreIndexes;
    TableOptions().IgnoreAllIndexesAndConstraints = Case.IgnoreAll;
    // No selective XML index is read with either option, so no path query.
    ASSERT_TRUE(Loader.LoadIndexesAndConstraints());
    EXPECT_EQ(IndexNames(*Orders->Indexes()), Case.OrdersIndexes);
    EXPECT_EQ(IndexNames(*Orders->Constraints()), Case.OrdersKeys);
    EXPECT_EQ(IndexNames(*Sessions->Indexes()), Case.SessionIndexes);
    // UQ_Sessions_Token is left out under every option pair here.
    EXPECT_EQ(IndexNames(*Sessions->Constraints()), QStringList());
    EXPECT_EQ(IndexNames(*Totals->Indexes()), Case.ViewIndexes);
    EXPECT_EQ(IndexNames(*KeyList->Indexes()), Case.TypeIndexes);
    EXPECT_EQ(IndexNames(*KeyList->Constraints()), Case.TypeKeys);
    EXPECT_EQ(AlertTexts(), QStringList());
}

// With IgnoreAll set, every list is empty whatever IgnoreIndexes says; with only IgnoreIndexes,
// each owner keeps its primary key and the view keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Options, IndexOptionTest,
    ::testing::Values(
        // Only primary keys, a memory-optimised table's hash key among them.
        IndexOptionCase{"PrimaryKeysOnly", true, false, {QStringLiteral("PK_Orders")}, {},
                        {QStringLiteral("PK_Sessions")}, {}, {QStringLiteral("PK__KeyList")}, {}},
        IndexOptionCase{"NothingAtAll", false, true, {}, {}, {}, {}, {}, {}},
        IndexOptionCase{"BothOptions", true, true, {}, {}, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<IndexOptionCase>& Info) { return std::string(Info.param.Name); });

// One option pair for the sv10 partition test, with the partitions and key file group expected for
// it.
struct PartitionCase {
    const char* Name;
    bool IgnoreFileGroups;
    bool IgnoreDataCompression;
    QStringList KeyPartitions;
    QStringList UniquePartitions;
    QString KeyGroup;
};

class PartitionTest : public IndexesLoadTest, public ::testing::WithParamInterface<PartitionCase> {};

// sv10 table 401 has a two-column key and a unique constraint, both partitioned on column A, plus
// a columnstore index.
TEST_P(PartitionTest, GivesEachPartitionOnceAndEachColumnOnce)
{
    const PartitionCase& Case = GetParam();
    UseVersion(QStringLiteral("sv10"));
    // Three file groups and no table types match the "sv10 file groups" golden.
    Loader.SetCounts(3, 0);
    TableOptions().IgnoreFileGroups = Case.IgnoreFileGroups;
    TableOptions().IgnoreDataCompression = Case.IgnoreDataCompression;
    Answer("sv10 file groups", "indexes_sv10.rows");
    auto& Ledger = AddTable<TSQL2008Table>(401);
    ASSERT_TRUE(Loader.LoadIndexesAndConstraints());
    ASSERT_EQ(IndexNames(*Ledger.Indexes()), (QStringList{QStringLiteral("PK_Ledger"), QStringLiteral("CS_Ledger")}));
    const auto& Key = IndexAt<TSQL2008Index>(*Ledger.Indexes(), 0);
    EXPECT_EQ(KeyColumns(Key), (QStringList{QStringLiteral("A 1"), QStringLiteral("B 2")}));
    // Each entry is "partition:compression"; for example, "2:1" is partition 2 with compression
    // value 1.
    EXPECT_EQ(PartitionTexts(*Key.Partitions()), Case.KeyPartitions);
    EXPECT_EQ(Key.IndexGroup(), Case.KeyGroup);
    EXPECT_EQ(Key.PartitionCol, QStringLiteral("A"));
    const auto& Unique = IndexAt<TSQL2008Constraint>(*Ledger.Constraints(), 0);
    EXPECT_EQ(KeyColumns(Unique), QStringList{QStringLiteral("Ref 1")});
    EXPECT_EQ(PartitionTexts(*Unique.Partitions()), Case.UniquePartitions);
    EXPECT_EQ(Unique.PartitionCol, QStringLiteral("A"));
    // A columnstore index has no key column to carry partitions.
    const auto& Store = IndexAt<TSQL2008Index>(*Ledger.Indexes(), 1);
    EXPECT_EQ(Store.IndexType, itColumnStore);
    EXPECT_EQ(Store.Partitions()->Count(), 0);
    EXPECT_EQ(Store.Included()->CommaText(), QStringLiteral("A,B"));
}

// Ignoring compression alone changes nothing here. Ignoring file groups drops the key's group and
// all but its one compressed partition, and the unique constraint, whose partitions are all 0,
// keeps none.
INSTANTIATE_TEST_SUITE_P(
    Options, PartitionTest,
    ::testing::Values(PartitionCase{"FileGroups", false, false,
                                    {QStringLiteral("1:0"), QStringLiteral("2:1"), QStringLiteral("3:2")},
                                    {QStringLiteral("1:0"), QStringLiteral("2:0"), QStringLiteral("3:0")},
                                    QStringLiteral("PS_Year")},
                      PartitionCase{"FileGroupsCompressionIgnored", false, true,
                                    {QStringLiteral("1:0"), QStringLiteral("2:1"), QStringLiteral("3:2")},
                                    {QStringLiteral("1:0"), QStringLiteral("2:0"), QStringLiteral("3:0")},
                                    QStringLiteral("PS_Year")},
                      // One entry for the first compressed partition stands
                      // for the index's compression.
                      PartitionCase{"FileGroupsIgnored", true, false, {QStringLiteral("2:1")}, {}, QString()},
                      PartitionCase{"BothIgnored", true, true, {}, {}, QString()}),
    [](const ::testing::TestParamInfo<PartitionCase>& Info) { return std::string(Info.param.Name); });

// Runs svAZ with one table type and no file groups; both of the table's indexes come back with the
// group "primary" and no partitions.
TEST_F(IndexesLoadTest, FirstAzureLoadsNoXMLIndexesAndNoPartitions)
{
    UseVersion(QStringLiteral("svAZ"));
    Loader.SetCounts(0, 1);
    Answer("svAZ table types", "indexes_svAZ.rows");
    auto& Logs = AddTable<TSQLAzureTable>(21);
    ASSERT_TRUE(Loader.LoadIndexesAndConstraints());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(IndexNames(*Logs.Indexes()), (QStringList{QStringLiteral("PK_Logs"), QStringLiteral("IX_Logs_At")}));
    for (int Index = 0; Index < 2; ++Index) {
        const auto& Read = IndexAt<TSQLAZIndex>(*Logs.Indexes(), Index);
        EXPECT_EQ(Read.IndexGroup(), QStringLiteral("primary"));
        EXPECT_EQ(Read.Partitions()->Count(), 0);
    }
    EXPECT_EQ(IndexAt<TSQLAZIndex>(*Logs.Indexes(), 1).FilterDefinition, QStringLiteral("([At] IS NOT NULL)"));
}

TEST_F(IndexesLoadTest, AnIndexOnAHiddenGraphColumnIsLeftOutWhole)
{
    UseVersion(QStringLiteral("sv19"));
    Loader.SetCounts(1, 4);
    Answer("sv19 file groups, table types", "indexes_sv19.rows");
    auto& Person = AddTable<TSQL2017Table>(201);
    Person.IsGraphNode = true;
    // Person is a graph node with only a Name column in the model.
    auto Name = std::make_unique<TSQL2017Column>();
    Name->SetColName(QStringLiteral("Name"));
    Person.Columns()->Add(std::move(Name));
    auto& Plain = AddTable<TSQL2017Table>(202);
    ASSERT_TRUE(Loader.LoadIndexesAndConstraints());
    // Whichever row names the hidden column, no index is made of the rest.
    ASSERT_EQ(IndexNames(*Person.Indexes()), QStringList{QStringLiteral("IX_Person_Name")});
    const auto& Own = IndexAt<TSQL2019Index>(*Person.Indexes(), 0);
    // The sv19 option Optimize_for_sequential_key is read into the index.
    EXPECT_TRUE(Own.Optimize_for_sequential_key);
    // A table that is not a graph node keeps its index untouched.
    EXPECT_EQ(IndexNames(*Plain.Indexes()), QStringList{QStringLiteral("IX_Plain")});
}

TEST_F(IndexesLoadTest, AStopEndsTheLoadWithTheListsMarkedIncomplete)
{
    Use2014Database();
    // Every progress report sets the stop, so the load stops at its first report; the lambda holds
    // this, which outlives the load call.
    Loader.SetOnProcess([this](const QString&, int, int, TRunStatus) { Loader.SetStopLoad(true); });
    EXPECT_FALSE(Loader.LoadIndexesAndConstraints());
    // No owner keeps any index read before the stop.
    EXPECT_EQ(Orders->Indexes()->Count(), 0);
    EXPECT_EQ(Totals->Indexes()->Count(), 0);
    EXPECT_EQ(KeyList->Indexes()->Count(), 0);
    EXPECT_TRUE(Schema->ListIncomplete(Orders->Indexes()->ListName));
    EXPECT_TRUE(Schema->ListIncomplete(Orders->Constraints()->ListName));
}

// No statement is answered here. Unlike the dependency steps, which return true on failure, this
// load is expected to return false as well as leave its alert.
TEST_F(IndexesLoadTest, AFailingQueryLeavesOneAlert)
{
    UseVersion(QStringLiteral("sv14"));
    AddTable<TSQL2014Table>(101);
    EXPECT_FALSE(Loader.LoadIndexesAndConstraints());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Indexes, Constraints - "))) << Alerts[0].toStdString();
    EXPECT_TRUE(Schema->ListIncomplete(QStringLiteral("Indexes")));
}

} // namespace

}  // namespace sql2005_load_indexes_test
