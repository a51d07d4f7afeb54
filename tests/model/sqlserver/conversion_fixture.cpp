#include "model/sqlserver/conversion_fixture.h"

#include "model/alert_list.h"
#include "model/schema.h"

void RegisterConversionFixtures()
{
    RegisterClass<TFixtureOracleSourceColumn>();
    RegisterClass<TFixtureMySQLSourceColumn>();
    RegisterClass<TFixtureOracleSourceSequence>();
}

QStringList AlertTexts(const TSchema& Schema)
{
    QStringList texts;
    // Walks the alerts in list order; a schema with no alerts gives an empty list.
    for (int i = 0; i < Schema.SchemaAlerts()->Count(); ++i) {
        texts << Schema.SchemaAlerts()->Items(i)->Msg;
    }
    return texts;
}
