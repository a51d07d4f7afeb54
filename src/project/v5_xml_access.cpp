#include "project/v5_xml_access.h"

#include "core/text_routines.h"

#include <QDomNamedNodeMap>

namespace V5Xml {

namespace {

// Depth-first in document order from First and its following siblings.
template <class TMatch>
QDomElement SearchFrom(const QDomNode& First, const TMatch& Matches)
{
    for (QDomNode node = First; !node.isNull(); node = node.nextSibling()) {
        if (node.isElement() && Matches(node.toElement())) {
            return node.toElement();
        }
        const QDomElement inner = SearchFrom(node.firstChild(), Matches);
        if (!inner.isNull()) {
            return inner;
        }
    }
    return QDomElement();
}

bool IsTextOnly(const QDomElement& Element)
{
    for (QDomNode node = Element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isText() && !node.isComment()) {   // CDATA sections are text nodes too
            return false;
        }
    }
    return true;
}

} // namespace

bool IsNamed(const QDomNode& Node, const QString& Name)
{
    return Node.isElement() && Node.nodeName().compare(Name, Qt::CaseInsensitive) == 0;
}

QDomElement FindElement(const QDomNode& Parent, const QString& Name)
{
    if (Parent.isNull()) {
        return QDomElement();
    }
    return SearchFrom(Parent.firstChild(), [&Name](const QDomElement& Element) { return IsNamed(Element, Name); });
}

QDomElement NextNamedSibling(const QDomElement& Item, const QString& Name)
{
    for (QDomNode node = Item.nextSibling(); !node.isNull(); node = node.nextSibling()) {
        if (IsNamed(node, Name)) {
            return node.toElement();
        }
    }
    return QDomElement();
}

QDomElement DirectChild(const QDomNode& Parent, const QString& Name)
{
    for (QDomNode node = Parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (IsNamed(node, Name)) {
            return node.toElement();
        }
    }
    return QDomElement();
}

QString RawTextOf(const QDomElement& Element)
{
    if (Element.isNull() || !IsTextOnly(Element)) {
        return QString();
    }
    return LineFeedsToCRLF(Element.text());
}

QString ReadRawText(const QDomNode& Parent, const QString& Name)
{
    return RawTextOf(FindElement(Parent, Name));
}

namespace {

QString WithoutLineBreaks(QString Text)
{
    return Text.remove(QStringLiteral("\r\n"));
}

} // namespace

QString ReadText(const QDomNode& Parent, const QString& Name)
{
    return WithoutLineBreaks(ReadRawText(Parent, Name));
}

QString ReadUpperText(const QDomNode& Parent, const QString& Name)
{
    return ReadText(Parent, Name).toUpper();
}

int ReadInt(const QDomNode& Parent, const QString& Name, int Default)
{
    bool ok = false;
    const int value = ReadText(Parent, Name).toInt(&ok);
    return ok ? value : Default;
}

bool TextToBool(const QString& Text, bool& Ok)
{
    Ok = true;
    const QString upper = Text.toUpper();
    if (upper == u"TRUE") {
        return true;
    }
    if (upper == u"FALSE") {
        return false;
    }
    const double number = Text.toDouble(&Ok);
    return Ok && number != 0;
}

bool ReadBool(const QDomNode& Parent, const QString& Name, bool Default)
{
    bool ok = false;
    const bool value = TextToBool(ReadText(Parent, Name), ok);
    return ok ? value : Default;
}

bool ReadFlag(const QDomNode& Parent, const QString& Name, bool Default)
{
    return FlagOf(FindElement(Parent, Name), Default);
}

bool FlagOf(const QDomElement& Element, bool Default)
{
    const QString text = WithoutLineBreaks(RawTextOf(Element));
    if (text.isEmpty()) {
        return Default;
    }
    bool ok = false;
    const bool value = TextToBool(text, ok);
    if (!ok) {
        throw EV5ProjectError(QStringLiteral("The value \"%1\" of %2 is not a Boolean.").arg(text, Element.nodeName()).toStdString());
    }
    return value;
}

QString Attribute(const QDomElement& Element, const QString& Name)
{
    const QDomNamedNodeMap attributes = Element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        if (attribute.nodeName().compare(Name, Qt::CaseInsensitive) == 0) {
            return attribute.nodeValue();
        }
    }
    return QString();
}

QString ReadChildAttribute(const QDomNode& Parent, const QString& ElementName, const QString& AttributeName)
{
    return Attribute(FindElement(Parent, ElementName), AttributeName);
}

namespace {

bool HasAttributeValue(const QDomElement& Element, const QString& Value)
{
    const QDomNamedNodeMap attributes = Element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.item(i).nodeValue() == Value) {
            return true;
        }
    }
    return false;
}

} // namespace

QDomElement FindElementWithAttributeValue(const QDomDocument& Document, const QString& Name, const QString& Value)
{
    return SearchFrom(Document.firstChild(), [&Name, &Value](const QDomElement& Element) {
        return IsNamed(Element, Name) && HasAttributeValue(Element, Value);
    });
}

} // namespace V5Xml
