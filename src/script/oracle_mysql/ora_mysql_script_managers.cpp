#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "model/base_list.h"
#include "model/schema.h"
#include "project/map_list.h"
#include "script/oracle_mysql/ora_script.h"

namespace {

void RequireSchemaType(const TSchema* Schema, TLoadType Type, const char* TypeName)
{
    if (!Schema || Schema->SchemaType() != Type) {
        throw EScriptError(
            std::string("Internal error - cannot create a schema script from a schema object that is not ") +
            TypeName);
    }
}

} // namespace

TOracleScriptManager::TOracleScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource)
    : TDialectScriptManager(SourceSchema, TargetSchema, DetectSource)
{
    RequireSchemaType(SourceSchema, ltOracle, "Oracle");
    SetCvtTo(ctOracle);
    IncludeAddionalObjects = true;
    ShowExtended = true;
    ShowProperties = true;
    FSourceSBList = std::make_unique<TBaseList>(QStringLiteral("Source SB List"));
    FTargetSBList = std::make_unique<TBaseList>(QStringLiteral("Target SB List"));
}

TOracleScriptManager::~TOracleScriptManager() = default;

// The frame texts come from an Oracle script: a plain base script has no
// SQL*Plus settings and no end line.
QString TOracleScriptManager::Describe_Start()
{
    TOracleScript script(FSchema, FTargetSchema, nullptr, FMapList.get(), this);
    script.SetOptions(FOptions);
    return HeaderComments() + script.DescribeScriptStartSettings();
}

QString TOracleScriptManager::Describe_End()
{
    TOracleScript script(FSchema, FTargetSchema, nullptr, FMapList.get(), this);
    script.SetOptions(FOptions);
    return script.DescribeScriptEndSettings();
}

QString TOracleScriptManager::Describe_Start_Trans(bool)
{
    return {};
}

QString TOracleScriptManager::Describe_End_Trans(bool, bool)
{
    return {};
}

QString TOracleScriptManager::Describe_Top_Running_Trans(bool)
{
    return {};
}
