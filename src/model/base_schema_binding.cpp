#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/conversion_alert.h"
#include "model/foreign_key.h"
#include "model/udt.h"

#include <QHash>

#include <algorithm>
#include <bit>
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
    explicit TBindingSlots(size_t Count) : FSlots(std::bit_ceil(std::max<size_t>(2 * Count, 2))) {}

    void File(size_t Hash, quint32 Tag, quint32 Place)
    {
        size_t at = Hash & Mask();
        while (FSlots[at].PlaceAfter != 0) {
            at = (at + 1) & Mask();
        }
        FSlots[at] = TSlot{Tag, Place + 1};
    }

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
class TBindingTargets {
public:
    explicit TBindingTargets(const std::vector<TBaseTable*>& Tables) : FTables(Tables) {}

    TBaseTable* ByID(int ID)
    {
        if (!FByID) {
            FByID.emplace(FTables.size());
            for (size_t i = 0; i < FTables.size(); ++i) {
                const int tableID = FTables[i]->ID();
                FByID->File(BindingIDHash(tableID), static_cast<quint32>(tableID), static_cast<quint32>(i));
            }
        }
        // The tag is the whole ID: a matching tag is the table.
        const qint64 place = FByID->Find(BindingIDHash(ID), static_cast<quint32>(ID), [](quint32) { return true; });
        return place < 0 ? nullptr : FTables[static_cast<size_t>(place)];
    }

    TBaseTable* ByName(const QString& Name, const QString& Owner)
    {
        if (!FByName) {
            FileNames();
        }
        const size_t hash = BindingNameHash(Name, Owner);
        const qint64 place = FByName->Find(hash, static_cast<quint32>(hash), [&](quint32 Place) {
            const TFiledName& filed = FNames[Place];
            return QStringView(filed.Chars, filed.NameSize) == Name &&
                   QStringView(filed.Chars + filed.NameSize, filed.OwnerSize) == Owner;
        });
        return place < 0 ? nullptr : FTables[static_cast<size_t>(place)];
    }

private:
    // A table's name and, right after it, its owner, as copied into a block.
    struct TFiledName {
        const char16_t* Chars = nullptr;
        qsizetype NameSize = 0;
        qsizetype OwnerSize = 0;
    };

    static size_t BindingNameHash(QStringView Name, QStringView Owner) { return qHashMulti(0, Name, Owner); }

    // The names are copied into blocks as they are filed, so that a look-up
    // compares characters that lie together instead of following each
    // table's strings through the heap.
    void FileNames()
    {
        FByName.emplace(FTables.size());
        FNames.reserve(FTables.size());
        for (size_t i = 0; i < FTables.size(); ++i) {
            const QString name = FTables[i]->Name();
            const QString owner = FTables[i]->Owner();
            char16_t* chars = Room(name.size() + owner.size());
            std::copy_n(reinterpret_cast<const char16_t*>(name.constData()), name.size(), chars);
            std::copy_n(reinterpret_cast<const char16_t*>(owner.constData()), owner.size(), chars + name.size());
            FNames.push_back({chars, name.size(), owner.size()});
            const size_t hash = BindingNameHash(name, owner);
            FByName->File(hash, static_cast<quint32>(hash), static_cast<quint32>(i));
        }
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

    const std::vector<TBaseTable*>& FTables;
    std::optional<TBindingSlots> FByID;
    std::optional<TBindingSlots> FByName;
    std::vector<TFiledName> FNames;   // by place in FTables
    std::vector<std::unique_ptr<char16_t[]>> FBlocks;
    qsizetype FBlockSize = 0;
    qsizetype FBlockUsed = 0;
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
    for (const TBaseTable* table : schemaTables) {
        const TBaseList& keys = *table->ForeignKeys();
        for (int k = 0; k < keys.Count(); ++k) {
            if (auto* key = keys.ItemAs<TForeignKey>(k)) {
                // Keys loaded by names (as Oracle's are) carry no table ID.
                key->RefTable = key->RefConstraintName.isEmpty()
                    ? targets.ByID(key->RefTableID)
                    : targets.ByName(key->RefTableName, key->RefTableOwner);
            }
        }
    }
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
