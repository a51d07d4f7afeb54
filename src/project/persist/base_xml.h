#pragma once

#include "core/date_time.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class TBaseCollection;
class TBaseList;
class TClassInfo;
class TCollection;
class TList;
class TPersistent;
class TPropInfo;

// Raised for structural faults of a settings document: a missing file name,
// a lost or missing node, a missing collection, a file that does not parse
// or cannot be written. what() is the text shown to the user.
class EBaseXMLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The DOM document through which settings-like files are stored and read:
// system settings, project history and list, layouts, default option files,
// filter lists. ObjectSave writes an object's stored published properties as
// child elements named after them, ObjectLoad reads them back; nested
// objects, string lists, collections and object lists go recursively, and
// objects are made again from their "Class" attribute through the class
// registry.
//
// A null QDomNode plays the part of "no node" in every argument and result.
// Element names compare ignoring letter case, except the root-name test of
// Start and the inner-element test of the collection loader.
class TBaseXML {
public:
    TBaseXML();
    virtual ~TBaseXML();
    TBaseXML(const TBaseXML&) = delete;
    TBaseXML& operator=(const TBaseXML&) = delete;

    // Document handling.

    // Parses Filename, opened read-only, into the document. False when the
    // file does not exist; throws EBaseXMLError for an empty name, a file
    // that cannot be read or does not parse (the document then stays as it
    // was).
    bool LoadFile(const QString& Filename);
    // As LoadFile, from text.
    void LoadText(const QString& XmlText);
    // Writes the document to a temporary file beside AFileName and renames
    // it over AFileName only once it is complete, so that a failed write
    // leaves the old file intact. With Permissions set, the file has them
    // before any of its content is written (a file that holds enciphered
    // passwords is its owner's alone). Throws EBaseXMLError on failure.
    void SaveToFile(const QString& AFileName, QFileDevice::Permissions Permissions = {}) const;
    // A new, separate document parsed from XmlText; throws EBaseXMLError
    // when the text does not parse.
    static QDomDocument LoadString(const QString& XmlText);
    // Empties the document, declares version "1.0" and encoding "UTF-8", and
    // adds the root element RootName, which it returns.
    QDomElement NewDocument(const QString& RootName);

    QDomDocument& IX() { return FDocument; }
    const QDomDocument& IX() const { return FDocument; }
    void InitLoad();
    void SetFilename(const QString& Value) { FFilename = Value; }
    const QString& Filename() const { return FFilename; }
    bool IsLoaded() const { return FIsLoaded; }
    // The collection element found by the last collection load.
    const QDomElement& CurrentNode() const { return FCurrentNode; }
    // Elements that the loads since the last InitLoad skipped, one message
    // each: a "Class" attribute naming a class that is unknown or not of the
    // kind the property or list holds.
    const QStringList& LoadErrors() const { return FLoadErrors; }

    // The root when its name is StartName exactly, otherwise the root's first
    // child element named StartName; null when there is none.
    QDomElement Start(const QString& StartName) const;

    // Node lookup; all give a null element when nothing matches.

    // Searches from BaseNode's first child (BaseNode null: the document's)
    // with GetChildNode.
    QDomElement GetNode(const QDomNode& BaseNode, const QString& Value, bool IncChildren) const;
    // BaseNode and its following siblings by name; when none matches and
    // IncChildren is set, the same siblings again, each followed by its
    // subtree depth-first.
    static QDomElement GetChildNode(const QDomNode& BaseNode, const QString& Value, bool IncChildren);
    // BaseNode (null: the root's first child) and its following siblings.
    QDomElement GetNodeFromHere(const QDomNode& BaseNode, const QString& Value) const;
    // Depth-first from BaseNode (null: the document): the first element named
    // Value with an attribute whose value equals Attr ignoring letter case.
    QDomElement GetNodeAttr(const QDomNode& BaseNode, const QString& Value, const QString& Attr) const;
    // The attribute Attr of BaseNode's child element Value; empty when any of
    // them is missing.
    static QString GetNodeAttrText(const QDomNode& BaseNode, const QString& Value, const QString& Attr);

    // Typed getters: the text of BaseNode's child element Value (first level
    // only), or DefaultVal when the element is missing, holds anything but
    // text, holds no text, or its text does not convert.

    // Every line end as CR LF.
    QString FindNodeTextNoStrip(const QDomNode& BaseNode, const QString& Value, const QString& DefaultVal) const;
    // Without line breaks: those in element text come from the layout or
    // from hand editing, since the writer escapes the value's own.
    QString FindNodeText(const QDomNode& BaseNode, const QString& Value, const QString& DefaultVal) const;
    QString FindNodeUpperText(const QDomNode& BaseNode, const QString& Value, const QString& DefaultVal) const;
    int FindNodeInt(const QDomNode& BaseNode, const QString& Value, int DefaultVal) const;
    qint64 FindNodeInt64(const QDomNode& BaseNode, const QString& Value, qint64 DefaultVal) const;
    // "." or "," as decimal separator.
    double FindNodeFloat(const QDomNode& BaseNode, const QString& Value, double DefaultVal) const;
    // A date as stored, "yyyy-MM-dd"; any other text gives DefaultVal.
    TDateTime FindNodeDate(const QDomNode& BaseNode, const QString& Value, TDateTime DefaultVal) const;
    // A number (non-zero is true) or "True" / "False" in any letter case.
    bool FindNodeBool(const QDomNode& BaseNode, const QString& Value, bool DefaultVal) const;

    // Reflection.

    // Writes SaveObject's stored properties as children of a new element
    // ItemName of StartNode, or of StartNode itself when ItemName is empty;
    // with AddClassAttribute the new element names the object's class. False
    // when SaveObject is null or publishes nothing. A string list property is
    // left with "," as delimiter, the double quote and strict delimiting.
    bool ObjectSave(const QString& ItemName, const TPersistent* SaveObject, const QDomNode& StartNode,
                    bool AddClassAttribute);
    // Reads LoadObject's stored properties from StartNode, or from its child
    // LimiterNodeName when that exists. A missing or unconvertible element
    // leaves the property as it is. False when LoadObject is null.
    bool ObjectLoad(const QDomNode& StartNode, TPersistent* LoadObject, const QString& LimiterNodeName);
    bool CollectionItemSave(const QString& CollectionName, const QString& ElementName,
                            const TCollection* Collection, const QDomNode& StartNode);
    // Adds the items of the element CollectionName below StartNode (null:
    // the root) to Collection; existing items stay. Loads the file named by
    // SetFilename first when no document was loaded.
    bool CollectionItemLoad(const QString& CollectionName, const QString& ElementName, TCollection* Collection,
                            const QDomNode& StartNode);
    // From the root, then the collection's Loaded.
    bool CollectionItemLoad(const QString& CollectionName, const QString& ElementName, TBaseCollection* Collection);
    // Collection is a TBaseList or a TList; false for any other object.
    bool ListItemSave(const QString& CollectionName, const QString& ElementName, const TPersistent* Collection,
                      const QDomNode& StartNode);
    bool ListItemLoad(const QString& CollectionName, const QString& ElementName, TPersistent* Collection,
                      const QDomNode& StartNode, TPersistent* ParentObject);
    static QString FindClassName(const QString& Value);
    // Copies the stored integers, enumerations, floats, strings and 64-bit
    // integers of SourceObject into the properties of the same name of
    // TargetObject, collections item by item, other nested objects
    // recursively. False when the source class publishes nothing.
    bool ObjectCopy(const TPersistent* SourceObject, TPersistent* TargetObject);

private:
    std::optional<QString> ElementText(const QDomNode& BaseNode, const QString& Value) const;
    std::optional<QString> StrippedText(const QDomNode& BaseNode, const QString& Value) const;

    void SaveProperty(const TPropInfo& Prop, const TPersistent* SaveObject, QDomElement& Element);
    void SaveObjectProperty(const TPropInfo& Prop, const TPersistent* SaveObject, QDomElement& Element);
    void LoadProperty(const TPropInfo& Prop, TPersistent* LoadObject, const QDomNode& Element);
    void LoadObjectProperty(const TPropInfo& Prop, TPersistent* LoadObject, const QDomNode& Element);
    TPersistent* CreatePropertyObject(const TPropInfo& Prop, TPersistent* LoadObject, const QDomNode& Element);
    std::unique_ptr<TPersistent> CreateFromClassAttribute(const TPropInfo& Prop, const QDomNode& Element);
    std::optional<QString> StoredText(const TPropInfo& Prop, const QDomNode& Element) const;
    bool LoadPlainList(const QDomElement& ListElement, const QString& ElementName, TList& List) const;
    bool LoadBaseListItems(const QDomElement& ListElement, const QString& ElementName, TBaseList& List,
                           TPersistent* ParentObject);
    void LoadListItem(const QDomElement& Item, const TClassInfo& ItemClass, TBaseList& List, TPersistent* ParentObject);
    void ReportSkipped(const QDomElement& Element, const QString& ClassText, const QString& Reason);
    void CopyProperty(const TPropInfo& From, const TPropInfo& To, const TPersistent* Source, TPersistent* Target);

    QDomDocument FDocument;
    bool FIsLoaded = false;
    QString FFilename;
    QDomElement FCurrentNode;
    QStringList FLoadErrors;
};
