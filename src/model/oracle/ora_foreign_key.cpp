/*
 * Converts a foreign key of another class into Oracle's form. It clears the brackets, shortens and
 * quotes names through OracleConvertedName, and drops update actions. SetTableView points the key
 * at its referenced table under the name the converted schema gives that table. Compare names lose
 * their double quotes, so quoted and unquoted forms match.
 */
#include "model/oracle/ora_foreign_key.h"

#include "model/base_table.h"
#include "model/oracle/ora_name_rules.h"
#include "core/name_quoting.h"

TOracleForeignKey::TOracleForeignKey()
{
    LeftBracket.clear();
    RightBracket.clear();
}

QString TOracleForeignKey::GetCompareName() const
{
    // For example, "FK_Orders" compares as FK_Orders.
    return RemoveDoubleQuotes(TForeignKey::GetCompareName());
}

QString TOracleForeignKey::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                    TDataMapList* FuncMapList)
{
    const QString result = TForeignKey::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (!IsOtherClass(*this, ObjClass)) {
        return result;
    }
    if (PropName == QLatin1String("KeyName")) {
        const auto* source = dynamic_cast<const TForeignKey*>(ObjClass);
        if (source && source->RefTable) {
            // The source's referenced table is recorded at the moment the key name is converted.
            InternalRefTableName = source->RefTable->DisplayName();
        }
        return OracleConvertedName(*this, result);
    }
    if (PropName == QLatin1String("FKIndex")) {
        // The name of the supporting index is shortened and quoted in the same way as the key
        // name.
        return OracleConvertedName(*this, result);
    }
    return result;
}

int TOracleForeignKey::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                                TDataMapList* FuncMapList)
{
    const int result = TForeignKey::TransInt(Value, PropName, ObjClass, FuncMapList);
    // Any update action of another class becomes raNone, since Oracle foreign keys have no ON
    // UPDATE action.
    return PropName == QLatin1String("UpdateAction") && IsOtherClass(*this, ObjClass) ? raNone : result;
}

void TOracleForeignKey::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TForeignKey::SetTableView(TableViewObject, OriginalObject);
    if (!IsOtherClass(*this, OriginalObject)) {
        return;
    }
    const auto* source = dynamic_cast<const TForeignKey*>(OriginalObject);
    if (source && source->RefTable) {
        // The converted table of a SQL Server name is shortened the same way,
        // so the schema finds it under this name.
        TBasicObject shortener;
        const QString name = source->RefTable->Name();
        // Only SQL Server table names are shortened to OracleNameLength; names from other sources
        // are kept.
        RefTableName = IsTSqlObject(OriginalObject) ? shortener.FixUpIdentifier(name, OracleNameLength) : name;
        RefTableOwner = source->RefTable->Owner();
    }
    // FKTable changes only when TableViewObject is a TBaseTable; any other object leaves it as it
    // was.
    if (auto* table = dynamic_cast<TBaseTable*>(TableViewObject)) {
        FKTable = table;
    }
}
