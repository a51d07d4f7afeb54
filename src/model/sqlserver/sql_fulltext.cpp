/*
 * Gives SQL Server full-text columns a locale-aware order by name. TransStr decides whether a
 * copied full-text index keeps its catalog, gets the MySQL marker or is dropped.
 */
#include "model/sqlserver/sql_fulltext.h"

#include "model/base_list.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "core/locale_compare.h"
#include "model/list_helpers.h"

int TSQLFullTextColumn::SortFTColumn(const TPersistent* Item1, const TPersistent* Item2) const
{
    const auto* a = dynamic_cast<const TFullTextColumn*>(Item1);
    const auto* b = dynamic_cast<const TFullTextColumn*>(Item2);
    return a && b ? CompareTextLocale(a->ColName, b->ColName) : 0;
}

TSQLFullTextIndex::TSQLFullTextIndex()
{
    SetItemClass<TSQLFullTextColumn>(*FullTextColumns());
}

QString TSQLFullTextIndex::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                    TDataMapList* FuncMapList)
{
    const QString result = TFullTextIndex::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Any other property, or a catalog that translated to a non-empty name, passes through
    // unchanged.
    if (PropName != QLatin1String("Catalog") || !result.isEmpty()) {
        return result;
    }
    // Only a source whose class is exactly TMySQLFullTextIndex gets the marker; every other source
    // without a catalog sets AbortCopy and keeps the empty name.
    if (ClassNameIs(ObjClass, u"TMySQLFullTextIndex")) {
        return MySQLCatalogMarker();
    }
    AbortCopy = true;
    return result;
}

void RegisterSQLServerFullTextClasses()
{
    RegisterClass<TSQLFullTextColumn>();
    RegisterClass<TSQLFullTextIndex>();
    RegisterClass<TSQL2008FullTextIndex>();
    RegisterClass<TSQL2012FullTextIndex>();
}
