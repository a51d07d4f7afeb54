/*
 * Tests the free functions that turn schema data into the texts and scripts shown by schema-view
 * actions: the dependency list, the dialect of a schema, the dependency-analysis run, the
 * star-view script and the replication scripts. Dependency rows are built from plain specs into a
 * list named "Depends", and the dependency fixture holds the object list and the schema list the
 * texts are read from. The star-view fixture registers the SQL Server script classes and picks an
 * options type before any script is generated, and its tests compare results against scripts made
 * one object at a time.
 */
#include "ui/schema/schema_view_action_texts.h"

#include "core/class_registry.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/definition.h"
#include "model/dependency.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/replication.h"
#include "project/analysis/complex_depend_analysis.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_script_factory.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace schema_view_action_texts_test {

namespace {

// One dependency row: the referencing object's ID and name, and the ID and name of the object it
// refers to.
struct TDependSpec {
    int ReferencingID;
    const char* ReferencingName;
    int ReferencedID;
    const char* ReferencedName;
};

// Rows are added in spec order, and the expected texts list dependents in that order (20 before
// 21).
std::unique_ptr<TBaseList> Dependencies(std::initializer_list<TDependSpec> Specs)
{
    auto list = std::make_unique<TBaseList>(QStringLiteral("Depends"));
    for (const TDependSpec& spec : Specs) {
        auto dependency = std::make_unique<TDependency>();
        dependency->ReferencingID = spec.ReferencingID;
        dependency->ReferencingName = QString::fromUtf8(spec.ReferencingName);
        dependency->ReferencedID = spec.ReferencedID;
        dependency->ReferencedName = QString::fromUtf8(spec.ReferencedName);
        list->Add(std::move(dependency));
    }
    return list;
}

// Sets both name and ID, because the dependency texts match the object's rows by its ID (12 for
// orders).
void Name(TBaseTable& Table, const char* Name, int ID)
{
    Table.SetName(QString::fromUtf8(Name));
    Table.SetID(ID);
}

// Orders (12) is read by two views and a procedure, and reads customers (7).
class DependsListTest : public ::testing::Test {
protected:
    // Rows 30 and 31 refer to 112 and 120, whose digits hold "12", for the find-box test. Row 32
    // refers to p_orders (21), a dependent of a dependent, which the orders list leaves out.
    std::unique_ptr<TBaseList> FDepends = Dependencies({
        {20, "dbo.v_orders", 12, "dbo.orders"},
        {21, "dbo.p_orders", 12, "dbo.orders"},
        {12, "dbo.orders", 7, "dbo.customers"},
        {30, "dbo.v_big", 112, "dbo.lines"},
        {31, "dbo.v_more", 120, "dbo.notes"},
        {32, "dbo.v_other", 21, "dbo.p_orders"},
    });
    // Schema rows: the one whose referencing ID is 12 gives orders its "Depends on Schema dbo"
    // line.
    std::unique_ptr<TBaseList> FSchemaDepends = Dependencies({{12, "dbo.orders", 1, "dbo"}, {7, "customers", 1, "dbo"}});
};

// Dependents are the rows whose referenced ID is 12 (20 and 21). Dependencies are the rows whose
// referencing ID is 12 (7). The schema line comes last.
TEST_F(DependsListTest, ListsTheDependentsThenTheDependencies)
{
    TBaseTable orders;
    Name(orders, "orders", 12);
    const QString name = orders.DisplayName();

    EXPECT_EQ(DependsListText(FDepends.get(), FSchemaDepends.get(), orders, ctSqlSvr, QStringLiteral("orders")),
              QStringLiteral("Objects that Depend on %1 (12)\r\n20) dbo.v_orders\r\n21) dbo.p_orders\r\n\r\n"
                             "Objects on which %1 (12) depends\r\n7) dbo.customers\r\nDepends on Schema dbo\r\n")
                  .arg(name));
}

// ID 99 is on no row, so each side prints its own "none" message, and the two are worded
// differently.
TEST_F(DependsListTest, SaysWhenThereIsNothingOnEitherSide)
{
    TBaseTable lonely;
    Name(lonely, "lonely", 99);
    const QString name = lonely.DisplayName();

    EXPECT_EQ(DependsListText(FDepends.get(), nullptr, lonely, ctSqlSvr, QString()),
              QStringLiteral("Objects that Depend on %1 (99)\r\nNo Dependents found\r\n"
                             "Objects on which %1 (99) depends\r\nNo dependents\r\n")
                  .arg(name));
    // Without the analysis's list there are no sections.
    EXPECT_EQ(DependsListText(nullptr, FSchemaDepends.get(), lonely, ctSqlSvr, QString()), QString());
}

// With "12" as the find text, the sections give way to every row whose referenced ID holds those
// digits: 12 twice, 112 and 120. Row 32 (21) and row 12 (7) drop out. The object's own ID, 5,
// plays no part.
TEST_F(DependsListTest, ANumberInTheFindBoxListsEveryReferencedIdentifierHoldingIt)
{
    TBaseTable any;
    Name(any, "any", 5);

    EXPECT_EQ(DependsListText(FDepends.get(), FSchemaDepends.get(), any, ctSqlSvr, QStringLiteral("12")),
              QStringLiteral("20) dbo.v_orders is referring to 12) dbo.orders\r\n"
                             "21) dbo.p_orders is referring to 12) dbo.orders\r\n"
                             "30) dbo.v_big is referring to 112) dbo.lines\r\n"
                             "31) dbo.v_more is referring to 120) dbo.notes\r\n"));
    // A number found in no referenced ID gives an empty text.
    EXPECT_EQ(DependsListText(FDepends.get(), nullptr, any, ctSqlSvr, QStringLiteral("999")), QString());
}

// Under Oracle the header has no "(12)" after the name, while the object's rows are still found by
// ID 12.
TEST_F(DependsListTest, OracleNamesTheObjectWithoutItsIdentifierAndMatchesSchemasByQuotedName)
{
    TBaseTable orders;
    Name(orders, "ORDERS", 12);
    orders.SetOwner(QStringLiteral("SHOP"));
    // The schema row has zero IDs and the quoted owner-qualified name as its referencing name, so
    // only a name match can find it.
    auto schemaDepends = Dependencies({{0, orders.OraQuotedName().toUtf8().constData(), 0, "SHOP"}});

    const QString text = DependsListText(FDepends.get(), schemaDepends.get(), orders, ctOracle, QString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Objects that Depend on %1\r\n20) ").arg(orders.DisplayName())))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("7) dbo.customers\r\nDepends on Schema SHOP\r\n"))) << text.toStdString();
}

// A null schema falls back to SQL Server, the same as a SQL Server schema.
TEST(SchemaDialectTest, FollowsTheSchemaFamily)
{
    TMySQLSchema mysql;
    TOracleSchema oracle;
    TSQL2019Schema sqlServer;
    EXPECT_EQ(SchemaDialect(&mysql), ctMySQL);
    EXPECT_EQ(SchemaDialect(&oracle), ctOracle);
    EXPECT_EQ(SchemaDialect(&sqlServer), ctSqlSvr);
    EXPECT_EQ(SchemaDialect(nullptr), ctSqlSvr);
}

// An analysis that fails at its last step, by an error it reports or by
// running out of memory, which it lets through.
class TFailingAnalysis : public TComplexDependAnalysis {
public:
    // OutOfMemory picks which exception RemoveDuplicates throws.
    explicit TFailingAnalysis(bool OutOfMemory) : FOutOfMemory(OutOfMemory) {}

protected:
    void RemoveDuplicates() override
    {
        if (FOutOfMemory) {
            throw std::bad_alloc();
        }
        throw std::runtime_error("the names did not resolve");
    }

private:
    bool FOutOfMemory;
};

// A reported error gives its header, its message and a closing CRLF. bad_alloc gives the
// "untrapped" header followed directly by what(), with no CRLF after it. A run that throws nothing
// gives an empty text and leaves the analysis converting to SQL Server, the schema's family.
TEST(RunDependAnalysisTest, AFailureOpensTheTextWithItsMessage)
{
    TSQL2019Schema schema;
    TFailingAnalysis reported(false);
    const QString text = RunDependAnalysis(reported, &schema, nullptr, nullptr);
    EXPECT_TRUE(text.startsWith(QStringLiteral("An error occured during the dependency list generation.\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the names did not resolve")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));

    TFailingAnalysis untrapped(true);
    EXPECT_EQ(RunDependAnalysis(untrapped, &schema, nullptr, nullptr),
              QStringLiteral("An untrapped error occured during the dependency list generation.\r\n") +
                  QString::fromUtf8(std::bad_alloc().what()));

    TComplexDependAnalysis clean;
    EXPECT_EQ(RunDependAnalysis(clean, &schema, nullptr, nullptr), QString());
    EXPECT_EQ(clean.CvtTo(), ctSqlSvr);
}

// The item is made by the list's own store class and cast to TItem. IDs run from 100 upward by the
// list's count, so three views get 100, 101 and 102.
template <class TItem>
TItem* AddTo(TBaseList* List, const QString& Name, const QString& Definition)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<TItem*>(made.get());
    item->SetName(Name);
    item->SetOwner(QStringLiteral("dbo"));
    item->SetID(List->Count() + 100);
    item->SetDefinition(Definition);
    List->Add(std::move(made));
    return item;
}

class StarViewTest : public ::testing::Test {
protected:
    // Registers the SQL Server script classes and sets the otSSComp options type before any test
    // generates a script.
    StarViewTest()
    {
        RegisterSqlSvrScriptClasses();
        FOptions.SetOptionsType(otSSComp);
    }

    TSQL2019Schema FSchema;
    TOptions FOptions;
};

// v_some selects named columns, so the expected script is style 1 of v_all and v_star only, in
// list order, with one empty line between them.
TEST_F(StarViewTest, TwoStarViewsAreJoinedByAnEmptyLine)
{
    TBaseDefinition* first =
        AddTo<TBaseDefinition>(FSchema.GetViews(), QStringLiteral("v_all"), QStringLiteral("CREATE VIEW dbo.v_all AS SELECT * FROM dbo.t"));
    AddTo<TBaseDefinition>(FSchema.GetViews(), QStringLiteral("v_some"), QStringLiteral("CREATE VIEW dbo.v_some AS SELECT a FROM dbo.t"));
    TBaseDefinition* second =
        AddTo<TBaseDefinition>(FSchema.GetViews(), QStringLiteral("v_star"), QStringLiteral("CREATE VIEW dbo.v_star AS SELECT t.* FROM dbo.t"));
    QString one;
    GenScriptOfStyle(1, first, one, &FSchema, &FOptions);
    QString two;
    GenScriptOfStyle(1, second, two, &FSchema, &FOptions);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    EXPECT_TRUE(one.contains(QStringLiteral("v_all")));

    EXPECT_EQ(StarViewScript(&FSchema, &FOptions), one + QStringLiteral("\r\n\r\n") + two);
}

TEST_F(StarViewTest, NoStarGivesNoScript)
{
    AddTo<TBaseDefinition>(FSchema.GetViews(), QStringLiteral("v_some"), QStringLiteral("CREATE VIEW dbo.v_some AS SELECT a, b FROM dbo.t"));
    EXPECT_EQ(StarViewScript(&FSchema, &FOptions), QString());
}

// With no publisher flag, the drop text is a not-configured notice. After one article is added
// under publisher ShopPub, the drop text names sp_droparticle and the publication, and the create
// text names sp_addarticle. A MySQL schema gives a pair of empty strings.
TEST_F(StarViewTest, ReplicationScriptsComeFromTheScriptManager)
{
    const auto [drop, create] = ReplicationScripts(&FSchema, &FOptions);
    EXPECT_TRUE(drop.contains(QStringLiteral("not configured for replication"))) << drop.toStdString();

    FSchema.IsPublisher = true;
    TSQLRepArticle* article = FSchema.PublisherInfo()->AddArticle();
    article->PubName = QStringLiteral("ShopPub");
    article->ArtName = QStringLiteral("orders");
    article->Source_Table_Schema = QStringLiteral("dbo");
    article->Source_Table = QStringLiteral("orders");
    const auto [dropArticles, createArticles] = ReplicationScripts(&FSchema, &FOptions);
    EXPECT_TRUE(dropArticles.contains(QStringLiteral("sp_droparticle")) && dropArticles.contains(QStringLiteral("ShopPub")))
        << dropArticles.toStdString();
    EXPECT_TRUE(createArticles.contains(QStringLiteral("sp_addarticle"))) << createArticles.toStdString();

    TMySQLSchema mysql;
    EXPECT_EQ(ReplicationScripts(&mysql, &FOptions), (std::pair<QString, QString>{}));
}

} // namespace

}  // namespace schema_view_action_texts_test
