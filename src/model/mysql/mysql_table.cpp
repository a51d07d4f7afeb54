/*
 * Gives a MySQL table MySQL item classes in each of its lists and supplies the hooks for tables
 * converted from other servers. An Oracle table's name and owner lose their double quotes, and a
 * table from SQL Server or Oracle loses its constraints and gets the InnoDB engine. HasPK scans
 * the indexes for one of primary type.
 */
#include "model/mysql/mysql_table.h"

#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"

TMySQLTable::TMySQLTable()
{
    SetItemClass<TMySQLColumn>(*Columns());
    SetItemClass<TMySQLIndex>(*Indexes());
    SetItemClass<TMySQLIndex>(*IndexList());
    SetItemClass<TMySQLConstraint>(*Constraints());
    SetItemClass<TMySQLForeignKey>(*ForeignKeys());
    SetItemClass<TMySQLFullTextIndex>(*FullTextIndexes());
    SetItemClass<TMySQLTrigger>(*Triggers());
    SetItemClass<TMySQLPermission>(*Permissions());
}

QString TMySQLTable::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                              TDataMapList* /*FuncMapList*/)
{
    // Only a source class whose name contains "ora" but not "mysql" is changed; every other value
    // passes through as given.
    if (ClassNameContains(ObjClass, QLatin1StringView("mysql")) ||
        !ClassNameContains(ObjClass, QLatin1StringView("ora"))) {
        return Value;
    }
    if (PropName == QLatin1String("Name") || PropName == QLatin1String("Owner")) {
        // Every double quote is removed, not just the outer ones; e.g. "HR"."EMP" in quotes
        // becomes HR.EMP.
        return QString(Value).remove(QLatin1Char('"'));
    }
    return Value;
}

bool TMySQLTable::HasPK() const
{
    // Null items are skipped, and the scan stops at the first primary index.
    for (int i = 0; i < Indexes()->Count(); ++i) {
        const auto* index = Indexes()->ItemAs<TIndex>(i);
        if (index && index->IndexType == itPrimary) {
            return true;
        }
    }
    return false;
}

void TMySQLTable::SetTableView(TPersistent* /*TableViewObject*/, TPersistent* OriginalObject)
{
    // Sources named after neither server keep their constraints and their engine.
    if (ClassNameContains(OriginalObject, QLatin1StringView("tsql")) ||
        ClassNameContains(OriginalObject, QLatin1StringView("ora"))) {
        Constraints()->Clear();
        Engine = QStringLiteral("InnoDB");
    }
}
