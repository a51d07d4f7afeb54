#pragma once

#include "sqltext/model_enums.h"

#include <QString>

#include <array>
#include <vector>

class TBasicObject;
class TBaseList;
class TBaseTable;
class TCompareResult;
class TCompareResultGroup;
class TScriptManager;

// The sides present in a compared pair.
enum TLocalCompareState { lcsBoth, lcsSource, lcsTarget };

// Differing items per tab of the object compare display: columns, indexes,
// foreign keys, constraints, triggers, properties, permissions.
using TCompareTabTotals = std::array<int, 7>;

// Recounts every group of a table result and sums its differing items by
// the kind the group holds.
TCompareTabTotals CalcTabTotals(const TCompareResult& Result);

// The column group of a table result: the name-ordered one when wanted and
// filled (the engine fills it only when the column order differs), else the
// positional one; nullptr when the result has none.
TCompareResultGroup* ColumnResultGroup(const TCompareResult& Result, bool UseNameOrder);

// Position in the result's group list of the first group whose first
// result's object is of the kind's class; for gdmCheckCons the position
// after the first constraint group. -1 when none.
int FindResultGroup(const TCompareResult& Result, TGridDisplayMode Mode);

// "Primary Key", "Clustered Index", "Secondary XML Index on ..." and so on.
QString IndexKindText(const TBasicObject* Index);
// "Not Trusted", "Not Replicated", "Disabled" for the flags a constraint has.
QString ConstraintFlagsText(const TBasicObject* Constraint);

// One row of the two aligned part grids.
struct TCompareGridRow {
    TBasicObject* Left = nullptr;
    TBasicObject* Right = nullptr;
    const TCompareResult* Result = nullptr;
};

// The rows of the part grids of one table pair for one view, with their
// cell texts, differences and statuses, read from the compare results as
// the engine left them: nothing is compared again but the cell texts.
class TCompareGridRows {
public:
    struct TSetup {
        const TCompareResult* Result = nullptr;
        TLocalCompareState State = lcsBoth;
        TGridDisplayMode Mode = gdmColumn;
        bool UseNameOrder = false;
        bool IgnoreCase = false;
        TScriptManager* SourceScripts = nullptr;
        TScriptManager* TargetScripts = nullptr;
    };

    TCompareGridRows() = default;
    explicit TCompareGridRows(const TSetup& Setup);

    TGridDisplayMode Mode() const { return FSetup.Mode; }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    const TCompareGridRow& Row(int Index) const { return FRows.at(static_cast<size_t>(Index)); }
    int ColumnCount() const;
    static int ColumnCount(TGridDisplayMode Mode);
    static QString ColumnCaption(TGridDisplayMode Mode, int Column);
    static int ColumnWidth(TGridDisplayMode Mode, int Column);
    // The columns shown as a check image instead of "1" or "0".
    static bool IsCheckColumn(TGridDisplayMode Mode, int Column);

    // Side 1 reads the left object, side 2 the right one; empty for a
    // missing object.
    QString CellText(int Side, int Row, int Column) const;
    // Both objects exist and their texts differ (in letter case only when
    // the compare options heed it).
    bool CellDiffers(int Row, int Column) const;
    // 0 equal, 1 the target object only, 2 the source object only, 3 both
    // and modified.
    int RowStatus(int Row) const;

private:
    void FillOneSided(const TBaseTable* Table, bool SourceSide);
    void FillFromGroups();
    void AddGroupRows(const TCompareResultGroup* Group);
    bool Shows(const TBasicObject* Object) const;
    QString ObjectText(const TBasicObject* Object, TScriptManager* Scripts, int Column) const;

    TSetup FSetup;
    std::vector<TCompareGridRow> FRows;
};

// The table's own list of the view's items; the constraints are the
// combined list.
TBaseList* TableListOf(const TBaseTable& Table, TGridDisplayMode Mode);
