/*
 * Declares the reflected classes that the fast XML writer and reader tests save and load. Each
 * Q_PROPERTY is a value that the persistence code finds by name. Sub-objects are owned through
 * unique_ptr members and exposed by getters only, so a load has to fill the instances an object
 * already holds. TFxSettings gathers a property of each value kind, plus a string list, a
 * collection, a list and two part slots. TFxLayouts, TFxExploding and TFxUnrelated cover a
 * collection without properties of its own, a getter that throws and a class of the wrong kind.
 * The schema classes nest tables in a schema, and columns, indexes and foreign keys in each table.
 */
#pragma once

// Reflected classes for the fast writer and reader tests: a settings-like
// object with a property of every kind, and a small schema of tables with
// columns, indexes and foreign keys.

#include "core/base_collection.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "core/date_time.h"
#include "model/schema.h"
#include "core/string_list.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace FxTypes {
// Q_NAMESPACE with Q_ENUM_NS gives the colour enumeration meta-data, so it has the declared values
// 0 to 2; the reader test expects an undeclared number such as 50 to be refused.
Q_NAMESPACE
enum TFxColour { fcRed, fcGreen, fcBlue };
Q_ENUM_NS(TFxColour)
} // namespace FxTypes
using FxTypes::TFxColour;

using TFxEvent = std::function<void(TPersistent* Sender)>;

// Item of the entries collections; the layout tests read its Caption from each EntriesItem or
// LayoutsItem element.
class TFxEntry : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Width MEMBER FWidth)

public:
    QString FCaption;
    int FWidth = 0;
};

// A collection with a property of its own.
class TFxEntries : public TBaseCollection {
    Q_GADGET
    Q_PROPERTY(QString Title MEMBER FTitle)

public:
    TFxEntries();
    // Loaded only counts its calls, so the round-trip test can check that the reader calls it
    // exactly once per load rather than once per item.
    void Loaded() override { ++FLoadedCalls; }

    QString FTitle;
    int FLoadedCalls = 0;
};

// A collection without properties of its own.
class TFxPlainEntries : public TBaseCollection {
    Q_GADGET

public:
    // This collection stores nothing of its own, yet the writer test expects it to get an empty
    // inner element, as in <Layouts></Layouts>.
    TFxPlainEntries();
};

// A list item: GetDictName returns FName, so a list can file it by name. The two invokables only
// record what the reader does to each loaded item.
class TFxPart : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Size MEMBER FSize)

public:
    QString GetDictName(const TPersistent*) const override { return FName; }
    // The list-item test expects the object holding the list to arrive as TableViewObject; the
    // second argument is ignored.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent*) { FTableView = TableViewObject; }
    // The list-item test expects exactly one call per loaded part.
    Q_INVOKABLE void FixUpSnapshot() { ++FFixUps; }

    QString FName;
    int FSize = 0;
    TPersistent* FTableView = nullptr;
    int FFixUps = 0;
};

// Being a TFxPart, it is accepted where a part is declared, and its extra property shows that the
// Class attribute, not the declared type, decides what gets built.
class TFxBigPart : public TFxPart {
    Q_GADGET
    Q_PROPERTY(QString Extra MEMBER FExtra)

public:
    QString FExtra;
};

// Not a part: files must not put it where a part belongs.
class TFxUnrelated : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)

public:
    QString FName;
};

// Besides the written kinds it has members the writer must leave out: the writer test expects no
// Mark, Options, OnChange or Scratch in the text, and Scratch is declared STORED false.
class TFxSettings : public TBasicObject {
    Q_GADGET

public:
    enum TFxOption { foFirst = 1, foSecond = 2 };
    // Q_DECLARE_FLAGS makes TFxOptions a QFlags set of TFxOption, and Q_FLAG registers it; 1 and 2
    // are separate bits, so both together give 3.
    Q_DECLARE_FLAGS(TFxOptions, TFxOption)
    Q_FLAG(TFxOptions)

private:
    // The reader tests match these names to element names without regard to ASCII case. The writer
    // test expects Email_password to be written enciphered. Strings, Entries and Parts have no
    // WRITE, so a load fills the instances already owned.
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(bool Enabled MEMBER FEnabled)
    Q_PROPERTY(TFxColour Colour MEMBER FColour)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(TDateTime Stamp MEMBER FStamp)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Notes MEMBER FNotes)
    Q_PROPERTY(QByteArray Legacy MEMBER FLegacy)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)
    Q_PROPERTY(QString Email_password MEMBER FPassword)
    Q_PROPERTY(QUuid Guid MEMBER FGuid)
    Q_PROPERTY(QChar Mark MEMBER FMark)
    Q_PROPERTY(TFxOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TFxEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(QString Scratch MEMBER FScratch STORED false)
    Q_PROPERTY(TStringList* Strings READ Strings)
    Q_PROPERTY(TFxEntries* Entries READ Entries)
    Q_PROPERTY(TBaseList* Parts READ Parts)
    Q_PROPERTY(TFxPart* Child READ Child WRITE SetChild)
    Q_PROPERTY(TFxPart* Spare READ Spare WRITE SetSpare)

public:
    TFxSettings();
    TStringList* Strings() const { return FStrings.get(); }
    TFxEntries* Entries() const { return FEntries.get(); }
    TBaseList* Parts() const { return FParts.get(); }
    TFxPart* Child() const { return FChild.get(); }
    // Takes ownership of Value and deletes the previous child; nullptr empties the slot.
    void SetChild(TFxPart* Value) { FChild.reset(Value); }
    TFxOptions Options() const { return FOptions; }
    void SetOptions(TFxOptions Value) { FOptions = Value; }
    // Returns a copy of the std::function; an empty one means there is no handler.
    TFxEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TFxEvent& Value) { FOnChange = Value; }
    TFxPart* Spare() const { return FSpare.get(); }
    // As SetChild: Value becomes owned and the old spare is deleted.
    void SetSpare(TFxPart* Value) { FSpare.reset(Value); }

    int FCount = 0;
    bool FEnabled = false;
    TFxColour FColour = FxTypes::fcRed;
    double FRatio = 0;
    TDateTime FStamp;
    qint64 FBig = 0;
    QString FName;
    QString FNotes;
    QByteArray FLegacy;
    QVariant FExtra;
    QString FPassword;
    QUuid FGuid;
    QChar FMark;
    TFxOptions FOptions;
    TFxEvent FOnChange;
    QString FScratch;
    std::unique_ptr<TStringList> FStrings;
    std::unique_ptr<TFxEntries> FEntries;
    std::unique_ptr<TBaseList> FParts;
    std::unique_ptr<TFxPart> FChild;
    // Left empty unless set; the writer test then expects <Spare/> in the text.
    std::unique_ptr<TFxPart> FSpare;
};

// Holds a collection without properties of its own.
class TFxLayouts : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(TFxPlainEntries* Layouts READ Layouts)

public:
    TFxLayouts();
    TFxPlainEntries* Layouts() const { return FLayouts.get(); }
    std::unique_ptr<TFxPlainEntries> FLayouts;
};

// Reading Boom fails, as a value that cannot be produced would.
class TFxExploding : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Boom READ Boom)

public:
    // Throws on every read. The writer test expects the save to fail with this message as
    // LastError and to leave the existing file unchanged.
    QString Boom() const { throw std::runtime_error("the value cannot be produced"); }
    QString FName;
};

// The schema family: tables with columns, indexes and foreign keys.
class TFxColumn : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString DataType MEMBER FDataType)
    Q_PROPERTY(int Length MEMBER FLength)
    Q_PROPERTY(int Precision MEMBER FPrecision)
    Q_PROPERTY(int Scale MEMBER FScale)
    Q_PROPERTY(bool Nullable MEMBER FNullable)
    Q_PROPERTY(bool Identity MEMBER FIdentity)
    Q_PROPERTY(QString DefaultValue MEMBER FDefaultValue)
    Q_PROPERTY(QString Collation MEMBER FCollation)
    Q_PROPERTY(QString ComputedText MEMBER FComputedText)
    Q_PROPERTY(double Seed MEMBER FSeed)

public:
    QString GetDictName(const TPersistent*) const override { return FName; }
    // The schema round-trip test expects each loaded column's FTable to be the table whose Columns
    // list holds it.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent*) { FTable = TableViewObject; }

    QString FDataType;
    int FLength = 0;
    int FPrecision = 0;
    int FScale = 0;
    // Defaults to true, unlike the other flags, so a column is nullable unless its value says
    // otherwise.
    bool FNullable = true;
    bool FIdentity = false;
    QString FDefaultValue;
    QString FCollation;
    QString FComputedText;
    double FSeed = 0;
    // Not owned: it points at the containing table.
    TPersistent* FTable = nullptr;
};

class TFxIndex : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(bool Unique MEMBER FUnique)
    Q_PROPERTY(bool Clustered MEMBER FClustered)
    Q_PROPERTY(int FillFactor MEMBER FFillFactor)
    Q_PROPERTY(QString FileGroup MEMBER FFileGroup)
    Q_PROPERTY(TStringList* Columns READ Columns)

public:
    // Creates the list up front because Columns has no setter; a reader can only fill this
    // instance.
    TFxIndex() : FColumns(std::make_unique<TStringList>()) {}
    QString GetDictName(const TPersistent*) const override { return FName; }
    TStringList* Columns() const { return FColumns.get(); }

    bool FUnique = false;
    bool FClustered = false;
    int FFillFactor = 0;
    QString FFileGroup;
    std::unique_ptr<TStringList> FColumns;
};

class TFxForeignKey : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString RefOwner MEMBER FRefOwner)
    Q_PROPERTY(QString RefTable MEMBER FRefTable)
    Q_PROPERTY(int DeleteRule MEMBER FDeleteRule)
    Q_PROPERTY(TStringList* Columns READ Columns)
    Q_PROPERTY(TStringList* RefColumns READ RefColumns)

public:
    // Both lists are created here for the same reason as in TFxIndex: neither property has a
    // setter.
    TFxForeignKey() : FColumns(std::make_unique<TStringList>()), FRefColumns(std::make_unique<TStringList>()) {}
    QString GetDictName(const TPersistent*) const override { return FName; }
    TStringList* Columns() const { return FColumns.get(); }
    TStringList* RefColumns() const { return FRefColumns.get(); }

    QString FRefOwner;
    QString FRefTable;
    int FDeleteRule = 0;
    std::unique_ptr<TStringList> FColumns;
    std::unique_ptr<TStringList> FRefColumns;
};

class TFxTable : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString FileGroup MEMBER FFileGroup)
    Q_PROPERTY(qint64 RowCount MEMBER FRowCount)
    Q_PROPERTY(TBaseList* Columns READ Columns)
    Q_PROPERTY(TBaseList* Indexes READ Indexes)
    Q_PROPERTY(TBaseList* ForeignKeys READ ForeignKeys)

public:
    TFxTable();
    // Tables are filed as owner.name, so GetDict("dbo.T3") in the reader test finds the table
    // whose FOwner is dbo and whose FName is T3.
    QString GetDictName(const TPersistent*) const override { return FOwner + u'.' + FName; }
    TBaseList* Columns() const { return FColumns.get(); }
    TBaseList* Indexes() const { return FIndexes.get(); }
    TBaseList* ForeignKeys() const { return FForeignKeys.get(); }

    QString FFileGroup;
    qint64 FRowCount = 0;
    std::unique_ptr<TBaseList> FColumns;
    std::unique_ptr<TBaseList> FIndexes;
    std::unique_ptr<TBaseList> FForeignKeys;
};

class TFxSchema : public TSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* Tables READ Tables)

public:
    TFxSchema();
    TBaseList* Tables() const { return FTables.get(); }
    std::unique_ptr<TBaseList> FTables;
};

// Both test suites call this once in SetUpTestSuite, before any save or load, so that Class names
// in files can be resolved to these classes.
void RegisterFastXmlClasses();

// A schema of TableCount tables with ColumnCount columns, two indexes and a
// foreign key each, with names and texts that need escaping here and there.
std::unique_ptr<TFxSchema> MakeFxSchema(int TableCount, int ColumnCount);

// Every stored value that differs between A and B, walking nested objects,
// lists, collections and string lists; empty when they are equal property
// by property. Characters, sets, records and events are not compared.
QStringList PropertyDifferences(const TPersistent& A, const TPersistent& B, const QString& Path = {});
