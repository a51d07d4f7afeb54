#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <stdexcept>

// A version-5 project file that cannot be read; what() names the fault.
class EV5ProjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Element access over a version-5 project document. Element and attribute
// names compare ignoring letter case. A search starts at Parent's first
// child and goes depth-first in document order through that child, its
// following siblings and all their descendants; pass the document to search
// all of it. A null Parent finds nothing.
namespace V5Xml {

QDomElement FindElement(const QDomNode& Parent, const QString& Name);
// Whether Node is an element named Name, ignoring letter case.
bool IsNamed(const QDomNode& Node, const QString& Name);
// The next sibling element of Item named Name; null when there is none.
QDomElement NextNamedSibling(const QDomElement& Item, const QString& Name);

// The first child element of Parent named Name, not searching deeper.
QDomElement DirectChild(const QDomNode& Parent, const QString& Name);

// The text of a text-only element with every line break as CR LF; empty
// for a missing element or one that holds other elements.
QString RawTextOf(const QDomElement& Element);
QString ReadRawText(const QDomNode& Parent, const QString& Name);
// ReadRawText without its line breaks.
QString ReadText(const QDomNode& Parent, const QString& Name);
QString ReadUpperText(const QDomNode& Parent, const QString& Name);
int ReadInt(const QDomNode& Parent, const QString& Name, int Default);
// Default when the text is no Boolean.
bool ReadBool(const QDomNode& Parent, const QString& Name, bool Default);
// A flag: Default when the element is missing or empty; throws
// EV5ProjectError when its text is no Boolean.
bool ReadFlag(const QDomNode& Parent, const QString& Name, bool Default);
bool FlagOf(const QDomElement& Element, bool Default);
// "TRUE", "FALSE" or a number (non-zero is true), in any letter case.
bool TextToBool(const QString& Text, bool& Ok);

// The attribute AttributeName of FindElement(Parent, ElementName); empty
// when either is missing.
QString ReadChildAttribute(const QDomNode& Parent, const QString& ElementName, const QString& AttributeName);
// The attribute Name of Element; empty when it has none.
QString Attribute(const QDomElement& Element, const QString& Name);
// The first element of Document named Name with any attribute whose value
// is Value.
QDomElement FindElementWithAttributeValue(const QDomDocument& Document, const QString& Name, const QString& Value);

// Calls Read for the first element named Name below List and each of its
// following siblings of that name.
template <class TRead>
void ForEachItem(const QDomNode& List, const QString& Name, TRead&& Read)
{
    for (QDomElement item = FindElement(List, Name); !item.isNull(); item = NextNamedSibling(item, Name)) {
        Read(item);
    }
}

} // namespace V5Xml
