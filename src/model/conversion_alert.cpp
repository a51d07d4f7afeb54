#include "model/conversion_alert.h"

#include "model/alert_list.h"
#include "model/schema.h"
#include "sqltext/data_map_list.h"

void AddConversionWarning(const TDataMapList* FuncMapList, const QString& Detail)
{
    if (!FuncMapList || !FuncMapList->OwnerSchema) {
        return;
    }
    FuncMapList->OwnerSchema->SchemaAlerts()->AddAlert(esWarning, QStringLiteral("Conversion"), Detail);
}
