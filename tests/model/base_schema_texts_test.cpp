/*
 * Checks the static Cvt functions of TBaseSchema that turn codes and enum values into names. Each
 * case wraps one call in a std::function so that a single parameterised test can compare many
 * converters with their expected text. An unknown code or out-of-range value must give an empty
 * string.
 */
#include "model/base_schema.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace base_schema_texts_test {

namespace {

struct CvtCase {
    const char* Title;
    // Each case is deferred in a lambda, so the conversion runs inside the test rather than when
    // the case list is built.
    std::function<QString()> Convert;
    QString Expected;
};

void PrintTo(const CvtCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class SchemaTextTest : public ::testing::TestWithParam<CvtCase> {};

TEST_P(SchemaTextTest, NamesTheValue)
{
    EXPECT_EQ(GetParam().Convert(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, SchemaTextTest, ::testing::Values(
    CvtCase{"ActionSelect", [] { return TBaseSchema::CvtActions(193); }, "Select"},
    CvtCase{"ActionLowByte", [] { return TBaseSchema::CvtActions(0x300 + 236); }, "CreateRule"},
    CvtCase{"ActionUnknown", [] { return TBaseSchema::CvtActions(1); }, ""},
    CvtCase{"ProtectGrantWithGrant", [] { return TBaseSchema::CvtProtect(204); }, "Grant_W_Grant"},
    CvtCase{"ProtectUnknown", [] { return TBaseSchema::CvtProtect(0); }, ""},
    CvtCase{"IndexPrimaryXML", [] { return TBaseSchema::CvtIndexType(itPXML); }, "XML"},
    CvtCase{"IndexXML", [] { return TBaseSchema::CvtIndexType(itXML); }, "XML"},
    CvtCase{"IndexHash", [] { return TBaseSchema::CvtIndexType(itHashIndex); }, "HashIndex"},
    CvtCase{"ConstraintPrimary", [] { return TBaseSchema::CvtConstraintType(ctPrimary); }, "Primary"},
    CvtCase{"ConstraintConverted", [] { return TBaseSchema::CvtConstraintType(ctConverted); }, ""},
    CvtCase{"SortNA", [] { return TBaseSchema::CvtSortDirection(sdNA); }, "NA"},
    CvtCase{"ReferentialSetDefault", [] { return TBaseSchema::CvtReferentialAction(raSetDefault); }, "SetDefault"},
    CvtCase{"ReferentialRestrict", [] { return TBaseSchema::CvtReferentialAction(raRestrict); }, ""},
    CvtCase{"ProcedureNumbered", [] { return TBaseSchema::CvtProcedureType(ptNumbered); }, "SQL"},
    CvtCase{"ProcedureCLR", [] { return TBaseSchema::CvtProcedureType(ptCLR); }, "CLR"},
    CvtCase{"FunctionAggregate", [] { return TBaseSchema::CvtFunctionType(ftAggregate); }, "Aggregate"},
    CvtCase{"TriggerCLR", [] { return TBaseSchema::CvtTriggerType(ttCLR); }, "CLR"},
    CvtCase{"TriggerOwnerDB", [] { return TBaseSchema::CvtTriggerOwner(toDB); }, "DB"},
    CvtCase{"UDTTable", [] { return TBaseSchema::CvtUDTType(utTableType); }, "TableType"},
    CvtCase{"UserWinGroup", [] { return TBaseSchema::CvtUserType(utWinGroup); }, "WinGroup"},
    CvtCase{"OutOfRange", [] { return TBaseSchema::CvtUserType(static_cast<TUserType>(9)); }, ""}));

} // namespace

}  // namespace base_schema_texts_test
