#include "script/sqlserver/sql_script_manager.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/sqlserver/sql_columns.h"
#include "script/depender.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

namespace {

bool HasDefault(const TColumn& Column)
{
    return !Column.DefaultValue.isEmpty() || !Column.DefaultName().isEmpty() || !Column.DefaultOwner().isEmpty();
}

bool NamesBoundDefault(const TColumn& Column)
{
    return Column.DefaultValue.startsWith(u'[');
}

} // namespace

int TSQLScriptManager::GetColumnChanges(const TColumn* Source, const TColumn* Target)
{
    if (!Source || !Target) {
        return 0;
    }
    const auto same = [this](const QString& A, const QString& B) {
        return FIgnoreCase ? A.toLower() == B.toLower() : A == B;
    };
    const auto* table = FOptions ? dynamic_cast<const TCustomSQLSvrTableOptions*>(FOptions->GetTableOptions())
                                 : nullptr;
    int bits = 0;
    const auto set = [&bits](int Bit, bool When) {
        if (When) {
            bits |= 1 << Bit;
        }
    };

    set(0, !Source->ColName().isEmpty() && !Target->ColName().isEmpty() && !same(Source->ColName(), Target->ColName()));

    if (table && !table->IgnoreDefaults) {
        const bool sourceHas = HasDefault(*Source);
        const bool targetHas = HasDefault(*Target);
        // Ignoring default names ignores their owners too, as the compare
        // does.
        const bool names = !table->IgnoreDefaultNames;
        const bool differ = !same(Source->DefaultValue, Target->DefaultValue) ||
                            (names && !same(Source->DefaultName(), Target->DefaultName())) ||
                            (names && !same(Source->DefaultOwner(), Target->DefaultOwner()));
        set(1, !targetHas && sourceHas && !NamesBoundDefault(*Source));
        set(2, !targetHas && sourceHas && NamesBoundDefault(*Source));
        set(4, !sourceHas && targetHas && !NamesBoundDefault(*Target));
        set(5, !sourceHas && targetHas && NamesBoundDefault(*Target));
        set(6, sourceHas && targetHas && differ && !NamesBoundDefault(*Source));
        set(7, sourceHas && targetHas && differ && NamesBoundDefault(*Source));
    }

    const bool ruleDiffers = !same(Source->RuleName, Target->RuleName) || !same(Source->RuleOwner, Target->RuleOwner);
    const bool sourceRule = !Source->RuleName.isEmpty() || !Source->RuleOwner.isEmpty();
    set(3, ruleDiffers && sourceRule);
    set(8, ruleDiffers && !sourceRule);
    set(9, Source->GUIDCol && !Target->GUIDCol);
    set(10, Target->GUIDCol && !Source->GUIDCol);
    if (table && !table->IgnoreReplicationSettings) {
        set(11, Source->NotForReplication && !Target->NotForReplication);
        set(12, Target->NotForReplication && !Source->NotForReplication);
    }
    const auto* source2008 = dynamic_cast<const TSQL2008Column*>(Source);
    const auto* target2008 = dynamic_cast<const TSQL2008Column*>(Target);
    if (source2008 && target2008) {
        set(13, source2008->IsSparse && !target2008->IsSparse);
        set(14, target2008->IsSparse && !source2008->IsSparse);
        set(15, source2008->IsFilestream && !target2008->IsFilestream);
        set(16, target2008->IsFilestream && !source2008->IsFilestream);
        set(17, source2008->IsColumnSet && !target2008->IsColumnSet);
        set(18, target2008->IsColumnSet && !source2008->IsColumnSet);
        const bool maskDiffers = source2008->IsMasked != target2008->IsMasked ||
                                 source2008->MaskFunction != target2008->MaskFunction;
        set(25, maskDiffers && source2008->IsMasked);
        set(26, maskDiffers && !source2008->IsMasked);
    }
    if (table && !table->IgnoreCollation) {
        set(19, !same(Source->Collation, Target->Collation));
    }
    const auto* source2005 = dynamic_cast<const TSQL2005Column*>(Source);
    const auto* target2005 = dynamic_cast<const TSQL2005Column*>(Target);
    if (source2005 && target2005) {
        bool differs = !same(source2005->CollectionName, target2005->CollectionName);
        if (!differs) {
            const TMapList* map = MapList();
            const QString sourceOwner =
                map ? map->MappedValue(source2005->CollectionOwner, FIgnoreCase) : source2005->CollectionOwner;
            const QString targetOwner =
                map ? map->MappedTargetValue(target2005->CollectionOwner, FIgnoreCase) : target2005->CollectionOwner;
            differs = !same(sourceOwner, targetOwner);
        }
        set(20, differs && !source2005->CollectionName.isEmpty());
        set(21, differs && !target2005->CollectionName.isEmpty());
    }
    return bits;
}

bool TSQLScriptManager::ColumnTypeChanged(const TColumn* Source, const TColumn* Target)
{
    if (TDialectScriptManager::ColumnTypeChanged(Source, Target)) {
        return true;
    }
    if (!Source || !Target) {
        return false;
    }
    const auto same = [this](const QString& A, const QString& B) {
        return FIgnoreCase ? A.toLower() == B.toLower() : A == B;
    };
    if (Source->Nullable != Target->Nullable || Source->Computed != Target->Computed ||
        !same(Source->ComputedValue, Target->ComputedValue)) {
        return true;
    }
    const auto* source2005 = dynamic_cast<const TSQL2005Column*>(Source);
    const auto* target2005 = dynamic_cast<const TSQLColumn*>(Target);
    if (source2005 && target2005 &&
        (source2005->IsXMLDocument != target2005->IsXMLDocument || !same(Source->UDTOwner, Target->UDTOwner))) {
        return true;
    }
    return Source->Precision != Target->Precision || Source->Scale != Target->Scale;
}

void TSQLScriptManager::DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable)
{
    if (!Alter) {
        return;
    }
    TBaseObject* table = SourceTable ? SourceTable : TargetTable;
    const QString tableName = table ? table->DisplayName() : QString();
    while (Alter->Count() > 0) {
        const auto* change = Alter->ItemAs<TChangeItem>(0);
        const TBasicObject* item = change ? (change->SrcItem ? change->SrcItem : change->TgtItem) : nullptr;
        AddAlert(esBad, QStringLiteral("Column change not scripted"),
                 FormatInvariant(QStringLiteral("The change of %s in table %s is not written to the script; make it "
                                                "by hand."),
                                 item ? item->DisplayName() : QStringLiteral("a column"), tableName),
                 table ? int(table->ObjectType()) : -1, tableName, false);
        Alter->Delete(0);
    }
}

