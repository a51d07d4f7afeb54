/*
 * Implements TBaseXML's document handling, node lookup and typed text getters on Qt's DOM. A load
 * parses into a fresh document that replaces FDocument only on success, and InitLoad then clears
 * the per-load state. Lookups match elements by local name, ignoring letter case. Every typed
 * getter reads through ElementText, which accepts only text or CDATA content, then strips or
 * normalises line breaks and converts the text, falling back to DefaultVal whenever a step yields
 * nothing.
 */
#include "project/persist/base_xml.h"

#include "project/persist/xml_value_text.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>

namespace {

QString LocalName(const QDomNode& Node)
{
    const QString name = Node.nodeName();
    // For "x:Item", lastIndexOf gives 1 and mid(2) is "Item"; with no colon it gives -1, and
    // mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(u':') + 1);
}

bool IsElementNamed(const QDomNode& Node, const QString& Value)
{
    return Node.isElement() && LocalName(Node).compare(Value, Qt::CaseInsensitive) == 0;
}

// The first descendant of Root, in document order, that Matches accepts.
// Walks without recursion, so a deeply nested file cannot exhaust the stack.
template <class TMatch>
QDomElement FindDescendant(const QDomNode& Root, TMatch Matches)
{
    // Root itself is never tested, only its subtree in pre-order: a node, then its children, then
    // its next sibling.
    QDomNode node = Root.firstChild();
    while (!node.isNull()) {
        if (Matches(node)) {
            return node.toElement();
        }
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // Out of siblings: climb until an ancestor has a next sibling. Reaching Root or a null
        // parent ends the walk, so nothing beside or above Root is visited.
        while (node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node.isNull() || node == Root) {
                return {};
            }
        }
        node = node.nextSibling();
    }
    return {};
}

template <class TContent>
QDomDocument ParseDocument(const TContent& Content, const QString& Source)
{
    // A local document, so a parse failure throws before the caller's document is touched.
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(Content, &message, &line, &column)) {
        throw EBaseXMLError(QStringLiteral("%1 is not a valid XML document: %2 (line %3, column %4).")
                                .arg(Source, message)
                                .arg(line)
                                .arg(column)
                                .toStdString());
    }
    return document;
}

// Turns every line end into CR LF in three passes: "a\r\nb\rc\nd" becomes "a\nb\rc\nd", then
// "a\nb\nc\nd", then "a\r\nb\r\nc\r\nd". Collapsing CR LF first keeps it from becoming two line
// ends.
QString NormalisedLineEnds(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(u'\r', u'\n');
    Text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Text;
}

QString WithoutLineBreaks(QString Text)
{
    Text.remove(u'\r');
    Text.remove(u'\n');
    return Text;
}

// Days since 30 December 1899, the day count of TDateTime.
TDateTime ToDateTime(const QDate& Date)
{
    // daysTo counts whole days, so the result has no time part; a date two days after the origin
    // gives 2.0.
    return TDateTime{static_cast<double>(QDate(1899, 12, 30).daysTo(Date))};
}

// Only the stored form (ISO 8601): the machine's short date format would
// read the same file differently on another machine.
QDate ParseDate(const QString& Text)
{
    return QDate::fromString(Text, Qt::ISODate);
}

} // namespace

TBaseXML::TBaseXML() = default;

TBaseXML::~TBaseXML() = default;

bool TBaseXML::LoadFile(const QString& Filename)
{
    if (Filename.isEmpty()) {
        throw EBaseXMLError("No Project Item File name defined.");
    }
    QFile file(Filename);
    if (!file.exists()) {
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EBaseXMLError(
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(Filename, file.errorString()).toStdString());
    }
    // A throw here leaves FIsLoaded, FCurrentNode and FLoadErrors as they were, since InitLoad is
    // not reached.
    FDocument = ParseDocument(file.readAll(), QStringLiteral("The file \"%1\"").arg(Filename));
    InitLoad();
    FIsLoaded = true;
    return true;
}

void TBaseXML::LoadText(const QString& XmlText)
{
    FDocument = ParseDocument(XmlText, QStringLiteral("The text"));
    InitLoad();
    FIsLoaded = true;
}

void TBaseXML::SaveToFile(const QString& AFileName, QFileDevice::Permissions Permissions) const
{
    QSaveFile file(AFileName);
    const QByteArray content = FDocument.toByteArray(2);
    // Evaluated left to right and stops at the first failure. An empty Permissions skips
    // setPermissions, and a short write counts as a failure. A QSaveFile destroyed without commit
    // discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || (Permissions && !file.setPermissions(Permissions)) ||
        file.write(content) != content.size() || !file.commit()) {
        throw EBaseXMLError(
            QStringLiteral("The file \"%1\" cannot be written: %2").arg(AFileName, file.errorString()).toStdString());
    }
}

QDomDocument TBaseXML::LoadString(const QString& XmlText)
{
    return ParseDocument(XmlText, QStringLiteral("The text"));
}

QDomElement TBaseXML::NewDocument(const QString& RootName)
{
    FDocument = QDomDocument();
    FDocument.appendChild(
        FDocument.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral(R"(version="1.0" encoding="UTF-8")")));
    return FDocument.appendChild(FDocument.createElement(RootName)).toElement();
}

void TBaseXML::InitLoad()
{
    FCurrentNode.clear();
    FLoadErrors.clear();
}

QDomElement TBaseXML::Start(const QString& StartName) const
{
    const QDomElement root = FDocument.documentElement();
    // tagName is compared whole and case-sensitively, so a root named "settings" or "x:Settings"
    // fails for "Settings", and only the root's children are searched.
    if (root.isNull() || root.tagName() == StartName) {
        return root;
    }
    return GetChildNode(root.firstChild(), StartName, false);
}

QDomElement TBaseXML::GetNode(const QDomNode& BaseNode, const QString& Value, bool IncChildren) const
{
    // A null base means the document node, whose first child may be a processing instruction such
    // as the one NewDocument adds; GetChildNode skips non-elements.
    const QDomNode base = BaseNode.isNull() ? QDomNode(FDocument) : BaseNode;
    const QDomNode first = base.firstChild();
    return first.isNull() ? QDomElement() : GetChildNode(first, Value, IncChildren);
}

QDomElement TBaseXML::GetChildNode(const QDomNode& BaseNode, const QString& Value, bool IncChildren)
{
    // The first pass tests only the siblings themselves. With siblings A, holding a deep X, and B
    // named X, B is found rather than the X inside A.
    for (QDomNode node = BaseNode; !node.isNull(); node = node.nextSibling()) {
        if (IsElementNamed(node, Value)) {
            return node.toElement();
        }
    }
    if (!IncChildren) {
        return {};
    }
    const auto named = [&Value](const QDomNode& Node) { return IsElementNamed(Node, Value); };
    for (QDomNode node = BaseNode; !node.isNull(); node = node.nextSibling()) {
        if (const QDomElement found = FindDescendant(node, named); !found.isNull()) {
            return found;
        }
    }
    return {};
}

QDomElement TBaseXML::GetNodeFromHere(const QDomNode& BaseNode, const QString& Value) const
{
    const QDomNode start = BaseNode.isNull() ? FDocument.documentElement().firstChild() : BaseNode;
    return GetChildNode(start, Value, false);
}

QDomElement TBaseXML::GetNodeAttr(const QDomNode& BaseNode, const QString& Value, const QString& Attr) const
{
    const auto matches = [&Value, &Attr](const QDomNode& Node) {
        if (!IsElementNamed(Node, Value)) {
            return false;
        }
        const QDomNamedNodeMap attributes = Node.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            // Any attribute's value may match, whatever its name: Attr "abc" matches both
            // Name="ABC" and Id="abc".
            if (attributes.item(i).nodeValue().compare(Attr, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    };
    const QDomNode base = BaseNode.isNull() ? QDomNode(FDocument) : BaseNode;
    // Tested first because FindDescendant never tests the node it starts from.
    return matches(base) ? base.toElement() : FindDescendant(base, matches);
}

QString TBaseXML::GetNodeAttrText(const QDomNode& BaseNode, const QString& Value, const QString& Attr)
{
    if (BaseNode.isNull()) {
        return {};
    }
    return GetChildNode(BaseNode.firstChild(), Value, false).attribute(Attr);
}

std::optional<QString> TBaseXML::ElementText(const QDomNode& BaseNode, const QString& Value) const
{
    const QDomElement element = GetNode(BaseNode, Value, false);
    QString text;
    // A null element has no children, so the loop is skipped and the result is nullopt; several
    // text and CDATA pieces are joined in order.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isText() && !child.isCDATASection()) {
            // Any other child, such as an element or a comment, rejects the whole value, so the
            // getter falls back to its default.
            return std::nullopt;
        }
        text += child.nodeValue();
    }
    // Empty text counts as absent: <Name/> and <Name></Name> both give DefaultVal.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> TBaseXML::StrippedText(const QDomNode& BaseNode, const QString& Value) const
{
    std::optional<QString> text = ElementText(BaseNode, Value);
    return text ? std::optional<QString>(WithoutLineBreaks(*text)) : std::nullopt;
}

QString TBaseXML::FindNodeTextNoStrip(const QDomNode& BaseNode, const QString& Value, const QString& DefaultVal) const
{
    const std::optional<QString> text = ElementText(BaseNode, Value);
    return text ? NormalisedLineEnds(*text) : DefaultVal;
}

QString TBaseXML::FindNodeText(const QDomNode& BaseNode, const QString& Value, const QString& DefaultVal) const
{
    return StrippedText(BaseNode, Value).value_or(DefaultVal);
}

QString TBaseXML::FindNodeUpperText(const QDomNode& BaseNode, const QString& Value, const QString& DefaultVal) const
{
    // Locale-free, so that "i" is "I" on every machine.
    return FindNodeText(BaseNode, Value, DefaultVal).toUpper();
}

int TBaseXML::FindNodeInt(const QDomNode& BaseNode, const QString& Value, int DefaultVal) const
{
    bool ok = false;
    // Line breaks are removed before trimming. "12 " reads as 12, while "1e3" or a value beyond
    // int range fails and gives DefaultVal.
    const int value = StrippedText(BaseNode, Value).value_or(QString()).trimmed().toInt(&ok);
    return ok ? value : DefaultVal;
}

qint64 TBaseXML::FindNodeInt64(const QDomNode& BaseNode, const QString& Value, qint64 DefaultVal) const
{
    bool ok = false;
    const qint64 value = StrippedText(BaseNode, Value).value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? value : DefaultVal;
}

double TBaseXML::FindNodeFloat(const QDomNode& BaseNode, const QString& Value, double DefaultVal) const
{
    const std::optional<QString> text = StrippedText(BaseNode, Value);
    return text ? ParseXmlFloat(*text).value_or(DefaultVal) : DefaultVal;
}

TDateTime TBaseXML::FindNodeDate(const QDomNode& BaseNode, const QString& Value, TDateTime DefaultVal) const
{
    const std::optional<QString> text = StrippedText(BaseNode, Value);
    // The text is trimmed and then read only in the ISO form; any other format, or an impossible
    // date, is invalid and yields DefaultVal.
    const QDate date = text ? ParseDate(text->trimmed()) : QDate();
    return date.isValid() ? ToDateTime(date) : DefaultVal;
}

bool TBaseXML::FindNodeBool(const QDomNode& BaseNode, const QString& Value, bool DefaultVal) const
{
    const QString text = StrippedText(BaseNode, Value).value_or(QString()).trimmed();
    bool ok = false;
    // Numbers are tried first: "2" and "-1" are true and "0" is false. Then "TRUE" or "false" in
    // any letter case are accepted; "yes" or empty text gives DefaultVal.
    const qint64 number = text.toLongLong(&ok);
    if (ok) {
        return number != 0;
    }
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) {
        return false;
    }
    return DefaultVal;
}
