#include "model/conversion_alert.h"

#include "model/alert_list.h"
#include "model/schema.h"
#include "sqltext/data_map_list.h"

void AddConversionWarning(TSchema* Schema, const QString& Detail)
{
    if (Schema) {
        Schema->SchemaAlerts()->AddAlert(esWarning, QStringLiteral("Conversion"), Detail);
    }
}

void AddConversionWarning(const TDataMapList* FuncMapList, const QString& Detail)
{
    AddConversionWarning(FuncMapList ? FuncMapList->OwnerSchema : nullptr, Detail);
}
