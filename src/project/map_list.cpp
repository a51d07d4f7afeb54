/*
 * Keeps a project's ordered list of source/target schema name pairs and uses it while active. It
 * translates a name forward (first item matching the source name) or back (last item matching the
 * target name). It lists the mapped schema names of either side, prunes incomplete items, swaps
 * the sides and sorts by source name. Each item tracks, per side, whether the name is still new,
 * whether it failed, and an identifier that an empty name resets. Turning the list off empties it,
 * so any later use starts from no items.
 */
#include "project/map_list.h"

#include "core/class_registry.h"

#include <QStringList>

namespace {

// With IgnoreCase both names are lowered first, so "HR" matches "hr"; without it the comparison is
// exact.
bool SameName(const QString& A, const QString& B, bool IgnoreCase)
{
    return IgnoreCase ? A.toLower() == B.toLower() : A == B;
}

} // namespace

void TMapItem::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TMapItem*>(Source);
    // Self-assignment and sources of another class leave the item untouched.
    if (!source || source == this) {
        return;
    }
    // The setters overwrite SourceIsNew and FSourceID from the name alone, so those are copied
    // afterwards to keep the source item's own values.
    SetSourceName(source->FSourceName);
    SourceIsNew = source->SourceIsNew;
    SetTargetName(source->FTargetName);
    TargetIsNew = source->TargetIsNew;
    ObjectType = source->ObjectType;
    SourceBaseType = source->SourceBaseType;
    TargetBaseType = source->TargetBaseType;
    IsDefaultItem = source->IsDefaultItem;
    Orignal = source->Orignal;
    FSourceFailed = source->FSourceFailed;
    FTargetFailed = source->FTargetFailed;
    FSourceID = source->FSourceID;
    FTargetID = source->FTargetID;
}

void TMapItem::SetSourceName(const QString& Value)
{
    FSourceName = Value;
    // A non-empty name clears the new flag but keeps the current identifier; only an empty name
    // resets it to -1.
    SourceIsNew = Value.isEmpty();
    if (Value.isEmpty()) {
        FSourceID = -1;
    }
}

void TMapItem::SetTargetName(const QString& Value)
{
    FTargetName = Value;
    TargetIsNew = Value.isEmpty();
    if (Value.isEmpty()) {
        FTargetID = -1;
    }
}

TMapList::TMapList() : TBaseCollection(RegisterClass<TMapItem>()) {}

void TMapList::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TMapList*>(Source);
    if (!source || source == this) {
        return;
    }
    // The fields are set directly rather than through SetActive, so copying an inactive state does
    // not clear this list's items; TBaseCollection::Assign then replaces them.
    FActive = source->FActive;
    FMapStyle = source->FMapStyle;
    ApplyAsFilter = source->ApplyAsFilter;
    TBaseCollection::Assign(Source);
}

TMapItem* TMapList::Add()
{
    return static_cast<TMapItem*>(TBaseCollection::Add());
}

TMapItem* TMapList::GetItem(int Index) const
{
    return static_cast<TMapItem*>(Items(Index));
}

void TMapList::SetActive(bool Value)
{
    // Setting the same value again must not clear the items.
    if (Value == FActive) {
        return;
    }
    FActive = Value;
    // Turning on changes nothing else; after an earlier turn-off the list starts empty.
    if (!Value) {
        Clear();
        ApplyAsFilter = false;
    }
}

QString TMapList::MappedTargetValue(const QString& Value, bool IgnoreCase) const
{
    if (!FActive) {
        return Value;
    }
    // Searches forward, so the first match wins: with (A→X) and (A→Y), "A" maps to X.
    for (int i = 0; i < Count(); ++i) {
        if (SameName(GetItem(i)->SourceName(), Value, IgnoreCase)) {
            return GetItem(i)->TargetName();
        }
    }
    return Value;
}

QString TMapList::MappedValue(const QString& Value, bool IgnoreCase) const
{
    if (!FActive) {
        return Value;
    }
    // Searches backward, so the last match wins: with (A→X) and (B→X), "X" maps back to B, not A.
    for (int i = Count() - 1; i >= 0; --i) {
        if (SameName(GetItem(i)->TargetName(), Value, IgnoreCase)) {
            return GetItem(i)->SourceName();
        }
    }
    return Value;
}

QString TMapList::SchemaMapList(TMapSide MapSide) const
{
    return SchemaMapNames(MapSide).join(u',');
}

QStringList TMapList::SchemaMapNames(TMapSide MapSide) const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i) {
        const TMapItem& item = *GetItem(i);
        if (item.ObjectType != mtSchema) {
            continue;
        }
        if (MapSide == msSource) {
            // A source name is listed when it is named and not failed, and the target is named too
            // unless single-sided items are allowed; with FAllowSingle false, ("HR", empty) is
            // left out.
            if (!item.SourceIsNew && !item.FSourceFailed && (FAllowSingle || !item.TargetIsNew)) {
                names.append(item.SourceName().toUpper());
            }
        } else if (!item.TargetIsNew && !item.FTargetFailed && (FAllowSingle || !item.SourceIsNew)) {
            names.append(item.TargetName().toUpper());
        }
    }
    return names;
}

bool TMapList::IsDefault(const QString& Value, bool AsTgt) const
{
    if (Count() == 0) {
        return true;
    }
    // Orignal holds "source,target"; "HR,HR_TEST" gives source "HR" and target "HR_TEST", and a
    // value without a comma is all source with an empty target.
    const QString original = GetItem(0)->Orignal;
    const qsizetype comma = original.indexOf(u',');
    const QString sourceName = comma < 0 ? original : original.left(comma);
    const QString targetName = comma < 0 ? QString() : original.mid(comma + 1);
    const QString& defaultName = AsTgt ? targetName : sourceName;
    // An empty Orignal accepts any name. The default-name test is case-sensitive, while the
    // membership test below ignores case against the upper-cased list.
    const bool isDefaultName = original.isEmpty() || defaultName == Value;
    const QStringList mapped = SchemaMapNames(AsTgt ? msTarget : msSource);
    return isDefaultName && mapped.contains(Value, Qt::CaseInsensitive);
}

template <class Keep>
void TMapList::RemoveUnless(Keep KeepItem)
{
    // Walks backward so that deleting an item does not shift the indices still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        if (!KeepItem(*GetItem(i))) {
            Delete(i);
        }
    }
}

void TMapList::RemoveUnmapped()
{
    // With single-sided items allowed, no item is removed.
    if (FAllowSingle) {
        return;
    }
    RemoveUnless([](const TMapItem& Item) {
        return !Item.SourceIsNew && !Item.TargetIsNew && !Item.FSourceFailed && !Item.FTargetFailed;
    });
}

void TMapList::Validate()
{
    RemoveUnless([](const TMapItem& Item) {
        // Trimming makes a name of spaces only count as blank.
        return !Item.SourceName().trimmed().isEmpty() && !Item.TargetName().trimmed().isEmpty();
    });
}

void TMapList::SwapMap()
{
    for (int i = 0; i < Count(); ++i) {
        TMapItem& item = *GetItem(i);
        const QString sourceName = item.SourceName();
        const bool sourceIsNew = item.SourceIsNew;
        const int sourceBaseType = item.SourceBaseType;
        const int sourceID = item.FSourceID;
        const bool sourceFailed = item.FSourceFailed;

        // The source side is saved first because the setters overwrite it. The new flags,
        // identifiers and failures are then copied over what the setters derived, so empty names
        // swap with their original flags.
        item.SetSourceName(item.TargetName());
        item.SourceIsNew = item.TargetIsNew;
        item.SourceBaseType = item.TargetBaseType;
        item.FSourceID = item.FTargetID;
        item.FSourceFailed = item.FTargetFailed;

        item.SetTargetName(sourceName);
        item.TargetIsNew = sourceIsNew;
        item.TargetBaseType = sourceBaseType;
        item.FTargetID = sourceID;
        item.FTargetFailed = sourceFailed;
    }
}

void TMapList::SortList(TMapSortStyle Style, bool Ascending)
{
    // Every sort runs ascending whatever is passed.
    Q_UNUSED(Ascending);
    if (Style != mssName) {
        return;
    }
    CustomSort(
        [](const TBaseCollection& List, int Index1, int Index2) {
            const auto& map = static_cast<const TMapList&>(List);
            // QString::compare is ordinal and case-sensitive, so "B" sorts before "a".
            return QString::compare(map.GetItem(Index1)->SourceName(), map.GetItem(Index2)->SourceName());
        },
        true);
}

void RegisterMapListClasses()
{
    RegisterClass<TMapItem>();
    RegisterClass<TMapList>();
}
