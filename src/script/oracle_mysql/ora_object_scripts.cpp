#include "script/oracle_mysql/ora_object_scripts.h"

#include "core/class_registry.h"
#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "load/oracle/ora_load.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/column.h"
#include "model/oracle/ora_code_classes.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_tablespace.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"
#include "script/oracle_mysql/ora_table_script.h"
#include "script/script_manager.h"

#include <QRegularExpression>

namespace {

QString TrimLeftText(const QString& Text)
{
    qsizetype start = 0;
    while (start < Text.size() && Text.at(start).isSpace()) {
        ++start;
    }
    return Text.mid(start);
}

QString TrimRightText(const QString& Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace()) {
        --end;
    }
    return Text.left(end);
}

// A comment row holds one line: a line break in a name would end the
// comment and run the rest.
QString OneLine(QString Text)
{
    return Text.replace(u'\r', u' ').replace(u'\n', u' ');
}

// The rows of a list from First on as one text, joined by CR LF.
QString RowsText(const TStringList& List, int First = 0)
{
    return List.ToStringList().mid(First).join(QStringLiteral("\r\n"));
}

// Replaces the rows from First on with one row holding Value; the hint and
// progress rows before them stay.
void ReplaceRows(TStringList& List, int First, const QString& Value)
{
    while (List.Count() > First) {
        List.Delete(List.Count() - 1);
    }
    List.Add(Value);
}

// Ends the statement in the last non-blank row with ";". A last line that
// holds "--" may be a comment, which would swallow the ";": the ";" then
// goes on a line of its own, which SQL*Plus reads as the end.
void EndLastRowWithSemi(TStringList& List, const QString& LineBreak)
{
    for (int i = List.Count() - 1; i >= 0; --i) {
        const QString row = TrimRightText(List[i]);
        if (row.trimmed().isEmpty()) {
            continue;
        }
        if (row.endsWith(u';')) {
            return;
        }
        const qsizetype lineStart = row.lastIndexOf(u'\n') + 1;
        const bool commentRisk = QStringView(row).mid(lineStart).contains(u"--");
        List.Put(i, commentRisk ? row + LineBreak + u';' : row + u';');
        return;
    }
}

void WriteHint(TOracleScript& Script, const QString& Hint, bool NeedAdditional)
{
    if (Script.ShowHints && (!NeedAdditional || Script.IncludeAddionalObjects)) {
        Script.AddStr(Hint, teNo);
    }
}

// One kind of stored code: its hint row, progress text and compare prefix.
struct TCodeKind {
    const char16_t* Hint;
    const char16_t* Progress;
    const char16_t* ComparePrefix;
};

constexpr TCodeKind ProcedureKind{u"-- Procedure", u"%s Procedure", u"PROCEDURE "};
constexpr TCodeKind FunctionKind{u"-- Function", u"%s Function", u"FUNCTION "};
constexpr TCodeKind TriggerKind{u"-- Trigger", u"%s Trigger", u"TRIGGER "};
constexpr TCodeKind TypeKind{u"-- Type (User Defined)", u"%s Type(User Defined)", u"TYPE "};
constexpr TCodeKind PackageKind{u"-- Package", u"%s Package", u"PACKAGE "};
constexpr TCodeKind PackageBodyKind{u"-- Package Body", u"%s Package Body", u"PACKAGE BODY "};

// The Oracle password hash the catalog gives up to release 10: sixteen hex
// digits. Anything else (the default a loader put in, "nothing" when the
// dictionary was not readable) is no hash and is never written as VALUES.
bool IsCatalogPasswordHash(const QString& Value)
{
    static const QRegularExpression hash(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    return hash.match(Value).hasMatch();
}

template <class TScript>
void RegisterOracleScript(const QString& ClassName)
{
    RegisterClass<TScript>();
    RegisterScriptClass(ClassName, [](TScriptManager& Manager, TBasicObject* Object) {
        return std::unique_ptr<TBaseScript>(std::make_unique<TScript>(
            Manager.SourceSchema(), Manager.TargetSchema(), Object, Manager.MapList(), &Manager));
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Stored code: procedures, functions, triggers, types, packages

namespace {

// Writes the definition of a code object: its hint and progress, the text
// with its CREATE OR REPLACE head and "/" row, and in compare mode the
// kind's compare text, whose converted form becomes the object's MappedDef.
void WriteCode(TOracleScript& Script, TBaseDefinition& Object, const TCodeKind& Kind, const QString& ObjTableName)
{
    WriteHint(Script, QString::fromUtf16(Kind.Hint), true);
    const QString name = Script.ObjectScriptName(&Object, false, false);
    Script.DoShowPrint(FormatInvariant(QString::fromUtf16(Kind.Progress), {name}), false);
    Script.TmpMappedDef = Object.MappedDef;
    TStringList& list = Script.GetStringList(ttStd);
    const int first = list.Count();
    Script.DescribeDefinition(Object.Definition(), Object.Name(), Object.Owner(), Script.TmpMappedDef, true, -1,
                              ObjTableName, false);
    if (Script.GenScriptMode != gsmCompare) {
        return;
    }
    // The compare text is the definition's alone: a hint or progress row
    // before it would become part of the stored mapped definition.
    Script.TmpMappedDef = QString::fromUtf16(Kind.ComparePrefix) + TrimLeftText(RowsText(list, first));
    ReplaceRows(list, first, Script.TmpMappedDef);
    bool hasCreate = false;
    Object.MappedDef = TrimLeftText(Script.OraConvertDefinition(ctOracle, Script.TmpMappedDef, Object.Name(),
                                                                Object.Owner(), false,
                                                                static_cast<int>(Script.StripStyle()), hasCreate,
                                                                false, ObjTableName));
}

// The shell the code scripts share: the lists emptied, then the object of
// the script's class written with the kind's texts; false for an object
// of another class.
template <class TObject>
bool DescribeCode(TOracleScript& Script, TBasicObject* Object, const TCodeKind& Kind)
{
    Script.ClearAllScript();
    auto* code = dynamic_cast<TObject*>(Object);
    if (!code) {
        return false;
    }
    WriteCode(Script, *code, Kind, QString());
    return true;
}

// The CREATE OR REPLACE head, or the ALTER or DROP of the code object Name
// by its kind's keyword.
QString CodeStatementName(int Style, const TCodeKind& Kind, const QString& Name)
{
    const QString keyword = QString::fromUtf16(Kind.ComparePrefix).trimmed();
    switch (Style) {
    case 0:
        return QStringLiteral("CREATE OR REPLACE ");
    case 1:
        return FormatInvariant(QStringLiteral("ALTER %s %s "), {keyword, Name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP %s %s"), {keyword, Name});
    default:
        return {};
    }
}

} // namespace

QString TOracleSPScript::DescribeName(int Style)
{
    return CodeStatementName(Style, ProcedureKind, ProgStyleName(0, dynamic_cast<const TBaseObject*>(FScriptObject)));
}

bool TOracleSPScript::Describe()
{
    return DescribeCode<TOracleStoredProcedure>(*this, FScriptObject, ProcedureKind);
}

QString TOracleFuncScript::DescribeName(int Style)
{
    return CodeStatementName(Style, FunctionKind, ProgStyleName(0, dynamic_cast<const TBaseObject*>(FScriptObject)));
}

bool TOracleFuncScript::Describe()
{
    return DescribeCode<TOracleUserFunction>(*this, FScriptObject, FunctionKind);
}

QString TOraclePackageScript::DescribeName(int Style)
{
    return CodeStatementName(Style, PackageKind, ObjectScriptName(FScriptObject, false, false));
}

bool TOraclePackageScript::Describe()
{
    return DescribeCode<TOraclePackage>(*this, FScriptObject, PackageKind);
}

QString TOraclePackageBodyScript::DescribeName(int Style)
{
    return CodeStatementName(Style, PackageBodyKind, ObjectScriptName(FScriptObject, false, false));
}

bool TOraclePackageBodyScript::Describe()
{
    return DescribeCode<TOraclePackageBody>(*this, FScriptObject, PackageBodyKind);
}

// ---------------------------------------------------------------------------
// Trigger

QString TOracleTriggerScript::DescribeName(int Style)
{
    return CodeStatementName(Style, TriggerKind, ObjectScriptName(FScriptObject, false, false));
}

bool TOracleTriggerScript::Describe()
{
    ClearAllScript();
    auto* trigger = dynamic_cast<TOracleTrigger*>(FScriptObject);
    if (!trigger) {
        return false;
    }
    WriteCode(*this, *trigger, TriggerKind, trigger->OwnerName);
    if (!trigger->Enabled && GenScriptMode == gsmDisplay) {
        DescribeDoDisable(true, false);
        AddStr(QString(), teNo);
    }
    return true;
}

bool TOracleTriggerScript::DescribeDoDisable(bool Active, bool WithClear)
{
    if (WithClear) {
        ClearAllScript();
    }
    if (!dynamic_cast<TOracleTrigger*>(FScriptObject)) {
        return false;
    }
    AddStr(DescribeName(1) + (Active ? QStringLiteral("DISABLE") : QStringLiteral("ENABLE")), teSemi);
    return true;
}

bool TOracleTriggerScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    ClearAllScript();
    if (!dynamic_cast<TOracleTrigger*>(FScriptObject)) {
        return false;
    }
    const QString name = ObjectScriptName(FScriptObject, false, false);
    DoShowPrint(FormatInvariant(QStringLiteral("Drop Trigger %s"), {name}), true);
    const QString exists = DescribeIfExists(name, false, 0, QString());
    if (!exists.isEmpty()) {
        AddStr(exists, teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("DROP TRIGGER %s"), {name}), teSemi);
    return true;
}

// ---------------------------------------------------------------------------
// Object type

QString TOracleUDTScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0:
        return QStringLiteral("CREATE OR REPLACE ");
    case 2:
        return FormatInvariant(QStringLiteral("DROP TYPE %s"), {name});
    case 3:
        return QStringLiteral("CREATE OR REPLACE TYPE BODY ");
    case 5:
        return FormatInvariant(QStringLiteral("DROP TYPE BODY %s"), {name});
    default:
        return {};
    }
}

bool TOracleUDTScript::Describe()
{
    ClearAllScript();
    auto* type = dynamic_cast<TOracleUDT*>(FScriptObject);
    if (!type) {
        return false;
    }
    WriteCode(*this, *type, TypeKind, QString());
    if (type->TypeBody.isEmpty()) {
        return true;
    }
    switch (GenScriptMode) {
    case gsmDisplay:
        TmpMappedDef = type->MappedTypeBody;
        DescribeDefinition(type->TypeBody, type->Name(), type->Owner(), TmpMappedDef, true, 0, QString(), false);
        break;
    case gsmScripter:
        TmpMappedDef = type->MappedTypeBody;
        if (!TmpMappedDef.isEmpty()) {
            DescribeDefinition(TmpMappedDef, type->Name(), type->Owner(), QString(), true, 3, QString(), false);
        } else {
            DescribeDefinition(type->TypeBody, type->Name(), type->Owner(), QString(), true, 0, QString(), false);
        }
        break;
    case gsmCompare: {
        // The body is compared through the type's MappedTypeBody; the
        // type's own compare text stays the script's text.
        TStringList& list = GetStringList(ttStd);
        const int first = list.Count();
        DescribeDefinition(type->TypeBody, type->Name(), type->Owner(), QString(), true, -1, QString(), false);
        bool hasCreate = false;
        type->MappedTypeBody =
            TrimLeftText(OraConvertDefinition(ctOracle, RowsText(list, first), type->Name(), type->Owner(), false,
                                              static_cast<int>(StripStyle()), hasCreate, false, QString()));
        while (list.Count() > first) {
            list.Delete(list.Count() - 1);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

bool TOracleUDTScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    if (!dynamic_cast<TBaseObject*>(SchemaTargetObject)) {
        return false;
    }
    const QString name = ObjectScriptName(SchemaTargetObject, false, false);
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), {KindName(SchemaTargetObject, true), name}), true);
    AddStr(FormatInvariant(QStringLiteral("DROP TYPE %s"), {name}), teSemiCRLF);
    return true;
}

// ---------------------------------------------------------------------------
// View

QString TOracleViewScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0: {
        const auto* view = dynamic_cast<const TOracleView*>(FScriptObject);
        if (!view) {
            return {};
        }
        QString text;
        if (!view->TypeName.isEmpty()) {
            text = FormatInvariant(QStringLiteral("CREATE OR REPLACE FORCE VIEW %s"), {name}) + OraCRLF +
                   FormatInvariant(QStringLiteral("OF %s%s"), {MapOwner(view->TypeOwner), view->TypeName}) + OraCRLF;
            if (!view->OIDText.isEmpty()) {
                text += FormatInvariant(QStringLiteral("WITH OBJECT IDENTIFIER (%s)"), {view->OIDText}) + OraCRLF;
            } else if (!view->Superview.isEmpty()) {
                text += FormatInvariant(QStringLiteral("UNDER %s"), {view->Superview}) + OraCRLF;
            }
        } else {
            QStringList columns;
            const TBaseList* list = view->Columns();
            for (int i = 0; list && i < list->Count(); ++i) {
                if (const auto* column = list->ItemAs<TColumn>(i)) {
                    const QString columnName = column->ColName();
                    columns.append(IsQuotedOracleName(columnName) ? columnName : BracketName(columnName));
                }
            }
            const QString columnList = columns.isEmpty() ? QString() : u'(' + columns.join(QStringLiteral(", ")) + u')';
            text = FormatInvariant(QStringLiteral("CREATE OR REPLACE FORCE VIEW %s %s"), {name, columnList}) + OraCRLF;
        }
        return text + QStringLiteral("AS") + OraCRLF;
    }
    case 1:
        return FormatInvariant(QStringLiteral("ALTER VIEW %s AS "), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP VIEW %s"), {name});
    default:
        return {};
    }
}

bool TOracleViewScript::Describe()
{
    ClearAllScript();
    auto* view = dynamic_cast<TOracleView*>(FScriptObject);
    if (!view) {
        return false;
    }
    WriteHint(*this, QStringLiteral("-- View"), true);
    const QString name = ObjectScriptName(view, false, false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s View"), {name}), false);
    // A view converted from another dialect is written from its mapped text.
    TmpMappedDef = view->MappedDef;
    const int first = GetStringList(ttStd).Count();
    DescribeDefinition(view->Definition(), view->Name(), view->Owner(), TmpMappedDef, false, -1, QString(), true);
    if (GenScriptMode == gsmCompare) {
        TmpMappedDef = RowsText(GetStringList(ttStd), first);
        bool hasCreate = false;
        view->MappedDef =
            TrimLeftText(OraConvertDefinition(ctOracle, TmpMappedDef, view->Name(), view->Owner(), false,
                                              static_cast<int>(StripStyle()), hasCreate, false, QString()));
    }
    // A view is SQL, not PL/SQL: it ends with ";" and never gets a "/" row.
    EndLastRowWithSemi(GetStringList(ttStd), OraCRLF);
    AddStr(QString(), teNo);
    if (IncludeAddionalObjects) {
        const TBaseList* indexes = view->Indexes();
        if (GenScriptMode == gsmScripter) {
            for (int i = 0; indexes && i < indexes->Count(); ++i) {
                NewScript(dynamic_cast<TBasicObject*>(indexes->Items(i)), view, nullptr, nullptr, tdNone,
                          tdCreateViewIndex, false);
            }
        } else if (GenScriptMode == gsmDisplay) {
            DescribeIndexes();
            for (int i = 0; i < Indexes.Count(); ++i) {
                AddStr(Indexes[i], teNone);
            }
        }
    }
    if (GenScriptMode == gsmDisplay) {
        if (ShowComments) {
            DescribeExtProperties(view->Properties());
        }
        if (ShowPermissions && IncludeAddionalObjects) {
            DescribePermissions(view->Permissions());
        }
        GenEmbeddedTrigger(view);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Materialized view

QString TOracleMaterialViewScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0: {
        const auto* view = dynamic_cast<const TOracleMaterializedView*>(FScriptObject);
        if (!view) {
            return {};
        }
        QString text = FormatInvariant(QStringLiteral("CREATE MATERIALIZED VIEW %s %s"), {name, QString()}) + OraCRLF;
        if (view->BuildMode == bmPrebuilt) {
            text += QStringLiteral("ON PREBUILT TABLE") + OraCRLF;
        }
        if (view->NoUseIndex) {
            text += QStringLiteral("USING NO INDEX") + OraCRLF;
        }
        // The refresh clause, then FOR UPDATE, then the query rewrite clause.
        if (view->RefreshMethod == rmForce) {
            switch (view->RefreshMode) {
            case rmDemand:
                text += QStringLiteral("REFRESH ON DEMAND") + OraCRLF;
                break;
            case rmCommit:
                text += QStringLiteral("REFRESH ON COMMIT") + OraCRLF;
                break;
            case rmNever:
                text += QStringLiteral("NEVER REFRESH") + OraCRLF;
                break;
            }
        } else {
            switch (view->RefreshMethod) {
            case rmComplete:
                text += QStringLiteral("REFRESH COMPLETE") + OraCRLF;
                break;
            case rmFast:
                text += QStringLiteral("REFRESH FAST") + OraCRLF;
                break;
            case rmOff:
                text += QStringLiteral("NEVER REFRESH") + OraCRLF;
                break;
            case rmForce:
                break;
            }
        }
        if (view->Updatable) {
            text += QStringLiteral("FOR UPDATE") + OraCRLF;
        }
        if (view->RewriteEnabled) {
            text += QStringLiteral("ENABLE QUERY REWRITE") + OraCRLF;
        }
        return text + QStringLiteral("AS ");
    }
    case 1:
        return FormatInvariant(QStringLiteral("ALTER MATERIALIZED VIEW %s"), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP MATERIALIZED VIEW %s"), {name});
    default:
        return {};
    }
}

bool TOracleMaterialViewScript::Describe()
{
    ClearAllScript();
    auto* view = dynamic_cast<TOracleMaterializedView*>(FScriptObject);
    if (!view) {
        return false;
    }
    WriteHint(*this, QStringLiteral("-- Materialized View"), true);
    DoShowPrint(FormatInvariant(QStringLiteral("%s Materialized View"), {ObjectScriptName(view, false, false)}),
                false);
    TmpMappedDef = view->MappedDef;
    const int first = GetStringList(ttStd).Count();
    DescribeDefinition(view->Definition(), view->Name(), view->Owner(), TmpMappedDef, false, AsAlter ? 1 : -1,
                       QString(), false);
    if (GenScriptMode == gsmCompare) {
        TmpMappedDef = QStringLiteral("VIEW ") + TrimLeftText(RowsText(GetStringList(ttStd), first));
        bool hasCreate = false;
        view->MappedDef =
            TrimLeftText(OraConvertDefinition(ctOracle, TmpMappedDef, view->Name(), view->Owner(), false,
                                              static_cast<int>(StripStyle()), hasCreate, false, QString()));
    }
    EndLastRowWithSemi(GetStringList(ttStd), OraCRLF);
    AddStr(QString(), teNo);
    return true;
}

bool TOracleMaterialViewScript::DescribeAlter(const TOracleMaterializedView* TgtView)
{
    ClearAllScript();
    const auto* view = dynamic_cast<const TOracleMaterializedView*>(FScriptObject);
    if (!view || !TgtView) {
        return false;
    }
    WriteHint(*this, QStringLiteral("-- Materialized View"), true);
    DoShowPrint(FormatInvariant(QStringLiteral("%s Materialized View"), {ObjectScriptName(view, false, false)}),
                false);
    AddStr(DescribeName(1), teNo);
    // The refresh clause comes before the query rewrite clause.
    if (view->RefreshMethod != TgtView->RefreshMethod || view->RefreshMode != TgtView->RefreshMode) {
        switch (view->RefreshMethod) {
        case rmComplete:
            AddStr(QStringLiteral("REFRESH COMPLETE "), teNo);
            break;
        case rmForce:
            AddStr(QStringLiteral("REFRESH FORCE "), teNo);
            break;
        case rmFast:
            AddStr(QStringLiteral("REFRESH FAST "), teNo);
            break;
        case rmOff:
            AddStr(QStringLiteral("NEVER REFRESH"), teNo);
            break;
        }
    }
    if (view->RewriteEnabled != TgtView->RewriteEnabled) {
        AddStr(view->RewriteEnabled ? QStringLiteral("ENABLE QUERY REWRITE") : QStringLiteral("DISABLE QUERY REWRITE"),
               teNo);
    }
    TStringList& list = GetStringList(ttStd);
    if (list.Count() > 0) {
        list.Put(list.Count() - 1, list[list.Count() - 1] + u';');
    }
    return false;
}

// ---------------------------------------------------------------------------
// Synonym

QString TOracleSynonymScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0:
        return FormatInvariant(QStringLiteral("CREATE OR REPLACE SYNONYM %s "), {name});
    case 1:
        return FormatInvariant(QStringLiteral("ALTER SYNONYM %s "), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP SYNONYM %s"), {name});
    default:
        return {};
    }
}

bool TOracleSynonymScript::Describe()
{
    ClearAllScript();
    const auto* synonym = dynamic_cast<const TOracleSynonym*>(FScriptObject);
    if (!synonym) {
        return false;
    }
    const QString name = ObjectScriptName(synonym, false, false);
    if (synonym->Reference.isEmpty()) {
        // Plain text rows would break the run: the script keeps comments,
        // and the user is told the synonym was not scripted.
        AddStr(OneLine(FormatInvariant(QStringLiteral("-- SYNONYM %s does not have a reference object"), {name})),
               teNo);
        AddStr(QStringLiteral("-- The script is not valid"), teNo);
        AddAlert(esWarning, QStringLiteral("Synonym"),
                 FormatInvariant(QStringLiteral("The synonym %s has no reference object and was not scripted"),
                                 {name}),
                 -1, synonym->DisplayName(), false);
        return true;
    }
    WriteHint(*this, QStringLiteral("-- Synonym"), false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s Synonym"), {name}), false);
    AddStr(FormatInvariant(QStringLiteral("%sFOR %s"), {DescribeName(0), synonym->Reference}), teSemi);
    return true;
}

// ---------------------------------------------------------------------------
// Sequence

QString TOracleSequenceScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0:
        return FormatInvariant(QStringLiteral("CREATE SEQUENCE %s "), {name});
    case 1:
        return FormatInvariant(QStringLiteral("ALTER SEQUENCE %s "), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP SEQUENCE %s"), {name});
    default:
        return {};
    }
}

bool TOracleSequenceScript::Describe()
{
    ClearAllScript();
    const auto* sequence = dynamic_cast<const TOracleSequence*>(FScriptObject);
    if (!sequence) {
        return false;
    }
    WriteHint(*this, QStringLiteral("-- Sequence"), false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s Sequence"), {ObjectScriptName(sequence, false, false)}), false);
    // A sequence that exists is altered in place: CREATE would fail on it,
    // and ALTER SEQUENCE cannot restart it (START WITH is refused there),
    // so the target keeps handing out new values.
    AddStr(DescribeName(AsAlter ? 1 : 0), teNo);
    AddStr(AsAlter ? FormatInvariant(QStringLiteral("INCREMENT BY %s"), {sequence->IncValue})
                   : FormatInvariant(QStringLiteral("INCREMENT BY %s START WITH %s"),
                                     {sequence->IncValue, sequence->LastNumber}),
           teNo);
    QString limits;
    if (sequence->MinValue != u"NA") {
        limits += FormatInvariant(QStringLiteral(" MINVALUE %s"), {sequence->MinValue});
    }
    if (sequence->MaxValue != u"NA") {
        limits += FormatInvariant(QStringLiteral(" MAXVALUE %s"), {sequence->MaxValue});
    }
    limits = TrimLeftText(limits);
    if (!limits.isEmpty()) {
        AddStr(limits, teNo);
    }
    QString options = sequence->Cache != u"0" ? FormatInvariant(QStringLiteral("CACHE %s"), {sequence->Cache})
                                              : QStringLiteral("NOCACHE");
    options += sequence->Cycle ? QStringLiteral(" CYCLE") : QStringLiteral(" NOCYCLE");
    options += sequence->Order ? QStringLiteral(" ORDER") : QStringLiteral(" NOORDER");
    AddStr(TrimLeftText(options), teNo);
    if (GenScriptMode != gsmCompare) {
        EndLastRowWithSemi(GetStringList(ttStd), OraCRLF);
        AddStr(OraCRLF, teNo);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Schema

QString TOraDBSchemaScript::DescribeName(int /*Style*/)
{
    return {};
}

bool TOraDBSchemaScript::Describe()
{
    ClearAllScript();
    const auto* schema = dynamic_cast<const TOraDBSchema*>(FScriptObject);
    if (!schema) {
        return false;
    }
    const QString name = LeftBracket() + schema->SchemaName + RightBracket();
    WriteHint(*this, QStringLiteral("-- Schema"), false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s Schema"), {name}), false);
    // Oracle has no CREATE SCHEMA that makes one: a schema is its user,
    // which the user's own script creates.
    AddStr(OneLine(FormatInvariant(QStringLiteral("-- Schema %s (created with its user)"), {name})), teNo);
    return true;
}

// ---------------------------------------------------------------------------
// User

QString TOracleUserScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0:
        return FormatInvariant(QStringLiteral("CREATE USER %s "), {name});
    case 1:
        return FormatInvariant(QStringLiteral("ALTER USER %s "), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP USER %s"), {name});
    default:
        return {};
    }
}

bool TOracleUserScript::Describe()
{
    ClearAllScript();
    const auto* user = dynamic_cast<const TOracleUser*>(FScriptObject);
    if (!user) {
        return false;
    }
    if (const auto* compare = dynamic_cast<const TOraCompareOptions*>(FOptions ? FOptions->GetCompareOptions()
                                                                               : nullptr)) {
        if (compare->IgnoreUsers) {
            return true;
        }
    }
    const QString name = ObjectScriptName(user, false, false);
    WriteHint(*this, QStringLiteral("-- User"), false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s User"), {name}), false);
    const bool deployment = GenScriptMode == gsmScripter;
    QString text = DescribeName(0) + QStringLiteral("\r\n");
    if (user->Password == u"EXTERNAL") {
        text += QStringLiteral("IDENTIFIED EXTERNALLY");
    } else if (user->Password == u"GLOBAL") {
        // The loader keeps the global name in ExternalName.
        const QString certificate = user->Certificate.isEmpty() ? user->ExternalName : user->Certificate;
        text += certificate.isEmpty() ? QStringLiteral("IDENTIFIED GLOBALLY")
                                      : QStringLiteral("IDENTIFIED GLOBALLY AS '") +
                                            EscapeSqlString(certificate, false) + u'\'';
    } else {
        const QString defaultPassword = TOracleLoad::NullUserPassword();
        if (IsCatalogPasswordHash(user->Password) && user->Password != defaultPassword) {
            // The hash recreates the account as it was; it is a secret, so
            // only a deployment script holds it.
            text += QStringLiteral("IDENTIFIED BY VALUES '") +
                    (deployment ? user->Password : QStringLiteral("********")) + u'\'';
        } else if (!deployment) {
            text += QStringLiteral("IDENTIFIED BY \"********\"");
        } else {
            if (defaultPassword.isEmpty() || defaultPassword.contains(u'"') || defaultPassword.contains(u'\r') ||
                defaultPassword.contains(u'\n') || defaultPassword.contains(QChar(u'\0'))) {
                throw EScriptError(
                    QStringLiteral("The user %1 needs the default password of Oracle users, which is empty or holds a "
                                   "character Oracle does not accept in a password (a double quote, a line break "
                                   "or NUL); set another one in the Oracle settings")
                        .arg(user->DisplayName())
                        .toStdString());
            }
            text += QStringLiteral("IDENTIFIED BY \"") + defaultPassword + u'"';
            AddAlert(esWarning, QStringLiteral("User"),
                     FormatInvariant(QStringLiteral("The user %s is created with the configured default password, "
                                                    "which must be changed"),
                                     {name}),
                     -1, user->DisplayName(), false);
        }
    }
    if (!user->DefaultSchema.isEmpty()) {
        text += QStringLiteral("\r\nDEFAULT TABLESPACE ") + QName(user->DefaultSchema, false);
    }
    if (!user->TempSchema.isEmpty()) {
        text += QStringLiteral("\r\nTEMPORARY TABLESPACE ") + QName(user->TempSchema, false);
    }
    text += u';';
    AddStr(text, teNo);
    return true;
}

// ---------------------------------------------------------------------------
// Database link

QString TOracleDBLinkScript::DescribeName(int Style)
{
    // A link has no owner in its name.
    const QString name = ObjectScriptName(FScriptObject, true, false);
    switch (Style) {
    case 0:
        return FormatInvariant(QStringLiteral("CREATE DATABASE LINK %s "), {name});
    case 1:
        return FormatInvariant(QStringLiteral("ALTER DATABASE LINK %s "), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP DATABASE LINK %s"), {name});
    default:
        return {};
    }
}

bool TOracleDBLinkScript::Describe()
{
    ClearAllScript();
    const auto* link = dynamic_cast<const TOracleDBLink*>(FScriptObject);
    if (!link) {
        return false;
    }
    WriteHint(*this, QStringLiteral("-- Database Link"), false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s DB Link"), {ObjectScriptName(link, true, false)}), false);
    QString text = DescribeName(0) + QStringLiteral("\r\n");
    if (!link->Host.isEmpty()) {
        text += QStringLiteral("USING '") + EscapeSqlString(link->Host, false) + u'\'';
    }
    text += u';';
    AddStr(text, teNo);
    return true;
}

// ---------------------------------------------------------------------------
// XML schema collection

bool TOracleXMLSchemaCollectionScript::Describe()
{
    ClearAllScript();
    const auto* collection = dynamic_cast<const TOraXMLSchemaCollection*>(FScriptObject);
    if (!collection) {
        return false;
    }
    const QString name = ObjectScriptName(collection, false, false);
    WriteHint(*this, QStringLiteral("-- XML Schema Collection"), false);
    DoShowPrint(FormatInvariant(QStringLiteral("%s XML Schema Collection"), {name}), false);
    // The collection's CREATE is SQL Server's; Oracle registers XML schemas
    // through DBMS_XMLSCHEMA, which this script does not write.
    AddStr(OneLine(FormatInvariant(QStringLiteral("-- XML schema collection %s is not scripted for Oracle"), {name})),
           teNo);
    AddAlert(esWarning, QStringLiteral("XML Schema Collection"),
             FormatInvariant(QStringLiteral("The XML schema collection %s has no Oracle statement and was not scripted"),
                             {name}),
             -1, collection->DisplayName(), false);
    return true;
}

QString TOracleXMLSchemaCollectionScript::Describe_AlterAuth()
{
    return QStringLiteral("Not defined");
}

// ---------------------------------------------------------------------------
// Tablespace

bool TOracleCatalogScript::Describe()
{
    ClearAllScript();
    return dynamic_cast<const TOracleCatalog*>(FScriptObject) != nullptr;
}

QString TOracleCatalogScript::DescribeName(int /*Style*/)
{
    return {};
}

// ---------------------------------------------------------------------------
// Registration

void RegisterOracleScriptClasses()
{
    RegisterOracleScript<TOracleScript>(QStringLiteral("TOracleScript"));
    RegisterOracleScript<TOracleTableScript>(QStringLiteral("TOracleTableScript"));
    RegisterOracleScript<TOracleViewScript>(QStringLiteral("TOracleViewScript"));
    RegisterOracleScript<TOracleMaterialViewScript>(QStringLiteral("TOracleMaterialViewScript"));
    RegisterOracleScript<TOracleUDTScript>(QStringLiteral("TOracleUDTScript"));
    RegisterOracleScript<TOracleSPScript>(QStringLiteral("TOracleSPScript"));
    RegisterOracleScript<TOracleFuncScript>(QStringLiteral("TOracleFuncScript"));
    RegisterOracleScript<TOracleTriggerScript>(QStringLiteral("TOracleTriggerScript"));
    RegisterOracleScript<TOracleSequenceScript>(QStringLiteral("TOracleSequenceScript"));
    RegisterOracleScript<TOraclePackageScript>(QStringLiteral("TOraclePackageScript"));
    RegisterOracleScript<TOraclePackageBodyScript>(QStringLiteral("TOraclePackageBodyScript"));
    RegisterOracleScript<TOraDBSchemaScript>(QStringLiteral("TOraDBSchemaScript"));
    RegisterOracleScript<TOracleUserScript>(QStringLiteral("TOracleUserScript"));
    RegisterOracleScript<TOracleDBLinkScript>(QStringLiteral("TOracleDBLinkScript"));
    RegisterOracleScript<TOracleXMLSchemaCollectionScript>(QStringLiteral("TOracleXMLSchemaCollectionScript"));
    RegisterOracleScript<TOracleCatalogScript>(QStringLiteral("TOracleCatalogScript"));
    RegisterOracleScript<TOracleSynonymScript>(QStringLiteral("TOracleSynonymScript"));
}
