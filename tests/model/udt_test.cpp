/*
 * Tests TUDT: its starting values, the RawSize property that also sets the Size text, and the
 * guard that drops a type from a copy. TransInt returns the value it is given, and it sets
 * AbortCopy when the source object is a TSQL2008UDT or TSQLUDT and the property UDTType holds a
 * table or CLR type. Converting such a source alone then returns false, and converting a schema
 * leaves that item out of the target's UDTs list. The two server classes are declared here with
 * Q_GADGET and are registered on first use.
 */
#include "model/udt.h"

#include "model/base_schema.h"
#include "core/class_registry.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

#include <ostream>

namespace udt_test {

namespace {

// Stand-ins for the SQL Server type classes, used only when those are not
// part of the program.
class TSQL2008UDT : public TUDT {
    // Q_GADGET gives the class a meta-object of its own, generated by moc from this file, whose
    // output is included at the file's end.
    Q_GADGET
};

class TSQLUDT : public TUDT {
    Q_GADGET
};

// A schema that publishes its types, as the server schemas do.
class TTypedSchema : public TBaseSchema {
    // UDTs is published read-only, so a conversion can only fill the target's existing list and
    // can never replace it.
    Q_GADGET
    Q_PROPERTY(TBaseList* UDTs READ UDTs)
};

// Registers T only when its name is not yet in the registry, so repeated calls reuse one
// registration, and then makes an instance by that name.
template <class T>
std::unique_ptr<TPersistent> MakeSource(QStringView Name)
{
    if (!TClassRegistry::Find(Name)) {
        RegisterClass<T>();
    }
    return CreateInstance(Name);
}

std::unique_ptr<TPersistent> MakeSourceOfClass(const QString& Name)
{
    if (Name == QLatin1String("TSQL2008UDT")) {
        return MakeSource<TSQL2008UDT>(Name);
    }
    if (Name == QLatin1String("TSQLUDT")) {
        return MakeSource<TSQLUDT>(Name);
    }
    return CreateInstance(Name);
}

// One call of TransInt: the source class, the property name and the value passed in, and whether
// AbortCopy should end up set.
struct GuardCase {
    const char* Title;
    QString SourceClass;
    QString PropName;
    int Value;
    bool Dropped;
};

void PrintTo(const GuardCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class UDTGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(UDTGuardTest, DropsOnlyTypesTheTargetCannotHold)
{
    const std::unique_ptr<TPersistent> source = MakeSourceOfClass(GetParam().SourceClass);
    ASSERT_NE(source, nullptr);
    TUDT target;
    // In every case the value comes back unchanged; only AbortCopy tells whether the type is
    // dropped.
    EXPECT_EQ(target.TransInt(GetParam().Value, GetParam().PropName, source.get(), nullptr), GetParam().Value);
    EXPECT_EQ(target.AbortCopy, GetParam().Dropped);
}

// The guard needs all three conditions. The source must be a TSQL2008UDT or TSQLUDT, the property
// name must be exactly UDTType (udttype does not match), and the value must be a table or CLR type
// (only the table type is tried for TSQLUDT). An alias type, or a plain TUDT source, passes.
INSTANTIATE_TEST_SUITE_P(Sources, UDTGuardTest, ::testing::Values(
    GuardCase{"TableTypeFrom2008", "TSQL2008UDT", "UDTType", utTableType, true},
    GuardCase{"CLRTypeFrom2008", "TSQL2008UDT", "UDTType", utCLRType, true},
    GuardCase{"AliasFrom2008", "TSQL2008UDT", "UDTType", utUserDefined, false},
    GuardCase{"TableTypeFromOlderLevel", "TSQLUDT", "UDTType", utTableType, true},
    GuardCase{"OtherProperty", "TSQL2008UDT", "Precision", 2, false},
    GuardCase{"PropertyNameIsExact", "TSQL2008UDT", "udttype", utTableType, false},
    GuardCase{"GenericSource", "TUDT", "UDTType", utTableType, false}));

} // namespace

TEST(UDT, StartsAsAnAliasWithoutPrecision)
{
    const TUDT udt;
    EXPECT_EQ(udt.Precision, -1);
    EXPECT_EQ(udt.Scale, -1);
    EXPECT_EQ(udt.UDTType, utUserDefined);
    EXPECT_TRUE(udt.AllowDefaultName);
    EXPECT_FALSE(udt.Nullable);
    EXPECT_TRUE(udt.Size().isEmpty());
}

TEST(UDT, RawSizeAlsoSetsTheSizeText)
{
    TUDT udt;
    const TPropInfo* rawSize = TClassRegistry::Find(u"TUDT")->FindProperty(u"RawSize");
    ASSERT_NE(rawSize, nullptr);
    // SetOrd writes through the property's setter. The value -1 is stored as is, and its decimal
    // text becomes Size, which has no setter of its own.
    ASSERT_TRUE(rawSize->SetOrd(&udt, -1));
    EXPECT_EQ(udt.RawSize(), -1);
    EXPECT_EQ(udt.Size(), "-1");
    EXPECT_FALSE(TClassRegistry::Find(u"TUDT")->FindProperty(u"Size")->HasSetter());
}

TEST(UDT, TableTypeFrom2008IsLeftOutOfAConversion)
{
    const std::unique_ptr<TPersistent> source = MakeSourceOfClass(QStringLiteral("TSQL2008UDT"));
    auto* sourceType = dynamic_cast<TUDT*>(source.get());
    ASSERT_NE(sourceType, nullptr);
    sourceType->SetName(QStringLiteral("OrderLines"));
    sourceType->UDTType = utTableType;

    TUDT target;
    EXPECT_FALSE(ConvertPublishedProperties(source.get(), &target, false, nullptr));
    EXPECT_TRUE(target.AbortCopy);

    sourceType->UDTType = utUserDefined;
    // The alias is converted into a fresh target, so nothing from the aborted copy carries over.
    TUDT alias;
    EXPECT_TRUE(ConvertPublishedProperties(source.get(), &alias, false, nullptr));
    EXPECT_EQ(alias.Name(), "OrderLines");
}

TEST(UDT, TableTypesFrom2008AreLeftOutOfAConvertedSchema)
{
    RegisterClass<TTypedSchema>();
    TTypedSchema source;
    // Four types in a row, two of them of kinds the guard drops, so the kept names show both which
    // items are left out and that the rest keep their order: Phone, then Zip.
    for (const auto& [name, kind] : {std::pair{"Phone", utUserDefined}, std::pair{"OrderLines", utTableType},
                                     std::pair{"Point", utCLRType}, std::pair{"Zip", utUserDefined}}) {
        std::unique_ptr<TPersistent> made = MakeSourceOfClass(QStringLiteral("TSQL2008UDT"));
        auto* udt = dynamic_cast<TUDT*>(made.get());
        ASSERT_NE(udt, nullptr);
        udt->SetName(QString::fromLatin1(name));
        udt->UDTType = kind;
        source.UDTs()->Add(std::move(made));
    }

    TTypedSchema target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    QStringList kept;
    for (int i = 0; i < target.UDTs()->Count(); ++i) {
        kept << target.UDTs()->ItemAs<TUDT>(i)->Name();
    }
    EXPECT_EQ(kept, QStringList({"Phone", "Zip"}));
}

}  // namespace udt_test

#include "udt_test.moc"
