/*
 * Builds the rows of one table-part view of a schema comparison and answers each cell's text,
 * difference and status for the grid models. A TCompareGridRows is built from a setup that names
 * the result, the view mode, the side state and the two script managers; it pairs source and
 * target objects from the result's groups, or lists one table alone when only one side is shown.
 * The free functions pick the result group that feeds a view, add up the difference totals per
 * tab, and format index kinds and constraint flags. The static column tables fix each view's
 * captions, widths and check columns, and a mode without a table has no columns and so no rows.
 */
#include "ui/schema/compare_display_rows.h"

#include "core/text_routines.h"
#include "model/base_column.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_tables.h"
#include "model/trigger.h"
#include "project/compare_results.h"
#include "script/script_manager.h"
#include "script/script_steps.h"

#include <QStringList>

namespace {

// The class each view's rows hold.
bool DisplayRowsIsOfKind(const TPersistent* Object, TGridDisplayMode Mode)
{
    // Both constraint modes take TConstraint objects; gdmNA takes nothing, and a null object fails
    // every cast and so matches no mode.
    switch (Mode) {
    case gdmColumn:
        return dynamic_cast<const TColumn*>(Object) != nullptr;
    case gdmIndex:
        return dynamic_cast<const TIndex*>(Object) != nullptr;
    case gdmForeignKey:
        return dynamic_cast<const TForeignKey*>(Object) != nullptr;
    case gdmConstraint:
    case gdmCheckCons:
        return dynamic_cast<const TConstraint*>(Object) != nullptr;
    case gdmFullText:
        return dynamic_cast<const TFullTextIndex*>(Object) != nullptr;
    case gdmTriggers:
        return dynamic_cast<const TTrigger*>(Object) != nullptr;
    case gdmProperty:
        return dynamic_cast<const TExtendedProperty*>(Object) != nullptr;
    case gdmPermission:
        return dynamic_cast<const TPermission*>(Object) != nullptr;
    case gdmNA:
        break;
    }
    return false;
}

const TBasicObject* DisplayRowsFirstObject(const TCompareResultGroup& Group)
{
    // A group's kind is judged only by its first result, so an empty group yields nullptr and
    // matches no mode.
    const TCompareResult* first = Group.GetResultCount() > 0 ? Group.Result(0) : nullptr;
    if (!first)
        return nullptr;
    // The source object is preferred; a result with only a target object is judged by the target.
    return first->Source() ? first->Source() : first->Target();
}

struct TDisplayColumnSpec {
    const char* Caption;
    int Width;
    bool Check;
};

// Modes without a table here, such as gdmCheckCons, gdmFullText and gdmTriggers, get the empty
// list, so their ColumnCount is 0 and the constructor leaves them without rows.
const std::vector<TDisplayColumnSpec>& DisplayRowsColumns(TGridDisplayMode Mode)
{
    static const std::vector<TDisplayColumnSpec> none;
    static const std::vector<TDisplayColumnSpec> columns{
        {"Name", 175, false}, {"Data Type", 150, false}, {"Null", 35, true},
        {"Default", 150, false}, {"Other Details", 150, false}};
    static const std::vector<TDisplayColumnSpec> indexes{
        {"Index Name", 175, false}, {"Columns", 150, false}, {"Unique", 60, true},
        {"Type", 150, false}, {"Other Details", 150, false}};
    static const std::vector<TDisplayColumnSpec> keys{
        {"Key Name", 175, false}, {"Columns", 150, false}, {"Reference Table", 150, false},
        {"Ref Columns", 150, false}, {"Other Details", 150, false}};
    static const std::vector<TDisplayColumnSpec> constraints{
        {"Name", 175, false}, {"Constraint Type", 150, false}, {"Column/Check", 150, false},
        {"Other Details", 150, false}};
    // The property's own name leads, as the row is about the property; the
    // captions say what the columns hold.
    static const std::vector<TDisplayColumnSpec> properties{
        {"Property Name", 175, false}, {"Type", 150, false}, {"Item", 150, false}, {"Value", 150, false}};
    static const std::vector<TDisplayColumnSpec> permissions{
        {"Action", 175, false}, {"Protect Type", 150, false}, {"User", 150, false}, {"Column", 150, false}};
    switch (Mode) {
    case gdmColumn:
        return columns;
    case gdmIndex:
        return indexes;
    case gdmForeignKey:
        return keys;
    case gdmConstraint:
        return constraints;
    case gdmProperty:
        return properties;
    case gdmPermission:
        return permissions;
    default:
        return none;
    }
}

QString DisplayRowsDescribe(TScriptManager* Scripts, TBasicObject* Object, ScriptEnums::TDescription What)
{
    // A missing script manager gives an empty cell instead of a call.
    return Scripts ? Scripts->Describe(Object, What) : QString();
}

QString DisplayRowsConstraintType(const TConstraint& Constraint)
{
    // Any other constraint type shows an empty type text.
    switch (Constraint.ConstraintType) {
    case ctUnique:
        return QStringLiteral("Unique");
    case ctCheck:
        return QStringLiteral("Check");
    case ctPrimary:
        return QStringLiteral("Primary Key");
    default:
        return QString();
    }
}

} // namespace

// The list of the table's parts that a view shows; modes without a list give nullptr, which the
// callers treat as no items.
TBaseList* TableListOf(const TBaseTable& Table, TGridDisplayMode Mode)
{
    switch (Mode) {
    case gdmColumn:
        return Table.Columns();
    case gdmIndex:
        return Table.Indexes();
    case gdmForeignKey:
        return Table.ForeignKeys();
    case gdmConstraint:
        return Table.GetCombinedConstraints();
    case gdmProperty:
        return Table.Properties();
    case gdmPermission:
        return Table.Permissions();
    default:
        return nullptr;
    }
}

// A result may hold two "Columns" groups, told apart by ColNamesList: a name-ordered one and a
// positional one, and only the first of each kind is kept. The name-ordered group wins only when
// it is asked for and has results; for example with UseNameOrder set but a name-ordered group of 0
// results the positional group is returned, and with no positional group the name-ordered one is
// the fallback.
TCompareResultGroup* ColumnResultGroup(const TCompareResult& Result, bool UseNameOrder)
{
    TCompareResultGroup* positional = nullptr;
    TCompareResultGroup* byName = nullptr;
    for (int i = 0; i < Result.Properties()->Count(); ++i) {
        auto* group = Result.Properties()->ItemAs<TCompareResultGroup>(i);
        if (!group || group->ObjectType != u"Columns")
            continue;
        // A reference to the chosen slot lets one assignment fill either pointer.
        TCompareResultGroup*& slot = group->ColNamesList ? byName : positional;
        if (!slot)
            slot = group;
    }
    if (UseNameOrder && byName && byName->GetResultCount() > 0)
        return byName;
    return positional ? positional : byName;
}

TCompareTabTotals CalcTabTotals(const TCompareResult& Result)
{
    TCompareTabTotals totals{};
    // Every group's totals are recalculated before any TotalDifferent is read below, so this loop
    // must come first.
    for (int i = 0; i < Result.Properties()->Count(); ++i) {
        auto* group = Result.Properties()->ItemAs<TCompareResultGroup>(i);
        if (group)
            group->CalcTotals();
    }
    // The name-ordered column group counts when the engine filled it; else
    // the positional one, which then holds the same columns.
    if (TCompareResultGroup* columns = ColumnResultGroup(Result, true))
        totals[0] = columns->TotalDifferent();
    // Maps a group's type to its total's slot; both constraint groups add into slot 3, so 2
    // differing constraints and 1 differing check constraint give 3. The columns count in slot 0
    // is set above, not here.
    static const std::pair<const char*, int> groupTabs[] = {
        {"Indexes", 1}, {"Foreign Keys", 2}, {"Constraints", 3}, {"CheckConstraints", 3},
        {"Triggers", 4}, {"Properties", 5}, {"Permissions", 6}};
    for (int i = 0; i < Result.Properties()->Count(); ++i) {
        auto* group = Result.Properties()->ItemAs<TCompareResultGroup>(i);
        if (!group)
            continue;
        for (const auto& [type, slot] : groupTabs) {
            // A group whose type is not in the table adds to no slot.
            if (group->ObjectType == QLatin1String(type))
                totals[static_cast<size_t>(slot)] += group->TotalDifferent();
        }
    }
    return totals;
}

int FindResultGroup(const TCompareResult& Result, TGridDisplayMode Mode)
{
    // Check constraints are found by searching for the constraint kind; the group after the first
    // constraint group is then returned as the check constraint group.
    const TGridDisplayMode kind = Mode == gdmCheckCons ? gdmConstraint : Mode;
    for (int i = 0; i < Result.Properties()->Count(); ++i) {
        auto* group = Result.Properties()->ItemAs<TCompareResultGroup>(i);
        if (group && DisplayRowsIsOfKind(DisplayRowsFirstObject(*group), kind))
            return Mode == gdmCheckCons ? i + 1 : i;
    }
    // -1 when no group's first object is of the view's class.
    return -1;
}

QString IndexKindText(const TBasicObject* Object)
{
    const auto* index = dynamic_cast<const TIndex*>(Object);
    if (!index)
        return QString();
    // The "Filtered " prefix is added only for a TSQL2008Index with a filter, and a statistic is
    // named before the clustered test: a filtered non-clustered index reads "Filtered Non
    // Clustered Index", a filtered statistic "Filtered Statistic".
    switch (index->IndexType) {
    case itPrimary:
        return QStringLiteral("Primary Key");
    case itIndex: {
        QString text;
        if (const auto* filtered = dynamic_cast<const TSQL2008Index*>(index); filtered && !filtered->FilterDefinition.isEmpty())
            text = QStringLiteral("Filtered ");
        if (index->Statistic)
            return text + QStringLiteral("Statistic");
        return text + (index->IsClustered ? QStringLiteral("Clustered Index") : QStringLiteral("Non Clustered Index"));
    }
    case itPXML:
    case itXML:
        // XML kinds need a TSQL2005Index, else the text is empty; an empty secondary type names a
        // primary XML index.
        if (const auto* xml = dynamic_cast<const TSQL2005Index*>(index)) {
            return xml->XMLSecondaryType.isEmpty() ? QStringLiteral("Primary XML Index")
                                                   : QStringLiteral("Secondary XML Index on ") + xml->XMLSecondaryType;
        }
        return QString();
    case itSpatial:
        return QStringLiteral("Spatial");
    case itColumnStore:
        return QStringLiteral("Column Store");
    case itClusterColumnStore:
        return QStringLiteral("Clustered Column Store");
    case itHashIndex:
        return QStringLiteral("Hash Index");
    default:
        return QString();
    }
}

QString ConstraintFlagsText(const TBasicObject* Object)
{
    const auto* constraint = dynamic_cast<const TConstraint*>(Object);
    if (!constraint)
        return QString();
    QStringList flags;
    if (constraint->NotTrusted)
        flags << QStringLiteral("Not Trusted");
    if (constraint->NotReplicated)
        flags << QStringLiteral("Not Replicated");
    if (constraint->Disabled)
        flags << QStringLiteral("Disabled");
    // Flags are joined by a comma with no space, as "Not Trusted,Disabled"; no flags give an empty
    // text.
    return flags.join(QLatin1Char(','));
}

TCompareGridRows::TCompareGridRows(const TSetup& Setup)
    : FSetup(Setup)
{
    // No result, or a mode without columns, leaves the view with zero rows.
    if (!FSetup.Result || ColumnCount() == 0)
        return;
    // A broken object leaves the view empty rather than half filled.
    try {
        const TCompareResult& result = *FSetup.Result;
        // A source-only state lists the source table on the left, a target-only state the target
        // table on the right; with both sides the result's groups pair the objects when it has
        // any, else the rows are only sized to the count of the target table's list.
        if (FSetup.State == lcsSource)
            FillOneSided(dynamic_cast<const TBaseTable*>(result.Source()), true);
        else if (FSetup.State == lcsTarget)
            FillOneSided(dynamic_cast<const TBaseTable*>(result.Target()), false);
        else if (result.Properties()->Count() > 0)
            FillFromGroups();
        else if (const auto* target = dynamic_cast<const TBaseTable*>(result.Target())) {
            const TBaseList* list = TableListOf(*target, FSetup.Mode);
            FRows.resize(list ? static_cast<size_t>(list->Count()) : 0);
        }
    } catch (const std::exception&) {
        FRows.clear();
    }
}

void TCompareGridRows::FillOneSided(const TBaseTable* Table, bool SourceSide)
{
    // A null table, or a mode with no list, adds no rows.
    const TBaseList* list = Table ? TableListOf(*Table, FSetup.Mode) : nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        auto* item = dynamic_cast<TBasicObject*>(list->Items(i));
        // Items not of the view's class are skipped.
        if (!Shows(item))
            continue;
        FRows.push_back(SourceSide ? TCompareGridRow{item, nullptr, nullptr} : TCompareGridRow{nullptr, item, nullptr});
    }
}

void TCompareGridRows::FillFromGroups()
{
    const TCompareResult& result = *FSetup.Result;
    // A result with no table on either side gives no rows.
    if (!dynamic_cast<const TBaseTable*>(result.Source()) && !dynamic_cast<const TBaseTable*>(result.Target()))
        return;
    if (FSetup.Mode == gdmColumn) {
        // The column view uses one column group, chosen by UseNameOrder.
        AddGroupRows(ColumnResultGroup(result, FSetup.UseNameOrder));
        return;
    }
    if (FSetup.Mode == gdmConstraint) {
        // Unique and check constraints come in two groups, shown as one.
        for (int i = 0; i < result.Properties()->Count(); ++i) {
            auto* group = result.Properties()->ItemAs<TCompareResultGroup>(i);
            if (group && DisplayRowsIsOfKind(DisplayRowsFirstObject(*group), gdmConstraint))
                AddGroupRows(group);
        }
        return;
    }
    const int at = FindResultGroup(result, FSetup.Mode);
    if (at >= 0)
        AddGroupRows(result.Properties()->ItemAs<TCompareResultGroup>(at));
}

void TCompareGridRows::AddGroupRows(const TCompareResultGroup* Group)
{
    for (int i = 0; Group && i < Group->GetResultCount(); ++i) {
        const TCompareResult* item = Group->Result(i);
        // Null results, and results whose present object is not of the view's class, are skipped;
        // a missing side is allowed and gives a one-sided row.
        if (!item || (item->Source() && !Shows(item->Source())) || (item->Target() && !Shows(item->Target())))
            continue;
        // The result is kept with the pair so RowStatus can read its status.
        FRows.push_back({item->Source(), item->Target(), item});
    }
}

bool TCompareGridRows::Shows(const TBasicObject* Object) const
{
    return DisplayRowsIsOfKind(Object, FSetup.Mode);
}

int TCompareGridRows::ColumnCount() const
{
    return ColumnCount(FSetup.Mode);
}

int TCompareGridRows::ColumnCount(TGridDisplayMode Mode)
{
    return static_cast<int>(DisplayRowsColumns(Mode).size());
}

QString TCompareGridRows::ColumnCaption(TGridDisplayMode Mode, int Column)
{
    const auto& columns = DisplayRowsColumns(Mode);
    // Out-of-range columns give an empty caption here, a width of 0 below and no check column.
    return Column >= 0 && Column < static_cast<int>(columns.size()) ? QString::fromLatin1(columns[size_t(Column)].Caption)
                                                                     : QString();
}

int TCompareGridRows::ColumnWidth(TGridDisplayMode Mode, int Column)
{
    const auto& columns = DisplayRowsColumns(Mode);
    return Column >= 0 && Column < static_cast<int>(columns.size()) ? columns[size_t(Column)].Width : 0;
}

bool TCompareGridRows::IsCheckColumn(TGridDisplayMode Mode, int Column)
{
    const auto& columns = DisplayRowsColumns(Mode);
    return Column >= 0 && Column < static_cast<int>(columns.size()) && columns[size_t(Column)].Check;
}

QString TCompareGridRows::CellText(int Side, int Row, int Column) const
{
    // An out-of-range row gives an empty text.
    if (Row < 0 || Row >= RowCount())
        return QString();
    const TCompareGridRow& row = FRows[size_t(Row)];
    try {
        // Side 1 reads the left (source) object with the source scripts; any other side value
        // reads the right (target) object with the target scripts.
        return Side == 1 ? ObjectText(row.Left, FSetup.SourceScripts, Column)
                         : ObjectText(row.Right, FSetup.TargetScripts, Column);
    } catch (const std::exception&) {
        return QString();
    }
}

QString TCompareGridRows::ObjectText(const TBasicObject* Object, TScriptManager* Scripts, int Column) const
{
    // Describe takes a non-const object, so constness is cast away only for those calls.
    auto* object = const_cast<TBasicObject*>(Object);
    // Classes are tested in turn and each column number means what DisplayRowsColumns captions it
    // for that class; a null object fails every test and gives an empty text.
    if (const auto* column = dynamic_cast<const TColumn*>(Object)) {
        switch (Column) {
        case 0: return column->DisplayName();
        case 1: return DisplayRowsDescribe(Scripts, object, ScriptEnums::tdDataType);
        // "1" and "0" are read back as the check state by the grid model.
        case 2: return column->Nullable ? QStringLiteral("1") : QStringLiteral("0");
        case 3: return column->DefaultValue;
        case 4: return DisplayRowsDescribe(Scripts, object, ScriptEnums::tdCompareInfo);
        default: return QString();
        }
    }
    // The index branch applies only in the index view; a TIndex met in another view falls through
    // to the later class tests.
    if (const auto* index = dynamic_cast<const TIndex*>(Object); index && FSetup.Mode == gdmIndex) {
        switch (Column) {
        case 0: return index->DisplayName();
        case 1: return index->DisplayColumns(index->Columns(), false, false);
        case 2: return index->IsUnique ? QStringLiteral("1") : QStringLiteral("0");
        case 3: return IndexKindText(index);
        case 4: return DisplayRowsDescribe(Scripts, object, ScriptEnums::tdIndexCompareInfo);
        default: return QString();
        }
    }
    if (const auto* key = dynamic_cast<const TForeignKey*>(Object)) {
        switch (Column) {
        case 0: return key->DisplayName();
        case 1: return key->DisplayColumns(key->Columns(), false, false);
        // The resolved referenced table's name is shown when it is linked, else the stored name.
        case 2: return key->RefTable ? key->RefTable->DisplayName() : key->RefTableName;
        case 3: return key->DisplayColumns(key->References(), false, false);
        case 4: return DisplayRowsDescribe(Scripts, object, ScriptEnums::tdFKCompareInfo);
        default: return QString();
        }
    }
    if (const auto* constraint = dynamic_cast<const TConstraint*>(Object)) {
        switch (Column) {
        case 0: return constraint->DisplayName();
        case 1: return DisplayRowsConstraintType(*constraint);
        // A check constraint shows its clause in this column; the other types show their columns.
        case 2: return constraint->ConstraintType == ctCheck ? constraint->CheckClause
                                                             : constraint->DisplayColumns(constraint->Columns(), false, false);
        case 3: return ConstraintFlagsText(constraint);
        default: return QString();
        }
    }
    if (const auto* property = dynamic_cast<const TExtendedProperty*>(Object)) {
        switch (Column) {
        case 0: return property->PropName();
        case 1: return property->TypeDesc();
        case 2: return property->OwnerName();
        case 3: return property->PropValue().toString();
        default: return QString();
        }
    }
    if (const auto* permission = dynamic_cast<const TPermission*>(Object)) {
        switch (Column) {
        case 0: return permission->ActionAsString();
        case 1: return TPermission::ProtectTypeAsString(permission->ProtectType);
        case 2: return permission->User;
        case 3: return permission->Column;
        default: return QString();
        }
    }
    return QString();
}

bool TCompareGridRows::CellDiffers(int Row, int Column) const
{
    if (Row < 0 || Row >= RowCount())
        return false;
    const TCompareGridRow& row = FRows[size_t(Row)];
    // Only rows with both objects are compared, so a one-sided row never marks a differing cell.
    if (!row.Left || !row.Right)
        return false;
    // With IgnoreCase set both texts are lowered first, so "INT" and "int" do not differ.
    return LowerCaseIf(CellText(1, Row, Column), FSetup.IgnoreCase) !=
           LowerCaseIf(CellText(2, Row, Column), FSetup.IgnoreCase);
}

int TCompareGridRows::RowStatus(int Row) const
{
    if (Row < 0 || Row >= RowCount())
        return 0;
    const TCompareGridRow& row = FRows[size_t(Row)];
    // A pair is 3 only when its result is marked modified, else 0; a left-only row is 2, a
    // right-only row 1, and a row with neither object 0.
    if (row.Left && row.Right)
        return row.Result && row.Result->Status == osModified ? 3 : 0;
    if (row.Left)
        return 2;
    return row.Right ? 1 : 0;
}
