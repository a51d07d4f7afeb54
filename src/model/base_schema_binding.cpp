#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/conversion_alert.h"
#include "model/foreign_key.h"
#include "model/udt.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// The first item of each key, as a scan from the top would find it.
template <class TKey, class TItem>
void KeepFirst(QHash<TKey, TItem*>& Map, const TKey& Key, TItem* Item)
{
    if (!Map.contains(Key)) {
        Map.insert(Key, Item);
    }
}

// Places in a list filed by a hash, with open addressing in one array made
// at once, where a hash map grows by many small allocations as it fills.
// Each slot keeps a 32-bit tag beside the place, so that most mismatches
// are told without reading the item. A place filed after another of the
// same hash lies further along the probe, so the first filed is met first.
class TBindingSlots {
public:
    // At most two thirds full, and never full: a probe always ends. Kept
    // small, as the look-ups read it at random.
    explicit TBindingSlots(size_t Count) : FSlots(std::bit_ceil(std::max<size_t>(Count + Count / 2, 2))) {}

    void File(size_t Hash, quint32 Tag, quint32 Place)
    {
        size_t at = Hash & Mask();
        while (FSlots[at].PlaceAfter != 0) {
            at = (at + 1) & Mask();
        }
        FSlots[at] = TSlot{Tag, Place + 1};
    }

    // Starts reading the slot where Hash is filed or looked up, so that a
    // group's misses overlap instead of following one another.
    void Prefetch(size_t Hash) const { __builtin_prefetch(&FSlots[Hash & Mask()]); }

    // The first place filed under Hash and Tag that Matches accepts; -1.
    template <class TMatches>
    qint64 Find(size_t Hash, quint32 Tag, const TMatches& Matches) const
    {
        for (size_t at = Hash & Mask(); FSlots[at].PlaceAfter != 0; at = (at + 1) & Mask()) {
            const TSlot& slot = FSlots[at];
            if (slot.Tag == Tag && Matches(slot.PlaceAfter - 1)) {
                return slot.PlaceAfter - 1;
            }
        }
        return -1;
    }

    // The first place filed under Hash and Tag, unchecked; -1.
    qint64 FirstTagged(size_t Hash, quint32 Tag) const
    {
        return Find(Hash, Tag, [](quint32) { return true; });
    }

private:
    struct TSlot {
        quint32 Tag = 0;
        quint32 PlaceAfter = 0;   // the place plus one; 0 for an empty slot
    };
    size_t Mask() const { return FSlots.size() - 1; }

    std::vector<TSlot> FSlots;
};

// Spreads consecutive IDs over the slots (Fibonacci hashing).
size_t BindingIDHash(int ID)
{
    return static_cast<size_t>((static_cast<quint64>(static_cast<quint32>(ID)) * 0x9E3779B97F4A7C15ULL) >> 32);
}

// The tables a schema's keys may refer to, by ID and by name and owner: the
// first table of each, as a scan from the top would find it. Each look-up is
// made on its first use, so that binding costs the same per key at any
// schema size and a schema whose keys all carry IDs never hashes a name.
// A look-up is asked for in two steps: Prepare starts reading the slot a
// hash leads to, and the find then reads it; a caller that prepares a group
// of look-ups before finding them has their misses overlap.
class TBindingTargets {
public:
    explicit TBindingTargets(const std::vector<TBaseTable*>& Tables) : FTables(Tables) {}

    static size_t IDHash(int ID) { return BindingIDHash(ID); }
    static size_t NameHash(QStringView Name, QStringView Owner) { return qHashMulti(0, Name, Owner); }

    // Whether the look-up by name (or by ID) is made: making it reads every
    // table's name and owner (or ID), and reading an owner may fail.
    bool Made(bool ByName) const { return ByName ? FByName.has_value() : FByID.has_value(); }

    void PrepareID(size_t Hash)
    {
        if (!FByID) {
            FileIDs();
        }
        FByID->Prefetch(Hash);
    }

    void PrepareName(size_t Hash)
    {
        if (!FByName) {
            FileNames();
        }
        FByName->Prefetch(Hash);
    }

    // Once a prepared slot has been read: starts reading the filed name it
    // leads to, which the find by name compares next. (A find by ID is done
    // at its slot.)
    void PrepareFiledName(size_t Hash) const
    {
        const qint64 place = FByName->FirstTagged(Hash, static_cast<quint32>(Hash));
        if (place >= 0) {
            __builtin_prefetch(&FNames[static_cast<size_t>(place)]);
        }
    }

    // The table of ID, whose IDHash is Hash, after PrepareID.
    TBaseTable* ByID(int ID, size_t Hash) const
    {
        // The tag is the whole ID: a matching tag is the table.
        const qint64 place = FByID->FirstTagged(Hash, static_cast<quint32>(ID));
        return place < 0 ? nullptr : FTables[static_cast<size_t>(place)];
    }

    // The table of Name and Owner, whose NameHash is Hash, after PrepareName.
    TBaseTable* ByName(const QString& Name, const QString& Owner, size_t Hash) const
    {
        const qint64 place = FByName->Find(Hash, static_cast<quint32>(Hash), [&](quint32 Place) {
            const TFiledName& filed = FNames[Place];
            return QStringView(filed.Chars, filed.NameSize) == Name &&
                   QStringView(filed.Chars + filed.NameSize, filed.OwnerSize) == Owner;
        });
        return place < 0 ? nullptr : FNames[static_cast<size_t>(place)].Table;
    }

private:
    // A table's name and, right after it, its owner, as copied into a block,
    // beside the table: a look-up reads one record.
    struct TFiledName {
        const char16_t* Chars = nullptr;
        TBaseTable* Table = nullptr;
        quint32 NameSize = 0;
        quint32 OwnerSize = 0;
    };

    void FileIDs()
    {
        FByID.emplace(FTables.size());
        for (size_t i = 0; i < FTables.size(); ++i) {
            const int tableID = FTables[i]->ID();
            FByID->File(BindingIDHash(tableID), static_cast<quint32>(tableID), static_cast<quint32>(i));
        }
    }

    // The names are copied into blocks as they are filed, so that a look-up
    // compares characters that lie together instead of following each
    // table's strings through the heap. Each table's slot is filed a few
    // tables after its name was hashed, with its read started meanwhile.
    void FileNames()
    {
        FByName.emplace(FTables.size());
        FNames.reserve(FTables.size());
        constexpr size_t Ahead = 8;
        std::array<size_t, Ahead> hashes{};
        for (size_t i = 0; i < FTables.size(); ++i) {
            if (i >= Ahead) {
                FileName(i - Ahead, hashes[i % Ahead]);
            }
            const QString name = FTables[i]->Name();
            const QString owner = FTables[i]->Owner();
            if (name.size() > MaxNameSize || owner.size() > MaxNameSize) {
                throw std::runtime_error("a table name or owner is too long to bind keys by");
            }
            char16_t* chars = Room(name.size() + owner.size());
            std::copy_n(reinterpret_cast<const char16_t*>(name.constData()), name.size(), chars);
            std::copy_n(reinterpret_cast<const char16_t*>(owner.constData()), owner.size(), chars + name.size());
            FNames.push_back(
                {chars, FTables[i], static_cast<quint32>(name.size()), static_cast<quint32>(owner.size())});
            hashes[i % Ahead] = NameHash(name, owner);
            FByName->Prefetch(hashes[i % Ahead]);
        }
        for (size_t i = FTables.size() > Ahead ? FTables.size() - Ahead : 0; i < FTables.size(); ++i) {
            FileName(i, hashes[i % Ahead]);
        }
    }

    void FileName(size_t Place, size_t Hash)
    {
        FByName->File(Hash, static_cast<quint32>(Hash), static_cast<quint32>(Place));
    }

    // Room for Count characters in the last block, or in a new one.
    char16_t* Room(qsizetype Count)
    {
        if (FBlocks.empty() || FBlockUsed + Count > FBlockSize) {
            FBlockSize = std::max(BlockChars, Count);
            FBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(FBlockSize)));
            FBlockUsed = 0;
        }
        char16_t* room = FBlocks.back().get() + FBlockUsed;
        FBlockUsed += Count;
        return room;
    }

    static constexpr qsizetype BlockChars = 16 * 1024;
    static constexpr qsizetype MaxNameSize = std::numeric_limits<quint32>::max();

    const std::vector<TBaseTable*>& FTables;
    std::optional<TBindingSlots> FByID;
    std::optional<TBindingSlots> FByName;
    std::vector<TFiledName> FNames;   // by place in FTables
    std::vector<std::unique_ptr<char16_t[]>> FBlocks;
    qsizetype FBlockSize = 0;
    qsizetype FBlockUsed = 0;
};

// Keys waiting for their tables: a group's look-ups are prepared as the keys
// are read and found together once the group is full.
class TPendingKeys {
public:
    explicit TPendingKeys(TBindingTargets& Targets) : FTargets(Targets) {}

    void Add(TForeignKey* Key)
    {
        // Keys loaded by names (as Oracle's are) carry no table ID.
        const bool byName = !Key->RefConstraintName.isEmpty();
        const size_t hash = byName ? TBindingTargets::NameHash(Key->RefTableName, Key->RefTableOwner)
                                   : TBindingTargets::IDHash(Key->RefTableID);
        if (!FTargets.Made(byName)) {
            // Should making the look-up fail, the keys read before it stay
            // bound, as they were when each key was bound as it was read.
            Bind();
        }
        if (byName) {
            FTargets.PrepareName(hash);
        } else {
            FTargets.PrepareID(hash);
        }
        FGroup[FFilled++] = {Key, hash, byName};
        if (FFilled == GroupSize) {
            Bind();
        }
    }

    // Binds the keys of the group so far: the slots of the keys by name, by
    // now read, start the reads of their filed names before any key is found.
    void Bind()
    {
        for (size_t i = 0; i < FFilled; ++i) {
            if (FGroup[i].ByName) {
                FTargets.PrepareFiledName(FGroup[i].Hash);
            }
        }
        for (size_t i = 0; i < FFilled; ++i) {
            const TPending& pending = FGroup[i];
            TForeignKey& key = *pending.Key;
            key.RefTable = pending.ByName ? FTargets.ByName(key.RefTableName, key.RefTableOwner, pending.Hash)
                                          : FTargets.ByID(key.RefTableID, pending.Hash);
        }
        FFilled = 0;
    }

private:
    struct TPending {
        TForeignKey* Key = nullptr;
        size_t Hash = 0;
        bool ByName = false;
    };
    static constexpr size_t GroupSize = 16;

    TBindingTargets& FTargets;
    std::array<TPending, GroupSize> FGroup{};
    size_t FFilled = 0;
};

} // namespace

void TBaseSchema::SetFK(TPersistent*)
{
    // A fault in one schema's data must not stop the conversion or load
    // that binds it; whatever was bound stays bound, and the alert says what
    // was not.
    try {
        BindForeignKeys();
        AssignUDTToObjects(true);
    } catch (const std::runtime_error& e) {
        AddBindingError(this, e);
    }
}

void TBaseSchema::BindForeignKeys()
{
    const TBaseList* tables = GetTables();
    if (!tables) {
        return;
    }
    std::vector<TBaseTable*> schemaTables;
    schemaTables.reserve(static_cast<size_t>(tables->Count()));
    for (int i = 0; i < tables->Count(); ++i) {
        if (auto* table = tables->ItemAs<TBaseTable>(i)) {
            schemaTables.push_back(table);
        }
    }
    TBindingTargets targets(schemaTables);
    TPendingKeys pending(targets);
    for (const TBaseTable* table : schemaTables) {
        const TBaseList& keys = *table->ForeignKeys();
        for (int k = 0; k < keys.Count(); ++k) {
            if (auto* key = keys.ItemAs<TForeignKey>(k)) {
                pending.Add(key);
            }
        }
    }
    pending.Bind();
}

bool TBaseSchema::AssignUDTToObjects(bool KeepUDT)
{
    const TBaseList* tables = GetTables();
    if (!KeepUDT || !tables) {
        return true;
    }
    QHash<int, TUDT*> types;
    for (int i = 0; i < FUDTs->Count(); ++i) {
        if (auto* udt = FUDTs->ItemAs<TUDT>(i)) {
            KeepFirst(types, udt->ID(), udt);
        }
    }
    // No column can take a type: the walk over every table's columns, long
    // out of the processor's caches, would change nothing.
    if (types.isEmpty()) {
        return true;
    }
    for (int i = 0; i < tables->Count(); ++i) {
        const auto* table = tables->ItemAs<TBaseTable>(i);
        if (!table) {
            continue;
        }
        const TBaseList& columns = *table->Columns();
        for (int c = 0; c < columns.Count(); ++c) {
            auto* column = columns.ItemAs<TColumn>(c);
            if (column && column->UDTType >= 0 && types.contains(column->UDTType)) {
                column->UDT = types.value(column->UDTType);
            }
        }
    }
    return true;
}
