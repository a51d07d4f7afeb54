#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;
class TBaseList;
class TCollection;
class TPersistent;
class TPXMLMapList;

// Raised when the output of the fast writer cannot be written.
class EPFXMLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one element being written; reused for every element of a file.
class TPFXMLNode {
public:
    void Clear();
    // The element's text: "<head>value</name>", "<head>" for an open list
    // node, or "<name/>" for an empty list node without value.
    QString AsString() const;
    QString AsEndString() const;
    void AppendTo(QString& Out) const;
    void AppendEndTo(QString& Out) const;

    QString FAttribute;
    QString FValue;
    QString FAttributeValue;
    QString FNodeName;
    bool FIsListNode = false;
    bool FIsEmptyListNode = false;
    bool FAddCRLF = false;

private:
    void AppendHead(QString& Out) const;
};

// Streams an object graph as XML text, element by element, keeping no tree:
// memory stays flat however large the graph is. Text is buffered and handed
// to the device in blocks.
class TPFXMLNodes {
public:
    explicit TPFXMLNodes(bool AddCRLF = false);

    // The device is not owned. Text left from a write that failed is
    // dropped.
    void SetStream(QIODevice* AFS)
    {
        FFS = AFS;
        FPending.clear();
    }
    void SetAddCRLF(bool Value);
    bool AddCRLF() const { return FAddCRLF; }

    // The opening tag AName (with the Class attribute when HasAttribute),
    // the object's properties and, unless NoEnd, the closing tag; false and
    // nothing written for nil.
    bool AddClassNode(const TPersistent* AObject, const QString& AName, bool HasAttribute, bool NoEnd);
    // An object-valued property: a list, a string list, a collection, any
    // other object, or nil.
    bool AddClass(TPersistent* WorkObject, const QString& AName);
    bool AddListNode(const TBaseList* AList, const QString& AName);
    bool AddCollectionNode(const TCollection* AList, const QString& AName);
    bool AddNode(const QString& AName, const QString& AValue);
    bool AddNode(const QString& AName, qint64 AValue);
    bool AddNode(const QString& AName, double AValue);
    // Every stored property of AObject as an element; false for nil.
    bool ParseObject(const TPersistent* AObject);
    // Hands the buffered text to the device; EPFXMLError when it refuses.
    void Flush();

    // Called before each element is written.
    std::function<void()> FOnWriteStream;

private:
    void WriteNode(bool AsEnd);
    void WriteOpenTag(const QString& AName, const QString& ClassName);
    void WriteEndTag(const QString& AName);
    void WriteEmptyTag(const QString& AName);
    void WriteProperty(const TPersistent* AObject, int Index);

    QIODevice* FFS = nullptr;
    TPFXMLNode WorkNode;
    bool FAddCRLF;
    QString FPending;
};

// Writes projects and snapshots with the fast writer and reads them back
// with the fast reader. A file is written to a temporary file beside it and
// put in its place only when complete, so a failed save keeps the old file.
class TPFXML {
public:
    TPFXML();
    ~TPFXML();
    TPFXML(const TPFXML&) = delete;
    TPFXML& operator=(const TPFXML&) = delete;

    // AObject as the root element CoreName, after a UTF-8 byte-order mark;
    // false with LastError on any failure.
    bool SaveObjectToFile(const QString& CoreName, const QString& AFilename, const TPersistent* AObject);
    bool SaveObjectToStream(const QString& CoreName, const TPersistent* AObject, QIODevice* AFS);
    // Fills AObject from a file; false with LastError when the file is
    // missing, cannot be read, holds no element or is cut short (its root
    // element is not closed). Elements naming a class
    // that cannot stand where they stand are skipped and listed in
    // LoadMessages. Errors raised by the object's setters propagate.
    bool LoadObjectFromFile(const QString& CoreName, const QString& Filename, TPersistent* AObject);

    bool AddCRLF() const { return FAddCRLF; }
    void SetAddCRLF(bool Value);
    void ClearList();

    const QString& LastError() const { return FLastError; }
    const QStringList& LoadMessages() const { return FLoadMessages; }

private:
    bool FAddCRLF = false;
    std::unique_ptr<TPFXMLNodes> Master;
    std::unique_ptr<TPXMLMapList> LoadMaster;
    QString FLastError;
    QStringList FLoadMessages;
};
