/*
 * Implements the Oracle view, materialized view and materialized view log. The plain view's
 * constructor creates its owned constraint list and sets the item classes of its inherited lists.
 * Its TransStr adapts values that come from SQL Server or MySQL objects. The other two classes
 * only set their object kind and name flag, and each holds one owned table that replaces its
 * predecessor through a setter.
 */
#include "model/oracle/ora_views.h"

#include "model/base_table.h"
#include "core/class_name_match.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_definition_rules.h"
#include "model/oracle/ora_extended_property.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_name_rules.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_routines.h"

TOracleView::TOracleView() : FConstraints(MakeList<TOracleConstraint>("View Constraints"))
{
    UseOraName = true;
    // The constraint list is created in the member initializer and is switched to hashed lookup
    // before any item can be added.
    FConstraints->SetUseHashList(true);
    SetItemClass<TOracleIndex>(*Indexes(), true);
    SetItemClass<TOracleColumn>(*Columns(), true);
    SetItemClass<TOracleTrigger>(*Triggers(), true);
    SetItemClass<TOraclePermission>(*Permissions(), false);
    SetItemClass<TOracleExtendedProperty>(*Properties(), true);
}

TOracleView::~TOracleView() = default;

QString TOracleView::NoCompareList() const
{
    return TBaseView::NoCompareList() + QStringLiteral(" Valid, WithCheckName,Properties,");
}

QString TOracleView::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                              TDataMapList* FuncMapList)
{
    // The base translation runs first, and the Oracle steps rework its result. A SQL Server name
    // is first translated and then cut to OracleNameLength by FixUpIdentifier.
    const QString result = TBasicObject::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (IsTSqlObject(ObjClass)) {
        if (PropName == QLatin1String("Name") || PropName == QLatin1String("Owner")) {
            return FixUpIdentifier(result, OracleNameLength);
        }
        if (PropName == QLatin1String("Definition")) {
            return ConvertDefinitionToOracle(*this, result, ctSqlSvr, FuncMapList);
        }
    } else if (ClassNameContains(ObjClass, QLatin1StringView("mysql")) && PropName == QLatin1String("Definition")) {
        return ConvertDefinitionToOracle(*this, result, ctMySQL, FuncMapList);
    }
    return result;
}

QString TOracleView::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleView>(AObject);
}

void TOracleView::SetTableView(TPersistent*, TPersistent* OriginalObject)
{
    // Only a T-SQL original clears the view's extended properties; the first argument is ignored.
    if (IsTSqlObject(OriginalObject)) {
        Properties()->Clear();
    }
}

TOracleMaterializedView::TOracleMaterializedView()
{
    SetObjectType(otMaterializedView);
    UseOraName = true;
}

TOracleMaterializedView::~TOracleMaterializedView() = default;

void TOracleMaterializedView::SetContainer(std::unique_ptr<TBaseTable> Value)
{
    // Move-assignment deletes any container held before, and a nullptr argument leaves the view
    // without one.
    FContainer = std::move(Value);
}

QString TOracleMaterializedView::NoCompareList() const
{
    // Adds State to the base list, where the plain view adds Valid, WithCheckName and Properties.
    return TBaseView::NoCompareList() + QStringLiteral(" State,");
}

QString TOracleMaterializedView::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleMaterializedView>(AObject);
}

TOracleMaterializedViewLog::TOracleMaterializedViewLog()
{
    SetObjectType(otMaterializedViewLog);
    UseOraName = true;
}

TOracleMaterializedViewLog::~TOracleMaterializedViewLog() = default;

void TOracleMaterializedViewLog::SetLogTable(TBaseTable* Value)
{
    // Resetting with the pointer already held would delete the table still in use, so that case is
    // skipped. Any other value, nullptr included, deletes the old table first.
    if (Value != FLogTable.get()) {
        FLogTable.reset(Value);
    }
}
