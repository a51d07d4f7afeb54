/*
 * Writes Oracle statements for one object at a time into the script's rows: stored definitions,
 * drops, compiles, COMMENT ON texts, GRANT and REVOKE texts, and triggers nested with their table.
 * Each writer appends rows through AddStr or AddRow, usually after a DoShowPrint progress line.
 * The list writers loop over the single-item writers. In compare mode, definitions pass through
 * OraConvertDefinition, which runs a TMapParser and keeps the loaded text when parsing throws.
 */
#include "script/oracle_mysql/ora_script.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/oracle/ora_permission.h"
#include "model/permission.h"
#include "model/routines.h"
#include "model/views.h"
#include "project/options/options.h"
#include "script/script_manager.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <new>

// The statements of the Oracle script base that name one object: stored
// definitions, drops, compiles, comments, grants and embedded triggers.

namespace {

QString TrimLeftText(const QString& Text)
{
    // Skips leading whitespace only; an all-blank text becomes empty.
    qsizetype start = 0;
    while (start < Text.size() && Text.at(start).isSpace()) {
        ++start;
    }
    return Text.mid(start);
}

// Whether a definition text starts with its CREATE head.
bool StartsWithCreate(const QString& Text)
{
    const QString text = TrimLeftText(Text);
    // For example, "  create or replace view v" trims to a text whose first six characters match
    // case-insensitively and whose seventh is a space, giving true. "created x" and a bare
    // "create" give false.
    return text.size() > 6 && SameText(QStringView(text).left(6), u"create") && text.at(6).isSpace();
}

// The definition kinds whose text is a PL/SQL unit, which SQL*Plus runs on
// the "/" row after it.
bool IsPlSqlDefinition(const TBasicObject* AObject)
{
    // Every object that is not a view counts here, including a null pointer.
    return !dynamic_cast<const TBaseView*>(AObject);
}

} // namespace

// ---------------------------------------------------------------------------
// Stored definitions

bool TOracleScript::DescribeDefinition(const QString& OrgValue, const QString& ObjName, const QString& ObjOwner,
                                       const QString& MappedValue, bool AddSlash, int SpecialName,
                                       const QString& ObjTableName, bool /*AddSemi*/)
{
    QString text = OrgValue;
    // In scripter mode a non-empty mapped text replaces the loaded one. Compare mode always
    // converts the loaded text, OrgValue, and never adds a head.
    if (GenScriptMode == gsmScripter && !MappedValue.isEmpty()) {
        text = MappedValue;
    }
    if (GenScriptMode == gsmCompare) {
        bool hasCreate = false;
        text = TrimLeftText(OraConvertDefinition(ctOracle, OrgValue, ObjName, ObjOwner, false,
                                                 static_cast<int>(StripStyle()), hasCreate, true, ObjTableName));
    } else if (!StartsWithCreate(text)) {
        // A text that already has its CREATE keeps it: a second head would
        // not parse.
        text = DescribeName(SpecialName < 0 ? 0 : SpecialName) + text;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // Only leading CR and LF characters are removed, after any head was added: "\r\n\r\nBEGIN"
    // becomes "BEGIN".
    if (compare && compare->IgnoreCRLF) {
        qsizetype start = 0;
        while (start < text.size() && (text.at(start) == u'\r' || text.at(start) == u'\n')) {
            ++start;
        }
        text = text.mid(start);
    }
    AddRow(text, false, false, false);
    // The slash row is written only when requested and never in compare mode.
    if (GenScriptMode != gsmCompare && AddSlash) {
        AddStr(QStringLiteral("/") + OraCRLF, teNo);
    }
    return true;
}

QString TOracleScript::OraConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName,
                                            const QString& ObjectOwner, bool NoOwner, int StripElements,
                                            bool& HasCreate, bool IgnoreMapping, const QString& ObjTableName)
{
    try {
        // Schema names come from the source schema and the function map from FSchema's
        // FuncMapList, either of which may be absent.
        const auto* source = dynamic_cast<const TBaseSchema*>(FSchema);
        const std::unique_ptr<TStringList> schemaNames = source ? source->GetSchemaList() : nullptr;
        const QStringList schemaList = schemaNames ? schemaNames->ToStringList() : QStringList();
        const TMapName* functionMap =
            (FSchema && FSchema->FuncMapList) ? FSchema->FuncMapList->MapNames() : nullptr;
        TMapParser parser;
        // Scripter mode maps functions but passes an empty owner. Display mode, or IgnoreMapping,
        // passes the owner but no map. Any other mode passes both, with the final flag set.
        if (GenScriptMode == gsmScripter) {
            parser.ProcessObject(From, true, Value, functionMap, NoOwner, false, QString(), ObjectName, &schemaList,
                                 StripElements, HasCreate, ObjTableName, false);
        } else if (GenScriptMode == gsmDisplay || IgnoreMapping) {
            parser.ProcessObject(From, true, Value, nullptr, NoOwner, false, ObjectOwner, ObjectName, &schemaList,
                                 StripElements, HasCreate, ObjTableName, false);
        } else {
            parser.ProcessObject(From, true, Value, functionMap, NoOwner, false, ObjectOwner, ObjectName,
                                 &schemaList, StripElements, HasCreate, ObjTableName, true);
        }
        return parser.ProcessedScript();
    } catch (const std::bad_alloc&) {
        // Out-of-memory is rethrown; every other standard exception falls through to the loaded
        // text.
        throw;
    } catch (const std::exception&) {
        // A definition the parser cannot read is written as it was loaded.
        return Value;
    }
}

QString TOracleScript::ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName,
                                         bool NoOwner, const QStringList* /*ASchemaList*/, int StripElements,
                                         bool& HasCreate)
{
    // The caller's schema list is ignored and replaced with the source schema's names before the
    // base conversion runs.
    const auto* source = dynamic_cast<const TBaseSchema*>(FSchema);
    const std::unique_ptr<TStringList> schemaNames = source ? source->GetSchemaList() : nullptr;
    const QStringList schemaList = schemaNames ? schemaNames->ToStringList() : QStringList();
    return TBaseScript::ConvertDefinition(From, Value, ObjectName, NoOwner, &schemaList, StripElements, HasCreate);
}

QString TOracleScript::DescribeName(int /*Style*/)
{
    return {};
}

// ---------------------------------------------------------------------------
// Drop, alter, compile

bool TOracleScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    // An object that is not a TBaseObject writes nothing and returns false. Otherwise a progress
    // line is followed by "DROP <kind> <name>".
    if (!dynamic_cast<TBaseObject*>(SchemaTargetObject)) {
        return false;
    }
    const QString name = ObjectScriptName(SchemaTargetObject, false, false);
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), {KindName(SchemaTargetObject, true), name}), true);
    AddStr(FormatInvariant(QStringLiteral("DROP %s %s"), {KindName(SchemaTargetObject, false), name}), teSemiCRLF);
    return true;
}

bool TOracleScript::DescribeDropTrigger(TBasicObject* AObject)
{
    // Triggers are dropped with the same statement as any other object.
    return DescribeDrop(AObject);
}

bool TOracleScript::DescribeAlter(TBasicObject* SchemaTargetObject, int /*SpecialAction*/)
{
    // A null object, or one that is not a TGeneralDefinition, throws EScriptError rather than
    // returning false.
    if (!SchemaTargetObject) {
        throw EScriptError("cannot have a nil object for describe alter");
    }
    auto* definition = dynamic_cast<TGeneralDefinition*>(SchemaTargetObject);
    if (!definition) {
        throw EScriptError("Basic Describe Alter must use a definition type object");
    }
    DoShowPrint(FormatInvariant(QStringLiteral("ALTER %s %s"),
                                {KindName(SchemaTargetObject, true), definition->DisplayName()}),
                false);
    // Oracle has no ALTER that replaces a view or a PL/SQL unit: its CREATE
    // OR REPLACE text does, so the definition keeps (or gets) its head.
    QString text = definition->Definition();
    if (!StartsWithCreate(text)) {
        text = DescribeName(0) + text;
    }
    AddStr(text, teSemi);
    // Views end at the terminator; every other kind also gets the "/" row that runs the unit.
    if (IsPlSqlDefinition(SchemaTargetObject)) {
        AddStr(QStringLiteral("/"), teNo);
    }
    return true;
}

bool TOracleScript::DescribeCompile(TBasicObject* SchemaTargetObject, int /*SpecialAction*/)
{
    if (!SchemaTargetObject) {
        throw EScriptError("cannot have a nil object for describe compile");
    }
    if (!dynamic_cast<TBaseObject*>(SchemaTargetObject)) {
        return false;
    }
    const QString name = ObjectScriptName(SchemaTargetObject, false, false);
    DoShowPrint(FormatInvariant(QStringLiteral("Compile %s %s"), {KindName(SchemaTargetObject, true), name}), true);
    // The name comes before COMPILE; a body compiles through its spec's kind.
    const QString kind = KindName(SchemaTargetObject, false);
    // For example, kind "PACKAGE BODY" loses its last five characters, " BODY", and yields "ALTER
    // PACKAGE <name> COMPILE BODY".
    if (kind.endsWith(QStringLiteral(" BODY"))) {
        AddStr(FormatInvariant(QStringLiteral("ALTER %s %s COMPILE BODY"), {kind.chopped(5), name}), teSemiCRLF);
    } else {
        AddStr(FormatInvariant(QStringLiteral("ALTER %s %s COMPILE"), {kind, name}), teSemiCRLF);
    }
    return true;
}

bool TOracleScript::DescribeRefreshModule()
{
    // The script is cleared first, so it holds only the refresh output. A non-TBaseObject leaves
    // it empty and still returns true.
    ClearAllScript();
    if (!dynamic_cast<TBaseObject*>(FScriptObject)) {
        return true;
    }
    const QString name = ObjectScriptName(FScriptObject, false, false);
    if (ShowHints) {
        AddStr(QStringLiteral("-- Refresh Module"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Refresh Module"), {name}), true);
    if (dynamic_cast<TBaseView*>(FScriptObject)) {
        AddStr(FormatInvariant(QStringLiteral("ALTER VIEW %s Compile"), {name}), teGO);
    } else if (dynamic_cast<TUserFunction*>(FScriptObject)) {
        AddStr(FormatInvariant(QStringLiteral("ALTER FUNCTION %s Compile"), {name}), teGO);
    } else {
        // Kinds other than views and user functions get only a comment row and no statement.
        AddStr(FormatInvariant(QStringLiteral("-- Cannot apply an action to this object %s"), {name}), teNo);
    }
    return true;
}

bool TOracleScript::GetDependentItems(TStringList& /*ADependList*/, bool /*IgnoreFK*/)
{
    // Collects no dependent items and reports success.
    return true;
}

bool TOracleScript::DescribePK()
{
    // Writes nothing and reports success.
    return true;
}

// ---------------------------------------------------------------------------
// Comments

bool TOracleScript::DescribeExtendedProp(const TExtendedProperty* Prop)
{
    // Returns false for a null property or when comments are ignored. Owner types other than
    // table, column and view, compared case-insensitively, write nothing but still return true.
    if (!Prop || IgnoreCommentProperties()) {
        return false;
    }
    const QString value = EscapeSqlString(Prop->PropValue().toString(), false);
    const QString owner = MapOwner(Prop->ParentOwner());
    if (SameText(Prop->OwnerType(), u"table")) {
        // A table comment with an empty Parent names the table by OwnerName; for example, Parent
        // "" with OwnerName "EMP" comments on EMP.
        const QString table = QName(Prop->Parent().isEmpty() ? Prop->OwnerName() : Prop->Parent(), true);
        AddStr(FormatInvariant(QStringLiteral("COMMENT ON TABLE %s%s IS '%s'"), {owner, table, value}), teSemi);
    } else if (SameText(Prop->OwnerType(), u"column")) {
        AddStr(FormatInvariant(QStringLiteral("COMMENT ON COLUMN %s%s.%s IS '%s'"),
                               {owner, QName(Prop->Parent(), true), QName(Prop->OwnerName(), true), value}),
               teSemi);
    } else if (SameText(Prop->OwnerType(), u"view")) {
        // Oracle comments on a view with COMMENT ON TABLE.
        AddStr(FormatInvariant(QStringLiteral("COMMENT ON TABLE %s%s IS '%s'"),
                               {owner, QName(Prop->Parent(), true), value}),
               teSemi);
    }
    return true;
}

bool TOracleScript::DescribeDropExtendedProperty(const TExtendedProperty* Prop)
{
    // Dropping writes the same three forms with an empty comment, which Oracle treats as removing
    // it.
    if (!Prop || IgnoreCommentProperties()) {
        return false;
    }
    const QString owner = MapOwner(Prop->ParentOwner());
    if (SameText(Prop->OwnerType(), u"table")) {
        const QString table = QName(Prop->Parent().isEmpty() ? Prop->OwnerName() : Prop->Parent(), true);
        AddStr(FormatInvariant(QStringLiteral("COMMENT ON TABLE %s%s IS ''"), {owner, table}), teSemi);
    } else if (SameText(Prop->OwnerType(), u"column")) {
        AddStr(FormatInvariant(QStringLiteral("COMMENT ON COLUMN %s%s.%s IS ''"),
                               {owner, QName(Prop->Parent(), true), QName(Prop->OwnerName(), true)}),
               teSemi);
    } else if (SameText(Prop->OwnerType(), u"view")) {
        AddStr(FormatInvariant(QStringLiteral("COMMENT ON TABLE %s%s IS ''"), {owner, QName(Prop->Parent(), true)}),
               teSemi);
    }
    return true;
}

bool TOracleScript::DescribeExtProperties(const TBaseList* PropList)
{
    if (!PropList || IgnoreCommentProperties()) {
        return false;
    }
    // The leading blank row, with "-- Comments" when hints are on, is written only for a non-empty
    // list. Items that are not TExtendedProperty arrive as null and are skipped.
    if (PropList->Count() > 0) {
        AddStr(ShowHints ? OraCRLF + QStringLiteral("-- Comments") + OraCRLF : OraCRLF, teNo);
    }
    for (int i = 0; i < PropList->Count(); ++i) {
        DescribeExtendedProp(PropList->ItemAs<TExtendedProperty>(i));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Permissions

QString TOracleScript::PermissionTarget(const TOraclePermission& PItem)
{
    QString text;
    // Each clause ends in a space, such as "(col) ON ownername ", which the grant trims later. A
    // revoke appends FROM directly after this trailing space.
    if (!PItem.Column.isEmpty()) {
        text += FormatInvariant(QStringLiteral("(%s) "), {QName(PItem.Column, WithBrackets)});
    }
    // A system privilege names no object and has no ON clause.
    if (!PItem.Name.isEmpty()) {
        text += FormatInvariant(QStringLiteral("ON %s%s "), {MapOwner(PItem.Owner), QName(PItem.Name, WithBrackets)});
    }
    return text;
}

bool TOracleScript::DescribePermission(const TOraclePermission* PItem)
{
    if (!PItem) {
        return false;
    }
    QString text = PItem->ActionName + u' ' + PermissionTarget(*PItem);
    if (!PItem->User.isEmpty()) {
        // With no user, the grant has no TO clause.
        text += FormatInvariant(QStringLiteral("TO %s "), {QName(PItem->User, WithBrackets)});
    }
    if (PItem->ProtectType == TPermission::ptDeny) {
        // Oracle has no DENY: the permission stays visible as a comment and
        // the run is told it was not scripted.
        QString deny = QStringLiteral("DENY ") + text.trimmed();
        // Line breaks are flattened so that the whole DENY stays on one comment row.
        deny.replace(u'\r', u' ').replace(u'\n', u' ');
        AddStr(QStringLiteral("-- ") + deny + QStringLiteral(" (Oracle has no DENY; not scripted)"), teNo);
        AddAlert(esWarning, QStringLiteral("Permission"),
                 FormatInvariant(QStringLiteral("Oracle has no DENY: the permission %s was not scripted"), {deny}), -1,
                 PItem->DisplayName(), false);
        return true;
    }
    // The grantee may pass the privilege on: an object privilege with the
    // grant option, a system privilege with the admin option.
    if (PItem->ProtectType == TPermission::ptGrantWithGrant && !PItem->User.isEmpty()) {
        // For example, a grant-with-grant permission with an empty Name is a system privilege and
        // gets WITH ADMIN OPTION.
        text += PItem->Name.isEmpty() ? QStringLiteral("WITH ADMIN OPTION") : QStringLiteral("WITH GRANT OPTION");
    }
    AddStr(QStringLiteral("GRANT ") + text.trimmed(), teSemi);
    return true;
}

bool TOracleScript::DescribeDropPermission(const TOraclePermission* PItem)
{
    if (!PItem) {
        return false;
    }
    // The "-- Revoke Permissions" row is written whatever ShowHints is. FROM ... CASCADE
    // CONSTRAINTS is added only when a user is set.
    QString text = OraCRLF + QStringLiteral("-- Revoke Permissions") + OraCRLF + QStringLiteral("REVOKE ") +
                   PItem->ActionName + u' ' + PermissionTarget(*PItem);
    if (!PItem->User.isEmpty()) {
        text += FormatInvariant(QStringLiteral("FROM %s CASCADE CONSTRAINTS"), {QName(PItem->User, WithBrackets)});
    }
    AddStr(text, teSemi);
    return true;
}

bool TOracleScript::DescribePermissions(const TBaseList* PropList)
{
    if (!PropList) {
        return false;
    }
    // The header needs both hints and a non-empty list. Items that are not TOraclePermission
    // arrive as null and are skipped.
    if (PropList->Count() > 0 && ShowHints) {
        AddStr(OraCRLF + QStringLiteral("-- Permissions") + OraCRLF, teNo);
    }
    for (int i = 0; i < PropList->Count(); ++i) {
        DescribePermission(PropList->ItemAs<TOraclePermission>(i));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Triggers written with their table

std::unique_ptr<TBaseScript> TOracleScript::NewTriggerScript(TBasicObject* ATrigger)
{
    // The trigger script is built through the factory registered as TOracleTriggerScript; a
    // missing factory or manager yields null.
    const TScriptClassFactory* factory = FindScriptClass(QStringLiteral("TOracleTriggerScript"));
    if (!factory || !FScriptMgr) {
        return nullptr;
    }
    return (*factory)(*FScriptMgr, ATrigger);
}

bool TOracleScript::DescribeTrigger(TBasicObject* AObject)
{
    // A missing trigger script throws EScriptError naming the trigger, with an empty name for a
    // non-TBaseObject.
    std::unique_ptr<TBaseScript> script = NewTriggerScript(AObject);
    if (!script) {
        const auto* trigger = dynamic_cast<const TBaseObject*>(AObject);
        throw EScriptError(QStringLiteral("No Oracle trigger script to write the trigger %1")
                               .arg(trigger ? trigger->DisplayName() : QString())
                               .toStdString());
    }
    DescribeTriggerChild(*script);
    return true;
}

void TOracleScript::CopyChildSwitches(TBaseScript& Child) const
{
    // Only IncludeAddionalObjects is copied, and only to an Oracle child.
    if (auto* oracle = dynamic_cast<TOracleScript*>(&Child)) {
        oracle->IncludeAddionalObjects = IncludeAddionalObjects;
    }
}

void TOracleScript::GenEmbeddedTrigger(TBaseObject* AObject)
{
    // Writes nothing unless IncludeTriggerinTable is set and the schema lists at least one trigger
    // for the object. Each trigger goes through DescribeTrigger, which throws when no trigger
    // script can be made.
    if (!IncludeTriggerinTable) {
        return;
    }
    const auto* schema = dynamic_cast<const TBaseSchema*>(FSchema);
    const TBaseList* triggers = schema ? schema->TriggersForObject(AObject) : nullptr;
    if (!triggers || triggers->Count() == 0) {
        return;
    }
    if (ShowHints) {
        // The hint row is sent to the standard set explicitly.
        AddStr(OraCRLF + QStringLiteral("-- Triggers"), teNo, ttStd);
    }
    for (int i = 0; i < triggers->Count(); ++i) {
        DescribeTrigger(dynamic_cast<TBasicObject*>(triggers->Items(i)));
    }
}
