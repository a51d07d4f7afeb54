#pragma once

#include "core/persistent.h"

#include <memory>
#include <vector>

class TBasicObject;

// One pairing of a source object with a target object; either side may be
// missing. A record never owns its objects.
class TOrderItem : public TPersistent {
    Q_GADGET

public:
    TOrderItem() = default;
    TOrderItem(TBasicObject* ASource, TBasicObject* ATarget) : Source(ASource), Target(ATarget) {}

    // The object the record sorts by: its source, else its target.
    TBasicObject* Key() const;

    // List compare functions: negative, zero or positive. Both order by one
    // fixed collation without regard to case, so that a comparison lists
    // its objects alike on every machine and every run.
    // By "name owner" of named objects; 0 for anything else.
    static int SortOrderItemNameOwner(const TPersistent* Item1, const TPersistent* Item2);
    // Indexes by "type name", constraints by "type name", foreign keys by
    // key name; the type number compares as text (10 before 2). 0 for two
    // records of different kinds.
    static int SortOrderItemTypeName(const TPersistent* Item1, const TPersistent* Item2);

    TBasicObject* Source = nullptr;
    TBasicObject* Target = nullptr;
};

using TOrderItems = std::vector<std::unique_ptr<TOrderItem>>;

// Stable sorts of pairing records by the compare functions above: records
// that compare equal keep the order in which matching made them.
void SortOrderItems(TOrderItems& Items, int (*Compare)(const TPersistent*, const TPersistent*));
// As SortOrderItems with SortOrderItemNameOwner, building each record's text
// once: the top-level lists hold thousands of records.
void SortOrderItemsByNameOwner(TOrderItems& Items);
