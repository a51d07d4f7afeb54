/*
 * Tests TComplexDependAnalysis::Load. It reads a schema's objects and the text of its views,
 * procedures, functions, triggers, defaults and computed columns. It resolves the names it finds
 * against the schema and attaches the records as ComplexDependencyList and SchemaDependList.
 * Helpers build schemas in memory through each list's own item class, and results are compared as
 * "referencing -> referenced kind" lines. Two subclasses override virtual steps: one notes which
 * text extractor is made, the other throws once at a chosen step. Together they cover the
 * extractor chosen by dialect and option, and the labels, alerts and result Load gives when a step
 * throws.
 */
#include "project/analysis/complex_depend_analysis.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "core/string_list_ex.h"
#include "model/column.h"
#include "model/definition.h"
#include "model/dependency.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/principals.h"
#include "model/sequence.h"
#include "model/udt.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "core/qstring_printer.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "sqltext/dependency_extract.h"
#include "sqltext/dependency_extract2.h"
#include "sqltext/ora_dependency_extract.h"

#include <QMetaEnum>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace complex_depend_analysis_test {

namespace {

template <class T>
std::unique_ptr<T> MakeSchema()
{
    return std::make_unique<T>();
}

// A new item of the list's own item class, so that every schema level gets
// the objects its loader would make.
template <class T>
T& AddNew(TBaseList* List)
{
    // The item comes from the list's StoreClass, so each schema level's list makes its own item
    // class. The throw turns a wrong T into a test failure instead of a null reference.
    std::unique_ptr<TPersistent> made = TBaseList::GetNewObject(*List->StoreClass());
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("the list's item class is not the one the test expects");
    }
    List->Add(std::move(made));
    return *item;
}

template <class T>
T& AddObject(TBaseList* List, int ID, const QString& Owner, const QString& Name)
{
    // Sets the ID, owner and name that the records and lookups use.
    T& object = AddNew<T>(List);
    object.SetID(ID);
    object.SetOwner(Owner);
    object.SetName(Name);
    return object;
}

TBaseDefinition& AddCode(TBaseList* List, int ID, const QString& Owner, const QString& Name, const QString& Text)
{
    auto& code = AddObject<TBaseDefinition>(List, ID, Owner, Name);
    code.SetDefinition(Text);
    return code;
}

TColumn& AddColumn(TBaseTable& Table, const QString& Name)
{
    auto& column = AddNew<TColumn>(Table.Columns());
    column.SetColName(Name);
    // ColPos is the count after adding, so the first column gets 1.
    column.SetColPos(Table.Columns()->Count());
    return column;
}

QString KindText(TDepType Kind)
{
    // Gives the enumerator's name, such as dtStd, through Qt's meta-object data for TDepType.
    return QString::fromLatin1(QMetaEnum::fromType<TDepType>().valueToKey(Kind));
}

// "referencing -> referenced kind" for each record, in list order.
QStringList Records(const TBaseList* List)
{
    QStringList texts;
    // A null list gives an empty result, since a failed Load leaves the lists unset.
    for (int i = 0; List && i < List->Count(); ++i) {
        const auto* dep = List->ItemAs<TDependency>(i);
        texts << dep->ReferencingName + QLatin1String(" -> ") + dep->ReferencedName + QLatin1Char(' ')
                     + KindText(dep->DependType);
    }
    return texts;
}

QStringList ObjectRecords(const TSchema& Schema)
{
    return Records(Schema.ComplexDependencyList());
}

QStringList AlertTexts(const TSchema& Schema)
{
    QStringList texts;
    for (int i = 0; i < Schema.SchemaAlerts()->Count(); ++i) {
        texts << Schema.SchemaAlerts()->Items(i)->Msg;
    }
    return texts;
}

// Makes a fresh analysis for each call and sets the target and source dialects. It fails the test
// on any ErrMsg and hands the Load result back for the caller to assert.
bool Analyse(TSchema& Schema, TCvtType Dialect = ctSqlSvr, TCvtType From = ctSqlSvr,
             const TOptions* Options = nullptr)
{
    TComplexDependAnalysis analysis;
    analysis.SetCvtTo(Dialect);
    analysis.SetCvtFrom(From);
    const bool result = analysis.Load(&Schema, Options, nullptr);
    EXPECT_EQ(analysis.ErrMsg(), QString());
    return result;
}

// A SQL Server 2016 schema with the database schemas dbo and Sales and a
// table dbo.T.
class SqlServerAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schema IDs matter: the role test expects the ID 5 of Sales, negated.
        AddObject<TDBSchema>(Schema->Schemas(), 1, {}, QStringLiteral("dbo"));
        AddObject<TDBSchema>(Schema->Schemas(), 5, {}, QStringLiteral("Sales"));
        Table = &AddObject<TBaseTable>(Schema->Tables(), 10, QStringLiteral("dbo"), QStringLiteral("T"));
    }

    // Each test gets a new schema, since gtest builds the fixture anew for every test.
    std::unique_ptr<TSQL2016Schema> Schema = MakeSchema<TSQL2016Schema>();
    TBaseTable* Table = nullptr;
};

TEST_F(SqlServerAnalysisTest, ViewsNamingTheTableWithAndWithoutOwnerEachGetOneRecord)
{
    AddCode(Schema->Views(), 20, QStringLiteral("dbo"), QStringLiteral("V1"),
            QStringLiteral("CREATE VIEW dbo.V1 AS SELECT a FROM dbo.T"));
    AddCode(Schema->Views(), 21, QStringLiteral("dbo"), QStringLiteral("V2"),
            QStringLiteral("CREATE VIEW dbo.V2 AS SELECT a FROM T"));
    ASSERT_TRUE(Analyse(*Schema));
    // The unqualified T in V2 resolves to dbo.T just as dbo.T does in V1, and each view keeps a
    // record of its own.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.V1 -> dbo.T dtStd", "dbo.V2 -> dbo.T dtStd"}));
}

TEST_F(SqlServerAnalysisTest, ProcedureNamingOneTableThreeTimesGetsOneRecord)
{
    AddCode(Schema->Procedures(), 30, QStringLiteral("dbo"), QStringLiteral("P"),
            QStringLiteral("CREATE PROCEDURE dbo.P AS\r\nSELECT a FROM dbo.T\r\n"
                           "UPDATE T SET a = 1\r\nDELETE FROM [dbo].[T] WHERE a = 2"));
    ASSERT_TRUE(Analyse(*Schema));
    // dbo.T, T and [dbo].[T] in one text all resolve to the same table and collapse into a single
    // record.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.P -> dbo.T dtStd"}));
}

// A doubled "]" in a bracketed name is one character of the name the
// older reader records, so the table is found.
TEST_F(SqlServerAnalysisTest, NameWithADoubledBracketFindsItsTableThroughTheOlderReader)
{
    AddObject<TBaseTable>(Schema->Tables(), 11, QStringLiteral("dbo"), QStringLiteral("T]x"));
    AddCode(Schema->Views(), 20, QStringLiteral("dbo"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW dbo.V AS SELECT a FROM [dbo].[T]]x] JOIN [Tx] ON 1 = 1"));
    TOptions options;
    // The legacy flag lives in the options' load options and makes Load use the older extractor;
    // [Tx] names no table and adds nothing.
    options.SetOptionsType(otSSComp);
    options.LoadOptions()->LegacyDependManager = true;
    ASSERT_TRUE(Analyse(*Schema, ctSqlSvr, ctSqlSvr, &options));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.V -> dbo.T]x dtStd"}));
}

TEST_F(SqlServerAnalysisTest, UnknownNameGivesNoRecord)
{
    AddCode(Schema->Views(), 20, QStringLiteral("dbo"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW dbo.V AS SELECT a FROM dbo.Missing"));
    ASSERT_TRUE(Analyse(*Schema));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList());
}

TEST_F(SqlServerAnalysisTest, ColumnOfUserTypeGivesUDTRecordAndTheTypesRuleOnlyFromSqlServer)
{
    auto& type = AddObject<TUDT>(Schema->UDTs(), 50, QStringLiteral("dbo"), QStringLiteral("Phone"));
    type.RuleID = 60;
    type.RuleOwner = QStringLiteral("dbo");
    type.RuleName = QStringLiteral("PhoneRule");
    // The column's UDTType holds the ID of the user type, 50, which links T to Phone.
    AddColumn(*Table, QStringLiteral("Home")).UDTType = 50;

    ASSERT_TRUE(Analyse(*Schema));
    EXPECT_EQ(ObjectRecords(*Schema),
              QStringList({"dbo.T -> dbo.Phone dtUDT", "dbo.Phone -> dbo.PhoneRule dtRule"}));

    // A second Load on the same schema replaces the records. With MySQL as the source, the type's
    // rule record is left out.
    ASSERT_TRUE(Analyse(*Schema, ctSqlSvr, ctMySQL));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.T -> dbo.Phone dtUDT"}));
}

TEST_F(SqlServerAnalysisTest, TriggerForeignKeyAndBoundDefaultAreRecorded)
{
    auto& trigger = AddCode(Table->Triggers(), 11, QStringLiteral("dbo"), QStringLiteral("trT"), {});
    trigger.SetDefinition(QStringLiteral("CREATE TRIGGER dbo.trT ON dbo.T AFTER INSERT AS SET NOCOUNT ON"));
    auto& customers = AddObject<TBaseTable>(Schema->Tables(), 12, QStringLiteral("dbo"), QStringLiteral("C"));
    // The foreign key points at the referenced table object itself, not at its name.
    AddNew<TForeignKey>(Table->ForeignKeys()).RefTable = &customers;
    auto& column = AddColumn(*Table, QStringLiteral("State"));
    column.DefaultID = 70;
    column.SetDefaultOwner(QStringLiteral("dbo"));
    column.SetDefaultName(QStringLiteral("DefState"));

    ASSERT_TRUE(Analyse(*Schema));
    const QStringList records = ObjectRecords(*Schema);
    // Only membership is checked here, not order or count, and the whole list is printed on
    // failure.
    EXPECT_TRUE(records.contains("dbo.T -> dbo.C dtFK")) << records.join(u'|').toStdString();
    EXPECT_TRUE(records.contains("dbo.T -> dbo.DefState dtDefault")) << records.join(u'|').toStdString();
    // Trigger text that names its own table still gives just one record for that pair, whatever
    // its kind.
    EXPECT_EQ(records.filter(QStringLiteral("dbo.trT -> dbo.T")).size(), 1) << records.join(u'|').toStdString();
}

TEST_F(SqlServerAnalysisTest, TriggerWithoutTextGivesTriggerRecord)
{
    AddCode(Table->Triggers(), 11, QStringLiteral("dbo"), QStringLiteral("trT"), {});
    ASSERT_TRUE(Analyse(*Schema));
    // A trigger without text still depends on its table, and that record's kind is dtTrigger.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.trT -> dbo.T dtTrigger"}));
}

TEST_F(SqlServerAnalysisTest, ComputedColumnAndDefaultFindTheirFunctionsThroughTheTableText)
{
    AddCode(Schema->Functions(), 80, QStringLiteral("dbo"), QStringLiteral("fnTotal"),
            QStringLiteral("CREATE FUNCTION dbo.fnTotal(@a int) RETURNS int AS BEGIN RETURN @a END"));
    AddCode(Schema->Functions(), 81, QStringLiteral("dbo"), QStringLiteral("fnNow"),
            QStringLiteral("CREATE FUNCTION dbo.fnNow() RETURNS int AS BEGIN RETURN 1 END"));
    auto& total = AddColumn(*Table, QStringLiteral("Total"));
    total.Computed = true;
    total.ComputedValue = QStringLiteral("([dbo].[fnTotal]([a]))");
    // No code object names either function; both are found through the computed value and the
    // default, in column order.
    AddColumn(*Table, QStringLiteral("Created")).DefaultValue = QStringLiteral("((dbo.fnNow()))");

    ASSERT_TRUE(Analyse(*Schema));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.T -> dbo.fnTotal dtStd", "dbo.T -> dbo.fnNow dtStd"}));
}

TEST_F(SqlServerAnalysisTest, TableTextNamesItsFullTextCatalogAndXMLSchemaCollection)
{
    AddObject<TBaseObject>(Schema->Catalogs(), 200, {}, QStringLiteral("FTC"));
    // The catalog has no owner, so its record names it as FTC alone, while the collection is named
    // with its owner, Sales.
    AddObject<TBaseObject>(Schema->XMLSchemaCollections(), 210, QStringLiteral("Sales"), QStringLiteral("Coll"));
    AddNew<TFullTextIndex>(Table->FullTextIndexes()).Catalog = QStringLiteral("FTC");
    // AddNew checks that the list's column class is a TSQLColumn, which has the collection fields.
    auto& xml = AddNew<TSQLColumn>(Table->Columns());
    xml.SetColName(QStringLiteral("Doc"));
    xml.CollectionOwner = QStringLiteral("Sales");
    xml.CollectionName = QStringLiteral("Coll");

    ASSERT_TRUE(Analyse(*Schema));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.T -> FTC dtStd", "dbo.T -> Sales.Coll dtStd"}));
}

TEST_F(SqlServerAnalysisTest, ObjectOwnedBySalesDependsOnItsSchemaAndDboOnNothing)
{
    AddCode(Schema->Views(), 20, QStringLiteral("Sales"), QStringLiteral("V"), QStringLiteral("SELECT 1"));
    AddCode(Schema->Views(), 21, QStringLiteral("dbo"), QStringLiteral("W"), QStringLiteral("SELECT 1"));
    ASSERT_TRUE(Analyse(*Schema));
    // Schema records go to SchemaDependList, not to ComplexDependencyList, and an object owned by
    // dbo gives none.
    EXPECT_EQ(Records(Schema->SchemaDependList()), QStringList({"Sales.V -> Sales dtSchema"}));
}

TEST_F(SqlServerAnalysisTest, SchemaOwnedByRoleGivesRoleRecordWithTheNegatedSchemaID)
{
    // Index 1 is Sales, the second schema added in SetUp; giving it the principal R makes role R
    // its owner.
    Schema->Schemas()->ItemAs<TDBSchema>(1)->SetPrincipal(QStringLiteral("R"));
    AddObject<TRole>(Schema->Roles(), 100, {}, QStringLiteral("R"));
    ASSERT_TRUE(Analyse(*Schema));
    const TBaseList* deps = Schema->ComplexDependencyList();
    ASSERT_EQ(deps->Count(), 1);
    const auto* dep = deps->ItemAs<TDependency>(0);
    EXPECT_EQ(dep->DependType, dtRole);
    EXPECT_EQ(dep->ReferencingID, 100);
    // The referenced side is the schema Sales, with its ID 5 written as -5.
    EXPECT_EQ(dep->ReferencedID, -5);
    EXPECT_EQ(dep->ReferencedName, "Sales");
}

TEST_F(SqlServerAnalysisTest, SequenceOfUserTypeGivesUDTRecordAndOfSystemTypeNone)
{
    AddObject<TUDT>(Schema->UDTs(), 50, QStringLiteral("dbo"), QStringLiteral("Counter"));
    auto& own = AddObject<TBaseSequence>(Schema->Sequences(), 90, QStringLiteral("dbo"), QStringLiteral("S1"));
    own.UserType = QStringLiteral("dbo");
    // UserType holds the type's owner and SysType its name. With the owner sys, S2 names no user
    // type and gets no record, although dbo.Counter exists.
    own.SysType = QStringLiteral("Counter");
    auto& sys = AddObject<TBaseSequence>(Schema->Sequences(), 91, QStringLiteral("dbo"), QStringLiteral("S2"));
    sys.UserType = QStringLiteral("sys");
    sys.SysType = QStringLiteral("Counter");
    ASSERT_TRUE(Analyse(*Schema));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"dbo.S1 -> dbo.Counter dtUDT"}));
}

TEST_F(SqlServerAnalysisTest, PartitionSchemeRecordsItsFunction)
{
    AddObject<TPartitionFunction>(Schema->PartitionFunctions(), 95, {}, QStringLiteral("PF"));
    // The scheme names its function in another case, pf, and still finds PF.
    AddObject<TPartitionScheme>(Schema->PartitionSchemes(), 96, {}, QStringLiteral("PS")).FunctionName =
        QStringLiteral("pf");
    ASSERT_TRUE(Analyse(*Schema));
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"PS -> PF dtStd"}));
}

// The extractor the analysis makes for each text, by dialect and load
// option.
struct ExtractorCase {
    TCvtType Dialect;
    bool Legacy;
    const char* Expected;
};

// Prints the dialect as its number, then the legacy flag and the expected label.
void PrintTo(const ExtractorCase& Case, std::ostream* os)
{
    *os << "dialect " << Case.Dialect << (Case.Legacy ? " legacy" : "") << " -> " << Case.Expected;
}

// Notes the kind of every extractor the analysis makes.
class ExtractorProbe : public TComplexDependAnalysis {
public:
    // Lets the base class make the extractor and notes its kind before returning it, so the
    // analysis otherwise runs as usual.
    std::unique_ptr<TBaseDependencyExtract> GenerateDA() const override
    {
        std::unique_ptr<TBaseDependencyExtract> made = TComplexDependAnalysis::GenerateDA();
        const TBaseDependencyExtract* p = made.get();
        // The casts are tried in this order, and the first that succeeds decides the label.
        Made << (dynamic_cast<const TOraDependencyExtract*>(p)    ? "oracle"
                 : dynamic_cast<const TDependencyExtract*>(p)     ? "legacy"
                 : dynamic_cast<const TDependencyExtract2*>(p)    ? "current"
                                                                  : "other");
        return made;
    }

    // Mutable because GenerateDA is const.
    mutable QStringList Made;
};

class ExtractorChoiceTest : public ::testing::TestWithParam<ExtractorCase> {};

TEST_P(ExtractorChoiceTest, FollowsDialectAndLoadOption)
{
    TOptions options;
    options.SetOptionsType(otSSComp);
    options.LoadOptions()->LegacyDependManager = GetParam().Legacy;
    auto schema = MakeSchema<TSQL2016Schema>();
    AddCode(schema->Views(), 1, {}, QStringLiteral("V"), QStringLiteral("SELECT 1"));
    // The view's text and the table's default text each need an extractor, so every Load makes two
    // of the same kind.
    AddColumn(AddObject<TBaseTable>(schema->Tables(), 2, {}, QStringLiteral("T")), QStringLiteral("a"))
        .DefaultValue = QStringLiteral("(1)");

    ExtractorProbe probe;
    probe.SetCvtTo(GetParam().Dialect);
    ASSERT_TRUE(probe.Load(schema.get(), &options, nullptr));
    // Oracle gets its own extractor either way; for the other dialects the legacy flag picks
    // between the legacy and the current one.
    EXPECT_EQ(probe.Made, QStringList({GetParam().Expected, GetParam().Expected}));
}

INSTANTIATE_TEST_SUITE_P(Dialects, ExtractorChoiceTest, ::testing::Values(
    ExtractorCase{ctSqlSvr, false, "current"},
    ExtractorCase{ctSqlSvr, true, "legacy"},
    ExtractorCase{ctMySQL, false, "current"},
    ExtractorCase{ctMySQL, true, "legacy"},
    ExtractorCase{ctOracle, false, "oracle"},
    ExtractorCase{ctOracle, true, "oracle"}));

TEST(ExtractorChoice, WithoutOptionsTakesTheCurrentExtractor)
{
    auto schema = MakeSchema<TSQL2016Schema>();
    AddCode(schema->Views(), 1, {}, QStringLiteral("V"), QStringLiteral("SELECT 1"));
    ExtractorProbe probe;
    // Null options are accepted and give the current extractor; only the view's text needs one
    // here.
    ASSERT_TRUE(probe.Load(schema.get(), nullptr, nullptr));
    EXPECT_EQ(probe.Made, QStringList({"current"}));
}

TEST(SqlServer2000Analysis, ResolvesThroughDboAndRecordsBoundRulesWithoutSchemaDependencies)
{
    auto schema = MakeSchema<TSQL2000Schema>();
    auto& table = AddObject<TBaseTable>(schema->Tables(), 10, QStringLiteral("dbo"), QStringLiteral("T"));
    auto& column = AddColumn(table, QStringLiteral("Code"));
    column.RuleID = 40;
    column.RuleOwner = QStringLiteral("dbo");
    column.RuleName = QStringLiteral("CodeRule");
    AddCode(schema->Views(), 20, QStringLiteral("sales"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW sales.V AS SELECT Code FROM T"));
    ASSERT_TRUE(Analyse(*schema));
    // The 2000 schema resolves the plain T in sales.V through dbo, and the column's bound rule
    // gives T -> CodeRule. The owner sales gives no schema record.
    EXPECT_EQ(ObjectRecords(*schema), QStringList({"dbo.T -> dbo.CodeRule dtRule", "sales.V -> dbo.T dtStd"}));
    EXPECT_EQ(Records(schema->SchemaDependList()), QStringList());
}

// One object that names itself, by dialect.
struct SelfCase {
    TCvtType Dialect;
    int Records;
};

void PrintTo(const SelfCase& Case, std::ostream* os)
{
    *os << "dialect " << Case.Dialect;
}

class SelfReferenceTest : public ::testing::TestWithParam<SelfCase> {};

TEST_P(SelfReferenceTest, IsRecordedOnlyOutsideSqlServer)
{
    std::unique_ptr<TBaseSchema> schema;
    switch (GetParam().Dialect) {
    case ctSqlSvr: schema = MakeSchema<TSQL2016Schema>(); break;
    case ctMySQL: schema = MakeSchema<TMySQLSchema>(); break;
    case ctOracle: schema = MakeSchema<TOracle12Schema>(); break;
    }
    AddCode(schema->Views(), 30, {}, QStringLiteral("V"), QStringLiteral("CREATE VIEW V AS SELECT * FROM V"));
    ASSERT_TRUE(Analyse(*schema, GetParam().Dialect));
    // SQL Server drops a view's record on itself, while MySQL and Oracle keep it.
    EXPECT_EQ(schema->ComplexDependencyList()->Count(), GetParam().Records)
        << ObjectRecords(*schema).join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialects, SelfReferenceTest, ::testing::Values(
    SelfCase{ctSqlSvr, 0}, SelfCase{ctMySQL, 1}, SelfCase{ctOracle, 1}));

TEST(MySQLAnalysis, ReducesReferencesToTheirLastPartAndFindsOwnedObjects)
{
    auto schema = MakeSchema<TMySQLSchema>();
    AddObject<TBaseTable>(schema->Tables(), 1, {}, QStringLiteral("orders"));
    AddObject<TBaseTable>(schema->Tables(), 2, QStringLiteral("shop"), QStringLiteral("items"));
    AddCode(schema->Views(), 3, {}, QStringLiteral("v"),
            QStringLiteral("CREATE VIEW v AS SELECT * FROM `shop`.`orders` JOIN shop.items ON 1 = 1"));
    ASSERT_TRUE(Analyse(*schema, ctMySQL));
    // `shop`.`orders` resolves to the unowned orders, and shop.items to the table owned by shop.
    EXPECT_EQ(ObjectRecords(*schema), QStringList({"v -> orders dtStd", "v -> shop.items dtStd"}));
}

// A table whose name holds the closing quote of its quoting, which the
// view's text writes twice.
struct QuotedNameCase {
    TCvtType Dialect;
    QString Owner;
    QString Table;
    QString ViewText;
    QString Record;
};

void PrintTo(const QuotedNameCase& Case, std::ostream* os)
{
    *os << Case.ViewText.toStdString();
}

class QuotedNameTest : public ::testing::TestWithParam<QuotedNameCase> {};

TEST_P(QuotedNameTest, FindsTheTableItNames)
{
    const QuotedNameCase& c = GetParam();
    std::unique_ptr<TBaseSchema> schema;
    // MySQL cases get a MySQL schema, and the other case dialect here, SQL Server, gets a 2016
    // schema.
    if (c.Dialect == ctMySQL) {
        schema = MakeSchema<TMySQLSchema>();
    } else {
        schema = MakeSchema<TSQL2016Schema>();
    }
    AddObject<TBaseTable>(schema->Tables(), 1, c.Owner, c.Table);
    AddCode(schema->Views(), 2, c.Owner, QStringLiteral("v"), c.ViewText);
    ASSERT_TRUE(Analyse(*schema, c.Dialect));
    // Each dialect's closing quote, doubled inside a name, stands for one character, so the text
    // finds T]x, d"e or a`b.
    EXPECT_EQ(ObjectRecords(*schema), QStringList({c.Record}));
}

INSTANTIATE_TEST_SUITE_P(Dialects, QuotedNameTest, ::testing::Values(
    QuotedNameCase{ctSqlSvr, "dbo", "T]x", "CREATE VIEW dbo.v AS SELECT a FROM [dbo].[T]]x]", "dbo.v -> dbo.T]x dtStd"},
    QuotedNameCase{ctSqlSvr, "dbo", "T]x", "CREATE VIEW dbo.v AS SELECT a FROM [T]]x]", "dbo.v -> dbo.T]x dtStd"},
    QuotedNameCase{ctSqlSvr, "dbo", "d\"e", "CREATE VIEW dbo.v AS SELECT a FROM dbo.\"d\"\"e\"",
                   "dbo.v -> dbo.d\"e dtStd"},
    QuotedNameCase{ctMySQL, {}, "a`b", "CREATE VIEW v AS SELECT * FROM `shop`.`a``b`", "v -> a`b dtStd"}));

// An Oracle schema of the owner HR.
class OracleAnalysisTest : public ::testing::Test {
protected:
    std::unique_ptr<TOracle12Schema> Schema = MakeSchema<TOracle12Schema>();
};

// Expected value: the reference lookup3 hashlittle, initval 0, over the
// UTF-16LE bytes of "HR"."EMP".
TEST_F(OracleAnalysisTest, ObjectWithoutIDIsKeyedByTheHashOfItsName)
{
    // The table has the ID 0, and the unquoted emp in the view still matches EMP.
    AddObject<TBaseTable>(Schema->Tables(), 0, QStringLiteral("HR"), QStringLiteral("EMP"));
    AddCode(Schema->Views(), 7, QStringLiteral("HR"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW V AS SELECT * FROM emp"));
    ASSERT_TRUE(Analyse(*Schema, ctOracle));
    const TBaseList* deps = Schema->ComplexDependencyList();
    ASSERT_EQ(deps->Count(), 1);
    const auto* dep = deps->ItemAs<TDependency>(0);
    // Oracle records name both sides as a quoted owner and a quoted name.
    EXPECT_EQ(dep->ReferencingName, "\"HR\".\"V\"");
    // The view's own ID, 7, is kept as given.
    EXPECT_EQ(dep->ReferencingID, 7);
    EXPECT_EQ(dep->ReferencedName, "\"HR\".\"EMP\"");
    EXPECT_EQ(static_cast<quint32>(dep->ReferencedID), 0x60c03abfu);
}

TEST_F(OracleAnalysisTest, NameWithItsOwnerResolvesInThatOwner)
{
    AddObject<TBaseTable>(Schema->Tables(), 1, QStringLiteral("SCOTT"), QStringLiteral("DEPT"));
    AddCode(Schema->Views(), 2, QStringLiteral("HR"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW V AS SELECT * FROM scott.dept"));
    ASSERT_TRUE(Analyse(*Schema, ctOracle));
    // The owner written in the text, scott, takes the place of the view's owner HR, and both parts
    // match the upper-case stored names.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"\"HR\".\"V\" -> \"SCOTT\".\"DEPT\" dtStd"}));
}

// A doubled double quote in a quoted name is one character of the name,
// as in the object's own quoted name.
TEST_F(OracleAnalysisTest, NameWithADoubledQuoteResolvesToItsObject)
{
    AddObject<TBaseTable>(Schema->Tables(), 1, QStringLiteral("HR"), QStringLiteral("Emp\"s"));
    AddObject<TBaseTable>(Schema->Tables(), 3, QStringLiteral("HR"), QStringLiteral("EMPS"));
    AddCode(Schema->Views(), 2, QStringLiteral("HR"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW V AS SELECT * FROM \"Emp\"\"s\" a, hr.\"Emp\"\"s\" b"));
    ASSERT_TRUE(Analyse(*Schema, ctOracle));
    // Both references, with and without hr., resolve to Emp"s with ID 1 rather than EMPS, and
    // merge into one record.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"\"HR\".\"V\" -> \"HR\".\"Emp\"s\" dtStd"}));
    EXPECT_EQ(Schema->ComplexDependencyList()->ItemAs<TDependency>(0)->ReferencedID, 1);
}

// Records name Oracle objects in their own case: "emp" is another object
// than EMP, and the script's order matches names exactly.
TEST_F(OracleAnalysisTest, NamesKeepTheirCase)
{
    AddObject<TBaseTable>(Schema->Tables(), 1, QStringLiteral("HR"), QStringLiteral("\"emp\""));
    AddCode(Schema->Views(), 2, QStringLiteral("HR"), QStringLiteral("\"Staff\""),
            QStringLiteral("CREATE VIEW \"Staff\" AS SELECT * FROM \"emp\""));
    ASSERT_TRUE(Analyse(*Schema, ctOracle));
    // The stored table name already includes its quotes, and the record does not quote it a second
    // time.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"\"HR\".\"Staff\" -> \"HR\".\"emp\" dtStd"}));
}

TEST_F(OracleAnalysisTest, PackageMemberResolvesToItsPackage)
{
    AddObject<TBaseDefinition>(Schema->Packages(), 1, QStringLiteral("HR"), QStringLiteral("PKG"));
    AddCode(Schema->Views(), 2, QStringLiteral("HR"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW V AS SELECT pkg.fn(1) AS x FROM dual"));
    ASSERT_TRUE(Analyse(*Schema, ctOracle));
    // pkg.fn resolves to the package PKG, while dual names no object in the schema and adds
    // nothing.
    EXPECT_EQ(ObjectRecords(*Schema), QStringList({"\"HR\".\"V\" -> \"HR\".\"PKG\" dtStd"}));
}

TEST_F(OracleAnalysisTest, ServerRecordsAreMergedWithoutDuplicates)
{
    AddObject<TBaseTable>(Schema->Tables(), 1, QStringLiteral("HR"), QStringLiteral("EMP"));
    AddCode(Schema->Views(), 2, QStringLiteral("HR"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW V AS SELECT * FROM EMP"));
    // Adds a record as the server would report it, with only the names and IDs set.
    const auto serverRecord = [&](const QString& Referencing, int ReferencingID) {
        auto dep = std::make_unique<TDependency>();
        dep->ReferencingName = Referencing;
        dep->ReferencingID = ReferencingID;
        dep->ReferencedName = QStringLiteral("\"HR\".\"EMP\"");
        dep->ReferencedID = 1;
        Schema->DependencyList()->Add(std::move(dep));
    };
    // The server's record for V, spelled in lower case, matches the analysed V -> EMP and is not
    // added again.
    serverRecord(QStringLiteral("\"hr\".\"v\""), 2);
    serverRecord(QStringLiteral("\"HR\".\"P\""), 3);
    // Two identical server records for P give one record.
    serverRecord(QStringLiteral("\"HR\".\"P\""), 3);

    ASSERT_TRUE(Analyse(*Schema, ctOracle));
    EXPECT_EQ(ObjectRecords(*Schema),
              QStringList({"\"HR\".\"V\" -> \"HR\".\"EMP\" dtStd", "\"HR\".\"P\" -> \"HR\".\"EMP\" dtStd"}));
    // The server records are moved out of DependencyList, which is empty after success.
    EXPECT_EQ(Schema->DependencyList()->Count(), 0);
}

// Every kind of schema without objects.
struct EmptyCase {
    const char* Class;
    TCvtType Dialect;
};

void PrintTo(const EmptyCase& Case, std::ostream* os)
{
    *os << Case.Class;
}

class EmptySchemaTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptySchemaTest, GivesEmptyListsAndTrue)
{
    // Each schema class is made by name through the registry, so every dialect's empty schema goes
    // through the same check.
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(GetParam().Class));
    auto* schema = dynamic_cast<TSchema*>(made.get());
    ASSERT_NE(schema, nullptr);
    ASSERT_TRUE(Analyse(*schema, GetParam().Dialect));
    // Even with nothing to analyse, a successful Load attaches both lists instead of leaving them
    // null.
    ASSERT_NE(schema->ComplexDependencyList(), nullptr);
    ASSERT_NE(schema->SchemaDependList(), nullptr);
    EXPECT_EQ(schema->ComplexDependencyList()->Count(), 0);
    EXPECT_EQ(schema->SchemaDependList()->Count(), 0);
    EXPECT_EQ(AlertTexts(*schema), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Schemas, EmptySchemaTest, ::testing::Values(
    EmptyCase{"TSQL2000Schema", ctSqlSvr}, EmptyCase{"TSQL2005Schema", ctSqlSvr},
    EmptyCase{"TSQL2016Schema", ctSqlSvr}, EmptyCase{"TSQLAzureSchema", ctSqlSvr},
    EmptyCase{"TSQLAzure12Schema", ctSqlSvr}, EmptyCase{"TMySQLSchema", ctMySQL},
    EmptyCase{"TOracle12Schema", ctOracle}));

// A step that throws, and what Load makes of it.
enum class TFaultAt { LoadNames, Load2005Names, ProcessSchemaList, GenerateDA, TableExtractor, ResolveNames,
                      RemoveDuplicates };

struct FaultCase {
    TFaultAt At;
    const char* Label;
    // What Load should return after the throw.
    bool Result;
};

void PrintTo(const FaultCase& Case, std::ostream* os)
{
    *os << Case.Label;
}

// Throws once, at the step it is told.
class FaultyAnalysis : public TComplexDependAnalysis {
public:
    // Schemes is the list whose LoadNames call counts as the 2005+ step; the tests pass the
    // schema's PartitionSchemes.
    FaultyAnalysis(TFaultAt At, const TBaseList* Schemes) : FAt(At), FSchemes(Schemes) {}

    std::unique_ptr<TBaseDependencyExtract> GenerateDA() const override
    {
        // Inside ProcessTableList an extractor throw counts as the table step, and elsewhere as
        // the plain GenerateDA step.
        Throw(FInTables ? TFaultAt::TableExtractor : TFaultAt::GenerateDA);
        return TComplexDependAnalysis::GenerateDA();
    }

protected:
    void LoadNames(TStringListEx& List, const TBaseList* Objects, bool Sort) override
    {
        Throw(Objects == FSchemes ? TFaultAt::Load2005Names : TFaultAt::LoadNames);
        TComplexDependAnalysis::LoadNames(List, Objects, Sort);
    }
    bool ProcessSchemaList(const TBaseList* Objects) override
    {
        Throw(TFaultAt::ProcessSchemaList);
        return TComplexDependAnalysis::ProcessSchemaList(Objects);
    }
    bool ProcessTableList(const TBaseList* Tables) override
    {
        // FInTables marks the span of the base ProcessTableList, so GenerateDA calls made within
        // it can be told apart.
        FInTables = true;
        const bool result = TComplexDependAnalysis::ProcessTableList(Tables);
        FInTables = false;
        return result;
    }
    bool ResolveNames(TStringListEx& References, const TStringListEx& Names, const TBaseList* Types,
                      const TBaseList* Tables) override
    {
        Throw(TFaultAt::ResolveNames);
        return TComplexDependAnalysis::ResolveNames(References, Names, Types, Tables);
    }
    void RemoveDuplicates() override
    {
        Throw(TFaultAt::RemoveDuplicates);
        TComplexDependAnalysis::RemoveDuplicates();
    }

private:
    void Throw(TFaultAt Here) const
    {
        // FThrown limits the throw to the first call of the chosen step, so the analysis can go on
        // after a step whose error it catches.
        if (FAt == Here && !FThrown) {
            FThrown = true;
            throw std::runtime_error("injected");
        }
    }

    TFaultAt FAt;
    const TBaseList* FSchemes;
    bool FInTables = false;
    // Mutable so that Throw, called from the const GenerateDA, can set it.
    mutable bool FThrown = false;
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, LeavesItsLabelInErrMsgAndTheAlerts)
{
    auto schema = MakeSchema<TSQL2016Schema>();
    auto& table = AddObject<TBaseTable>(schema->Tables(), 10, QStringLiteral("dbo"), QStringLiteral("T"));
    // The default text calls a function, so table processing makes an extractor and the
    // TableExtractor throw has a call to hit.
    AddColumn(table, QStringLiteral("a")).DefaultValue = QStringLiteral("(dbo.fn())");
    AddCode(schema->Views(), 20, QStringLiteral("dbo"), QStringLiteral("V"),
            QStringLiteral("CREATE VIEW dbo.V AS SELECT a FROM dbo.T"));

    FaultyAnalysis analysis(GetParam().At, schema->PartitionSchemes());
    EXPECT_EQ(analysis.Load(schema.get(), nullptr, nullptr), GetParam().Result);
    // ErrMsg is the step's label, a space and the exception's message, for example "CA Setup:
    // injected".
    const QString expected = QString::fromLatin1(GetParam().Label) + QLatin1String(" injected");
    EXPECT_EQ(analysis.ErrMsg(), expected);
    const QStringList alerts = AlertTexts(*schema);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(expected)) << alerts.first().toStdString();
    EXPECT_TRUE(alerts.first().contains(QLatin1String("dependency analysis"))) << alerts.first().toStdString();
    EXPECT_EQ(schema->SchemaAlerts()->Items(0)->AlertType, esWarning);
    // The lists go to the schema only after success.
    EXPECT_EQ(schema->ComplexDependencyList() != nullptr, GetParam().Result);
    EXPECT_EQ(schema->SchemaDependList() != nullptr, GetParam().Result);
}

// Throws in the DA steps are caught inside Load, which still returns true, while throws in the CA
// steps end it with false.
INSTANTIATE_TEST_SUITE_P(Steps, FaultTest, ::testing::Values(
    FaultCase{TFaultAt::LoadNames, "DA Load Into List:", true},
    FaultCase{TFaultAt::Load2005Names, "DA Load Into 2005+ List:", true},
    FaultCase{TFaultAt::ProcessSchemaList, "DA Process Standard Objects:", true},
    FaultCase{TFaultAt::GenerateDA, "CA Process Schema List:", false},
    FaultCase{TFaultAt::TableExtractor, "CA Process Table List:", false},
    FaultCase{TFaultAt::ResolveNames, "DA Process Standard Depends:", true},
    FaultCase{TFaultAt::RemoveDuplicates, "CA Setup:", false}));

TEST(OracleFault, FailedLoadGivesTheServerRecordsBack)
{
    auto schema = MakeSchema<TOracle12Schema>();
    AddObject<TBaseTable>(schema->Tables(), 1, QStringLiteral("HR"), QStringLiteral("EMP"));
    auto dep = std::make_unique<TDependency>();
    dep->ReferencingName = QStringLiteral("\"HR\".\"P\"");
    dep->ReferencedName = QStringLiteral("\"HR\".\"EMP\"");
    schema->DependencyList()->Add(std::move(dep));

    // No schemes list is given, since only RemoveDuplicates is made to throw.
    FaultyAnalysis analysis(TFaultAt::RemoveDuplicates, nullptr);
    analysis.SetCvtTo(ctOracle);
    EXPECT_FALSE(analysis.Load(schema.get(), nullptr, nullptr));
    // After a failed Load the server record is back in DependencyList, so none of the server's
    // records are lost.
    ASSERT_EQ(schema->DependencyList()->Count(), 1);
    EXPECT_EQ(schema->DependencyList()->ItemAs<TDependency>(0)->ReferencingName, "\"HR\".\"P\"");
}

TEST(AnalysisWithoutSchema, AnswersFalseWithSetupLabel)
{
    TComplexDependAnalysis analysis;
    EXPECT_FALSE(analysis.Load(nullptr, nullptr, nullptr));
    // A null schema makes Load return false, with the setup label at the start of ErrMsg.
    EXPECT_TRUE(analysis.ErrMsg().startsWith(QLatin1String("CA Setup:")));
}

} // namespace

}  // namespace complex_depend_analysis_test
