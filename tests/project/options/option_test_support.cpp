/*
 * Builds registered option objects by class name with their defaults loaded, and renders their
 * published properties as ordered "Name=value" strings. It also defines two parameterized tests
 * that every option family instantiates with its class names. MakeLoadedOptions feeds both tests.
 * The reset test compares the PublishedValues of a changed object with those of a fresh one.
 */
#include "project/options/option_test_support.h"

#include "core/class_registry.h"
#include "core/prop_info.h"
#include "core/qstring_printer.h"

#include <ostream>

std::unique_ptr<TBaseOptions> MakeLoadedOptions(const QString& ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* options = dynamic_cast<TBaseOptions*>(made.get());
    if (!options) {
        return nullptr;
    }
    // Ownership moves only after the cast succeeds, so on the failure path made still deletes an
    // object that is not an option class; release then hands the same pointer to owned, which
    // leaves one owner.
    made.release();
    std::unique_ptr<TBaseOptions> owned(options);
    owned->LoadDefaults();
    return owned;
}

QStringList PublishedValues(const TPersistent& Object)
{
    QStringList values;
    for (const TPropInfo& prop : Object.ClassType().Properties()) {
        // Ordinal kinds, Booleans among them, print as numbers, so an enumeration shows its value
        // rather than its key name; every other kind prints its text.
        const QString value = IsOrdinalKind(prop.Kind()) ? QString::number(prop.GetOrd(&Object)) : prop.GetStr(&Object);
        values << prop.Name() + u'=' + value;
    }
    return values;
}

void PrintTo(const TOptionDefaultsCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

std::string OptionDefaultsCaseName(const ::testing::TestParamInfo<TOptionDefaultsCase>& Info)
{
    // Googletest appends this to each test name, so class names within one instantiation must be
    // unique.
    return Info.param.ClassName;
}

// The option test files instantiate these cases; an executable built with
// the support but none of them (the ThreadSanitizer build) runs none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OptionDefaultsTest);

// Every help entry of an option explains it; a heading has no text.
TEST_P(OptionDefaultsTest, EveryHelpEntryOfAnOptionHasItsText)
{
    const std::unique_ptr<TBaseOptions> options = MakeLoadedOptions(QString::fromLatin1(GetParam().ClassName));
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->HelpList().empty());
    for (const THelpData& entry : options->HelpList()) {
        // Headings (hlInfo) must have empty text and every other level non-empty text; the
        // streamed name identifies the failing entry.
        EXPECT_EQ(entry.HelpValue.isEmpty(), entry.HelpLevel == hlInfo) << entry.HelpName.toStdString();
    }
}

// Resetting an object that was changed everywhere gives the same values as
// a new one: SetFactoryDefaults sets every published option.
TEST_P(OptionDefaultsTest, FactoryDefaultsResetEveryPublishedOption)
{
    const std::unique_ptr<TBaseOptions> fresh = MakeLoadedOptions(QString::fromLatin1(GetParam().ClassName));
    const std::unique_ptr<TBaseOptions> options = MakeLoadedOptions(QString::fromLatin1(GetParam().ClassName));
    ASSERT_NE(options, nullptr);
    for (const TPropInfo& prop : options->ClassType().Properties()) {
        if (prop.Kind() == TPropKind::Enumeration) {
            const QMetaEnum& values = prop.Enumerator();
            // Moves an enumeration to its last value, or to its first when it is already last:
            // with values 0, 1, 2, a current 2 becomes 0 and a current 1 becomes 2.
            prop.SetOrd(options.get(), values.value(values.keyCount() - 1) == prop.GetOrd(options.get())
                                           ? values.value(0)
                                           : values.value(values.keyCount() - 1));
        } else if (IsOrdinalKind(prop.Kind())) {
            // Booleans flip; other ordinals get 77, which leaves unchanged a property that already
            // holds 77.
            prop.SetOrd(options.get(), prop.Kind() == TPropKind::Boolean ? !prop.GetOrd(options.get()) : 77);
        } else {
            prop.SetStr(options.get(), QStringLiteral("changed"));
        }
    }
    // Guards against a vacuous pass: at least one published value must differ before the reset.
    ASSERT_NE(PublishedValues(*options), PublishedValues(*fresh));
    options->SetFactoryDefaults();
    EXPECT_EQ(PublishedValues(*options), PublishedValues(*fresh));
}
