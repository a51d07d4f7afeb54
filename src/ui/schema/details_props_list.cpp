/*
 * Holds the property panel's properties and the information topics as two-level trees of owned
 * items. AddItem and AddTopic append top-level entries, and AddSubItem and AddTopicProp append
 * children to an entry that already exists. Every lookup goes through ItemAt, so an out-of-range
 * position gives nullptr and never an out-of-bounds access.
 */
#include "ui/schema/details_props_list.h"

namespace {

// Both negative and too-large indexes give nullptr; a list of 3 answers 0 to 2 and gives nullptr
// for -1 or 3. The size is cast to int so that the comparison stays signed and -1 is not read as a
// huge unsigned value.
template <typename T>
const T* ItemAt(const std::vector<std::unique_ptr<T>>& List, int Index)
{
    return Index >= 0 && Index < static_cast<int>(List.size()) ? List[static_cast<size_t>(Index)].get() : nullptr;
}

} // namespace

int TPropsList::AddItem(const QString& Name, const QString& Value, int AImageIndex)
{
    auto item = std::make_unique<TPropsItem>();
    // FID is taken from the count before the push, so it equals the position returned; the first
    // item gets FID 0 and the call returns 0.
    item->FID = CountNames();
    item->FName = Name;
    item->FValue = Value;
    item->FImageIndex = AImageIndex;
    ValueList.push_back(std::move(item));
    return CountNames() - 1;
}

int TPropsList::AddSubItem(int NameID, const QString& Name, int AImageIndex, const QString& Value)
{
    // The check comes first so that the direct ValueList index below is always in range.
    if (!Item(NameID)) {
        return -1;
    }
    auto& subs = ValueList[static_cast<size_t>(NameID)]->FValueList;
    auto sub = std::make_unique<TPropsItem>();
    // A sub's FID is its position among its own parent's subs, not in the whole list, so it
    // restarts at 0 for each property.
    sub->FID = static_cast<int>(subs.size());
    sub->FName = Name;
    sub->FValue = Value;
    sub->FParentID = NameID;
    sub->FImageIndex = AImageIndex;
    subs.push_back(std::move(sub));
    return static_cast<int>(subs.size()) - 1;
}

const TPropsItem* TPropsList::Item(int NameIndex) const
{
    return ItemAt(ValueList, NameIndex);
}

const TPropsItem* TPropsList::Sub(int NameIndex, int SubIndex) const
{
    const TPropsItem* item = Item(NameIndex);
    // An invalid NameIndex gives nullptr before SubIndex is looked at.
    return item ? ItemAt(item->FValueList, SubIndex) : nullptr;
}

QString TPropsList::GetItemName(int NameIndex) const
{
    const TPropsItem* item = Item(NameIndex);
    return item ? item->FName : QString();
}

QString TPropsList::GetItemValue(int NameIndex) const
{
    const TPropsItem* item = Item(NameIndex);
    return item ? item->FValue : QString();
}

int TPropsList::GetItemImage(int NameIndex) const
{
    const TPropsItem* item = Item(NameIndex);
    // An invalid position reads as image 0, the same as the field's default.
    return item ? item->FImageIndex : 0;
}

QString TPropsList::GetSubName(int NameIndex, int SubIndex) const
{
    const TPropsItem* sub = Sub(NameIndex, SubIndex);
    return sub ? sub->FName : QString();
}

QString TPropsList::GetSubValue(int NameIndex, int SubIndex) const
{
    const TPropsItem* sub = Sub(NameIndex, SubIndex);
    return sub ? sub->FValue : QString();
}

int TPropsList::CountSubs(int NameIndex) const
{
    const TPropsItem* item = Item(NameIndex);
    return item ? static_cast<int>(item->FValueList.size()) : 0;
}

int TInfoProp::AddTopic(const QString& Value, int AImageIndex)
{
    auto topic = std::make_unique<TInfoPropItem>();
    topic->FID = CountTopics();
    topic->FValue = Value;
    topic->FImageIndex = AImageIndex;
    ValueList.push_back(std::move(topic));
    return CountTopics() - 1;
}

int TInfoProp::AddTopicProp(int TopicID, const QString& Value, int AImageIndex)
{
    if (!Topic(TopicID)) {
        return -1;
    }
    // Same pattern as AddSubItem: Topic() has already proved TopicID is in range.
    auto& props = ValueList[static_cast<size_t>(TopicID)]->FValueList;
    auto prop = std::make_unique<TInfoPropItem>();
    prop->FID = static_cast<int>(props.size());
    prop->FValue = Value;
    prop->FParentID = TopicID;
    prop->FImageIndex = AImageIndex;
    props.push_back(std::move(prop));
    return static_cast<int>(props.size()) - 1;
}

const TInfoPropItem* TInfoProp::Topic(int TopicID) const
{
    return ItemAt(ValueList, TopicID);
}

QString TInfoProp::GetTopic(int TopicID) const
{
    const TInfoPropItem* topic = Topic(TopicID);
    return topic ? topic->FValue : QString();
}

QString TInfoProp::GetProperty(int TopicID, int PropID) const
{
    const TInfoPropItem* topic = Topic(TopicID);
    // A prop lookup on an invalid topic gives nullptr without reading PropID.
    const TInfoPropItem* prop = topic ? ItemAt(topic->FValueList, PropID) : nullptr;
    return prop ? prop->FValue : QString();
}

int TInfoProp::CountProps(int TopicID) const
{
    const TInfoPropItem* topic = Topic(TopicID);
    return topic ? static_cast<int>(topic->FValueList.size()) : 0;
}
