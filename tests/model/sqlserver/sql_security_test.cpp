#include "model/sqlserver/sql_security.h"

#include "model/sqlserver/conversion_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SecurityCase {
    const char* Class;
    TObjectType Kind;
    int Position;
    const char* Script;
};

void PrintTo(const SecurityCase& Case, std::ostream* os)
{
    *os << Case.Class;
}

class SQLSecurityClassTest : public ::testing::TestWithParam<SecurityCase> {};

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
    const SecurityCase& c = GetParam();
    const std::unique_ptr<TSQLDefinition> object = CreateAs<TSQLDefinition>(QString::fromLatin1(c.Class));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ObjectType(), c.Kind);
    EXPECT_EQ(object->ObjectScriptPosition(), c.Position);
    EXPECT_EQ(object->ScriptClass(), QString::fromLatin1(c.Script));
    EXPECT_EQ(object->Permissions()->StoreClass()->Name(), "TSQLPermission");
}

INSTANTIATE_TEST_SUITE_P(
    Security, SQLSecurityClassTest,
    ::testing::Values(SecurityCase{"TCertificate", otCertificate, 1, "TSQLSvrCertificateScript"},
                      SecurityCase{"TAsymmetricKey", otAsymmetricKey, 1, "TSQLSvrAsymmetricKeyScript"},
                      SecurityCase{"TSymmetricKey", otSymmetricKey, 1, "TSQLSvrSymmetricKeyScript"},
                      SecurityCase{"TColumnMasterKey", otMasterKey, 0, "TSQLSvrMasterKeyScript"},
                      SecurityCase{"TColumnEncKey", otColumnKey, 0, "TSQLSvrColEncKeyScript"},
                      SecurityCase{"TColumnEncKeyValues", otColumnKey, 0, "TSQLSvrColEncKeyScript"},
                      SecurityCase{"TSQLSecurityPolicy", otSecurityPolicy, 0, "TSQLSecurityPolicyScript"},
                      SecurityCase{"TSQLSecurityPredicates", otTable, 0, "TBaseScript"}));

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
                         ::testing::Values(PredicateCase{0, 0, "FILTER", ""}, PredicateCase{1, 1, "BLOCK", "AFTER INSERT"},
                                           PredicateCase{1, 2, "BLOCK", "AFTER UPDATE"},
                                           PredicateCase{1, 3, "BLOCK", "BEFORE UPDATE"},
                                           PredicateCase{1, 4, "BLOCK", "BEFORE DELETE"},
                                           PredicateCase{2, 5, "", ""}, PredicateCase{-1, -1, "", ""}));
