#pragma once

#include "project/persist/load_xml.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class TBaseList;
class TClassInfo;
class TCollection;
class TPersistent;
class TPropInfo;

// Fills an existing object (a project, a snapshot's schema) from a file of
// the fast writer: the file becomes a light element tree, and the object's
// published properties are looked up among the children of its element.
// Missing objects are made by class name through the class registry, but
// only of a class that may stand where the element stands (the property's
// declared class, the list's item class); other elements are skipped and
// listed in Messages. A missing or empty element leaves a value unchanged.
class TPXMLMapList {
public:
    TPXMLMapList();
    ~TPXMLMapList();
    TPXMLMapList(const TPXMLMapList&) = delete;
    TPXMLMapList& operator=(const TPXMLMapList&) = delete;

    // Not owned.
    void SetObjectToLoad(TPersistent* Value) { FObjectToLoad = Value; }
    // Reads the file and fills the object from its root element, whatever
    // the root's name. False with LastError when the file cannot be opened
    // or read, holds no element, or ends before its root element is closed.
    bool LoadObjectFromFile(const QString& CoreName, const QString& Filename);
    // Fills AObject from the children of StartNode (the root when nullptr);
    // false only for a nil AObject.
    bool ParseObject(TPersistent* AObject, const TXMLItem* StartNode);

    // The first child of AStartNode named AName, ignoring the case of ASCII
    // letters; nullptr when none.
    static const TXMLItem* FindNode(const TXMLItem* AStartNode, QStringView AName);
    static int FindNodeInt(const TXMLItem* AStartNode, QStringView AName, int DefaultValue);
    static qint64 FindNodeInt64(const TXMLItem* AStartNode, QStringView AName, qint64 DefaultValue);
    // Accepts "." and "," as decimal separator.
    static double FindNodeFloat(const TXMLItem* AStartNode, QStringView AName, double DefaultValue);
    static QString FindNodeString(const TXMLItem* AStartNode, QStringView AName, const QString& DefaultValue);

    void ClearList();

    const QString& LastError() const { return FLastError; }
    const QStringList& Messages() const { return FMessages; }

private:
    void ReadProperty(TPersistent* AObject, const TPropInfo& Prop, const TXMLItem* Element);
    void ReadObjectProperty(TPersistent* AObject, const TPropInfo& Prop, const TXMLItem* Element);
    TPersistent* CreateForProperty(TPersistent* AObject, const TPropInfo& Prop, const TXMLItem* Element);
    void ReadCollection(const TXMLItem* Element, TCollection& Collection);
    void ReadList(const TXMLItem* Element, TBaseList& List, TPersistent* Parent);
    // The class an element's "class" attribute names, when it is Required
    // or one of its descendants; otherwise nullptr and a message.
    const TClassInfo* ElementClass(const TXMLItem& Element, const TClassInfo* Required);

    TPersistent* FObjectToLoad = nullptr;
    std::unique_ptr<TLoadXML> LoadXML;
    QString FLastError;
    QStringList FMessages;
};
