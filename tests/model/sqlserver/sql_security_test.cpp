#include "model/sqlserver/sql_security.h"

#include "model/sqlserver/sql_test_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class SQLSecurityClassTest : public ::testing::TestWithParam<TClassFacts> {};

struct PredicateCase {
    int Type;
    int Oper;
    QString TypeName;
    QString OperName;
};

void PrintTo(const PredicateCase& Case, std::ostream* os)
{
    *os << Case.Type << '/' << Case.Oper;
}

class SQLSecurityPredicateTest : public ::testing::TestWithParam<PredicateCase> {};

} // namespace

TEST_P(SQLSecurityClassTest, FixesKindPositionScriptAndPermissionClass)
{
    ExpectClassFacts(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Security, SQLSecurityClassTest,
    ::testing::Values(
        TClassFacts{"TCertificate", "TSQLDefinition", otCertificate, 1, "TSQLSvrCertificateScript",
                    "TSQLPermission"},
        TClassFacts{"TAsymmetricKey", "TSQLDefinition", otAsymmetricKey, 1, "TSQLSvrAsymmetricKeyScript",
                    "TSQLPermission"},
        TClassFacts{"TSymmetricKey", "TSQLDefinition", otSymmetricKey, 1, "TSQLSvrSymmetricKeyScript",
                    "TSQLPermission"},
        TClassFacts{"TColumnMasterKey", "TSQLDefinition", otMasterKey, 0, "TSQLSvrMasterKeyScript",
                    "TSQLPermission"},
        TClassFacts{"TColumnEncKey", "TSQLDefinition", otColumnKey, 0, "TSQLSvrColEncKeyScript",
                    "TSQLPermission"},
        TClassFacts{"TColumnEncKeyValues", "TSQLDefinition", otColumnKey, 0, "TSQLSvrColEncKeyScript",
                    "TSQLPermission"},
        TClassFacts{"TSQLSecurityPolicy", "TSQLDefinition", otSecurityPolicy, 0, "TSQLSecurityPolicyScript",
                    "TSQLPermission"},
        TClassFacts{"TSQLSecurityPredicates", "TSQLDefinition", otTable, 0, "TBaseScript",
                    "TSQLPermission"}));

TEST(SQLSecurityTest, KeysStartWithTheirDefaults)
{
    const TCertificate certificate;
    EXPECT_EQ(certificate.EncryptionType, etNone);
    EXPECT_FALSE(certificate.Active());
    EXPECT_EQ(certificate.StartDate.Value, 0);
    const TAsymmetricKey asymmetric;
    EXPECT_EQ(asymmetric.AlgorithmType, atRSA512);
    EXPECT_EQ(asymmetric.EncryptionType, etNone);
    const TSymmetricKey symmetric;
    EXPECT_EQ(symmetric.AlgorithmType, atRC2);
    EXPECT_EQ(symmetric.KeyLength, 0);
}

TEST(SQLSecurityTest, ThumbprintIsReadOnlyBytes)
{
    TCertificate certificate;
    certificate.ThumbprintData = QByteArray::fromHex("0a0b0c");
    const TPropInfo* stream = certificate.ClassType().FindProperty(u"ThumbprintStream");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Kind(), TPropKind::Variant);
    EXPECT_EQ(stream->GetValue(&certificate).toByteArray(), QByteArray::fromHex("0a0b0c"));
    stream->SetValue(&certificate, QByteArray("other"));
    EXPECT_EQ(certificate.ThumbprintData, QByteArray::fromHex("0a0b0c"));

    TAsymmetricKey key;
    EXPECT_TRUE(key.ClassType().FindProperty(u"ThumbprintStream")->GetValue(&key).toByteArray().isEmpty());
}

TEST(SQLSecurityTest, KeysAndPoliciesOwnTheirLists)
{
    TColumnEncKey key;
    EXPECT_EQ(key.Values()->ListName, "EncKeyValues");
    EXPECT_EQ(key.Values()->StoreClass()->Name(), "TColumnEncKeyValues");
    key.Values()->Add(std::make_unique<TColumnEncKeyValues>());
    TSQLSecurityPolicy policy;
    EXPECT_EQ(policy.Predicates()->ListName, "SecurityPredicates");
    EXPECT_EQ(policy.Predicates()->StoreClass()->Name(), "TSQLSecurityPredicates");
    EXPECT_EQ(policy.ClassType().FindProperty(u"Predicates")->GetObject(&policy), policy.Predicates());
    policy.Predicates()->Add(std::make_unique<TSQLSecurityPredicates>());
}

TEST_P(SQLSecurityPredicateTest, NamesTypeAndOperation)
{
    TSQLSecurityPredicates predicate;
    predicate.PredicateType = GetParam().Type;
    predicate.PredicteOper = GetParam().Oper;
    EXPECT_EQ(predicate.TypeName(), GetParam().TypeName);
    EXPECT_EQ(predicate.OperName(), GetParam().OperName);
}

INSTANTIATE_TEST_SUITE_P(Codes, SQLSecurityPredicateTest,
                         ::testing::Values(PredicateCase{0, 0, "FILTER", ""},
                                           PredicateCase{1, 1, "BLOCK", "AFTER INSERT"},
                                           PredicateCase{1, 2, "BLOCK", "AFTER UPDATE"},
                                           PredicateCase{1, 3, "BLOCK", "BEFORE UPDATE"},
                                           PredicateCase{1, 4, "BLOCK", "BEFORE DELETE"},
                                           PredicateCase{2, 5, "", ""}, PredicateCase{-1, -1, "", ""}));
