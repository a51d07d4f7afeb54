/*
 * Checks MakeJsonTable, which writes a table as a three-line comment header followed by JSON, with
 * one line per column and per index key column, split by CRLF. Small tables pin the exact text and
 * line layout. Other tests strip the header with ReadBack and parse the rest with QJsonDocument,
 * so they check values and keys rather than spacing. The index tests cover the ConstraintType and
 * ComputedIndexType pair written for each index type. The last test uses SQL Server column and
 * index subclasses, whose extra keys appear only for their own classes, under a comma locale with
 * quotes and backslashes in the names.
 */
#include "model/util/table_json.h"

#include "core/string_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>

namespace table_json_test {

namespace {

// Builds an int column of class TCol and numbers it one past the current column count, so the
// first column gets ColPos 1. The table takes ownership, and the returned pointer refers to the
// object it now holds.
template <class TCol = TColumn>
TCol* AddColumn(TBaseTable& Table, const QString& Name)
{
    auto column = std::make_unique<TCol>();
    column->SetColName(Name);
    column->DataType = QStringLiteral("int");
    column->BaseType = QStringLiteral("int");
    column->SetColPos(Table.Columns()->Count() + 1);
    auto* added = column.get();
    Table.Columns()->Add(std::move(column));
    return added;
}

// Adds an index of class TIdx whose key columns are TConstraintCol items numbered 1, 2, ... in the
// order given.
template <class TIdx = TIndex>
TIdx* AddIndex(TBaseTable& Table, const QString& Name, TIndexType Type, const QStringList& Columns)
{
    auto index = std::make_unique<TIdx>();
    index->SetIndexName(Name);
    index->IndexType = Type;
    for (const QString& name : Columns) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(name);
        column->SetColPos(index->Columns()->Count() + 1);
        index->Columns()->Add(std::move(column));
    }
    auto* added = index.get();
    Table.Indexes()->Add(std::move(index));
    return added;
}

// The text without its comment lines, as JSON; fails the test when it is
// not JSON.
QJsonObject ReadBack(const QString& Text)
{
    // Splits on CRLF, checks the three header lines, and joins the rest with LF before parsing.
    // When parsing fails, the error and the whole text are printed and an empty object comes back.
    const QStringList lines = Text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"/**", "/* JSON Layout of the table", "*/"}));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(lines.mid(3).join(u'\n').toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << Text.toStdString();
    return document.object();
}

TEST(JsonTableTest, ATableWithoutIndexesEndsWithTheColumnsBracket)
{
    TBaseTable table;
    table.SetName(QStringLiteral("t"));
    TColumn* id = AddColumn(table, QStringLiteral("id"));
    id->SetRawSize(4);
    id->Precision = 10;
    id->Scale = 0;
    id->Nullable = true;
    id->DefaultValue = QStringLiteral("((0))");

    // The column object writes its keys in a fixed order. RawSize 4 also gives size "4", Nullable
    // true is written as 1, and empty names such as defaultname are written as empty strings.
    EXPECT_EQ(MakeJsonTable(table),
              QStringLiteral("/**\r\n/* JSON Layout of the table\r\n*/\r\n"
                             "{\"table\":\"t\",\"ownername\":\"\",\"principal\":\"\",\"columns\":[\r\n"
                             "{\"colpos\":1,\"name\":\"id\",\"datatype\":\"int\",\"rawsize\":4,\"size\":\"4\","
                             "\"precision\":10,\"scale\":0,\"nullable\":1,\"defaultname\":\"\",\"defaultowner\":\"\","
                             "\"defaultvalue\":\"((0))\",\"rulename\":\"\",\"ruleowner\":\"\",\"identitysettings\":\"\"}"
                             "\r\n]\r\n}\r\n"));
}

TEST(JsonTableTest, TwoColumnsAndAnIndexShareTheBracketLine)
{
    TBaseTable table;
    table.SetName(QStringLiteral("t"));
    AddColumn(table, QStringLiteral("a"));
    AddColumn(table, QStringLiteral("b"));
    AddIndex(table, QStringLiteral("ix"), itIndex, {"a", "b"});

    // Twelve lines: three header lines, the table line, two column lines, the Indexes line, two
    // lines for the index, the closing bracket, the closing brace, and the empty string after the
    // final CRLF.
    const QStringList lines = MakeJsonTable(table).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("{\"colpos\":1,")));
    // Each column after the first starts with a comma, so the separator sits at the front of its
    // line.
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral(",{\"colpos\":2,")));
    EXPECT_EQ(lines[6], QStringLiteral("],\"Indexes\":["));
    // IndexType is written as a quoted number while ID and IsPrimaryKey are bare numbers. The
    // first key column sits on the index's own line, after three spaces.
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("{\"ID\":0,\"Name\":\"ix\",\"IndexType\":\"1\",\"IsPrimaryKey\":0,")));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral(",\"Columns\":[   {\"colpos\":1,\"name\":\"a\"},")));
    // Each further key column gets a line of its own with the same three-space lead, and the last
    // one closes both the Columns array and the index object.
    EXPECT_EQ(lines[8], QStringLiteral("   {\"colpos\":2,\"name\":\"b\"}]}"));
    EXPECT_EQ(lines[9], QStringLiteral("]"));
    EXPECT_EQ(lines[10], QStringLiteral("}"));
    EXPECT_EQ(lines[11], QString());
}

// One index type, its uniqueness, and the ConstraintType and ComputedIndexType the JSON must carry
// for them.
struct TConstraintCase {
    TIndexType Type;
    bool Unique;
    int ConstraintType;
    int ComputedIndexType;
};

class JsonConstraintTest : public ::testing::TestWithParam<TConstraintCase> {};

TEST_P(JsonConstraintTest, WritesTheConstraintPairOfTheIndexType)
{
    TBaseTable table;
    AddColumn(table, QStringLiteral("a"));
    AddIndex(table, QStringLiteral("ix"), GetParam().Type, {"a"})->IsUnique = GetParam().Unique;

    const QJsonObject index = ReadBack(MakeJsonTable(table))[QStringLiteral("Indexes")].toArray()[0].toObject();
    EXPECT_EQ(index[QStringLiteral("ConstraintType")].toInt(), GetParam().ConstraintType);
    EXPECT_EQ(index[QStringLiteral("ComputedIndexType")].toInt(), GetParam().ComputedIndexType);
    EXPECT_EQ(index[QStringLiteral("IndexType")].toString(), QString::number(GetParam().Type));
}

// ConstraintType depends on uniqueness as well as type: the primary key gives 2, a unique itBitmap
// gives 0, and every other case here gives -1, even a unique itIndex. ComputedIndexType is 1 for
// itIndex, itBitmap and itCluster alike.
INSTANTIATE_TEST_SUITE_P(Types, JsonConstraintTest,
                         ::testing::Values(TConstraintCase{itPrimary, true, 2, 0}, TConstraintCase{itIndex, true, -1, 1},
                                           TConstraintCase{itPXML, false, -1, 2},
                                           TConstraintCase{itSpatial, false, -1, 5},
                                           TConstraintCase{itColumnStore, false, -1, 12},
                                           TConstraintCase{itClusterColumnStore, false, -1, 13},
                                           TConstraintCase{itHashIndex, false, -1, 14},
                                           TConstraintCase{itXML, false, -1, 15},
                                           TConstraintCase{itBitmap, true, 0, 1},
                                           TConstraintCase{itCluster, false, -1, 1}));

// Restores the process's locales when the test ends.
class GermanLocale {
public:
    // Saves the Qt default locale and the C library's numeric locale, then switches both to
    // German, where the decimal separator is a comma.
    GermanLocale() : FSaved(QLocale()), FSavedC(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // If the system lacks this locale, setlocale returns null and leaves the C locale as it
        // was, so only the Qt default changes.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~GermanLocale()
    {
        QLocale::setDefault(FSaved);
        // FSavedC holds a copy of the name setlocale reported, because the string that call
        // returned may be overwritten by later calls.
        std::setlocale(LC_NUMERIC, FSavedC.c_str());
    }

private:
    QLocale FSaved;
    std::string FSavedC;
};

// The SQL Server classes add their keys by family: a 2016 column the hidden
// to generated-always keys, an Azure SQL Database column only the 2008 ones;
// a 2008 index the spatial box, a 2014 index the hash and XML keys. Names
// with a quote and a backslash, and a comma locale, still give JSON.
TEST(JsonTableTest, SqlServerFamiliesReadBackUnderACommaLocale)
{
    // Lives for the whole test, so MakeJsonTable runs under the comma locale and both settings are
    // restored even when an assertion returns early.
    GermanLocale german;
    TBaseTable table;
    table.SetName(QStringLiteral("we\"ird\\name"));
    table.SetPrincipal(QStringLiteral("dbo"));
    auto* hidden = AddColumn<TSQL2016Column>(table, QStringLiteral("say \"hi\"\\"));
    hidden->IsHidden = true;
    hidden->GenAlwaysType = 2;
    // The default holds a quote and a CR LF pair, which must come back from the parser unchanged.
    hidden->DefaultValue = QStringLiteral("(N'a\"b')\r\n");
    auto* azure = AddColumn<TSQLAzure12Column>(table, QStringLiteral("az"));
    azure->CollectionName = QStringLiteral("coll");
    AddColumn<TSQL2005Column>(table, QStringLiteral("old"));
    auto* spatial = AddIndex<TSQL2008Index>(table, QStringLiteral("sp"), itSpatial, {"az"});
    spatial->BoxXMin = 1.5;
    spatial->BoxYMax = -1234.25;
    spatial->SetLvl2Grid(glHigh);
    auto* hash = AddIndex<TSQL2014Index>(table, QStringLiteral("h\"x"), itHashIndex, {"az", "old"});
    hash->Bucket_count = 1024;
    hash->Included()->Add(QStringLiteral("old"));

    const QJsonObject json = ReadBack(MakeJsonTable(table));
    EXPECT_EQ(json[QStringLiteral("table")].toString(), QStringLiteral("we\"ird\\name"));
    EXPECT_EQ(json[QStringLiteral("principal")].toString(), QStringLiteral("dbo"));

    const QJsonArray columns = json[QStringLiteral("columns")].toArray();
    ASSERT_EQ(columns.size(), 3);
    const QJsonObject first = columns[0].toObject();
    EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("say \"hi\"\\"));
    EXPECT_EQ(first[QStringLiteral("defaultvalue")].toString(), QStringLiteral("(N'a\"b')\r\n"));
    EXPECT_EQ(first[QStringLiteral("ishidden")].toInt(), 1);
    EXPECT_EQ(first[QStringLiteral("genalwaystype")].toInt(), 2);
    // The 2016 column carries collectionname even though it was never set; the 2005 column does
    // not carry it.
    EXPECT_TRUE(first.contains(QStringLiteral("collectionname")));
    const QJsonObject second = columns[1].toObject();
    EXPECT_EQ(second[QStringLiteral("collectionname")].toString(), QStringLiteral("coll"));
    EXPECT_FALSE(second.contains(QStringLiteral("ishidden")));
    EXPECT_FALSE(columns[2].toObject().contains(QStringLiteral("collectionname")));

    const QJsonArray indexes = json[QStringLiteral("Indexes")].toArray();
    ASSERT_EQ(indexes.size(), 2);
    const QJsonObject box = indexes[0].toObject();
    // Exact comparison works here because 1.5 and -1234.25 are exact in binary and survive a
    // two-decimal text.
    EXPECT_EQ(box[QStringLiteral("BoxXMin")].toDouble(), 1.5);
    EXPECT_EQ(box[QStringLiteral("BoxYMax")].toDouble(), -1234.25);
    EXPECT_EQ(box[QStringLiteral("Lvl2Grid")].toInt(), 3);
    EXPECT_FALSE(box.contains(QStringLiteral("Bucket_count")));
    const QJsonObject bucket = indexes[1].toObject();
    EXPECT_EQ(bucket[QStringLiteral("Name")].toString(), QStringLiteral("h\"x"));
    EXPECT_EQ(bucket[QStringLiteral("Bucket_count")].toInt(), 1024);
    EXPECT_EQ(bucket[QStringLiteral("Included")].toString(), QStringLiteral("[old]"));
    EXPECT_EQ(bucket[QStringLiteral("Columns")].toArray().size(), 2);
    // Even under the comma locale, the number is written with a point and two decimals, which
    // keeps the JSON parseable.
    EXPECT_TRUE(MakeJsonTable(table).contains(QStringLiteral("\"BoxXMin\":1.50,")));
}

} // namespace

}  // namespace table_json_test
