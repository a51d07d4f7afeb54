/*
 * Tests the Oracle loader's partition step, which reads five selects (LOB partitions, index
 * partitions, table partitions, subpartition templates and partition key columns) and attaches
 * each row to the table, index or LOB column it names. BuildModel makes a small schema, optionally
 * with every list reversed, so attachment cannot depend on list order. UseRows gives rows that
 * include objects missing from the model, GONE and IX_NONE, which must attach nowhere and leave no
 * alert. The main test runs per server version, each with its own selects. Further tests cover a
 * stop requested from the progress callback, a row the reader cannot read, and a query the server
 * rejects.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_column.h"
#include "model/base_list.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ora_load_partitions_test {

namespace {

using ora_replay::Cells;

QString Text(const char* Value)
{
    return QString::fromUtf8(Value);
}

// Column counts of the five selects, passed to Use with their rows.
enum { LobFields = 37, IndexFields = 29, TableFields = 30, TemplateFields = 6, KeyFields = 6 };

// A LOB partition row (Sub empty) or subpartition row of Table's Column.
Cells LobRow(const char* Table, const char* Column, const char* LobPartition, const char* Sub = "", int Position = 1)
{
    const QString Key = Text(Table);
    Cells Row{{0, Key.section(u'.', 0, 0)}, {1, Key.section(u'.', 1)}, {2, Text(Column)},
        {5, Text(LobPartition)}, {8, QString::number(Position)}};
    // Tests the first character only, so an empty Sub means a partition row.
    if (*Sub) {
        Row[10] = Text(Sub);
        Row[11] = QStringLiteral("L_") + Text(Sub);
        Row[9] = QString::number(Position);
    } else {
        Row[4] = QStringLiteral("P_") + Text(LobPartition);
    }
    return Row;
}

// An index or table partition row (Sub empty) or subpartition row.
Cells PartRow(const char* Object, const char* Partition, int Position, const char* Sub = "", int SubPosition = 0)
{
    const QString Key = Text(Object);
    Cells Row{{0, Key.section(u'.', 0, 0)}, {1, Key.section(u'.', 1)}, {2, Text(Partition)},
        {3, QString::number(Position)}};
    if (*Sub) {
        Row[5] = Text(Sub);
        Row[4] = QString::number(SubPosition);
    }
    return Row;
}

// Positions: 2 subpartition, 3 position, 4 tablespace, 5 high bound, with a fixed tablespace and
// bound.
Cells TemplateRow(const char* Table, const char* Sub, int Position)
{
    const QString Key = Text(Table);
    return Cells{{0, Key.section(u'.', 0, 0)}, {1, Key.section(u'.', 1)}, {2, Text(Sub)},
        {3, QString::number(Position)}, {4, Text("USERS")}, {5, Text("'EAST'")}};
}

// Positions: 2 object type (INDEX or TABLE), 3 column, 4 column position, 5 level. Level is a
// QVariant, so a test can pass a null level.
Cells KeyRow(const char* Type, const char* Object, const char* Column, int Position, QVariant Level)
{
    const QString Key = Text(Object);
    return Cells{{0, Key.section(u'.', 0, 0)}, {1, Key.section(u'.', 1)}, {2, Text(Type)}, {3, Text(Column)},
        {4, QString::number(Position)}, {5, Level}};
}

// Reads one QString member of each item through a member pointer, so one helper lists partition,
// subpartition or LOB partition names.
QStringList Names(const TBaseList& List, QString TOraclePartition::*Field)
{
    QStringList Result;
    for (int Index = 0; Index < List.Count(); ++Index)
        Result << List.ItemAs<TOraclePartition>(Index)->*Field;
    return Result;
}

QStringList ColumnNames(const TBaseList& List)
{
    QStringList Result;
    for (int Index = 0; Index < List.Count(); ++Index)
        Result << List.ItemAs<TBaseColumn>(Index)->ColName();
    return Result;
}

class OracleLoadPartitionsTest : public ora_replay::OracleReplayLoad {
protected:
    // The model the step attaches to: DOCS with two LOB columns and one
    // without LOB storage, SALES with a composite-partitioned index, PLAIN.
    // Reversed builds every list the other way round.
    void BuildModel(bool Reversed)
    {
        // Only DOCS gets columns and only SALES gets indexes; PLAIN stays empty, so it must end
        // with no partitions.
        std::vector<const char*> TableNames{"DOCS", "PLAIN", "SALES"};
        if (Reversed)
            std::reverse(TableNames.begin(), TableNames.end());
        for (const char* Name : TableNames) {
            auto Table = std::make_unique<TOracleTable>();
            Table->SetOwner(Text("APP"));
            Table->SetName(Text(Name));
            const QString Key = Table->DisplayName();
            Schema().Tables()->AddDict(Key, std::move(Table));
        }
        // The columns stand in their table order, which is not their name
        // order; their names in the stored form, as the column step leaves
        // them (BODY and ID are quoted as words of the language).
        std::vector<std::pair<const char*, bool>> Columns{{"PHOTO", true}, {"ID", false}, {"BODY", true}};
        if (Reversed)
            std::reverse(Columns.begin(), Columns.end());
        for (const auto& [Name, WithLob] : Columns) {
            auto Column = std::make_unique<TOracleColumn>();
            Column->SetColName(QuoteOracleName(Text(Name)));
            // ID gets no LOB, so the LPX row naming it must attach nowhere.
            if (WithLob)
                Column->SetLob(new TOracle11Lob());
            Table("DOCS")->Columns()->Add(std::move(Column));
        }
        // IX_OTHER has no rows in UseRows and must end with no partitions.
        std::vector<const char*> IndexNames{"IX_SALES", "IX_OTHER"};
        if (Reversed)
            std::reverse(IndexNames.begin(), IndexNames.end());
        for (const char* Name : IndexNames)
            AddIndex(Name);
    }

    // The index is owned by SALES's index list and also filed by reference in Load.Indexes() under
    // owner.name. Index() looks it up in that same dictionary.
    TOracleIndex* AddIndex(const char* Name)
    {
        auto Index = std::make_unique<TOracleIndex>();
        Index->IndexOwner = Text("APP");
        Index->SetIndexName(Text(Name));
        TOracleIndex* Made = Index.get();
        Table("SALES")->Indexes()->Add(std::move(Index));
        Load.Indexes()->AddDictRef(Made->IndexOwner + u'.' + Made->IndexName(), Made);
        return Made;
    }

    TOracleTable* Table(const char* Name) const
    {
        // Returns null if no table is filed under the APP key or if it is not a TOracleTable.
        return dynamic_cast<TOracleTable*>(Schema().Tables()->GetDict(QStringLiteral("APP.") + Text(Name)));
    }
    TOracleIndex* Index(const char* Name) const
    {
        return dynamic_cast<TOracleIndex*>(Load.Indexes()->GetDict(QStringLiteral("APP.") + Text(Name)));
    }
    // Compares against the quoted stored column name, because the columns were named in that form.
    // Returns null if there is no such column.
    TOracleLob* Lob(const char* Column) const
    {
        const TBaseList& Columns = *Table("DOCS")->Columns();
        for (int Index = 0; Index < Columns.Count(); ++Index) {
            if (Columns.ItemAs<TOracleColumn>(Index)->ColName() == QuoteOracleName(Text(Column)))
                return Columns.ItemAs<TOracleColumn>(Index)->Lob();
        }
        return nullptr;
    }

    // The rows of the five selects, in the server's order.
    void UseRows(const char* LobGolden, const char* IndexGolden, const char* TableGolden, const char* TemplateGolden,
        const char* KeyGolden)
    {
        // The BODY rows put LP1's two subpartition rows right after LP1 and before LP2. ID has no
        // LOB and GONE is no table.
        Use(LobGolden, LobFields,
            {LobRow("APP.DOCS", "BODY", "LP1"), LobRow("APP.DOCS", "BODY", "LP1", "SP1", 1),
                LobRow("APP.DOCS", "BODY", "LP1", "SP2", 2), LobRow("APP.DOCS", "BODY", "LP2", "", 2),
                LobRow("APP.DOCS", "ID", "LPX"), LobRow("APP.DOCS", "PHOTO", "LP3"),
                LobRow("APP.GONE", "BODY", "LP9")});
        // IX_NONE is not in the model; IX_SALES has P1 with two subpartitions and P2 with one.
        Use(IndexGolden, IndexFields,
            {PartRow("APP.IX_NONE", "P1", 1), PartRow("APP.IX_SALES", "P1", 1),
                PartRow("APP.IX_SALES", "P1", 1, "P1_S1", 1), PartRow("APP.IX_SALES", "P1", 1, "P1_S2", 2),
                PartRow("APP.IX_SALES", "P2", 2), PartRow("APP.IX_SALES", "P2", 2, "P2_S1", 1)});
        Use(TableGolden, TableFields,
            {PartRow("APP.GONE", "P1", 1), PartRow("APP.SALES", "P1", 1), PartRow("APP.SALES", "P1", 1, "P1_S1", 1),
                PartRow("APP.SALES", "P1", 1, "P1_S2", 2), PartRow("APP.SALES", "P2", 2),
                PartRow("APP.SALES", "P2", 2, "P2_S1", 1)});
        // The SALES templates come T_A with position 2, then T_B with position 1; the test expects
        // them kept in row order.
        Use(TemplateGolden, TemplateFields,
            {TemplateRow("APP.GONE", "T_A", 1), TemplateRow("APP.SALES", "T_A", 2), TemplateRow("APP.SALES", "T_B", 1)});
        // CITY has a null level, which should give the only alert and still count as level 1.
        // Level 2 puts MONTH among the subpartition columns.
        Use(KeyGolden, KeyFields,
            {KeyRow("INDEX", "APP.IX_NONE", "X", 1, Text("1")), KeyRow("INDEX", "APP.IX_SALES", "REGION", 1, Text("1")),
                KeyRow("INDEX", "APP.IX_SALES", "MONTH", 1, Text("2")), KeyRow("TABLE", "APP.GONE", "X", 1, Text("1")),
                KeyRow("TABLE", "APP.SALES", "REGION", 1, Text("1")), KeyRow("TABLE", "APP.SALES", "CITY", 2, QVariant()),
                KeyRow("TABLE", "APP.SALES", "MONTH", 1, Text("2"))});
    }
};

struct StepCase {
    QString Version;
    const char* Lobs;
    const char* Indexes;
    const char* Tables;
    bool Reversed;
    // Empty means no schema filter. A non-empty value is handed to the connection, which switches
    // the step to the schema-limited selects named in the last three fields.
    const char* Schemas = "";
    const char* Templates = "subpartition_templates.sql";
    const char* Keys = "partition_keys.sql";
};

class OraclePartitionStepTest : public OracleLoadPartitionsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OraclePartitionStepTest, AttachesEveryRowToTheObjectItNames)
{
    UseVersion(GetParam().Version);
    if (*GetParam().Schemas) {
        Info.SetSchemaToInclude(Text(GetParam().Schemas));
        Connect.SetConnection(&Info);
    }
    BuildModel(GetParam().Reversed);
    UseRows(GetParam().Lobs, GetParam().Indexes, GetParam().Tables, GetParam().Templates, GetParam().Keys);
    ASSERT_TRUE(Load.LoadPartitions()) << AlertTexts().join(u'\n').toStdString();
    // Exactly one alert, for CITY's null level; the rows naming missing objects add none.
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Value Assign - Partition column level is null")});

    // Each LOB column gets its own partitions, with their subpartitions.
    const TBaseList& Body = *Lob("BODY")->Partitions();
    // LP9 of GONE and LPX of the LOB-less ID attach nowhere.
    EXPECT_EQ(Names(Body, &TOraclePartition::LobPartition), (QStringList{"LP1", "LP2"}));
    EXPECT_EQ(Names(*Body.ItemAs<TOraclePartition>(0)->SubPartitions(), &TOraclePartition::Subpartition),
        (QStringList{"SP1", "SP2"}));
    // LP2's row comes after LP1's subpartition rows, so those must not attach to LP2.
    EXPECT_EQ(Body.ItemAs<TOraclePartition>(1)->SubPartitions()->Count(), 0);
    EXPECT_EQ(Body.ItemAs<TOraclePartition>(0)->PartitionItemType, piLob);
    EXPECT_EQ(Names(*Lob("PHOTO")->Partitions(), &TOraclePartition::LobPartition), QStringList{"LP3"});

    // An index's subpartitions sit under their partition, by position.
    const TBaseList& IndexParts = *Index("IX_SALES")->Partitions();
    EXPECT_EQ(Names(IndexParts, &TOraclePartition::Partition), (QStringList{"P1", "P2"}));
    const TBaseList& FirstSubs = *IndexParts.ItemAs<TOraclePartition>(0)->SubPartitions();
    EXPECT_EQ(Names(FirstSubs, &TOraclePartition::Subpartition), (QStringList{"P1_S1", "P1_S2"}));
    // The subpartition keeps its own position from position 4 of its row.
    EXPECT_EQ(FirstSubs.ItemAs<TOraclePartition>(1)->Position, 2);
    EXPECT_EQ(Names(*IndexParts.ItemAs<TOraclePartition>(1)->SubPartitions(), &TOraclePartition::Subpartition),
        QStringList{"P2_S1"});
    EXPECT_EQ(Index("IX_OTHER")->Partitions()->Count(), 0);

    // A table's partition rows stand each directly before its
    // subpartitions' rows, in one list.
    const TBaseList& TableParts = *Table("SALES")->Partitions();
    // A partition row has an empty subpartition name, and each is followed by its subpartitions in
    // one flat list.
    EXPECT_EQ(Names(TableParts, &TOraclePartition::Subpartition), (QStringList{"", "P1_S1", "P1_S2", "", "P2_S1"}));
    EXPECT_EQ(Names(TableParts, &TOraclePartition::Partition), (QStringList{"P1", "P1", "P1", "P2", "P2"}));
    EXPECT_EQ(Table("PLAIN")->Partitions()->Count(), 0);
    // DOCS has only LOB partitions, which sit on its LOB columns and not on the table.
    EXPECT_EQ(Table("DOCS")->Partitions()->Count(), 0);

    const TBaseList& Templates = *Table("SALES")->SubpartitionTemplates();
    ASSERT_EQ(Templates.Count(), 2);
    const auto* First = Templates.ItemAs<TOracleSubpartitionTemplate>(0);
    EXPECT_EQ(First->Subpartition, QStringLiteral("T_A"));
    // The first template keeps its row order even though its position is 2.
    EXPECT_EQ(First->Position, 2);
    EXPECT_EQ(First->Owner(), QStringLiteral("APP"));
    EXPECT_EQ(First->Name(), QStringLiteral("SALES"));
    // The tablespace is kept in quoted stored form, while the high bound is kept as read.
    EXPECT_EQ(First->Tablespace, QuoteOracleName(u"USERS"));
    EXPECT_EQ(First->HighBound, QStringLiteral("'EAST'"));
    EXPECT_EQ(Templates.ItemAs<TOracleSubpartitionTemplate>(1)->Subpartition, QStringLiteral("T_B"));

    EXPECT_EQ(ColumnNames(*Index("IX_SALES")->PartitionCols()), QStringList{"REGION"});
    EXPECT_EQ(ColumnNames(*Index("IX_SALES")->SubpartitionCols()), QStringList{"MONTH"});
    // A key column without level counts as level 1.
    EXPECT_EQ(ColumnNames(*Table("SALES")->PartitionCols()), (QStringList{"REGION", "CITY"}));
    // CITY keeps its key position 2 from the row.
    EXPECT_EQ(Table("SALES")->PartitionCols()->ItemAs<TBaseColumn>(1)->ColPos(), 2);
    EXPECT_EQ(ColumnNames(*Table("SALES")->SubpartitionCols()), QStringList{"MONTH"});
}

// Reversed alternates across versions. 9.2 shares the 10g LOB and index selects but uses its own
// table select; 19c limits the load to APP and uses the _app variants of all five.
INSTANTIATE_TEST_SUITE_P(Versions, OraclePartitionStepTest,
    ::testing::Values(StepCase{QStringLiteral("9.2.0.8"), "lob_partitions_10g.sql", "index_partitions_10g.sql",
                          "table_partitions_9i.sql", false},
        StepCase{QStringLiteral("10.2.0.5"), "lob_partitions_10g.sql", "index_partitions_10g.sql",
            "table_partitions_10g.sql", true},
        StepCase{QStringLiteral("11.1.0.7.0"), "lob_partitions_11_1.sql", "index_partitions_11_1.sql",
            "table_partitions_11_1.sql", false},
        StepCase{QStringLiteral("11.2.0.4.0"), "lob_partitions_11_2.sql", "index_partitions_11_2.sql",
            "table_partitions_11_2.sql", true},
        StepCase{QStringLiteral("19.0.0.0.0"), "lob_partitions_app.sql", "index_partitions_app.sql",
            "table_partitions_app.sql", false, "APP", "subpartition_templates_app.sql", "partition_keys_app.sql"}));

TEST_F(OracleLoadPartitionsTest, AStopWhileIndexPartitionsAreReadStillAttachesTheTablePartitions)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    BuildModel(false);
    // Query 1 counts the units 1 and 2; the index rows of eight indexes
    // reach the report at 10.
    Use("lob_partitions_11_2.sql", LobFields, {LobRow("APP.DOCS", "BODY", "LP1"), LobRow("APP.GONE", "BODY", "LP9")});
    std::vector<Cells> IndexRows;
    for (const char* Name : {"IX_A", "IX_B", "IX_C", "IX_D", "IX_E", "IX_F", "IX_OTHER", "IX_SALES"})
        IndexRows.push_back(PartRow((QStringLiteral("APP.") + Text(Name)).toUtf8().constData(), "P1", 1));
    // Six of these indexes are not in the model; IX_OTHER and IX_SALES come last.
    Use("index_partitions_11_2.sql", IndexFields, IndexRows);
    Use("table_partitions_11_2.sql", TableFields,
        {PartRow("APP.SALES", "P1", 1), PartRow("APP.SALES", "P1", 1, "P1_S1", 1), PartRow("APP.SALES", "P2", 2)});
    Use("subpartition_templates.sql", TemplateFields, {TemplateRow("APP.SALES", "T_A", 1)});
    Use("partition_keys.sql", KeyFields, {KeyRow("TABLE", "APP.SALES", "REGION", 1, Text("1"))});
    QList<int> Reports;
    // On the first "Loading Partitions" report it records the count and requests a stop.
    Load.SetOnProcess([this, &Reports](const QString& Msg, int Count, int, TRunStatus) {
        if (Msg == QLatin1String("Loading Partitions")) {
            Reports << Count;
            Load.SetStopLoad(true);
        }
    });

    // A stop makes the step return false without an alert.
    EXPECT_FALSE(Load.LoadPartitions());
    EXPECT_EQ(Reports, QList<int>{10});
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    // The LOB rows were attached before the stop.
    EXPECT_EQ(Lob("BODY")->Partitions()->Count(), 1);
    // The walk ended before the last index's rows.
    EXPECT_EQ(Index("IX_OTHER")->Partitions()->Count(), 1);
    EXPECT_EQ(Index("IX_SALES")->Partitions()->Count(), 0);
    // The table partitions are attached even though the stop came during the index rows.
    EXPECT_EQ(Table("SALES")->Partitions()->Count(), 3);
    // Templates and key columns are not read after the stop.
    EXPECT_EQ(Table("SALES")->SubpartitionTemplates()->Count(), 0);
    EXPECT_EQ(Table("SALES")->PartitionCols()->Count(), 0);
}

TEST_F(OracleLoadPartitionsTest, AReaderFailureKeepsNoHalfReadItemAndEndsTheStep)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    BuildModel(false);
    Use("lob_partitions_11_2.sql", LobFields, {});
    Use("index_partitions_11_2.sql", IndexFields, {});
    Cells Broken = PartRow("APP.SALES", "P2", 2);
    // A text value where that column's reader expects another kind makes the second row fail to
    // read.
    Broken[24] = Text("long");
    Use("table_partitions_11_2.sql", TableFields, {PartRow("APP.SALES", "P1", 1), Broken, PartRow("APP.SALES", "P3", 3)});

    EXPECT_FALSE(Load.LoadPartitions());
    // P1 is kept, the failing P2 is not attached, and P3 is never read.
    EXPECT_EQ(Names(*Table("SALES")->Partitions(), &TOraclePartition::Partition), QStringList{"P1"});
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Table Partition - "))) << AlertTexts()[0].toStdString();
    // The query is left closed after the failure.
    EXPECT_FALSE(Load.Q().Active());
}

TEST_F(OracleLoadPartitionsTest, AQueryTheServerRejectsEndsTheStepWithOneAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    BuildModel(false);
    // No rows are given, so the first query fails. The step returns false with one alert prefixed
    // "Load Partitions".
    EXPECT_FALSE(Load.LoadPartitions());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Partitions - "))) << AlertTexts()[0].toStdString();
}

} // namespace

}  // namespace ora_load_partitions_test
