/*
 * Reads a persisted project file through TLoadXML into a tree of TXMLItem nodes and fills
 * FObjectToLoad from it by reflection. ParseObject walks an object's stored properties in order,
 * matching each to a child element by name with a moving hint, and ReadProperty parses or creates
 * the value. Nested objects, collections and lists are read recursively, with classes taken from
 * each element's class attribute. Problems with single elements are collected in FMessages and
 * loading goes on, while a failure of the whole file sets FLastError. CleanUp runs on every exit
 * from LoadObjectFromFile.
 */
#include "project/persist/fast_xml_reader.h"

#include "core/base_collection.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "core/hex_routines.h"
#include "core/stored_password.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "core/xml_text.h"
#include "project/persist/rtti_invoke.h"
#include "project/persist/xml_value_text.h"

#include <optional>

namespace {

// Properties and their elements come in the same order, so the search for
// the next property starts after the element found last and wraps round.
const TXMLItem* FindChildFrom(const TXMLItem* Parent, const TXMLItem* Hint, QStringView Name)
{
    // First pass covers Hint to the end of the siblings. The second pass starts at the first child
    // and stops before Hint. For children A, B, C with Hint B, a search for A fails over B and C
    // and then finds A. With a null Hint the first pass does nothing and the second scans every
    // child.
    for (const TXMLItem* item = Hint; item; item = item->Next) {
        if (SameTextAscii(item->NodeName, Name)) {
            return item;
        }
    }
    for (const TXMLItem* item = Parent->Child; item && item != Hint; item = item->Next) {
        if (SameTextAscii(item->NodeName, Name)) {
            return item;
        }
    }
    return nullptr;
}

bool IsPasswordName(const QString& Name)
{
    return Name.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

// A stored password is deciphered unless its element is marked clear.
QString PasswordRule(const QString& PropName, const TXMLItem* Element, const QString& Value)
{
    // The raw attribute text is searched, so "clear" anywhere in any attribute, in any case, keeps
    // the value as it stands.
    if (!Element || !IsPasswordName(PropName) || Element->NodeAttr.contains(QLatin1String("clear"), Qt::CaseInsensitive)) {
        return Value;
    }
    return DecodeStoredPassword(Value);
}

bool IsPlainValueList(const TPersistent& Object)
{
    // An exact class-name test: subclasses of TList are not treated as plain value lists.
    return Object.ClassName() == QLatin1String("TList");
}

const TClassInfo* BasicObjectClass()
{
    return TClassRegistry::Find(u"TBasicObject");
}

void RunItemHooks(TPersistent* Item, TPersistent* Parent)
{
    InvokeSetTableView(Item, Parent, nullptr);
    InvokeFixUpSnapshot(Item);
}

} // namespace

TPXMLMapList::TPXMLMapList() : LoadXML(std::make_unique<TLoadXML>()) {}

TPXMLMapList::~TPXMLMapList() = default;

void TPXMLMapList::ClearList()
{
    // Drops the loader; LoadObjectFromFile makes a fresh one when it finds it gone.
    LoadXML.reset();
}

bool TPXMLMapList::LoadObjectFromFile(const QString& CoreName, const QString& Filename)
{
    Q_UNUSED(CoreName);   // files are read whatever their root is named
    FLastError.clear();
    FMessages.clear();
    if (!LoadXML) {
        LoadXML = std::make_unique<TLoadXML>();
    }
    // The destructor runs on each return and also when an exception other than std::runtime_error
    // leaves this function.
    struct TCleanUp {
        TLoadXML& Loader;
        ~TCleanUp() { Loader.CleanUp(); }
    } cleanUp{*LoadXML};
    LoadXML->ClearNodes();
    try {
        LoadXML->LoadFromFile(Filename);
    } catch (const std::runtime_error& e) {
        FLastError = QString::fromStdString(e.what());
        return false;
    }
    if (!LoadXML->LoadXML()) {
        FLastError = QStringLiteral("The file \"%1\" cannot be read.").arg(Filename);
        return false;
    }
    if (!LoadXML->TopNode()) {
        FLastError = QStringLiteral("The file \"%1\" holds no XML element.").arg(Filename);
        return false;
    }
    // A file cut short (a full disk, a copy that broke off) would otherwise
    // load as far as it goes and lose the rest unnoticed.
    if (!LoadXML->TopNode()->IsClosed) {
        FLastError = QStringLiteral("The file \"%1\" ends before its content is complete.").arg(Filename);
        return false;
    }
    return ParseObject(FObjectToLoad, LoadXML->TopNode());
}

const TXMLItem* TPXMLMapList::FindNode(const TXMLItem* AStartNode, QStringView AName)
{
    return AStartNode ? FindChildFrom(AStartNode, AStartNode->Child, AName) : nullptr;
}

// Yields DefaultValue both when the node is missing and when its trimmed text is not an integer.
// For example, " 12 " gives 12 and "x" gives DefaultValue.
int TPXMLMapList::FindNodeInt(const TXMLItem* AStartNode, QStringView AName, int DefaultValue)
{
    const TXMLItem* node = FindNode(AStartNode, AName);
    bool ok = false;
    const int value = node ? QStringView(node->NodeContent).trimmed().toInt(&ok) : 0;
    return ok ? value : DefaultValue;
}

qint64 TPXMLMapList::FindNodeInt64(const TXMLItem* AStartNode, QStringView AName, qint64 DefaultValue)
{
    const TXMLItem* node = FindNode(AStartNode, AName);
    bool ok = false;
    const qint64 value = node ? QStringView(node->NodeContent).trimmed().toLongLong(&ok) : 0;
    return ok ? value : DefaultValue;
}

double TPXMLMapList::FindNodeFloat(const TXMLItem* AStartNode, QStringView AName, double DefaultValue)
{
    const TXMLItem* node = FindNode(AStartNode, AName);
    return node ? ParseXmlFloat(node->NodeContent).value_or(DefaultValue) : DefaultValue;
}

QString TPXMLMapList::FindNodeString(const TXMLItem* AStartNode, QStringView AName, const QString& DefaultValue)
{
    const TXMLItem* node = FindNode(AStartNode, AName);
    // An element that is present but empty also yields DefaultValue.
    return node && !node->NodeContent.isEmpty() ? node->NodeContent : DefaultValue;
}

// Fills AObject from StartNode's children, or from the top node when StartNode is null. A null
// object gives false. A missing top node gives true with nothing read.
bool TPXMLMapList::ParseObject(TPersistent* AObject, const TXMLItem* StartNode)
{
    if (!AObject) {
        return false;
    }
    if (!StartNode) {
        StartNode = LoadXML ? LoadXML->TopNode() : nullptr;
        if (!StartNode) {
            return true;
        }
    }
    // When StartNode has no children the hint stays null, and every property is read with a null
    // element.
    const TXMLItem* hint = StartNode->Child;
    for (const TPropInfo& prop : AObject->ClassType().Properties()) {
        if (!prop.IsStored(AObject) || (!prop.HasSetter() && prop.Kind() != TPropKind::Class)) {
            continue;
        }
        const TXMLItem* element = hint ? FindChildFrom(StartNode, hint, prop.Name()) : nullptr;
        if (element) {
            // After the last child the hint wraps to the first, so the next search still covers
            // all children.
            hint = element->Next ? element->Next : StartNode->Child;
        }
        ReadProperty(AObject, prop, element);
    }
    return true;
}

void TPXMLMapList::ReadProperty(TPersistent* AObject, const TPropInfo& Prop, const TXMLItem* Element)
{
    if (Prop.Kind() == TPropKind::Class) {
        ReadObjectProperty(AObject, Prop, Element);
        return;
    }
    // Handled before the missing-element check, so a variant property is set from empty text even
    // when its element is absent.
    if (Prop.Kind() == TPropKind::Variant) {
        const QString text = Element ? Element->NodeContent : QString();
        Prop.SetValue(AObject, QVariant(PasswordRule(Prop.Name(), Element, text)));
        return;
    }
    // Every non-class, non-variant kind keeps its value when the element is absent or empty,
    // including strings.
    if (!Element || Element->NodeContent.isEmpty()) {
        return;
    }
    const QStringView text = QStringView(Element->NodeContent).trimmed();
    bool ok = false;
    switch (Prop.Kind()) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        // A number the enumeration does not declare is refused.
        if (const int value = text.toInt(&ok); ok && !Prop.SetOrd(AObject, value)) {
            FMessages.append(QStringLiteral("The element \"%1\" holds %2, which is no value of %3; it was skipped.")
                                 .arg(Element->NodeName, text, Prop.TypeName()));
        }
        break;
    case TPropKind::Float:
    case TPropKind::DateTime:
        if (const std::optional<double> value = ParseXmlFloat(text)) {
            Prop.SetFloat(AObject, *value);
        }
        break;
    case TPropKind::Int64:
        if (const qint64 value = text.toLongLong(&ok); ok) {
            Prop.SetInt64(AObject, value);
        }
        break;
    case TPropKind::String:
    case TPropKind::AnsiString:
        // Strings use the untrimmed content, unlike the numeric kinds, so leading and trailing
        // blanks survive.
        Prop.SetStr(AObject, PasswordRule(Prop.Name(), Element, Element->NodeContent));
        break;
    case TPropKind::Bytes:
        if (const std::optional<QByteArray> bytes = HexToBytes(text)) {
            Prop.SetBytes(AObject, *bytes);
        }
        break;
    default:
        break;
    }
}

void TPXMLMapList::ReadObjectProperty(TPersistent* AObject, const TPropInfo& Prop, const TXMLItem* Element)
{
    TPersistent* value = Prop.GetObject(AObject);
    if (!value && Prop.HasSetter()) {
        value = CreateForProperty(AObject, Prop, Element);
    }
    if (!value) {
        return;
    }
    // String lists and plain objects are read only when their element exists. Collections and
    // lists are passed even a null element, which their readers treat as nothing to read.
    if (auto* strings = dynamic_cast<TStringList*>(value)) {
        if (Element) {
            strings->SetDelimiter(u',');
            strings->SetQuoteChar(u'"');
            strings->SetStrictDelimiter(true);
            strings->SetDelimitedText(PasswordRule(Prop.Name(), Element, Element->NodeContent));
        }
    } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
        ReadCollection(Element, *collection);
        // Loaded() is called only when the element had children, that is, when ReadCollection
        // actually read something.
        if (auto* base = dynamic_cast<TBaseCollection*>(collection); base && Element && Element->Child) {
            base->Loaded();
        }
    } else if (auto* list = dynamic_cast<TBaseList*>(value)) {
        ReadList(Element, *list, AObject);
    } else if (Element && !IsPlainValueList(*value)) {
        ParseObject(value, Element);
    }
}

// Creates the object for a null class-kind property. It then returns the pointer the property
// holds after SetObject, rather than the one it made.
TPersistent* TPXMLMapList::CreateForProperty(TPersistent* AObject, const TPropInfo& Prop, const TXMLItem* Element)
{
    const QString typeName = Prop.TypeName().toLower();
    std::unique_ptr<TPersistent> made;
    if (typeName == QLatin1String("tbaselist")) {
        made = std::make_unique<TBaseList>(Prop.Name(), BasicObjectClass());
    } else if (typeName == QLatin1String("tlist")) {
        made = CreateInstance(u"TList");
    } else if (Element && !Element->NodeAttr.isEmpty()) {
        if (const TClassInfo* cls = ElementClass(*Element, Prop.DeclaredClass())) {
            made = RttiCreateInstance(*cls);
        }
    }
    if (!made || !Prop.SetObject(AObject, std::move(made))) {
        return nullptr;
    }
    return Prop.GetObject(AObject);
}

// Items stand beside an inner element that holds the collection's own
// properties (this writer), or inside a lone inner element when the
// collection has none (the settings documents).
void TPXMLMapList::ReadCollection(const TXMLItem* Element, TCollection& Collection)
{
    if (!Element || !Element->Child) {
        return;
    }
    const TXMLItem* first = Element->Child;
    const QString itemName = Element->NodeName + QLatin1String("Item");
    // The lone-container form applies only when the element has exactly one child and that child's
    // first child is named after the collection plus "Item". For example, Cols/Cols/ColsItem
    // matches. Otherwise every sibling after the first child is taken as an item, whatever its
    // name.
    const bool holdsItems = !first->Next && first->Child && SameTextAscii(first->Child->NodeName, itemName);
    const TXMLItem* items = first->Next;
    if (holdsItems) {
        items = first->Child;
    } else {
        ParseObject(&Collection, first);
    }
    for (const TXMLItem* item = items; item; item = item->Next) {
        ParseObject(Collection.Add(), item);
    }
}

void TPXMLMapList::ReadList(const TXMLItem* Element, TBaseList& List, TPersistent* Parent)
{
    if (!Element || IsPlainValueList(List)) {
        return;
    }
    // An item with no attributes is read into the list object itself and the hooks run on the
    // list. An item whose class is unknown, unsuitable or cannot be created is skipped.
    for (const TXMLItem* item = Element->Child; item; item = item->Next) {
        if (item->NodeAttr.isEmpty()) {
            ParseObject(&List, item);
            RunItemHooks(&List, Parent);
            continue;
        }
        const TClassInfo* cls = ElementClass(*item, List.StoreClass());
        std::unique_ptr<TPersistent> made = cls ? RttiCreateInstance(*cls) : nullptr;
        if (!made) {
            continue;
        }
        // Filled before it is added, so that the name index files it by name.
        ParseObject(made.get(), item);
        TPersistent* added = made.get();
        List.AddItem(std::move(made));
        RunItemHooks(added, Parent);
    }
}

// Resolves the element's class attribute through FindClassName and the registry. When Required is
// set, the class must inherit from it. Each failure adds a message and returns null; a null
// Required accepts any known class.
const TClassInfo* TPXMLMapList::ElementClass(const TXMLItem& Element, const TClassInfo* Required)
{
    const QString named = GetAttributeValue(u"class", Element.NodeAttr);
    const QString resolved = FindClassName(named);
    const TClassInfo* cls = resolved.isEmpty() ? nullptr : TClassRegistry::Find(resolved);
    if (!cls) {
        FMessages.append(QStringLiteral("The element \"%1\" names the class \"%2\", which is not known; it was skipped.")
                             .arg(Element.NodeName, named));
        return nullptr;
    }
    if (Required && !cls->InheritsFrom(*Required)) {
        FMessages.append(QStringLiteral("The element \"%1\" names the class \"%2\", which is not a kind of %3; it was skipped.")
                             .arg(Element.NodeName, cls->Name(), Required->Name()));
        return nullptr;
    }
    return cls;
}
