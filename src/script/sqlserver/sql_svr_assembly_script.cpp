/*
 * Generates SQL Server script for CLR assemblies: full creation, owner changes, rewriting an
 * assembly's files and dropping one file. Describe picks a plain or a trust-forcing create, and
 * both run through WriteCreate. WriteCreate checks that every file's content is hex, then emits
 * CREATE ASSEMBLY for the file whose ID is 1 and ALTER ASSEMBLY ADD FILE for each other file, in
 * list order. Visibility, permissions and extended properties follow. The file-level methods find
 * the owning assembly by the file's ParentID, in the source schema for alters and in the target
 * schema for drops. If no assembly is found they write a failure comment instead.
 */
#include "script/sqlserver/sql_svr_assembly_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"

namespace {

// The backslash CR LF sequence the loader stores between runs of hex digits. T-SQL accepts a
// backslash followed by a line break inside a binary constant, so contents are emitted with these
// sequences left in place.
const QString Continuation = QStringLiteral("\\\r\n");

// alSafe, and any access level not listed, falls through to SAFE.
QString PermissionSet(TAccessLevel Access)
{
    switch (Access) {
    case alExternal:
        return QStringLiteral("EXTERNAL_ACCESS");
    case alUnsafe:
        return QStringLiteral("UNSAFE");
    case alSafe:
        break;
    }
    return QStringLiteral("SAFE");
}

QString PermissionSetClause(TAccessLevel Access)
{
    return QStringLiteral("WITH PERMISSION_SET = ") + PermissionSet(Access);
}

// Hexadecimal digits, broken only between digits by the continuations the
// loader stores.
bool IsHexContent(const QString& Content)
{
    // Each piece between continuations is checked on its own; for example "AB\\\r\nCD" splits into
    // "AB" and "CD", which are both hex.
    const QStringList parts = Content.split(Continuation);
    return std::all_of(parts.begin(), parts.end(), [](const QString& Part) { return IsHexDigits(Part); });
}

// The name an added file takes: the stored name without brackets.
bool IsMainFile(const TAssemblyFile& File)
{
    // The file with ID 1 is the one that CREATE ASSEMBLY loads; every other file is attached with
    // ADD FILE.
    return File.ID() == 1;
}

} // namespace

TSQLSvrAssemblyScript::TSQLSvrAssemblyScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                                             TMapList* AMapList, TScriptManager* ScriptMgr)
    : TSQLSvrScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

bool TSQLSvrAssemblyScript::TrustTarget() const
{
    const auto* target = dynamic_cast<const TSQLSvrBaseSchema*>(FTargetSchema);
    // Returns false when there is no target schema or it is not a SQL Server base schema, so trust
    // blocks are never written for such targets.
    return target && (target->SchemaVersion == sv17 || target->SchemaVersion == sv19);
}

bool TSQLSvrAssemblyScript::Describe()
{
    const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
    const auto* sqlScript = dynamic_cast<const TSQLSvrScriptOptions*>(script);
    // All four conditions must hold: scripter mode, SQL Server script options,
    // ForceTrustedAssemblies set, and a trust-capable target. Otherwise the plain create is
    // written.
    if (GenScriptMode == gsmScripter && sqlScript && sqlScript->ForceTrustedAssemblies && TrustTarget()) {
        return DescribeWithTrust();
    }
    return WriteCreate(false);
}

bool TSQLSvrAssemblyScript::DescribeWithTrust()
{
    return WriteCreate(true);
}

QString TSQLSvrAssemblyScript::AssemblyName(const TAssembly& Assembly) const
{
    return QuoteName(Assembly.Name());
}

QString TSQLSvrAssemblyScript::ExistsGuard(const TAssembly& Assembly)
{
    // The guard placed before each ALTER ASSEMBLY statement; WriteCreate's CREATE uses the same
    // call with true as the second argument.
    return DescribeIfExists(Assembly.Name(), false, 6, QString());
}

bool TSQLSvrAssemblyScript::AuthorizationWanted(const TAssembly& Assembly) const
{
    const auto* compare =
        FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions()) : nullptr;
    // Without SQL Server compare options, with IgnoreAuthorization set, or with an empty
    // principal, no owner is scripted.
    return compare && !compare->IgnoreAuthorization && !Assembly.Principal().isEmpty();
}

void TSQLSvrAssemblyScript::CheckContents(const TAssembly& Assembly) const
{
    const TBaseList* files = Assembly.Files();
    // A null file list means no iterations, and entries that are not assembly files are skipped.
    for (int i = 0; files && i < files->Count(); ++i) {
        const auto* file = files->ItemAs<TAssemblyFile>(i);
        if (file && !IsHexContent(file->Content)) {
            throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the assembly %s: the content of its "
                                                              "file %s is not hexadecimal digits"),
                                               Assembly.DisplayName(), file->Name())
                                   .toStdString());
        }
    }
}

bool TSQLSvrAssemblyScript::WriteCreate(bool WithTrust)
{
    // FNeedClear starts true and is only ever set true, so each call discards output from earlier
    // calls before writing.
    if (FNeedClear) {
        ClearAllScript();
    }
    FNeedClear = true;
    auto* assembly = dynamic_cast<TAssembly*>(FScriptObject);
    if (!assembly) {
        return false;
    }
    // Raises before any statement is added, so a bad file never leaves a half-written CREATE
    // behind.
    CheckContents(*assembly);
    if (ShowHints) {
        AddStr(QStringLiteral("-- Assembly"), teNo);
    }
    const QString name = AssemblyName(*assembly);
    const TBaseList* files = assembly->Files();
    for (int i = 0; files && i < files->Count(); ++i) {
        const auto* file = files->ItemAs<TAssemblyFile>(i);
        if (!file) {
            continue;
        }
        if (IsMainFile(*file)) {
            if (ShowHints) {
                AddStr(QStringLiteral("-- ") + CommentSafe(assembly->Clr_Name), teNo);
            }
            DoShowPrint(FormatInvariant(QStringLiteral("%s Assembly"), assembly->DisplayName()), false);
            // The trust block comes before the guard and the CREATE, so the hash is already
            // trusted when the server loads the assembly. TrustTarget is checked again here, and
            // the block is skipped when the target already lists the assembly as trusted.
            if (WithTrust && TrustTarget() && TrustNeeded(*assembly)) {
                WriteTrustBlock(*assembly, *file);
            }
            AddStr(DescribeIfExists(assembly->Name(), true, 6, QString()), teNo);
            AddStr(QStringLiteral("CREATE ASSEMBLY ") + name, teNo);
            if (AuthorizationWanted(*assembly)) {
                AddStr(QStringLiteral("AUTHORIZATION ") + QuoteName(MapName(assembly->Principal(), true)), teNo);
            }
            // The content goes into the statement bare, which is why CheckContents must pass
            // first.
            AddStr(QStringLiteral("FROM 0x") + file->Content, teNo);
            AddStr(PermissionSetClause(assembly->Access), teGO);
        } else {
            AddStr(ExistsGuard(*assembly), teNo);
            AddStr(QStringLiteral("ALTER ASSEMBLY ") + name, teNo);
            AddStr(QStringLiteral("ADD FILE FROM 0x") + file->Content, teNo);
            AddStr(QStringLiteral("AS ") + Literal(file->Name()), teGO);
        }
    }
    // Visibility is switched off only after all files are attached, as a batch of its own.
    if (!assembly->Visible) {
        AddStr(FormatInvariant(QStringLiteral("ALTER ASSEMBLY %s WITH VISIBILITY = OFF"), name), teGO);
    }
    if (ShowProperties) {
        DescribePermissions();
    }
    if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(assembly->Properties());
    }
    return true;
}

bool TSQLSvrAssemblyScript::TrustNeeded(const TAssembly& Assembly) const
{
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    if (!target) {
        return false;
    }
    // Looks up the counterpart of this assembly in the target schema. If none exists there,
    // nothing on the target trusts it yet.
    const TBaseObject* found = target->FindAnyObject(&Assembly, true, QString());
    if (!found) {
        return true;
    }
    const auto* existing = dynamic_cast<const TAssembly*>(found);
    // A found object that is not an assembly yields false; an existing assembly needs trust only
    // if it lacks a trusted listing.
    return existing && !existing->HasTrustedListing;
}

void TSQLSvrAssemblyScript::WriteTrustBlock(const TAssembly& Assembly, const TAssemblyFile& MainFile)
{
    // Trusting a hash lets the server load the assembly whatever its
    // permission set: the user hears of every one.
    const bool risky = Assembly.Access != alSafe;
    // SAFE assemblies raise a warning; EXTERNAL_ACCESS and UNSAFE raise a bad alert.
    AddAlert(risky ? esBad : esWarning, QStringLiteral("Trusted Assembly"),
             FormatInvariant(QStringLiteral("The script adds the assembly %s (permission set %s) to the target "
                                            "server's trusted assemblies."),
                             Assembly.DisplayName(), PermissionSet(Assembly.Access)),
             otAssembly, Assembly.Name(), false);
    if (ShowHints) {
        AddStr(QStringLiteral("-- Force the following Assembly to be Trusted "), teNo);
    }
    // The server hashes the main file's bytes itself with SHA2_512. The SELECT shows the hash, and
    // the IF NOT EXISTS skips registration when that hash is already trusted.
    AddStr(QStringLiteral("DECLARE @ClrValue varbinary(max) = 0x") + MainFile.Content + u';', teNo);
    AddStr(QStringLiteral("DECLARE @HashValue varbinary(64);"), teNo);
    AddStr(QStringLiteral("SET @HashValue = HASHBYTES('SHA2_512', @ClrValue);"), teNo);
    AddStr(QStringLiteral("SELECT @HashValue;"), teNo);
    AddStr(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.trusted_assemblies WHERE hash = @HashValue)"), teNo);
    const QString description =
        Assembly.Clr_Name.isEmpty()
            ? Assembly.Name() + QStringLiteral(", version=0.0.0.0, culture=neutral, publickeytoken=null, "
                                               "processorarchitecture=msil")
            : Assembly.Clr_Name;
    AddStr(FormatInvariant(QStringLiteral("   EXEC sp_add_trusted_assembly @hash=@HashValue, @description = %s;"),
                           Literal(description)),
           teGO);
}

QString TSQLSvrAssemblyScript::Describe_AlterAuth()
{
    // Clears the script on every call, unlike WriteCreate, which clears depending on FNeedClear.
    ClearAllScript();
    QString text;
    const auto* assembly = dynamic_cast<const TAssembly*>(FScriptObject);
    if (!assembly) {
        return text;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Alter %s Assembly Authorization"), assembly->DisplayName()), true);
    if (AuthorizationWanted(*assembly)) {
        // Uses the same owner mapping as the AUTHORIZATION clause of the create script.
        text = FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON ASSEMBLY::%s TO %s"), AssemblyName(*assembly),
                               QuoteName(MapName(assembly->Principal(), true)));
    }
    AddStr(text, teGO);
    return text;
}

void TSQLSvrAssemblyScript::WriteFailure(const TAssemblyFile& File)
{
    // Written as a SQL comment rather than raised, so the rest of the script still runs.
    AddStr(FormatInvariant(QStringLiteral("-- ** Internal failure to locate Assembly details **  This may occur when "
                                          "using an old snapshot. Assembly %s. Alter not scripted."),
                           CommentSafe(File.Name())),
           teNo);
}

bool TSQLSvrAssemblyScript::Describe_AlterFile()
{
    const auto* altered = dynamic_cast<const TAssemblyFile*>(FScriptObject);
    const auto* schema = dynamic_cast<const TSQLSvrSchema*>(FSchema);
    if (!altered || !schema) {
        return false;
    }
    // The altered file belongs to the source, so its assembly is looked up in the source schema.
    TAssembly* assembly = schema->GetAssemblyFromFileID(altered->ParentID);
    if (!assembly) {
        WriteFailure(*altered);
        return false;
    }
    CheckContents(*assembly);
    // The altered file is checked on its own as well, since its content is what the single-file
    // branch emits.
    if (!IsHexContent(altered->Content)) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the assembly %s: the content of its file %s "
                                                          "is not hexadecimal digits"),
                                           assembly->DisplayName(), altered->Name())
                               .toStdString());
    }
    const QString name = AssemblyName(*assembly);
    const QString alter = QStringLiteral("ALTER ASSEMBLY ") + name;
    const TBaseList* files = assembly->Files();
    // With one file (or no list), the assembly's bits are replaced in place with ALTER ASSEMBLY
    // FROM, repeating the permission set.
    if (!files || files->Count() == 1) {
        DoShowPrint(FormatInvariant(QStringLiteral("%s Assembly"), assembly->DisplayName()), false);
        AddStr(ExistsGuard(*assembly), teNo);
        AddStr(alter, teNo);
        AddStr(QStringLiteral("FROM 0x") + altered->Content, teNo);
        AddStr(PermissionSetClause(assembly->Access), teGO);
        return true;
    }
    // A file of a several-file assembly cannot be replaced alone: all files
    // go, and all come back.
    DoShowPrint(FormatInvariant(QStringLiteral("Drop and Recreate %s Assembly files"), assembly->DisplayName()), true);
    AddStr(ExistsGuard(*assembly), teNo);
    AddStr(alter, teNo);
    // Ends its own batch, so every file is gone before any is added back.
    AddStr(QStringLiteral("  DROP FILE ALL"), teGO);
    for (int i = 0; i < files->Count(); ++i) {
        const auto* file = files->ItemAs<TAssemblyFile>(i);
        if (!file) {
            continue;
        }
        if (IsMainFile(*file)) {
            if (ShowHints) {
                AddStr(QStringLiteral("-- ") + CommentSafe(assembly->Clr_Name), teNo);
            }
            DoShowPrint(FormatInvariant(QStringLiteral("Rebuild %s Assembly"), assembly->DisplayName()), true);
            AddStr(ExistsGuard(*assembly), teNo);
            AddStr(alter, teNo);
            // The main file's bits are reloaded with ALTER ASSEMBLY FROM; the other files follow
            // as ADD FILE, each in its own guarded batch.
            AddStr(QStringLiteral("FROM 0x") + file->Content, teGO);
        } else {
            AddStr(ExistsGuard(*assembly), teNo);
            AddStr(alter, teNo);
            AddStr(QStringLiteral("ADD FILE FROM 0x") + file->Content, teNo);
            AddStr(QStringLiteral("AS ") + Literal(file->Name()), teGO);
        }
    }
    if (!assembly->Visible) {
        // Dropping and re-adding files is followed by switching visibility off again, under its
        // own guard.
        AddStr(ExistsGuard(*assembly), teNo);
        AddStr(alter + QStringLiteral(" WITH VISIBILITY = OFF"), teGO);
    }
    return true;
}

bool TSQLSvrAssemblyScript::Decribe_DropFile()
{
    const auto* file = dynamic_cast<const TAssemblyFile*>(FScriptObject);
    // The file exists only on the target side, so both it and its assembly come from the target
    // schema.
    const auto* target = dynamic_cast<const TSQLSvrSchema*>(FTargetSchema);
    if (!file || !target) {
        return false;
    }
    const TAssembly* assembly = target->GetAssemblyFromFileID(file->ParentID);
    if (!assembly) {
        WriteFailure(*file);
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Drop Assembly file from %s"), assembly->DisplayName()), true);
    AddStr(ExistsGuard(*assembly), teNo);
    AddStr(QStringLiteral("ALTER ASSEMBLY ") + AssemblyName(*assembly), teNo);
    // Only the named file is removed; the assembly and its other files stay.
    AddStr(QStringLiteral("  DROP FILE ") + Literal(file->Name()), teGO);
    return true;
}
