/*
 * Checks how extended properties start out, display and sort, and how ConvertPublishedProperties
 * turns one from another dialect into a plain TExtendedProperty. The fixture registers two source
 * subclasses once per suite so the copier can tell them apart by class name. Fill gives every
 * property the parent type TABLE before a test sets the rest. Oracle comments run through a
 * parameterised test whose cases differ only in owner name and owner type.
 */
#include "model/extended_property.h"

#include "core/class_registry.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

#include <ostream>

namespace extended_property_test {

namespace {

// Source classes named as the dialect rules see them.
class TOracleComment : public TExtendedProperty {
    Q_GADGET
};

class TSQLTestProperty : public TExtendedProperty {
    Q_GADGET
};

class ExtendedPropertyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registration has to happen before any conversion; gtest runs this once for the suite,
        // and OracleCommentTest inherits it.
        RegisterClass<TOracleComment>();
        RegisterClass<TSQLTestProperty>();
    }

    static void Fill(TExtendedProperty& Prop, const QString& Parent, const QString& OwnerName,
                     const QString& OwnerType, const QString& PropName, const QVariant& Value)
    {
        Prop.SetParent(Parent);
        Prop.SetParentType(QStringLiteral("TABLE"));
        Prop.SetOwnerName(OwnerName);
        Prop.SetOwnerType(OwnerType);
        Prop.SetPropName(PropName);
        Prop.SetPropValue(Value);
    }
};

struct OracleCommentCase {
    const char* Title;
    QString OwnerName;
    QString OwnerType;
    QString ExpectedOwnerName;
    QString ExpectedParent;
    QString ExpectedParentType;
};

// Lets gtest print a case by its title instead of dumping the struct's bytes.
void PrintTo(const OracleCommentCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class OracleCommentTest : public ExtendedPropertyTest, public ::testing::WithParamInterface<OracleCommentCase> {};

TEST_P(OracleCommentTest, BecomesADescription)
{
    TOracleComment source;
    // The parent is quoted, and the value holds double quotes and a bare line feed, so each
    // expectation below checks a rewrite.
    Fill(source, QStringLiteral("\"ORDERS\""), GetParam().OwnerName, GetParam().OwnerType,
         QStringLiteral("COMMENT"), QStringLiteral("Line \"one\"\nline two"));
    TExtendedProperty target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));

    // The source name COMMENT does not survive; both cases come out as MS_Description.
    EXPECT_EQ(target.PropName(), "MS_Description");
    EXPECT_EQ(target.OwnerName(), GetParam().ExpectedOwnerName);
    EXPECT_EQ(target.Parent(), GetParam().ExpectedParent);
    EXPECT_EQ(target.ParentType(), GetParam().ExpectedParentType);
    // Double quotes are dropped and the line feed becomes CR LF, so Line "one"\nline two turns
    // into Line one\r\nline two.
    EXPECT_EQ(target.PropValue(), QVariant(QStringLiteral("Line one\r\nline two")));
}

// With no owner, a table comment takes the unquoted parent ORDERS as its owner name and loses
// parent and parent type. With owner "QTY" of type column, it gets owner QTY, keeps ORDERS
// unquoted as parent, and keeps TABLE as parent type.
INSTANTIATE_TEST_SUITE_P(Comments, OracleCommentTest, ::testing::Values(
    OracleCommentCase{"TableComment", "", "", "ORDERS", "", ""},
    OracleCommentCase{"ColumnComment", "\"QTY\"", "column", "QTY", "ORDERS", "TABLE"}));

} // namespace

TEST_F(ExtendedPropertyTest, StartsAsAnEmptyNVarCharValue)
{
    const TExtendedProperty prop;
    EXPECT_EQ(prop.PropValue(), QVariant(QString()));
    EXPECT_EQ(prop.PropValueDT(), "nvarchar");
    EXPECT_FALSE(prop.ForeignKey());
    EXPECT_EQ(prop.ObjectScriptPosition(), 98);
    EXPECT_EQ(prop.NoCompareList(), " Active, MappedTablespace,  TypeDesc, ");

    QStringList names;
    // The expected list fixes both the names and the order in which the registry reports them.
    for (const TPropInfo& info : TClassRegistry::Find(u"TExtendedProperty")->Properties()) {
        names << info.Name();
    }
    EXPECT_EQ(names, QStringList({"Parent", "ParentType", "ParentOwner", "OwnerName", "OwnerType", "TypeDesc",
                                  "PropName", "PropValue", "ForeignKey", "PropValueDT"}));
}

TEST_F(ExtendedPropertyTest, ShowsItsNameAndSortsByOwnerTypeAndName)
{
    TExtendedProperty prop;
    Fill(prop, QStringLiteral("T1"), QStringLiteral("C1"), QStringLiteral("COLUMN"),
         QStringLiteral("MS_Description"), QStringLiteral("x"));
    EXPECT_EQ(prop.DisplayName(), "MS_Description");
    // SortValue joins owner name, owner type and property name with single spaces.
    EXPECT_EQ(prop.SortValue(), "C1 COLUMN MS_Description");
}

TEST_F(ExtendedPropertyTest, OtherSourcesKeepTheirValues)
{
    TSQLTestProperty source;
    // This source is not an Oracle comment, so the quoted parent, the quotes in the value and the
    // bare line feed all survive the copy.
    Fill(source, QStringLiteral("\"T1\""), QString(), QString(), QStringLiteral("Caption"),
         QStringLiteral("a \"b\"\n"));
    TExtendedProperty target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_EQ(target.Parent(), "\"T1\"");
    EXPECT_EQ(target.PropName(), "Caption");
    EXPECT_EQ(target.PropValue(), QVariant(QStringLiteral("a \"b\"\n")));
    // With no source or map, TransVariant returns the PropValue value unchanged.
    EXPECT_EQ(target.TransVariant(QVariant(7), QStringLiteral("PropValue"), nullptr, nullptr), QVariant(7));
}

TEST_F(ExtendedPropertyTest, SortPropertyOrdersByOwnerTypeDescAndName)
{
    TExtendedProperty first;
    Fill(first, QStringLiteral("T1"), QStringLiteral("a"), QStringLiteral("COLUMN"), QStringLiteral("Z"), {});
    TExtendedProperty second;
    Fill(second, QStringLiteral("T1"), QStringLiteral("B"), QStringLiteral("COLUMN"), QStringLiteral("A"), {});
    TExtendedProperty same;
    Fill(same, QStringLiteral("T9"), QStringLiteral("A"), QStringLiteral("column"), QStringLiteral("z"), {});
    const TBasicObject other;

    // Owner names compare without regard to case. "a" sorts before "B", although 'a' has a higher
    // character code than 'B'.
    EXPECT_LT(TExtendedProperty::SortProperty(&first, &second), 0);
    // Owner, type and name match when case is ignored, so the result is 0 even though the parents
    // T1 and T9 differ.
    EXPECT_EQ(TExtendedProperty::SortProperty(&first, &same), 0);
    // Against an object that is not an extended property, the result is 0.
    EXPECT_EQ(TExtendedProperty::SortProperty(&first, &other), 0);
}

}  // namespace extended_property_test

#include "extended_property_test.moc"
