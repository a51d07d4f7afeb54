#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMapName;
class TSchema;

// One data-type entry of a conversion's type map.
struct TDataItemMap {
    // The source type it applies to, lower case; a leading "*" makes it
    // match any source type that contains the rest.
    QString SrcName;
    QString NewName;          // the target type
    bool WantSize = false;    // the target type takes a size
    bool HasMaxSz = false;    // MaxValue is given
    int MaxValue = 0;         // negative: the source type's own maximum
    QString NewMaxSz;         // the target size, "-2" to derive it; may be empty
    QString NewMaxType;       // the type to use above the maximum
    int NewPrec = 0;          // -2 keeps or derives the source value
    int NewScale = 0;         // -2 keeps or derives the source value
};

// The data-type and function map of one conversion between two dialects.
// The schema that owns it sets OwnerSchema; the model's conversion hooks
// read it and warn through that schema's alerts.
class TDataMapList {
public:
    TDataMapList();
    ~TDataMapList();
    TDataMapList(const TDataMapList&) = delete;
    TDataMapList& operator=(const TDataMapList&) = delete;

    // Takes the entry over and answers it; nullptr adds nothing.
    TDataItemMap* Add(std::unique_ptr<TDataItemMap> Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    const TDataItemMap* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

    // Looks up a source type text: lower-cased, trimmed and cut before its
    // first "(", it is compared with each entry's source name in order (a
    // "*" entry matches when its remainder occurs in it). DataValue gets the
    // first match, or nullptr; the entry stays owned by the list.
    bool MapSrc(const QString& ASrcValue, const TDataItemMap*& DataValue) const;

    const TMapName* MapNames = nullptr;   // not owned; may be nullptr
    QStringList SchemaList;               // the owners of the conversion
    TSchema* OwnerSchema = nullptr;       // not owned

private:
    std::vector<std::unique_ptr<TDataItemMap>> FItems;
};
