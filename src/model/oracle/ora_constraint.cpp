/*
 * Gives an Oracle table's primary-key, unique and check constraints their Oracle form. The
 * constructor clears the brackets and makes the column list produce TOracleConstraintCol items,
 * which DisplayColumns reads back. During a conversion, TransStr rewrites names and check clauses
 * that come from SQL Server. SetTableView then binds the constraint to its table, maps the check
 * clause and hands the same table to the owned index. The file also registers the Oracle key,
 * index and foreign-key classes.
 */
#include "model/oracle/ora_constraint.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "core/class_registry.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_name_rules.h"
#include "sqltext/map_parser.h"

#include <stdexcept>

TOracleConstraint::TOracleConstraint()
{
    // Oracle names go unbracketed, so DisplayColumns adds nothing around a name even when
    // UseBrackets is set.
    LeftBracket.clear();
    RightBracket.clear();
    // Items of any other class are skipped by DisplayColumns, which casts each item to
    // TOracleConstraintCol.
    SetItemClass<TOracleConstraintCol>(*Columns());
}

TOracleConstraint::~TOracleConstraint() = default;

void TOracleConstraint::SetIndexed(TOracleIndex* Value)
{
    // Handing back the index already owned must not reset it, because reset would delete the very
    // object it is about to keep.
    if (Value != FIndexed.get()) {
        FIndexed.reset(Value);
    }
}

QString TOracleConstraint::NoCompareList() const
{
    // SystemGeneratedName is appended to the base list in the same " Name, " form, so it plays no
    // part in comparisons.
    return TConstraint::NoCompareList() + QStringLiteral(" SystemGeneratedName, ");
}

QString TOracleConstraint::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                    TDataMapList* FuncMapList)
{
    const QString result = TConstraint::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only SQL Server sources are rewritten; any other source keeps the base class's conversion.
    if (!IsTSqlObject(ObjClass)) {
        return result;
    }
    if (PropName == QLatin1String("ConstraintName")) {
        return OracleConvertedName(*this, result);
    }
    if (PropName == QLatin1String("CheckClause")) {
        // The copy is needed because result is const; for example ([Qty]>(0)) becomes ("Qty">(0)).
        return QString(result).replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    }
    return result;
}

QString TOracleConstraint::GetDictName(const TPersistent* AObject) const
{
    const auto* constraint = dynamic_cast<const TOracleConstraint*>(AObject);
    // For example PK_ORDERS.SCOTT; an object that is not an Oracle constraint gives an empty name.
    return constraint ? constraint->ConstraintName + QLatin1Char('.') + constraint->IndexOwner : QString();
}

QString TOracleConstraint::DisplayColumns(const TBaseList* AList, bool UseBrackets, bool) const
{
    // A null AList stands for the constraint's own columns.
    const TBaseList* list = AList ? AList : Columns();
    QString result;
    for (int i = 0; list && i < list->Count(); ++i) {
        const auto* column = list->ItemAs<TOracleConstraintCol>(i);
        if (!column) {
            continue;
        }
        if (!result.isEmpty()) {
            result += QStringLiteral(", ");
        }
        // A function-based key column shows its expression in place of the column name.
        const QString name = column->Expression.isEmpty() ? column->ColName() : column->Expression;
        result += UseBrackets ? LeftBracket + name + RightBracket : name;
        if (column->SortDir == sdDesc) {
            result += QStringLiteral(" DESC");
        }
    }
    return result;
}

void TOracleConstraint::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    if (!TableViewObject) {
        return;
    }
    TConstraint::SetTableView(TableViewObject, OriginalObject);
    // Only a conversion passes a function map list.
    if (InTable && FunctionMapList() && !CheckClause.isEmpty()) {
        try {
            // The source dialect is always SQL Server here, whatever OriginalObject is.
            CheckClause = InTable->MapParser()->CvtForDefault(CheckClause, ctSqlSvr, ctOracle);
        } catch (const std::runtime_error&) {
            // A clause the mapper cannot read stays as it was loaded.
        }
    }
    if (FIndexed) {
        // Runs after the base binding, so the index sees the same table as the constraint.
        FIndexed->InTableView = InTable;
    }
}

void RegisterOracleKeyClasses()
{
    RegisterClass<TOracleConstraintCol>();
    RegisterClass<TOracleIndex>();
    RegisterClass<TOracle11Index>();
    RegisterClass<TOracleConstraint>();
    RegisterClass<TOracleForeignKey>();
}
