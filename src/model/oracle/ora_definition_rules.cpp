/*
 * Rewrites a definition text into Oracle's dialect through Target's mapper and records the
 * mapper's alerts as warnings. The result is stored in MappedDef even when mapping throws.
 */
#include "model/oracle/ora_definition_rules.h"

#include "model/conversion_alert.h"
#include "model/definition.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <QStringList>

#include <stdexcept>

QString ConvertDefinitionToOracle(TBaseDefinition& Target, const QString& Value, TCvtType From,
                                  TDataMapList* FuncMapList)
{
    // With no map list there are no name mappings and no owner list.
    const TMapName* names = FuncMapList ? FuncMapList->MapNames() : nullptr;
    const QStringList owners = FuncMapList ? FuncMapList->SchemaList : QStringList();
    QString result = Value;
    try {
        result = Target.MapParser()->CvtSrcToTgtDef(Value, From, ctOracle, names, owners);
        // A throwing conversion skips the warnings, because this line is never reached.
        AddConstructWarnings(FuncMapList, Target.DisplayName(), Target.MapParser()->ConversionAlerts());
    } catch (const std::runtime_error&) {
        // The comparison then shows the text as loaded.
    }
    Target.MappedDef = result;
    return result;
}
