#include "script/engine/make_script_engine.h"

#include "compare/new_diff.h"
#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

// The rebuild of a target table: the steps around it and the mapping of
// the old table's rows onto the new columns. A new column is a column of
// the source table (the definition the table is rebuilt with), an old
// column one of the target table (whose rows are copied).

namespace {

using TColumns = std::vector<TColumn*>;

const QString ChangeOfNameHeader = QStringLiteral("Change of Name");
const QString ChangeOfNameLowerHeader = QStringLiteral("Change of name");
const QString ChangeOfTypeHeader = QStringLiteral("Change of type");

QString TypeName(const TColumn* Column)
{
    return Column->BaseType.isEmpty() ? Column->DataType : Column->BaseType;
}

bool IsTimestamp(const TColumn* Column)
{
    return TypeName(Column).compare(QLatin1String("timestamp"), Qt::CaseInsensitive) == 0;
}

// A new column that can receive copied rows: the server computes the others.
bool Copyable(const TColumn* New)
{
    return !New->Computed && !IsTimestamp(New);
}

bool SizeFits(const TColumn* New, const TColumn* Old)
{
    return New->RawSize() == Old->RawSize() || New->RawSize() == -1 ||
           (Old->RawSize() != -1 && Old->RawSize() < New->RawSize());
}

bool PrecisionFits(const TColumn* New, const TColumn* Old)
{
    static const QString numericTypes = QStringLiteral(",decimal,float,money,numeric,smallmoney,real,");
    const auto numeric = [](const TColumn* Column) {
        return numericTypes.contains(QLatin1Char(',') + TypeName(Column) + QLatin1Char(','));
    };
    if (!numeric(New) || !numeric(Old)) {
        return true;
    }
    return New->Precision >= Old->Precision && New->Scale >= Old->Scale;
}

// A rename that the column planning decided on and announced: both columns
// name each other.
bool ConfirmedRename(const TColumn* New, const TColumn* Old)
{
    return New->IsSchemaMapped && Old->IsSchemaMapped && New->ReverseName == Old->ColName() &&
           Old->ReverseName == New->ColName();
}

TColumns ColumnsOf(const TBaseTable* Table)
{
    TColumns columns;
    for (int i = 0; Table && Table->Columns() && i < Table->Columns()->Count(); ++i) {
        if (auto* column = Table->Columns()->ItemAs<TColumn>(i)) {
            columns.push_back(column);
        }
    }
    return columns;
}

// A column name as a copy expression reads it; a "]" inside is doubled so
// that the name cannot end early.
QString Bracketed(const QString& Name)
{
    return QuoteWith(Name, QLatin1Char('['));
}

// A column name as an alert shows it: in double quotes once, so a name that
// carries its own (as Oracle keeps a lower-case one) is not quoted again.
QString Shown(const TColumn* Column)
{
    const QString name = Column->ColName();
    return IsQuotedName(name) ? name : QuoteWith(name, QLatin1Char('"'));
}

QString DroppingText(const TBaseTable* Table, const TColumn* Old)
{
    return FormatInvariant(QStringLiteral("Recreating %s, DROPPING COLUMN %s and data may be lost."),
                           Table->DisplayName(), Shown(Old));
}

QString TruncateText(const TBaseTable* Table, const TColumn* Column)
{
    return FormatInvariant(
        QStringLiteral("Recreating %s will truncate data for column %s. Data cannot be transferred from target."),
        Table->DisplayName(), Shown(Column));
}

QString MismatchText(const TBaseTable* Table, const TColumn* New)
{
    return FormatInvariant(QStringLiteral("Recreating %s, %s data type does not match aligned target column type "
                                          "or size and target data cannot be transferred."),
                           Table->DisplayName(), Shown(New));
}

} // namespace

void TMakeScriptEngine::RecreateAlert(TErrorState Level, const QString& Header, const QString& Detail, bool Drop)
{
    if (Collector()) {
        Collector()->AddAlert(Level, Header, Detail, -1, QString(), Drop);
    }
}

// ---------------------------------------------------------------------------
// The steps of a rebuild

void TMakeScriptEngine::ScriptReCreateTable(TCompareResult* ResValue, TDescription NewAction)
{
    auto* target = ResValue ? dynamic_cast<TBaseTable*>(ResValue->Target()) : nullptr;
    if (!target || !target->Columns() || target->Columns()->Count() == 0 || !Collector()) {
        return;
    }
    auto* source = dynamic_cast<TBaseObject*>(ResValue->Source());
    RecreateAlert(esWarning, QString(),
                  FormatInvariant(
                      QStringLiteral("The Target Table %s will be recreated and any data is copied to the new table"),
                      target->DisplayName()),
                  false);
    Collector()->SchemaBoundCheck(target);
    if (source) {
        CheckForSecurityPolicy(source, target);
    }
    CheckForSchemaBoundPermDrops();
    auto* targetSchema = dynamic_cast<TBaseSchema*>(FTargetSchema);
    DropReferencingFKs(targetSchema ? targetSchema->Tables() : nullptr, target, QString(), 0, false);
    DropColumnConstraints(target->Columns()->ItemAs<TColumn>(0), target, source, true, false);
    for (TColumn* column : ColumnsOf(target)) {
        DropColumnDependants(column, column, source, target, false, true, false, false, true, true, false, true);
    }
    RebindUDTColumns(target);
    RebindUDTColumns(source);
    DependObjectCheck(source, target, true);
    if (NewAction == tdCreateEarlyArchiveObject) {
        if (TBaseObject* needed = GetNeededObject(target, false, 1, 1)) {
            Collector()->NewScript(nullptr, nullptr, nullptr, needed, tdStopIndexVer, tdNone, false);
        }
    }
    if (NewAction == tdRecreateTableNoEnc) {
        Collector()->NewScript(ResValue->Source(), nullptr, target, nullptr, NewAction, tdNone, false);
    } else {
        Collector()->NewScript(ResValue->Source(), nullptr, target, nullptr, tdNone, NewAction, false);
    }
    RecreateReferencingFKs(source);
    MapRecreateTable(source, target);
}

// ---------------------------------------------------------------------------
// The mapping through the name difference

namespace {

// The working state of one mapping.
struct TRecreateMap {
    TBaseTable* Source = nullptr;
    TColumns SrcCols;   // the new columns, in table order
    TColumns TgtCols;   // the old columns, in table order
    TColumns FinCols;   // the new columns that receive data
    bool Filled = false;
};

} // namespace

void TMakeScriptEngine::MapRecreateTable(TBaseObject* SrcTable, TBaseObject* TgtTable)
{
    auto* source = dynamic_cast<TBaseTable*>(SrcTable);
    auto* target = dynamic_cast<TBaseTable*>(TgtTable);
    if (!source || !target) {
        return;
    }
    TRecreateMap map;
    map.Source = source;
    const TColumns newColumns = ColumnsOf(source);
    const TColumns oldColumns = ColumnsOf(target);
    TNewDiff diff;
    diff.SetCaseSensitive(false);
    diff.SetZeroOffset(true);
    // A nameless column takes no place in the difference, and none in
    // the lists that its positions index.
    for (size_t k = 0; k < std::max(newColumns.size(), oldColumns.size()); ++k) {
        TColumn* newColumn = k < newColumns.size() ? newColumns[k] : nullptr;
        TColumn* oldColumn = k < oldColumns.size() ? oldColumns[k] : nullptr;
        const QString newName = newColumn ? newColumn->ColName() : QString();
        const QString oldName = oldColumn ? oldColumn->ColName() : QString();
        diff.AddItem(newName, oldName);
        if (!newName.isEmpty()) {
            map.SrcCols.push_back(newColumn);
        }
        if (!oldName.isEmpty()) {
            map.TgtCols.push_back(oldColumn);
        }
    }
    // What an earlier planning wrote is no guide to this one.
    for (TColumn* column : map.SrcCols) {
        column->TargetName.clear();
    }

    const TBaseTableOptions* tableOptions =
        FProject && FProject->Options() ? FProject->Options()->GetTableOptions() : nullptr;
    const auto fillRule = [&](TColumn* New) {
        const bool keepsIdentity = New->Identity && tableOptions && !tableOptions->IgnoreIdentitySettings;
        if (!Copyable(New) || New->Nullable || !New->DefaultValue.isEmpty() || keepsIdentity) {
            New->Keep = false;
            return;
        }
        New->Keep = SetNotNullFill(New);
        map.Filled = map.Filled || New->Keep;
    };
    const auto dropping = [&](const TColumn* Old) {
        RecreateAlert(esBad, ChangeOfNameHeader, DroppingText(source, Old), true);
    };
    const auto sameNameRule = [&](TColumn* New, TColumn* Old) {
        if (!Copyable(New)) {
            New->Keep = false;
            // The old rows held values of their own that now go.
            if (Copyable(Old)) {
                dropping(Old);
            }
            return;
        }
        if (!ColTypesCompatible(New, Old)) {
            RecreateAlert(esBad, ChangeOfTypeHeader, MismatchText(source, New), false);
            dropping(Old);
            fillRule(New);
            return;
        }
        if (SizeFits(New, Old)) {
            map.FinCols.push_back(New);
            New->Keep = true;
            SetCopyExpression(New, Old);
            return;
        }
        RecreateAlert(esBad, ChangeOfNameHeader, TruncateText(source, Old), true);
        fillRule(New);
    };
    // Rows move between two different names only for a rename the
    // planning confirmed: a column that merely stands at the same place, or
    // whose name sounds alike, may hold other data.
    const auto nameAccepted = [&](const TColumn* New, const TColumn* Old) {
        if (ConfirmedRename(New, Old)) {
            RecreateAlert(esBad, ChangeOfNameLowerHeader,
                          FormatInvariant(QStringLiteral("Recreating %s, importing data from target column %s "
                                                         "with different name to source %s"),
                                          source->DisplayName(), Shown(Old), Shown(New)),
                          false);
            return true;
        }
        return false;
    };
    const auto changedNameRule = [&](TColumn* New, TColumn* Old) {
        if (!Copyable(New)) {
            if (IsTimestamp(New)) {
                RecreateAlert(esBad, ChangeOfNameHeader,
                              FormatInvariant(QStringLiteral("Recreating %s, DROPPING original Timestamp column "
                                                             "%s and data may be lost."),
                                              source->DisplayName(), Shown(Old)),
                              true);
            } else if (!Old->Computed) {
                dropping(Old);
            }
            New->Keep = false;
            return;
        }
        if (!ColTypesCompatible(New, Old)) {
            fillRule(New);
            RecreateAlert(esBad, ChangeOfNameHeader, MismatchText(source, New), true);
            if (!Old->Computed) {
                dropping(Old);
            }
            return;
        }
        if (PrecisionFits(New, Old) && SizeFits(New, Old) && nameAccepted(New, Old)) {
            New->TargetName = Bracketed(Old->ColName());
            sameNameRule(New, Old);
            return;
        }
        fillRule(New);
        const bool carried = std::any_of(map.SrcCols.begin(), map.SrcCols.end(),
                                         [&](const TColumn* Column) { return Column->ColName() == Old->ColName(); });
        if (!carried) {
            dropping(Old);
        }
    };

    diff.Execute();
    const auto newAt = [&](int Index) {
        return Index >= 0 && static_cast<size_t>(Index) < map.SrcCols.size() ? map.SrcCols[Index] : nullptr;
    };
    const auto oldAt = [&](int Index) {
        return Index >= 0 && static_cast<size_t>(Index) < map.TgtCols.size() ? map.TgtCols[Index] : nullptr;
    };
    // A rename the planning confirmed moves the rows wherever the two
    // columns stand; the difference sees a new and a dropped name there.
    QHash<const TColumn*, TColumn*> renamedFrom;
    QSet<const TColumn*> renamedOld;
    for (const TColDiffResult& added : diff.Results()) {
        TColumn* New = added.Kind == ckAdd ? newAt(added.SrcIndex) : nullptr;
        for (const TColDiffResult& dropped : diff.Results()) {
            TColumn* Old = dropped.Kind == ckDelete && New && New->IsSchemaMapped ? oldAt(dropped.TgtIndex) : nullptr;
            if (Old && !renamedOld.contains(Old) && ConfirmedRename(New, Old)) {
                renamedFrom.insert(New, Old);
                renamedOld.insert(Old);
                break;
            }
        }
    }
    for (const TColDiffResult& result : diff.Results()) {
        TColumn* New = newAt(result.SrcIndex);
        TColumn* Old = oldAt(result.TgtIndex);
        if (result.Kind == ckAdd && renamedFrom.contains(New)) {
            changedNameRule(New, renamedFrom.value(New));
            continue;
        }
        if (result.Kind == ckDelete && renamedOld.contains(Old)) {
            continue;
        }
        switch (result.Kind) {
        case ckNone:
            if (New && Old) {
                sameNameRule(New, Old);
            }
            break;
        case ckAdd:
            if (New) {
                fillRule(New);
            }
            break;
        case ckDelete:
            if (Old && !Old->Computed) {
                dropping(Old);
            }
            break;
        case ckModify:
            if (New && Old) {
                changedNameRule(New, Old);
            }
            break;
        default:
            break;
        }
    }
    for (TColumn* column : map.FinCols) {
        CheckKeptColumn(column);
    }
    if (map.Filled) {
        RecreateAlert(esWarning, QStringLiteral("No default value"),
                      FormatInvariant(QStringLiteral("Recreating %s, one or more columns is NOT NULL with no default "
                                                     "value. To assist with scripting a default value has been "
                                                     "created."),
                                      source->DisplayName()),
                      false);
    }
}
