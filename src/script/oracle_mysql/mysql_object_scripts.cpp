/*
 * Writes the statements that create MySQL views, procedures, functions and triggers, and registers
 * a factory for each object script so that a script manager can build one for a given object. Each
 * Describe clears the script and casts the object to its MySQL type, returning false on a
 * mismatch. It then writes an optional hint row and a progress row, then the definition. The
 * definition comes from the mapped text in scripter mode when that text is not empty. Outside
 * compare mode, routine and trigger bodies are wrapped in DELIMITER $$ so that their inner
 * semicolons stay in one statement.
 */
#include "script/oracle_mysql/mysql_object_scripts.h"

#include "core/class_registry.h"
#include "core/name_quoting.h"
#include "core/text_routines.h"
#include "model/definition.h"
#include "model/schema.h"
#include "model/mysql/mysql_definitions.h"
#include "script/oracle_mysql/mysql_column_script.h"
#include "script/oracle_mysql/mysql_table_script.h"
#include "script/script_manager.h"

namespace {

// True when the trimmed text starts with "create" in any case followed by whitespace. The length
// test keeps at(6) in range, so "create" alone or "createx v" gives false, while "CREATE\nVIEW"
// gives true.
bool HasCreateHead(const QString& Text)
{
    const QString text = Text.trimmed();
    return text.size() > 6 && SameText(QStringView(text).left(6), u"create") && text.at(6).isSpace();
}

// The definition a routine or trigger is written from: the mapped one in
// scripter mode when there is one.
QString RoutineDefinition(const TBaseDefinition& Object, TGenScriptMode Mode)
{
    // Mapped text is used only in scripter mode and only when it is not empty; every other mode
    // writes the stored definition.
    if (Mode == gsmScripter && !Object.MappedDef.isEmpty()) {
        return Object.MappedDef.trimmed();
    }
    return Object.Definition().trimmed();
}

// The hint row needs both ShowHints and IncludeAddionalObjects. The progress row is always handed
// to DoShowPrint, which may write nothing. For example, a view "orders" gives the text "orders
// View".
void WriteHintAndProgress(TMySQLScript& Script, const TBaseObject& Object, const QString& Hint, const QString& Kind)
{
    if (Script.ShowHints && Script.IncludeAddionalObjects) {
        Script.AddStr(Hint, teNo);
    }
    Script.DoShowPrint(Object.DisplayName() + u' ' + Kind, false);
}

// A procedure or function: the definition as it is in compare mode, else in
// a DELIMITER block.
void WriteRoutine(TMySQLScript& Script, const TBaseDefinition& Routine)
{
    // Compare mode writes the stored definition with no delimiters, and no mapped text is used
    // even when one exists.
    if (Script.GenScriptMode == gsmCompare) {
        Script.AddRow(RoutineDefinition(Routine, gsmCompare), Script.ClearEndingCRLF, false, false);
        return;
    }
    // The $$ is put right after the body, and the delimiter is set back to ";" so that the
    // statements after it end normally.
    Script.AddStr(QStringLiteral("DELIMITER $$\r\n"), teNo);
    Script.AddRow(RoutineDefinition(Routine, Script.GenScriptMode) + QStringLiteral("$$"), Script.ClearEndingCRLF,
                  false, false);
    Script.AddStr(QStringLiteral("DELIMITER ;"), teNo);
}

// The factory builds a TScript for the object from the manager's source and target schemas, its
// map list and the manager itself. ClassName is the key that FindScriptClass looks up later.
template <class TScript>
void RegisterObjectScript(const QString& ClassName)
{
    RegisterClass<TScript>();
    RegisterScriptClass(ClassName, [](TScriptManager& Manager, TBasicObject* Object) {
        return std::unique_ptr<TBaseScript>(std::make_unique<TScript>(
            Manager.SourceSchema(), Manager.TargetSchema(), Object, Manager.MapList(), &Manager));
    });
}

} // namespace

// ---------------------------------------------------------------------------
// View

QString TMySQLViewScript::DescribeName(int Style)
{
    // Style 0 gives "CREATE VIEW name AS ", 1 gives ALTER, and 2 gives a drop with IF EXISTS; any
    // other style gives an empty head.
    const QString name = ObjectScriptName(FScriptObject);
    switch (Style) {
    case 0:
        return QStringLiteral("CREATE VIEW %1 AS ").arg(name);
    case 1:
        return QStringLiteral("ALTER VIEW %1 AS ").arg(name);
    case 2:
        return QStringLiteral("DROP VIEW IF EXISTS %1").arg(name);
    default:
        return {};
    }
}

bool TMySQLViewScript::Describe()
{
    ClearAllScript();
    const auto* view = dynamic_cast<const TMySQLView*>(FScriptObject);
    if (!view) {
        return false;
    }
    WriteHintAndProgress(*this, *view, QStringLiteral("-- View"), QStringLiteral("View"));
    // Display mode shows the definition exactly as stored, without any head.
    if (GenScriptMode == gsmDisplay) {
        AddRow(view->Definition(), ClearEndingCRLF, false, false);
        return true;
    }
    QString text;
    if (GenScriptMode == gsmCompare) {
        // An empty definition still gives the bare head, ended with a semicolon by teSemi.
        if (view->Definition().isEmpty()) {
            AddStr(DescribeName(0), teSemi);
            return true;
        }
        // hasCreate is not read afterwards; the head test below checks the converted text itself.
        bool hasCreate = false;
        text = ConvertDefinition(ctMySQL, view->Definition(), view->Name(), false, nullptr, StripStyle(), hasCreate);
    } else if (!view->MappedDef.isEmpty()) {
        text = view->MappedDef;
    } else {
        // The server writes the view's own database before every table and
        // column of it: left in, a script run into another database would
        // build a view of the source's tables.
        text = view->Definition();
        if (FSchema && !FSchema->DatabaseName.isEmpty()) {
            text = WithoutMySqlDatabaseQualifier(text, FSchema->DatabaseName);
        }
    }
    // The server gives a view's SELECT without its head: a script that ran
    // the bare SELECT would create nothing. The statement ends with ";" so
    // the next one is not read as part of it.
    if (!HasCreateHead(text)) {
        // The head goes out without an end (teNo), so the body row that follows completes the
        // statement and ends it with its semicolon.
        AddStr(DescribeName(0), teNo);
    }
    AddRow(text, ClearEndingCRLF, false, true);
    return true;
}

// ---------------------------------------------------------------------------
// Procedure and function

QString TMySQLSPScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject);
    switch (Style) {
    case 0:
        return QStringLiteral("CREATE PROCEDURE %1 ").arg(name);
    case 1:
        return QStringLiteral("ALTER PROCEDURE %1 ").arg(name);
    case 2:
        return QStringLiteral("DROP PROCEDURE IF EXISTS %1").arg(name);
    default:
        return {};
    }
}

bool TMySQLSPScript::Describe()
{
    ClearAllScript();
    const auto* procedure = dynamic_cast<const TMySQLStoredProcedure*>(FScriptObject);
    if (!procedure) {
        return false;
    }
    WriteHintAndProgress(*this, *procedure, QStringLiteral("-- Procedure"), QStringLiteral("Procedure"));
    WriteRoutine(*this, *procedure);
    return true;
}

QString TMySQLFuncScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject);
    switch (Style) {
    case 0:
        return QStringLiteral("CREATE FUNCTION %1 ").arg(name);
    case 1:
        return QStringLiteral("ALTER FUNCTION %1 ").arg(name);
    case 2:
        return QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(name);
    default:
        return {};
    }
}

bool TMySQLFuncScript::Describe()
{
    ClearAllScript();
    const auto* function = dynamic_cast<const TMySQLUserFunction*>(FScriptObject);
    if (!function) {
        return false;
    }
    WriteHintAndProgress(*this, *function, QStringLiteral("-- Function"), QStringLiteral("Function"));
    WriteRoutine(*this, *function);
    return true;
}

// ---------------------------------------------------------------------------
// Trigger

QString TMySQLTriggerScript::DescribeName(int Style)
{
    // Style 0 needs the trigger's timing and event, so it is empty when the object is not a
    // trigger. There is no alter head (style 1) for a trigger.
    const auto* trigger = dynamic_cast<const TMySQLTrigger*>(FScriptObject);
    const QString name = ObjectScriptName(FScriptObject);
    switch (Style) {
    case 0:
        if (!trigger) {
            return {};
        }
        // For example, a BEFORE trigger on INSERT gives "CREATE TRIGGER name BEFORE INSERT ON
        // owner" and then " FOR EACH ROW" on the next line.
        return QStringLiteral("CREATE TRIGGER ") + name + u' ' +
               (trigger->TriggerBefore ? QStringLiteral("BEFORE") : QStringLiteral("AFTER")) + u' ' +
               MySqlWord(trigger->TriggerEvent) + QStringLiteral(" ON ") + QName(trigger->OwnerName) +
               QStringLiteral("\r\n FOR EACH ROW");
    case 2:
        return QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name);
    default:
        return {};
    }
}

bool TMySQLTriggerScript::Describe()
{
    ClearAllScript();
    const auto* trigger = dynamic_cast<const TMySQLTrigger*>(FScriptObject);
    if (!trigger) {
        return false;
    }
    WriteHintAndProgress(*this, *trigger, QStringLiteral("-- Trigger"), QStringLiteral("Trigger"));
    // Compare mode uses the trimmed stored definition as it is, with no head and no delimiters.
    if (GenScriptMode == gsmCompare) {
        AddRow(trigger->Definition().trimmed(), ClearEndingCRLF, false, false);
        return true;
    }
    AddRow(QStringLiteral("DELIMITER $$"), ClearEndingCRLF, false, false);
    AddStr(DescribeName(0), teNo);
    // The leading blank keeps the body apart from the FOR EACH ROW that ends the head.
    AddRow(u' ' + RoutineDefinition(*trigger, GenScriptMode), ClearEndingCRLF, false, false);
    AddRow(QStringLiteral("$$"), ClearEndingCRLF, false, false);
    // "DELIMITER;" without the blank is not a client command: the mysql and
    // mariadb clients keep $$ and fail on the rest of the script.
    AddRow(QStringLiteral("DELIMITER ;"), ClearEndingCRLF, false, false);
    return true;
}

// TMySQLScript and the column script are only registered as classes. The five object scripts also
// get factories keyed by their class names.
void RegisterMySQLScriptClasses()
{
    RegisterClass<TMySQLScript>();
    RegisterClass<TMySQLColumnScript>();
    RegisterObjectScript<TMySQLTableScript>(QStringLiteral("TMySQLTableScript"));
    RegisterObjectScript<TMySQLViewScript>(QStringLiteral("TMySQLViewScript"));
    RegisterObjectScript<TMySQLSPScript>(QStringLiteral("TMySQLSPScript"));
    RegisterObjectScript<TMySQLFuncScript>(QStringLiteral("TMySQLFuncScript"));
    RegisterObjectScript<TMySQLTriggerScript>(QStringLiteral("TMySQLTriggerScript"));
}
