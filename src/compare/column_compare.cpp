// The comparison of a table's columns and keys.

#include "compare/compare_engine.h"

#include "model/base_list.h"
#include "project/compare_results.h"

bool TCompareEngine::CompareColumns(TBaseList* SourceList, TBaseList* TargetList, bool& HasColDiff, bool& Recreate,
                                    bool& NameDiffers, bool& OrderDiffers, TCompareResult* TableResult)
{
    // Columns are walked in step until they are aligned as a sequence; a
    // difference then counts as one of position and name alike.
    bool modified = false;
    const int groupIndex = TableResult->Properties()->Count();
    if (!CompareSubLists(SourceList, TargetList, modified, TableResult)) {
        return false;
    }
    OrderDiffers = NameDiffers = modified;
    HasColDiff = HasColDiff || modified;
    const auto* group = TableResult->Properties()->ItemAs<TCompareResultGroup>(groupIndex);
    for (int i = 0; group && i < group->Results()->Count(); ++i) {
        Recreate = Recreate || group->Result(i)->FForceTableRecreate;
    }
    return true;
}

bool TCompareEngine::CompareKeys(TBaseList* SourceList, TBaseList* TargetList, const QString& ListName,
                                 bool& Modified, TCompareResult* TableResult)
{
    Q_UNUSED(ListName);
    return CompareSubLists(SourceList, TargetList, Modified, TableResult);
}
