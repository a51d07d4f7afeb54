/*
 * Gives each SQL Server security object of the model (certificates, asymmetric and symmetric keys,
 * Always Encrypted master and column encryption keys, and row-level security policies with their
 * predicates) its object type and the name of the script class that writes it. Column encryption
 * keys and policies each own a named list that makes TColumnEncKeyValues or TSQLSecurityPredicates
 * items. RegisterSQLServerSecurityClasses enters all eight classes in the class registry.
 */
#include "model/sqlserver/sql_security.h"

#include "core/class_registry.h"

#include <array>

namespace {

// Texts by code; empty outside the table.
template <size_t N>
QString TextOf(const std::array<const char*, N>& Texts, int Code)
{
    // A code below zero, or at or past N, gives an empty text instead of reading outside the
    // table; for example, code 2 with the two-entry predicate type table gives an empty text.
    return Code >= 0 && Code < static_cast<int>(N) ? QString::fromLatin1(Texts[static_cast<size_t>(Code)])
                                                   : QString();
}

} // namespace

TCertificate::TCertificate()
{
    SetObjectType(otCertificate);
    // A new certificate starts inactive.
    SetActive(false);
}

QString TCertificate::ScriptClass() const
{
    return QStringLiteral("TSQLSvrCertificateScript");
}

TAsymmetricKey::TAsymmetricKey()
{
    SetObjectType(otAsymmetricKey);
}

QString TAsymmetricKey::ScriptClass() const
{
    return QStringLiteral("TSQLSvrAsymmetricKeyScript");
}

TSymmetricKey::TSymmetricKey()
{
    SetObjectType(otSymmetricKey);
}

QString TSymmetricKey::ScriptClass() const
{
    return QStringLiteral("TSQLSvrSymmetricKeyScript");
}

TColumnMasterKey::TColumnMasterKey()
{
    SetObjectType(otMasterKey);
}

QString TColumnMasterKey::ScriptClass() const
{
    return QStringLiteral("TSQLSvrMasterKeyScript");
}

TColumnEncKeyValues::TColumnEncKeyValues()
{
    // The values share otColumnKey with TColumnEncKey and also name the same script class.
    SetObjectType(otColumnKey);
}

QString TColumnEncKeyValues::ScriptClass() const
{
    return QStringLiteral("TSQLSvrColEncKeyScript");
}

TColumnEncKey::TColumnEncKey() : FValues(MakeList<TColumnEncKeyValues>("EncKeyValues"))
{
    SetObjectType(otColumnKey);
}

TColumnEncKey::~TColumnEncKey() = default;

QString TColumnEncKey::ScriptClass() const
{
    return QStringLiteral("TSQLSvrColEncKeyScript");
}

QString TSQLSecurityPredicates::TypeName() const
{
    static constexpr std::array<const char*, 2> Names{"FILTER", "BLOCK"};
    return TextOf(Names, PredicateType);
}

QString TSQLSecurityPredicates::OperName() const
{
    static constexpr std::array<const char*, 5> Names{"", "AFTER INSERT", "AFTER UPDATE", "BEFORE UPDATE",
                                                      "BEFORE DELETE"};
    // Code 4 gives BEFORE DELETE, and any code outside 0 to 4 gives an empty text.
    return TextOf(Names, PredicteOper);
}

TSQLSecurityPolicy::TSQLSecurityPolicy()
    : FPredicates(MakeList<TSQLSecurityPredicates>("SecurityPredicates"))
{
    SetObjectType(otSecurityPolicy);
}

TSQLSecurityPolicy::~TSQLSecurityPolicy() = default;

QString TSQLSecurityPolicy::ScriptClass() const
{
    return QStringLiteral("TSQLSecurityPolicyScript");
}

void RegisterSQLServerSecurityClasses()
{
    RegisterClass<TCertificate>();
    RegisterClass<TAsymmetricKey>();
    RegisterClass<TSymmetricKey>();
    RegisterClass<TColumnMasterKey>();
    RegisterClass<TColumnEncKeyValues>();
    RegisterClass<TColumnEncKey>();
    RegisterClass<TSQLSecurityPredicates>();
    RegisterClass<TSQLSecurityPolicy>();
}
