#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TColumnEncKey;
class TDBSchema;

// Database schemas, the key material that cannot travel between servers
// (written only as comment blocks: no key or certificate material ever
// enters a script), Always Encrypted keys and row-level security policies.

class TSQLSvrDBSchemaScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    // A system schema's drop is written only as comment lines.
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    // The statement is added to the script and answered.
    QString Describe_AlterAuth() override;

private:
    bool AuthorizationWanted(const TDBSchema& Schema) const;
};

// The comment blocks of keys and certificates. Catalog values stand inside
// the comment: none of them can close or nest it. Their drops are guarded
// on their own catalog views; a key the source holds too is never dropped,
// since no script can write its material again.
class TSQLSvrAsymmetricKeyScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

class TSQLSvrSymmetricKeyScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

class TSQLSvrCertificateScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

// An Always Encrypted column master key: created, or dropped and created.
class TSQLSvrMasterKeyScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

// A column encryption key with all its values, also when one of its values
// is asked for. An encrypted value that is not a hexadecimal literal is
// refused with an error naming the key.
class TSQLSvrColEncKeyScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

private:
    // The key Object is, or the key of the value Object is, in Keys.
    static TColumnEncKey* KeyOf(TBasicObject* Object, const TSchema* Schema);
};

// Registered by name; the key values are written by their key's script.
class TSQLSvrEncKeyValuesScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

// A row-level security policy with its predicates; dropped by the generic
// drop.
class TSQLSecurityPolicyScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
};
