#include "project/persist/property_copier.h"

#include "model/base_list.h"
#include "model/basic_object.h"
#include "model/class_registry.h"
#include "model/collection.h"
#include "model/schema.h"
#include "model/util/string_list.h"
#include "project/persist/rtti_invoke.h"

#include <stdexcept>

namespace {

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
        return true;
    default:
        return false;
    }
}

bool IsWritable(const TPropInfo& Prop)
{
    return Prop.HasSetter() || Prop.Kind() == TPropKind::Class;
}

// Target's property of the same name as From, when the pair takes part: both
// stored for their objects, both writable (or object properties), and both
// scalars or both objects.
const TPropInfo* Counterpart(const TPropInfo& From, const TPersistent* Source, const TPersistent* Target)
{
    const TPropInfo* to = Target->ClassType().FindProperty(From.Name());
    if (!to || !IsWritable(From) || !IsWritable(*to)) {
        return nullptr;
    }
    const bool sameFamily = (From.Kind() == TPropKind::Class) == (to->Kind() == TPropKind::Class);
    const bool copied = From.Kind() == TPropKind::Class || (IsScalarKind(From.Kind()) && IsScalarKind(to->Kind()));
    if (!sameFamily || !copied || !From.IsStored(Source) || !to->IsStored(Target)) {
        return nullptr;
    }
    return to;
}

void WriteScalar(const TPropInfo& To, TPersistent* Target, const QVariant& Value)
{
    if (IsStringKind(To.Kind())) {
        To.SetStr(Target, Value.toString());
    } else {
        To.SetValue(Target, Value);
    }
}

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
    if (IsContainer(&FromValue) || !To.HasSetter()) {
        return nullptr;
    }
    std::unique_ptr<TPersistent> made = RttiCreateInstance(FromValue.ClassType());
    TPersistent* raw = made.get();
    return made && To.SetObject(Target, std::move(made)) ? raw : nullptr;
}

// A run-time error while the items of one list are copied ends that list;
// the copy goes on with the next property.
template <class Body>
void EndListOnRuntimeError(Body&& Run)
{
    try {
        Run();
    } catch (const std::runtime_error&) {
    }
}

void AppendStrings(const TStringList& From, TStringList& To)
{
    for (int i = 0; i < From.Count(); ++i) {
        To.AddObject(From.Strings(i), From.Objects(i));
    }
}

void InvokeSetFKForSchemas(const TPersistent* Source, TPersistent* Target)
{
    if (dynamic_cast<const TSchema*>(Source) && dynamic_cast<const TSchema*>(Target)) {
        InvokeSetFK(const_cast<TPersistent*>(Source), Target);
    }
}

class TPropertyCopier {
public:
    void Copy(const TPersistent* Source, TPersistent* Target) const
    {
        if (!Source || !Target) {
            return;
        }
        for (const TPropInfo& from : Source->ClassType().Properties()) {
            if (const TPropInfo* to = Counterpart(from, Source, Target)) {
                CopyProperty(from, *to, Source, Target);
            }
        }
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
        TPersistent* toValue = fromValue ? NestedTarget(To, Target, *fromValue) : nullptr;
        if (toValue) {
            CopyNested(*fromValue, *toValue, Source, Target);
        }
    }

    void CopyNested(const TPersistent& From, TPersistent& To, const TPersistent* Source, TPersistent* Target) const
    {
        if (auto* list = dynamic_cast<const TBaseList*>(&From)) {
            if (auto* toList = dynamic_cast<TBaseList*>(&To)) {
                CopyListItems(*list, *toList, Source, Target);
            }
        } else if (auto* collection = dynamic_cast<const TCollection*>(&From)) {
            if (auto* toCollection = dynamic_cast<TCollection*>(&To)) {
                for (int i = 0; i < collection->Count(); ++i) {
                    Copy(collection->Items(i), toCollection->Add());
                }
                Copy(collection, toCollection);
            }
        } else if (auto* strings = dynamic_cast<const TStringList*>(&From)) {
            if (auto* toStrings = dynamic_cast<TStringList*>(&To)) {
                AppendStrings(*strings, *toStrings);
            }
        } else {
            Copy(&From, &To);
        }
    }

    // Each copy is made from its source item's class and filled before it is
    // added, so that the list files it under its name.
    void CopyListItems(const TBaseList& From, TBaseList& To, const TPersistent* Source, TPersistent* Target) const
    {
        EndListOnRuntimeError([&] {
            for (int i = 0; i < From.Count(); ++i) {
                TPersistent* item = From.Items(i);
                if (!item) {
                    continue;
                }
                std::unique_ptr<TPersistent> copy = TBaseList::GetNewObject(item->ClassType());
                if (!copy) {
                    return;
                }
                Copy(item, copy.get());
                TPersistent* added = copy.get();
                To.AddItem(std::move(copy));
                InvokeSetTableView(added, Target, const_cast<TPersistent*>(Source));
            }
        });
    }
};

class TPropertyConverter {
public:
    TPropertyConverter(bool InCompatMode, TDataMapList* FuncMapList)
        : FInCompatMode(InCompatMode), FFuncMapList(FuncMapList)
    {
    }

    bool Convert(const TPersistent* Source, TPersistent* Target) const
    {
        if (!Source || !Target) {
            return true;
        }
        auto* targetModel = dynamic_cast<TBasicObject*>(Target);
        for (const TPropInfo& from : Source->ClassType().Properties()) {
            if (const TPropInfo* to = Counterpart(from, Source, Target)) {
                ConvertProperty(from, *to, Source, Target);
            } else if (!Target->ClassType().FindProperty(from.Name())) {
                ReportUnknownString(from, Source, targetModel);
            }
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
        if (TargetModel && IsStringKind(From.Kind()) && From.IsStored(Source)) {
            TargetModel->TransUnkStr(From.GetStr(Source), From.Name(), Source);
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
        return IsStringKind(From.Kind()) ? QVariant(From.GetStr(Source)) : From.GetValue(Source);
    }

    void ConvertNestedProperty(const TPropInfo& From, const TPropInfo& To, const TPersistent* Source,
                               TPersistent* Target) const
    {
        const TPersistent* fromValue = From.GetObject(Source);
        TPersistent* toValue = fromValue ? NestedTarget(To, Target, *fromValue) : nullptr;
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
                    Convert(collection->Items(i), toCollection->Add());
                }
                CopyPublishedProperties(collection, toCollection);
            }
        } else if (auto* strings = dynamic_cast<const TStringList*>(fromValue)) {
            // A string list publishes nothing, so converting it as an object
            // would lose its texts.
            if (auto* toStrings = dynamic_cast<TStringList*>(toValue)) {
                AppendStrings(*strings, *toStrings);
            }
        } else {
            ConvertNestedObject(*fromValue, *toValue, To, Target);
        }
    }

    void ConvertNestedObject(const TPersistent& From, TPersistent& To, const TPropInfo& ToProp,
                             TPersistent* Target) const
    {
        Convert(&From, &To);
        auto* model = dynamic_cast<TBasicObject*>(&To);
        if (model && model->AbortCopy && ToProp.HasSetter()) {
            ToProp.SetObject(Target, nullptr);
        }
    }

    // New items take the target list's own class, which the target schema
    // chose for its server and level.
    void ConvertListItems(const TBaseList& From, TBaseList& To, TPersistent* Target) const
    {
        const TClassInfo* itemClass = To.StoreClass();
        if (!itemClass) {
            return;
        }
        EndListOnRuntimeError([&] {
            for (int i = 0; i < From.Count(); ++i) {
                if (const TPersistent* item = From.Items(i)) {
                    if (!ConvertListItem(*item, *itemClass, To, Target)) {
                        return;
                    }
                }
            }
        });
    }

    // False when no item of ItemClass can be made, which ends the list.
    bool ConvertListItem(const TPersistent& Item, const TClassInfo& ItemClass, TBaseList& To, TPersistent* Target) const
    {
        std::unique_ptr<TPersistent> made = TBaseList::GetNewObject(ItemClass);
        if (!made) {
            return false;
        }
        auto* model = dynamic_cast<TBasicObject*>(made.get());
        if (model) {
            model->InCompatMode = FInCompatMode;
        }
        if (!Convert(&Item, made.get())) {
            return true;
        }
        TPersistent* added = made.get();
        const int index = To.AddItem(std::move(made));
        InvokeSetTableView(added, Target, const_cast<TPersistent*>(&Item));
        // The hook may have moved entries; only the item itself is removed.
        if (model && model->AbortCopy && index < To.Count() && To.Items(index) == added) {
            To.Delete(index);
        }
        return true;
    }

    bool FInCompatMode;
    TDataMapList* FFuncMapList;
};

} // namespace

bool CopyPublishedProperties(const TPersistent* Source, TPersistent* Target)
{
    TPropertyCopier().Copy(Source, Target);
    return true;
}

bool ConvertPublishedProperties(const TPersistent* Source, TPersistent* Target, bool InCompatMode,
                                TDataMapList* FuncMapList)
{
    return TPropertyConverter(InCompatMode, FuncMapList).Convert(Source, Target);
}
