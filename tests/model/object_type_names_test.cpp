/*
 * These tests check ObjectTypeText, which returns the generic display text for an object kind in
 * singular or plural form. A parameterised suite lists one expected pair for each TObjectType
 * value, with empty strings for kinds that have no text. A second test fixes the enum at 52 keys
 * ending with otSecurityPolicy, and checks that values outside that range give empty text in both
 * forms.
 */
#include "model/object_type_names.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <ostream>

namespace object_type_names_test {

// One table row: the kind and the texts expected when plural is false and when it is true.
struct ObjectTypeCase {
    TObjectType Value;
    QString Singular;
    QString Plural;
};

// Lets gtest name a failing case by its enum key, such as otTable, instead of printing the
// struct's raw bytes.
void PrintTo(const ObjectTypeCase& Case, std::ostream* os)
{
    *os << QMetaEnum::fromType<TObjectType>().valueToKey(Case.Value);
}

class ObjectTypeTextTest : public ::testing::TestWithParam<ObjectTypeCase> {};

// Each kind is checked in both forms; the second argument of ObjectTypeText chooses the plural.
TEST_P(ObjectTypeTextTest, GivesTheGenericTexts)
{
    EXPECT_EQ(ObjectTypeText(GetParam().Value, false), GetParam().Singular);
    EXPECT_EQ(ObjectTypeText(GetParam().Value, true), GetParam().Plural);
}

// The rows follow the enum's order. An empty pair means the kind has no generic text. Plurals are
// given as whole strings, not built from the singular, so irregular forms such as Properties and
// Bodies are written out in full.
INSTANTIATE_TEST_SUITE_P(AllKinds, ObjectTypeTextTest, ::testing::Values(
    ObjectTypeCase{otTable, "Table", "Tables"},
    ObjectTypeCase{otView, "View", "Views"},
    ObjectTypeCase{otSP, "Procedure", "Procedures"},
    ObjectTypeCase{otTrigger, "Trigger", "Triggers"},
    ObjectTypeCase{otFunction, "Function", "Functions"},
    ObjectTypeCase{otDefault, "Default", "Defaults"},
    ObjectTypeCase{otRule, "Rule", "Rules"},
    ObjectTypeCase{otUDT, "User Defined Type", "User Defined Types"},
    ObjectTypeCase{otUser, "User", "Users"},
    ObjectTypeCase{otRole, "Role", "Roles"},
    ObjectTypeCase{otDB, "Database Property", "Database Properties"},
    ObjectTypeCase{otCatalog, "Catalog", "Catalogs"},
    ObjectTypeCase{otDiagram, "Diagram", "Diagrams"},
    ObjectTypeCase{otSynonym, "Synonym", "Synonyms"},
    ObjectTypeCase{otDDLTrigger, "DDL Trigger", "DDL Triggers"},
    ObjectTypeCase{otAssembly, "", ""},
    ObjectTypeCase{otXMLSchemaCollection, "", ""},
    ObjectTypeCase{otMessageType, "Message Type", "Message Types"},
    ObjectTypeCase{otContract, "Contract", "Contracts"},
    ObjectTypeCase{otQueue, "Queue", "Queues"},
    ObjectTypeCase{otService, "Service", "Services"},
    ObjectTypeCase{otRoute, "Route", "Routes"},
    ObjectTypeCase{otRemoteServiceBinding, "", ""},
    ObjectTypeCase{otSchema, "Schema", "Schemas"},
    ObjectTypeCase{otPartitionFunction, "Partition Function", "Partition Functions"},
    ObjectTypeCase{otPartitionScheme, "Partition Scheme", "Partition Schemes"},
    ObjectTypeCase{otCertificate, "Certificate", "Certificates"},
    ObjectTypeCase{otAsymmetricKey, "", ""},
    ObjectTypeCase{otSymmetricKey, "", ""},
    ObjectTypeCase{otEventNotification, "", ""},
    ObjectTypeCase{otSequence, "Sequence", "Sequences"},
    ObjectTypeCase{otPackage, "Package", "Packages"},
    ObjectTypeCase{otStoplist, "", ""},
    ObjectTypeCase{otPlanGuide, "", ""},
    ObjectTypeCase{otBrokerPriority, "Broker Priority", "Broker Priorities"},
    ObjectTypeCase{otIndex, "Index", "Indexs"},
    ObjectTypeCase{otMaterializedView, "Materialized View", "Materialized Views"},
    ObjectTypeCase{otMaterializedViewLog, "Materialized View Log", "Materialized View Logs"},
    ObjectTypeCase{otUnknown, "Unknown", "Unknowns"},
    ObjectTypeCase{otDatabase, "Database", "Databases"},
    ObjectTypeCase{otHeader, "Header", "Headers"},
    ObjectTypeCase{otLogin, "Login", "Logins"},
    ObjectTypeCase{otUserDefined, "User Defined", "User Defineds"},
    ObjectTypeCase{otSearchPropertyList, "Search Property List", "Search Property Lists"},
    ObjectTypeCase{otFileTable, "", ""},
    ObjectTypeCase{otAssemblyFile, "", ""},
    ObjectTypeCase{otDBLink, "", ""},
    ObjectTypeCase{otJava, "", ""},
    ObjectTypeCase{otPackageBody, "Package Body", "Package Bodies"},
    ObjectTypeCase{otMasterKey, "Master Encryption Key", "Master Encryption Keys"},
    ObjectTypeCase{otColumnKey, "Column Encryption Key", "Column Encryption Keys"},
    ObjectTypeCase{otSecurityPolicy, "Security Policy", "Security Policies"}));

// Ties the enum's key count to ObjectTypeCount, so a kind added to one but not the other fails
// here, and the table above must then gain a row.
TEST(ObjectTypeText, CoversEveryKindAndNothingBeyond)
{
    const QMetaEnum kinds = QMetaEnum::fromType<TObjectType>();
    EXPECT_EQ(kinds.keyCount(), 52);
    EXPECT_EQ(ObjectTypeCount, 52);
    EXPECT_STREQ(kinds.valueToKey(otSecurityPolicy), "otSecurityPolicy");
    // The key at index 51, the 52nd, is otSecurityPolicy, so it is the last kind.
    EXPECT_EQ(kinds.value(51), otSecurityPolicy);
    // One past the last kind, and -1, both lie outside the enum and give an empty string in either
    // form.
    EXPECT_TRUE(ObjectTypeText(static_cast<TObjectType>(52), false).isEmpty());
    EXPECT_TRUE(ObjectTypeText(static_cast<TObjectType>(-1), true).isEmpty());
}

}  // namespace object_type_names_test
