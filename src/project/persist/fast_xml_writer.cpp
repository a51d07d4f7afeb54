/*
 * Writes an object graph as XML by walking each object's published properties, and reads such
 * files back through TPXMLMapList. SaveObjectToFile opens a QSaveFile and writes a byte-order
 * mark. SaveObjectToStream then makes or reuses one TPFXMLNodes writer, points it at the device,
 * writes the root element and flushes. Each element is built in the writer's single reused
 * WorkNode and appended to a text buffer, which goes to the device as UTF-8 whenever it reaches
 * the threshold. A failed write raises EPFXMLError, and SaveObjectToFile turns it into LastError
 * and discards the temporary file. Loading builds a fresh reader for each call and frees it before
 * returning.
 */
#include "project/persist/fast_xml_writer.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "core/collection.h"
#include "core/hex_routines.h"
#include "core/stored_password.h"
#include "core/string_list.h"
#include "core/text_routines.h"
#include "core/xml_text.h"
#include "project/persist/fast_xml_reader.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {

// Text is handed to the device in blocks of about this many characters.
constexpr qsizetype FlushThreshold = 64 * 1024;

// Attribute name on each open tag that carries a stored class name; the root, list tags and a
// collection's inner tag have none.
const QString ClassAttribute = QStringLiteral("Class");

// Lets the common case append the value as it stands, without building an escaped copy; markup
// characters, line breaks and NUL force escaping.
bool NeedsEscape(QStringView Text)
{
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == u'<' || u == u'>' || u == u'&' || u == u'\r' || u == u'\n' || u == 0) {
            return true;
        }
    }
    return false;
}

// A case-insensitive substring test, so "AdminPassword" and "PASSWORDHASH" both count.
bool IsPasswordName(const QString& Name)
{
    return Name.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

// Stored passwords are never written in plain.
QString PasswordRule(const QString& PropName, const QString& Value)
{
    // The test is by name only, so a string list held in a property whose name contains "password"
    // is encoded too; an empty value stays empty.
    return !Value.isEmpty() && IsPasswordName(PropName) ? EncodeStoredPassword(Value) : Value;
}

// The class name as files write it: without its leading "T".
QString StoredClassName(const TPersistent& Object)
{
    // Drops the first character whatever it is: "TProject" becomes "Project". A name of one
    // character or none gives an empty text, and WriteOpenTag then writes no attribute.
    return Object.ClassName().mid(1);
}

} // namespace

// FAddCRLF is not reset; the owning TPFXMLNodes sets it and it survives every element.
void TPFXMLNode::Clear()
{
    FAttribute.clear();
    FValue.clear();
    FAttributeValue.clear();
    FNodeName.clear();
    FIsListNode = false;
    FIsEmptyListNode = false;
}

// An empty attribute value drops the attribute entirely, even when FAttribute is set.
void TPFXMLNode::AppendHead(QString& Out) const
{
    Out += FNodeName;
    if (FAttributeValue.isEmpty()) {
        return;
    }
    Out += u' ';
    Out += FAttribute;
    Out += u'=';
    // Numeric attribute values go without quotes, as older files have them.
    if (IsNumericText(FAttributeValue)) {
        Out += FAttributeValue;
    } else {
        Out += u'"';
        Out += FAttributeValue;
        Out += u'"';
    }
}

// An empty list node gives "<name/>", with no attribute. A list node without a value stops after
// its open tag, and WriteEndTag closes it later. Any other node gets value and close, so an empty
// plain value gives "<name></name>".
void TPFXMLNode::AppendTo(QString& Out) const
{
    const bool noValue = FValue.isEmpty();
    if (FIsEmptyListNode && noValue) {
        Out += u'<';
        Out += FNodeName;
        Out += QLatin1String("/>");
        return;
    }
    Out += u'<';
    AppendHead(Out);
    Out += u'>';
    if (FIsListNode && noValue) {
        return;
    }
    if (NeedsEscape(FValue)) {
        Out += EscapeXmlText(FValue);
    } else {
        Out += FValue;
    }
    AppendEndTo(Out);
}

void TPFXMLNode::AppendEndTo(QString& Out) const
{
    Out += QLatin1String("</");
    Out += FNodeName;
    Out += u'>';
}

// Standalone copies; WriteNode uses the append forms so that no temporary string is made per
// element.
QString TPFXMLNode::AsString() const
{
    QString text;
    AppendTo(text);
    return text;
}

QString TPFXMLNode::AsEndString() const
{
    QString text;
    AppendEndTo(text);
    return text;
}

// The node keeps its own copy of the flag; SetAddCRLF keeps the two in step.
TPFXMLNodes::TPFXMLNodes(bool AddCRLF) : FAddCRLF(AddCRLF)
{
    WorkNode.FAddCRLF = AddCRLF;
}

void TPFXMLNodes::SetAddCRLF(bool Value)
{
    FAddCRLF = Value;
    WorkNode.FAddCRLF = Value;
}

// The callback runs before the element's text is added. The line break follows every element, open
// and end tags alike. Flushing once the buffer reaches the threshold means a block may exceed it
// by one element. The last partial block waits for an explicit Flush.
void TPFXMLNodes::WriteNode(bool AsEnd)
{
    if (FOnWriteStream) {
        FOnWriteStream();
    }
    if (AsEnd) {
        WorkNode.AppendEndTo(FPending);
    } else {
        WorkNode.AppendTo(FPending);
    }
    if (FAddCRLF) {
        FPending += QLatin1String("\r\n");
    }
    if (FPending.size() >= FlushThreshold) {
        Flush();
    }
}

// With nothing pending this returns even when no device is set.
void TPFXMLNodes::Flush()
{
    if (FPending.isEmpty()) {
        return;
    }
    if (!FFS) {
        throw EPFXMLError("No output stream to write to.");
    }
    const QByteArray bytes = FPending.toUtf8();
    // The buffer is cleared before the write, so text from a failed write is lost rather than sent
    // again.
    FPending.clear();
    // A short write counts as a failure just like an error.
    if (FFS->write(bytes) != bytes.size()) {
        throw EPFXMLError(QStringLiteral("Cannot write the XML output. %1").arg(FFS->errorString()).toStdString());
    }
}

// The tag is left open; the caller must follow with WriteEndTag of the same name.
void TPFXMLNodes::WriteOpenTag(const QString& AName, const QString& ClassName)
{
    WorkNode.Clear();
    WorkNode.FNodeName = AName;
    WorkNode.FIsListNode = true;
    if (!ClassName.isEmpty()) {
        WorkNode.FAttribute = ClassAttribute;
        WorkNode.FAttributeValue = ClassName;
    }
    WriteNode(false);
}

void TPFXMLNodes::WriteEndTag(const QString& AName)
{
    WorkNode.Clear();
    WorkNode.FNodeName = AName;
    WriteNode(true);
}

// Self-closing, so no end tag follows.
void TPFXMLNodes::WriteEmptyTag(const QString& AName)
{
    WorkNode.Clear();
    WorkNode.FNodeName = AName;
    WorkNode.FIsListNode = true;
    WorkNode.FIsEmptyListNode = true;
    WriteNode(false);
}

bool TPFXMLNodes::AddNode(const QString& AName, const QString& AValue)
{
    WorkNode.Clear();
    WorkNode.FNodeName = AName;
    WorkNode.FValue = AValue;
    WriteNode(false);
    return true;
}

bool TPFXMLNodes::AddNode(const QString& AName, qint64 AValue)
{
    return AddNode(AName, QString::number(AValue));
}

// Always "." as decimal separator, so that a file reads the same under every
// locale; the shortest text that reads back as the same number.
bool TPFXMLNodes::AddNode(const QString& AName, double AValue)
{
    // For example 0.1 becomes "0.1" and 3.0 becomes "3".
    return AddNode(AName, QString::number(AValue, 'g', QLocale::FloatingPointShortest));
}

// Recursion goes through ParseObject, WriteProperty and AddClass, so the element nesting follows
// the object graph. With NoEnd the caller must close the tag.
bool TPFXMLNodes::AddClassNode(const TPersistent* AObject, const QString& AName, bool HasAttribute, bool NoEnd)
{
    if (!AObject) {
        return false;
    }
    WriteOpenTag(AName, HasAttribute ? StoredClassName(*AObject) : QString());
    ParseObject(AObject);
    if (!NoEnd) {
        WriteEndTag(AName);
    }
    return true;
}

// The order of tests matters: a base list is tried before a string list, then a collection, then
// any other object. A nil object writes "<name/>". The class-name test is exact, so a class
// derived from TList under another name falls through.
bool TPFXMLNodes::AddClass(TPersistent* WorkObject, const QString& AName)
{
    if (!WorkObject) {
        WriteEmptyTag(AName);
        return true;
    }
    // Plain value lists are not stored by this writer.
    if (WorkObject->ClassName() == QLatin1String("TList")) {
        return true;
    }
    if (auto* list = dynamic_cast<const TBaseList*>(WorkObject)) {
        return AddListNode(list, AName);
    }
    if (auto* strings = dynamic_cast<TStringList*>(WorkObject)) {
        // These options are set on the list object itself and stay set after the save.
        strings->SetDelimiter(u',');
        strings->SetQuoteChar(u'"');
        strings->SetStrictDelimiter(true);
        return AddNode(AName, PasswordRule(AName, strings->DelimitedText()));
    }
    if (auto* collection = dynamic_cast<const TCollection*>(WorkObject)) {
        return AddCollectionNode(collection, AName);
    }
    return AddClassNode(WorkObject, AName, true, false);
}

// A nil list writes nothing and still returns true, unlike a nil object in AddClass. A nil item
// makes AddClassNode write nothing, so that item is skipped.
bool TPFXMLNodes::AddListNode(const TBaseList* AList, const QString& AName)
{
    if (!AList) {
        return true;
    }
    if (AList->Count() == 0) {
        WriteEmptyTag(AName);
        return true;
    }
    WriteOpenTag(AName, {});
    // For example "Tables" gives items named "TablesItem", each with its own class attribute.
    const QString itemName = AName + QLatin1String("Item");
    for (int i = 0; i < AList->Count(); ++i) {
        AddClassNode(AList->Items(i), itemName, true, false);
    }
    WriteEndTag(AName);
    return true;
}

// The collection's own properties go into an inner element of the same name;
// its items follow that element.
bool TPFXMLNodes::AddCollectionNode(const TCollection* AList, const QString& AName)
{
    if (!AList) {
        return false;
    }
    // For "Columns" this gives <Columns Class=...><Columns>properties</Columns><ColumnsItem
    // Class=...>...</ColumnsItem>...</Columns>.
    WriteOpenTag(AName, StoredClassName(*AList));
    AddClassNode(AList, AName, false, false);
    const QString itemName = AName + QLatin1String("Item");
    for (int i = 0; i < AList->Count(); ++i) {
        AddClassNode(AList->Items(i), itemName, true, false);
    }
    WriteEndTag(AName);
    return true;
}

bool TPFXMLNodes::ParseObject(const TPersistent* AObject)
{
    if (!AObject) {
        return false;
    }
    // Properties are written in the class's declared order, which becomes the element order in the
    // file.
    const TPropList& props = AObject->ClassType().Properties();
    for (int i = 0; i < int(props.size()); ++i) {
        WriteProperty(AObject, i);
    }
    return true;
}

void TPFXMLNodes::WriteProperty(const TPersistent* AObject, int Index)
{
    const TPropInfo& prop = AObject->ClassType().Properties()[size_t(Index)];
    // Properties the class marks as not stored write no element at all.
    if (!prop.IsStored(AObject)) {
        return;
    }
    const QString& name = prop.Name();
    switch (prop.Kind()) {
    // Booleans and enumerations are written as their ordinal numbers; date-times are written as
    // floats.
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        AddNode(name, prop.GetOrd(AObject));
        break;
    case TPropKind::Float:
    case TPropKind::DateTime:
        AddNode(name, prop.GetFloat(AObject));
        break;
    case TPropKind::Int64:
        AddNode(name, prop.GetInt64(AObject));
        break;
    case TPropKind::String:
    case TPropKind::AnsiString:
        AddNode(name, PasswordRule(name, prop.GetStr(AObject)));
        break;
    case TPropKind::Variant:
        AddNode(name, PasswordRule(name, prop.GetValue(AObject).toString()));
        break;
    case TPropKind::Bytes: {
        const TBytes bytes = prop.GetBytes(AObject);
        AddNode(name, BytesToHex(bytes, bytes.size(), false));
        break;
    }
    case TPropKind::Record:
        if (prop.TypeName().toUpper() == QLatin1String("TGUID")) {
            AddNode(name, QString());
        }
        break;
    case TPropKind::Class:
        AddClass(prop.GetObject(AObject), name);
        break;
    // These kinds write nothing.
    case TPropKind::Unknown:
    case TPropKind::Set:
    case TPropKind::Char:
    case TPropKind::Method:
        break;
    }
}

TPFXML::TPFXML() = default;

TPFXML::~TPFXML() = default;

// An existing writer picks up the change at once; otherwise the next writer is made with it.
void TPFXML::SetAddCRLF(bool Value)
{
    FAddCRLF = Value;
    if (Master) {
        Master->SetAddCRLF(Value);
    }
}

// The next save or load makes new ones.
void TPFXML::ClearList()
{
    Master.reset();
    LoadMaster.reset();
}

bool TPFXML::SaveObjectToStream(const QString& CoreName, const TPersistent* AObject, QIODevice* AFS)
{
    if (!AObject) {
        return false;
    }
    // The writer is kept between saves; SetStream drops any text left from a failed one.
    if (!Master) {
        Master = std::make_unique<TPFXMLNodes>(FAddCRLF);
    }
    Master->SetStream(AFS);
    // The root element has no class attribute. Exceptions from Flush reach the caller.
    Master->AddClassNode(AObject, CoreName, false, false);
    Master->Flush();
    return true;
}

bool TPFXML::SaveObjectToFile(const QString& CoreName, const QString& AFilename, const TPersistent* AObject)
{
    FLastError.clear();
    // QSaveFile writes to a temporary file, which replaces the target only on commit.
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly)) {
        FLastError = QStringLiteral("Cannot create the file \"%1\". %2").arg(AFilename, file.errorString());
        return false;
    }
    try {
        // The mark is raw bytes, written before any text. A short write and a nil object are both
        // turned into an exception, so one catch sets LastError for every failure.
        if (file.write("\xEF\xBB\xBF", 3) != 3 || !SaveObjectToStream(CoreName, AObject, &file)) {
            throw EPFXMLError(QStringLiteral("Nothing to write to \"%1\".").arg(AFilename).toStdString());
        }
    } catch (const std::runtime_error& e) {
        file.cancelWriting();
        FLastError = QString::fromStdString(e.what());
        return false;
    }
    if (!file.commit()) {
        FLastError = QStringLiteral("Cannot write the file \"%1\". %2").arg(AFilename, file.errorString());
        return false;
    }
    return true;
}

bool TPFXML::LoadObjectFromFile(const QString& CoreName, const QString& Filename, TPersistent* AObject)
{
    FLastError.clear();
    FLoadMessages.clear();
    // Checked first, so a missing file gets its own message before any reader is made.
    if (!QFileInfo::exists(Filename)) {
        FLastError = QStringLiteral("The file \"%1\" does not exist.").arg(Filename);
        return false;
    }
    LoadMaster = std::make_unique<TPXMLMapList>();
    // The reader is freed on every way out, as the loaded tree may be large.
    struct TRelease {
        std::unique_ptr<TPXMLMapList>& Reader;
        ~TRelease() { Reader.reset(); }
    } release{LoadMaster};
    LoadMaster->SetObjectToLoad(AObject);
    const bool loaded = LoadMaster->LoadObjectFromFile(CoreName, Filename);
    FLastError = LoadMaster->LastError();
    FLoadMessages = LoadMaster->Messages();
    return loaded;
}
