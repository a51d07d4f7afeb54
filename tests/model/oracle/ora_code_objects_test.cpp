/*
 * These tests cover the Oracle code-object classes, most of them created by class name through the
 * registry. Parameterised suites fix each class's object kind, script class, script position and
 * dictionary key, the CREATE text built from a stored definition, the trailing fields left out of
 * comparison, and the size text a type writes for its element. Plain tests check published
 * property order, the item classes of a view's lists, package-body identity, and conversion from
 * SQL Server and MySQL sources. The conversion cases cover cutting names to 30 characters,
 * dropping owners, mapping definitions and which comments survive.
 */
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include "model/sqlserver/dialect_fixtures.h"
#include "ora_object_fixtures.h"
#include "ora_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace ora_code_objects_test {

namespace {

// Creates an object by registered class name and returns it as T. The result is null if the name
// is unknown or the object is not a T. Ownership passes to the result only when the cast succeeds;
// otherwise made still owns the object and deletes it on return.
template <class T>
std::unique_ptr<T> Make(const char* ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(ClassName));
    auto* object = dynamic_cast<T*>(made.get());
    if (object) {
        made.release();
    }
    return std::unique_ptr<T>(object);
}

// Expected fixed traits of one class: ScriptClass is the name ScriptClass() must return, and
// ScriptPosition is the value ObjectScriptPosition() must return.
struct ClassCase {
    const char* ClassName;
    TObjectType ObjectType;
    const char* ScriptClass;
    int ScriptPosition;
    bool FiledByName;   // GetDictName gives owner.name
};

void PrintTo(const ClassCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

class OracleCodeClassTest : public ::testing::TestWithParam<ClassCase> {};

// The CREATE text expected for the stored definition "X AS Y", and the text NoCompareList must end
// with; spaces and commas must match exactly.
struct FilledCase {
    const char* ClassName;
    const char* Filled;
    const char* NoCompareEnd;
};

void PrintTo(const FilledCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

class OracleDefinitionTextTest : public ::testing::TestWithParam<FilledCase> {};

// An element name, precision and scale (the rows use -1 where none is set), the raw size to store,
// and the text Size() must then return.
struct TypeSizeCase {
    const char* ElementName;
    int Precision;
    int Scale;
    int Value;
    const char* Size;
};

void PrintTo(const TypeSizeCase& Case, std::ostream* os)
{
    *os << Case.ElementName << " " << Case.Precision << "," << Case.Scale;
}

class OracleTypeSizeTest : public ::testing::TestWithParam<TypeSizeCase> {};

// Registers the Ora object fixtures once, before the suite's first test, because the conversion
// tests below build fixture source objects such as TFixtureMySQLProcedure.
class OracleCodeConversionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterOraObjectFixtures(); }
};

} // namespace

// Every listed class must use Oracle naming. GetDictName gives owner.name only when the object is
// passed itself; for any other object, here a plain TBaseObject, the result is empty.
TEST_P(OracleCodeClassTest, FixesKindScriptWriterAndKey)
{
    const ClassCase& c = GetParam();
    const std::unique_ptr<TBaseObject> object = Make<TBaseObject>(c.ClassName);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ObjectType(), c.ObjectType);
    EXPECT_EQ(object->ScriptClass(), c.ScriptClass);
    EXPECT_EQ(object->ObjectScriptPosition(), c.ScriptPosition);
    EXPECT_TRUE(object->UseOraName);
    object->SetName(QStringLiteral("EMP"));
    object->SetOwner(QStringLiteral("HR"));
    EXPECT_EQ(object->GetDictName(object.get()), c.FiledByName ? "HR.EMP" : "");
    const TBaseObject other;
    EXPECT_TRUE(object->GetDictName(&other).isEmpty());
}

// Values are compared exactly. Synonyms, database links and schemas give no dictionary key even
// for themselves, and position 0 appears for packages, sequences, links and schemas.
INSTANTIATE_TEST_SUITE_P(
    Classes, OracleCodeClassTest,
    ::testing::Values(ClassCase{"TOracleView", otView, "TOracleViewScript", 30, true},
                      ClassCase{"TOracleMaterializedView", otMaterializedView, "TOracleMaterialViewScript", 30, true},
                      ClassCase{"TOraclePackage", otPackage, "TOraclePackageScript", 0, true},
                      ClassCase{"TOraclePackageBody", otPackageBody, "TOraclePackageBodyScript", 0, true},
                      ClassCase{"TOracleStoredProcedure", otSP, "TOracleSPScript", 40, true},
                      ClassCase{"TOracleUserFunction", otFunction, "TOracleFuncScript", 10, true},
                      ClassCase{"TOracleTrigger", otTrigger, "TOracleTriggerScript", 55, true},
                      ClassCase{"TOracleUDT", otUDT, "TOracleUDTScript", 5, true},
                      ClassCase{"TOracleSequence", otSequence, "TOracleSequenceScript", 0, true},
                      ClassCase{"TOracleSynonym", otSynonym, "TOracleSynonymScript", 70, false},
                      ClassCase{"TOracleDBLink", otDBLink, "TOracleDBLinkScript", 0, false},
                      ClassCase{"TOraXMLSchemaCollection", otXMLSchemaCollection, "TOracleXMLSchemaCollectionScript",
                                11, true},
                      ClassCase{"TOraDBSchema", otSchema, "TOraDBSchemaScript", 0, false}));

// The stored text "X AS Y" gets a CREATE prefix, with VIEW, TRIGGER or TYPE added for those three
// classes; the other classes get plain CREATE. NoCompareList is checked with endsWith, so only
// each class's own trailing fields, spacing included, are fixed here.
TEST_P(OracleDefinitionTextTest, CompletesTheStoredTextAndSkipsItsOwnFields)
{
    const std::unique_ptr<TBaseDefinition> object = Make<TBaseDefinition>(GetParam().ClassName);
    ASSERT_NE(object, nullptr);
    object->SetDefinition(QStringLiteral("X AS Y"));
    EXPECT_EQ(object->GetFilledDefinition(), GetParam().Filled);
    EXPECT_TRUE(object->NoCompareList().endsWith(QLatin1String(GetParam().NoCompareEnd)))
        << object->NoCompareList().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OracleDefinitionTextTest,
    ::testing::Values(FilledCase{"TOracleView", "CREATE VIEW X AS Y", " Columns,  Valid, WithCheckName,Properties,"},
                      FilledCase{"TOracleMaterializedView", "CREATE X AS Y", " Columns,  State,"},
                      FilledCase{"TOraclePackage", "CREATE X AS Y", " Title,"},
                      FilledCase{"TOraclePackageBody", "CREATE X AS Y", " Title, "},
                      FilledCase{"TOracleStoredProcedure", "CREATE X AS Y", " Title,"},
                      FilledCase{"TOracleUserFunction", "CREATE X AS Y", " Title, Valid, "},
                      FilledCase{"TOracleTrigger", "CREATE TRIGGER X AS Y", " TrigDef, TrigBody, Valid, "},
                      FilledCase{"TOracleUDT", "CREATE TYPE X AS Y",
                                 " SuperOwner, SuperName, ElementOwner, ElementName, Title, BodyTitle, "}));

// own removes the base class's published names from the front of the class's list, leaving the
// names the class adds, in their stored order. This relies on the base's names forming a prefix of
// the derived list.
TEST(OracleCodeObjectsTest, PublishesInStoredOrder)
{
    const auto own = [](QStringView ClassName, QStringView Base) {
        return OraPublishedNames(ClassName).mid(OraPublishedNames(Base).size());
    };
    EXPECT_EQ(own(u"TOracleView", u"TBaseView"),
              QStringList({"Indexes", "Columns", "Triggers", "OIDText", "TypeOwner", "TypeName", "Superview",
                           "IsReadOnly", "WithCheckName", "Editioning", "Constraints", "Permissions", "Properties"}));
    EXPECT_EQ(own(u"TOracleMaterializedView", u"TBaseView"),
              QStringList({"Updatable", "MasterRollback", "MasterLink", "RewriteEnabled", "RefreshMode",
                           "RefreshMethod", "BuildMode", "PrebuiltWithout", "NoUseIndex", "State",
                           "TrustedConstraints", "IndexType", "NextRefresh", "StartRefresh", "Permissions"}));
    EXPECT_EQ(own(u"TOracleUDT", u"TUDT"),
              QStringList({"SuperOwner", "SuperName", "ElementOwner", "ElementName", "TypeBody", "Title", "BodyTitle",
                           "Permissions"}));
    EXPECT_EQ(own(u"TOracleSequence", u"TBaseSequence"),
              QStringList({"IncValue", "MinValue", "MaxValue", "Cycle", "Cache", "Order", "LastNumber", "Permissions"}));
    EXPECT_EQ(own(u"TOracleTrigger", u"TTrigger"), QStringList({"TrigDef", "TrigBody", "Permissions"}));
    // For the materialized view log, only the last added name is checked.
    EXPECT_EQ(own(u"TOracleMaterializedViewLog", u"TBaseDefinition").last(), "LogTable");
}

// A view built with the default constructor already has lists that hold Oracle item classes. Its
// constraint list is named "View Constraints" and uses hash lookup; sequences and types are
// checked for one list each.
TEST(OracleCodeObjectsTest, ViewListsHoldOracleItems)
{
    const TOracleView view;
    EXPECT_EQ(view.Columns()->StoreClass()->Name(), "TOracleColumn");
    EXPECT_EQ(view.Indexes()->StoreClass()->Name(), "TOracleIndex");
    EXPECT_EQ(view.Triggers()->StoreClass()->Name(), "TOracleTrigger");
    EXPECT_EQ(view.Permissions()->StoreClass()->Name(), "TOraclePermission");
    EXPECT_EQ(view.Properties()->StoreClass()->Name(), "TOracleExtendedProperty");
    EXPECT_EQ(view.Constraints()->ListName, "View Constraints");
    EXPECT_EQ(view.Constraints()->StoreClass()->Name(), "TOracleConstraint");
    EXPECT_TRUE(view.Constraints()->UseHashList());
    EXPECT_EQ(TOracleSequence().Permissions()->StoreClass()->Name(), "TOraclePermission");
    EXPECT_EQ(TOracleUDT().Properties()->StoreClass()->Name(), "TOracleExtendedProperty");
}

// OraID ignores letter case, since the lower-case body matches the upper-case one. It still tells
// a package from a body with the same owner and name, and tells bodies with different names apart.
TEST(OracleCodeObjectsTest, PackageBodyNeverSharesItsPackagesIdentity)
{
    TOraclePackage package;
    package.SetName(QStringLiteral("PAY"));
    package.SetOwner(QStringLiteral("HR"));
    TOraclePackageBody body;
    body.SetName(QStringLiteral("PAY"));
    body.SetOwner(QStringLiteral("HR"));
    TOraclePackageBody lowerCase;
    lowerCase.SetName(QStringLiteral("pay"));
    lowerCase.SetOwner(QStringLiteral("hr"));
    TOraclePackageBody other;
    other.SetName(QStringLiteral("PAY2"));
    other.SetOwner(QStringLiteral("HR"));

    EXPECT_NE(package.OraID(), body.OraID());
    EXPECT_EQ(body.OraID(), lowerCase.OraID());
    EXPECT_NE(body.OraID(), other.OraID());
}

// Setting the raw size keeps it readable through RawSize, while Size() builds its text from the
// element name, precision and scale.
TEST_P(OracleTypeSizeTest, WritesTheElementSize)
{
    const TypeSizeCase& c = GetParam();
    TOracleUDT type;
    type.ElementName = QString::fromLatin1(c.ElementName);
    type.Precision = c.Precision;
    type.Scale = c.Scale;
    type.SetRawSize(c.Value);
    EXPECT_EQ(type.Size(), c.Size);
    EXPECT_EQ(type.RawSize(), c.Value);
}

// Traced: NUMBER with no precision but scale 2 gives "38, 2"; a scale of 0 or none is dropped;
// NUMBER with neither gives empty; VARCHAR2 and RAW show the raw size; FLOAT shows its precision;
// TIMESTAMP shows its scale; DATE shows nothing; lower-case varchar2 gives empty.
INSTANTIATE_TEST_SUITE_P(
    Elements, OracleTypeSizeTest,
    ::testing::Values(TypeSizeCase{"NUMBER", -1, 2, 22, "38, 2"}, TypeSizeCase{"NUMBER", 5, -1, 22, "5"},
                      TypeSizeCase{"NUMBER", 5, 0, 22, "5"}, TypeSizeCase{"NUMBER", 5, 2, 22, "5, 2"},
                      TypeSizeCase{"NUMBER", 5, 1, 22, "5, 1"},   // a single decimal is kept too
                      TypeSizeCase{"NUMBER", -1, -1, 22, ""}, TypeSizeCase{"VARCHAR2", -1, -1, 30, "30"},
                      TypeSizeCase{"RAW", -1, -1, 16, "16"}, TypeSizeCase{"FLOAT", 63, -1, 22, "63"},
                      TypeSizeCase{"TIMESTAMP", -1, 6, 11, "6"}, TypeSizeCase{"DATE", -1, -1, 7, ""},
                      TypeSizeCase{"varchar2", -1, -1, 30, ""}));   // the element name is taken as stored

TEST_F(OracleCodeConversionTest, SqlServerViewGetsShortNameOracleTextAndNoProperties)
{
    TDataMapList map;
    TSQL2008View source;
    source.SetName(QStringLiteral("vw_CustomerOrdersWithOutstandingBalances"));   // 40 characters
    source.SetOwner(QStringLiteral("dbo"));
    const QString definition = QStringLiteral("CREATE VIEW dbo.v AS SELECT getdate() AS Now1");
    source.SetDefinition(definition);
    auto property = std::make_unique<TExtendedProperty>();
    property->SetPropName(QStringLiteral("MS_Description"));
    source.Properties()->Add(std::move(property));
    TOracleView view;

    // Copying the published properties alone keeps the one extended property, as the count of 1
    // shows.
    ASSERT_TRUE(ConvertPublishedProperties(&source, &view, false, &map));
    EXPECT_EQ(view.Properties()->Count(), 1);
    // Given the source, SetTableView does the rest. It cuts the 40-character name to 30 and sets
    // NameFixed, and it replaces the definition with the SQL Server to Oracle mapping, also kept
    // in MappedDef. It also empties Properties.
    view.SetTableView(nullptr, &source);

    EXPECT_EQ(view.Name().size(), 30);
    EXPECT_TRUE(view.NameFixed);
    // The expected text comes from the same parser, map names and schema list, so the test checks
    // where the mapped text ends up rather than its exact wording; the inequality below shows that
    // the text did change.
    const QString expected = view.MapParser()->CvtSrcToTgtDef(definition, ctSqlSvr, ctOracle, map.MapNames(),
                                                              map.SchemaList);
    EXPECT_EQ(view.Definition(), expected);
    EXPECT_EQ(view.MappedDef, expected);
    EXPECT_NE(view.Definition(), definition);
    EXPECT_EQ(view.Properties()->Count(), 0);
}

// For a MySQL source procedure, TransStr returns empty for Owner and keeps a long Name whole. It
// maps Definition from MySQL to Oracle with no name map and records the result in MappedDef. A
// function target leaves both Owner and Definition as given.
TEST_F(OracleCodeConversionTest, MySqlRoutinesLoseTheirOwnerOnly)
{
    TFixtureMySQLProcedure mySql;
    TOracleStoredProcedure procedure;
    EXPECT_TRUE(procedure.TransStr(QStringLiteral("shop"), QStringLiteral("Owner"), &mySql, nullptr).isEmpty());
    const QString longName = QStringLiteral("calculate_outstanding_customer_balances");
    EXPECT_EQ(procedure.TransStr(longName, QStringLiteral("Name"), &mySql, nullptr), longName);
    const QString text = QStringLiteral("CREATE PROCEDURE p() SELECT now();");
    EXPECT_EQ(procedure.TransStr(text, QStringLiteral("Definition"), &mySql, nullptr),
              procedure.MapParser()->CvtSrcToTgtDef(text, ctMySQL, ctOracle, nullptr, {}));
    EXPECT_EQ(procedure.MappedDef, procedure.TransStr(text, QStringLiteral("Definition"), &mySql, nullptr));

    TOracleUserFunction function;   // MySQL functions pass unchanged
    EXPECT_EQ(function.TransStr(QStringLiteral("shop"), QStringLiteral("Owner"), &mySql, nullptr), "shop");
    EXPECT_EQ(function.TransStr(text, QStringLiteral("Definition"), &mySql, nullptr), text);
}

// Names longer than 30 characters from SQL Server sources are cut to 30 for each target class.
// Only the function target also cuts the 31-character owner; procedures and triggers keep it. A
// sequence given itself as the source keeps the full name, so the cut depends on the source's
// class.
TEST_F(OracleCodeConversionTest, SqlServerNamesAreShortenedPerClass)
{
    const QString longName = QStringLiteral("usp_CalculateOutstandingBalances1");   // 33 characters
    const QString longOwner = QStringLiteral("AccountingDepartmentReporting01");   // 31 characters
    TSQL2005StoredProcedure procedure;
    TSQL2005UserFunction function;
    TSQL2005Trigger trigger;

    TOracleStoredProcedure oraProcedure;
    EXPECT_EQ(oraProcedure.TransStr(longName, QStringLiteral("Name"), &procedure, nullptr).size(), 30);
    EXPECT_EQ(oraProcedure.TransStr(longOwner, QStringLiteral("Owner"), &procedure, nullptr), longOwner);
    TOracleUserFunction oraFunction;
    EXPECT_EQ(oraFunction.TransStr(longName, QStringLiteral("Name"), &function, nullptr).size(), 30);
    EXPECT_EQ(oraFunction.TransStr(longOwner, QStringLiteral("Owner"), &function, nullptr).size(), 30);
    TOracleTrigger oraTrigger;
    EXPECT_EQ(oraTrigger.TransStr(longName, QStringLiteral("Name"), &trigger, nullptr).size(), 30);
    EXPECT_EQ(oraTrigger.TransStr(longOwner, QStringLiteral("Owner"), &trigger, nullptr), longOwner);
    TOracleUDT type;
    EXPECT_EQ(type.TransStr(longName, QStringLiteral("Name"), &trigger, nullptr).size(), 30);
    TOracleSequence sequence;
    EXPECT_EQ(sequence.TransStr(longName, QStringLiteral("Name"), &trigger, nullptr).size(), 30);
    EXPECT_EQ(sequence.TransStr(longName, QStringLiteral("Name"), &sequence, nullptr), longName);
}

// convert turns one SQL Server extended property on table OrderLines into a new Oracle comment for
// the given owner type and name, and returns it.
TEST_F(OracleCodeConversionTest, SqlServerCommentsTakeOracleQuoting)
{
    TFixtureTSQLExtendedProperty source;
    const auto convert = [&source](const char* OwnerType, const char* OwnerName) {
        source.SetParent(QStringLiteral("OrderLines"));
        source.SetParentType(QStringLiteral("TABLE"));
        source.SetOwnerType(QString::fromLatin1(OwnerType));
        source.SetOwnerName(QString::fromLatin1(OwnerName));
        source.SetPropName(QStringLiteral("MS_Description"));
        source.SetPropValue(QStringLiteral("text"));
        auto comment = std::make_unique<TOracleExtendedProperty>();
        EXPECT_TRUE(ConvertPublishedProperties(&source, comment.get(), false, nullptr));
        return comment;
    };

    // A column comment gets double-quoted table and column names, keeps TABLE as its parent type,
    // loses its property name and keeps its value.
    const auto column = convert("column", "Qty");
    EXPECT_EQ(column->Parent(), "\"OrderLines\"");
    EXPECT_EQ(column->OwnerName(), "\"Qty\"");
    EXPECT_EQ(column->ParentType(), "TABLE");
    EXPECT_TRUE(column->PropName().isEmpty());
    EXPECT_EQ(column->PropValue().toString(), "text");

    // When the owner is the table itself, the owner name is emptied and only the quoted parent
    // remains.
    const auto table = convert("TABLE", "OrderLines");
    EXPECT_EQ(table->Parent(), "\"OrderLines\"");
    EXPECT_TRUE(table->OwnerName().isEmpty());
    EXPECT_EQ(table->ParentType(), "TABLE");

    // At placement, comments on an index or a constraint from a SQL Server source are marked
    // AbortCopy, whatever the case of the owner type. The same INDEX owner type is kept when the
    // source is an Oracle comment.
    for (const char* ownerType : {"INDEX", "Constraint"}) {
        const auto dropped = convert(ownerType, "IX_Qty");
        dropped->SetTableView(nullptr, &source);
        EXPECT_TRUE(dropped->AbortCopy) << ownerType;
    }
    TOracleExtendedProperty oracle;
    TOracleExtendedProperty kept;
    kept.SetOwnerType(QStringLiteral("INDEX"));
    kept.SetTableView(nullptr, &oracle);
    EXPECT_FALSE(kept.AbortCopy);
}

// Copying a SQL Server view's properties into an Oracle view already leaves out the comment on an
// index and keeps only the column comment.
TEST_F(OracleCodeConversionTest, CommentOnASqlServerIndexIsNotCopiedWithItsView)
{
    TSQL2008View source;
    auto onIndex = std::make_unique<TFixtureTSQLExtendedProperty>();
    onIndex->SetOwnerType(QStringLiteral("INDEX"));
    onIndex->SetOwnerName(QStringLiteral("IX_A"));
    source.Properties()->Add(std::move(onIndex));
    auto onColumn = std::make_unique<TFixtureTSQLExtendedProperty>();
    onColumn->SetOwnerType(QStringLiteral("COLUMN"));
    onColumn->SetOwnerName(QStringLiteral("A"));
    source.Properties()->Add(std::move(onColumn));
    TOracleView target;   // its own placement, which drops them all, is not called here

    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    ASSERT_EQ(target.Properties()->Count(), 1);
    EXPECT_EQ(target.Properties()->ItemAs<TExtendedProperty>(0)->OwnerName(), "A");
}

}  // namespace ora_code_objects_test
