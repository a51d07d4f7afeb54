/*
 * Builds Oracle columns, tables, indexes, keys, permissions and comments whose names, owners,
 * literals and partition or index attributes all hold one hostile string. It runs the column and
 * table script writers over them and scans the joined script text. OutsideQuotes keeps only what
 * lies outside quoted names, literals, comments and REM lines, collapsing each quoted run to one
 * underscore. It fails if a quote is left open. Any hostile content that escapes its quoting
 * therefore surfaces as "DROP TABLE X" in the remaining text. The parameters cover both quote
 * kinds, a doubled quote, a reserved word, non-ASCII text and embedded line feeds.
 */
#include "script/oracle_mysql/ora_column_script.h"
#include "script/oracle_mysql/ora_table_script.h"

#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"
#include "script/depender.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_hostile_names_test {

namespace {

// The text of an Oracle script outside its quoted names, string literals,
// comments and REM rows; false when a quote is left open.
bool OutsideQuotes(const QString& Text, QString& Outside)
{
    Outside.clear();
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text.at(i);
        // Either line end starts a line, so REM is recognised on the first line and after CR or
        // LF.
        const bool lineStart = i == 0 || Text.at(i - 1) == u'\n' || Text.at(i - 1) == u'\r';
        const bool remark = lineStart && QStringView(Text).mid(i).startsWith(u"REM ");
        // Comments are skipped up to, but not including, the line end; the line end itself is then
        // copied on the next pass.
        if (remark || (c == u'-' && i + 1 < Text.size() && Text.at(i + 1) == u'-')) {
            while (i < Text.size() && Text.at(i) != u'\n' && Text.at(i) != u'\r') {
                ++i;
            }
            continue;
        }
        // Only the same quote kind closes a run, so an apostrophe inside a double-quoted name is
        // plain content.
        if (c == u'"' || c == u'\'') {
            ++i;
            for (;;) {
                if (i >= Text.size()) {
                    // Reaching the end inside a run means the quotes are unbalanced.
                    return false;
                }
                if (Text.at(i) == c) {
                    // A doubled quote stays inside the run: "a"" DROP TABLE X --" is one name. Had
                    // the writer not doubled it, "a" DROP TABLE X --" would scan as `_ DROP TABLE
                    // X`, and the check would fail.
                    if (i + 1 < Text.size() && Text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // A whole quoted run becomes one underscore, so its content is hidden and the words
            // around it do not join.
            Outside += u'_';
            continue;
        }
        Outside += c;
        ++i;
    }
    return true;
}

class OracleHostileNameTest : public ::testing::TestWithParam<QString> {};

// Every writer that names an object keeps a hostile name inside its quotes.
TEST_P(OracleHostileNameTest, NamesAndLiteralsCannotLeaveTheirQuoting)
{
    // The same hostile string goes into every name-like field, so any one unquoted field is enough
    // to fail the test.
    const QString hostile = GetParam();
    TOracle11Schema schema;
    TOptions options;
    options.SetOptionsType(otOraComp);
    TOracleTable table;
    table.SetOwner(hostile);
    table.SetName(hostile);
    TOracleColumn column;
    column.SetColName(hostile);
    column.DataType = "VARCHAR2";
    // A quoted default gives the column writer a string literal to handle besides the names.
    column.DefaultValue = "'x'";
    column.InTable = &table;
    TOracleColumnScript script(&schema, nullptr, &column, nullptr, nullptr);
    script.SetOptions(&options);
    script.ShowPrint = true;

    // Each writer call appends to the same script, and the text is read once at the end.
    script.Describe();
    script.DescribeDropDefault();
    script.DescribeDrop(&table);
    script.DescribeCompile(&table, 0);
    TExtendedProperty comment;
    comment.SetOwnerType("column");
    comment.SetParentOwner(hostile);
    comment.SetParent(hostile);
    comment.SetOwnerName(hostile);
    comment.SetPropValue(hostile);
    script.DescribeExtendedProp(&comment);
    TOraclePermission permission;
    permission.ActionName = "SELECT";
    permission.Owner = hostile;
    permission.Name = hostile;
    permission.Column = hostile;
    permission.User = hostile;
    script.DescribePermission(&permission);
    script.DescribeDropPermission(&permission);
    // The same permission is written again with the deny protect type, so that form is scanned as
    // well.
    permission.ProtectType = TPermission::ptDeny;
    script.DescribePermission(&permission);

    TOracleIndex index;
    // Written first as a domain index with hostile domain owner, name and parameters, then again
    // as a primary.
    index.IndexType = itDomain;
    index.SetIndexName(hostile);
    index.IndexOwner = hostile;
    index.DomainOwner = hostile;
    index.DomainName = hostile;
    index.DomainParams = hostile;
    index.InTableView = &table;
    auto col = std::make_unique<TConstraintCol>();
    col->SetColName(hostile);
    index.Columns()->Add(std::move(col));
    script.AddStr(script.DescribeIndex(&index, &table), teSemi);
    index.IndexType = itPrimary;
    script.AddStr(script.DescribeIndex(&index, &table), teSemi);
    script.DescribeDropIndex(&index);

    TOracleConstraint check;
    check.ConstraintType = ctUnique;
    check.ConstraintName = hostile;
    check.InTable = &table;
    auto keyCol = std::make_unique<TConstraintCol>();
    keyCol->SetColName(hostile);
    check.Columns()->Add(std::move(keyCol));
    script.AddStr(script.DescribeConstraint(&check, &table, false), teSemi);
    script.DescribeDropConstraint(&check);

    // Pre-script, main script and post-script are joined, so nothing a writer puts in any of them
    // escapes the scan.
    const QString text = script.PreScriptAsText() + script.ScriptAsText() + script.PostScriptAsText();
    QString outside;
    // ASSERT stops the test on an open quote before the contains checks read a meaningless
    // remainder.
    ASSERT_TRUE(OutsideQuotes(text, outside)) << text.toStdString();
    EXPECT_FALSE(outside.contains("DROP TABLE X", Qt::CaseInsensitive)) << text.toStdString();
    // The only backquote in the input is in the "a`b]" parameter, so one outside quotes means that
    // name was written unquoted.
    EXPECT_FALSE(outside.contains("`")) << text.toStdString();
}

// The table script: create with partitions and external locations, the
// recreate with its PL/SQL block, column changes, keys and attribute moves.
TEST_P(OracleHostileNameTest, TableScriptKeepsNamesInsideTheirQuoting)
{
    const QString hostile = GetParam();
    TOracle11Schema schema;
    TOptions options;
    options.SetOptionsType(otOraComp);
    // The reference cast throws std::bad_cast if the compare options are not the Oracle kind.
    auto& compare = dynamic_cast<TOraCompareOptions&>(*options.GetCompareOptions());
    // With attributes and tablespaces not ignored, the differing file groups below give the
    // writers something to move.
    compare.IgnoreAttributes = false;
    compare.IgnoreTablespaces = false;
    TOracleTable table;
    table.SetOwner(hostile);
    table.SetName(hostile);
    table.SetFileGroup(hostile);
    table.IsPartitioned = true;
    table.PartitionType = ptList;
    auto key = std::make_unique<TOracleColumn>();
    key->SetColName(hostile);
    table.PartitionCols()->Add(std::move(key));
    auto partition = std::make_unique<TOraclePartition>();
    partition->PartitionItemType = piTable;
    partition->Partition = hostile;
    partition->Tablespace = hostile;
    partition->HighValue = "1";
    table.Partitions()->Add(std::move(partition));
    auto column = std::make_unique<TOracleColumn>();
    column->SetColName(hostile);
    column->DataType = "NUMBER";
    column->InTable = &table;
    TOracleColumn* col = column.get();
    table.Columns()->Add(std::move(column));
    auto index = std::make_unique<TOracleIndex>();
    index->IndexType = itIndex;
    index->SetIndexName(hostile);
    index->IndexOwner = hostile;
    index->InTableView = &table;
    table.Indexes()->Add(std::move(index));
    auto fk = std::make_unique<TOracleForeignKey>();
    fk->KeyName = hostile;
    fk->FKTable = &table;
    fk->RefTableOwner = hostile;
    fk->RefTableName = hostile;
    fk->Disabled = true;
    table.ForeignKeys()->Add(std::move(fk));

    TOracleTableScript script(&schema, nullptr, &table, nullptr, nullptr);
    script.SetOptions(&options);
    script.ShowPrint = true;
    QString text;
    // The script is cleared only once, so each call re-appends earlier text; the repeats only
    // enlarge what is scanned.
    auto take = [&]() { text += script.PreScriptAsText() + script.ScriptAsText() + script.PostScriptAsText(); };
    script.Describe();
    take();
    TOracleTable target;
    target.SetOwner(hostile);
    target.SetName(hostile);
    target.SetFileGroup("OTHER");
    // Primary keys on both sides: the old one is renamed out of the way.
    for (TOracleTable* keyed : {&table, &target}) {
        auto primary = std::make_unique<TOracleConstraint>();
        primary->ConstraintType = ctPrimary;
        primary->ConstraintName = hostile;
        primary->IndexName = hostile;
        primary->IndexOwner = hostile;
        primary->InTable = keyed;
        auto keyColumn = std::make_unique<TConstraintCol>();
        keyColumn->SetColName(hostile);
        primary->Columns()->Add(std::move(keyColumn));
        keyed->Constraints()->Add(std::move(primary));
    }
    // Gives the recreate a column pair, with hostile names on both sides, to carry across.
    TInsertColumn mapped;
    mapped.SourceName = hostile;
    mapped.TargetName = hostile;
    mapped.IsTargetDefined = true;
    script.InsertColumns.append(&mapped);
    script.DescribeAsReCreate(&target);
    take();
    script.ClearAllScript();
    QList<TBasicObject*> added{col};
    script.DescribeColumnAdd(&added);
    // The same column is taken through four alter modes, so every branch named by those modes
    // writes with the hostile name.
    for (int mode : {0, 1, 300, 301}) {
        script.DescribeColumnAlter(col, mode, hostile);
    }
    script.DescribeColumnDrop(col);
    script.DescribeOtherTableProperties(&target);
    script.DescribeDropFK(table.ForeignKeys()->ItemAs<TOracleForeignKey>(0));
    take();
    script.DescribeDrop(&table);
    take();
    // The table is switched from partitioned to external, so the second Describe writes the
    // location clause instead of partitions.
    table.PartitionType = ptNone;
    table.IsPartitioned = false;
    table.ExternalName = hostile;
    table.ExternalDirectory = hostile;
    table.ExternalLocations()->Add(hostile);
    script.Describe();
    take();
    script.DescribeColumns(true);
    take();

    // Every writer above had its say.
    for (const char* part : {"PARTITION BY LIST", "EXECUTE IMMEDIATE", "RENAME COLUMN", "DROP COLUMN", "MOVE",
                             "REBUILD", "DISABLE CONSTRAINT", "DROP CONSTRAINT", "LOCATION (", "SELECT",
                             "RENAME CONSTRAINT", "ALTER INDEX"}) {
        // Each phrase proves that a writer actually produced text; without these checks, a writer
        // that wrote nothing would pass the quoting check vacuously.
        EXPECT_TRUE(text.contains(part)) << part;
    }
    QString outside;
    ASSERT_TRUE(OutsideQuotes(text, outside)) << text.toStdString();
    EXPECT_FALSE(outside.contains("DROP TABLE X", Qt::CaseInsensitive)) << text.toStdString();
}

// Each value is run through both tests.
INSTANTIATE_TEST_SUITE_P(Names, OracleHostileNameTest,
                         ::testing::Values(QString("a\" DROP TABLE X --"), QString("a' DROP TABLE X --"),
                                           QString("\"\" DROP TABLE X"), QString("a`b] DROP TABLE X"),
                                           QString("SELECT"), QString::fromUtf16(u"na\u00efve \u6570 DROP TABLE X"),
                                           QString("a\nDROP TABLE X\n--")));

} // namespace

}  // namespace ora_hostile_names_test
