/*
 * Walks a source object's published properties and writes each name-matched counterpart into a
 * target, either as a straight copy (TPropertyCopier) or as a dialect conversion that routes
 * values through the target model's Trans methods (TPropertyConverter). Both walkers recurse into
 * nested objects, collections, string lists and object lists, and one TLossRecorder is shared by
 * every walker of a top-level call. The recorder turns each list item that cannot be carried over
 * into an error alert and an incomplete mark on the schema being filled: the target itself when it
 * is a TSchema, else the map list's owner. The public functions answer false when anything was
 * lost, and the conversion also when the target's AbortCopy is seen set. Object-list items are
 * filled before AddItem and bound with SetTableView afterwards, and schema-to-schema walks end
 * with SetFK.
 */
#include "project/persist/property_copier.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/basic_object.h"
#include "core/class_registry.h"
#include "core/collection.h"
#include "model/conversion_alert.h"
#include "model/schema.h"
#include "core/string_list.h"
#include "project/persist/rtti_invoke.h"
#include "sqltext/data_map_list.h"

#include <stdexcept>

namespace {

// Kinds that a plain value copy can carry; Class and every kind not listed here are never copied
// as a value.
bool IsScalarKind(TPropKind Kind)
{
    switch (Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Float:
    case TPropKind::DateTime:
    case TPropKind::Int64:
    case TPropKind::String:
    case TPropKind::AnsiString:
    case TPropKind::Variant:
    case TPropKind::Bytes:
        return true;
    default:
        return false;
    }
}

// Object properties count as writable even without a setter, because an object the target already
// holds is filled in place rather than replaced.
bool IsWritable(const TPropInfo& Prop)
{
    return Prop.HasSetter() || Prop.Kind() == TPropKind::Class;
}

// Target's property of the same name as From, when the pair takes part: both
// stored for their objects, both writable (or object properties), and both
// scalars or both objects.
const TPropInfo* Counterpart(const TPropInfo& From, const TPersistent* Source, const TPersistent* Target)
{
    // Pairing is by name only; a target class without that name yields no pair.
    const TPropInfo* to = Target->ClassType().FindProperty(From.Name());
    if (!to || !IsWritable(From) || !IsWritable(*to)) {
        return nullptr;
    }
    // sameFamily refuses an object paired with a scalar; copied then requires a scalar source to
    // meet a scalar target. For example, Integer to String passes and is written as text, while an
    // Integer paired with an object property is refused.
    const bool sameFamily = (From.Kind() == TPropKind::Class) == (to->Kind() == TPropKind::Class);
    const bool copied = From.Kind() == TPropKind::Class || (IsScalarKind(From.Kind()) && IsScalarKind(to->Kind()));
    // IsStored is asked per object, so the same property can be copied for one instance and
    // skipped for another.
    if (!sameFamily || !copied || !From.IsStored(Source) || !to->IsStored(Target)) {
        return nullptr;
    }
    return to;
}

// String-kind targets take the value's text through SetStr, so an Integer source holding 42 lands
// as "42"; every other kind gets the variant through SetValue.
void WriteScalar(const TPropInfo& To, TPersistent* Target, const QVariant& Value)
{
    if (IsStringKind(To.Kind())) {
        To.SetStr(Target, Value.toString());
    } else {
        To.SetValue(Target, Value);
    }
}

// The three container kinds whose items are appended rather than copied as one object;
// NestedTarget never creates them.
bool IsContainer(const TPersistent* Value)
{
    return dynamic_cast<const TBaseList*>(Value) || dynamic_cast<const TCollection*>(Value)
           || dynamic_cast<const TStringList*>(Value);
}

// The object Target holds in To for the source value FromValue. A container
// (list, collection, string list) is never made here: a class that holds
// none leaves it out. Any other object is made from FromValue's class when
// Target holds none and To can take one.
TPersistent* NestedTarget(const TPropInfo& To, TPersistent* Target, const TPersistent& FromValue)
{
    if (TPersistent* existing = To.GetObject(Target)) {
        return existing;
    }
    // Without a setter there is nowhere to put a newly made object, so the nested value is
    // skipped.
    if (IsContainer(&FromValue) || !To.HasSetter()) {
        return nullptr;
    }
    // Made from the source value's dynamic class, not the property's declared class;
    // RttiCreateInstance gives null when creation fails.
    std::unique_ptr<TPersistent> made = RttiCreateInstance(FromValue.ClassType());
    TPersistent* raw = made.get();
    // raw is taken before the move because made no longer points to the object afterwards; the
    // answer is null when creation or SetObject fails.
    return made && To.SetObject(Target, std::move(made)) ? raw : nullptr;
}

// The item's class and, when it has one, its name as the user knows it.
QString ItemName(const TPersistent& Item)
{
    QString name;
    // Model objects give their DisplayName; other objects fall back to a string property called
    // Name when their class has one.
    if (const auto* object = dynamic_cast<const TBaseObject*>(&Item)) {
        name = object->DisplayName();
    } else if (const TPropInfo* prop = Item.ClassType().FindProperty(u"Name"); prop && IsStringKind(prop->Kind())) {
        name = prop->GetStr(&Item);
    }
    // A class with the name Orders reads "<class name> Orders"; an empty or missing name leaves
    // just the class name.
    return name.isEmpty() ? Item.ClassName() : QStringLiteral("%1 %2").arg(Item.ClassName(), name);
}

// Every item that a copy or conversion could not carry over leaves an error
// alert in the schema being filled, and the list it was missing from is
// marked incomplete there: a list that silently lost objects would later be
// scripted as DROPs. The walk goes on with the next item.
class TLossRecorder {
public:
    // Schema may be null: alerts still go to AddConversionError with a null schema, and no list is
    // marked.
    explicit TLossRecorder(TSchema* Schema) : FSchema(Schema) {}

    void Lost(const TPersistent& Item, const QString& Error, const TBaseList& List)
    {
        // Set first, so the public functions answer false even when no schema receives the alert.
        FLost = true;
        if (FSchema) {
            FSchema->MarkListIncomplete(List);
        }
        AddConversionError(FSchema, QStringLiteral("%1 could not be carried over and is missing from the result: %2")
                                        .arg(ItemName(Item), Error));
    }
    // A failed SetTableView leaves the item in its list; it is reported but does not set FLost, so
    // it alone does not make the public answer false.
    void HookFailed(const TPersistent& Item, const QString& Error)
    {
        // The hook gives empty text when it ran or is absent, so empty means nothing to report.
        if (!Error.isEmpty()) {
            AddConversionError(FSchema,
                               QStringLiteral("%1 was carried over but not bound to its table: %2").arg(ItemName(Item), Error));
        }
    }
    // Runs the copy of one item of List; a run-time error loses that item only.
    template <class Body>
    void Guard(const TPersistent& Item, const TBaseList& List, Body&& Run)
    {
        // Only std::runtime_error is caught here; logic errors and other exceptions leave the
        // whole copy or conversion.
        try {
            Run();
        } catch (const std::runtime_error& e) {
            Lost(Item, QString::fromUtf8(e.what()), List);
        }
    }
    bool LostAny() const { return FLost; }

private:
    TSchema* FSchema;
    bool FLost = false;
};

// The target itself when it is a schema; otherwise the map list's owner, or null when no map list
// is given, as in a plain copy.
TSchema* SchemaBeingFilled(TPersistent* Target, const TDataMapList* FuncMapList)
{
    if (auto* schema = dynamic_cast<TSchema*>(Target)) {
        return schema;
    }
    return FuncMapList ? FuncMapList->OwnerSchema : nullptr;
}

// Entries are appended after what To already holds, each with its attached object; To is not
// cleared first, so copying twice doubles them.
void AppendStrings(const TStringList& From, TStringList& To)
{
    for (int i = 0; i < From.Count(); ++i) {
        To.AddObject(From.Strings(i), From.Objects(i));
    }
}

// Only a schema-to-schema walk triggers SetFK; the const_cast is needed because the hook call
// takes non-const pointers.
void InvokeSetFKForSchemas(const TPersistent* Source, TPersistent* Target)
{
    if (dynamic_cast<const TSchema*>(Source) && dynamic_cast<const TSchema*>(Target)) {
        InvokeSetFK(const_cast<TPersistent*>(Source), Target);
    }
}

// The straight-copy walker; it holds only a reference to the caller's loss recorder, so it must
// not outlive it.
class TPropertyCopier {
public:
    explicit TPropertyCopier(TLossRecorder& Losses) : FLosses(Losses) {}

    void Copy(const TPersistent* Source, TPersistent* Target) const
    {
        // A null side copies nothing and records no loss.
        if (!Source || !Target) {
            return;
        }
        // Iterates the source class's properties, so target properties with no source counterpart
        // are left untouched.
        for (const TPropInfo& from : Source->ClassType().Properties()) {
            if (const TPropInfo* to = Counterpart(from, Source, Target)) {
                CopyProperty(from, *to, Source, Target);
            }
        }
        // Runs after every property, so SetFK sees the target's lists already filled.
        InvokeSetFKForSchemas(Source, Target);
    }

private:
    void CopyProperty(const TPropInfo& From, const TPropInfo& To, const TPersistent* Source, TPersistent* Target) const
    {
        if (From.Kind() != TPropKind::Class) {
            WriteScalar(To, Target, From.GetValue(Source));
            return;
        }
        const TPersistent* fromValue = From.GetObject(Source);
        // A null source object leaves the target's object as it is; it is not cleared.
        TPersistent* toValue = fromValue ? NestedTarget(To, Target, *fromValue) : nullptr;
        if (toValue) {
            CopyNested(*fromValue, *toValue, Source, Target);
        }
    }

    void CopyNested(const TPersistent& From, TPersistent& To, const TPersistent* Source, TPersistent* Target) const
    {
        // Each container kind is copied only into the same kind on the target; a target of another
        // kind is left alone.
        if (auto* list = dynamic_cast<const TBaseList*>(&From)) {
            if (auto* toList = dynamic_cast<TBaseList*>(&To)) {
                CopyListItems(*list, *toList, Source, Target);
            }
        } else if (auto* collection = dynamic_cast<const TCollection*>(&From)) {
            if (auto* toCollection = dynamic_cast<TCollection*>(&To)) {
                for (int i = 0; i < collection->Count(); ++i) {
                    // Each source item is copied into a fresh item the target collection adds;
                    // afterwards the collection's own published properties are copied as well.
                    Copy(collection->Items(i), toCollection->Add());
                }
                Copy(collection, toCollection);
            }
        } else if (auto* strings = dynamic_cast<const TStringList*>(&From)) {
            if (auto* toStrings = dynamic_cast<TStringList*>(&To)) {
                AppendStrings(*strings, *toStrings);
            }
        } else {
            // A plain nested object recurses with itself as source and target, so its own
            // properties, and SetFK if both are schemas, apply.
            Copy(&From, &To);
        }
    }

    // Each copy is made from its source item's class and filled before it is
    // added, so that the list files it under its name.
    void CopyListItems(const TBaseList& From, TBaseList& To, const TPersistent* Source, TPersistent* Target) const
    {
        for (int i = 0; i < From.Count(); ++i) {
            TPersistent* item = From.Items(i);
            // Null entries in the source list are skipped without a loss record.
            if (!item) {
                continue;
            }
            // Each item runs under Guard, so a runtime error loses that item only and the loop
            // goes on with the next one.
            FLosses.Guard(*item, To, [&] {
                // GetNewObject makes the copy from the item's dynamic class, not from the target
                // list's store class as the converter does.
                std::unique_ptr<TPersistent> copy = TBaseList::GetNewObject(item->ClassType());
                if (!copy) {
                    FLosses.Lost(*item, QStringLiteral("no object of its class can be made"), To);
                    return;
                }
                Copy(item, copy.get());
                // added is taken before the move so that SetTableView can still reach the item,
                // which the list now owns.
                TPersistent* added = copy.get();
                To.AddItem(std::move(copy));
                // SetTableView receives the object owning the target list and the source's owner
                // as the original; its failure is only reported, and the item stays.
                FLosses.HookFailed(*added, InvokeSetTableView(added, Target, const_cast<TPersistent*>(Source)));
            });
        }
    }

    TLossRecorder& FLosses;
};

// The conversion walker; unlike the copier it passes scalars through the target model's Trans
// methods, reports properties the target lacks and honours AbortCopy.
class TPropertyConverter {
public:
    TPropertyConverter(bool InCompatMode, TDataMapList* FuncMapList, TLossRecorder& Losses)
        : FInCompatMode(InCompatMode), FFuncMapList(FuncMapList), FLosses(Losses)
    {
    }

    bool Convert(const TPersistent* Source, TPersistent* Target) const
    {
        // Null sides count as success, and nothing is recorded lost.
        if (!Source || !Target) {
            return true;
        }
        // Null when the target is not a model object; the Trans routing, the unknown-string report
        // and the AbortCopy check are then all skipped.
        auto* targetModel = dynamic_cast<TBasicObject*>(Target);
        for (const TPropInfo& from : Source->ClassType().Properties()) {
            if (const TPropInfo* to = Counterpart(from, Source, Target)) {
                ConvertProperty(from, *to, Source, Target);
            } else if (!Target->ClassType().FindProperty(from.Name())) {
                ReportUnknownString(from, Source, targetModel);
                ReportUnheldList(from, Source);
            }
            // Checked after every property, so a Trans method or a nested conversion can stop the
            // walk midway; properties already written stay written, and SetFK is not run.
            if (targetModel && targetModel->AbortCopy) {
                return false;
            }
        }
        InvokeSetFKForSchemas(Source, Target);
        return true;
    }

private:
    void ReportUnknownString(const TPropInfo& From, const TPersistent* Source, TBasicObject* TargetModel) const
    {
        // Only stored strings are handed on, together with the property name and the source, so
        // that the target model can keep text it has no property for.
        if (TargetModel && IsStringKind(From.Kind()) && From.IsStored(Source)) {
            TargetModel->TransUnkStr(From.GetStr(Source), From.Name(), Source);
        }
    }

    // A list the target's class does not have (the sequences of a 2012
    // source converted for a 2008 target): each of its objects is lost and
    // said so, never dropped in silence.
    void ReportUnheldList(const TPropInfo& From, const TPersistent* Source) const
    {
        // Only a stored object property can hold a list worth reporting.
        if (From.Kind() != TPropKind::Class || !From.IsStored(Source)) {
            return;
        }
        const auto* list = dynamic_cast<const TBaseList*>(From.GetObject(Source));
        // Each non-null item is recorded lost against the source list, which marks that list
        // incomplete in the schema being filled; the items are not guarded, since nothing is
        // converted.
        for (int i = 0; list && i < list->Count(); ++i) {
            if (const TPersistent* item = list->Items(i)) {
                FLosses.Lost(*item, QStringLiteral("the converted schema holds no %1").arg(list->ListName), *list);
            }
        }
    }

    void ConvertProperty(const TPropInfo& From, const TPropInfo& To, const TPersistent* Source,
                         TPersistent* Target) const
    {
        if (From.Kind() == TPropKind::Class) {
            ConvertNestedProperty(From, To, Source, Target);
        } else {
            WriteScalar(To, Target, ConvertedScalar(From, Source, dynamic_cast<TBasicObject*>(Target)));
        }
    }

    QVariant ConvertedScalar(const TPropInfo& From, const TPersistent* Source, TBasicObject* TargetModel) const
    {
        // Ordinals go to TransInt whenever the target is a model, while strings and variants go to
        // TransStr or TransVariant only when the source is a model too; everything else passes
        // through unchanged.
        const bool sourceIsModel = dynamic_cast<const TBasicObject*>(Source) != nullptr;
        if (IsOrdinalKind(From.Kind()) && TargetModel) {
            return TargetModel->TransInt(static_cast<int>(From.GetOrd(Source)), From.Name(), Source, FFuncMapList);
        }
        if (IsStringKind(From.Kind()) && TargetModel && sourceIsModel) {
            return TargetModel->TransStr(From.GetStr(Source), From.Name(), Source, FFuncMapList);
        }
        if (From.Kind() == TPropKind::Variant && TargetModel && sourceIsModel) {
            return TargetModel->TransVariant(From.GetValue(Source), From.Name(), Source, FFuncMapList);
        }
        // Strings are read through GetStr so that the string accessor supplies the text, matching
        // how WriteScalar writes string targets.
        return IsStringKind(From.Kind()) ? QVariant(From.GetStr(Source)) : From.GetValue(Source);
    }

    void ConvertNestedProperty(const TPropInfo& From, const TPropInfo& To, const TPersistent* Source,
                               TPersistent* Target) const
    {
        const TPersistent* fromValue = From.GetObject(Source);
        TPersistent* toValue = fromValue ? NestedTarget(To, Target, *fromValue) : nullptr;
        // With no source object, or no target object to fill, the property is left as it is.
        if (!toValue) {
            return;
        }
        if (auto* list = dynamic_cast<const TBaseList*>(fromValue)) {
            if (auto* toList = dynamic_cast<TBaseList*>(toValue)) {
                ConvertListItems(*list, *toList, Target);
            }
        } else if (auto* collection = dynamic_cast<const TCollection*>(fromValue)) {
            if (auto* toCollection = dynamic_cast<TCollection*>(toValue)) {
                for (int i = 0; i < collection->Count(); ++i) {
                    // Each source item is converted into a fresh item the target collection adds;
                    // the collection object itself is then plainly copied, not converted.
                    Convert(collection->Items(i), toCollection->Add());
                }
                // The temporary copier shares this converter's loss recorder, so any loss it
                // records counts in the same answer.
                TPropertyCopier(FLosses).Copy(collection, toCollection);
            }
        } else if (auto* strings = dynamic_cast<const TStringList*>(fromValue)) {
            // A string list publishes nothing, so converting it as an object
            // would lose its texts.
            if (auto* toStrings = dynamic_cast<TStringList*>(toValue)) {
                AppendStrings(*strings, *toStrings);
            }
        } else {
            // Any other object is converted recursively, and then possibly dropped when it aborts.
            ConvertNestedObject(*fromValue, *toValue, To, Target);
        }
    }

    void ConvertNestedObject(const TPersistent& From, TPersistent& To, const TPropInfo& ToProp,
                             TPersistent* Target) const
    {
        // Convert's answer is not used; AbortCopy on the nested model is read directly below.
        Convert(&From, &To);
        auto* model = dynamic_cast<TBasicObject*>(&To);
        // A nested model that set AbortCopy is removed by setting its property to null; without a
        // setter the object stays in place.
        if (model && model->AbortCopy && ToProp.HasSetter()) {
            ToProp.SetObject(Target, nullptr);
        }
    }

    // New items take the target list's own class, which the target schema
    // chose for its server and level.
    void ConvertListItems(const TBaseList& From, TBaseList& To, TPersistent* Target) const
    {
        const TClassInfo* itemClass = To.StoreClass();
        // With no store class the target list is left unfilled, and no loss is recorded.
        if (!itemClass) {
            return;
        }
        for (int i = 0; i < From.Count(); ++i) {
            if (const TPersistent* item = From.Items(i)) {
                FLosses.Guard(*item, To, [&] { ConvertListItem(*item, *itemClass, To, Target); });
            }
        }
    }

    void ConvertListItem(const TPersistent& Item, const TClassInfo& ItemClass, TBaseList& To, TPersistent* Target) const
    {
        std::unique_ptr<TPersistent> made = TBaseList::GetNewObject(ItemClass);
        if (!made) {
            FLosses.Lost(Item, QStringLiteral("no object of the class %1 can be made").arg(ItemClass.Name()), To);
            return;
        }
        auto* model = dynamic_cast<TBasicObject*>(made.get());
        if (model) {
            // InCompatMode is set before Convert so that the item's Trans methods can see it.
            model->InCompatMode = FInCompatMode;
        }
        // Convert answers false only when the new item set AbortCopy; that item is then destroyed
        // with made at return, and no loss is recorded.
        if (!Convert(&Item, made.get())) {
            return;
        }
        TPersistent* added = made.get();
        // AddItem's position is kept for the abort check below.
        const int index = To.AddItem(std::move(made));
        // AbortCopy is read only after the hook, so an abort raised by SetTableView removes the
        // item that was just added.
        const QString hookError = InvokeSetTableView(added, Target, const_cast<TPersistent*>(&Item));
        // The hook may have moved entries; only the item itself is removed.
        if (model && model->AbortCopy && index < To.Count() && To.Items(index) == added) {
            To.Delete(index);
        } else {
            FLosses.HookFailed(*added, hookError);
        }
    }

    bool FInCompatMode;
    TDataMapList* FFuncMapList;
    TLossRecorder& FLosses;
};

} // namespace

bool CopyPublishedProperties(const TPersistent* Source, TPersistent* Target)
{
    // A plain copy passes no map list, so alerts reach a schema only when Target is one.
    TLossRecorder losses(SchemaBeingFilled(Target, nullptr));
    TPropertyCopier(losses).Copy(Source, Target);
    // False exactly when some item was recorded lost; a failed SetTableView alone does not make it
    // false.
    return !losses.LostAny();
}

bool ConvertPublishedProperties(const TPersistent* Source, TPersistent* Target, bool InCompatMode,
                                TDataMapList* FuncMapList)
{
    TLossRecorder losses(SchemaBeingFilled(Target, FuncMapList));
    // The loss record counts even when the conversion stopped early, and either case gives false.
    const bool converted = TPropertyConverter(InCompatMode, FuncMapList, losses).Convert(Source, Target);
    return converted && !losses.LostAny();
}
