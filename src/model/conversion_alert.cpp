/*
 * Each function ends in SchemaAlerts()->AddAlert of one schema, under "Conversion" at level
 * esWarning or esBad. The map-list overloads take the schema from OwnerSchema. A null schema or
 * list makes the call do nothing.
 */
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

void AddConversionError(TSchema* Schema, const QString& Detail)
{
    if (Schema) {
        Schema->SchemaAlerts()->AddAlert(esBad, QStringLiteral("Conversion"), Detail);
    }
}

void AddBindingError(TSchema* Schema, const std::exception& E)
{
    if (Schema) {
        // The exception's what() text is read as UTF-8 and placed after the database name.
        AddConversionError(Schema, QStringLiteral("The foreign keys and user-defined types of %1 could not all be "
                                                  "bound: %2")
                                       .arg(Schema->DatabaseName, QString::fromUtf8(E.what())));
    }
}

void AddConversionError(TSchema* Schema, const TDataMapList* FuncMapList, const QString& Detail)
{
    // An explicit Schema wins; the map list's owner is used only when Schema is null.
    AddConversionError(Schema ? Schema : (FuncMapList ? FuncMapList->OwnerSchema : nullptr), Detail);
}
void AddConstructWarnings(const TDataMapList* FuncMapList, const QString& ObjectName, const QStringList& Constructs)
{
    for (const QString& construct : Constructs) {
        // One alert per entry, so an empty Constructs list adds nothing.
        AddConversionWarning(FuncMapList,
                             QStringLiteral("The definition of %1 holds %2, which is not converted with the same "
                                            "meaning; check the converted text")
                                 .arg(ObjectName, construct));
    }
}
