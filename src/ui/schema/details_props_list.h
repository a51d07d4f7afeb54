#pragma once

#include "core/persistent.h"

#include <QString>

#include <memory>
#include <vector>

// One property of the details pane's property panel, with its sub-properties.
class TPropsItem : public TPersistent {
public:
    TPropsItem() = default;

    int FID = 0;         // its position in its list when added
    QString FName;
    QString FValue;
    int FParentID = 0;   // 0 for a top-level property, else its parent's position
    std::vector<std::unique_ptr<TPropsItem>> FValueList;
    int FImageIndex = 0;
};

// The named properties (and their sub-properties) the property panel shows
// for the focused grid row. Invalid positions read as empty or 0.
class TPropsList : public TPersistent {
public:
    TPropsList() = default;

    // Appends a property; returns its position.
    int AddItem(const QString& Name, const QString& Value, int AImageIndex);
    // Appends a sub-property to property NameID; returns its position among
    // that property's subs, or -1 (adding nothing) for an invalid NameID.
    int AddSubItem(int NameID, const QString& Name, int AImageIndex, const QString& Value);
    QString GetItemName(int NameIndex) const;
    QString GetItemValue(int NameIndex) const;
    int GetItemImage(int NameIndex) const;
    QString GetSubName(int NameIndex, int SubIndex) const;
    QString GetSubValue(int NameIndex, int SubIndex) const;
    int CountNames() const { return static_cast<int>(ValueList.size()); }
    int CountSubs(int NameIndex) const;
    void Clear() { ValueList.clear(); }

    std::vector<std::unique_ptr<TPropsItem>> ValueList;

private:
    const TPropsItem* Item(int NameIndex) const;
    const TPropsItem* Sub(int NameIndex, int SubIndex) const;
};

// A value of an information topic, or the topic itself.
class TInfoPropItem : public TPersistent {
public:
    TInfoPropItem() = default;

    int FID = 0;
    QString FValue;
    int FParentID = 0;
    std::vector<std::unique_ptr<TInfoPropItem>> FValueList;
    int FImageIndex = 0;
};

// Information topics, each holding its values, with the same rules for
// invalid positions as TPropsList.
class TInfoProp : public TPersistent {
public:
    TInfoProp() = default;

    int AddTopic(const QString& Value, int AImageIndex);
    // -1, adding nothing, for an invalid TopicID.
    int AddTopicProp(int TopicID, const QString& Value, int AImageIndex);
    QString GetTopic(int TopicID) const;
    QString GetProperty(int TopicID, int PropID) const;
    int CountTopics() const { return static_cast<int>(ValueList.size()); }
    int CountProps(int TopicID) const;
    void Clear() { ValueList.clear(); }

    std::vector<std::unique_ptr<TInfoPropItem>> ValueList;

private:
    const TInfoPropItem* Topic(int TopicID) const;
};
