/*
 * Writes the SQL Server scripts of security objects: database schemas, asymmetric and symmetric
 * keys, certificates, column master keys, column encryption keys and security policies. Each
 * Describe clears the buffers, casts the script object to its kind (returning false on a
 * mismatch), prints a progress step and adds guarded statements through AddStr and AddGo. Keys and
 * certificates are only shown as comment blocks, and their drops all go through DropKeyMaterial,
 * which leaves in place a key the source also holds. Encryption key values and policy predicates
 * are checked before any line is added, so a bad one raises EScriptError with the buffers still
 * empty. TOverrideNoOwner turns on the owner override for the span of a drop.
 */
#include "script/sqlserver/sql_svr_security_scripts.h"

#include "core/date_time.h"
#include "core/format_invariant.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_object_lines.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Null when there are no options or the compare options are not the SQL Server ones; callers then
// treat authorization as unwanted.
const TSQLSvrCompareOptions* SqlSvrCompare(const TOptions* Options)
{
    return Options ? dynamic_cast<const TSQLSvrCompareOptions*>(Options->GetCompareOptions()) : nullptr;
}

// Sets the script's OverrideNoOwner switch for the lifetime of the guard and puts the saved value
// back in the destructor, also when an exception leaves the scope; copying is deleted so the value
// is restored exactly once.
class TOverrideNoOwner {
public:
    explicit TOverrideNoOwner(TSQLSvrScript& Script) : FScript(Script), FSaved(Script.OverrideNoOwner())
    {
        FScript.SetOverrideNoOwner(true);
    }
    ~TOverrideNoOwner() { FScript.SetOverrideNoOwner(FSaved); }
    TOverrideNoOwner(const TOverrideNoOwner&) = delete;
    TOverrideNoOwner& operator=(const TOverrideNoOwner&) = delete;

private:
    TSQLSvrScript& FScript;
    bool FSaved;
};

// The opening and closing lines of the comment blocks that stand for keys and certificates, whose
// material cannot be written as statements.
const QString BlockOpen = QStringLiteral("/**************************************************");
const QString KeyBlockClose = QStringLiteral("**************************************************/");
// One star more than the key blocks' closing line.
const QString CertificateBlockClose = QStringLiteral("***************************************************/");

// A date of a comment block in the user's own format; comments are read by
// people, nothing parses them. Empty when the value is no date.
QString CommentDate(const TDateTime& Value)
{
    // An invalid QDateTime means the stored value is no date, and the caller writes an error line
    // in its place.
    const QDateTime moment = QDateTimeFrom(Value);
    return moment.isValid() ? QLocale().toString(moment, QLocale::ShortFormat) : QString();
}

// A predicate stands bare in CREATE SECURITY POLICY, so it must be what
// the catalog gives: one function call, possibly in parentheses, that
// leaves the statement as it found it. No comment, no ";", nothing after
// the call and no item left open.
bool IsSingleCall(const QString& Text)
{
    // Walks the tokens, skipping white space; parentheses are counted, and outside them only
    // identifiers, quoted identifiers and dots may stand before the call. For "([dbo].[fn](x))"
    // the depth goes 1, 2, 1, 0 and called is set at the last ")"; "dbo.fn(x) y" fails because a
    // token follows the call, and an empty text fails because called stays false.
    TStringStream stream(Text);
    TSQLTokenizer tokenizer;
    tokenizer.Initialize(&stream);
    int depth = 0;
    bool called = false;
    for (char16_t token = tokenizer.NextToken(); token != SqlToken::tkEnd; token = tokenizer.NextToken()) {
        if (token == SqlToken::tkWhiteSpace) {
            continue;
        }
        if (token == SqlToken::tkLineComment || token == SqlToken::tkBlockComment || token == u';' || called) {
            return false;
        }
        if (token == u'(') {
            ++depth;
        } else if (token == u')') {
            // A ")" with no matching "(" is refused at once.
            if (--depth < 0) {
                return false;
            }
            // Set on every ")": true only when it closes the outermost parenthesis, so any later
            // token other than white space fails the test.
            called = depth == 0;
        } else if (depth == 0 && token != SqlToken::tkIdentifier && token != SqlToken::tkQuotedIdentifier &&
                   token != u'.') {
            return false;
        }
    }
    // A state other than normal at the end means an item such as a string or comment is still
    // open, which is refused even when a call was seen.
    return called && tokenizer.State() == TTokenizerState::tsNormal;
}

} // namespace

// ---------------------------------------------------------------------------
// Database schemas

bool TSQLSvrDBSchemaScript::AuthorizationWanted(const TDBSchema& Schema) const
{
    // Authorization needs a principal on the schema, SQL Server compare options, and
    // IgnoreAuthorization left off.
    const auto* compare = SqlSvrCompare(FOptions);
    return !Schema.Principal().isEmpty() && compare && !compare->IgnoreAuthorization;
}

bool TSQLSvrDBSchemaScript::Describe()
{
    ClearAllScript();
    auto* schema = dynamic_cast<TDBSchema*>(FScriptObject);
    if (!schema) {
        return false;
    }
    // dbo exists in every database; only what it carries is written.
    if (schema->SchemaName.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0) {
        // The hint, print step and CREATE are written only for schemas other than dbo, compared
        // without regard to letter case.
        if (ShowHints) {
            AddStr(QStringLiteral("-- Schema"), teNo);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("%s Schema"), schema->SchemaName), false);
        QString statement = QStringLiteral("CREATE SCHEMA ") + QuoteName(schema->SchemaName);
        if (AuthorizationWanted(*schema)) {
            // The principal is mapped to the target before it is quoted.
            statement += QStringLiteral("\r\n  AUTHORIZATION ") + QuoteName(MapName(schema->Principal(), true));
        }
        // CREATE SCHEMA must open its batch, so behind a guard it runs
        // through sp_executesql. The guard tests the schema's own name.
        const QString guard = DescribeIfExists(schema->SchemaName, true, 8, QString());
        if (!guard.isEmpty()) {
            // With a guard, the whole CREATE SCHEMA statement becomes an N'...' literal run by
            // sp_executesql, so the statement no longer opens its batch; without one it is written
            // bare.
            statement = guard + QStringLiteral("\r\nexec sp_executesql ") + Literal(statement);
        }
        AddStr(statement, teNo);
        AddGo(nullptr);
    }
    // Extended properties and permissions are written for dbo as well, since they are what dbo
    // carries.
    if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(schema->Properties());
    }
    if (ShowProperties && GenScriptAs != 2006) {
        DescribePermissions();
    }
    return true;
}

bool TSQLSvrDBSchemaScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    const auto* schema = dynamic_cast<const TDBSchema*>(SchemaTargetObject);
    if (!schema) {
        return false;
    }
    // The kind word comes from the source schema, or the target's when there is none, and is
    // upper-cased for the DROP.
    const QString kind = KindName(schema->ObjectType());
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), kind, schema->SchemaName), true);
    // SqlSvrBracketed does not go through QuoteName, so the batch-break refusal is made here
    // before the name is used.
    RefuseBatchBreak(schema->SchemaName);
    const QString name = SqlSvrBracketed(schema->SchemaName);
    // A system schema gets only a PRINT or comment note and a commented-out DROP, whose text
    // passes through CommentSafe; true is still returned, so the step counts as written.
    if (schema->IsSystem) {
        const QString note = QStringLiteral("Dropping System Schema is not recommended and is unlikely to work. The "
                                            "code has been commented out and is shown for your reference");
        AddStr(ShowPrint ? QStringLiteral("PRINT ") + Literal(note) : QStringLiteral("-- ") + note, teNo);
        AddStr(QStringLiteral("-- DROP ") + CommentSafe(kind.toUpper() + u' ' + name), teNo);
        if (WithGO) {
            AddStr(QStringLiteral("-- GO"), teNo);
        }
        return true;
    }
    // The guard, the DROP and the GO follow in that order.
    AddStr(DescribeIfExists(schema->SchemaName, false, 8, QString()), teNo);
    AddStr(FormatInvariant(QStringLiteral("DROP %s %s"), kind.toUpper(), name), teNo);
    AddGo(nullptr);
    return true;
}

QString TSQLSvrDBSchemaScript::Describe_AlterAuth()
{
    // Stays empty when no authorization is wanted; it is added with teGO either way and handed
    // back to the caller.
    QString text;
    const auto* schema = dynamic_cast<const TDBSchema*>(FScriptObject);
    if (!schema) {
        return text;
    }
    if (AuthorizationWanted(*schema)) {
        DoShowPrint(FormatInvariant(QStringLiteral("Alter %s Schema Authorization"), schema->SchemaName), true);
        text = FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON SCHEMA::%s TO %s"), QuoteName(schema->SchemaName),
                               QuoteName(MapName(schema->Principal(), true)));
    }
    AddStr(text, teGO);
    return text;
}

// Adds the schema's own name (except for dbo) and its principal, each paired with the schema
// object; returns true even when the object is no schema, so nothing is added then.
bool TSQLSvrDBSchemaScript::GetDependentItems(TStringList& ADependList, bool /*IgnoreFK*/)
{
    auto* schema = dynamic_cast<TDBSchema*>(FScriptObject);
    if (!schema) {
        return true;
    }
    if (schema->SchemaName.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0) {
        ADependList.AddObject(schema->SchemaName, schema);
    }
    if (!schema->Principal().isEmpty()) {
        ADependList.AddObject(schema->Principal(), schema);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Key and certificate blocks

namespace {

// Adds one property line of a block: the indent, the label and the value
// made safe for the comment.
void BlockLine(TSQLSvrScript& Script, const QString& Label, const QString& Value)
{
    // The script's indent goes before the label, and the whole line passes through CommentSafe,
    // since it stands inside the block comment.
    Script.AddStr(CommentSafe(Script.ISpaces() + Label + Value), teNo);
}

// How one kind of key material is dropped: its name in texts, its DROP
// statement and the catalog view that lists it (none of them is in
// sys.objects), and the source schema's list of it.
struct TKeyKind {
    const char* Kind;
    const char* Title;
    const char* Statement;
    const char* CatalogView;
    TBaseList* (TSQLSvrSchema::*List)() const;
};

// One entry for each kind of key material; each kind's DescribeDrop hands its entry to
// DropKeyMaterial.
const TKeyKind CertificateKind{"certificate", "Certificate", "DROP CERTIFICATE", "sys.certificates", &TSQLSvrSchema::Certificates};
const TKeyKind AsymmetricKind{"asymmetric key", "Asymmetric Key", "DROP ASYMMETRIC KEY", "sys.asymmetric_keys",
                              &TSQLSvrSchema::AsymmetricKeys};
const TKeyKind SymmetricKind{"symmetric key", "Symmetric Key", "DROP SYMMETRIC KEY", "sys.symmetric_keys",
                             &TSQLSvrSchema::SymmetricKeys};

// The source of a synchronisation holds a key of the name (letter case
// aside): the target's key is then changed, not removed. A display of one
// schema has no such counterpart.
bool SourceHoldsKey(const TSQLSvrScript& Script, const TKeyKind& Kind, const QString& Name)
{
    // Only a synchronisation (scripter mode with distinct source and target schemas) has a source
    // to compare against.
    if (Script.GenScriptMode != gsmScripter || Script.GetSchema() == Script.GetTargetSchema()) {
        return false;
    }
    const auto* source = dynamic_cast<const TSQLSvrSchema*>(Script.GetSchema());
    const TBaseList* list = source ? (source->*Kind.List)() : nullptr;
    // A linear scan comparing names without regard to letter case; a null source schema or list
    // gives false.
    for (int i = 0; list && i < list->Count(); ++i) {
        const auto* key = list->ItemAs<TBaseObject>(i);
        if (key && key->Name().compare(Name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Writes the guarded drop of a key or certificate. Its material cannot be
// written again by any script: a key the source holds too is left in place
// with a comment and a warning (dropping it for the comment block that
// stands for its creation would lose it), and a key the source lacks is
// dropped with a warning that it is gone for good.
bool DropKeyMaterial(TSQLSvrScript& Script, TBasicObject* Object, const TKeyKind& Kind)
{
    auto* key = dynamic_cast<TBaseObject*>(Object);
    // A null or nameless object writes nothing and returns false.
    if (!key || key->Name().isEmpty()) {
        return false;
    }
    const QString kind = QString::fromLatin1(Kind.Kind);
    const QString name = key->Name();
    const bool scripter = Script.GenScriptMode == gsmScripter;
    // The key is kept: the script adds only a comment and a warning alert, and returns true
    // without any drop.
    if (SourceHoldsKey(Script, Kind, name)) {
        Script.AddStr(CommentSafe(FormatInvariant(QStringLiteral("-- The %s %s is left unchanged: a script cannot "
                                                                 "write its key material again"),
                                                  kind, Script.QuoteName(name))),
                      teNo);
        Script.AddAlert(esWarning, QStringLiteral("Key material not changed"),
                        FormatInvariant(QStringLiteral("The %s %s differs between source and target; a script "
                                                       "cannot recreate it, so the target's is left unchanged."),
                                        kind, name),
                        key->ObjectType(), name, false);
        return true;
    }
    Script.DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), QString::fromLatin1(Kind.Title), name), true);
    // The drop is guarded by a test on the kind's catalog view rather than sys.objects.
    AddViewGuard(Script, QString::fromLatin1(Kind.CatalogView), name, false);
    // The DROP statement ends its batch with GO.
    Script.AddStr(QString::fromLatin1(Kind.Statement) + u' ' + Script.QuoteName(name), teGO);
    // The loss warning is raised only in scripter mode; in other modes the drop is written without
    // an alert.
    if (scripter) {
        Script.AddAlert(esWarning, QStringLiteral("Key material dropped"),
                        FormatInvariant(QStringLiteral("The %s %s is dropped; no script can restore its key "
                                                       "material."),
                                        kind, name),
                        key->ObjectType(), name, false);
    }
    return true;
}

} // namespace

// Writes a comment block only: name, principal, encryption type, thumbprint, algorithm and key
// length, then a line saying the key is not synchronised; no CREATE statement is produced.
bool TSQLSvrAsymmetricKeyScript::Describe()
{
    ClearAllScript();
    const auto* key = dynamic_cast<const TAsymmetricKey*>(FScriptObject);
    if (!key) {
        return false;
    }
    AddStr(BlockOpen, teNo);
    BlockLine(*this, QStringLiteral("Asymmetric Key        : "), QuoteName(key->Name()));
    BlockLine(*this, QStringLiteral("Authorization         : "), QuoteName(key->Principal()));
    BlockLine(*this, QStringLiteral("Private key encryption: "), CvtEncryptionType(key->EncryptionType));
    BlockLine(*this, QStringLiteral("Thumbprint            : "), key->Thumbprint);
    BlockLine(*this, QStringLiteral("Algorithm             : "), CvtAlgorithmType(key->AlgorithmType));
    BlockLine(*this, QStringLiteral("Key length            : "), QString::number(key->KeyLength));
    AddStr(QStringLiteral("***** Asymmetric keys cannot be synchronized *****"), teNo);
    AddStr(KeyBlockClose, teNo);
    return true;
}

bool TSQLSvrAsymmetricKeyScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    return DropKeyMaterial(*this, SchemaTargetObject, AsymmetricKind);
}

// Same as the asymmetric block, with the key GUID and creation date in place of the encryption
// type and thumbprint.
bool TSQLSvrSymmetricKeyScript::Describe()
{
    ClearAllScript();
    const auto* key = dynamic_cast<const TSymmetricKey*>(FScriptObject);
    if (!key) {
        return false;
    }
    AddStr(BlockOpen, teNo);
    BlockLine(*this, QStringLiteral("Symmetric Key         : "), QuoteName(key->Name()));
    BlockLine(*this, QStringLiteral("Authorization         : "), QuoteName(key->Principal()));
    BlockLine(*this, QStringLiteral("Algorithm              : "), CvtAlgorithmType(key->AlgorithmType));
    BlockLine(*this, QStringLiteral("Key length             : "), QString::number(key->KeyLength));
    BlockLine(*this, QStringLiteral("Key GUID               : "), key->KeyGUID);
    // The model keeps the creation date only.
    const QString created = CommentDate(key->Created);
    // A date that cannot be converted is replaced by an error line inside the block, which still
    // closes normally.
    if (created.isEmpty()) {
        AddStr(QStringLiteral("** ERROR: Cannot convert date"), teNo);
    } else {
        BlockLine(*this, QStringLiteral("Creation Date          : "), created);
    }
    AddStr(QStringLiteral("****** Symmetric keys cannot be synchronized *****"), teNo);
    AddStr(KeyBlockClose, teNo);
    return true;
}

bool TSQLSvrSymmetricKeyScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    return DropKeyMaterial(*this, SchemaTargetObject, SymmetricKind);
}

// Same block as the keys, with the certificate's issuer, serial number, subject, validity dates
// and thumbprint.
bool TSQLSvrCertificateScript::Describe()
{
    ClearAllScript();
    const auto* certificate = dynamic_cast<const TCertificate*>(FScriptObject);
    if (!certificate) {
        return false;
    }
    AddStr(BlockOpen, teNo);
    BlockLine(*this, QStringLiteral("Certificate           : "), QuoteName(certificate->Name()));
    BlockLine(*this, QStringLiteral("Authorization         : "), QuoteName(certificate->Principal()));
    BlockLine(*this, QStringLiteral("Private Key Encryption : "), CvtEncryptionType(certificate->EncryptionType));
    BlockLine(*this, QStringLiteral("Active for begin dialog: "),
              certificate->Active() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    BlockLine(*this, QStringLiteral("Issuer                 : "), certificate->Issuer);
    BlockLine(*this, QStringLiteral("Serial Number          : "), certificate->SerialNumber);
    BlockLine(*this, QStringLiteral("Subject                : "), certificate->Subject);
    // Start and expiry dates go through one loop of label and value pairs; each date that fails to
    // convert gets its own error line.
    for (const auto& [label, value] :
         {std::pair{QStringLiteral("Start Date             : "), certificate->StartDate},
          std::pair{QStringLiteral("Expiry Date            : "), certificate->ExpiryDate}}) {
        const QString date = CommentDate(value);
        if (date.isEmpty()) {
            AddStr(QStringLiteral("** ERROR: Cannot convert date"), teNo);
        } else {
            BlockLine(*this, label, date);
        }
    }
    BlockLine(*this, QStringLiteral("Thumbprint             : "), certificate->Thumbprint);
    AddStr(QStringLiteral("******* Certificates cannot be synchronized *******"), teNo);
    // The certificate block closes with its own, one star longer, line.
    AddStr(CertificateBlockClose, teNo);
    return true;
}

bool TSQLSvrCertificateScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    return DropKeyMaterial(*this, SchemaTargetObject, CertificateKind);
}

// ---------------------------------------------------------------------------
// Column master keys

bool TSQLSvrMasterKeyScript::Describe()
{
    ClearAllScript();
    auto* key = dynamic_cast<TColumnMasterKey*>(FScriptObject);
    if (!key) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Column Master Key"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Column Master Key"), ObjectPrintName(key)), false);
    // The guard goes before the CREATE; the provider name and key path are written as N'...'
    // literals.
    AddStr(DescribeIfExists(key->Name(), true, 19, QString()), teNo);
    AddStr(FormatInvariant(QStringLiteral("CREATE COLUMN MASTER KEY %s WITH ("), ObjectScriptName(key)), teNo);
    AddStr(FormatInvariant(QStringLiteral("   KEY_STORE_PROVIDER_NAME = %s,"), Literal(key->ProviderName)), teNo);
    AddStr(FormatInvariant(QStringLiteral("   KEY_PATH = %s"), Literal(key->KeyPath)), teNo);
    // The closing parenthesis carries the GO that ends the batch.
    AddStr(QStringLiteral(")"), teGO);
    return true;
}

// Drops the script's own object; the passed target object is not consulted.
bool TSQLSvrMasterKeyScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    ClearAllScript();
    auto* key = dynamic_cast<TColumnMasterKey*>(FScriptObject);
    if (!key) {
        return false;
    }
    // The owner override is on for the whole drop, so the names below are written with their
    // owner.
    TOverrideNoOwner withOwner(*this);
    DoShowPrint(FormatInvariant(QStringLiteral("Drop Column Master Key %s"), ObjectPrintName(key)), true);
    AddStr(DescribeIfExists(key->Name(), false, 19, QString()), teNo);
    // The DROP uses the name as stored, not mapped to the target.
    AddStr(FormatInvariant(QStringLiteral("DROP COLUMN MASTER KEY %s"), ObjectUnmappedName(key)), teGO);
    return true;
}

// ---------------------------------------------------------------------------
// Column encryption keys

TColumnEncKey* TSQLSvrColEncKeyScript::KeyOf(TBasicObject* Object, const TSchema* Schema)
{
    if (auto* key = dynamic_cast<TColumnEncKey*>(Object)) {
        return key;
    }
    const auto* value = dynamic_cast<const TColumnEncKeyValues*>(Object);
    const auto* schema = dynamic_cast<const TSQLSvrSchema*>(Schema);
    const TBaseList* keys = schema ? schema->ColEncKeys() : nullptr;
    if (!value || !keys) {
        return nullptr;
    }
    for (int i = 0; i < keys->Count(); ++i) {
        auto* key = keys->ItemAs<TColumnEncKey>(i);
        if (key && key->Name().compare(value->Name(), Qt::CaseInsensitive) == 0) {
            return key;
        }
    }
    return nullptr;
}

bool TSQLSvrColEncKeyScript::Describe()
{
    ClearAllScript();
    TColumnEncKey* key = KeyOf(FScriptObject, FSchema);
    if (!key) {
        return false;
    }
    // The encrypted values come from the catalog or a snapshot file and
    // stand bare in the statement: each must be a hexadecimal literal.
    const TBaseList* values = key->Values();
    // Every value is checked before anything is written, so a bad value raises with the buffers
    // empty; a null value item reads as an empty text and fails the check as well.
    for (int i = 0; values && i < values->Count(); ++i) {
        const auto* value = values->ItemAs<TColumnEncKeyValues>(i);
        const QString encrypted = value ? value->EncValue : QString();
        if (!encrypted.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
            !IsHexDigits(QStringView(encrypted).mid(2))) {
            throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the column encryption key %s: its "
                                                              "encrypted value under the master key %s is not a "
                                                              "hexadecimal literal"),
                                               key->DisplayName(), value ? value->MasterName : QString())
                                   .toStdString());
        }
    }
    if (!values || values->Count() == 0) {
        // CREATE COLUMN ENCRYPTION KEY needs at least one value; a key
        // loaded without any cannot be written, and a bare WITH VALUES would
        // swallow the next batch.
        AddStr(FormatInvariant(QStringLiteral("-- The column encryption key %s has no encrypted value and is not "
                                              "created"),
                               CommentSafe(key->DisplayName())),
               teNo);
        // esBad marks the missing key as a failure, and returning false tells the caller nothing
        // was scripted.
        AddAlert(esBad, QStringLiteral("Column encryption key not scripted"),
                 FormatInvariant(QStringLiteral("The column encryption key %s has no encrypted value; the script does "
                                                "not create it."),
                                 key->DisplayName()),
                 int(key->ObjectType()), key->DisplayName(), false);
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Column Encryption Key"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Column Encryption Key"), ObjectPrintName(key)), false);
    // Each value becomes one parenthesised group after WITH VALUES.
    AddStr(DescribeIfExists(key->Name(), true, 20, QString()), teNo);
    AddStr(FormatInvariant(QStringLiteral("CREATE COLUMN ENCRYPTION KEY %s"), ObjectScriptName(key)), teNo);
    AddStr(QStringLiteral("WITH VALUES"), teNo);
    const int count = values ? values->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const auto* value = values->ItemAs<TColumnEncKeyValues>(i);
        // The master key name goes through SqlSvrBracketed rather than QuoteName, so the
        // batch-break refusal is made here.
        RefuseBatchBreak(value->MasterName);
        AddStr(QStringLiteral("("), teNo);
        AddStr(FormatInvariant(QStringLiteral("   COLUMN_MASTER_KEY = %s,"), SqlSvrBracketed(value->MasterName)), teNo);
        AddStr(FormatInvariant(QStringLiteral("   ALGORITHM         = %s,"), Literal(value->EncName)), teNo);
        // Written bare, which the hexadecimal check above permits.
        AddStr(QStringLiteral("   ENCRYPTED_VALUE   = ") + value->EncValue, teNo);
        // Groups are separated by commas, and only the last carries GO: with two values the first
        // ends "),", the second ")" and a GO.
        if (i + 1 < count) {
            AddStr(QStringLiteral("),"), teNo);
        } else {
            AddStr(QStringLiteral(")"), teGO);
        }
    }
    return true;
}

bool TSQLSvrColEncKeyScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* object = dynamic_cast<TBaseObject*>(SchemaTargetObject);
    if (!object || object->DisplayName().isEmpty()) {
        return false;
    }
    // The progress print is written before the checks, so a missing target schema or key still
    // yields the print and a true result.
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), KindName(object->ObjectType()),
                                ObjectScriptName(object)),
                true);
    if (!FTargetSchema) {
        return true;
    }
    // KeyOf on the target schema turns a values object into its key, so the whole key is dropped.
    TColumnEncKey* key = KeyOf(object, FTargetSchema);
    if (!key) {
        return true;
    }
    // The owner override is kept until the function returns, covering the guard and the DROP.
    TOverrideNoOwner withOwner(*this);
    AddStr(DescribeIfExists(key->Name(), false, 20, QString()), teNo);
    AddStr(FormatInvariant(QStringLiteral("DROP %s %s"), KindName(key->ObjectType()).toUpper(),
                           ObjectUnmappedName(key)),
           teGO);
    return true;
}

// Value objects have no script of their own: they are written inside the column encryption key's
// CREATE, so both methods return false.
bool TSQLSvrEncKeyValuesScript::Describe()
{
    return false;
}

bool TSQLSvrEncKeyValuesScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    return false;
}

// ---------------------------------------------------------------------------
// Security policies

bool TSQLSecurityPolicyScript::Describe()
{
    ClearAllScript();
    auto* policy = dynamic_cast<TSQLSecurityPolicy*>(FScriptObject);
    if (!policy) {
        return false;
    }
    // The predicate lines first: a predicate that cannot be written stops
    // the policy before any of it is.
    QStringList lines;
    const TBaseList* predicates = policy->Predicates();
    // Each non-empty predicate is checked and turned into a line before any text is added, so a
    // rejected one leaves the buffers empty.
    for (int i = 0; predicates && i < predicates->Count(); ++i) {
        const auto* predicate = predicates->ItemAs<TSQLSecurityPredicates>(i);
        // A policy without predicates is loaded with one empty predicate;
        // it stands for none.
        if (!predicate || predicate->PredicateValue.trimmed().isEmpty()) {
            continue;
        }
        // The predicate is a function call in the catalog's own text, as
        // a module definition is.
        RefuseBatchBreak(QStringLiteral("\n") + predicate->PredicateValue);
        // Raises naming the policy and the predicate's bound object.
        if (!IsSingleCall(predicate->PredicateValue)) {
            throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the security policy %s: its predicate "
                                                              "on %s.%s is not a single function call"),
                                               policy->DisplayName(), predicate->BoundOwner, predicate->BoundName)
                                   .toStdString());
        }
        // One ADD line: the indent, the predicate type, the call text as stored, the
        // owner-qualified bound object and the operation.
        lines << FormatInvariant(QStringLiteral("%s ADD %s PREDICATE %s ON %s %s"), ISpaces(), predicate->TypeName(),
                                 predicate->PredicateValue,
                                 OwnerQualifiedName(predicate->BoundOwner, predicate->BoundName),
                                 predicate->OperName());
    }
    // CREATE SECURITY POLICY takes at least one predicate: a policy left
    // without any cannot be created as it is.
    if (lines.isEmpty()) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the security policy %s: it has no predicate, "
                                                          "and a security policy is created with at least one"),
                                           policy->DisplayName())
                               .toStdString());
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Security Policy"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Security Policy"), ObjectPrintName(policy)), false);
    // The guard is given the policy's owner, mapped to the target, as its other name.
    AddStr(DescribeIfExists(policy->Name(), true, 21, MapName(policy->Owner(), true)), teNo);
    AddStr(FormatInvariant(QStringLiteral("CREATE SECURITY POLICY %s"), ObjectScriptName(policy)), teNo);
    for (int i = 0; i < lines.size(); ++i) {
        // All lines but the last are trimmed at the right and end with a comma: with three
        // predicates the first two end with ",".
        AddStr(i + 1 < lines.size() ? TrimmedRight(lines[i]) + u',' : lines[i], teNo);
    }
    // The state clause closes the statement and carries the GO.
    AddStr(FormatInvariant(QStringLiteral("WITH (STATE = %s)"),
                           policy->IsEnabled ? QStringLiteral("ON") : QStringLiteral("OFF")),
           teGO);
    return true;
}
