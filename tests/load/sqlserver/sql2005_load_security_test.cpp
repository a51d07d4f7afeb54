/*
 * Tests how the 2005-level loader reads security objects: certificates, asymmetric and symmetric
 * keys, column master and encryption keys, and security policies. Parameterised suites call loader
 * steps through LoaderStep member pointers. Each case picks a server version, settings and object
 * filter, and lists which golden statements are answered. Other tests feed hand-written result
 * sets and check how catalog codes become enum values, how rows are grouped under their parent
 * objects, and how predicate text is trimmed. They also check what a failing statement leaves
 * behind: its alert, the step's return value, and any list marked incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_security.h"

#include <gtest/gtest.h>

namespace sql2005_load_security_test {

namespace {

// Golden file that holds every statement these tests answer or fail, looked up by statement name.
const char* const Security = "security_queries.golden";

// Two tagged name patterns, one for certificates and one for security policies; only cases with
// Filtered set apply them, and those cases answer the goldens whose names end in "filtered".
const QString SecurityFilter = QStringLiteral("\"<certificate>O'Brien%\",\"<securitypolicy>O'Brien%\"");

class SecurityLoadTest : public ModernLoadTest {
protected:
    // Casts the fixture schema to TSQLSvrSchema to reach the security lists; a schema of another
    // type throws std::bad_cast.
    TSQLSvrSchema& Target() const { return dynamic_cast<TSQLSvrSchema&>(*Schema); }
};

// ---- Statements

struct SecurityStatementCase {
    // Used only by PrintTo, to name the case in gtest output.
    const char* Title;
    // Pointer to the TSQL2005Load member that runs the load; the test calls it on Loader.
    LoaderStep Step;
    const char* Version;
    // Chooses lsSystemObjects over lsDefaultSettings for this case.
    bool SystemObjects;
    bool Filtered;
    // Every statement the step is expected to run; each one is answered with NoRows().
    std::vector<const char*> Goldens;
};

// Makes gtest print a case as, for example, "certificates on sv9" instead of a raw byte dump.
void PrintTo(const SecurityStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Title << " on " << Case.Version;
}

class SecurityStatementTest : public SecurityLoadTest,
                              public ::testing::WithParamInterface<SecurityStatementCase> {};

// No count is asked: every statement takes an empty result.
TEST_P(SecurityStatementTest, AsksTheGoldenStatementsInOrder)
{
    const SecurityStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    // The system-objects setting changes which statements the loader runs, so the case names the
    // golden it expects for that setting.
    UseSettings(Case.SystemObjects ? lsSystemObjects : lsDefaultSettings);
    if (Case.Filtered)
        Connect.SetObjFilter(SecurityFilter);
    for (const char* Golden : Case.Goldens)
        Answer(Security, QString::fromLatin1(Golden), NoRows());
    // The parentheses are required: the call operator binds tighter than .*, so without them the
    // code would not compile.
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    // An empty result is a normal outcome, so no list may be marked incomplete.
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// Eight cases over several versions; the column keys step is the only one that runs two
// statements, master keys and then column keys.
INSTANTIATE_TEST_SUITE_P(
    Security, SecurityStatementTest,
    ::testing::Values(
        SecurityStatementCase{"certificates", &TSQL2005Load::LoadCertificates, "sv9", false, false, {"certificates"}},
        // Nothing is left out as shipped with the server.
        SecurityStatementCase{"certificates with system objects", &TSQL2005Load::LoadCertificates, "sv19", true,
                              false, {"certificates"}},
        SecurityStatementCase{"certificates filtered", &TSQL2005Load::LoadCertificates, "sv10", false, true,
                              {"certificates filtered"}},
        SecurityStatementCase{"asymmetric keys", &TSQL2005Load::LoadAsymmetricKeys, "sv10", false, false,
                              {"asymmetric keys"}},
        SecurityStatementCase{"symmetric keys", &TSQL2005Load::LoadSymmetricKeys, "sv14", true, false,
                              {"symmetric keys"}},
        SecurityStatementCase{"column keys", &TSQL2005Load::LoadColumnKeys, "sv16", false, false,
                              {"master keys", "column keys"}},
        SecurityStatementCase{"security policies", &TSQL2005Load::LoadSecurityPolicies, "svAZ12", false, false,
                              {"security policies"}},
        SecurityStatementCase{"security policies filtered", &TSQL2005Load::LoadSecurityPolicies, "sv19", false,
                              true, {"security policies filtered"}}));

// ---- Certificates

const QString Thumbprint20 = QStringLiteral("00112233445566778899AABBCCDDEEFF0a1b2c3d");

// Four certificate rows, one for each private-key encryption code: NA, MK, PW and SK. Only row 257
// has a thumbprint and dates; the other rows carry NULL in those columns.
TEST_F(SecurityLoadTest, CertificatesTakeTheirProtectionAndThumbprint)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Security, QStringLiteral("certificates"),
           QStringLiteral("column: \"certificate_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"pvt_key_encryption_type\" QString 2 0\n"
                          "column: \"is_active_for_begin_dialog\" bool 1 0\n"
                          "column: \"issuer_name\" QString 442 0\n"
                          "column: \"cert_serial_number\" QString 64 0\n"
                          "column: \"subject\" QString 4000 0\n"
                          "column: \"start_date\" QDateTime 23 3\n"
                          "column: \"expiry_date\" QDateTime 23 3\n"
                          "column: \"thumbprint\" QByteArray -1 0\n"
                          "row: \"256\" \"Bare\" \"dbo\" \"NA\" \"False\" NULL \"01\" \"CN=a\" NULL NULL NULL\n"
                          "row: \"257\" \"Master\" \"dbo\" \"MK\" \"True\" \"CN=ca\" \"02\" \"CN=b\" "
                          "\"2024-01-01T00:00:00.000\" \"2034-01-01T00:00:00.000\" \"") +
               Thumbprint20 +
               QStringLiteral("\"\n"
                              "row: \"258\" \"Pass\" \"sales\" \"PW\" \"False\" NULL \"03\" \"CN=c\" NULL NULL NULL\n"
                              "row: \"259\" \"Service\" \"dbo\" \"SK\" \"False\" NULL \"04\" \"CN=d\" NULL NULL NULL\n"));
    // ASSERT stops the test here if loading fails, so the item casts below never run on an empty
    // list.
    ASSERT_TRUE(Loader.LoadCertificates());
    EXPECT_EQ(AlertTexts(), QStringList());
    const TBaseList& Certificates = *Target().Certificates();
    ASSERT_EQ(Certificates.Count(), 4);
    // Casts by index; a row loaded as some other type throws instead of being read wrongly.
    const auto Certificate = [&Certificates](int Index) -> const TCertificate& {
        return dynamic_cast<const TCertificate&>(*Certificates.Items(Index));
    };
    // The codes NA, MK, PW and SK map in order to etNone, etMaster, etPassword and etService.
    EXPECT_EQ(Certificate(0).EncryptionType, etNone);
    EXPECT_EQ(Certificate(1).EncryptionType, etMaster);
    EXPECT_EQ(Certificate(2).EncryptionType, etPassword);
    EXPECT_EQ(Certificate(3).EncryptionType, etService);
    // A NULL thumbprint stays a null string.
    EXPECT_EQ(Certificate(0).Thumbprint, QString());
    // The mixed-case 40-digit input comes back upper-cased at its full length, while the raw
    // ThumbprintData stays empty.
    EXPECT_EQ(Certificate(1).Thumbprint, Thumbprint20.toUpper());
    EXPECT_EQ(Certificate(1).Thumbprint.size(), 40);
    EXPECT_TRUE(Certificate(1).ThumbprintData.isEmpty());
    // is_active_for_begin_dialog "True" makes Active() true; "False" leaves it false.
    EXPECT_TRUE(Certificate(1).Active());
    EXPECT_FALSE(Certificate(0).Active());
    EXPECT_EQ(Certificate(1).Issuer, QStringLiteral("CN=ca"));
    // The owner column fills Principal(), while Owner() stays empty.
    EXPECT_EQ(Certificate(2).Principal(), QStringLiteral("sales"));
    EXPECT_EQ(Certificate(2).Owner(), QString());
    // The row's expiry date replaces the value a default-constructed TCertificate holds.
    EXPECT_NE(Certificate(1).ExpiryDate, TCertificate().ExpiryDate);
}

// ---- Key algorithms

struct AlgorithmCase {
    const char* Title;
    LoaderStep Step;
    const char* Golden;
    // Result-set header placed before the generated rows.
    QString Columns;
    // One row per code, in name order.
    QStringList Codes;
    // Expected algorithm for each row; the list has as many entries as Codes.
    std::vector<TAlgorithmType> Types;
};

void PrintTo(const AlgorithmCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

// The algorithm column is a two-character code; the test supplies the rows itself.
const QString AsymmetricColumns = QStringLiteral("column: \"asymmetric_key_id\" int 10 0\n"
                                                 "column: \"name\" QString 128 0\n"
                                                 "column: \"owner\" QString 128 0\n"
                                                 "column: \"pvt_key_encryption_type\" QString 2 0\n"
                                                 "column: \"thumbprint\" QByteArray -1 0\n"
                                                 "column: \"algorithm\" QString 2 0\n"
                                                 "column: \"key_length\" int 10 0\n");
// The symmetric layout carries key_algorithm, a GUID and dates, but no encryption type or
// thumbprint.
const QString SymmetricColumns = QStringLiteral("column: \"symmetric_key_id\" int 10 0\n"
                                                "column: \"name\" QString 128 0\n"
                                                "column: \"owner\" QString 128 0\n"
                                                "column: \"key_algorithm\" QString 2 0\n"
                                                "column: \"key_length\" int 10 0\n"
                                                "column: \"key_guid\" QString 36 0\n"
                                                "column: \"create_date\" QDateTime 23 3\n"
                                                "column: \"modify_date\" QDateTime 23 3\n");

class AlgorithmTest : public SecurityLoadTest, public ::testing::WithParamInterface<AlgorithmCase> {};

// Builds one row per code, with IDs from 300 upward and names K0, K1 and so on; index 2 gives ID
// "302" and name "K2".
TEST_P(AlgorithmTest, TheCatalogsCodeGivesTheAlgorithm)
{
    const AlgorithmCase& Case = GetParam();
    UseVersion(QStringLiteral("sv10"));
    // Comparing member pointers decides which row layout to build and which schema list to read.
    const bool Asymmetric = Case.Step == &TSQL2005Load::LoadAsymmetricKeys;
    QString Rows = Case.Columns;
    for (int Index = 0; Index < Case.Codes.size(); ++Index) {
        const QString ID = QString::number(300 + Index);
        const QString Name = QStringLiteral("K%1").arg(Index);
        // Asymmetric rows fix PW encryption, a 0A0B thumbprint and a length of 1024. Symmetric
        // rows fix a length of 128, one GUID and one create date, and leave the modify date NULL;
        // only the ID, name and code vary.
        Rows += Asymmetric ? QStringLiteral("row: \"%1\" \"%2\" \"dbo\" \"PW\" \"0A0B\" \"%3\" \"1024\"\n")
                                 .arg(ID, Name, Case.Codes[Index])
                           : QStringLiteral("row: \"%1\" \"%2\" \"dbo\" \"%3\" \"128\" \"6F9619FF-8B86-D011-B42D-"
                                            "00C04FC964FF\" \"2024-01-01T00:00:00.000\" NULL\n")
                                 .arg(ID, Name, Case.Codes[Index]);
    }
    Answer(Security, QString::fromLatin1(Case.Golden), Rows);
    ASSERT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    // The same Step test selects the list to read back.
    const TBaseList& Keys = Asymmetric ? *Target().AsymmetricKeys() : *Target().SymmetricKeys();
    // Checking the count first guarantees the loop below never indexes past Types.
    ASSERT_EQ(Keys.Count(), static_cast<int>(Case.Types.size()));
    for (int Index = 0; Index < Keys.Count(); ++Index) {
        const TAlgorithmType Type =
            Asymmetric ? dynamic_cast<const TAsymmetricKey&>(*Keys.Items(Index)).AlgorithmType
                       : dynamic_cast<const TSymmetricKey&>(*Keys.Items(Index)).AlgorithmType;
        // Streaming the code names the failing row in the failure message.
        EXPECT_EQ(Type, Case.Types[static_cast<std::size_t>(Index)]) << Case.Codes[Index].toStdString();
    }
}

// Asymmetric codes 1R, 2R and 3R give RSA512, RSA1024 and RSA2048, and an empty code also gives
// RSA2048. Among the symmetric codes, both "D" and "D " give DES, and the unknown "ZZ" gives
// AES256, the same as A3.
INSTANTIATE_TEST_SUITE_P(
    Codes, AlgorithmTest,
    ::testing::Values(
        AlgorithmCase{"asymmetric keys",
                      &TSQL2005Load::LoadAsymmetricKeys,
                      "asymmetric keys",
                      AsymmetricColumns,
                      {QStringLiteral("1R"), QStringLiteral("2R"), QStringLiteral("3R"), QStringLiteral("")},
                      {atRSA512, atRSA1024, atRSA2048, atRSA2048}},
        AlgorithmCase{"symmetric keys",
                      &TSQL2005Load::LoadSymmetricKeys,
                      "symmetric keys",
                      SymmetricColumns,
                      {QStringLiteral("R2"), QStringLiteral("R4"), QStringLiteral("D"), QStringLiteral("D "),
                       QStringLiteral("D3"), QStringLiteral("DX"), QStringLiteral("A1"), QStringLiteral("A2"),
                       QStringLiteral("A3"), QStringLiteral("ZZ")},
                      {atRC2, atRC4, atDES, atDES, atTripleDES, atDESX, atAES128, atAES192, atAES256, atAES256}}));

// ---- Column keys

const QString MasterKeyRows = QStringLiteral("column: \"column_master_key_id\" int 10 0\n"
                                             "column: \"name\" QString 128 0\n"
                                             "column: \"key_store_provider_name\" QString 128 0\n"
                                             "column: \"key_path\" QString 4000 0\n"
                                             "row: \"1\" \"CMK1\" \"MSSQL_CERTIFICATE_STORE\" \"CurrentUser/My/AA\"\n"
                                             "row: \"2\" \"CMK2\" \"AZURE_KEY_VAULT\" \"https://vault/keys/k\"\n");

// Builds the column-key result. CEK1 appears on two rows, one per master key, with LongValue as
// its second encrypted value, and CEK2 has a NULL value. Two columns are named "name": the key's
// name comes first and the master key's name last.
QString ColumnKeyRows(const QString& LongValue)
{
    return QStringLiteral("column: \"column_encryption_key_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"encrypted_value\" QByteArray -1 0\n"
                          "column: \"encryption_algorithm_name\" QString 128 0\n"
                          "column: \"name\" QString 128 0\n"
                          "row: \"1\" \"CEK1\" \"01AB\" \"RSA_OAEP\" \"CMK1\"\n"
                          "row: \"1\" \"CEK1\" \"") +
           LongValue +
           QStringLiteral("\" \"RSA_OAEP\" \"CMK2\"\n"
                          "row: \"2\" \"CEK2\" NULL \"RSA_OAEP\" \"CMK1\"\n");
}

TEST_F(SecurityLoadTest, AColumnKeyHoldsItsValuesUnderEachMasterKey)
{
    UseVersion(QStringLiteral("sv16"));
    // "AB" repeated 129 times gives 258 hex digits.
    const QString LongValue = QStringLiteral("AB").repeated(129);
    // The master keys must be answered too, because the step runs that statement before the column
    // keys.
    Answer(Security, QStringLiteral("master keys"), MasterKeyRows);
    Answer(Security, QStringLiteral("column keys"), ColumnKeyRows(LongValue));
    ASSERT_TRUE(Loader.LoadColumnKeys());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Target().ColMasterKeys()->Count(), 2);
    const auto& Master = dynamic_cast<const TColumnMasterKey&>(*Target().ColMasterKeys()->Items(1));
    EXPECT_EQ(Master.ProviderName, QStringLiteral("AZURE_KEY_VAULT"));
    EXPECT_EQ(Master.KeyPath, QStringLiteral("https://vault/keys/k"));
    ASSERT_EQ(Target().ColEncKeys()->Count(), 2);
    // The two rows for CEK1 fold into one key with two values.
    const auto& Key = dynamic_cast<const TColumnEncKey&>(*Target().ColEncKeys()->Items(0));
    ASSERT_EQ(Key.Values()->Count(), 2);
    const auto Value = [&Key](int Index) -> const TColumnEncKeyValues& {
        return dynamic_cast<const TColumnEncKeyValues&>(*Key.Values()->Items(Index));
    };
    // The stored value is the hex text with a "0x" prefix.
    EXPECT_EQ(Value(0).EncValue, QStringLiteral("0x01AB"));
    EXPECT_EQ(Value(0).MasterName, QStringLiteral("CMK1"));
    EXPECT_EQ(Value(0).EncName, QStringLiteral("RSA_OAEP"));
    // In the second value, the 258 digits after "0x" split into 256 on the first line, ending in a
    // backslash and CRLF, and the last two on the next.
    EXPECT_EQ(Value(1).MasterName, QStringLiteral("CMK2"));
    // A long value is broken over lines as long binary constants are.
    EXPECT_EQ(Value(1).EncValue, QStringLiteral("0x") + QStringLiteral("AB").repeated(128) +
                                     QStringLiteral("\\\r\nAB"));
    // A NULL encrypted value still yields one value entry, with an empty EncValue, rather than no
    // entry.
    const auto& Bare = dynamic_cast<const TColumnEncKey&>(*Target().ColEncKeys()->Items(1));
    ASSERT_EQ(Bare.Values()->Count(), 1);
    EXPECT_EQ(dynamic_cast<const TColumnEncKeyValues&>(*Bare.Values()->Items(0)).EncValue, QString());
}

// When master keys fail, the column keys still load, the step still returns true, and only the
// master-key list is marked incomplete.
TEST_F(SecurityLoadTest, AFailingMasterKeyPassMarksItsListAndTheKeysStillLoad)
{
    UseVersion(QStringLiteral("sv16"));
    Fail(Security, QStringLiteral("master keys"), QStringLiteral("Invalid object name"));
    Answer(Security, QStringLiteral("column keys"), ColumnKeyRows(QStringLiteral("CD")));
    // Returning true here shows that a master-key failure does not end the load.
    EXPECT_TRUE(Loader.LoadColumnKeys());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Target().ColEncKeys()->Count(), 2);
    EXPECT_EQ(Schema->IncompleteLists(), QStringList({Target().ColMasterKeys()->ListName}));
}

// When column keys fail, the step returns false, the master keys already read stay loaded, and the
// column-key list is marked incomplete.
TEST_F(SecurityLoadTest, AFailingColumnKeyPassMarksItsListAndAnswersFalse)
{
    UseVersion(QStringLiteral("sv16"));
    Answer(Security, QStringLiteral("master keys"), MasterKeyRows);
    Fail(Security, QStringLiteral("column keys"), QStringLiteral("Invalid object name"));
    EXPECT_FALSE(Loader.LoadColumnKeys());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Target().ColMasterKeys()->Count(), 2);
    EXPECT_EQ(Schema->IncompleteLists(), QStringList({Target().ColEncKeys()->ListName}));
}

// ---- Security policies

struct PredicateCase {
    const char* Title;
    // Predicate text as the catalog returns it.
    QString Definition;
    // The text PredicateText must return.
    QString Stored;
};

void PrintTo(const PredicateCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

// PredicateText is a static member, so this suite needs no loader fixture.
class PredicateTextTest : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(PredicateTextTest, DropsTheEnclosingPairOnly)
{
    EXPECT_EQ(TSQL2005Load::PredicateText(GetParam().Definition), GetParam().Stored);
}

// The outer pair is removed only when the text both starts with '(' and ends with ')'. The
// two-character "()" and an empty text come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, PredicateTextTest,
    ::testing::Values(
        PredicateCase{"one enclosing pair", QStringLiteral("([sec].[fn]([TenantId]))"),
                      QStringLiteral("[sec].[fn]([TenantId])")},
        // A closing parenthesis alone is the call's own, not an enclosing one.
        PredicateCase{"only a closing parenthesis", QStringLiteral("[sec].[fn]([TenantId])"),
                      QStringLiteral("[sec].[fn]([TenantId])")},
        PredicateCase{"only an opening parenthesis", QStringLiteral("(a = 1"), QStringLiteral("(a = 1")},
        PredicateCase{"two characters stay", QStringLiteral("()"), QStringLiteral("()")},
        PredicateCase{"an empty text", QString(), QString()}));

// Policy 900 has NULL in every predicate column. Policy 901 has two rows that differ only in
// predicate_type and operation.
TEST_F(SecurityLoadTest, PoliciesGroupTheirPredicatesByName)
{
    UseVersion(QStringLiteral("sv16"));
    Answer(Security, QStringLiteral("security policies"),
           QStringLiteral("column: \"object_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"type\" QString 2 0\n"
                          "column: \"is_enabled\" bool 1 0\n"
                          "column: \"is_not_for_replication\" bool 1 0\n"
                          "column: \"uses_database_collation\" bool 1 0\n"
                          "column: \"is_schema_bound\" bool 1 0\n"
                          "column: \"predicate_definition\" QString 4000 0\n"
                          "column: \"predicate_type\" int 10 0\n"
                          "column: \"operation\" int 10 0\n"
                          "column: \"targetname\" QString 128 0\n"
                          "column: \"targetowner\" QString 128 0\n"
                          "row: \"900\" \"Empty\" \"sec\" \"SP\" \"False\" \"False\" \"False\" \"True\" NULL NULL "
                          "NULL NULL NULL\n"
                          "row: \"901\" \"Tenants\" \"sec\" \"SP\" \"True\" \"True\" \"False\" \"True\" "
                          "\"([sec].[fn]([TenantId]))\" \"0\" NULL \"Orders\" \"dbo\"\n"
                          "row: \"901\" \"Tenants\" \"sec\" \"SP\" \"True\" \"True\" \"False\" \"True\" "
                          "\"([sec].[fn]([TenantId]))\" \"1\" \"2\" \"Orders\" \"dbo\"\n"));
    ASSERT_TRUE(Loader.LoadSecurityPolicies());
    EXPECT_EQ(AlertTexts(), QStringList());
    const TBaseList& Policies = *Target().SecurityPolicy();
    // Rows for the same policy fold into one entry, so three rows give two policies.
    ASSERT_EQ(Policies.Count(), 2);
    const auto& Empty = dynamic_cast<const TSQLSecurityPolicy&>(*Policies.Items(0));
    // A policy with no predicate still gets one predicate entry, with empty fields.
    ASSERT_EQ(Empty.Predicates()->Count(), 1);
    const auto& None = dynamic_cast<const TSQLSecurityPredicates&>(*Empty.Predicates()->Items(0));
    EXPECT_EQ(None.PredicateValue, QString());
    // A NULL predicate_type reads as 0.
    EXPECT_EQ(None.PredicateType, 0);
    EXPECT_EQ(None.BoundName, QString());
    const auto& Tenants = dynamic_cast<const TSQLSecurityPolicy&>(*Policies.Items(1));
    EXPECT_EQ(Tenants.Owner(), QStringLiteral("sec"));
    EXPECT_EQ(Tenants.PolicyType, QStringLiteral("SP"));
    EXPECT_TRUE(Tenants.IsEnabled);
    // is_not_for_replication fills IsNFR, and is_schema_bound fills IsSchemBinding.
    EXPECT_TRUE(Tenants.IsNFR);
    EXPECT_TRUE(Tenants.IsSchemBinding);
    ASSERT_EQ(Tenants.Predicates()->Count(), 2);
    const auto& Block = dynamic_cast<const TSQLSecurityPredicates&>(*Tenants.Predicates()->Items(1));
    // Predicate text is trimmed by PredicateText, so the enclosing pair is gone.
    EXPECT_EQ(Block.PredicateValue, QStringLiteral("[sec].[fn]([TenantId])"));
    EXPECT_EQ(Block.PredicateType, 1);
    // The operation column fills PredicteOper; the row's "2" arrives as is.
    EXPECT_EQ(Block.PredicteOper, 2);
    EXPECT_EQ(Block.BoundName, QStringLiteral("Orders"));
    EXPECT_EQ(Block.BoundOwner, QStringLiteral("dbo"));
}

// ---- Failures

struct SecurityFailureCase {
    const char* Title;
    LoaderStep Step;
    const char* Golden;
    // Expected return value of the step after its statement fails.
    bool Result;
    // Text that must appear somewhere in the alert's header, object name or message.
    const char* Caption;
    // Name of the list expected to be marked incomplete, or empty when no list should be.
    QString Incomplete;
};

void PrintTo(const SecurityFailureCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class SecurityFailureTest : public SecurityLoadTest, public ::testing::WithParamInterface<SecurityFailureCase> {};

TEST_P(SecurityFailureTest, AFailingStatementLeavesItsAlertAndTheKindsAnswer)
{
    const SecurityFailureCase& Case = GetParam();
    UseVersion(QStringLiteral("sv16"));
    Fail(Security, QString::fromLatin1(Case.Golden), QStringLiteral("Invalid object name"));
    EXPECT_EQ((Loader.*Case.Step)(), Case.Result);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    // Joining the three fields lets one contains() check match the caption wherever the loader
    // puts it.
    const QString Text = Alert(0)->Header + QLatin1Char('|') + Alert(0)->ObjectName + QLatin1Char('|') + Alert(0)->Msg;
    EXPECT_TRUE(Text.contains(QString::fromLatin1(Case.Caption))) << Text.toStdString();
    // An empty Incomplete means no list may be marked at all.
    EXPECT_EQ(Schema->IncompleteLists(),
              Case.Incomplete.isEmpty() ? QStringList() : QStringList({Case.Incomplete}));
}

// All four steps return false. Only security policies also mark their list, "Security Policy", as
// incomplete.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SecurityFailureTest,
    ::testing::Values(
        SecurityFailureCase{"certificates end the load", &TSQL2005Load::LoadCertificates, "certificates", false,
                            "Certificates", QString()},
        SecurityFailureCase{"asymmetric keys end the load", &TSQL2005Load::LoadAsymmetricKeys, "asymmetric keys",
                            false, "Asymmetric Keys", QString()},
        SecurityFailureCase{"symmetric keys end the load", &TSQL2005Load::LoadSymmetricKeys, "symmetric keys",
                            false, "Symmetric Keys", QString()},
        SecurityFailureCase{"security policies are marked", &TSQL2005Load::LoadSecurityPolicies,
                            "security policies", false, "Security Policy", QStringLiteral("Security Policy")}));

} // namespace

}  // namespace sql2005_load_security_test
