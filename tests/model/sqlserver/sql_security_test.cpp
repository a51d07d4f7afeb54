/*
 * Checks three parts of the SQL Server security model: the certificate thumbprint published as a
 * byte property that ignores writes, the owned lists of column encryption keys and security
 * policies, and how a security predicate turns its numeric type and operation codes into keyword
 * text. The predicate check is value-parameterised: each PredicateCase supplies a code pair and
 * the two texts expected back, and PrintTo makes gtest label each case by its codes.
 */
#include "model/sqlserver/sql_security.h"

#include "model/sqlserver/sql_test_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sql_security_test {

namespace {

// One row of the predicate table: the codes written into the predicate and the texts TypeName and
// OperName must then return.
struct PredicateCase {
    int Type;
    int Oper;
    QString TypeName;
    QString OperName;
};

// Makes gtest show a case as "Type/Oper", for example "1/3", instead of a raw byte dump of the
// struct.
void PrintTo(const PredicateCase& Case, std::ostream* os)
{
    *os << Case.Type << '/' << Case.Oper;
}

class SQLSecurityPredicateTest : public ::testing::TestWithParam<PredicateCase> {};

} // namespace

TEST(SQLSecurityTest, ThumbprintIsReadOnlyBytes)
{
    TCertificate certificate;
    certificate.ThumbprintData = QByteArray::fromHex("0a0b0c");
    const TPropInfo* stream = certificate.ClassType().FindProperty(u"ThumbprintStream");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Kind(), TPropKind::Variant);
    EXPECT_EQ(stream->GetValue(&certificate).toByteArray(), QByteArray::fromHex("0a0b0c"));
    // Writing through the property must have no effect: ThumbprintData keeps the bytes set
    // directly above.
    stream->SetValue(&certificate, QByteArray("other"));
    EXPECT_EQ(certificate.ThumbprintData, QByteArray::fromHex("0a0b0c"));

    TAsymmetricKey key;
    // A key with no thumbprint reads back as an empty byte array; the lookup result is
    // dereferenced without a check, so TAsymmetricKey must publish ThumbprintStream as well.
    EXPECT_TRUE(key.ClassType().FindProperty(u"ThumbprintStream")->GetValue(&key).toByteArray().isEmpty());
}

TEST(SQLSecurityTest, KeysAndPoliciesOwnTheirLists)
{
    TColumnEncKey key;
    EXPECT_EQ(key.Values()->ListName, "EncKeyValues");
    EXPECT_EQ(key.Values()->StoreClass()->Name(), "TColumnEncKeyValues");
    // The list takes ownership of an item of its declared store class through a unique_ptr.
    key.Values()->Add(std::make_unique<TColumnEncKeyValues>());
    TSQLSecurityPolicy policy;
    EXPECT_EQ(policy.Predicates()->ListName, "SecurityPredicates");
    EXPECT_EQ(policy.Predicates()->StoreClass()->Name(), "TSQLSecurityPredicates");
    // The published Predicates property must hand back the very list object the accessor returns,
    // not a separate one.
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

// Type 0 with operation 0 gives FILTER and no operation text; codes outside the known ranges, such
// as type 2 with operation 5 or -1 with -1, give two empty texts.
INSTANTIATE_TEST_SUITE_P(Codes, SQLSecurityPredicateTest,
                         ::testing::Values(PredicateCase{0, 0, "FILTER", ""},
                                           PredicateCase{1, 1, "BLOCK", "AFTER INSERT"},
                                           PredicateCase{1, 2, "BLOCK", "AFTER UPDATE"},
                                           PredicateCase{1, 3, "BLOCK", "BEFORE UPDATE"},
                                           PredicateCase{1, 4, "BLOCK", "BEFORE DELETE"},
                                           PredicateCase{2, 5, "", ""}, PredicateCase{-1, -1, "", ""}));

}  // namespace sql_security_test
