/*
 * Adjusts SQL Server constraints copied from another model. SetTableView and the 2005 TransStr
 * spot an Oracle source by "oracle" in its class name, then either reshape the constraint or set
 * AbortCopy so that it is not carried over. The 2008 class adds an owned list of partitions.
 */
#include "model/sqlserver/sql_constraint.h"

#include "model/base_list.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/sqlserver/table_partition.h"
#include "core/name_quoting.h"

namespace {

bool FromOracle(const TPersistent* Source)
{
    return ClassNameContains(Source, QLatin1StringView("oracle"));
}

} // namespace

void TSQLBaseConstraint::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TConstraint::SetTableView(TableViewObject, OriginalObject);
    const auto* source = dynamic_cast<const TConstraint*>(OriginalObject);
    if (!source || !FromOracle(source)) {
        return;
    }
    if (IsPK()) {
        ConstraintType = ctConverted;
        AbortCopy = true;
    } else if (ConstraintType == ctCheck && !CheckClause.contains(QLatin1Char('('))) {
        // Only a clause with no parenthesis anywhere is wrapped, so "x > 0" becomes "(x > 0)"
        // while "x IN (1, 2)" stays as it is.
        CheckClause = QLatin1Char('(') + CheckClause + QLatin1Char(')');
    }
}

QString TSQL2000Constraint::TransStr(const QString& Value, const QString&, const TPersistent*, TDataMapList*)
{
    // Returns Value untouched, so this level skips the base class's translation for every
    // property.
    return Value;
}

QString TSQL2005Constraint::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                     TDataMapList* FuncMapList)
{
    // The "is not null" test runs on the base class's result, not on the raw Value.
    QString result = TSQLBaseConstraint::TransStr(Value, PropName, ObjClass, FuncMapList);
    const auto* source = dynamic_cast<const TConstraint*>(ObjClass);
    if (source && FromOracle(source) && source->ConstraintType == ctCheck && PropName == QLatin1String("CheckClause")
        && result.contains(QLatin1String("is not null"), Qt::CaseInsensitive)) {
        result = RemoveDoubleQuotes(result);
        AbortCopy = true;
    }
    return result;
}

TSQL2008Constraint::TSQL2008Constraint()
    : FPartitions(std::make_unique<TBaseList>(QStringLiteral("Constraint Partitions"),
                                              &TClassRegistry::ClassOf(typeid(TSQLTablePartition))))
{
}

// Defined here, where TBaseList is complete, because the header only forward-declares it for the
// unique_ptr member.
TSQL2008Constraint::~TSQL2008Constraint() = default;

void RegisterSQLServerConstraintClasses()
{
    RegisterClass<TSQLBaseConstraint>();
    RegisterClass<TSQL2000Constraint>();
    RegisterClass<TSQL2005Constraint>();
    RegisterClass<TSQL2008Constraint>();
}
