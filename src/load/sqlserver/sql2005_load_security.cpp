/*
 * Loads the database's security objects into the SQL Server schema model: certificates, asymmetric
 * and symmetric keys, column master and encryption keys, and security policies with their
 * predicates. Each Load method fills a TKindLoad with its select, name, owner and ordering, then
 * hands LoadKind a row callback. Most callbacks build one object per row. Column keys and policies
 * instead group consecutive rows under one parent, kept in a captured pointer. The
 * anonymous-namespace helpers map the catalog's fixed-width codes to enums and read flags, text,
 * dates and thumbprints without failing on NULL. SecuritySchema requires a TSQLSvrSchema before
 * any list is touched.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/date_time.h"
#include "core/format_invariant.h"
#include "core/hex_routines.h"
#include "core/name_quoting.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"

#include <cstddef>
#include <new>
#include <stdexcept>

namespace {

// Each enum below numbers the columns of its load's select in order, and the values are passed
// directly as field indexes. A column added to a select must be added at the same place in its
// enum.
enum CertificateColumn {
    ccID,
    ccName,
    ccOwner,
    ccEncryption,
    ccActive,
    ccIssuer,
    ccSerial,
    ccSubject,
    ccStart,
    ccExpiry,
    ccThumbprint
};
enum AsymmetricColumn { acID, acName, acOwner, acEncryption, acThumbprint, acAlgorithm, acLength };
enum SymmetricColumn { scID, scName, scOwner, scAlgorithm, scLength, scGuid, scCreated, scModified };
enum MasterKeyColumn { mkID, mkName, mkProvider, mkPath };
enum ColumnKeyColumn { ckID, ckName, ckValue, ckAlgorithm, ckMaster };
enum PolicyColumn {
    pcID,
    pcName,
    pcOwner,
    pcType,
    pcEnabled,
    pcNotForReplication,
    pcDBCollation,
    pcSchemaBound,
    pcDefinition,
    pcPredicateType,
    pcOperation,
    pcTarget,
    pcTargetOwner
};

// The catalog's codes of how a private key is protected; any other code is
// the service master key.
struct TEncryptionCode {
    const char* Code;
    TEncryptionType Type;
};
const TEncryptionCode EncryptionCodes[] = {
    {"NA", etNone},
    {"MK", etMaster},
    {"PW", etPassword},
};

// The catalog's algorithm codes of asymmetric keys; any other is RSA 2048.
struct TAlgorithmCode {
    const char* Code;
    TAlgorithmType Type;
};
const TAlgorithmCode AsymmetricAlgorithms[] = {
    {"1R", atRSA512},
    {"2R", atRSA1024},
};
// ... and of symmetric keys; any other is AES 256.
const TAlgorithmCode SymmetricAlgorithms[] = {
    {"R2", atRC2}, {"R4", atRC4}, {"D", atDES}, {"D3", atTripleDES}, {"DX", atDESX}, {"A1", atAES128}, {"A2", atAES192},
};

// The catalog's codes are fixed-width: a one-letter code comes padded.
template <typename Entry, std::size_t Size, typename Type>
Type FromCode(const Entry (&Table)[Size], const QString& Code, Type Default)
{
    // Trimming lets a padded code such as "D " match the entry "D" and give atDES. Without it, a
    // one-letter code would never match and would fall to the default.
    const QString Trimmed = Code.trimmed();
    // The scan is linear and the first equal entry wins. An empty or unknown code returns Default.
    for (const Entry& Item : Table) {
        if (Trimmed == QLatin1String(Item.Code))
            return Item.Type;
    }
    return Default;
}

TSQLSvrSchema& SecuritySchema(TSQLSvrBaseSchema& Schema)
{
    // Every security load calls this before its query runs. A schema of another type therefore
    // throws ESqlqrxError, and nothing of that kind is read.
    auto* Result = dynamic_cast<TSQLSvrSchema*>(&Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no security objects"));
    return *Result;
}

bool Flag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    // NULL reads as false, so a missing bit never sets a property.
    return !Field.IsNull() && Field.AsBoolean();
}

QString Text(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    // NULL gives an empty QString, with no message of any kind.
    return Field.IsNull() ? QString() : Field.AsString();
}

// A date column into Target; NULL or a value that is no date leaves it.
void ReadDate(const DbQuery& Query, int Index, TDateTime& Target)
{
    // Out-of-memory and logic errors still propagate. Any other std::exception from reading or
    // converting the field is dropped, and Target keeps its earlier value.
    try {
        const DbField Field = Query.Field(Index);
        if (Field.IsNull())
            return;
        const QDateTime Moment = Field.AsDateTime();
        // An invalid QDateTime is treated like NULL and leaves Target unchanged.
        if (Moment.isValid())
            Target = DateTimeFrom(Moment);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // The date only informs.
    }
}

// The thumbprint as digit pairs without prefix; empty for NULL.
QString Thumbprint(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    if (Field.IsNull())
        return QString();
    // Each byte becomes one digit pair, so a 20-byte thumbprint gives 40 characters.
    const QByteArray Bytes = Field.AsBytes();
    return BytesToHex(Bytes, Bytes.size(), false);
}

} // namespace

QString TSQL2005Load::EncryptedValueText(const QByteArray& Bytes)
{
    // The encrypted value is shown as text with a "0x" prefix, so it reads as a binary literal.
    return QStringLiteral("0x") + BytesToHex(Bytes, Bytes.size(), true);
}

QString TSQL2005Load::PredicateText(const QString& Definition)
{
    // Only a pair encloses: a text that merely ends in a parenthesis ends in
    // a call, which must stay whole.
    if (Definition.size() > 2 && Definition.startsWith(QLatin1Char('(')) && Definition.endsWith(QLatin1Char(')')))
        return StripEnclosingChars(Definition, QLatin1Char('('), QLatin1Char(')'));
    return Definition;
}

bool TSQL2005Load::LoadCertificates()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Certificate);
    Kind.Caption = QStringLiteral("Certificates");
    Kind.Progress = QStringLiteral("Loading Certificates");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select c.certificate_id, c.name, dp.name as owner,"),
                   QStringLiteral("c.pvt_key_encryption_type, c.is_active_for_begin_dialog,"),
                   QStringLiteral("c.issuer_name, c.cert_serial_number, c.subject,"),
                   QStringLiteral("c.start_date, c.expiry_date, Cast(c.thumbprint as varbinary(max)) as thumbprint"),
                   QStringLiteral("From sys.certificates c WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On c.principal_id = dp.principal_id")};
    Kind.NameColumn = QStringLiteral("c.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("certificate");
    Kind.OrderBy = {QStringLiteral("Order By c.name")};

    // The list is resolved before LoadKind, so a wrong schema type throws before the statement
    // runs. The callback captures the list by reference and adds each certificate to it.
    TBaseList& List = *SecuritySchema(SQLSchema()).Certificates();
    // Every row here is one whole certificate, so the callback keeps no state between rows, unlike
    // the grouped loads below.
    return KindSucceeded(LoadKind(Kind, [this, &List](DbQuery& Query) {
        auto Certificate = std::make_unique<TCertificate>();
        // The ID is set first because the name's NULL message quotes it. The name is set before
        // the later messages that quote Name(), and the current Name() is the value ReadText falls
        // back on.
        Certificate->SetID(RowInt(Query, ccID));
        Certificate->SetName(
            ReadText(Query, ccName, Certificate->Name(), esBad,
                     FormatInvariant(QStringLiteral("Name is Null in Certificate ID %d"), Certificate->ID())));
        Certificate->SetPrincipal(ReadText(Query, ccOwner, Certificate->Principal(), esIgnore, QString()));
        // A non-NULL code is trimmed and mapped, and an unknown code is read as etService. On
        // NULL, ReadText is called only for its esBad handling with the message. Its text is
        // dropped, and EncryptionType keeps its initial value.
        if (!Query.Field(ccEncryption).IsNull())
            Certificate->EncryptionType = FromCode(EncryptionCodes, Query.Field(ccEncryption).AsString(), etService);
        else
            ReadText(Query, ccEncryption, QString(), esBad,
                     FormatInvariant(QStringLiteral("Encryption is Null in %s"), Certificate->Name()));
        Certificate->SetActive(Flag(Query, ccActive));
        // A NULL issuer leaves Issuer as constructed, with no message, unlike the serial number
        // and subject below.
        if (!Query.Field(ccIssuer).IsNull())
            Certificate->Issuer = Query.Field(ccIssuer).AsString();
        Certificate->SerialNumber =
            ReadText(Query, ccSerial, Certificate->SerialNumber, esBad,
                     FormatInvariant(QStringLiteral("SerialNumber is Null in %s"), Certificate->Name()));
        Certificate->Subject = ReadText(Query, ccSubject, Certificate->Subject, esBad,
                                        FormatInvariant(QStringLiteral("Subject is Null in %s"), Certificate->Name()));
        ReadDate(Query, ccStart, Certificate->StartDate);
        ReadDate(Query, ccExpiry, Certificate->ExpiryDate);
        // The select casts thumbprint to varbinary(max), and the helper reads it back with
        // AsBytes.
        Certificate->Thumbprint = Thumbprint(Query, ccThumbprint);
        List.Add(std::move(Certificate));
    }));
}

bool TSQL2005Load::LoadAsymmetricKeys()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::ASymmetricKey);
    Kind.Caption = QStringLiteral("Asymmetric Keys");
    Kind.Progress = QStringLiteral("Loading Asymmetric Keys");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select a.asymmetric_key_id, a.name, dp.name as owner,"),
                   QStringLiteral("a.pvt_key_encryption_type, Cast(a.thumbprint as varbinary(max)) as thumbprint,"),
                   QStringLiteral("a.algorithm, a.key_length"),
                   QStringLiteral("From sys.asymmetric_keys a WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On a.principal_id = dp.principal_id")};
    Kind.NameColumn = QStringLiteral("a.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("asymmetrickey");
    Kind.OrderBy = {QStringLiteral("Order By a.name")};

    // As with certificates, the schema type is checked once before the query, and the callback
    // adds each key to this list.
    TBaseList& List = *SecuritySchema(SQLSchema()).AsymmetricKeys();
    return KindSucceeded(LoadKind(Kind, [this, &List](DbQuery& Query) {
        auto Key = std::make_unique<TAsymmetricKey>();
        Key->SetID(RowInt(Query, acID));
        Key->SetName(ReadText(Query, acName, Key->Name(), esBad,
                              FormatInvariant(QStringLiteral("Name is Null in Asymmetric Key ID %d"), Key->ID())));
        // Unlike certificates, a NULL owner here goes through esBad with a message.
        Key->SetPrincipal(ReadText(Query, acOwner, Key->Principal(), esBad,
                                   FormatInvariant(QStringLiteral("Principal is Null in %s"), Key->Name())));
        if (!Query.Field(acEncryption).IsNull())
            Key->EncryptionType = FromCode(EncryptionCodes, Query.Field(acEncryption).AsString(), etService);
        else
            ReadText(Query, acEncryption, QString(), esBad,
                     FormatInvariant(QStringLiteral("Encryption is Null in %s"), Key->Name()));
        Key->Thumbprint = Thumbprint(Query, acThumbprint);
        // An unknown algorithm code maps to atRSA2048. A NULL goes through ReadText only for its
        // esBad message, leaving AlgorithmType as constructed.
        if (!Query.Field(acAlgorithm).IsNull())
            Key->AlgorithmType = FromCode(AsymmetricAlgorithms, Query.Field(acAlgorithm).AsString(), atRSA2048);
        else
            ReadText(Query, acAlgorithm, QString(), esBad,
                     FormatInvariant(QStringLiteral("Algorithm is Null in %s"), Key->Name()));
        Key->KeyLength = RowInt(Query, acLength);
        List.Add(std::move(Key));
    }));
}

bool TSQL2005Load::LoadSymmetricKeys()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::SymmetricKey);
    Kind.Caption = QStringLiteral("Symmetric Keys");
    Kind.Progress = QStringLiteral("Loading Symmetric Keys");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select s.symmetric_key_id, s.name, dp.name as owner,"),
                   QStringLiteral("s.key_algorithm, s.key_length, s.key_guid,"),
                   QStringLiteral("s.create_date, s.modify_date"),
                   QStringLiteral("From sys.symmetric_keys s WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On s.principal_id = dp.principal_id")};
    Kind.NameColumn = QStringLiteral("s.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("symmetrickey");
    Kind.OrderBy = {QStringLiteral("Order By s.name")};

    TBaseList& List = *SecuritySchema(SQLSchema()).SymmetricKeys();
    return KindSucceeded(LoadKind(Kind, [this, &List](DbQuery& Query) {
        auto Key = std::make_unique<TSymmetricKey>();
        Key->SetID(RowInt(Query, scID));
        Key->SetName(ReadText(Query, scName, Key->Name(), esBad,
                              FormatInvariant(QStringLiteral("Name is Null in Symmetric Key ID %d"), Key->ID())));
        Key->SetPrincipal(ReadText(Query, scOwner, Key->Principal(), esBad,
                                   FormatInvariant(QStringLiteral("Principal is Null in %s"), Key->Name())));
        // An unknown code maps to atAES256. A NULL only triggers ReadText's esBad handling, and
        // AlgorithmType stays as constructed.
        if (!Query.Field(scAlgorithm).IsNull())
            Key->AlgorithmType = FromCode(SymmetricAlgorithms, Query.Field(scAlgorithm).AsString(), atAES256);
        else
            ReadText(Query, scAlgorithm, QString(), esBad,
                     FormatInvariant(QStringLiteral("Algorithm is Null in %s"), Key->Name()));
        Key->KeyLength = RowInt(Query, scLength);
        Key->KeyGUID = ReadText(Query, scGuid, Key->KeyGUID, esBad,
                                FormatInvariant(QStringLiteral("Key GUID is Null in %s"), Key->Name()));
        // Created is read through ReadDate, so a NULL or bad date leaves it unchanged. The modify
        // date goes through ReadModifiedDate, which receives the whole key.
        ReadDate(Query, scCreated, Key->Created);
        ReadModifiedDate(Query, scModified, *Key);
        List.Add(std::move(Key));
    }));
}

bool TSQL2005Load::LoadColumnKeys()
{
    // The schema is checked once for both lists, so a wrong type throws before either query runs.
    TSQLSvrSchema& Target = SecuritySchema(SQLSchema());

    TKindLoad Masters;
    Masters.Kind = StopLoadName(TStopLoadKind::EncryptionKeys);
    Masters.Caption = QStringLiteral("Column Master Keys");
    Masters.Progress = QStringLiteral("Loading Enc Master Keys");
    Masters.Total = 10;
    Masters.Select = {QStringLiteral("Select cmk.column_master_key_id, cmk.name, cmk.key_store_provider_name,"),
                      QStringLiteral("cmk.key_path"), QStringLiteral("From sys.column_master_keys cmk WITH (NOLOCK)")};
    Masters.NameColumn = QStringLiteral("cmk.name");
    Masters.ListName = QStringLiteral("encryptionkey");
    Masters.OrderBy = {QStringLiteral("Order By cmk.name")};
    TBaseList& MasterList = *Target.ColMasterKeys();
    // Each row gives one master key. NULL text columns are read as empty strings, and no message
    // is raised.
    const TKindResult MasterResult = LoadKind(Masters, [&MasterList](DbQuery& Query) {
        auto Key = std::make_unique<TColumnMasterKey>();
        Key->SetID(RowInt(Query, mkID));
        Key->SetName(Text(Query, mkName));
        Key->ProviderName = Text(Query, mkProvider);
        Key->KeyPath = Text(Query, mkPath);
        MasterList.Add(std::move(Key));
    });
    // A skipped master load returns success at once, so the column encryption keys are not read
    // either.
    if (MasterResult == TKindResult::Skipped)
        return true;
    // The column keys are read all the same; the master keys are known in
    // part only.
    if (MasterResult == TKindResult::Failed)
        Target.MarkListIncomplete(MasterList);

    TKindLoad Keys;
    Keys.Caption = QStringLiteral("Column Encryption Keys");
    Keys.Progress = QStringLiteral("Loading Column Keys");
    Keys.Total = 10;
    Keys.Select = {QStringLiteral("Select cek.column_encryption_key_id, cek.name, cekv.encrypted_value,"),
                   QStringLiteral("cekv.encryption_algorithm_name, cmk.name"),
                   QStringLiteral("From sys.column_encryption_keys cek WITH (NOLOCK)"),
                   QStringLiteral("inner join sys.column_encryption_key_values cekv WITH (NOLOCK)"),
                   QStringLiteral("on cek.column_encryption_key_id = cekv.column_encryption_key_id"),
                   QStringLiteral("inner join sys.column_master_keys cmk WITH (NOLOCK)"),
                   QStringLiteral("on cekv.column_master_key_id = cmk.column_master_key_id")};
    Keys.NameColumn = QStringLiteral("cek.name");
    Keys.ListName = QStringLiteral("encryptionkey");
    // Ordering by key name and then master name keeps every row of one key together, which the
    // grouping below relies on.
    Keys.OrderBy = {QStringLiteral("Order By cek.name, cmk.name")};
    TBaseList& KeyList = *Target.ColEncKeys();
    // Current starts null, so the first row always creates a key. It is captured by reference, so
    // it survives between callback calls.
    TColumnEncKey* Current = nullptr;
    const TKindResult KeyResult = LoadKind(Keys, [&KeyList, &Current](DbQuery& Query) {
        const int ID = RowInt(Query, ckID);
        const QString Name = Text(Query, ckName);
        // Rows are grouped by name, not by ID. A key with values under masters M1 and M2 arrives
        // as two rows: the first creates the TColumnEncKey, and both add a value to it.
        if (!Current || Current->Name() != Name) {
            auto Key = std::make_unique<TColumnEncKey>();
            Key->SetID(ID);
            Key->SetName(Name);
            Current = Key.get();
            KeyList.Add(std::move(Key));
        }
        auto Value = std::make_unique<TColumnEncKeyValues>();
        // Each value repeats its key's ID and name. A NULL encrypted value leaves EncValue as
        // constructed.
        Value->SetID(ID);
        Value->SetName(Name);
        if (!Query.Field(ckValue).IsNull())
            Value->EncValue = EncryptedValueText(Query.Field(ckValue).AsBytes());
        Value->EncName = Text(Query, ckAlgorithm);
        Value->MasterName = Text(Query, ckMaster);
        Current->Values()->Add(std::move(Value));
    });
    // The return value reflects only this load. A failed master load was already marked incomplete
    // and does not make the method fail.
    if (KeyResult == TKindResult::Failed)
        Target.MarkListIncomplete(KeyList);
    return KindSucceeded(KeyResult);
}

bool TSQL2005Load::LoadSecurityPolicies()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::SecurityPolicy);
    Kind.Caption = QStringLiteral("Security Policy");
    Kind.Progress = QStringLiteral("Loading Security Policy");
    Kind.Total = 10;
    Kind.Select = {QStringLiteral("Select spo.object_id"),
                   QStringLiteral(", spo.name"),
                   QStringLiteral(", s.name as owner"),
                   QStringLiteral(", spo.type"),
                   QStringLiteral(", spo.is_enabled"),
                   QStringLiteral(", spo.is_not_for_replication"),
                   QStringLiteral(", spo.uses_database_collation"),
                   QStringLiteral(", spo.is_schema_bound"),
                   QStringLiteral(", spr.predicate_definition"),
                   QStringLiteral(", spr.predicate_type"),
                   QStringLiteral(", spr.operation"),
                   QStringLiteral(", o.name as targetname"),
                   QStringLiteral(", ss.name as targetowner"),
                   QStringLiteral("from sys.security_policies spo WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
                   QStringLiteral("On spo.schema_id = s.schema_id"),
                   QStringLiteral("left join sys.security_predicates spr WITH (NOLOCK)"),
                   QStringLiteral("on spo.object_id = spr.object_id"),
                   QStringLiteral("left join sys.objects o WITH (NOLOCK)"),
                   QStringLiteral("on o.object_id = spr.target_object_id"),
                   QStringLiteral("Left Join sys.schemas ss WITH (NOLOCK)"),
                   QStringLiteral("On o.schema_id = ss.schema_id")};
    Kind.NameColumn = QStringLiteral("spo.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("securitypolicy");
    // Sorting by name and then by predicate ID keeps each policy's rows adjacent and adds its
    // predicates in ID order.
    Kind.OrderBy = {QStringLiteral("Order By spo.name, spr.security_predicate_id")};

    // As in the other security loads, the schema type is checked before the query.
    TSQLSvrSchema& Target = SecuritySchema(SQLSchema());
    TBaseList& List = *Target.SecurityPolicy();
    // Current starts null and is captured by reference, so it carries the open policy from one row
    // to the next.
    TSQLSecurityPolicy* Current = nullptr;
    const TKindResult Result = LoadKind(Kind, [&List, &Current](DbQuery& Query) {
        // Rows are grouped by the policy's name.
        const QString Name = Text(Query, pcName);
        // Policy-level columns are read only from the first row of each policy. Later rows
        // contribute predicates only.
        if (!Current || Current->Name() != Name) {
            auto Policy = std::make_unique<TSQLSecurityPolicy>();
            Policy->SetID(RowInt(Query, pcID));
            Policy->SetName(Name);
            Policy->SetOwner(Text(Query, pcOwner));
            Policy->PolicyType = Text(Query, pcType);
            Policy->IsEnabled = Flag(Query, pcEnabled);
            Policy->IsNFR = Flag(Query, pcNotForReplication);
            Policy->UsesDBCollation = Flag(Query, pcDBCollation);
            Policy->IsSchemBinding = Flag(Query, pcSchemaBound);
            Current = Policy.get();
            List.Add(std::move(Policy));
        }
        // A policy without predicates still has its one row, of NULLs.
        auto Predicate = std::make_unique<TSQLSecurityPredicates>();
        // PredicateText removes one enclosing pair of parentheses. A NULL definition becomes an
        // empty string, which passes through unchanged.
        Predicate->PredicateValue = PredicateText(Text(Query, pcDefinition));
        Predicate->PredicateType = RowInt(Query, pcPredicateType);
        Predicate->PredicteOper = RowInt(Query, pcOperation);
        Predicate->BoundName = Text(Query, pcTarget);
        Predicate->BoundOwner = Text(Query, pcTargetOwner);
        Current->Predicates()->Add(std::move(Predicate));
    });
    // On failure the policy list is marked incomplete rather than cleared, and the method still
    // reports the failure through KindSucceeded.
    if (Result == TKindResult::Failed)
        Target.MarkListIncomplete(List);
    return KindSucceeded(Result);
}
