/*
 * Registers the fixture source classes with the class registry and gathers a schema's alert
 * messages in order, as shared helpers for the SQL Server conversion tests.
 */
#include "model/sqlserver/sql_test_fixtures.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/schema.h"

#include <gtest/gtest.h>

void RegisterConversionFixtures()
{
    RegisterClass<TFixtureOracleSourceColumn>();
    RegisterClass<TFixtureMySQLSourceColumn>();
    RegisterClass<TFixtureOracleSourceSequence>();
}

QStringList AlertTexts(const TSchema& Schema)
{
    QStringList texts;
    // SchemaAlerts() is called again on every pass. An empty alert list yields an empty
    // QStringList.
    for (int i = 0; i < Schema.SchemaAlerts()->Count(); ++i) {
        texts << Schema.SchemaAlerts()->Items(i)->Msg;
    }
    return texts;
}
