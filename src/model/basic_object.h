#pragma once

#include "core/persistent.h"

#include <QString>
#include <QVariant>

class TDataMapList;

// The root of every persistable model object. A list, a reader or a copier
// makes any model object from its class alone (the registry's factory), and
// the dialect converter adjusts each value through the Trans hooks of the
// object it is filling.
class TBasicObject : public TPersistent {
    Q_GADGET

public:
    TBasicObject() = default;

    // Copies the simple published values of Source, a model object of this
    // class or an ancestor (see AssignPublishedProperties); lists and other
    // objects are never copied. Any other Source changes nothing.
    virtual void Assign(const TPersistent* Source);

    virtual bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }

    // Sort value, and the place of the object's kind in a generated script
    // (smaller first).
    virtual QString Get_SortValue() const;
    QString SortValue() const { return Get_SortValue(); }
    virtual int Get_ObjectScriptPosition() const;
    int ObjectScriptPosition() const { return Get_ObjectScriptPosition(); }

    // Property names the schema comparison leaves out, each followed by a
    // comma; every class appends its own to its parent's text.
    virtual QString NoCompareList() const;
    virtual QString DisplayName() const;

    // Conversion hooks, called on the target object of a conversion with the
    // source object as ObjClass. FuncMapList may be nullptr.
    virtual QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList);
    virtual int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                         TDataMapList* FuncMapList);
    // For a source string property that this object does not publish.
    virtual void TransUnkStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass);
    virtual QVariant TransVariant(const QVariant& Value, const QString& PropName, const TPersistent* ObjClass,
                                  TDataMapList* FuncMapList);

    // The key under which a list's name index files AObject; empty files it
    // only under the keys that callers give.
    virtual QString GetDictName(const TPersistent* AObject) const;

    // Shortens an identifier to MaxLen characters (every caller passes 30):
    // a name up to 5 characters too long keeps its first MaxLen - 3
    // characters, "_" and the two characters before its last; a longer name
    // its first MaxLen - 6, "_" and the five before its last. Sets NameFixed
    // when it shortens.
    QString FixUpIdentifier(const QString& AName, int MaxLen);

    // The function map list last passed to TransStr; borrowed, not owned.
    TDataMapList* FunctionMapList() const { return FFunctionMapList; }

    bool Hidden = false;
    bool InCompatMode = false;   // made by a conversion in compatibility mode
    bool AbortCopy = false;      // a hook found the object impossible in the target; the converter drops it
    bool IsComparing = false;
    bool NameFixed = false;      // FixUpIdentifier shortened the name
    QString MappedTablespace;

protected:
    bool FActive = true;
    TDataMapList* FFunctionMapList = nullptr;
};
