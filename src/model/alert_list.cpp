/*
 * Keeps the alerts of a run in a TCollection of TAlertListItem objects, skipping repeats by their
 * Msg text, and tests severities through TErrorStateList, a bitset indexed by TErrorState.
 */
#include "model/alert_list.h"

#include "core/class_registry.h"

TErrorStateList::TErrorStateList(std::initializer_list<TErrorState> States)
{
    for (const TErrorState state : States) {
        Include(state);
    }
}

bool TErrorStateList::Contains(TErrorState State) const
{
    // A negative or too-large state is reported as absent and never reaches test, which would
    // throw.
    return State >= 0 && static_cast<size_t>(State) < FBits.size() && FBits.test(static_cast<size_t>(State));
}

void TErrorStateList::Include(TErrorState State)
{
    // No range check: std::bitset::set throws std::out_of_range for a position past
    // esPassingAlerts.
    FBits.set(static_cast<size_t>(State));
}

void TAlertListItem::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TAlertListItem*>(Source);
    if (!source) {
        return;
    }
    Msg = source->Msg;
    AlertType = source->AlertType;
    ObjectName = source->ObjectName;
    ObjectType = source->ObjectType;
    Header = source->Header;
    IsDrop = source->IsDrop;
}

// The item class comes from the registry by typeid, and the static_casts in Add and Items rely on
// items being of that class.
TAlertList::TAlertList(QObject* AOwner)
    : TCollection(TClassRegistry::ClassOf(typeid(TAlertListItem))), FOwner(AOwner)
{
}

TAlertListItem* TAlertList::Add()
{
    return static_cast<TAlertListItem*>(TCollection::Add());
}

TAlertListItem* TAlertList::Items(int Index) const
{
    return static_cast<TAlertListItem*>(TCollection::Items(Index));
}

void TAlertList::AddAlert(TErrorState Level, const QString& Header, const QString& Detail, int ObjectType,
                          const QString& ObjectName, bool Drop)
{
    // Case-sensitive compare of Msg only, with a linear scan, so alerts that differ only in
    // header, level or object count as repeats.
    if (AlertMsgExists(Detail)) {
        return;
    }
    TAlertListItem* item = Add();
    item->AlertType = Level;
    item->Header = Header;
    item->Msg = Detail;
    item->ObjectType = ObjectType;
    item->ObjectName = ObjectName;
    item->IsDrop = Drop;
}

bool TAlertList::AlertMsgExists(const QString& Value) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Msg == Value) {
            return true;
        }
    }
    return false;
}

bool TAlertList::ErrorStateExists(const TErrorStateList& ErrorState) const
{
    for (int i = 0; i < Count(); ++i) {
        // True as soon as any alert's level is in the set; an empty set gives false.
        if (ErrorState.Contains(Items(i)->AlertType)) {
            return true;
        }
    }
    return false;
}

// Both walk a count taken beforehand, so a list may be added to itself.
void TAlertList::AddList(const TAlertList* Value)
{
    const int count = Value ? Value->Count() : 0;
    for (int i = 0; i < count; ++i) {
        // Each new item is created empty and then filled by Assign.
        Add()->Assign(Value->Items(i));
    }
}

void TAlertList::InsertList(const TAlertList* Value)
{
    const int count = Value ? Value->Count() : 0;
    for (int i = count - 1; i >= 0; --i) {
        Add()->Assign(Value->Items(i));
    }
}
