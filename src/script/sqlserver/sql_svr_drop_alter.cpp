// The generic drop and alter, authorization, database-level statements,
// module refresh, identity insert and the two dependency hooks that every
// SQL Server script class shares.

#include "script/sqlserver/sql_svr_script.h"

#include "core/format_invariant.h"
#include "core/scoped_value.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/schema.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "model/views.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sqltext/def_convert.h"

#include <array>

namespace {

// Which name a drop's existence test compares besides the object's own.
enum class TDropOther { None, Owner, Principal };

// The existence test of a drop by the class of the object: the first row
// whose class the object is (or descends from) decides; any other object
// is tested by its qualified name with form 0.
struct TDropForm {
    // Matches tests the object's class. Form is the existence-test form handed to
    // DescribeIfExists, and Other says which second name goes with it.
    bool (*Matches)(const TBasicObject*);
    int Form;
    TDropOther Other;
};

// Each instantiation is a plain function, so its address can fill the constant table below.
template <class T>
bool IsA(const TBasicObject* Object)
{
    return dynamic_cast<const T*>(Object) != nullptr;
}

// Rows are tried in order and the first match wins, so an object whose class descends from an
// earlier row's class takes that row. Both user classes map to form 11, so their order changes
// nothing.
const std::array<TDropForm, 14> DropForms = {{
    {&IsA<TXMLSchemaCollection>, 5, TDropOther::Owner},
    {&IsA<TAssembly>, 6, TDropOther::Principal},
    {&IsA<TSQLUser>, 11, TDropOther::None},
    {&IsA<TSQL2005User>, 11, TDropOther::None},
    {&IsA<TRemoteServiceBinding>, 12, TDropOther::None},
    {&IsA<TPartitionScheme>, 13, TDropOther::None},
    {&IsA<TPartitionFunction>, 14, TDropOther::None},
    {&IsA<TRoute>, 15, TDropOther::None},
    {&IsA<TMessageType>, 17, TDropOther::None},
    {&IsA<TColumnEncKey>, 20, TDropOther::None},
    {&IsA<TService>, 25, TDropOther::None},
    {&IsA<TContract>, 26, TDropOther::None},
    {&IsA<TSQLSecurityPolicy>, 21, TDropOther::Owner},
    {&IsA<TSearchPropertyList>, 7, TDropOther::Owner},
}};

// The separator the database server's own paths use: "/" for a folder
// written with forward slashes only, the Windows "\" otherwise.
QChar ServerPathSeparator(const QString& Folder)
{
    // Answers "/" only for a folder that holds "/" and no "\". An empty or mixed folder gets "\".
    // For example "/var/opt/mssql/data" gives "/" and "C:/x\y" gives "\".
    return (Folder.contains(u'/') && !Folder.contains(u'\\')) ? QChar(u'/') : QChar(u'\\');
}

// An empty folder, or one already ending in a separator, is joined by plain concatenation, so an
// empty folder yields the bare file name.
QString JoinServerPath(const QString& Folder, const QString& File)
{
    if (Folder.isEmpty() || Folder.endsWith(u'\\') || Folder.endsWith(u'/')) {
        return Folder + File;
    }
    return Folder + ServerPathSeparator(Folder) + File;
}

// The Details field value meaning "leave this clause out". It is compared case-sensitively, so
// "none" counts as a folder or collation.
const QString NoneItem = QStringLiteral("NONE");

} // namespace

// ---------------------------------------------------------------------------
// Drop and alter

bool TSQLSvrScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    // Answers false and writes nothing for an object that is no TBaseObject or has no display
    // name.
    auto* object = dynamic_cast<TBaseObject*>(SchemaTargetObject);
    if (!object || object->DisplayName().isEmpty()) {
        return false;
    }
    // Raised while the drop is written, and put back as it was, also when
    // writing fails: a caller that had it raised keeps it raised.
    const TScopedValue withOwner(FOverrideNoOwner, true);
    const TObjectType kind = object->ObjectType();
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), KindName(kind), ObjectPrintName(object)), true);
    // Stoplists and search property lists end with a semicolon and GO; every other drop ends with
    // GO.
    const TEOC ending = (kind == otStoplist || kind == otSearchPropertyList) ? teSemiGo : teGO;

    // The test names exactly the object the DROP names: the target object
    // under its own owner.
    QString test;
    const TDropForm* row = nullptr;
    for (const TDropForm& candidate : DropForms) {
        if (candidate.Matches(object)) {
            row = &candidate;
            break;
        }
    }
    // A matched row tests by the bare name plus the owner or principal its Other names. The other
    // case below tests by the unmapped qualified name with form 0.
    if (row) {
        QString other;
        if (row->Other == TDropOther::Owner) {
            other = object->Owner();
        } else if (row->Other == TDropOther::Principal) {
            other = object->Principal();
        }
        test = DescribeIfExists(object->Name(), false, row->Form, other);
    } else {
        test = DescribeIfExists(ObjectUnmappedName(object), false, 0, QString());
    }
    AddStr(test, teNo);
    // The object is named unmapped in the DROP, as in the form-0 test, and the kind name is
    // upper-cased as the keyword.
    AddStr(FormatInvariant(QStringLiteral("DROP %s %s"), KindName(kind).toUpper(), ObjectUnmappedName(object)),
           ending);
    return true;
}

// Raises for a null object or one that is no TGeneralDefinition. The converter turns the stored
// CREATE into ALTER. A SpecialAction of 1 sets the converter's second argument, and any other
// value clears it.
bool TSQLSvrScript::DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction)
{
    if (!SchemaTargetObject) {
        throw EScriptError("cannot have a nil object for describe alter");
    }
    auto* definition = dynamic_cast<TGeneralDefinition*>(SchemaTargetObject);
    if (!definition) {
        throw EScriptError("Basic Describe Alter must use a definition type object");
    }
    TDefConvert converter;
    converter.Lang = TDefConvert::LangSQLServer;
    const QString alter = converter.ChangeToAlter(definition->Definition(), SpecialAction == 1);
    // Written as it stands (or inside a literal): a separator row in it
    // would split the statement, even on its first line.
    RefuseBatchBreak(QStringLiteral("\n") + alter);
    // The converter answering its input unchanged is the only sign that no CREATE was found.
    if (alter == definition->Definition()) {
        // Nothing was changed: the text holds no CREATE to turn into ALTER.
        // It is written as stored, and fails where the object exists.
        const QString kind = KindName(definition->ObjectType());
        AddAlert(esBad, QStringLiteral("Alter Not Scripted"),
                 FormatInvariant(QStringLiteral("The definition of %s %s holds no CREATE that can be changed into "
                                                "ALTER. It is written as stored and fails on a target that has the "
                                                "%s: alter it by hand."),
                                 kind, definition->DisplayName(), kind),
                 int(definition->ObjectType()), definition->DisplayName(), false);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s %s"), KindName(definition->ObjectType()),
                                ObjectPrintName(definition)),
                false);
    // The definition is passed as a TComplexDefinition, which is nullptr when it is not one.
    CheckSets(dynamic_cast<const TComplexDefinition*>(definition), true);
    const auto* procedure = dynamic_cast<const TSQLStoredProcedure*>(definition);
    // A numbered stored procedure is written as the bare ALTER text. Every other definition goes
    // through Describe_IfE_Def with form -1, and its row's ending line break is cleared.
    if (procedure && procedure->ProcedureType == ptNumbered) {
        AddStr(alter, teNo);
    } else {
        AddRow(Describe_IfE_Def(definition, alter, -1), ClearEndingCRLF);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Authorization

QString TSQLSvrScript::Describe_AlterAuth()
{
    // Always answers an empty text; its rows go straight into the script. Nothing is written
    // without SQL Server compare options, when authorization is ignored, for an object that is no
    // TBaseObject, or in compare mode.
    const auto* compare = FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions())
                                   : nullptr;
    auto* object = dynamic_cast<TBaseObject*>(FScriptObject);
    if (!compare || compare->IgnoreAuthorization || !object || GenScriptMode == gsmCompare) {
        return {};
    }
    const QString principal = object->Principal();
    const QString owner = object->Owner();
    // A principal that differs from the owner, compared without case, is written as the new owner.
    // For example owner "Sales" and principal "app_user" give TO [app_user].
    if (!principal.isEmpty() && !owner.isEmpty() && principal.compare(owner, Qt::CaseInsensitive) != 0) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Alter Authorization"), teNo);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("%s Authorization"), ObjectPrintName(object)), false);
        AddStr(FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON Object::%s TO %s "), ObjectScriptName(object),
                               QuoteName(principal)),
               teGO);
    } else if (GenScriptMode == gsmScripter && principal.isEmpty() && !owner.isEmpty()) {
        // Only the scripter mode writes SCHEMA OWNER for an object that has an owner but no
        // principal.
        DoShowPrint(FormatInvariant(QStringLiteral("%s Authorization"), ObjectPrintName(object)), false);
        AddStr(FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON Object::%s TO SCHEMA OWNER "),
                               ObjectScriptName(object)),
               teGO);
    }
    return {};
}

// Adds nothing and answers an empty text.
QString TSQLSvrScript::Describe_Common_Alter()
{
    return {};
}

// ---------------------------------------------------------------------------
// Database statements

QString TSQLSvrScript::Describe_CreateDB(const QString& Details)
{
    // Details must split at commas into exactly four fields: name, data folder, log folder and
    // collation. A wrong count or an empty name answers a failure comment line in place of a
    // script. For example "Sales,D:\Data,NONE,NONE" gives CREATE DATABASE [Sales] with a PRIMARY
    // file "D:\Data\salesdat.mdf", and no LOG ON or COLLATE.
    FScript.Clear();
    TStringList items;
    items.SetDelimiter(u',');
    items.SetStrictDelimiter(true);
    items.SetDelimitedText(Details);
    if (items.Count() != 4 || items[0].isEmpty()) {
        return QStringLiteral("-- Failed: The Scripter could not find the Database Name");
    }
    const QString name = items[0];
    const QString dataFolder = items[1];
    const QString logFolder = items[2];
    const QString collation = items[3];
    // The collation is checked before any row is added, so a bad one leaves FScript empty. NONE
    // skips the check.
    if (collation != NoneItem && !IsSqlSvrCollationName(collation)) {
        throw EScriptError(
            FormatInvariant(QStringLiteral("Cannot script database %s: \"%s\" is no collation name"), name, collation)
                .toStdString());
    }
    // The database name is bracketed whatever WithBrackets says.
    RefuseBatchBreak(name);
    AddStr(FormatInvariant(QStringLiteral("CREATE DATABASE %s"), SqlSvrBracketed(name)), teNo);
    if (dataFolder != NoneItem) {
        // The logical name keeps the name's case, as in "Sales_dat", while the physical file name
        // is lower-cased, as in "salesdat.mdf".
        AddStr(FormatInvariant(QStringLiteral("   ON PRIMARY ( NAME = %s, FILENAME = %s )"),
                               Literal(name + QStringLiteral("_dat")),
                               Literal(JoinServerPath(dataFolder, name.toLower() + QStringLiteral("dat.mdf")))),
               teNo);
    }
    if (logFolder != NoneItem) {
        AddStr(FormatInvariant(QStringLiteral("   LOG ON ( NAME = %s, FILENAME = %s )"),
                               Literal(name + QStringLiteral("_log")),
                               Literal(JoinServerPath(logFolder, name.toLower() + QStringLiteral("log.ldf")))),
               teNo);
    }
    if (collation != NoneItem) {
        AddStr(FormatInvariant(QStringLiteral("   COLLATE %s"), collation), teNo);
    }
    // The empty row ending in GO closes the multi-row statement built above.
    AddStr(QString(), teGO);
    return FScript.Text();
}

// Answers CURRENT when the options ask for a USE in the schema or force it, or when there is no
// target or target database name. Otherwise the target's database name is quoted.
QString TSQLSvrScript::Describe_AlterDatabase()
{
    const TSQLSvrScriptOptions* script = SqlSvrScriptOptions();
    if ((script && (script->AddUseInSchema || script->ForceCurrentForDatabase)) || !FTargetSchema ||
        FTargetSchema->DatabaseName.isEmpty()) {
        return QStringLiteral("ALTER DATABASE CURRENT ");
    }
    return FormatInvariant(QStringLiteral("ALTER DATABASE %s "), QuoteName(FTargetSchema->DatabaseName));
}

QString TSQLSvrScript::Describe_Alter_DB_Change_Track()
{
    ClearAllScript();
    const auto* source = dynamic_cast<const TSQL2008Schema*>(FSchema);
    const auto* target = dynamic_cast<const TSQL2008Schema*>(FTargetSchema);
    // Nothing is written when there is no script object, when either schema is below the 2008
    // level, or when the target already tracks changes. The rows are added with CurrentSetMode set
    // to ttTranPre, and FPreTransScript's text is answered.
    if (!FScriptObject || !source || !target || target->ChangeTrackDB) {
        return {};
    }
    // The unit is a keyword of the statement, so only the server's own units
    // are written.
    static const QStringList units = {QStringLiteral("DAYS"), QStringLiteral("HOURS"), QStringLiteral("MINUTES")};
    // The unit is trimmed and upper-cased before the check, so " days" passes as "DAYS". Anything
    // outside the three units raises.
    const QString unit = source->Retention_Desc.trimmed().toUpper();
    if (!units.contains(unit)) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script change tracking of database %s: \"%s\" is "
                                                          "no retention unit"),
                                           source->DatabaseName, source->Retention_Desc)
                               .toStdString());
    }
    CurrentSetMode = ttTranPre;
    // For example a period of 2 in DAYS with cleanup on gives "(CHANGE_RETENTION = 2 DAYS,
    // AUTO_CLEANUP = ON)".
    const QString clause =
        FormatInvariant(QStringLiteral("(CHANGE_RETENTION = %d %s, AUTO_CLEANUP = %s)"), source->Retention_Period,
                        unit, source->CT_Auto_Cleanup ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (ShowHints) {
        AddStr(QStringLiteral("-- Alter Database to Support Change Tracking"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Alter Database %s to Support Change Tracking"), target->DatabaseName),
                true);
    AddStr(Describe_AlterDatabase(), teNo);
    AddStr(FormatInvariant(QStringLiteral("  SET CHANGE_TRACKING = ON %s"), clause), teGO);
    return FPreTransScript.Text();
}

// Creates the schema named by the item's owner, owned by that same name unless authorization is
// ignored. The statement is wrapped by Describe_IfE_Def with form 8, added with GO, and the same
// text is answered. A null item answers empty and adds nothing.
QString TSQLSvrScript::Describe_SpecialSchema(TBaseObject* Item)
{
    if (!Item) {
        return {};
    }
    const auto* compare = FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions())
                                   : nullptr;
    const QString owner = QuoteName(Item->Owner());
    const QString create = (compare && compare->IgnoreAuthorization)
                               ? FormatInvariant(QStringLiteral("CREATE SCHEMA %s"), owner)
                               : FormatInvariant(QStringLiteral("CREATE SCHEMA %s\r\nAUTHORIZATION %s"), owner, owner);
    const QString result = Describe_IfE_Def(Item, create, 8);
    AddStr(result, teGO);
    return result;
}

// ---------------------------------------------------------------------------
// Other statements

QString TSQLSvrScript::DescribeRefreshModule()
{
    // Clears the script and answers an empty text; the refresh rows stay in the script. An object
    // that is no TBaseObject leaves it empty.
    ClearAllScript();
    auto* object = dynamic_cast<TBaseObject*>(FScriptObject);
    if (!object) {
        return {};
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Refresh Module"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Refresh Module"), ObjectPrintName(object)), false);
    AddStr(FormatInvariant(QStringLiteral("exec sp_refreshsqlmodule %s"), Literal(ObjectScriptName(object))), teGO);
    return {};
}

// Only answers the statement and adds nothing to the script. ToOff picks OFF, otherwise ON.
QString TSQLSvrScript::DescribeSetIdent(TBasicObject* SchemaObject, bool ToOff)
{
    return FormatInvariant(QStringLiteral("SET IDENTITY_INSERT %s %s"),
                           ObjectScriptName(dynamic_cast<TBaseObject*>(SchemaObject)),
                           ToOff ? QStringLiteral("OFF") : QStringLiteral("ON"));
}

// ---------------------------------------------------------------------------
// Dependency hooks

bool TSQLSvrScript::CheckForDependAction(TBasicObject* Item, TDependStyle DepStyle)
{
    const auto* key = dynamic_cast<const TIndex*>(Item);
    // Always answers true. It acts only when dropping a primary key that belongs to a table or
    // view.
    if (DepStyle != dsDropping || !key || !key->IsPK() || !key->InTableView) {
        return true;
    }
    // XML and spatial indexes rest on the primary key: dropping it drops
    // them, so they are dropped and made again around it.
    TBaseObject* parent = key->InTableView;
    const TBaseList* indexes = nullptr;
    // The parent is tried as a view first and then as a table. A parent that is neither answers
    // true with nothing queued.
    if (const auto* view = dynamic_cast<const TBaseView*>(parent)) {
        indexes = view->Indexes();
    } else if (const auto* table = dynamic_cast<const TBaseTable*>(parent)) {
        indexes = table->GetIndexList();
    }
    if (!indexes) {
        return true;
    }
    for (int i = 0; i < indexes->Count(); ++i) {
        auto* index = dynamic_cast<TIndex*>(indexes->Items(i));
        // Each primary XML, XML or spatial index is queued to be dropped and then created again,
        // with the index and its parent as both source and target.
        if (index && (index->IndexType == itPXML || index->IndexType == itSpatial || index->IndexType == itXML)) {
            NewScript(index, parent, index, parent, tdDropTableItem, tdCreateTableItem, true);
        }
    }
    return true;
}

bool TSQLSvrScript::GetDependentItems(TStringList& ADependList, bool /*IgnoreFK*/)
{
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    if (!object) {
        return true;
    }
    // The owner is added unless it is empty or "dbo" in any case. An object that is no TBaseObject
    // adds nothing, and IgnoreFK is not read.
    const QString owner = object->Owner();
    if (!owner.isEmpty() && owner.toLower() != u"dbo") {
        ADependList.Add(owner);
    }
    return true;
}
