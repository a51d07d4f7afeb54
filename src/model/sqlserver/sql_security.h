#pragma once

#include "core/date_time.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

// A certificate of the database.
class TCertificate : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TEncryptionType EncryptionType MEMBER EncryptionType)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Issuer MEMBER Issuer)
    Q_PROPERTY(QString SerialNumber MEMBER SerialNumber)
    Q_PROPERTY(QString Subject MEMBER Subject)
    Q_PROPERTY(TDateTime StartDate MEMBER StartDate)
    Q_PROPERTY(TDateTime ExpiryDate MEMBER ExpiryDate)
    Q_PROPERTY(QVariant ThumbprintStream READ ThumbprintStream WRITE SetThumbprintStream)
    Q_PROPERTY(QString Thumbprint MEMBER Thumbprint)

public:
    TCertificate();

    int Get_ObjectScriptPosition() const override { return 1; }
    QString ScriptClass() const override;

    // The thumbprint's bytes, as the loader filled ThumbprintData. Files
    // cannot set them: the setter ignores its value.
    QVariant ThumbprintStream() const { return ThumbprintData; }
    void SetThumbprintStream(const QVariant&) {}

    TEncryptionType EncryptionType = etNone;
    QString Issuer;
    QString SerialNumber;
    QString Subject;
    TDateTime StartDate;
    TDateTime ExpiryDate;
    QString Thumbprint;
    QByteArray ThumbprintData;
};

class TAsymmetricKey : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TEncryptionType EncryptionType MEMBER EncryptionType)
    Q_PROPERTY(QVariant ThumbprintStream READ ThumbprintStream WRITE SetThumbprintStream)
    Q_PROPERTY(QString Thumbprint MEMBER Thumbprint)
    Q_PROPERTY(TAlgorithmType AlgorithmType MEMBER AlgorithmType)
    Q_PROPERTY(int KeyLength MEMBER KeyLength)

public:
    TAsymmetricKey();

    int Get_ObjectScriptPosition() const override { return 1; }
    QString ScriptClass() const override;

    // As TCertificate's.
    QVariant ThumbprintStream() const { return ThumbprintData; }
    void SetThumbprintStream(const QVariant&) {}

    TEncryptionType EncryptionType = etNone;
    QString Thumbprint;
    TAlgorithmType AlgorithmType = atRSA512;
    int KeyLength = 0;
    QByteArray ThumbprintData;
};

class TSymmetricKey : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TAlgorithmType AlgorithmType MEMBER AlgorithmType)
    Q_PROPERTY(int KeyLength MEMBER KeyLength)
    Q_PROPERTY(QString KeyGUID MEMBER KeyGUID)
    Q_PROPERTY(TDateTime Created MEMBER Created)

public:
    TSymmetricKey();

    int Get_ObjectScriptPosition() const override { return 1; }
    QString ScriptClass() const override;

    TAlgorithmType AlgorithmType = atRC2;
    int KeyLength = 0;
    QString KeyGUID;
    TDateTime Created;
};

// An Always Encrypted column master key.
class TColumnMasterKey : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString ProviderName MEMBER ProviderName)
    Q_PROPERTY(QString KeyPath MEMBER KeyPath)

public:
    TColumnMasterKey();

    QString ScriptClass() const override;

    QString ProviderName;
    QString KeyPath;
};

// One encrypted value of a column encryption key under one master key.
class TColumnEncKeyValues : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString EncName MEMBER EncName)
    Q_PROPERTY(QString EncValue MEMBER EncValue)
    Q_PROPERTY(QString MasterName MEMBER MasterName)

public:
    TColumnEncKeyValues();

    QString ScriptClass() const override;

    QString EncName;
    QString EncValue;
    QString MasterName;
};

// An Always Encrypted column encryption key with its encrypted values.
class TColumnEncKey : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TBaseList* Values READ Values)

public:
    TColumnEncKey();
    ~TColumnEncKey() override;

    QString ScriptClass() const override;

    // "EncKeyValues" of TColumnEncKeyValues, owned.
    TBaseList* Values() const { return FValues.get(); }

private:
    std::unique_ptr<TBaseList> FValues;
};

// One filter or block predicate of a row-level security policy.
class TSQLSecurityPredicates : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString PredicateValue MEMBER PredicateValue)
    Q_PROPERTY(int PredicateType MEMBER PredicateType)
    Q_PROPERTY(int PredicteOper MEMBER PredicteOper)
    Q_PROPERTY(QString BoundName MEMBER BoundName)
    Q_PROPERTY(QString BoundOwner MEMBER BoundOwner)

public:
    TSQLSecurityPredicates() = default;

    // "FILTER" or "BLOCK"; empty for another type.
    QString TypeName() const;
    // The block operation ("AFTER INSERT", ...); empty for another one.
    QString OperName() const;

    QString PredicateValue;
    int PredicateType = 0;
    int PredicteOper = 0;
    QString BoundName;    // the table the predicate is bound to
    QString BoundOwner;
};

// A row-level security policy with its predicates.
class TSQLSecurityPolicy : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString PolicyType MEMBER PolicyType)
    Q_PROPERTY(bool IsEnabled MEMBER IsEnabled)
    Q_PROPERTY(bool IsNFR MEMBER IsNFR)
    Q_PROPERTY(bool UsesDBCollation MEMBER UsesDBCollation)
    Q_PROPERTY(bool IsSchemBinding MEMBER IsSchemBinding)
    Q_PROPERTY(TBaseList* Predicates READ Predicates)

public:
    TSQLSecurityPolicy();
    ~TSQLSecurityPolicy() override;

    QString ScriptClass() const override;

    // "SecurityPredicates" of TSQLSecurityPredicates, owned.
    TBaseList* Predicates() const { return FPredicates.get(); }

    QString PolicyType;
    bool IsEnabled = false;
    bool IsNFR = false;          // not for replication
    bool UsesDBCollation = false;
    bool IsSchemBinding = false;

private:
    std::unique_ptr<TBaseList> FPredicates;
};

void RegisterSQLServerSecurityClasses();
