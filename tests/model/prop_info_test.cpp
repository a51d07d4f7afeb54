/*
 * Tests TPropInfo over the sample classes: property order across inheritance, kinds and type
 * names, stored rules, and typed getters and setters for each kind. The fixture registers the
 * sample classes before each test and finds properties by class and property name. Access through
 * a getter of the wrong kind, or on an object of the wrong class, throws std::logic_error. A value
 * that cannot be converted or accepted makes the setter return false and leaves the field
 * unchanged.
 */
#include "core/prop_info.h"

#include "core/class_registry.h"
#include "model/sample_classes.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

namespace prop_info_test {

namespace {

class PropInfoTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSampleClasses(); }

    static const TPropInfo& Prop(const char* Class, const char* Name)
    {
        // The class must already be registered, because Find's result is used directly; only a
        // missing property becomes an exception.
        const TPropInfo* prop = TClassRegistry::Find(QString::fromLatin1(Class))->FindProperty(QString::fromLatin1(Name));
        if (!prop) {
            throw std::invalid_argument(std::string("no property ") + Name);
        }
        return *prop;
    }
    static const TPropInfo& Child(const char* Name) { return Prop("TSampleChild", Name); }
};

QStringList Names(const TPropList& Props)
{
    QStringList names;
    for (const TPropInfo& prop : Props) {
        names << prop.Name();
    }
    return names;
}

} // namespace

TEST_F(PropInfoTest, ListsBaseClassFirstAndKeepsARepublishedPropertyInItsFirstPlace)
{
    // TSampleBase publishes these fifteen names; the child adds Inner and Note after them, and the
    // grandchild adds none.
    const QStringList base = {"ID", "Name", "Caption", "Active", "Ratio", "Modified", "Total", "Flags",
                              "Extra", "Mark", "Guid", "Colour", "Styles", "OnChange", "Size"};
    EXPECT_EQ(Names(TClassRegistry::Find(u"TSampleBase")->Properties()), base);
    // The child republishes Caption, yet it stays in its base-class place instead of moving to the
    // end.
    const QStringList child = base + QStringList{"Inner", "Note"};
    EXPECT_EQ(Names(TClassRegistry::Find(u"TSampleChild")->Properties()), child);
    EXPECT_EQ(Names(TClassRegistry::Find(u"TSampleGrandChild")->Properties()), child);
}

TEST_F(PropInfoTest, RepublishedPropertyUsesTheDescendantsAccessors)
{
    // Caption on the base has no setter, while the child's republished one has, so writing works
    // on a child but returns false on a base and leaves FCaption empty.
    EXPECT_FALSE(Prop("TSampleBase", "Caption").HasSetter());
    EXPECT_TRUE(Child("Caption").HasSetter());

    TSampleChild child;
    EXPECT_TRUE(Child("Caption").SetStr(&child, "Title"));
    EXPECT_EQ(child.FCaption, "Title");

    TSampleBase base;
    EXPECT_FALSE(Prop("TSampleBase", "Caption").SetValue(&base, QStringLiteral("Title")));
    EXPECT_TRUE(base.FCaption.isEmpty());
}

struct KindCase {
    const char* Name;
    TPropKind Kind;
    QString TypeName;
};

void PrintTo(const KindCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class PropKindTest : public PropInfoTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PropKindTest, TellsKindAndTypeName)
{
    const TPropInfo& prop = Child(GetParam().Name);
    EXPECT_EQ(prop.Kind(), GetParam().Kind);
    EXPECT_EQ(prop.TypeName(), GetParam().TypeName);
}

// One case per kind; the type name is the declared type, such as Boolean or TDateTime, rather than
// the storage type.
INSTANTIATE_TEST_SUITE_P(EveryKind, PropKindTest, ::testing::Values(
    KindCase{"ID", TPropKind::Integer, "int"},
    KindCase{"Name", TPropKind::String, "QString"},
    KindCase{"Active", TPropKind::Boolean, "Boolean"},
    KindCase{"Ratio", TPropKind::Float, "double"},
    KindCase{"Modified", TPropKind::DateTime, "TDateTime"},
    KindCase{"Total", TPropKind::Int64, "qlonglong"},
    KindCase{"Flags", TPropKind::AnsiString, "QByteArray"},
    KindCase{"Extra", TPropKind::Variant, "QVariant"},
    KindCase{"Mark", TPropKind::Char, "QChar"},
    KindCase{"Guid", TPropKind::Record, "TGUID"},
    KindCase{"Colour", TPropKind::Enumeration, "TSampleColour"},
    KindCase{"Styles", TPropKind::Set, "TSampleStyles"},
    KindCase{"OnChange", TPropKind::Method, "std::function<void(TPersistent*)>"},
    KindCase{"Inner", TPropKind::Class, "TSampleBase"}));

TEST_F(PropInfoTest, KindGroupsFollowTheStorageRules)
{
    // Set is not an ordinal kind even though SetOrd accepts sets; DateTime counts as a float kind,
    // Int64 does not, and Char is not a string kind.
    EXPECT_TRUE(IsOrdinalKind(TPropKind::Boolean));
    EXPECT_TRUE(IsOrdinalKind(TPropKind::Enumeration));
    EXPECT_FALSE(IsOrdinalKind(TPropKind::Set));
    EXPECT_TRUE(IsFloatKind(TPropKind::DateTime));
    EXPECT_FALSE(IsFloatKind(TPropKind::Int64));
    EXPECT_TRUE(IsStringKind(TPropKind::AnsiString));
    EXPECT_FALSE(IsStringKind(TPropKind::Char));
}

TEST_F(PropInfoTest, NamesEnumerationAndSetValues)
{
    // Enumerator gives the meta-enum: Colour maps values to keys, and Styles is a flag enum whose
    // combined value prints as keys joined by |.
    EXPECT_STREQ(Child("Colour").Enumerator().valueToKey(scGreen), "scGreen");
    EXPECT_TRUE(Child("Styles").Enumerator().isFlag());
    EXPECT_EQ(Child("Styles").Enumerator().valueToKeys(TSampleBase::ssBold | TSampleBase::ssUnderline),
              "ssBold|ssUnderline");
}

TEST_F(PropInfoTest, DeclaredClassOfAClassProperty)
{
    EXPECT_EQ(Child("Inner").DeclaredClass(), TClassRegistry::Find(u"TSampleBase"));
    EXPECT_EQ(Child("Name").DeclaredClass(), nullptr);
}

TEST_F(PropInfoTest, StoredPredicatesAreConstantOrPerObject)
{
    TSampleChild child;
    // Always and Never ignore the object, while PerObject asks it: Size is not stored on a fresh
    // child but is stored once FSize is set to 5.
    EXPECT_EQ(Child("Name").StoredRule(), TStoredRule::Always);
    EXPECT_TRUE(Child("Name").IsStored(&child));

    EXPECT_EQ(Child("Active").StoredRule(), TStoredRule::Never);
    EXPECT_FALSE(Child("Active").IsStored(&child));

    EXPECT_EQ(Child("Size").StoredRule(), TStoredRule::PerObject);
    EXPECT_FALSE(Child("Size").IsStored(&child));
    child.FSize = 5;
    EXPECT_TRUE(Child("Size").IsStored(&child));
}

TEST_F(PropInfoTest, OrdinalsReadAndWriteThroughTheProperty)
{
    TSampleChild child;
    EXPECT_TRUE(Child("ID").SetOrd(&child, 42));
    EXPECT_TRUE(Child("Active").SetOrd(&child, 0));
    EXPECT_TRUE(Child("Colour").SetOrd(&child, scBlue));
    EXPECT_TRUE(Child("Styles").SetOrd(&child, TSampleBase::ssBold | TSampleBase::ssUnderline));
    EXPECT_TRUE(Child("Mark").SetOrd(&child, 'x'));

    EXPECT_EQ(child.FID, 42);
    EXPECT_FALSE(child.FActive);
    EXPECT_EQ(child.FColour, scBlue);
    EXPECT_EQ(child.FStyles, TSampleBase::ssBold | TSampleBase::ssUnderline);
    EXPECT_EQ(child.FMark, QChar('x'));

    EXPECT_EQ(Child("ID").GetOrd(&child), 42);
    EXPECT_EQ(Child("Active").GetOrd(&child), 0);
    EXPECT_EQ(Child("Colour").GetOrd(&child), scBlue);
    // GetOrd returns the raw set bits, here 5 for ssBold | ssUnderline.
    EXPECT_EQ(Child("Styles").GetOrd(&child), 5);
    EXPECT_EQ(Child("Mark").GetOrd(&child), 'x');
}

// A number read from a file that the enumeration does not declare would be
// an invalid value of the enum type: it is refused and nothing changes.
TEST_F(PropInfoTest, AnEnumerationRefusesNumbersItDoesNotDeclare)
{
    TSampleChild child;
    ASSERT_TRUE(Child("Colour").SetOrd(&child, scGreen));
    // The rejected values are -1, one past scBlue, 50, and 2^40, which is beyond 32 bits; each
    // returns false, and FColour keeps scGreen.
    for (const qint64 value : {qint64(-1), qint64(scBlue) + 1, qint64(50), qint64(1) << 40}) {
        EXPECT_FALSE(Child("Colour").SetOrd(&child, value)) << value;
        EXPECT_EQ(child.FColour, scGreen) << value;
    }
    // Plain numbers and sets take any value.
    EXPECT_TRUE(Child("ID").SetOrd(&child, -1));
    // A set takes a bit other than ssBold and ssUnderline, here 1 << 12.
    EXPECT_TRUE(Child("Styles").SetOrd(&child, 1 << 12));
}

TEST_F(PropInfoTest, FloatsDateTimesAndInt64sReadAndWriteThroughTheProperty)
{
    TSampleChild child;
    EXPECT_TRUE(Child("Ratio").SetFloat(&child, 2.5));
    // Modified is a TDateTime, so 45000.25 lands in FModified.Value; Total takes 2^40, which a
    // 32-bit int cannot hold.
    EXPECT_TRUE(Child("Modified").SetFloat(&child, 45000.25));
    EXPECT_TRUE(Child("Total").SetInt64(&child, qint64(1) << 40));

    EXPECT_EQ(child.FRatio, 2.5);
    EXPECT_EQ(child.FModified.Value, 45000.25);
    EXPECT_EQ(child.FTotal, qint64(1) << 40);
    EXPECT_EQ(Child("Ratio").GetFloat(&child), 2.5);
    EXPECT_EQ(Child("Modified").GetFloat(&child), 45000.25);
    EXPECT_EQ(Child("Total").GetInt64(&child), qint64(1) << 40);
}

TEST_F(PropInfoTest, StringsOfBothKindsReadAndWriteAsText)
{
    TSampleChild child;
    EXPECT_TRUE(Child("Name").SetStr(&child, QStringLiteral("Zo\u00eb")));
    // Flags is a QByteArray: é and € each become the single byte shown in the expected value, and
    // GetStr turns them back into the same text.
    EXPECT_TRUE(Child("Flags").SetStr(&child, QStringLiteral("caf\u00e9 \u20ac")));

    EXPECT_EQ(child.FName, QStringLiteral("Zo\u00eb"));
    EXPECT_EQ(child.FFlags, QByteArray("caf\xe9 \x80"));
    EXPECT_EQ(Child("Flags").GetStr(&child), QStringLiteral("caf\u00e9 \u20ac"));
}

TEST_F(PropInfoTest, VariantsKeepTheirValue)
{
    TSampleChild child;
    EXPECT_TRUE(Child("Extra").SetValue(&child, QVariant(3.5)));
    EXPECT_EQ(child.FExtra, QVariant(3.5));
    // The variant is stored as given, so a string replaces the earlier double.
    EXPECT_TRUE(Child("Extra").SetValue(&child, QVariant(QStringLiteral("text"))));
    EXPECT_EQ(Child("Extra").GetValue(&child), QVariant(QStringLiteral("text")));
}

TEST_F(PropInfoTest, SetValueRefusesAValueThatDoesNotConvert)
{
    TSampleChild child;
    child.FID = 7;
    // SetValue converts to the property's type: "seven" does not convert to int, so it returns
    // false and FID stays 7, while "8" converts to 8.
    EXPECT_FALSE(Child("ID").SetValue(&child, QVariant(QStringLiteral("seven"))));
    EXPECT_EQ(child.FID, 7);
    EXPECT_TRUE(Child("ID").SetValue(&child, QVariant(QStringLiteral("8"))));
    EXPECT_EQ(child.FID, 8);
}

TEST_F(PropInfoTest, TypedAccessToAPropertyOfAnotherKindIsAFault)
{
    TSampleChild child;
    // Each call uses an accessor whose kind does not match the property, and it throws instead of
    // returning false.
    EXPECT_THROW(Child("Name").GetOrd(&child), std::logic_error);
    EXPECT_THROW(Child("ID").SetStr(&child, "1"), std::logic_error);
    EXPECT_THROW(Child("Ratio").GetInt64(&child), std::logic_error);
    EXPECT_THROW(Child("Name").GetObject(&child), std::logic_error);
}

TEST_F(PropInfoTest, PropertyUsedOnAnObjectOfAnotherClassIsAFault)
{
    TSampleBase base;
    // Note is published only by TSampleChild, so using it on a TSampleBase throws.
    EXPECT_THROW(Child("Note").GetStr(&base), std::logic_error);
}

TEST_F(PropInfoTest, ObjectPropertyTakesOwnershipOfItsValue)
{
    TSampleChild child;
    auto inner = std::make_unique<TSampleChild>();
    TSampleChild* innerPtr = inner.get();
    // SetObject takes the unique_ptr, so the child becomes the owner; innerPtr is taken before the
    // move so there is something to compare against.
    EXPECT_TRUE(Child("Inner").SetObject(&child, std::move(inner)));
    EXPECT_EQ(child.Inner(), innerPtr);
    EXPECT_EQ(Child("Inner").GetObject(&child), innerPtr);

    EXPECT_TRUE(Child("Inner").SetObject(&child, nullptr));
    EXPECT_EQ(child.Inner(), nullptr);
    EXPECT_EQ(Child("Inner").GetObject(&child), nullptr);
}

TEST_F(PropInfoTest, ObjectPropertyRefusesAnObjectOfAnotherClass)
{
    TSampleChild child;
    // A TTally is not a TSampleBase, so the set is refused and Inner stays null.
    EXPECT_FALSE(Child("Inner").SetObject(&child, std::make_unique<TTally>()));
    EXPECT_EQ(child.Inner(), nullptr);
}

}  // namespace prop_info_test
