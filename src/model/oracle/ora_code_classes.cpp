/*
 * Registers sixteen Oracle model classes with the class registry, one call per class in a fixed
 * order. The order runs from extended properties and triggers, through views, code objects and
 * types, to sequences, synonyms, links, queues, XML schema collections and schema entries.
 */
#include "model/oracle/ora_code_classes.h"

#include "core/class_registry.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"

void RegisterOracleCodeClasses()
{
    RegisterClass<TOracleExtendedProperty>();
    RegisterClass<TOracleTrigger>();
    RegisterClass<TOracleView>();
    RegisterClass<TOracleMaterializedView>();
    RegisterClass<TOracleMaterializedViewLog>();
    RegisterClass<TOraclePackage>();
    RegisterClass<TOraclePackageBody>();
    RegisterClass<TOracleStoredProcedure>();
    RegisterClass<TOracleUserFunction>();
    RegisterClass<TOracleUDT>();
    RegisterClass<TOracleSequence>();
    RegisterClass<TOracleSynonym>();
    RegisterClass<TOracleDBLink>();
    RegisterClass<TOracleQueue>();
    RegisterClass<TOraXMLSchemaCollection>();
    RegisterClass<TOraDBSchema>();
}
