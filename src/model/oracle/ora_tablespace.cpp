/*
 * Creates the data-file list of a tablespace, names its script class, gives data files and quotas
 * their sort values, and registers the three classes.
 */
#include "model/oracle/ora_tablespace.h"

#include "model/list_helpers.h"

TOracleCatalog::TOracleCatalog() : FFiles(MakeList<TOracleDatafile>("Catalog Files")) {}

TOracleCatalog::~TOracleCatalog() = default;

QString TOracleCatalog::ScriptClass() const
{
    return QStringLiteral("TOracleCatalogScript");
}

QString TOracleDatafile::Get_SortValue() const
{
    return Filename;
}

QString TOracleQuota::Get_SortValue() const
{
    return Tablespace;
}

void RegisterOracleTablespaceClasses()
{
    RegisterClass<TOracleDatafile>();
    RegisterClass<TOracleQuota>();
    RegisterClass<TOracleCatalog>();
}
