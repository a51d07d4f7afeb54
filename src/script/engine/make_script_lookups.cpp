/*
 * Answers the make-script engine's look-ups on the make list and on both schemas through hash
 * indexes that Lookups builds on demand. Every key joins a kind, a name (lower-cased when
 * object-name case is ignored) and an owner mapped into the target's naming, so a source object
 * and its target counterpart meet under one key. The make-list indexes grow as items are appended,
 * while the schema and dependency indexes are built once per index set; ResetLookups discards them
 * all. SimilarName compares whole names by their American Soundex codes.
 */
#include "script/engine/make_script_lookups.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/dependency.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "project/map_list.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <algorithm>
#include <iterator>

namespace {

// Separates the parts of a look-up key so they cannot run together: kind 1 with name "2x" and kind
// 12 with name "x" give different keys.
const QChar KeySeparator(1);

// Yields nullptr for a schema that is not a TBaseSchema; indexSchema then indexes nothing for that
// side.
TBaseSchema* AsBaseSchema(TSchema* Schema)
{
    return dynamic_cast<TBaseSchema*>(Schema);
}

// The object lists a look-up by kind searches.
TBaseList* ListOfKind(const TBaseSchema& Schema, TObjectType Kind)
{
    // Kinds not listed here give nullptr, which the loops below treat as an empty list.
    switch (Kind) {
    case otTable:
        return Schema.Tables();
    case otView:
        return Schema.Views();
    case otSP:
        return Schema.Procedures();
    case otFunction:
        return Schema.Functions();
    case otUDT:
        return Schema.UDTs();
    case otUser:
        return Schema.Users();
    case otRole:
        return Schema.Roles();
    case otCatalog:
        return Schema.Catalogs();
    case otSynonym:
        return Schema.Synonyms();
    default:
        return nullptr;
    }
}

// The kinds indexed by name. ExistsInTarget and FindSourceObjectOfKind answer false or nullptr for
// any other kind without searching. Catalogs are indexed by name but not by identifier.
constexpr TObjectType KindsByName[] = {otTable, otView, otSP,   otFunction, otUDT,
                                       otUser,  otRole, otCatalog, otSynonym};
bool KindSearched(TObjectType Kind)
{
    return std::find(std::begin(KindsByName), std::end(KindsByName), Kind) != std::end(KindsByName);
}

// The lists searched by identifier, in the order of the search.
constexpr TObjectType KindsByID[] = {otTable, otView, otSP, otFunction, otUDT, otUser, otRole, otSynonym};

// A table result changed only in sub-properties, with no forced recreate. IsRebuilt does not count
// such a table as rebuilt.
bool ChangesOnlySubProperties(const TCompareResult& Result)
{
    return Result.SubPropertyModified && !Result.FForceTableRecreate && !Result.ColumnModified &&
           !Result.ConstraintModified && !Result.IndexModified && !Result.CheckConstraintModified &&
           !Result.DefinitionModified;
}

// Whether a column's name is one of the names of a comma-terminated list,
// both compared in lower case.
bool NamedInList(const QString& Name, const QString& List)
{
    // Example: Name "Id" and List "name,id," give the needle "id," and the haystack ",name,id,".
    // That contains ",id,", so the result is true; the name "d" would look for ",d," and fail.
    const QString needle = Name.toLower() + QLatin1Char(',');
    const QString haystack = QLatin1Char(',') + List.toLower();
    return haystack.contains(QLatin1Char(',') + needle);
}

// The "Indexes" group of a table result has no differences, or lists Item
// as unchanged on the given side.
bool IndexUnchangedInResult(const TCompareResult& Result, const TBasicObject* Item, bool BySource)
{
    // Only the first "Indexes" group is examined, because the loop returns inside it. A result
    // with no such group counts as unchanged.
    const TBaseList* groups = Result.Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        if (!group || group->ObjectType != QLatin1String("Indexes") || !group->Results()) {
            continue;
        }
        // True as soon as Item appears unchanged on the chosen side; otherwise true only when no
        // child of the group differs.
        bool differs = false;
        for (int r = 0; r < group->Results()->Count(); ++r) {
            const TCompareResult* child = group->Result(r);
            if (!child) {
                continue;
            }
            if ((BySource ? child->Source() : child->Target()) == Item && child->Status == osSame) {
                return true;
            }
            differs = differs || child->Status != osSame;
        }
        return !differs;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Keys and indexes

QString TMakeScriptEngine::MapOwnerName(const QString& Owner, bool IgnoreCase, bool AsSource) const
{
    // With owners ignored, keys carry no owner part at all.
    if (IgnoreOwners()) {
        return {};
    }
    // Without a project or map list the owner comes back without the trailing "."; both sides then
    // get that same form, so keys still match each other.
    const TMapList* map = FProject ? FProject->MapList() : nullptr;
    if (!map) {
        return Owner;
    }
    // Both sides meet in the target's naming, as the comparison paired
    // them: a source owner goes through the map, a target owner stays.
    return (AsSource ? map->MappedTargetValue(Owner, IgnoreCase) : Owner) + QLatin1Char('.');
}

// Owners are mapped with IgnoreCase false, so they compare case-sensitively even when names are
// folded. Example: a source table "Orders" of owner "src", mapped to "dbo", gets the same key as
// the target table "Orders" of "dbo".
QString TMakeScriptEngine::ObjectKey(int Kind, const TBaseObject* Object, bool AsSource) const
{
    const QString name = IgnoreObjectNameCase() ? Object->Name().toLower() : Object->Name();
    return QString::number(Kind) + KeySeparator + name + KeySeparator +
           MapOwnerName(Object->Owner(), false, AsSource);
}

// The next Lookups call rebuilds every index from the current make list, schemas and dependency
// list.
void TMakeScriptEngine::ResetLookups()
{
    FLookups.reset();
}

// Returns the indexes, first bringing the make-list ones up to date and building the schema and
// dependency ones if this index set lacks them.
TMakeScriptEngine::TLookups& TMakeScriptEngine::Lookups()
{
    if (!FLookups) {
        FLookups = std::make_unique<TLookups>();
    }
    TLookups& lookups = *FLookups;
    // MakeIndexed counts the items already indexed, so each call indexes only newly appended
    // items. Removing or reordering items needs ResetLookups, or the indexes would keep pointing
    // at the old items.
    for (; lookups.MakeIndexed < FMakeList.size(); ++lookups.MakeIndexed) {
        TMakeItem* item = FMakeList[lookups.MakeIndexed].get();
        const TCompareResult* result = item->Result;
        if (!result) {
            continue;
        }
        auto* source = dynamic_cast<TBaseObject*>(result->Source());
        auto* target = dynamic_cast<TBaseObject*>(result->Target());
        // An item is keyed by its source object when the result has one, otherwise by its target.
        // The first item for a key wins.
        const bool bySource = result->Source() != nullptr;
        if (TBaseObject* subject = bySource ? source : target) {
            const QString key = ObjectKey(item->Kind, subject, bySource);
            if (!lookups.BySubject.contains(key)) {
                lookups.BySubject.insert(key, item);
            }
        }
        // Such items are keyed by the target's own ObjectType, not by item->Kind. Several items
        // can share one key, so each key holds a list; IsNotDropped reads it.
        if (result->Status == osAdded && target) {
            lookups.Drops[ObjectKey(target->ObjectType(), target, false)].push_back(item);
        }
        // Table items are also indexed by each side separately, for FindTableItem.
        if (item->Kind == otTable) {
            if (source) {
                const QString key = ObjectKey(otTable, source, true);
                if (!lookups.TablesBySource.contains(key)) {
                    lookups.TablesBySource.insert(key, item);
                }
            }
            if (target) {
                const QString key = ObjectKey(otTable, target, false);
                if (!lookups.TablesByTarget.contains(key)) {
                    lookups.TablesByTarget.insert(key, item);
                }
            }
        }
    }
    // Schema indexes are built once per index set; later schema changes need ResetLookups.
    if (!lookups.SchemasBuilt) {
        lookups.SchemasBuilt = true;
        const bool foldNames = IgnoreObjectNameCase();
        const auto indexSchema = [&](TSchema* Schema, bool AsSource) {
            const TBaseSchema* schema = AsBaseSchema(Schema);
            if (!schema) {
                return;
            }
            auto& objects = AsSource ? lookups.SourceObjects : lookups.TargetObjects;
            // The first object for a key wins, so duplicates later in a list are unreachable by
            // name.
            for (TObjectType kind : KindsByName) {
                const TBaseList* list = ListOfKind(*schema, kind);
                for (int i = 0; list && i < list->Count(); ++i) {
                    if (auto* object = list->ItemAs<TBaseObject>(i)) {
                        const QString key = ObjectKey(kind, object, AsSource);
                        if (!objects.contains(key)) {
                            objects.insert(key, object);
                        }
                    }
                }
            }
            auto& byID = AsSource ? lookups.SourceByID : lookups.TargetByID;
            for (TObjectType kind : KindsByID) {
                const TBaseList* list = ListOfKind(*schema, kind);
                for (int i = 0; list && i < list->Count(); ++i) {
                    // All kinds share one identifier map; when identifiers coincide across kinds,
                    // the kind earlier in KindsByID wins.
                    if (auto* object = list->ItemAs<TBaseObject>(i); object && !byID.contains(object->ID())) {
                        byID.insert(object->ID(), object);
                    }
                }
            }
            // Display names are folded exactly as FindTargetColumn folds its query.
            auto& byDisplay = AsSource ? lookups.SourceTablesByDisplay : lookups.TargetTablesByDisplay;
            const TBaseList* tables = schema->Tables();
            for (int i = 0; tables && i < tables->Count(); ++i) {
                auto* table = tables->ItemAs<TBaseTable>(i);
                if (!table) {
                    continue;
                }
                const QString display = foldNames ? table->DisplayName().toLower() : table->DisplayName();
                if (!byDisplay.contains(display)) {
                    byDisplay.insert(display, table);
                }
                const QString key = ObjectKey(otTable, table, AsSource);
                if (AsSource) {
                    if (!lookups.SourceTablesByKey.contains(key)) {
                        lookups.SourceTablesByKey.insert(key, table);
                    }
                } else {
                    // Target tables keep every table for a key, unlike source tables, which keep
                    // the first. TargetTableHasItem searches all of them.
                    lookups.TargetTablesByKey[key].push_back(table);
                    lookups.TargetTablesByID[table->ID()].push_back(table);
                    for (int k = 0; table->ForeignKeys() && k < table->ForeignKeys()->Count(); ++k) {
                        if (const auto* key = table->ForeignKeys()->ItemAs<TForeignKey>(k)) {
                            lookups.TargetForeignKeyNames.insert(key->DisplayName());
                        }
                    }
                }
            }
            // Views are indexed by identifier on the target side only.
            if (!AsSource) {
                const TBaseList* views = schema->Views();
                for (int i = 0; views && i < views->Count(); ++i) {
                    auto* view = views->ItemAs<TBaseView>(i);
                    if (view && !lookups.TargetViewsByID.contains(view->ID())) {
                        lookups.TargetViewsByID.insert(view->ID(), view);
                    }
                }
            }
        };
        indexSchema(FSourceSchema, true);
        indexSchema(FTargetSchema, false);
    }
    // The dependency list is read at the first build only. Each dependency is filed under both its
    // referenced and its referencing identifier.
    if (!lookups.DependenciesBuilt) {
        lookups.DependenciesBuilt = true;
        for (int i = 0; FTargetDepList && i < FTargetDepList->Count(); ++i) {
            if (const auto* dependency = FTargetDepList->ItemAs<TDependency>(i)) {
                lookups.TargetByReferenced[dependency->ReferencedID].push_back(dependency);
                lookups.TargetByReferencing[dependency->ReferencingID].push_back(dependency);
            }
        }
    }
    return lookups;
}

// ---------------------------------------------------------------------------
// Look-ups on the make list

TMakeItem* TMakeScriptEngine::FindMakeItem(const TBaseObject* Obj, TObjectType Kind, bool AsSource)
{
    if (!Obj) {
        return nullptr;
    }
    return Lookups().BySubject.value(ObjectKey(Kind, Obj, AsSource), nullptr);
}

// True unless some drop item under the key has a selected or script-selected result. Null or
// unlisted objects count as not dropped.
bool TMakeScriptEngine::IsNotDropped(const TBaseObject* Obj, TObjectType Kind, bool AsSource)
{
    if (!Obj) {
        return true;
    }
    const auto found = Lookups().Drops.constFind(ObjectKey(Kind, Obj, AsSource));
    if (found == Lookups().Drops.constEnd()) {
        return true;
    }
    // Items in Drops always have a result, because Lookups skips items without one.
    for (const TMakeItem* item : *found) {
        if (item->Result->Selected() || item->Result->FScriptSelected) {
            return false;
        }
    }
    return true;
}

// A null Obj, an item without a result, or an unchanged item counts as not rebuilt.
bool TMakeScriptEngine::IsRebuilt(const TBaseObject* Obj, TObjectType Kind, bool AsSource)
{
    const TMakeItem* item = FindMakeItem(Obj, Kind, AsSource);
    if (!item || !item->Result || item->Status == osSame) {
        return false;
    }
    if (Kind == otTable) {
        return !ChangesOnlySubProperties(*item->Result);
    }
    // Added or deleted objects are rebuilt. A modified one is rebuilt only on a definition change,
    // so a view with osModified and no definition change is not.
    return item->Status != osModified || item->Result->DefinitionModified;
}

// BySource picks the index; AsSource decides whether the key's owner goes through the name map.
TMakeItem* TMakeScriptEngine::FindTableItem(const TBaseObject* Table, bool BySource, bool AsSource)
{
    TLookups& lookups = Lookups();
    const QString key = ObjectKey(otTable, Table, AsSource);
    return (BySource ? lookups.TablesBySource : lookups.TablesByTarget).value(key, nullptr);
}

bool TMakeScriptEngine::SubItemOfChangedTable(const TMakeItem& Item, const TBasicObject* SubItem, bool BySource)
{
    // Whether the sub-item's own change is part of the table's step: true
    // when the sub-item is not scripted on its own.
    const TCompareResult& result = *Item.Result;
    // A column belongs to the table's step when ModFieldsList names it.
    if (const auto* column = dynamic_cast<const TColumn*>(SubItem)) {
        return NamedInList(column->ColName(), result.ModFieldsList);
    }
    // An index belongs to the table's step when its Indexes group shows it unchanged and the
    // collector holds no action for it.
    if (dynamic_cast<const TIndex*>(SubItem)) {
        const bool collected = Collector() && Collector()->ObjInActionList(SubItem, nullptr, true) >= 0;
        return IndexUnchangedInResult(result, SubItem, BySource) && !collected;
    }
    return false;
}

bool TMakeScriptEngine::SubItemNeedsOwnStep(const TBasicObject* Item, const TBaseObject* Table)
{
    if (!Item || !Table) {
        return false;
    }
    // The table is looked up through its source side.
    const TMakeItem* item = FindTableItem(Table, true, true);
    // For a table not on the make list, the target decides: a column needs its own step when a
    // target table has a column of its name (mode 3), an index when one has an index of its name
    // (mode 1).
    if (!item || !item->Result) {
        if (dynamic_cast<const TColumn*>(Item)) {
            return TargetTableHasItem(Item, 3);
        }
        if (dynamic_cast<const TIndex*>(Item)) {
            return TargetTableHasItem(Item, 1);
        }
        return false;
    }
    const TCompareResult& result = *item->Result;
    // An added, dropped or rebuilt table scripts its sub-items in its own step.
    if (item->Status == osAdded || item->Status == osDeleted || item->Recreate || result.FForceTableRecreate) {
        return false;
    }
    // Without column changes, the table's step does not carry the sub-item.
    if (item->Status == osSame || !result.ColumnModified) {
        return true;
    }
    return !SubItemOfChangedTable(*item, Item, true);
}

bool TMakeScriptEngine::TargetSubItemUnchanged(const TBasicObject* Item, const TBaseObject* Table)
{
    if (!Item || !Table) {
        return true;
    }
    // Here the table is looked up through its target side, with an unmapped owner.
    const TMakeItem* item = FindTableItem(Table, false, false);
    if (!item || !item->Result) {
        return true;
    }
    const TCompareResult& result = *item->Result;
    // A dropped or rebuilt target table does not keep its sub-items as they are.
    if (item->Status == osAdded || item->Status == osDeleted || item->Recreate || result.FForceTableRecreate) {
        return false;
    }
    if (item->Status == osSame) {
        return true;
    }
    // A column stays unchanged unless ModFieldsList names it.
    if (const auto* column = dynamic_cast<const TColumn*>(Item)) {
        return !NamedInList(column->ColName(), result.ModFieldsList);
    }
    if (dynamic_cast<const TIndex*>(Item)) {
        return SubItemOfChangedTable(*item, Item, false);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Look-ups on the schemas

bool TMakeScriptEngine::ExistsInTarget(const TBaseObject* Obj, TObjectType Kind, bool AsSource)
{
    // Kinds outside KindsByName are never found.
    if (!Obj || !KindSearched(Kind)) {
        return false;
    }
    return Lookups().TargetObjects.contains(ObjectKey(Kind, Obj, AsSource));
}

TBaseObject* TMakeScriptEngine::FindSourceObjectOfKind(const TBaseObject* Obj, TObjectType Kind)
{
    if (!Obj || !KindSearched(Kind)) {
        return nullptr;
    }
    // Obj is the target's object whose counterpart is wanted.
    return Lookups().SourceObjects.value(ObjectKey(Kind, Obj, false), nullptr);
}

TBaseObject* TMakeScriptEngine::FindObjectByID(const TDependency* Dep, bool FromSource, bool Referenced)
{
    if (!Dep) {
        return nullptr;
    }
    // Referenced selects which end of the dependency is looked up.
    const int id = Referenced ? Dep->ReferencedID : Dep->ReferencingID;
    TLookups& lookups = Lookups();
    return (FromSource ? lookups.SourceByID : lookups.TargetByID).value(id, nullptr);
}

// Modes 1 and 2 behave alike. A mode that does not fit the item's type finds nothing. Names are
// compared exactly, whatever the case option.
bool TMakeScriptEngine::TargetTableHasItem(const TBasicObject* Item, int Mode)
{
    const TBaseObject* table = nullptr;
    const auto* index = dynamic_cast<const TIndex*>(Item);
    const auto* column = dynamic_cast<const TColumn*>(Item);
    if (index) {
        table = index->InTableView;
    } else if (column) {
        table = column->InTable;
    }
    if (!table) {
        return false;
    }
    // The item's table is keyed as a source table, so its owner is mapped to meet the target
    // tables' keys.
    const auto found = Lookups().TargetTablesByKey.constFind(ObjectKey(otTable, table, true));
    if (found == Lookups().TargetTablesByKey.constEnd()) {
        return false;
    }
    for (const TBaseTable* target : *found) {
        if ((Mode == 1 || Mode == 2) && index) {
            for (int i = 0; target->Indexes() && i < target->Indexes()->Count(); ++i) {
                const auto* candidate = target->Indexes()->ItemAs<TIndex>(i);
                if (candidate && candidate->IndexName() == index->IndexName()) {
                    return true;
                }
            }
        } else if (Mode == 3 && column) {
            for (int i = 0; target->Columns() && i < target->Columns()->Count(); ++i) {
                const auto* candidate = target->Columns()->ItemAs<TColumn>(i);
                if (candidate && candidate->ColName() == column->ColName()) {
                    return true;
                }
            }
        }
    }
    return false;
}

TColumn* TMakeScriptEngine::FindTargetColumn(const TColumn* Col)
{
    if (!Col || !Col->InTable) {
        return nullptr;
    }
    // Folds the display name as the index does, then matches the column by name through FindCol.
    const QString display = IgnoreObjectNameCase() ? Col->InTable->DisplayName().toLower()
                                                   : Col->InTable->DisplayName();
    const TBaseTable* table = Lookups().TargetTablesByDisplay.value(display, nullptr);
    return table ? FindCol(Col, table) : nullptr;
}

TBaseObject* TMakeScriptEngine::FindSourceTable(TBaseObject* Table)
{
    if (!Table) {
        return nullptr;
    }
    // Table is a target table.
    if (TBaseTable* source = Lookups().SourceTablesByKey.value(ObjectKey(otTable, Table, false), nullptr)) {
        return source;
    }
    // Without a source counterpart, the target table itself is returned while it is not dropped,
    // otherwise nullptr.
    return IsNotDropped(Table, otTable, false) ? Table : nullptr;
}

TForeignKey* TMakeScriptEngine::FindForeignKey(const TForeignKey* FK, const TBaseObject* Table)
{
    const auto* table = dynamic_cast<const TBaseTable*>(Table);
    if (!FK || !table || !table->ForeignKeys()) {
        return nullptr;
    }
    // Matches by exact display name; the first match wins.
    for (int i = 0; i < table->ForeignKeys()->Count(); ++i) {
        auto* candidate = table->ForeignKeys()->ItemAs<TForeignKey>(i);
        if (candidate && candidate->DisplayName() == FK->DisplayName()) {
            return candidate;
        }
    }
    return nullptr;
}

bool TMakeScriptEngine::ForeignKeyRefersTo(const TForeignKey* FK, const TBaseObject* Table, bool Referenced)
{
    if (!FK || !Table) {
        return false;
    }
    // Names and owners compare case-insensitively whatever the case option, and the owner is not
    // mapped.
    const auto same = [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; };
    // The referenced table is matched by name and owner when the key records a name, otherwise by
    // identifier.
    if (Referenced) {
        if (!FK->RefTableName.isEmpty()) {
            return same(FK->RefTableName, Table->Name()) && same(FK->RefTableOwner, Table->Owner());
        }
        return FK->RefTableID == Table->ID();
    }
    // Otherwise the key's own table must be Table.
    return FK->FKTable && same(FK->FKTable->Name(), Table->Name()) && same(FK->FKTable->Owner(), Table->Owner());
}

TColumn* TMakeScriptEngine::FindCol(const TColumn* FC, const TBaseTable* Table) const
{
    if (!FC || !Table || !Table->Columns()) {
        return nullptr;
    }
    // Unlike the key comparisons, this one follows the object-name case option.
    const Qt::CaseSensitivity sensitivity = IgnoreObjectNameCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < Table->Columns()->Count(); ++i) {
        auto* column = Table->Columns()->ItemAs<TColumn>(i);
        if (column && column->ColName().compare(FC->ColName(), sensitivity) == 0) {
            return column;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Name similarity

namespace {

// The American Soundex digit of a letter; '0' for the vowels and Y, which
// separate equal digits, and for anything that is not a coded letter; 'h'
// for H and W, which code nothing and separate nothing.
char SoundexDigit(QChar Letter)
{
    switch (Letter.toUpper().unicode()) {
    case 'B': case 'F': case 'P': case 'V':
        return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z':
        return '2';
    case 'D': case 'T':
        return '3';
    case 'L':
        return '4';
    case 'M': case 'N':
        return '5';
    case 'R':
        return '6';
    case 'H': case 'W':
        return 'h';
    default:
        return '0';
    }
}

// Builds a code of exactly Length characters. Example: "Robert" with length 6 keeps R, adds 1 (b),
// 6 (r) and 3 (t), giving "R163", padded to "R16300".
QString Soundex(const QString& Text, int Length)
{
    // An empty text or a non-positive length gives only zeros, e.g. "0000" for length 4.
    if (Length <= 0 || Text.isEmpty()) {
        return QString(qMax(Length, 0), QLatin1Char('0'));
    }
    // Only ASCII a to z are upper-cased; any other first character stays as it is.
    QChar first = Text.at(0);
    if (first >= QLatin1Char('a') && first <= QLatin1Char('z')) {
        first = first.toUpper();
    }
    QString code(first);
    // Seeding with the first letter's digit stops a following letter of the same code from adding
    // a digit.
    char last = SoundexDigit(Text.at(0));
    for (int i = 1; i < Text.size() && code.size() < Length; ++i) {
        const char digit = SoundexDigit(Text.at(i));
        // H and W leave last as it was, so in "Ashcraft" the c after "sh" repeats s's 2 and adds
        // nothing: the code of length 4 is "A261".
        if (digit == 'h') {
            continue;
        }
        // A vowel, Y or uncoded character sets last to '0', so the same digit after it is coded
        // again.
        if (digit != '0' && digit != last) {
            code.append(QLatin1Char(digit));
        }
        last = digit;
    }
    // Pads with '0' up to Length; the loop has already stopped once the code reached Length.
    return code.leftJustified(Length, QLatin1Char('0'), true);
}

} // namespace

bool TMakeScriptEngine::SimilarName(const QString& A, const QString& B)
{
    // The codes of the whole names: one name that starts like the other
    // ("Code", "CodeVersion") is another name.
    const int length = static_cast<int>(qMax(A.size(), B.size()));
    // Example: "Code" and "CodeVersion" use length 11. "Code" gives "C3000000000" and
    // "CodeVersion" gives "C3162500000", so the two are not similar.
    return Soundex(A, length) == Soundex(B, length);
}
