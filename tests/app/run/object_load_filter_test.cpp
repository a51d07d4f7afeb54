/*
 * Tests LikeToRegEx and ApplyObjectFilter. LikeToRegEx turns a LIKE pattern into a regular
 * expression where % is any run, _ is exactly one character, the whole name must match, case is
 * ignored and other expression characters are literal. ApplyObjectFilter reads comma-separated
 * entries, where {kind} drops a whole kind, <kind>pattern drops that kind's matching names and a
 * bare pattern applies to every kind, and removes those objects from a schema's lists in place.
 * One fixture fills a MySQL schema with tables, views and procedures. Another holds one SQL Server
 * partition function and file table, for kind tokens with several spellings.
 */
#include "app/run/object_load_filter.h"

#include "model/base_list.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"

#include <gtest/gtest.h>

#include <memory>

namespace object_load_filter_test {

// One LIKE pattern and a name it selects or leaves.
struct TLikeCase {
    const char* Pattern;
    const char* Name;
    bool Selected;
};

class LikeToRegExTest : public ::testing::TestWithParam<TLikeCase> {};

TEST_P(LikeToRegExTest, SelectsAsTheServersLikeDoes)
{
    // Validity is checked first so a broken conversion reports the expression's error instead of a
    // bare mismatch.
    const QRegularExpression Expression = LikeToRegEx(QString::fromUtf8(GetParam().Pattern));
    ASSERT_TRUE(Expression.isValid()) << Expression.errorString().toStdString();
    EXPECT_EQ(Expression.match(QString::fromUtf8(GetParam().Name)).hasMatch(), GetParam().Selected)
        << GetParam().Pattern << " on " << GetParam().Name;
}

// "abc" failing on "abcd" and "xabc" shows anchoring at both ends; "a%%b" on "axb" shows adjacent
// % still match one character; "a_c" failing on "ac" and "abbc" shows _ is exactly one; "TMP%" on
// "tmp_orders" shows case is ignored.
INSTANTIATE_TEST_SUITE_P(Patterns, LikeToRegExTest,
    ::testing::Values(TLikeCase{"abc", "abc", true}, TLikeCase{"abc", "abcd", false},
        TLikeCase{"abc", "xabc", false}, TLikeCase{"abc%", "abcdef", true}, TLikeCase{"abc%", "xabc", false},
        TLikeCase{"%abc", "xxabc", true}, TLikeCase{"%abc", "abcx", false}, TLikeCase{"%abc%", "xabcx", true},
        TLikeCase{"a%b", "axxb", true}, TLikeCase{"a%b", "axx", false}, TLikeCase{"a%b", "xxb", false},
        TLikeCase{"%", "anything", true}, TLikeCase{"a%%b", "axb", true}, TLikeCase{"a_c", "abc", true},
        TLikeCase{"a_c", "ac", false}, TLikeCase{"a_c", "abbc", false}, TLikeCase{"TMP%", "tmp_orders", true},
        // Expression characters in a name are literal.
        TLikeCase{"a.c", "abc", false}, TLikeCase{"a.c", "a.c", true}, TLikeCase{"(x)%", "(x)y", true},
        TLikeCase{"a$", "a$", true}));

// A MySQL schema with tables and views named as given, and one procedure.
class ObjectLoadFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names pair with the filter cases: "ab" and "axb" fit a%b while "xb" does not; "abc" fits
        // a_c while "ac" does not.
        for (const char* Name : {"orders", "tmp_orders", "mytmpx", "ab", "axb", "xb", "abc", "ac"})
            Add<TMySQLTable>(Schema.Tables(), Name);
        for (const char* Name : {"tmp", "tmp_view", "report"})
            Add<TMySQLView>(Schema.Views(), Name);
        Add<TMySQLStoredProcedure>(Schema.Procedures(), "tmp_proc");
        Add<TMySQLStoredProcedure>(Schema.Procedures(), "keep_proc");
    }

    // The list takes ownership through the moved unique_ptr.
    template <typename T>
    static void Add(TBaseList* List, const char* Name)
    {
        auto Object = std::make_unique<T>();
        Object->SetName(QString::fromUtf8(Name));
        List->Add(std::move(Object));
    }

    // Keeps list order, so the cases check both which objects remain and that survivors stay in
    // order.
    static QStringList Names(const TBaseList* List)
    {
        QStringList Result;
        for (int I = 0; I < List->Count(); ++I)
            Result.append(List->ItemAs<TBaseObject>(I)->Name());
        return Result;
    }

    TMySQLSchema Schema;
};

// A filter text and the names each list keeps.
struct TFilterCase {
    const char* Name;
    const char* Filter;
    QStringList Tables;
    QStringList Views;
    QStringList Procedures;
};

class ObjectLoadFilterCaseTest : public ObjectLoadFilterTest, public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(ObjectLoadFilterCaseTest, KeepsWhatALiveLoadKeeps)
{
    // Filters Schema in place; each test gets a fresh fixture from SetUp.
    ApplyObjectFilter(Schema, QString::fromUtf8(GetParam().Filter));
    EXPECT_EQ(Names(Schema.Tables()), GetParam().Tables);
    EXPECT_EQ(Names(Schema.Views()), GetParam().Views);
    EXPECT_EQ(Names(Schema.Procedures()), GetParam().Procedures);
}

const QStringList AllTables{"orders", "tmp_orders", "mytmpx", "ab", "axb", "xb", "abc", "ac"};
const QStringList AllViews{"tmp", "tmp_view", "report"};
const QStringList AllProcedures{"tmp_proc", "keep_proc"};

// "SkipTablesAfterCommaAndBlank" shows the blank after a comma is ignored and "report" removes the
// view; "LimitedToTables" removes tmp_orders and mytmpx but no view; "EveryKind" removes
// tmp_orders, tmp, tmp_view and tmp_proc yet keeps mytmpx, since the pattern is anchored;
// "KindTheSchemaLacks" leaves all; the last argument names each instance after TFilterCase::Name.
INSTANTIATE_TEST_SUITE_P(Filters, ObjectLoadFilterCaseTest,
    ::testing::Values(TFilterCase{"Empty", "", AllTables, AllViews, AllProcedures},
        TFilterCase{"SkipTables", "{table}", {}, AllViews, AllProcedures},
        TFilterCase{"SkipTablesAfterCommaAndBlank", "report, {table}", {}, {"tmp", "tmp_view"}, AllProcedures},
        TFilterCase{"SkipIgnoresCase", "{Table}", {}, AllViews, AllProcedures},
        TFilterCase{"LimitedToTables", "<table>%tmp%", {"orders", "ab", "axb", "xb", "abc", "ac"}, AllViews,
            AllProcedures},
        TFilterCase{"EveryKind", "TMP%", {"orders", "mytmpx", "ab", "axb", "xb", "abc", "ac"}, {"report"},
            {"keep_proc"}},
        TFilterCase{"StartAndEnd", "a%b", {"orders", "tmp_orders", "mytmpx", "xb", "abc", "ac"}, AllViews,
            AllProcedures},
        TFilterCase{"OneCharacter", "a_c", {"orders", "tmp_orders", "mytmpx", "ab", "axb", "xb", "ac"}, AllViews,
            AllProcedures},
        TFilterCase{"KindTheSchemaLacks", "{default},<rule>%", AllTables, AllViews, AllProcedures},
        TFilterCase{"SeveralEntries", "{view},<table>orders,keep%", {"tmp_orders", "mytmpx", "ab", "axb", "xb",
            "abc", "ac"}, {}, {"tmp_proc"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A SQL Server schema with one partition function and one file table: the
// kinds whose filter tokens were once spelled differently from the names
// the live loaders test.
class RenamedKindFilterTest : public ::testing::TestWithParam<const char*> {
protected:
    RenamedKindFilterTest()
    {
        auto Function = std::make_unique<TPartitionFunction>();
        Function->SetName(QStringLiteral("pf_years"));
        Schema.PartitionFunctions()->Add(std::move(Function));
        auto Table = std::make_unique<TSQLFileTable>();
        Table->SetName(QStringLiteral("documents"));
        Schema.FileTables()->Add(std::move(Table));
    }

    // Holds exactly one partition function, pf_years, and one file table, documents.
    TSQL2016Schema Schema;
};

TEST_P(RenamedKindFilterTest, SkipsTheKindAsALiveLoadDoes)
{
    const QString Token = QString::fromUtf8(GetParam());
    ApplyObjectFilter(Schema, Token);
    // Any token naming Partition must empty the partition functions and leave the file table;
    // every other token must do the reverse.
    const bool Functions = Token.contains(QStringLiteral("Partition"), Qt::CaseInsensitive);
    EXPECT_EQ(Schema.PartitionFunctions()->Count(), Functions ? 0 : 1);
    EXPECT_EQ(Schema.FileTables()->Count(), Functions ? 1 : 0);
}

// The loaders' own names (one with a blank, stored quoted as the load filter
// page stores it), and the older spellings projects may still hold.
INSTANTIATE_TEST_SUITE_P(Tokens, RenamedKindFilterTest,
    ::testing::Values("{PartitionFunctions}", "{PartitionFunction}", "\"{File Table}\"", "\"{file table}\"",
        "{FileTable}"));

} // namespace object_load_filter_test
