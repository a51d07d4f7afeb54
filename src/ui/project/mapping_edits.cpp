/*
 * Keeps the project's schema map and the two name lists consistent through every edit, and relies
 * on two kinds of shared state: the hidden flags in each TSchemaNameModel and the
 * FSourceID/FTargetID list positions cached on each map item. A source click fills the focused map
 * row or adds a new one, while a target click fills the focused row's target. Deleting, releasing
 * and setting new all go through ReleaseName, which finds a name's list row again and shows it.
 * Each edit then refreshes the map view, refocuses the row it changed and calls MarkChanged.
 */
#include "ui/project/mapping.h"

#include "project/connection.h"
#include "project/map_list.h"
#include "ui/project/map_rows_model.h"
#include "ui/project/schema_name_model.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

// The map edits of the owner mapping editor. Each keeps the lists and the
// map in step: a name that a row holds is hidden from its list, and shown
// again when the row lets it go.

void TfMapping::MatchMapToLists()
{
    TMapList* map = Map();
    // Nothing is matched once the application is closing or while no map is bound.
    if (AppClosing.load() || !map) {
        return;
    }
    MatchSide(csiSource);
    // The target side is matched only when IsCompare holds; otherwise stored target names are left
    // untouched.
    if (IsCompare()) {
        MatchSide(csiTarget);
    }
    // Runs backwards so Delete(i) never shifts a row still to be visited; rows whose two names
    // were both emptied by MatchSide are dropped.
    for (int i = map->Count() - 1; i >= 0; --i) {
        const TMapItem* item = map->GetItem(i);
        if (item->SourceName().isEmpty() && item->TargetName().isEmpty()) {
            map->Delete(i);
        }
    }
    ShowMapRows();
}

void TfMapping::MatchSide(TConnectSide Side)
{
    TSchemaNameModel* names = Names(Side);
    // A list that came back empty (no rights to see, say) proves nothing
    // about the map's names: they stay as they were.
    if (names->Count() == 0) {
        return;
    }
    TMapList* map = Map();
    const bool source = Side == csiSource;
    for (int i = 0; i < map->Count(); ++i) {
        TMapItem* item = map->GetItem(i);
        // A side marked new or failed has no list name to find, so it is left as it is.
        const bool skip = source ? item->SourceIsNew || item->FSourceFailed : item->TargetIsNew || item->FTargetFailed;
        if (skip) {
            continue;
        }
        const int row = names->IndexOf(source ? item->SourceName() : item->TargetName(), true);
        if (row < 0) {
            // A stored name the list lacks is emptied: a row mapping HR when the list holds only
            // SALES loses that side.
            source ? item->SetSourceName(QString()) : item->SetTargetName(QString());
            continue;
        }
        (source ? item->FSourceID : item->FTargetID) = row;
        names->SetHidden(row, true);
    }
}

int TfMapping::FocusedMapRow() const
{
    const QModelIndex current = VTMap->currentIndex();
    // -1 when the map view has no current row; callers check the item they get from it.
    return current.isValid() ? current.row() : -1;
}

void TfMapping::FocusMapRow(int Row)
{
    const QModelIndex index = FMapRows->index(Row, TMapRowsModel::mcSource);
    // Nothing is focused when the model gives no valid index for Row.
    if (index.isValid()) {
        VTMap->setCurrentIndex(index);
        VTMap->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TfMapping::HideName(TConnectSide Side, int Row)
{
    Names(Side)->SetHidden(Row, true);
}

void TfMapping::ReleaseName(TMapItem& Item, TConnectSide Side)
{
    const bool source = Side == csiSource;
    const QString name = source ? Item.SourceName() : Item.TargetName();
    if (name.isEmpty()) {
        return;
    }
    TSchemaNameModel* names = Names(Side);
    const int id = source ? Item.FSourceID : Item.FTargetID;
    // The cached ID is used only while the list still shows this name there; otherwise the name is
    // looked up again. Example: FSourceID 3 now reads SALES after a reload, so IndexOf finds HR's
    // new row.
    const int row = names->Name(id).compare(name, Qt::CaseInsensitive) == 0 ? id : names->IndexOf(name);
    names->SetHidden(row, false);
    source ? Item.SetSourceName(QString()) : Item.SetTargetName(QString());
}

void TfMapping::MarkChanged()
{
    // Edits raise the same flag that ConnectChanged raises.
    FConnectChanged = true;
}

void TfMapping::VTSourceClick(int Row, Qt::KeyboardModifiers Modifiers)
{
    TMapList* map = Map();
    // Clicks are ignored while the map is inactive, and on a hidden name, which a row already
    // holds.
    if (!map || !map->Active() || Row < 0 || Row >= FSourceNames->Count() || FSourceNames->Hidden(Row)) {
        return;
    }
    VTSource->setCurrentIndex(FSourceNames->index(Row));
    if (Modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        return;
    }
    const QString name = FSourceNames->Name(Row);
    const int focused = FocusedMapRow();
    // A focused row that is new on its source side takes the name instead of getting a new row.
    if (TMapItem* item = FMapRows->Item(focused); item && item->SourceIsNew) {
        item->SetSourceName(name);
        item->ObjectType = mtSchema;
        item->FSourceID = Row;
        HideName(csiSource, Row);
        FMapRows->Refresh();
        FocusMapRow(focused);
        MarkChanged();
        return;
    }
    TMapItem* item = map->Add();
    item->ObjectType = mtSchema;
    item->SetSourceName(name);
    item->FSourceID = Row;
    HideName(csiSource, Row);
    ShowMapRows();
    FocusMapRow(map->Count() - 1);
    MarkChanged();
    // After adding, the same name is looked up in the target list and selected there.
    const int target = FTargetNames->IndexOf(name, true);
    if (target < 0) {
        return;
    }
    const QModelIndex targetIndex = FTargetNames->index(target);
    VTTarget->setCurrentIndex(targetIndex);
    VTTarget->selectionModel()->select(targetIndex, QItemSelectionModel::ClearAndSelect);
    // With auto-add on, the target is mapped as if clicked; VTTargetClick acts on the row just
    // focused above.
    if (cbAutoAdd->isChecked()) {
        VTTargetClick(target);
    }
}

void TfMapping::VTTargetClick(int Row, Qt::KeyboardModifiers Modifiers)
{
    if (Row < 0 || Row >= FTargetNames->Count() || FTargetNames->Hidden(Row)) {
        return;
    }
    VTTarget->setCurrentIndex(FTargetNames->index(Row));
    if (Modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        return;
    }
    const int focused = FocusedMapRow();
    TMapItem* item = FMapRows->Item(focused);
    // Without a focused map row the click only moves the list focus.
    if (!item) {
        return;
    }
    // The row's previous target goes back to its list before the new one is written.
    ReleaseName(*item, csiTarget);
    item->SetTargetName(FTargetNames->Name(Row));
    item->FTargetID = Row;
    HideName(csiTarget, Row);
    FMapRows->Refresh();
    FocusMapRow(focused);
    MarkChanged();
}

void TfMapping::bAllMatchClick()
{
    TMapList* map = Map();
    if (!map || !map->Active()) {
        return;
    }
    // Each visible source name with a same-named target gets a full row: with sources HR and SALES
    // (SALES hidden) and target HR, only HR→HR is added.
    for (int source = 0; source < FSourceNames->Count(); ++source) {
        if (FSourceNames->Hidden(source)) {
            continue;
        }
        const int target = FTargetNames->IndexOf(FSourceNames->Name(source), true);
        if (target < 0) {
            continue;
        }
        TMapItem* item = map->Add();
        item->ObjectType = mtSchema;
        item->SetSourceName(FSourceNames->Name(source));
        item->SetTargetName(FTargetNames->Name(target));
        item->FSourceID = source;
        item->FTargetID = target;
        HideName(csiSource, source);
        HideName(csiTarget, target);
    }
    ShowMapRows();
    MarkChanged();
}

void TfMapping::bAddNewClick()
{
    TMapList* map = Map();
    if (!map || !map->Active()) {
        return;
    }
    // An empty schema row, focused so the next list clicks act on it.
    map->Add()->ObjectType = mtSchema;
    ShowMapRows();
    FocusMapRow(map->Count() - 1);
    MarkChanged();
}

void TfMapping::bSetNewClick()
{
    const int focused = FocusedMapRow();
    TMapItem* item = FMapRows->Item(focused);
    // Needs both a current target list row and a focused map row; only the row's target name is
    // released.
    if (!VTTarget->currentIndex().isValid() || !item) {
        return;
    }
    ReleaseName(*item, csiTarget);
    FMapRows->Refresh();
    FocusMapRow(focused);
    MarkChanged();
}

void TfMapping::DeleteMapRow(int Row)
{
    TMapItem* item = FMapRows->Item(Row);
    if (!item) {
        return;
    }
    // Both names return to their lists before the row goes.
    ReleaseName(*item, csiSource);
    ReleaseName(*item, csiTarget);
    Map()->Delete(Row);
    ShowMapRows();
    // Focus stays at the same position, or moves to the last row: deleting row 4 of 5 focuses the
    // old fifth row, deleting the only row passes -1.
    FocusMapRow(std::min(Row, Map()->Count() - 1));
    MarkChanged();
}

void TfMapping::ReleaseMapSide(int Row, bool Target)
{
    TMapItem* item = FMapRows->Item(Row);
    if (!item) {
        return;
    }
    const TConnectSide side = Target ? csiTarget : csiSource;
    const QString& name = Target ? item->TargetName() : item->SourceName();
    // A name the list lacks stays on the row, since there is no list row to show again.
    if (name.isEmpty() || Names(side)->IndexOf(name) < 0) {
        return;
    }
    ReleaseName(*item, side);
    FMapRows->Refresh();
    FocusMapRow(Row);
    MarkChanged();
}

void TfMapping::bRemoveClick()
{
    TMapList* map = Map();
    if (!map) {
        return;
    }
    // The names of the removed rows go back to their lists.
    for (int i = map->Count() - 1; i >= 0; --i) {
        TMapItem* item = map->GetItem(i);
        // Rows flagged IsDefaultItem are kept with their names.
        if (!item->IsDefaultItem) {
            ReleaseName(*item, csiSource);
            ReleaseName(*item, csiTarget);
            map->Delete(i);
        }
    }
    ShowMapRows();
    MarkChanged();
}

void TfMapping::UpdateMapping()
{
    TMapList* map = Map();
    // Nothing to do when the view already shows as many rows as the map offers: Count while
    // active, 0 while inactive.
    if (!map || FMapRows->rowCount() == (map->Active() ? map->Count() : 0)) {
        return;
    }
    ShowMapRows();
    // Every name that no row uses shows in its list.
    for (TConnectSide side : {csiSource, csiTarget}) {
        TSchemaNameModel* names = Names(side);
        for (int row = 0; row < names->Count(); ++row) {
            bool used = false;
            for (int i = 0; i < map->Count() && !used; ++i) {
                const TMapItem* item = map->GetItem(i);
                used = names->Name(row).compare(side == csiSource ? item->SourceName() : item->TargetName(),
                                                Qt::CaseInsensitive) == 0;
            }
            // The hidden flag comes from a full scan of every row, compared without case, so a
            // name that no row uses is always shown again.
            names->SetHidden(row, used);
        }
    }
}

void TfMapping::cbActiveClick()
{
    const bool on = cbActive->isChecked();
    MarkChanged();
    EnableGroup(on);
    TMapList* map = Map();
    if (!map) {
        return;
    }
    // GetData starts loading both lists before the map is switched on.
    if (on) {
        GetData();
        const auto isOracle = [](const TBaseConnection* Connect) {
            return Connect && Connect->GetLoadType() == ltOracle;
        };
        // On the first activation, the filter is turned on by default when either connection has
        // the Oracle load type and the filter isn't already set.
        if (!map->Active() && !map->ApplyAsFilter && (isOracle(SourceConnect) || isOracle(TargetConnect))) {
            map->ApplyAsFilter = true;
            cbFilter->setChecked(true);
        }
    }
    // Set after the Oracle check, which reads the map's previous active state.
    map->SetActive(on);
    if (on) {
        ShowMapRows();
        cbFilter->setChecked(map->ApplyAsFilter);
    } else {
        // Switching off shows every name again, hands the view the map with false, and clears the
        // filter on both the box and the map.
        FSourceNames->ShowAll();
        FTargetNames->ShowAll();
        FMapRows->SetMap(map, false);
        cbFilter->setChecked(false);
        map->ApplyAsFilter = false;
    }
    RefreshNotices();
}

void TfMapping::cbFilterClick()
{
    if (TMapList* map = Map()) {
        // The box state goes straight into the map's ApplyAsFilter.
        map->ApplyAsFilter = cbFilter->isChecked();
    }
    MarkChanged();
}
