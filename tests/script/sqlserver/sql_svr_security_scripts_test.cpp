// Schemas, the comment blocks of keys and certificates, Always Encrypted
// keys and security policies: their statements, what stays a comment, and
// catalog values that try to leave their quoting or their comment.

#include "script/sqlserver/sql_svr_security_scripts.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

namespace sql_svr_security_scripts_test {

namespace {

// Keeps the default locale for one test: comment dates follow it.
class TLocaleKeep {
public:
    // FSaved is a member, so it is default-constructed before this body runs and holds the locale
    // in force before setDefault replaces it; the destructor restores that locale.
    explicit TLocaleKeep(const QLocale& Value) { QLocale::setDefault(Value); }
    ~TLocaleKeep() { QLocale::setDefault(FSaved); }
    // Not copyable, so only one object ever restores the saved locale.
    TLocaleKeep(const TLocaleKeep&) = delete;
    TLocaleKeep& operator=(const TLocaleKeep&) = delete;

private:
    QLocale FSaved;
};

// 2024-03-01 12:30 as a day count.
constexpr TDateTime SomeDay{45352.5208333333};

// Base of every test in this file: each test gets the C locale and a fresh fixture with existence
// checks, GO rows and brackets on, plus a source schema Src and a target Tgt at level 2016.
class SecurityScriptTest : public ::testing::Test {
protected:
    // Locale is declared before Fx, so the C locale is set before the fixture is built and
    // restored only after the fixture is destroyed.
    SecurityScriptTest() : Locale(QLocale::c())
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
        Source = dynamic_cast<TSQLSvrSchema*>(Fx.Schema(2016, QStringLiteral("Src")));
        Target = dynamic_cast<TSQLSvrSchema*>(Fx.Schema(2016, QStringLiteral("Tgt")));
    }

    // Builds a script of the given class over Src and Tgt, with hint, print, property and
    // extended-property output all on, so the goldens capture every optional part.
    template <class TScript>
    std::unique_ptr<TScript> Make(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TScript>(Source, Target, Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = true;
        script->ShowPrint = true;
        script->ShowProperties = true;
        script->ShowExtended = true;
        return script;
    }

    // Runs Write on a fresh script, then appends a "-- label" line and every list of that script
    // to Text; each golden test compares Text once at its end.
    template <class TScript>
    void Section(const char* Label, TBasicObject* Object, int Level, const std::function<void(TScript&)>& Write,
                 TGenScriptMode Mode = gsmScripter)
    {
        auto script = Make<TScript>(Object, Level, Mode);
        Write(*script);
        Text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + AllLists(*script);
    }

    // Name goes both to the object and to SchemaName; the object gets an empty owner, and
    // Principal is passed to SetPrincipal.
    TDBSchema* Schema(const QString& Name, const QString& Principal)
    {
        auto* schema = Fx.Object<TDBSchema>(QString(), Name, otSchema);
        schema->SchemaName = Name;
        schema->SetPrincipal(Principal);
        return schema;
    }

    // Makes a column encryption key with Values value rows and files it in Schema's ColEncKeys.
    // The list takes ownership; the returned pointer stays usable while the schema lives. Row i
    // gets master key CMK(i+1) and the value 0x01AB, then i, then F: row 0 gives CMK1 and
    // 0x01AB0F.
    TColumnEncKey* EncKey(TSQLSvrSchema& Schema, const QString& Name, int Values)
    {
        auto key = std::make_unique<TColumnEncKey>();
        key->SetName(Name);
        for (int i = 0; i < Values; ++i) {
            auto value = std::make_unique<TColumnEncKeyValues>();
            value->SetName(Name);
            value->MasterName = QStringLiteral("CMK%1").arg(i + 1);
            value->EncName = QStringLiteral("RSA_OAEP");
            value->EncValue = QStringLiteral("0x01AB%1F").arg(i);
            key->Values()->Add(std::move(value));
        }
        TColumnEncKey* result = key.get();
        Schema.ColEncKeys()->Add(std::move(key));
        return result;
    }

    // Makes the policy rls.Name with one predicate per (type, operation) pair; all of them call
    // the same function over TenantId and are bound to dbo.Orders.
    TSQLSecurityPolicy* Policy(const QString& Name, std::initializer_list<std::pair<int, int>> Predicates)
    {
        auto* policy = Fx.Object<TSQLSecurityPolicy>(QStringLiteral("rls"), Name, otSecurityPolicy);
        for (const auto& [type, operation] : Predicates) {
            auto predicate = std::make_unique<TSQLSecurityPredicates>();
            predicate->PredicateType = type;
            predicate->PredicteOper = operation;
            predicate->PredicateValue = QStringLiteral("[rls].[fn_pred]([TenantId])");
            predicate->BoundOwner = QStringLiteral("dbo");
            predicate->BoundName = QStringLiteral("Orders");
            policy->Predicates()->Add(std::move(predicate));
        }
        return policy;
    }

    TLocaleKeep Locale;
    TSqlScriptFixture Fx;
    TSQLSvrSchema* Source = nullptr;
    TSQLSvrSchema* Target = nullptr;
    // Golden text gathered by Section over one test.
    QString Text;
};

TEST_F(SecurityScriptTest, SchemasGolden)
{
    const auto describe = [](auto& S) { S.Describe(); };
    auto* dbo = Schema(QStringLiteral("DBO"), QStringLiteral("dbo"));
    auto grant = std::make_unique<TSQLPermission>();
    grant->User = QStringLiteral("reader");
    grant->ActionName = QStringLiteral("SELECT");
    grant->ProtectType = 205;
    grant->OwnerClass = QStringLiteral("SCHEMA");
    dbo->Permissions()->Add(std::move(grant));
    auto property = std::make_unique<TExtendedProperty>();
    property->SetPropName(QStringLiteral("MS_Description"));
    property->SetPropValue(QStringLiteral("Default"));
    property->SetPropValueDT(QStringLiteral("nvarchar"));
    property->SetParentOwner(QStringLiteral("DBO"));
    dbo->Properties()->Add(std::move(property));
    // The same dbo schema at 2016 and at 2006 lets the golden show how the level changes the text.
    Section<TSQLSvrDBSchemaScript>("dbo", dbo, 2016, describe);
    Section<TSQLSvrDBSchemaScript>("dbo azure", dbo, 2006, describe);

    auto* sales = Schema(QStringLiteral("Sales"), QStringLiteral("SalesOwner"));
    Section<TSQLSvrDBSchemaScript>("schema with owner", sales, 2016, describe);
    // The same owned schema in display mode, for comparison with the scripter form above.
    Section<TSQLSvrDBSchemaScript>("schema with owner, display", sales, 2016, describe, gsmDisplay);
    Section<TSQLSvrDBSchemaScript>("schema drop", sales, 2016, [sales](auto& S) { S.DescribeDrop(sales); });
    Section<TSQLSvrDBSchemaScript>("schema owner change", sales, 2016, [](auto& S) {
        // Hints off and AsAlter on apply to the owner-change section only.
        S.ShowHints = false;
        S.AsAlter = true;
        S.Describe_AlterAuth();
    });
    auto* system = Schema(QStringLiteral("db_owner"), QString());
    // A system schema is dropped twice, with and without PRINT, so the golden shows both forms.
    system->IsSystem = true;
    Section<TSQLSvrDBSchemaScript>("system schema drop", system, 2016, [system](auto& S) { S.DescribeDrop(system); });
    Section<TSQLSvrDBSchemaScript>("system schema drop without print", system, 2016, [system](auto& S) {
        S.ShowPrint = false;
        S.DescribeDrop(system);
    });
    // Set last: IgnoreAuthorization stays on for any later section, so only the final one sees it.
    Fx.CompareOptions().IgnoreAuthorization = true;
    Section<TSQLSvrDBSchemaScript>("schema with owner ignored", sales, 2016, describe);

    EXPECT_TRUE(MatchesGolden(Text, QStringLiteral("security_schemas.sql")));
    // Besides matching the golden, the whole gathered text must parse as T-SQL.
    EXPECT_TRUE(WellFormedTsql(Text));
}

TEST_F(SecurityScriptTest, KeysCertificatesAndPoliciesGolden)
{
    const auto describe = [](auto& S) { S.Describe(); };
    auto* asymmetric = Fx.Object<TAsymmetricKey>(QString(), QStringLiteral("AsymKey"), otAsymmetricKey);
    asymmetric->SetPrincipal(QStringLiteral("dbo"));
    asymmetric->EncryptionType = etMaster;
    asymmetric->Thumbprint = QStringLiteral("0xA1B2");
    asymmetric->AlgorithmType = atRSA2048;
    asymmetric->KeyLength = 2048;
    Section<TSQLSvrAsymmetricKeyScript>("asymmetric key", asymmetric, 2016, describe);
    auto* symmetric = Fx.Object<TSymmetricKey>(QString(), QStringLiteral("SymKey"), otSymmetricKey);
    symmetric->SetPrincipal(QStringLiteral("dbo"));
    symmetric->AlgorithmType = atAES256;
    symmetric->KeyLength = 256;
    symmetric->KeyGUID = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    symmetric->Created = SomeDay;
    Section<TSQLSvrSymmetricKeyScript>("symmetric key", symmetric, 2016, describe);
    // A NaN day count checks that an unreadable creation date still yields text the golden can
    // hold.
    symmetric->Created = TDateTime{std::nan("")};
    Section<TSQLSvrSymmetricKeyScript>("symmetric key with a bad date", symmetric, 2016, describe);
    auto* certificate = Fx.Object<TCertificate>(QString(), QStringLiteral("Cert"), otCertificate);
    certificate->SetPrincipal(QStringLiteral("dbo"));
    certificate->EncryptionType = etMaster;
    certificate->SetActive(true);
    certificate->Issuer = QStringLiteral("CN=Issuer");
    certificate->SerialNumber = QStringLiteral("12 34");
    // The subject carries a comment close, a statement, a new comment open and a GO row; the last
    // check of this test needs all of it kept inside the comment block.
    certificate->Subject = QStringLiteral("CN=x */ DROP TABLE t; /* y\r\nGO");
    certificate->StartDate = SomeDay;
    // One year later, counted in days: SomeDay plus 365.
    certificate->ExpiryDate = TDateTime{SomeDay.Value + 365};
    certificate->Thumbprint = QStringLiteral("0xC3D4");
    Section<TSQLSvrCertificateScript>("certificate", certificate, 2016, describe);

    auto* master = Fx.Object<TColumnMasterKey>(QString(), QStringLiteral("CMK1"), otMasterKey);
    master->ProviderName = QStringLiteral("MSSQL_CERTIFICATE_STORE");
    // A quote in the key path tests the quoting of catalog strings.
    master->KeyPath = QStringLiteral("CurrentUser/My/A1B2'C3");
    Section<TSQLSvrMasterKeyScript>("column master key", master, 2016, describe);
    Section<TSQLSvrMasterKeyScript>("column master key drop", master, 2016,
                                    [master](auto& S) { S.DescribeDrop(master); });

    TColumnEncKey* key = EncKey(*Source, QStringLiteral("CEK1"), 2);
    Section<TSQLSvrColEncKeyScript>("column encryption key", key, 2016, describe);
    auto* secondValue = key->Values()->ItemAs<TColumnEncKeyValues>(1);
    // The script is handed a value row instead of its key.
    Section<TSQLSvrColEncKeyScript>("column encryption key asked through a value", secondValue, 2016, describe);
    TColumnEncKey* bare = EncKey(*Source, QStringLiteral("CEK0"), 0);
    Section<TSQLSvrColEncKeyScript>("column encryption key without values", bare, 2016, describe);
    // A lower-case twin in the target, dropped through its only value row.
    TColumnEncKey* targetKey = EncKey(*Target, QStringLiteral("cek1"), 1);
    Section<TSQLSvrColEncKeyScript>("column encryption key drop through a value", targetKey, 2016,
                                    [targetKey](auto& S) {
                                        S.DescribeDrop(targetKey->Values()->ItemAs<TColumnEncKeyValues>(0));
                                    });

    Section<TSQLSecurityPolicyScript>("policy with one filter predicate", Policy(QStringLiteral("P1"), {{0, 0}}), 2016,
                                      describe);
    // Three predicates of two types; the enabled flag is set only on this policy.
    auto* two = Policy(QStringLiteral("P2"), {{0, 0}, {1, 1}, {1, 4}});
    two->IsEnabled = true;
    Section<TSQLSecurityPolicyScript>("policy with three predicates", two, 2016, describe);

    EXPECT_TRUE(MatchesGolden(Text, QStringLiteral("security_keys_policies.sql")));
    EXPECT_TRUE(WellFormedTsql(Text));
    // The subject's comment markers and line break stay inside its comment.
    EXPECT_FALSE(CheckTsql(Text).Batches.join(u'\n').contains(QStringLiteral("DROP TABLE t; /*\r\n")));
}

// One kind of key material: how the test makes it and files it in a schema,
// and what its drop must say.
struct KeyDropCase {
    const char* Label;
    // Script builds the script class for this kind. Add makes a key of that kind, names it and
    // files it in the schema's list.
    std::function<std::unique_ptr<TSQLSvrScript>(TSQLSvrSchema*, TSQLSvrSchema*, TBaseObject*)> Script;
    std::function<TBaseObject*(TSQLSvrSchema&, const QString&)> Add;
    // Guard is the start of the expected existence check, and Statement the expected DROP words.
    const char* Guard;
    const char* Statement;
};

// List points at the schema getter for this kind, e.g. &TSQLSvrSchema::Certificates, so one
// template serves all three kinds; Kind is set on each key made.
template <class TKey, class TScript>
KeyDropCase KeyCase(const char* Label, TBaseList* (TSQLSvrSchema::*List)() const, TObjectType Kind,
                    const char* Guard, const char* Statement)
{
    return KeyDropCase{
        Label,
        [](TSQLSvrSchema* Source, TSQLSvrSchema* Target, TBaseObject* Object) -> std::unique_ptr<TSQLSvrScript> {
            return std::make_unique<TScript>(Source, Target, Object, nullptr, nullptr);
        },
        [List, Kind](TSQLSvrSchema& Schema, const QString& Name) -> TBaseObject* {
            auto key = std::make_unique<TKey>();
            key->SetName(Name);
            key->SetObjectType(Kind);
            TBaseObject* result = key.get();
            (Schema.*List)()->Add(std::move(key));
            return result;
        },
        Guard, Statement};
}

// gtest finds this overload by argument lookup and prints a case by its label, since the
// std::function fields have no readable form.
void PrintTo(const KeyDropCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

// Adds to the base fixture the alert list that drop scripts report into.
class KeyDropTest : public SecurityScriptTest, public ::testing::WithParamInterface<KeyDropCase> {
protected:
    // Scripts a drop of Key from From to To through the case's script class, with alerts collected
    // in Alerts. DescribeDrop must report success, and the whole output is returned.
    QString Drop(TSQLSvrSchema* From, TSQLSvrSchema* To, TBaseObject* Key, TGenScriptMode Mode)
    {
        std::unique_ptr<TSQLSvrScript> script = GetParam().Script(From, To, Key);
        script->SetOptions(&Fx.Options());
        script->SetAlerts(&Alerts);
        script->GenScriptMode = Mode;
        script->GenScriptAs = 2016;
        script->ShowPrint = true;
        EXPECT_TRUE(script->DescribeDrop(Key));
        return AllLists(*script);
    }

    TAlertList Alerts;
};

// Keys and certificates are not in sys.objects: a drop guarded there never
// ran. Their own catalog view holds them.
TEST_P(KeyDropTest, AKeyOnlyTheTargetHoldsIsDroppedBehindItsOwnCatalogView)
{
    const KeyDropCase& c = GetParam();
    // The quote in the name tests both quoting forms: doubled inside the N'' literal of the guard,
    // left single inside the brackets of the DROP.
    TBaseObject* key = c.Add(*Target, QStringLiteral("Old'Key"));
    const QString text = Drop(Source, Target, key, gsmScripter);
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.Guard) + QStringLiteral(" WHERE name = N'Old''Key' )\r\n")))
        << ::testing::PrintToString(text);
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.Statement) + QStringLiteral(" [Old'Key]\r\nGO")))
        << ::testing::PrintToString(text);
    // No guard may look the key up in sys.objects.
    EXPECT_FALSE(text.contains(QStringLiteral("sys.objects")));
    EXPECT_TRUE(WellFormedTsql(text));
    // Its material is gone for good: the user is told.
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_EQ(Alerts.Items(0)->ObjectName, QStringLiteral("Old'Key"));
}

// A changed key is dropped and "created" as a comment block: the drop
// would destroy material no script can write again.
TEST_P(KeyDropTest, AKeyTheSourceHoldsTooIsNeverDropped)
{
    const KeyDropCase& c = GetParam();
    // The source holds SHARED and the target Shared; the test expects the two to be matched in
    // spite of the case difference.
    c.Add(*Source, QStringLiteral("SHARED"));
    TBaseObject* key = c.Add(*Target, QStringLiteral("Shared"));
    const QString text = Drop(Source, Target, key, gsmScripter);
    EXPECT_FALSE(text.contains(QString::fromLatin1(c.Statement))) << ::testing::PrintToString(text);
    // The output must open as a comment block, not as a DROP.
    EXPECT_TRUE(text.startsWith(QStringLiteral("-- "))) << ::testing::PrintToString(text);
    EXPECT_TRUE(WellFormedTsql(text));
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
}

// The schema view scripts a drop over one schema: no counterpart there.
TEST_P(KeyDropTest, TheDisplayOfOneSchemaShowsTheDrop)
{
    const KeyDropCase& c = GetParam();
    TBaseObject* key = c.Add(*Target, QStringLiteral("Shown"));
    // Source and target are the same schema, as when one schema is displayed; the DROP is written
    // and no warning is raised.
    const QString text = Drop(Target, Target, key, gsmDisplay);
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.Statement) + QStringLiteral(" [Shown]")))
        << ::testing::PrintToString(text);
    EXPECT_EQ(Alerts.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyDropTest,
    ::testing::Values(KeyCase<TCertificate, TSQLSvrCertificateScript>("Certificate", &TSQLSvrSchema::Certificates,
                                                                      otCertificate,
                                                                      "IF EXISTS ( SELECT 1 FROM sys.certificates",
                                                                      "DROP CERTIFICATE"),
                      KeyCase<TAsymmetricKey, TSQLSvrAsymmetricKeyScript>(
                          "AsymmetricKey", &TSQLSvrSchema::AsymmetricKeys, otAsymmetricKey,
                          "IF EXISTS ( SELECT 1 FROM sys.asymmetric_keys", "DROP ASYMMETRIC KEY"),
                      KeyCase<TSymmetricKey, TSQLSvrSymmetricKeyScript>(
                          "SymmetricKey", &TSQLSvrSchema::SymmetricKeys, otSymmetricKey,
                          "IF EXISTS ( SELECT 1 FROM sys.symmetric_keys", "DROP SYMMETRIC KEY")),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(SecurityScriptTest, AnEncryptedValueThatIsNoHexLiteralIsRefused)
{
    TColumnEncKey* key = EncKey(*Source, QStringLiteral("CEK1"), 2);
    // In order: too short, no 0x prefix, a trailing statement, a non-hex digit, and empty.
    for (const QString& bad : {QStringLiteral("0x"), QStringLiteral("01AB"), QStringLiteral("0x01; DROP TABLE t"),
                               QStringLiteral("0x01AG"), QString()}) {
        // Only the second row is bad; the empty lists checked after the throw show that the first,
        // valid row left nothing behind either.
        key->Values()->ItemAs<TColumnEncKeyValues>(1)->EncValue = bad;
        auto script = Make<TSQLSvrColEncKeyScript>(key, 2016);
        try {
            script->Describe();
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(bad);
        } catch (const EScriptError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("CEK1"))) << error.what();
        }
        EXPECT_EQ(AllLists(*script), QString()) << ::testing::PrintToString(bad);
    }
}

// CREATE SECURITY POLICY needs a predicate: a policy left without any (as
// the loader gives it, with one empty predicate) is refused, naming it.
TEST_F(SecurityScriptTest, APolicyWithoutPredicatesIsRefused)
{
    // Type -1 with the value then emptied gives a policy whose only predicate is empty.
    auto* policy = Policy(QStringLiteral("P3"), {{-1, 0}});
    policy->Predicates()->ItemAs<TSQLSecurityPredicates>(0)->PredicateValue.clear();
    auto script = Make<TSQLSecurityPolicyScript>(policy, 2016);
    try {
        script->Describe();
        ADD_FAILURE() << "a policy without predicates was written";
    } catch (const EScriptError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("rls.P3"))) << error.what();
    }
    EXPECT_EQ(AllLists(*script), QString());
}

struct PredicateCase {
    const char* Text;
    bool Accepted;
};

class SecurityPredicateTest : public SecurityScriptTest, public ::testing::WithParamInterface<PredicateCase> {};

TEST_P(SecurityPredicateTest, OnlyASingleFunctionCallIsWritten)
{
    auto* policy = Policy(QStringLiteral("P"), {{0, 0}});
    const QString predicate = QString::fromUtf8(GetParam().Text);
    policy->Predicates()->ItemAs<TSQLSecurityPredicates>(0)->PredicateValue = predicate;
    auto script = Make<TSQLSecurityPolicyScript>(policy, 2016);
    if (GetParam().Accepted) {
        ASSERT_TRUE(script->Describe());
        // An accepted predicate is written verbatim between PREDICATE and ON.
        EXPECT_TRUE(AllLists(*script).contains(QStringLiteral(" PREDICATE ") + predicate + QStringLiteral(" ON ")));
        EXPECT_TRUE(WellFormedTsql(AllLists(*script)));
        return;
    }
    try {
        script->Describe();
        ADD_FAILURE() << "accepted " << GetParam().Text;
    } catch (const EScriptError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("rls.P"))) << error.what();
    }
    EXPECT_EQ(AllLists(*script), QString());
}

// Accepted: a call, a call in parentheses, and a call whose arguments hold a string with ; and --
// plus nested parentheses. Refused: clauses after the call, a second statement, trailing comments,
// unbalanced parentheses, an unclosed string, a cut-off name, a plain condition, and a call joined
// by OR.
INSTANTIATE_TEST_SUITE_P(
    Predicates, SecurityPredicateTest,
    ::testing::Values(PredicateCase{"[rls].[fn_pred]([TenantId])", true},
                      PredicateCase{"([rls].[fn_pred]([TenantId]))", true},
                      PredicateCase{"rls.fn_pred(TenantId, N'a;b -- c', (1 + 2))", true},
                      PredicateCase{"[rls].[fn]([x]) ON [dbo].[t2], ADD FILTER PREDICATE [a].[b]()", false},
                      PredicateCase{"[rls].[fn]([x]); DROP TABLE t", false},
                      PredicateCase{"[rls].[fn]([x]) --", false},
                      PredicateCase{"[rls].[fn]([x]) /* c */", false},
                      PredicateCase{"[rls].[fn]([x]", false},
                      PredicateCase{"[rls].[fn]([x]))", false},
                      PredicateCase{"[rls].[fn](N'x)", false},
                      PredicateCase{"[rls].[fn", false},
                      PredicateCase{"1 = 1", false},
                      PredicateCase{"[rls].[fn]([x]) OR 1 = 1", false}),
    [](const ::testing::TestParamInfo<PredicateCase>& Info) {
        // Names come from the outcome and the index, e.g. Refused3, because the predicate text is
        // not usable as a test name.
        return (Info.param.Accepted ? "Accepted" : "Refused") + std::to_string(Info.index);
    });

TEST_F(SecurityScriptTest, KeyValuesWithoutTheirKeyWriteNothing)
{
    // A value row that no key in either schema claims.
    auto orphan = std::make_unique<TColumnEncKeyValues>();
    orphan->SetName(QStringLiteral("Missing"));
    auto create = Make<TSQLSvrColEncKeyScript>(orphan.get(), 2016);
    EXPECT_FALSE(create->Describe());
    EXPECT_EQ(AllLists(*create), QString());

    // The announcement alone: there is no key of that name to drop.
    auto drop = Make<TSQLSvrColEncKeyScript>(orphan.get(), 2016);
    drop->ShowPrint = false;
    EXPECT_TRUE(drop->DescribeDrop(orphan.get()));
    EXPECT_EQ(AllLists(*drop), QString());

    // The value-row script reports nothing written for both create and drop.
    auto values = Make<TSQLSvrEncKeyValuesScript>(orphan.get(), 2016);
    EXPECT_FALSE(values->Describe());
    EXPECT_FALSE(values->DescribeDrop(orphan.get()));
    EXPECT_EQ(AllLists(*values), QString());
}

TEST_F(SecurityScriptTest, ForeignObjectsWriteNothing)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    // Each security script class is handed a table, which none of them scripts.
    const std::vector<std::function<std::unique_ptr<TSQLSvrScript>()>> makers = {
        [&] { return Make<TSQLSvrDBSchemaScript>(table, 2016); },
        [&] { return Make<TSQLSvrAsymmetricKeyScript>(table, 2016); },
        [&] { return Make<TSQLSvrSymmetricKeyScript>(table, 2016); },
        [&] { return Make<TSQLSvrCertificateScript>(table, 2016); },
        [&] { return Make<TSQLSvrMasterKeyScript>(table, 2016); },
        [&] { return Make<TSQLSvrColEncKeyScript>(table, 2016); },
        [&] { return Make<TSQLSecurityPolicyScript>(table, 2016); },
    };
    for (const auto& make : makers) {
        auto script = make();
        // typeid of a named reference gives the dynamic class, so a failure names the script
        // class.
        const auto& made = *script;
        EXPECT_FALSE(script->Describe()) << typeid(made).name();
        EXPECT_EQ(AllLists(*script), QString()) << typeid(made).name();
    }
    auto schemaScript = Make<TSQLSvrDBSchemaScript>(table, 2016);
    EXPECT_FALSE(schemaScript->DescribeDrop(table));
    // The owner-change text is returned rather than added to a list, and it must be empty too.
    EXPECT_EQ(schemaScript->Describe_AlterAuth(), QString());
    EXPECT_EQ(AllLists(*schemaScript), QString());
}

TEST_F(SecurityScriptTest, SchemaDependsOnItsNameAndOwnerButNotOnDbo)
{
    TStringList depends;
    auto* sales = Schema(QStringLiteral("Sales"), QStringLiteral("boss"));
    // depends keeps growing over both calls.
    EXPECT_TRUE(Make<TSQLSvrDBSchemaScript>(sales, 2016)->GetDependentItems(depends, false));
    auto* dbo = Schema(QStringLiteral("Dbo"), QStringLiteral("dbo"));
    EXPECT_TRUE(Make<TSQLSvrDBSchemaScript>(dbo, 2016)->GetDependentItems(depends, false));
    // Sales adds its name and its owner boss; the Dbo schema adds only dbo.
    EXPECT_EQ(depends.ToStringList(), (QStringList{QStringLiteral("Sales"), QStringLiteral("boss"),
                                                   QStringLiteral("dbo")}));
}


// Every name and catalog value these classes write, hostile.
class SecurityHostileTest : public SecurityScriptTest, public ::testing::WithParamInterface<THostileName> {
protected:
    // Runs one writer. A thrown EScriptError passes only for names marked Refused. If the writer
    // does not throw, a refused name's sentinel must not appear in the text, and the text must be
    // well-formed T-SQL, with the sentinel checked only for names that carry one.
    template <class TScript>
    void Check(const char* Writer, TBasicObject* Object, const std::function<void(TScript&)>& Write)
    {
        SCOPED_TRACE(Writer);
        auto script = Make<TScript>(Object, 2016);
        try {
            Write(*script);
        } catch (const EScriptError& error) {
            EXPECT_TRUE(GetParam().Refused) << error.what();
            return;
        }
        const QString text = AllLists(*script);
        EXPECT_FALSE(GetParam().Refused && text.contains(HostileSentinel)) << ::testing::PrintToString(text);
        EXPECT_TRUE(WellFormedTsql(text, GetParam().HasSentinel ? HostileSentinel : QString()));
    }
};

TEST_P(SecurityHostileTest, EveryValueStaysQuotedOrCommented)
{
    const QString& h = GetParam().Name;
    const auto describe = [](auto& S) { S.Describe(); };
    // Name and owner are both the hostile text.
    auto* schema = Schema(h, h);
    Check<TSQLSvrDBSchemaScript>("schema", schema, describe);
    Check<TSQLSvrDBSchemaScript>("schema drop", schema, [schema](auto& S) { S.DescribeDrop(schema); });
    Check<TSQLSvrDBSchemaScript>("schema owner", schema, [](auto& S) { S.Describe_AlterAuth(); });
    // IsSystem sends the drop down another path, so that drop is checked a second time.
    schema->IsSystem = true;
    Check<TSQLSvrDBSchemaScript>("system schema drop", schema, [schema](auto& S) { S.DescribeDrop(schema); });

    auto* certificate = Fx.Object<TCertificate>(QString(), h, otCertificate);
    certificate->SetPrincipal(h);
    certificate->Issuer = h;
    certificate->SerialNumber = h;
    certificate->Subject = h;
    certificate->Thumbprint = h;
    Check<TSQLSvrCertificateScript>("certificate", certificate, describe);
    auto* asymmetric = Fx.Object<TAsymmetricKey>(QString(), h, otAsymmetricKey);
    asymmetric->SetPrincipal(h);
    asymmetric->Thumbprint = h;
    Check<TSQLSvrAsymmetricKeyScript>("asymmetric key", asymmetric, describe);
    auto* symmetric = Fx.Object<TSymmetricKey>(QString(), h, otSymmetricKey);
    symmetric->SetPrincipal(h);
    symmetric->KeyGUID = h;
    Check<TSQLSvrSymmetricKeyScript>("symmetric key", symmetric, describe);
    Check<TSQLSvrCertificateScript>("certificate drop", certificate,
                                    [certificate](auto& S) { S.DescribeDrop(certificate); });
    Check<TSQLSvrAsymmetricKeyScript>("asymmetric key drop", asymmetric,
                                      [asymmetric](auto& S) { S.DescribeDrop(asymmetric); });
    Check<TSQLSvrSymmetricKeyScript>("symmetric key drop", symmetric,
                                     [symmetric](auto& S) { S.DescribeDrop(symmetric); });

    auto* master = Fx.Object<TColumnMasterKey>(QString(), h, otMasterKey);
    master->ProviderName = h;
    master->KeyPath = h;
    Check<TSQLSvrMasterKeyScript>("master key", master, describe);
    Check<TSQLSvrMasterKeyScript>("master key drop", master, [master](auto& S) { S.DescribeDrop(master); });
    // The key is filed in Src under the hostile name, and both value rows get hostile master and
    // algorithm names too.
    TColumnEncKey* key = EncKey(*Source, h, 2);
    for (int i = 0; i < 2; ++i) {
        auto* value = key->Values()->ItemAs<TColumnEncKeyValues>(i);
        value->MasterName = h;
        value->EncName = h;
    }
    Check<TSQLSvrColEncKeyScript>("column key", key, describe);
    Check<TSQLSvrColEncKeyScript>("column key drop", key, [key](auto& S) { S.DescribeDrop(key); });

    auto* policy = Fx.Object<TSQLSecurityPolicy>(h, h, otSecurityPolicy);
    auto predicate = std::make_unique<TSQLSecurityPredicates>();
    // The predicate is a valid call, so only the bound owner and name and the policy's own owner
    // and name carry the hostile text.
    predicate->PredicateValue = QStringLiteral("[rls].[fn]()");
    predicate->BoundOwner = h;
    predicate->BoundName = h;
    policy->Predicates()->Add(std::move(predicate));
    Check<TSQLSecurityPolicyScript>("policy", policy, describe);
}

// Every hostile name from the harness becomes one instance, named by its label.
INSTANTIATE_TEST_SUITE_P(Names, SecurityHostileTest, ::testing::ValuesIn(HostileNames()),
                         [](const ::testing::TestParamInfo<THostileName>& Info) {
                             return std::string(Info.param.Label);
                         });

} // namespace

}  // namespace sql_svr_security_scripts_test
