/*
 * Implements the schema container, which owns one list for each kind of object and the function
 * map used to translate between dialects. A look-up goes from an object type to its list through
 * GetSearchList, then through the list's name look-up, and checks name and owner with or without
 * ASCII case folding. FindAnyObject tries the kinds in a fixed order. Clearing, destruction and
 * the walk over published lists each visit the lists, while hooks such as the schema list and
 * trigger assignment answer neutral defaults here.
 */
#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/catalog.h"
#include "model/list_helpers.h"
#include "core/class_registry.h"
#include "model/conversion_alert.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/sequence.h"
#include "model/synonym.h"
#include "model/trigger.h"
#include "model/udt.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "model/views.h"
#include "sqltext/data_map_list.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace {

bool SameName(QStringView A, QStringView B, bool IgnoreCase)
{
    // Folds ASCII letters only, like the A to Z folding of the list's name look-up.
    return IgnoreCase ? SameTextAscii(A, B) : A == B;
}

// A list name's position here is its image index: Tables gives 0 and DDL Triggers gives 14.
constexpr std::array<const char*, 15> ListImageNames{
    "Tables", "Views", "Procedures", "Triggers", "Functions", "Defaults", "Rules", "User Defined Types",
    "Users", "Roles", "Database Properties", "Catalogs", "Diagrams", "Synonyms", "DDL Triggers"};

} // namespace

TBaseSchema::TBaseSchema()
    : FFunctionMap(std::make_unique<TDataMapList>()),
      FCatalogs(MakeList<TCatalog>("Catalogs")),
      FTables(MakeList<TBaseTable>("Tables", true)),
      FViews(MakeList<TBaseView>("Views", true)),
      FProcedures(MakeList<TStoredProcedure>("Procedures")),
      FFunctions(MakeList<TUserFunction>("Functions")),
      FUDTs(MakeList<TUDT>("User Defined Types")),
      FUsers(MakeList<TBaseUser>("Users")),
      FRoles(MakeList<TRole>("Roles")),
      FSynonyms(MakeList<TSynonym>("Synonyms")),
      FSequences(MakeList<TBaseSequence>("Sequences", true)),
      FDDLTriggers(MakeList<TTrigger>("DDL Triggers"))
{
    // The map gets a pointer back to its schema, and the inherited FuncMapList points at the map
    // that this schema owns.
    FFunctionMap->OwnerSchema = this;
    FuncMapList = FFunctionMap.get();
}

TBaseSchema::~TBaseSchema()
{
    // Objects may point at objects of lists freed earlier (columns at their
    // types, keys at tables); none of them dereferences such links on the way out.
    FCatalogs.reset();
    FTables.reset();
    FViews.reset();
    FProcedures.reset();
    FFunctions.reset();
    FUDTs.reset();
    FUsers.reset();
    FRoles.reset();
    FSynonyms.reset();
    FDDLTriggers.reset();
    // Cleared before the map is freed, so the inherited pointer never refers to a freed map.
    FuncMapList = nullptr;
    FFunctionMap.reset();
    FSequences.reset();
}

TBaseList* TBaseSchema::GetTables() const
{
    return FTables.get();
}

TBaseList* TBaseSchema::GetViews() const
{
    return FViews.get();
}

bool TBaseSchema::ObjectIDPartofSchema(int ID) const
{
    // The unsigned cast turns a negative ID into a large value, so only 0, 1 and 2 pass and -1
    // fails.
    return static_cast<unsigned>(ID) <= 2;
}

std::unique_ptr<TStringList> TBaseSchema::GetSchemaList() const
{
    return std::make_unique<TStringList>();
}

TBaseList* TBaseSchema::TriggersForObject(TBaseObject* Find) const
{
    const auto* table = dynamic_cast<const TBaseTable*>(Find);
    // Only tables carry triggers here; any other object, or nullptr, answers nullptr.
    return table ? table->Triggers() : nullptr;
}

bool TBaseSchema::AssignTriggers(TBaseObject*, TBaseList*)
{
    // Does nothing and reports success.
    return true;
}

bool TBaseSchema::ClearLists()
{
    try {
        // The sequence list is not among the lists cleared here.
        for (TBaseList* list : {FCatalogs.get(), GetTables(), GetViews(), FProcedures.get(), FFunctions.get(),
                                FUDTs.get(), FUsers.get(), FRoles.get(), FSynonyms.get(), FDDLTriggers.get()}) {
            if (list) {
                list->Clear();
            }
        }
    } catch (const std::runtime_error&) {
        // Only std::runtime_error becomes false. Lists cleared before the failure stay cleared,
        // and other exceptions propagate.
        return false;
    }
    return true;
}

int TBaseSchema::ListImageIndex(const QString& ListName) const
{
    for (size_t i = 0; i < ListImageNames.size(); ++i) {
        // An exact, case-sensitive match; names missing from the table, such as Sequences, answer
        // -1.
        if (ListName == QLatin1String(ListImageNames[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TBaseList* TBaseSchema::GetSearchList(TObjectType ValueType) const
{
    switch (ValueType) {
    case otTable:
        return GetTables();
    case otView:
        return GetViews();
    case otSP:
        return FProcedures.get();
    case otFunction:
        return FFunctions.get();
    case otUDT:
        return FUDTs.get();
    case otUser:
        return FUsers.get();
    case otRole:
        return FRoles.get();
    // Every other object type has no search list here, so FindSchemaObject answers nullptr for it.
    default:
        return nullptr;
    }
}

TBaseObject* TBaseSchema::FindActualSchemaObject(const TBaseObject* Value, const TBaseList* SrchList,
                                                 bool IgnoreCase, const QString& MapOwnerName) const
{
    if (!Value || !SrchList) {
        return nullptr;
    }
    try {
        // A non-empty MapOwnerName replaces the sought object's owner, so the object can be found
        // under a mapped owner.
        const QString owner = MapOwnerName.isEmpty() ? Value->Owner() : MapOwnerName;
        const QString name = Value->Name();
        // The list's name look-up answers the objects of that name in list
        // order, so the first that matches is the one a full scan would find.
        for (TPersistent* item : SrchList->NamedCandidates(name)) {
            // NamedCandidates files only entries that pass a dynamic_cast to TBaseObject, so this
            // static_cast holds.
            auto* candidate = static_cast<TBaseObject*>(item);
            // Candidates match the name only up to A to Z folding, so the name is checked again,
            // exactly or ASCII-folded, together with the owner; the candidate's Owner() runs its
            // handler.
            if (SameName(candidate->Name(), name, IgnoreCase) && SameName(candidate->Owner(), owner, IgnoreCase)) {
                return candidate;
            }
        }
    } catch (const std::runtime_error& e) {
        // "Not found" would read as "absent" and could plan a DROP: the
        // search fails instead, and the alert names what was looked for.
        AddConversionError(const_cast<TBaseSchema*>(this),
                           QStringLiteral("The search for %1 failed: %2").arg(Value->Name(), QString::fromUtf8(e.what())));
        throw;
    }
    return nullptr;
}

TBaseObject* TBaseSchema::FindSchemaObject(const TBaseObject* Value, TObjectType ValueType, bool IgnoreCase,
                                           const QString& MapOwnerName) const
{
    const TBaseList* list = GetSearchList(ValueType);
    return list ? FindActualSchemaObject(Value, list, IgnoreCase, MapOwnerName) : nullptr;
}

TBaseObject* TBaseSchema::FindTable(const TBaseObject* Value, bool IgnoreCase, const QString& MapOwnerName) const
{
    return FindSchemaObject(Value, otTable, IgnoreCase, MapOwnerName);
}

TBaseObject* TBaseSchema::FindAnyObject(const TBaseObject* Value, bool IgnoreCase,
                                        const QString& MapOwnerName) const
{
    // The kinds are tried in this order and the first hit wins, so a table is found ahead of a
    // view with the same name and owner.
    for (const TObjectType kind : {otTable, otView, otSP, otFunction, otUDT, otUser, otRole}) {
        if (TBaseObject* found = FindSchemaObject(Value, kind, IgnoreCase, MapOwnerName)) {
            return found;
        }
    }
    return nullptr;
}

bool TBaseSchema::BaseListLoop(const TListProcessFunc& ProcessFunc, void* Item2, void* Item3) const
{
    for (const TPropInfo& prop : ClassType().Properties()) {
        // Only stored properties of class type are visited, in the order the class's property info
        // lists them.
        if (prop.Kind() != TPropKind::Class || !prop.IsStored(this)) {
            continue;
        }
        auto* list = dynamic_cast<TBaseList*>(prop.GetObject(this));
        // Hidden lists are skipped; a false from ProcessFunc ends the walk at once and is
        // returned.
        if (list && list->IsVisible && !ProcessFunc(list, Item2, Item3)) {
            return false;
        }
    }
    return true;
}
