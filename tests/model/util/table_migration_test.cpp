/*
 * Checks MakeLaravelTable, which turns a table into a PHP migration. The output is a fixed comment
 * preamble, an optional note on morphs columns, and then one Schema::create block. That block has
 * a $table statement for each column and one for each multi-column index. The tests compare the
 * whole text, so they pin each type mapping, the modifiers, where timestamps() goes, how names and
 * defaults are quoted, and the CRLF line ends.
 */
#include "model/util/table_migration.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/index.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace table_migration_test {

namespace {

// The fields a column statement depends on; the designated initializers in the tests set only
// those that differ from these defaults.
struct TColumnSpec {
    const char* Name;
    const char* BaseType;
    int RawSize = 0;
    int Precision = 0;
    int Scale = 0;
    bool Nullable = false;
    const char* Default = "";
    bool Identity = false;
    bool Unsigned = false;
};

// DataType copies BaseType, and ColPos follows the order of the list, starting at 1.
void AddColumns(TBaseTable& Table, std::initializer_list<TColumnSpec> Specs)
{
    for (const TColumnSpec& spec : Specs) {
        auto column = std::make_unique<TColumn>();
        column->SetColName(QString::fromUtf8(spec.Name));
        column->BaseType = QString::fromUtf8(spec.BaseType);
        column->DataType = column->BaseType;
        column->SetRawSize(spec.RawSize);
        column->Precision = spec.Precision;
        column->Scale = spec.Scale;
        column->Nullable = spec.Nullable;
        column->DefaultValue = QString::fromUtf8(spec.Default);
        column->Identity = spec.Identity;
        column->IsUnsigned = spec.Unsigned;
        column->SetColPos(Table.Columns()->Count() + 1);
        Table.Columns()->Add(std::move(column));
    }
}

// Names each index ix0, ix1, ... from the count before it is added; its key columns get only a
// name.
void AddIndex(TBaseTable& Table, TIndexType Type, bool Unique, std::initializer_list<const char*> Columns)
{
    auto index = std::make_unique<TIndex>();
    index->SetIndexName(QStringLiteral("ix%1").arg(Table.Indexes()->Count()));
    index->IndexType = Type;
    index->IsUnique = Unique;
    for (const char* name : Columns) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QString::fromUtf8(name));
        index->Columns()->Add(std::move(column));
    }
    Table.Indexes()->Add(std::move(index));
}

// Joins with CRLF and appends one more, so the expected text ends with a line break.
QString Lines(const QStringList& Lines)
{
    return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

const QStringList Preamble = {
    "/**",
    "/* Laravel is a popular PHP framework",
    "/* If you are not familiar with it then we recommend visiting https://laravel.com",
    "/* This simplifies the generation of a migration using an existing table",
    "/* Not all data types are supported and have been converted for convenience",
};

// A MySQL-like table with every statement form the types give, the key
// modifiers, a morphs pair in front, and names and defaults that would break
// out of a PHP string or become code if written as stored.
TEST(LaravelMigrationTest, WritesEveryColumnFormAndEscapesWhatIsStored)
{
    TBaseTable table;
    table.SetName(QStringLiteral("orders"));
    // Each entry exercises one mapping in the expected text. varchar becomes string with its
    // length, and an identity int becomes increments. nvarchar with RawSize -1 becomes text, and
    // tinyint of size 1 becomes boolean, with its default 1 written as true. Unsigned types take
    // the unsigned forms whatever the case of the type name. Precision and scale drop out where
    // they equal 8 and 2: price 10,2 gives only 10, and amount 8,2 gives neither. created_at and
    // UPDATED_AT together become one timestamps() line in created_at's place, and guid gets no
    // line at all.
    AddColumns(table, {
                          {.Name = "owner_type", .BaseType = "varchar", .RawSize = 20},
                          {.Name = "owner_id", .BaseType = "int"},
                          {.Name = "id", .BaseType = "int", .Identity = true},
                          {.Name = "c", .BaseType = "varchar", .RawSize = 50, .Nullable = true, .Default = "('x')"},
                          {.Name = "price", .BaseType = "decimal", .Precision = 10, .Scale = 2},
                          {.Name = "rate", .BaseType = "numeric", .Precision = 18, .Scale = 4},
                          {.Name = "amount", .BaseType = "decimal", .Precision = 8, .Scale = 2},
                          {.Name = "big", .BaseType = "bigint", .Unsigned = true},
                          {.Name = "ui", .BaseType = "INT", .Unsigned = true},
                          {.Name = "tiny", .BaseType = "tinyint", .RawSize = 4, .Unsigned = true},
                          {.Name = "udec", .BaseType = "decimal", .Precision = 10, .Scale = 3, .Unsigned = true},
                          {.Name = "flag", .BaseType = "tinyint", .RawSize = 1, .Default = "1"},
                          {.Name = "n", .BaseType = "int", .Default = "((0))"},
                          {.Name = "hack", .BaseType = "int", .Default = "0); exec('x'); //"},
                          {.Name = "it's", .BaseType = "char", .RawSize = 10},
                          {.Name = "body", .BaseType = "nvarchar", .RawSize = -1},
                          {.Name = "ratio", .BaseType = "double", .Precision = 12, .Scale = 3},
                          {.Name = "a", .BaseType = "int"},
                          {.Name = "b", .BaseType = "int"},
                          {.Name = "created_at", .BaseType = "timestamp", .Nullable = true, .Default = "now()"},
                          {.Name = "UPDATED_AT", .BaseType = "datetime"},
                          {.Name = "guid", .BaseType = "uniqueidentifier"},
                      });
    // A one-column primary key on the identity column gives neither a modifier nor a line of its
    // own.
    AddIndex(table, itPrimary, true, {"id"});
    // A unique key over two columns becomes a unique([...]) line after all the columns.
    AddIndex(table, itIndex, true, {"a", "b"});
    // A non-unique key becomes an index([...]) line, written after the unique line in the order
    // the indexes were added.
    AddIndex(table, itIndex, false, {"owner_type", "owner_id"});
    // A unique key on one column becomes ->unique() on that column's own statement instead of a
    // line of its own.
    AddIndex(table, itIndex, true, {"it's"});

    // The default ((0)) is written bare. The defaults ('x') and the text that tries to close the
    // call are quoted, with their single quotes escaped, so each stays one PHP string.
    EXPECT_EQ(MakeLaravelTable(table),
              Lines(Preamble + QStringList{
                                   "/* The possible Morphs columns at 10 are not converted",
                                   "*/",
                                   "",
                                   "Schema::create('orders', function(Blueprint $table) {",
                                   "    $table->string('owner_type', 20);",
                                   "    $table->integer('owner_id');",
                                   "    $table->increments('id');",
                                   "    $table->string('c', 50)->nullable()->default('(\\'x\\')');",
                                   "    $table->decimal('price', 10);",
                                   "    $table->decimal('rate', 18, 4);",
                                   "    $table->decimal('amount');",
                                   "    $table->unsignedBigInteger('big');",
                                   "    $table->unsignedInteger('ui');",
                                   "    $table->unsignedTinyInteger('tiny');",
                                   "    $table->unsignedDecimal('udec', 10, 3);",
                                   "    $table->boolean('flag')->default(true);",
                                   "    $table->integer('n')->default(((0)));",
                                   "    $table->integer('hack')->default('0); exec(\\'x\\'); //');",
                                   "    $table->char('it\\'s', 10)->unique();",
                                   "    $table->text('body');",
                                   "    $table->double('ratio', 12, 3);",
                                   "    $table->integer('a');",
                                   "    $table->integer('b');",
                                   "    $table->timestamps();",
                                   "    $table->unique(['a','b']);",
                                   "    $table->index(['owner_type','owner_id']);",
                                   "});",
                               }));
}

// A key of two columns marks neither column and, being the primary key,
// gives no index line; a backslash in the table's name is escaped; no morphs
// pair, no comment line; updated_at of a type the framework knows by name
// keeps its statement.
TEST(LaravelMigrationTest, AKeyOfTwoColumnsGivesNoModifierAndNoLine)
{
    TBaseTable table;
    // The backslash is doubled inside the PHP string literal.
    table.SetName(QStringLiteral("a\\b"));
    AddColumns(table, {
                          {.Name = "k1", .BaseType = "int", .Default = "-2"},
                          {.Name = "k2", .BaseType = "smallint", .Identity = true},
                          {.Name = "kind_id", .BaseType = "bigint"},
                          {.Name = "updated_at", .BaseType = "json"},
                      });
    // Neither key column gets a modifier and the key gives no line; k2 still becomes
    // smallIncrements through its identity flag.
    AddIndex(table, itPrimary, true, {"k1", "k2"});

    // The default -2 is written bare, as a number.
    EXPECT_EQ(MakeLaravelTable(table), Lines(Preamble + QStringList{
                                                            "*/",
                                                            "",
                                                            "Schema::create('a\\\\b', function(Blueprint $table) {",
                                                            "    $table->integer('k1')->default(-2);",
                                                            "    $table->smallIncrements('k2');",
                                                            "    $table->bigInteger('kind_id');",
                                                            "    $table->json('updated_at');",
                                                            "});",
                                                        }));
}

} // namespace

}  // namespace table_migration_test
