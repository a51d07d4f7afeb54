#include "sqltext/lang_type.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

namespace lang_type_test {

namespace {

// Dialects are converted by name between the enumerations that order them
// differently, so the names must be available.
TEST(LangType, NamesAreAvailableForConversionByName)
{
    const QMetaEnum names = QMetaEnum::fromType<TLangType>();
    EXPECT_STREQ(names.valueToKey(int(TLangType::ltMYSQL)), "ltMYSQL");
    bool ok = false;
    EXPECT_EQ(TLangType(names.keyToValue("ltOracle", &ok)), TLangType::ltOracle);
    EXPECT_TRUE(ok);
}

} // namespace

}  // namespace lang_type_test
