// Pairing the objects of two lists, and the owner map that steers it.

#include "compare/compare_engine.h"

#include "core/name_quoting.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/mysql/mysql_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/project.h"

#include <QHash>

#include <deque>
#include <optional>

namespace {

// Keeps the list's items that are TBaseObject, in list order, and drops any other item from
// pairing. The taken flags and indexes built from this vector refer to its positions, not the
// list's.
std::vector<TBaseObject*> NamedObjects(const TBaseList* List)
{
    std::vector<TBaseObject*> objects;
    objects.reserve(static_cast<size_t>(List->Count()));
    for (int i = 0; i < List->Count(); ++i) {
        if (auto* object = dynamic_cast<TBaseObject*>(List->Items(i))) {
            objects.push_back(object);
        }
    }
    return objects;
}

// Objects not yet paired, in list order, found by a key: the first untaken
// object under a key is the first suitable one in list order, so "first
// match wins" holds without scanning the whole list for each object.
class TCandidates {
public:
    // Both callers add indexes in increasing order, which is what lets TakeFirst treat the front
    // of a key's deque as the earliest object in list order.
    void Add(const QString& Key, size_t Index) { FByKey[Key].push_back(Index); }
    // The untaken indexes under Key, first to last.
    template <class Accept>
    std::optional<size_t> TakeFirst(const QString& Key, const std::vector<bool>& Taken, Accept&& Suits)
    {
        auto found = FByKey.find(Key);
        if (found == FByKey.end()) {
            return std::nullopt;
        }
        std::deque<size_t>& indexes = found.value();
        // Taken indexes at the front are dropped for good, so later lookups under a busy key do
        // not rescan them. A taken index behind an untaken one stays in the deque and is only
        // skipped.
        while (!indexes.empty() && Taken[indexes.front()]) {
            indexes.pop_front();
        }
        for (size_t index : indexes) {
            // The index is not marked taken here. The caller sets Taken after using it, and until
            // then the same index can be returned again.
            if (!Taken[index] && Suits(index)) {
                return index;
            }
        }
        return std::nullopt;
    }

private:
    QHash<QString, std::deque<size_t>> FByKey;
};

// Appends an item with no target for each unpaired source, then an item with no source for each
// unpaired target, so sources come before targets among the leftovers.
void AddOneSided(const std::vector<TBaseObject*>& Sources, const std::vector<bool>& SourceTaken,
                 const std::vector<TBaseObject*>& Targets, const std::vector<bool>& TargetTaken, TOrderItems& Items)
{
    for (size_t i = 0; i < Sources.size(); ++i) {
        if (!SourceTaken[i]) {
            Items.push_back(std::make_unique<TOrderItem>(Sources[i], nullptr));
        }
    }
    for (size_t i = 0; i < Targets.size(); ++i) {
        if (!TargetTaken[i]) {
            Items.push_back(std::make_unique<TOrderItem>(nullptr, Targets[i]));
        }
    }
}

} // namespace

// A map that is switched on but holds no entries counts as inactive, so matching falls back to
// plain name and owner.
bool TCompareEngine::MapActive() const
{
    return FMapList && FMapList->Active() && FMapList->Count() > 0;
}

// Each target pairs with at most one source, and each source takes the first suitable untaken
// target in target list order. Leftover objects become one-sided items, and the whole list is then
// ordered by name and owner. Always returns true.
bool TCompareEngine::MatchObjects(TBaseList* SourceList, TBaseList* TargetList, TOrderItems& Items)
{
    const std::vector<TBaseObject*> sources = NamedObjects(SourceList);
    const std::vector<TBaseObject*> targets = NamedObjects(TargetList);
    std::vector<bool> sourceTaken(sources.size(), false);
    std::vector<bool> targetTaken(targets.size(), false);
    // Writes the configured owner into an object whose owner is empty, changing the object itself.
    // It runs before the owner is read for a key or a comparison, so the filled value takes part
    // in matching.
    const auto fillEmptyOwner = [](TBaseObject* Object, bool Active, const QString& Owner) {
        if (Active && Object->SortOWner().isEmpty()) {
            Object->SetOwner(Owner);
        }
    };

    TCandidates candidates;
    if (MapActive()) {
        for (size_t i = 0; i < targets.size(); ++i) {
            fillEmptyOwner(targets[i], FTgtEmptyOwnerActive, FTargetEmptyOwner);
            // With a map the key is the name alone, because the map may let owners differ; the
            // owner test is left to OwnersMatch on each candidate.
            candidates.Add(LowerCaseIf(targets[i]->SortName(), IgnoreMatchName), i);
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            TBaseObject* source = sources[i];
            fillEmptyOwner(source, FSrcEmptyOwnerActive, FSourceEmptyOwner);
            const QString sourceOwner = source->SortOWner();
            const auto found =
                candidates.TakeFirst(LowerCaseIf(source->SortName(), IgnoreMatchName), targetTaken, [&](size_t t) {
                    return OwnersMatch(sourceOwner, targets[t]->SortOWner(), FMapList.get(), IgnoreMatchName);
                });
            if (found) {
                Items.push_back(std::make_unique<TOrderItem>(source, targets[*found]));
                sourceTaken[i] = targetTaken[*found] = true;
            }
        }
    } else {
        const auto key = [this](const TBaseObject* Object) {
            const QString owner = IgnoreOwners ? QString() : LowerCaseIf(Object->SortOWner(), IgnoreMatchName);
            // The NUL keeps name and owner apart, so name "ab" with owner "c" and name "a" with
            // owner "bc" get different keys. With IgnoreOwners the owner part is empty and only
            // names must agree.
            return LowerCaseIf(Object->SortName(), IgnoreMatchName) + QChar(0) + owner;
        };
        for (size_t i = 0; i < targets.size(); ++i) {
            // Catalogs never get the empty owner filled in this branch; they still take part in
            // pairing with whatever owner they have.
            if (!dynamic_cast<TCatalog*>(targets[i])) {
                fillEmptyOwner(targets[i], FTgtEmptyOwnerActive, FTargetEmptyOwner);
            }
            candidates.Add(key(targets[i]), i);
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            TBaseObject* source = sources[i];
            if (!dynamic_cast<TCatalog*>(source)) {
                fillEmptyOwner(source, FSrcEmptyOwnerActive, FSourceEmptyOwner);
            }
            // Every candidate under this key already agrees on name and owner, so any untaken one
            // suits and the earliest wins.
            const auto found = candidates.TakeFirst(key(source), targetTaken, [](size_t) { return true; });
            if (found) {
                Items.push_back(std::make_unique<TOrderItem>(source, targets[*found]));
                sourceTaken[i] = targetTaken[*found] = true;
            }
        }
    }
    AddOneSided(sources, sourceTaken, targets, targetTaken, Items);
    SortOrderItemsByNameOwner(Items);
    return true;
}

// Pairs schemas the way MatchObjects pairs objects, but by a direct scan over the targets. The
// first untaken matching target wins, and leftovers become one-sided items. Always returns true.
bool TCompareEngine::MatchSchemas(TBaseList* SourceList, TBaseList* TargetList, TOrderItems& Items)
{
    const std::vector<TBaseObject*> sources = NamedObjects(SourceList);
    const std::vector<TBaseObject*> targets = NamedObjects(TargetList);
    std::vector<bool> sourceTaken(sources.size(), false);
    std::vector<bool> targetTaken(targets.size(), false);
    // Database schemas are few: a plain scan keeps the map's rules simple.
    if (MapActive()) {
        for (size_t i = 0; i < sources.size(); ++i) {
            for (size_t t = 0; t < targets.size(); ++t) {
                // SchemaNamesMatch applies the map to the schema names themselves; owners are not
                // consulted in this branch.
                if (!targetTaken[t] && SchemaNamesMatch(sources[i]->SortName(), targets[t]->SortName())) {
                    Items.push_back(std::make_unique<TOrderItem>(sources[i], targets[t]));
                    sourceTaken[i] = targetTaken[t] = true;
                    break;
                }
            }
        }
    } else {
        const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
        // Case is ignored here according to the compare options' IgnoreObjectNameCase, not
        // IgnoreMatchName as in MatchObjects. With no options, names compare case-sensitively.
        const bool ignoreCase = compare && compare->IgnoreObjectNameCase;
        const auto fillEmptyOwner = [](TBaseObject* Object, bool Active, const QString& Owner) {
            if (Active && Object->SortOWner().isEmpty()) {
                Object->SetOwner(Owner);
            }
        };
        for (TBaseObject* target : targets) {
            fillEmptyOwner(target, FTgtEmptyOwnerActive, FTargetEmptyOwner);
            // Clearing each target's owner lasts beyond this call. Source owners are not cleared
            // but are compared as empty below, so both sides agree.
            if (IgnoreOwners) {
                target->SetOwner(QString());
            }
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            TBaseObject* source = sources[i];
            fillEmptyOwner(source, FSrcEmptyOwnerActive, FSourceEmptyOwner);
            const QString name = LowerCaseIf(source->SortName(), ignoreCase);
            const QString owner = IgnoreOwners ? QString() : LowerCaseIf(source->SortOWner(), ignoreCase);
            for (size_t t = 0; t < targets.size(); ++t) {
                if (!targetTaken[t] && LowerCaseIf(targets[t]->SortName(), ignoreCase) == name &&
                    LowerCaseIf(targets[t]->SortOWner(), ignoreCase) == owner) {
                    Items.push_back(std::make_unique<TOrderItem>(source, targets[t]));
                    sourceTaken[i] = targetTaken[t] = true;
                    break;
                }
            }
        }
    }
    AddOneSided(sources, sourceTaken, targets, targetTaken, Items);
    SortOrderItemsByNameOwner(Items);
    return true;
}

// Decides whether a source owner may pair with a target owner. A map entry for the source owner
// decides alone: with SALES mapped to DBO, SALES matches DBO but no longer matches SALES. Owners
// with no entry must be equal.
bool TCompareEngine::OwnersMatch(QString SourceOwner, QString TargetOwner, const TMapList* MapList,
                                 bool IgnoreCase) const
{
    if (IgnoreOwners) {
        return true;
    }
    if (StripMapQuotes) {
        SourceOwner = RemoveDoubleQuotes(SourceOwner);
        TargetOwner = RemoveDoubleQuotes(TargetOwner);
    }
    const QString source = LowerCaseIf(SourceOwner, IgnoreCase);
    const QString target = LowerCaseIf(TargetOwner, IgnoreCase);
    if (!MapList || MapList->Count() == 0) {
        return source == target;
    }
    const QString mapped = MappedOwner(SourceOwner, MapList, IgnoreCase);
    return mapped.isEmpty() ? source == target : mapped == target;
}

// Returns the target name of the first map entry whose source name equals the owner. It is
// lower-cased when IgnoreCase is set, so it compares with a lower-cased target. Returns empty when
// there is no entry or no map.
QString TCompareEngine::MappedOwner(const QString& SourceOwner, const TMapList* MapList, bool IgnoreCase) const
{
    if (!MapList) {
        return {};
    }
    const QString source = LowerCaseIf(SourceOwner, IgnoreCase);
    for (int i = 0; i < MapList->Count(); ++i) {
        const TMapItem* item = MapList->GetItem(i);
        if (LowerCaseIf(item->SourceName(), IgnoreCase) == source) {
            return LowerCaseIf(item->TargetName(), IgnoreCase);
        }
    }
    return {};
}

// Every entry for the source name is tried, so one schema may map to several targets. A name with
// entries matches only their targets, and a name without entries matches itself. Example with A to
// B and A to C: A matches B and C but not A, while D matches only D.
bool TCompareEngine::SchemaNamesMatch(const QString& SourceName, const QString& TargetName) const
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool ignoreCase = compare && compare->IgnoreObjectNameCase;
    const QString source = LowerCaseIf(SourceName, ignoreCase);
    const QString target = LowerCaseIf(TargetName, ignoreCase);
    bool mapped = false;
    // The Active flag is not read here; MatchSchemas calls this only when the map is active.
    for (int i = 0; FMapList && i < FMapList->Count(); ++i) {
        const TMapItem* item = FMapList->GetItem(i);
        if (LowerCaseIf(item->SourceName(), ignoreCase) == source) {
            if (LowerCaseIf(item->TargetName(), ignoreCase) == target) {
                return true;
            }
            mapped = true;
        }
    }
    return !mapped && source == target;
}

void TCompareEngine::ValidateMapping()
{
    // The tablespace step comes before the Active check, so it needs only an Oracle target and the
    // script option, whether or not the map is switched on.
    if (dynamic_cast<TOracleSchema*>(FTargetSchema)) {
        const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
        if (script && script->AutoMapTablespaces) {
            MapSourceTablespaces();
        }
    }
    if (!FMapList || !FMapList->Active()) {
        return;
    }
    // Between two MySQL schemas, entries are not checked against existing owners.
    if (dynamic_cast<TMySQLSchema*>(FSourceSchema) && dynamic_cast<TMySQLSchema*>(FTargetSchema)) {
        return;
    }
    // Entries naming an owner that is gone are left out of this comparison
    // only: the project's map keeps them, so that a schema that is back next
    // time maps as the user set it up.
    int i = 0;
    // The index advances only when the entry is kept, because Delete shifts the next entry into
    // position i.
    while (i < FMapList->Count()) {
        const TMapItem* item = FMapList->GetItem(i);
        // The source side is checked first, so an entry whose owners are missing on both sides
        // raises only the source alert.
        if (!OwnerExists(item->SourceName(), false)) {
            FSourceSchema->SchemaAlerts()->AddAlert(
                esWarning, QStringLiteral("Source Schema Mapping change"),
                QStringLiteral("The source schema no longer has \"") + item->SourceName() +
                    QStringLiteral("\" and the associated mapping has been ignored"));
            FMapList->Delete(i);
        } else if (!OwnerExists(item->TargetName(), true)) {
            FTargetSchema->SchemaAlerts()->AddAlert(
                esWarning, QStringLiteral("Source Schema Mapping change"),
                QStringLiteral("The target schema no longer has \"") + item->TargetName() +
                    QStringLiteral("\" and the associated mapping has been ignored"));
            FMapList->Delete(i);
        } else {
            ++i;
        }
    }
}

// Looks the name up among the owners of one side: SQL Server by its schema list, Oracle by its
// schema name list, and other TBaseSchema by its users. A schema of none of these kinds has no
// list, so the answer is false.
bool TCompareEngine::OwnerExists(const QString& Name, bool TargetSide) const
{
    const TSchema* schema = TargetSide ? FTargetSchema : FSourceSchema;
    const TBaseList* list = nullptr;
    if (const auto* sqlServer = dynamic_cast<const TSQLSvrSchema*>(schema)) {
        list = sqlServer->Schemas();
    } else if (const auto* oracle = dynamic_cast<const TOracleSchema*>(schema)) {
        // The returned list is owned here and freed on return. Entries are compared exactly with
        // the lower-cased name, so only entries already in lower case can match.
        const std::unique_ptr<TStringList> owners = oracle->GetSchemaList();
        const QString lower = Name.toLower();
        for (int i = 0; owners && i < owners->Count(); ++i) {
            if (owners->Strings(i) == lower) {
                return true;
            }
        }
        return false;
    } else if (const auto* base = dynamic_cast<const TBaseSchema*>(schema)) {
        list = base->Users();
    }
    for (int i = 0; list && i < list->Count(); ++i) {
        const auto* object = dynamic_cast<const TBasicObject*>(list->Items(i));
        // Display names are compared exactly, with no case folding, unlike the Oracle branch.
        if (object && object->DisplayName() == Name) {
            return true;
        }
    }
    return false;
}

// For an Oracle source, sets MappedTablespace on each Oracle table and on its LOB columns,
// indexes, constraint indexes and partitions. The value is the DefaultSchema of the target user
// that the owner maps to, or the object's own tablespace when no user is found. A source with no
// users changes nothing.
void TCompareEngine::MapSourceTablespaces()
{
    auto* source = dynamic_cast<TOracleSchema*>(FSourceSchema);
    if (!source || !source->Users() || source->Users()->Count() == 0) {
        return;
    }
    TBaseList* tables = source->Tables();
    for (int t = 0; tables && t < tables->Count(); ++t) {
        auto* table = dynamic_cast<TOracleTable*>(tables->Items(t));
        if (!table) {
            continue;
        }
        const QString owner = table->SortOWner();
        // Tables and their LOB columns use the table's owner. Indexes use their own OwnerOwner and
        // partitions their own owner, and either may differ from the table's owner.
        table->MappedTablespace = TargetTablespaceFor(owner, table->FileGroup());
        for (int c = 0; c < table->Columns()->Count(); ++c) {
            auto* column = dynamic_cast<TOracleColumn*>(table->Columns()->Items(c));
            if (column && column->Lob()) {
                column->Lob()->MappedTablespace = TargetTablespaceFor(owner, column->Lob()->Tablespace);
            }
        }
        for (int i = 0; i < table->Indexes()->Count(); ++i) {
            if (auto* index = dynamic_cast<TOracleIndex*>(table->Indexes()->Items(i))) {
                index->MappedTablespace = TargetTablespaceFor(index->OwnerOwner, index->IndexGroup());
            }
        }
        for (int k = 0; table->Constraints() && k < table->Constraints()->Count(); ++k) {
            auto* constraint = dynamic_cast<TOracleConstraint*>(table->Constraints()->Items(k));
            if (constraint && constraint->Indexed()) {
                TOracleIndex* index = constraint->Indexed();
                index->MappedTablespace = TargetTablespaceFor(index->OwnerOwner, index->IndexGroup());
            }
        }
        for (int p = 0; table->Partitions() && p < table->Partitions()->Count(); ++p) {
            if (auto* partition = dynamic_cast<TOraclePartition*>(table->Partitions()->Items(p))) {
                partition->MappedTablespace = TargetTablespaceFor(partition->SortOWner(), partition->Tablespace);
            }
        }
    }
}

// Example: owner SCOTT with an entry SCOTT to HR gives HR, which QuoteOracleName quotes. The
// target user matching it by SameText supplies its DefaultSchema. The given tablespace comes back
// when the target is not Oracle, has no users, the owner is empty, quoting yields nothing or no
// user matches.
QString TCompareEngine::TargetTablespaceFor(const QString& Owner, const QString& Tablespace) const
{
    const auto* target = dynamic_cast<const TOracleSchema*>(FTargetSchema);
    if (!target || !target->Users() || target->Users()->Count() == 0 || Owner.isEmpty()) {
        return Tablespace;
    }
    QString mapped = Owner;
    // The map is read even when inactive, and the first entry whose source name matches wins; with
    // no entry the owner itself is looked up.
    for (int i = 0; FMapList && i < FMapList->Count(); ++i) {
        if (SameText(FMapList->GetItem(i)->SourceName(), Owner)) {
            mapped = FMapList->GetItem(i)->TargetName();
            break;
        }
    }
    const QString quoted = QuoteOracleName(mapped);
    if (quoted.isEmpty()) {
        return Tablespace;
    }
    for (int i = 0; i < target->Users()->Count(); ++i) {
        const auto* user = dynamic_cast<const TOracleUser*>(target->Users()->Items(i));
        if (user && SameText(user->Name(), quoted)) {
            return user->DefaultSchema;
        }
    }
    return Tablespace;
}

// Translates an owner name in place between the two sides. For a target, a source name found in
// the map becomes its target name; otherwise a target name becomes its source name. Names with no
// entry stay as they are.
void TCompareEngine::MapObjectOwner(TPersistent* Sender, QString& AOwner, bool IsTgt) const
{
    Q_UNUSED(Sender);
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // Only SQL Server and Oracle compare options blank the owner when owners are ignored; with
    // other options the owner goes on to the map.
    const bool serverOptions =
        dynamic_cast<const TSQLSvrCompareOptions*>(compare) || dynamic_cast<const TOraBaseCompareOptions*>(compare);
    if (serverOptions && IgnoreOwners) {
        AOwner.clear();
        return;
    }
    if (!FMappingActive || !FMapList) {
        return;
    }
    const QString owner = LowerCaseIf(AOwner, IgnoreNameCase);
    if (IsTgt) {
        for (int i = 0; i < FMapList->Count(); ++i) {
            if (LowerCaseIf(FMapList->GetItem(i)->SourceName(), IgnoreNameCase) == owner) {
                AOwner = FMapList->GetItem(i)->TargetName();
                return;
            }
        }
        return;
    }
    // The reverse lookup scans from the last entry, so when several entries share a target name
    // the last one's source name is used. The replacement keeps the entry's own case even when
    // matching ignored case.
    for (int i = FMapList->Count() - 1; i >= 0; --i) {
        if (LowerCaseIf(FMapList->GetItem(i)->TargetName(), IgnoreNameCase) == owner) {
            AOwner = FMapList->GetItem(i)->SourceName();
            return;
        }
    }
}
