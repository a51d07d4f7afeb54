// The reflection half of TBaseXML: objects, collections and lists written as
// elements and read back.

#include "project/persist/base_xml.h"

#include "core/base_collection.h"
#include "model/base_list.h"
#include "model/basic_object.h"
#include "core/class_registry.h"
#include "core/collection.h"
#include "core/hex_routines.h"
#include "core/stored_password.h"
#include "core/string_list.h"
#include "project/persist/plain_list.h"
#include "project/persist/rtti_invoke.h"
#include "project/persist/xml_value_text.h"

#include <QtEndian>

#include <algorithm>
#include <cctype>

namespace {

const char* const LostNodeMessage = "During Save an expected node in the XML document has been lost.";
const char* const NoCollectionMessage = "No Project Collection Item Defined.";
const char* const NoContentsMessage =
    "The XML document does not contain the expected contents required for loading. Please choose another file.";
const char* const NoObjectsMessage = "Source or Target Object not defined";

const QString ClassAttribute = QStringLiteral("Class");
const QString ClearAttribute = QStringLiteral("clear");
const QString ItemSuffix = QStringLiteral("Item");

bool IsPasswordName(const QString& PropName)
{
    return PropName.contains(u"password", Qt::CaseInsensitive);
}

// A string value as the file holds it: passwords enciphered, every other text
// with its line breaks escaped.
QString WrittenText(const QString& PropName, const QString& Value)
{
    if (Value.isEmpty()) {
        return Value;
    }
    return IsPasswordName(PropName) ? EncodeStoredPassword(Value) : EscapeStoredText(Value);
}

QDomDocument OwnerDocument(const QDomNode& Node)
{
    return Node.isDocument() ? Node.toDocument() : Node.ownerDocument();
}

QDomElement AppendElement(QDomNode Parent, const QString& Name)
{
    return Parent.appendChild(OwnerDocument(Parent).createElement(Name)).toElement();
}

// The parser drops text made only of blanks; a CDATA section keeps it.
void SetElementText(QDomElement& Element, const QString& Text)
{
    if (Text.isEmpty()) {
        return;
    }
    QDomDocument document = Element.ownerDocument();
    if (Text.trimmed().isEmpty()) {
        Element.appendChild(document.createCDATASection(Text));
    } else {
        Element.appendChild(document.createTextNode(Text));
    }
}

QString ClassAttributeText(const TPersistent& Object)
{
    return Object.ClassName().mid(1);
}

bool PublishesNothing(const TPersistent& Object)
{
    return Object.ClassType().Properties().empty();
}

bool IsPointerList(const TPersistent* Object)
{
    return dynamic_cast<const TBaseList*>(Object) || dynamic_cast<const TList*>(Object);
}

void SetCommaDelimiting(TStringList& List)
{
    List.SetDelimiter(u',');
    List.SetQuoteChar(u'"');
    List.SetStrictDelimiter(true);
}

// Eight hexadecimal digits per value, its bytes in little-endian order.
QString HexText(const TList& List)
{
    QByteArray bytes;
    for (int i = 0; i < List.Count(); ++i) {
        const qint32 value = qToLittleEndian(List.Items(i));
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

std::optional<qint32> HexValue(QStringView Chunk)
{
    constexpr int Digits = 8;
    if (Chunk.size() != Digits) {
        return std::nullopt;
    }
    quint32 value = 0;
    for (int byte = 0; byte < Digits / 2; ++byte) {
        bool ok = false;
        const QStringView pair = Chunk.mid(byte * 2, 2);
        const bool hex = std::all_of(pair.begin(), pair.end(), [](QChar Ch) {
            return Ch.unicode() < 128 && std::isxdigit(Ch.unicode());
        });
        const uint part = pair.toUInt(&ok, 16);
        if (!ok || !hex) {
            return std::nullopt;
        }
        value |= part << (8 * byte);
    }
    return static_cast<qint32>(value);
}

bool SameKindFamily(TPropKind From, TPropKind To)
{
    return (IsOrdinalKind(From) && IsOrdinalKind(To)) || (IsFloatKind(From) && IsFloatKind(To))
           || (IsStringKind(From) && IsStringKind(To)) || (From == To && From == TPropKind::Int64)
           || (From == To && From == TPropKind::Class);
}

} // namespace

// Writes SaveObject's stored properties as child elements, each named after its property. With an
// empty ItemName they go straight into StartNode, which must then be an element; otherwise a new
// ItemName element is appended and filled. A null object or one with no published properties
// writes nothing and returns false, and CollectionItemSave relies on that false to create its own
// container.
bool TBaseXML::ObjectSave(const QString& ItemName, const TPersistent* SaveObject, const QDomNode& StartNode,
                          bool AddClassAttribute)
{
    if (StartNode.isNull()) {
        throw EBaseXMLError(LostNodeMessage);
    }
    // Tested before any element is appended, so a refused object leaves no empty ItemName element
    // behind.
    if (!SaveObject || PublishesNothing(*SaveObject)) {
        return false;
    }
    QDomElement element = StartNode.toElement();
    if (!ItemName.isEmpty()) {
        element = AppendElement(StartNode, ItemName);
        if (AddClassAttribute) {
            element.setAttribute(ClassAttribute, ClassAttributeText(*SaveObject));
        }
    }
    if (element.isNull()) {
        throw EBaseXMLError(LostNodeMessage);
    }
    // Properties for which IsStored is false get no element at all, so on loading they keep
    // whatever value the object already has.
    for (const TPropInfo& prop : SaveObject->ClassType().Properties()) {
        if (prop.IsStored(SaveObject)) {
            QDomElement propElement = AppendElement(element, prop.Name());
            SaveProperty(prop, SaveObject, propElement);
        }
    }
    return true;
}

// Turns one property's value into the text of its already appended element. Numbers are written
// with QString::number, floats and date-times with FormatXmlFloat, and bytes as hex digits.
// Strings and variants go through WrittenText, so passwords are enciphered and other text has its
// line breaks escaped. Class-kind properties are handed on to SaveObjectProperty.
void TBaseXML::SaveProperty(const TPropInfo& Prop, const TPersistent* SaveObject, QDomElement& Element)
{
    switch (Prop.Kind()) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        SetElementText(Element, QString::number(Prop.GetOrd(SaveObject)));
        break;
    case TPropKind::Float:
    case TPropKind::DateTime:
        SetElementText(Element, FormatXmlFloat(Prop.GetFloat(SaveObject)));
        break;
    case TPropKind::Int64:
        SetElementText(Element, QString::number(Prop.GetInt64(SaveObject)));
        break;
    case TPropKind::String:
    case TPropKind::AnsiString:
        SetElementText(Element, WrittenText(Prop.Name(), Prop.GetStr(SaveObject)));
        break;
    case TPropKind::Variant:
        // A variant is stored as its string form; LoadProperty reads it back as a QVariant holding
        // that string, so the original type is not restored.
        SetElementText(Element, WrittenText(Prop.Name(), Prop.GetValue(SaveObject).toString()));
        break;
    case TPropKind::Bytes: {
        const TBytes bytes = Prop.GetBytes(SaveObject);
        SetElementText(Element, BytesToHex(bytes, bytes.size(), false));
        break;
    }
    case TPropKind::Class:
        SaveObjectProperty(Prop, SaveObject, Element);
        break;
    default:
        // Characters, sets, records, events: the element stays empty.
        break;
    }
}

// Picks the form of a class-kind property by its runtime type. Pointer lists come first, then
// string lists, then other objects. A null value passes both casts and leaves the element empty.
void TBaseXML::SaveObjectProperty(const TPropInfo& Prop, const TPersistent* SaveObject, QDomElement& Element)
{
    TPersistent* value = Prop.GetObject(SaveObject);
    if (IsPointerList(value)) {
        // The empty collection name means the items go directly into the property element, named
        // after the property plus "Item", and no Class attribute is put on the property element
        // itself.
        ListItemSave(QString(), Prop.Name() + ItemSuffix, value, Element);
        return;
    }
    if (auto* strings = dynamic_cast<TStringList*>(value)) {
        SetCommaDelimiting(*strings);
        // The whole string list becomes one comma-delimited, quoted text. LoadObjectProperty sets
        // the same delimiting before splitting it again.
        SetElementText(Element, EscapeStoredText(strings->DelimitedText()));
        return;
    }
    if (!value) {
        return;
    }
    // This Class attribute is what CreateFromClassAttribute reads when the property is null at
    // load time. It also lets CollectionItemLoad recognise an inner element of the same tag as the
    // collection's own properties.
    Element.setAttribute(ClassAttribute, ClassAttributeText(*value));
    if (auto* collection = dynamic_cast<const TCollection*>(value)) {
        // Called with the property name as the collection name, so an inner element of the same
        // tag may appear inside the property element. For a property "Cols" that gives Cols/Cols
        // for the collection's own values and ColsItem elements for its items.
        CollectionItemSave(Prop.Name(), Prop.Name() + ItemSuffix, collection, Element);
    } else {
        // The empty item name makes ObjectSave fill the property element itself instead of nesting
        // another one.
        ObjectSave(QString(), value, Element, false);
    }
}

bool TBaseXML::CollectionItemSave(const QString& CollectionName, const QString& ElementName,
                                  const TCollection* Collection, const QDomNode& StartNode)
{
    if (!Collection) {
        throw EBaseXMLError(NoCollectionMessage);
    }
    if (StartNode.isNull()) {
        throw EBaseXMLError(LostNodeMessage);
    }
    // A collection with properties of its own keeps them in the inner
    // element and its items beside it; otherwise the inner element holds the
    // items.
    QDomNode container = StartNode;
    // ObjectSave returns false when the collection publishes nothing. That is also the only case
    // in which a separate container element is needed.
    if (!ObjectSave(CollectionName, Collection, StartNode, false)) {
        container = AppendElement(StartNode, CollectionName);
    }
    for (int i = 0; i < Collection->Count(); ++i) {
        // Stops at the first item that is null or publishes nothing. Items written before it stay
        // in the document and the caller gets false.
        if (!ObjectSave(ElementName, Collection->Items(i), container, true)) {
            return false;
        }
    }
    return true;
}

// Writes a TList as a single child element of hex digits. A TBaseList is written as one
// ElementName element per item, each with a Class attribute, appended directly to StartNode. Any
// other object returns false without writing anything.
bool TBaseXML::ListItemSave(const QString& CollectionName, const QString& ElementName, const TPersistent* Collection,
                            const QDomNode& StartNode)
{
    Q_UNUSED(CollectionName);
    if (!Collection) {
        throw EBaseXMLError(NoCollectionMessage);
    }
    if (StartNode.isNull()) {
        throw EBaseXMLError(LostNodeMessage);
    }
    if (auto* plain = dynamic_cast<const TList*>(Collection)) {
        QDomElement element = AppendElement(StartNode, ElementName);
        // For example, a TList holding 1 and 2 produces "0100000002000000".
        SetElementText(element, HexText(*plain));
        return true;
    }
    auto* list = dynamic_cast<const TBaseList*>(Collection);
    if (!list) {
        return false;
    }
    for (int i = 0; i < list->Count(); ++i) {
        if (!ObjectSave(ElementName, list->Items(i), StartNode, true)) {
            return false;
        }
    }
    return true;
}

// Fills LoadObject's stored properties from the child elements of StartNode. When a
// LimiterNodeName child exists, reading moves down into that child; when it does not, StartNode
// itself is read. A class-kind property is read even without a setter, because the object it
// already holds can still be filled.
bool TBaseXML::ObjectLoad(const QDomNode& StartNode, TPersistent* LoadObject, const QString& LimiterNodeName)
{
    if (StartNode.isNull()) {
        throw EBaseXMLError(NoContentsMessage);
    }
    if (!LoadObject) {
        return false;
    }
    QDomNode element = StartNode;
    if (!LimiterNodeName.isEmpty()) {
        if (const QDomElement limited = GetNode(StartNode, LimiterNodeName, false); !limited.isNull()) {
            element = limited;
        }
    }
    for (const TPropInfo& prop : LoadObject->ClassType().Properties()) {
        if (prop.IsStored(LoadObject) && (prop.HasSetter() || prop.Kind() == TPropKind::Class)) {
            LoadProperty(prop, LoadObject, element);
        }
    }
    return true;
}

// Parses each kind from the element named after the property. A missing or unparsable element
// leaves the property unchanged: the empty fallback text fails toInt, toLongLong, ParseXmlFloat
// and HexToBytes alike. Strings and variants use StoredText, whose nullopt for an absent element
// has the same effect.
void TBaseXML::LoadProperty(const TPropInfo& Prop, TPersistent* LoadObject, const QDomNode& Element)
{
    bool ok = false;
    switch (Prop.Kind()) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        if (const int value = StrippedText(Element, Prop.Name()).value_or(QString()).trimmed().toInt(&ok);
            ok) {
            Prop.SetOrd(LoadObject, value);
        }
        break;
    case TPropKind::Float:
    case TPropKind::DateTime:
        if (const std::optional<double> value = ParseXmlFloat(StrippedText(Element, Prop.Name()).value_or(QString()))) {
            Prop.SetFloat(LoadObject, *value);
        }
        break;
    case TPropKind::Int64:
        if (const qint64 value = StrippedText(Element, Prop.Name()).value_or(QString()).trimmed().toLongLong(&ok); ok) {
            Prop.SetInt64(LoadObject, value);
        }
        break;
    case TPropKind::String:
    case TPropKind::AnsiString:
        if (const std::optional<QString> text = StoredText(Prop, Element)) {
            Prop.SetStr(LoadObject, *text);
        }
        break;
    case TPropKind::Variant:
        if (const std::optional<QString> text = StoredText(Prop, Element)) {
            Prop.SetValue(LoadObject, QVariant(*text));
        }
        break;
    case TPropKind::Bytes:
        if (const std::optional<QByteArray> bytes =
                HexToBytes(StrippedText(Element, Prop.Name()).value_or(QString()).trimmed())) {
            Prop.SetBytes(LoadObject, *bytes);
        }
        break;
    case TPropKind::Class:
        LoadObjectProperty(Prop, LoadObject, Element);
        break;
    default:
        break;
    }
}

// Returns nullopt when the property's element is absent. Otherwise plain text is unescaped, the
// reverse of EscapeStoredText in WrittenText. Password text is deciphered unless the element
// carries a non-empty clear attribute.
std::optional<QString> TBaseXML::StoredText(const TPropInfo& Prop, const QDomNode& Element) const
{
    const std::optional<QString> text = StrippedText(Element, Prop.Name());
    if (!text) {
        return std::nullopt;
    }
    if (!IsPasswordName(Prop.Name())) {
        return UnescapeStoredText(*text);
    }
    // A password typed into the file by hand is marked clear and taken as it is.
    return GetNodeAttrText(Element, Prop.Name(), ClearAttribute).isEmpty() ? DecodeStoredPassword(*text) : *text;
}

// Obtains the object behind a class-kind property and fills it. When the property is null and has
// a setter, a new object is created first. String lists and plain objects are read only when their
// element is present. Collections and lists are always handed on, and their loaders return false
// themselves when the element is missing.
void TBaseXML::LoadObjectProperty(const TPropInfo& Prop, TPersistent* LoadObject, const QDomNode& Element)
{
    TPersistent* value = Prop.GetObject(LoadObject);
    if (!value && Prop.HasSetter()) {
        value = CreatePropertyObject(Prop, LoadObject, Element);
    }
    if (!value) {
        return;
    }
    const QString& name = Prop.Name();
    const bool present = !GetNode(Element, name, false).isNull();
    if (auto* strings = dynamic_cast<TStringList*>(value)) {
        if (present) {
            SetCommaDelimiting(*strings);
            // StoredText runs here as well, so a string list whose property name contains
            // "password" is deciphered as one text before it is split.
            strings->SetDelimitedText(StoredText(Prop, Element).value_or(QString()));
        }
    } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
        CollectionItemLoad(name, name + ItemSuffix, collection, Element);
    } else if (IsPointerList(value)) {
        ListItemLoad(name, name + ItemSuffix, value, Element, LoadObject);
    } else if (present) {
        // A nested object without its element keeps its own values rather
        // than reading its owner's elements of the same names.
        ObjectLoad(Element, value, name);
    }
}

// Makes and installs the object for a null class-kind property. TBaseList and TList are matched by
// declared type name, without regard to case, and need no Class attribute. A TBaseList made here
// stores TBasicObject items. Any other type is made from the element's Class attribute. The raw
// pointer is returned only when SetObject accepted the new object.
TPersistent* TBaseXML::CreatePropertyObject(const TPropInfo& Prop, TPersistent* LoadObject, const QDomNode& Element)
{
    std::unique_ptr<TPersistent> made;
    if (Prop.TypeName().compare(u"TBaseList", Qt::CaseInsensitive) == 0) {
        made = std::make_unique<TBaseList>(Prop.Name(), TClassRegistry::Find(&TBasicObject::staticMetaObject));
    } else if (Prop.TypeName().compare(u"TList", Qt::CaseInsensitive) == 0) {
        made = std::make_unique<TList>();
    } else {
        made = CreateFromClassAttribute(Prop, Element);
    }
    TPersistent* raw = made.get();
    return made && Prop.SetObject(LoadObject, std::move(made)) ? raw : nullptr;
}

// Only a class of the property's declared kind is made: an object of any
// other class would be used as one it is not.
std::unique_ptr<TPersistent> TBaseXML::CreateFromClassAttribute(const TPropInfo& Prop, const QDomNode& Element)
{
    // A missing property element gives a null QDomElement, whose attribute text is empty, so
    // nothing is created and nothing is reported.
    const QDomElement propElement = GetNode(Element, Prop.Name(), false);
    const QString classText = propElement.attribute(ClassAttribute).trimmed();
    if (classText.isEmpty()) {
        return nullptr;
    }
    const QString className = FindClassName(classText);
    const TClassInfo* named = className.isEmpty() ? nullptr : TClassRegistry::Find(className);
    const TClassInfo* declared = Prop.DeclaredClass();
    if (!named) {
        ReportSkipped(propElement, classText, QStringLiteral("is not a known class"));
        return nullptr;
    }
    if (!named->InheritsFrom(*declared)) {
        ReportSkipped(propElement, classText, QStringLiteral("is not a kind of %1").arg(declared->Name()));
        return nullptr;
    }
    return RttiCreateInstance(*named);
}

// Records a skipped element in FLoadErrors with its tag, line and reason; loading then carries on.
void TBaseXML::ReportSkipped(const QDomElement& Element, const QString& ClassText, const QString& Reason)
{
    FLoadErrors << QStringLiteral("The element \"%1\" (line %2) was skipped: its class \"%3\" %4.")
                       .arg(Element.tagName())
                       .arg(Element.lineNumber())
                       .arg(ClassText, Reason);
}

// Finds the CollectionName element below StartNode, or below the document root when StartNode is
// null, loading FFilename first if nothing has been loaded yet. The collection's own properties
// are read first, then each ElementName element becomes a new item from Collection->Add(), filled
// in document order. Returns false only when the file cannot be loaded or the collection element
// is missing.
bool TBaseXML::CollectionItemLoad(const QString& CollectionName, const QString& ElementName,
                                  TCollection* Collection, const QDomNode& StartNode)
{
    if (!Collection) {
        throw EBaseXMLError(NoCollectionMessage);
    }
    if (!FIsLoaded && !LoadFile(FFilename)) {
        return false;
    }
    const QDomNode base = StartNode.isNull() ? QDomNode(FDocument.documentElement()) : StartNode;
    const QDomElement collectionElement = GetNode(base, CollectionName, false);
    if (collectionElement.isNull()) {
        return false;
    }
    // Items stand inside the inner element or directly under the collection
    // element, depending on the writer; the first is searched below both.
    const QDomElement first = GetNode(collectionElement, ElementName, true);
    // FCurrentNode is left pointing at this collection element after the call.
    FCurrentNode = collectionElement;
    QDomElement own = collectionElement;
    const QDomElement inner = collectionElement.firstChildElement();
    // Matches what SaveObjectProperty writes: a Class attribute on the property element plus a
    // first child of the same tag. Without both, the collection element itself holds the own
    // values.
    if (collectionElement.hasAttribute(ClassAttribute) && !inner.isNull()
        && inner.tagName() == collectionElement.tagName()) {
        own = inner;
    }
    ObjectLoad(own, Collection, QString());
    // After the first item, only its later siblings of the same name are taken, so items spread
    // over separate containers are not joined.
    for (QDomElement item = first; !item.isNull(); item = GetChildNode(item.nextSibling(), ElementName, false)) {
        ObjectLoad(item, Collection->Add(), QString());
    }
    return true;
}

// Reads from the document root. Loaded() is called even when the collection element was missing or
// the file could not be loaded.
bool TBaseXML::CollectionItemLoad(const QString& CollectionName, const QString& ElementName,
                                  TBaseCollection* Collection)
{
    const bool loaded = CollectionItemLoad(CollectionName, ElementName, static_cast<TCollection*>(Collection),
                                           QDomNode());
    Collection->Loaded();
    return loaded;
}

// Looks for the CollectionName child of StartNode and passes it to the reader matching the list's
// runtime type, testing TList first. Any other object, or a missing element, returns false.
bool TBaseXML::ListItemLoad(const QString& CollectionName, const QString& ElementName, TPersistent* Collection,
                            const QDomNode& StartNode, TPersistent* ParentObject)
{
    if (!Collection) {
        throw EBaseXMLError(NoCollectionMessage);
    }
    const QDomElement listElement = GetNode(StartNode, CollectionName, false);
    if (listElement.isNull()) {
        return false;
    }
    if (auto* plain = dynamic_cast<TList*>(Collection)) {
        return LoadPlainList(listElement, ElementName, *plain);
    }
    if (auto* list = dynamic_cast<TBaseList*>(Collection)) {
        return LoadBaseListItems(listElement, ElementName, *list, ParentObject);
    }
    return false;
}

// Reads the ElementName child as 8-digit chunks and appends each value to List. Reading stops at
// the first chunk that is short or holds a non-hex character. For example, "0100000002000000FF"
// adds 1 and 2 and drops "FF". The result is true even when nothing was read.
bool TBaseXML::LoadPlainList(const QDomElement& ListElement, const QString& ElementName, TList& List) const
{
    constexpr int Digits = 8;
    const QString text = StrippedText(ListElement, ElementName).value_or(QString());
    for (qsizetype pos = 0; pos < text.size(); pos += Digits) {
        const std::optional<qint32> value = HexValue(QStringView(text).mid(pos, Digits));
        if (!value) {
            break;
        }
        List.Add(*value);
    }
    return true;
}

// The list's own properties are read from the same element that holds its items.
bool TBaseXML::LoadBaseListItems(const QDomElement& ListElement, const QString& ElementName, TBaseList& List,
                                 TPersistent* ParentObject)
{
    ObjectLoad(ListElement, &List, QString());
    // An item without a Class attribute, or naming an unknown class, is of
    // the class of the item before it.
    const TClassInfo* itemClass = nullptr;
    for (QDomElement item = GetChildNode(ListElement.firstChild(), ElementName, false); !item.isNull();
         item = GetChildNode(item.nextSibling(), item.tagName(), false)) {
        const QString className = FindClassName(item.attribute(ClassAttribute));
        if (const TClassInfo* named = className.isEmpty() ? nullptr : TClassRegistry::Find(className)) {
            itemClass = named;
        }
        if (!itemClass) {
            // Only an item before any known class can raise this. The whole load is abandoned, and
            // the items already added stay in the list.
            throw EBaseXMLError(QStringLiteral("The element \"%1\" (line %2) names no known class, so the list "
                                               "\"%3\" cannot be read.")
                                    .arg(item.tagName())
                                    .arg(item.lineNumber())
                                    .arg(ListElement.tagName())
                                    .toStdString());
        }
        LoadListItem(item, *itemClass, List, ParentObject);
    }
    return true;
}

// Makes one list item of ItemClass, provided it is a kind of the list's StoreClass when that is
// set. It fills the item from its element, adds it, and then runs the table-view and snapshot
// hooks with ParentObject. A refused or uncreatable item is reported and skipped.
void TBaseXML::LoadListItem(const QDomElement& Item, const TClassInfo& ItemClass, TBaseList& List,
                            TPersistent* ParentObject)
{
    if (List.StoreClass() && !ItemClass.InheritsFrom(*List.StoreClass())) {
        ReportSkipped(Item, ItemClass.Name(), QStringLiteral("is not a kind of %1").arg(List.StoreClass()->Name()));
        return;
    }
    std::unique_ptr<TPersistent> made = ItemClass.CreateInstance();
    if (!made) {
        ReportSkipped(Item, ItemClass.Name(), QStringLiteral("cannot be created"));
        return;
    }
    // Filled before it is added, so that the list files it under its name.
    ObjectLoad(Item, made.get(), QString());
    TPersistent* added = made.get();
    List.AddItem(std::move(made));
    InvokeSetTableView(added, ParentObject, nullptr);
    InvokeFixUpSnapshot(added);
}

// Forwards to the namespace-level FindClassName; both loaders resolve Class attribute text through
// it.
QString TBaseXML::FindClassName(const QString& Value)
{
    return ::FindClassName(Value);
}

// Copies every stored source property onto the target property of the same name whose kind is in
// the same family, as SameKindFamily decides. Properties with no match, or with kinds such as
// ordinal and string, are left alone. Throws when either object is null, and returns false without
// copying when the source publishes nothing.
bool TBaseXML::ObjectCopy(const TPersistent* SourceObject, TPersistent* TargetObject)
{
    if (!SourceObject || !TargetObject) {
        throw EBaseXMLError(NoObjectsMessage);
    }
    if (PublishesNothing(*SourceObject)) {
        return false;
    }
    for (const TPropInfo& from : SourceObject->ClassType().Properties()) {
        const TPropInfo* to = TargetObject->ClassType().FindProperty(from.Name());
        if (to && from.IsStored(SourceObject) && SameKindFamily(from.Kind(), to->Kind())) {
            CopyProperty(from, *to, SourceObject, TargetObject);
        }
    }
    return true;
}

void TBaseXML::CopyProperty(const TPropInfo& From, const TPropInfo& To, const TPersistent* Source,
                            TPersistent* Target)
{
    if (IsOrdinalKind(From.Kind())) {
        To.SetOrd(Target, From.GetOrd(Source));
    } else if (IsFloatKind(From.Kind())) {
        To.SetFloat(Target, From.GetFloat(Source));
    } else if (IsStringKind(From.Kind())) {
        To.SetStr(Target, From.GetStr(Source));
    } else if (From.Kind() == TPropKind::Int64) {
        To.SetInt64(Target, From.GetInt64(Source));
    } else {
        // An object property is only copied into an object the target already holds; nothing is
        // created here, so a null on either side copies nothing.
        const TPersistent* fromValue = From.GetObject(Source);
        TPersistent* toValue = To.GetObject(Target);
        if (!fromValue || !toValue) {
            return;
        }
        auto* fromCollection = dynamic_cast<const TCollection*>(fromValue);
        auto* toCollection = dynamic_cast<TCollection*>(toValue);
        if (fromCollection && toCollection) {
            // Source items are appended to whatever the target collection already holds, so
            // copying twice doubles the items.
            for (int i = 0; i < fromCollection->Count(); ++i) {
                ObjectCopy(fromCollection->Items(i), toCollection->Add());
            }
        }
        // Runs after the items, copying the nested object's own stored properties. Its class-kind
        // properties recurse through CopyProperty in the same way.
        ObjectCopy(fromValue, toValue);
    }
}
