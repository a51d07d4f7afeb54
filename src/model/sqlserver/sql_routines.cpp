/*
 * Implements the SQL Server stored procedure and user function classes for each server level. Each
 * constructor creates its owned lists and picks the item class of its permission list. It does
 * this in its body, so a later level's choice replaces the one made by the constructor it builds
 * on. TransStr runs the base translation, then ConvertCodeFromDialect for routine code. For a
 * Definition copied from a newer level, it then strips features through the map parser.
 * TSQL2005StoredProcedure stores numbered procedures as copies of itself in NumberedProcedures.
 */
#include "model/sqlserver/sql_routines.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/sqlserver/definition_conversion.h"
#include "model/list_helpers.h"
#include "model/list_kind.h"
#include "sqltext/map_parser.h"

namespace {

// Exact, case-sensitive match on the property name.
bool IsDefinition(const QString& PropName)
{
    return PropName == QLatin1String("Definition");
}

} // namespace

TSQLStoredProcedure::TSQLStoredProcedure()
    : FNumberedProcedures(MakeList(ListKindName(lkNumberedProcedures), u"TSQLStoredProcedure")),
      FParams(MakeList("SP Param", u"TSQLParamColumn"))
{
    // Set in the body, so it replaces whatever the base constructor chose for the permission list.
    SetItemClass(*Permissions(), u"TSQLPermission");
}

TSQLStoredProcedure::~TSQLStoredProcedure() = default;

QString TSQLStoredProcedure::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                      TDataMapList* FuncMapList)
{
    // The order matters: the base translation runs first, then the dialect conversion works on its
    // result, then the stripping below works on the converted text.
    QString result = ConvertCodeFromDialect(*this, TSQLCodeKind::Routine,
                                            TStoredProcedure::TransStr(Value, PropName, ObjClass, FuncMapList),
                                            PropName, ObjClass, FuncMapList);
    // Strips only a Definition whose source is a TSQL2014StoredProcedure (or subclass) of a
    // different class than this one. Copying 2014 to 2014 keeps everything; copying 2014 into a
    // TSQL2005StoredProcedure strips with levels sv14 and sv10.
    if (IsDefinition(PropName) && dynamic_cast<const TSQL2014StoredProcedure*>(ObjClass)
        && ObjClass->ClassName() != ClassName()) {
        result = MapParser()->RemoveFuncProcFeatures(result, osProc, sv14, sv10);
    }
    return result;
}

QString TSQLStoredProcedure::ScriptClass() const
{
    return QStringLiteral("TSQLSvrSPScript");
}

// Ignores both arguments and reports success, so callers can use it at any level.
bool TSQLStoredProcedure::AddNumberedProcedure(int, const QString&)
{
    return true;
}

TSQL2005StoredProcedure::TSQL2005StoredProcedure()
{
    // Replaces the classes chosen by the TSQLStoredProcedure constructor: numbered entries become
    // 2005 procedures and permissions become TSQL2005Permission.
    SetItemClass(*NumberedProcedures(), u"TSQL2005StoredProcedure");
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

QString TSQL2005StoredProcedure::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005SPScript");
}

bool TSQL2005StoredProcedure::AddNumberedProcedure(int Number, const QString& Text)
{
    auto numbered = std::make_unique<TSQL2005StoredProcedure>();
    // Starts from a full copy of this procedure, then the procedure number becomes the copy's ID
    // and Text its definition.
    numbered->Assign(this);
    numbered->SetID(Number);
    numbered->SetDefinition(Text);
    // An empty text is taken to mean an encrypted definition.
    if (Text.isEmpty()) {
        numbered->Encrypted = true;
    }
    numbered->ProcedureType = ptNumbered;
    // Ownership moves into the list only here, so an exception before this line frees the copy and
    // leaves the list unchanged.
    NumberedProcedures()->Add(std::move(numbered));
    return true;
}

TSQLAzureStoredProcedure::TSQLAzureStoredProcedure()
{
    // Uses TSQL2005Permission even though the class derives straight from TSQLStoredProcedure.
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

TSQLUserFunction::TSQLUserFunction()
{
    SetItemClass(*Permissions(), u"TSQLPermission");
}

QString TSQLUserFunction::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                   TDataMapList* FuncMapList)
{
    // The inherited translation runs first and the dialect conversion works on its result.
    return ConvertCodeFromDialect(*this, TSQLCodeKind::Routine,
                                  TUserFunction::TransStr(Value, PropName, ObjClass, FuncMapList), PropName,
                                  ObjClass, FuncMapList);
}

QString TSQLUserFunction::ScriptClass() const
{
    return QStringLiteral("TSQLSvrFuncScript");
}

TSQL2005UserFunction::TSQL2005UserFunction()
    : FColumns(MakeList("UserFunction Column", u"TSQLParamColumn")),
      FParams(MakeList("UserFunction Param", u"TSQLParamColumn"))
{
    // Replaces the TSQLPermission choice made by the TSQLUserFunction constructor.
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

TSQL2005UserFunction::~TSQL2005UserFunction() = default;

QString TSQL2005UserFunction::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                       TDataMapList* FuncMapList)
{
    QString result = TSQLUserFunction::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Strips only when a Definition comes from a TSQL2008UserFunction (or subclass) and this
    // object is exactly TSQL2005UserFunction. A TSQL2008UserFunction target has a different class
    // name and keeps the text. The parser gets levels sv10 and sv9.
    if (IsDefinition(PropName) && dynamic_cast<const TSQL2008UserFunction*>(ObjClass)
        && ClassName() == QLatin1String("TSQL2005UserFunction")) {
        result = MapParser()->RemoveFuncProcFeatures(result, osFunc, sv10, sv9);
    }
    return result;
}

QString TSQL2005UserFunction::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005FuncScript");
}

void RegisterSQLServerRoutineClasses()
{
    RegisterClass<TSQLStoredProcedure>();
    RegisterClass<TSQL2005StoredProcedure>();
    RegisterClass<TSQLAzureStoredProcedure>();
    RegisterClass<TSQL2014StoredProcedure>();
    RegisterClass<TSQLUserFunction>();
    RegisterClass<TSQL2005UserFunction>();
    RegisterClass<TSQL2008UserFunction>();
}
