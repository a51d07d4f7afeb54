/*
 * Builds plain texts for dependency lists, refresh scripts and replication scripts from a loaded
 * schema, with no window involved. RunDependAnalysis loads a dependency analysis in the schema's
 * own dialect and sorts the schema's complex dependency list. DependsListText turns the dependency
 * lists it is given into numbered lines ending in CRLF. The script texts come from a display-mode
 * script manager of the schema's server family, with the schema as both source and target. Objects
 * are described through that manager and the text it gathered is taken. StarViewScript uses a map
 * parser to pick the views and functions whose definition selects star.
 */
#include "ui/schema/schema_view_action_texts.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/definition.h"
#include "model/dependency.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/analysis/complex_depend_analysis.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/script_steps.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sqltext/map_parser.h"

#include <exception>
#include <memory>

namespace {

// Every line these texts build ends in CRLF.
const QString ActionTextsLineEnd = QStringLiteral("\r\n");

// A null list yields nothing, and so does any item for which ItemAs gives nullptr.
template <class TAction>
void ForEachDependency(const TBaseList* List, TAction Action)
{
    if (!List) {
        return;
    }
    for (int i = 0; i < List->Count(); ++i) {
        if (const auto* dependency = List->ItemAs<TDependency>(i)) {
            Action(*dependency);
        }
    }
}

// Lists the rows whose ReferencedID is the object's ID by their referencing side. For example,
// object 42 and a row 17 "v_orders" → 42 give "17) v_orders". The Oracle heading leaves out the
// ID.
QString DependentsSection(const TBaseList* Depends, const TBaseObject& Object, TCvtType Dialect)
{
    QString text = Dialect == ctOracle
                       ? FormatInvariant(QStringLiteral("Objects that Depend on %s"), Object.DisplayName())
                       : FormatInvariant(QStringLiteral("Objects that Depend on %s (%d)"), Object.DisplayName(),
                                         Object.ID());
    text += ActionTextsLineEnd;
    bool any = false;
    ForEachDependency(Depends, [&](const TDependency& Dependency) {
        if (Dependency.ReferencedID == Object.ID()) {
            text += FormatInvariant(QStringLiteral("%d) %s"), Dependency.ReferencingID, Dependency.ReferencingName) +
                    ActionTextsLineEnd;
            any = true;
        }
    });
    // When nothing matched, the "No Dependents found" line still gets the closing line end.
    if (!any) {
        text += QStringLiteral("No Dependents found");
    }
    return text + ActionTextsLineEnd;
}

// Lists the rows whose ReferencingID is the object's ID by their referenced side, then the schema
// dependencies of the same object from SchemaDepends.
QString DependenciesSection(const TBaseList* Depends, const TBaseList* SchemaDepends, const TBaseObject& Object,
                            TCvtType Dialect)
{
    QString text = FormatInvariant(QStringLiteral("Objects on which %s (%d) depends"), Object.DisplayName(), Object.ID()) +
                   ActionTextsLineEnd;
    bool any = false;
    ForEachDependency(Depends, [&](const TDependency& Dependency) {
        if (Dependency.ReferencingID == Object.ID()) {
            text += FormatInvariant(QStringLiteral("%d) %s"), Dependency.ReferencedID, Dependency.ReferencedName) +
                    ActionTextsLineEnd;
            any = true;
        }
    });
    if (!any) {
        text += QStringLiteral("No dependents") + ActionTextsLineEnd;
    }
    // Oracle records the schema dependencies by quoted name, not identifier.
    const QString oracleName = Dialect == ctOracle ? Object.OraQuotedName() : QString();
    ForEachDependency(SchemaDepends, [&](const TDependency& Dependency) {
        // Oracle rows are matched by comparing ReferencingName with the object's quoted name;
        // other dialects are matched by identifier.
        const bool own = Dialect == ctOracle ? Dependency.ReferencingName == oracleName
                                             : Dependency.ReferencingID == Object.ID();
        if (own) {
            text += FormatInvariant(QStringLiteral("Depends on Schema %s"), Dependency.ReferencedName) +
                    ActionTextsLineEnd;
        }
    });
    return text;
}

// This is a substring test on the decimal digits of ReferencedID. For example, "4" matches 4, 14
// and 40. Each line names both sides.
QString NumberedDependsList(const TBaseList* Depends, const QString& FindText)
{
    QString text;
    ForEachDependency(Depends, [&](const TDependency& Dependency) {
        if (QString::number(Dependency.ReferencedID).contains(FindText)) {
            text += FormatInvariant(QStringLiteral("%d) %s is referring to %d) %s"), Dependency.ReferencingID,
                                    Dependency.ReferencingName, Dependency.ReferencedID, Dependency.ReferencedName) +
                    ActionTextsLineEnd;
        }
    });
    return text;
}

// Uses the base-10 toLongLong ok flag: "12" and "-3" pass, while "1a" and values outside the long
// long range fail.
bool IsWholeNumber(const QString& Text)
{
    bool number = false;
    (void)Text.toLongLong(&number, 10);
    return number;
}

// The script manager of the schema's server family, set up to show one
// schema as its source and target; nullptr for another family.
std::unique_ptr<TScriptManager> DisplayScriptManager(TSchema* Schema, TOptions* Options)
{
    // The manager is held as TDialectScriptManager so these display settings can be set before it
    // is returned as the base type.
    std::unique_ptr<TDialectScriptManager> manager;
    switch (Schema->SchemaType()) {
    case ltSQLServer: manager = std::make_unique<TSQLScriptManager>(Schema, Schema, false); break;
    case ltOracle: manager = std::make_unique<TOracleScriptManager>(Schema, Schema, false); break;
    case ltMySQL: manager = std::make_unique<TMySQLScriptManager>(Schema, Schema, false); break;
    default: return nullptr;
    }
    // Without options the manager keeps its own defaults.
    if (Options) {
        manager->SetOptions(Options);
    }
    manager->BasicMode = true;
    manager->GenScriptMode = gsmDisplay;
    manager->ShowExtended = true;
    manager->ShowProperties = true;
    return manager;
}

void AddStarScripts(const TBaseList* Objects, int Style, TMapParser& Parser, TCvtType Dialect, QString& Script,
                    TSchema* Schema, TOptions* Options)
{
    if (!Objects) {
        return;
    }
    // Objects are scripted in list order; an item that is not a TBaseDefinition is skipped.
    for (int i = 0; i < Objects->Count(); ++i) {
        auto* object = Objects->ItemAs<TBaseDefinition>(i);
        if (object && Parser.HasStar(object->Definition(), Dialect)) {
            GenScriptOfStyle(Style, object, Script, Schema, Options);
        }
    }
}

} // namespace

// A null schema fails both casts and gives SQL Server.
TCvtType SchemaDialect(const TSchema* Schema)
{
    if (dynamic_cast<const TMySQLSchema*>(Schema)) {
        return ctMySQL;
    }
    if (dynamic_cast<const TOracleSchema*>(Schema)) {
        return ctOracle;
    }
    return ctSqlSvr;
}

QString RunDependAnalysis(TComplexDependAnalysis& Analysis, TSchema* Schema, const TOptions* Options,
                          const TMapList* MapList)
{
    const TCvtType dialect = SchemaDialect(Schema);
    // The schema is analysed against itself, so one dialect serves as both source and target.
    Analysis.SetCvtTo(dialect);
    Analysis.SetCvtFrom(dialect);
    try {
        // Sorting happens only when Load succeeds and the schema has a complex dependency list.
        if (Analysis.Load(Schema, Options, MapList) && Schema->ComplexDependencyList()) {
            SortDependencyNameList(Schema->ComplexDependencyList());
        }
    } catch (const std::exception& error) {
        // When an exception escapes, its message is returned and ErrMsg is never read.
        return QStringLiteral("An untrapped error occured during the dependency list generation.\r\n") +
               QString::fromUtf8(error.what());
    }
    // If Load returns false but sets no ErrMsg, the result is still empty.
    if (!Analysis.ErrMsg().isEmpty()) {
        return QStringLiteral("An error occured during the dependency list generation.\r\n") + Analysis.ErrMsg() +
               QStringLiteral("\r\n");
    }
    return {};
}

QString DependsListText(const TBaseList* Depends, const TBaseList* SchemaDepends, const TBaseObject& Object,
                        TCvtType Dialect, const QString& FindText)
{
    // The numeric form is checked first and works even without Depends, since ForEachDependency
    // skips a null list. Text that is not a number plays no part in the sections.
    if (!FindText.isEmpty() && IsWholeNumber(FindText)) {
        return NumberedDependsList(Depends, FindText);
    }
    if (!Depends) {
        return {};
    }
    return DependentsSection(Depends, Object, Dialect) + DependenciesSection(Depends, SchemaDepends, Object, Dialect);
}

void GenScriptOfStyle(int Style, TBasicObject* Object, QString& Script, TSchema* Schema, TOptions* Options)
{
    // A null object or schema leaves Script unchanged.
    if (!Object || !Schema) {
        return;
    }
    std::unique_ptr<TScriptManager> manager = DisplayScriptManager(Schema, Options);
    if (!manager) {
        // This message is appended without the blank-line separator used below.
        Script += QStringLiteral("Cannot generate a script for this object ") + Object->DisplayName();
        return;
    }
    // The local dependents list is attached only for the Describe call and detached before it goes
    // out of scope, so the manager is never left pointing at it.
    TBaseList dependents(QStringLiteral("Dep List"));
    manager->SetDependentList(&dependents);
    // Style 1 describes with tdDropRefreshView; any other style describes with tdRefreshObjMod.
    manager->Describe(Object, Style == 1 ? tdDropRefreshView : tdRefreshObjMod);
    manager->SetDependentList(nullptr);
    // The blank line goes only between scripts, never before the first.
    if (!Script.isEmpty()) {
        Script += QStringLiteral("\r\n\r\n");
    }
    Script += manager->AllScriptsAsText();
}

QString StarViewScript(TSchema* Schema, TOptions* Options)
{
    // A schema that is not a TBaseSchema gives an empty script. Views are scripted as style 1 and
    // functions as style 2.
    auto* schema = dynamic_cast<TBaseSchema*>(Schema);
    if (!schema) {
        return {};
    }
    TMapParser parser;
    const TCvtType dialect = SchemaDialect(Schema);
    QString script;
    AddStarScripts(schema->GetViews(), 1, parser, dialect, script, Schema, Options);
    AddStarScripts(schema->Functions(), 2, parser, dialect, script, Schema, Options);
    return script;
}

std::pair<QString, QString> ReplicationScripts(TSchema* Schema, TOptions* Options)
{
    // Any schema that is not SQL Server gives a pair of empty texts.
    if (!dynamic_cast<TSQLSvrBaseSchema*>(Schema)) {
        return {};
    }
    TSQLScriptManager manager(Schema, Schema, false);
    if (Options) {
        manager.SetOptions(Options);
    }
    manager.BasicMode = true;
    manager.GenScriptMode = gsmDisplay;
    manager.ShowExtended = true;
    manager.ShowProperties = true;
    // Each step replaces the manager's scripts: the text is taken after it.
    manager.DescribeDropArticles(false);
    QString drop = manager.AllScriptsAsText();
    manager.DescribeCreateArticles(false);
    QString create = manager.AllScriptsAsText();
    manager.DescribeCreateSubs(false);
    // The subscription script is appended straight after the article script, with no separator.
    create += manager.AllScriptsAsText();
    return {drop, create};
}
