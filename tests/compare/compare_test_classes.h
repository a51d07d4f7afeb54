#pragma once

#include "core/prop_info.h"
#include "model/base_object.h"
#include "model/basic_object.h"
#include "model/column.h"

#include <QString>

#include <memory>
#include <stdexcept>

// Model classes of the compare engine's tests: a reader that throws or
// closes the application, byte arrays, a nested object, and classes whose
// properties do not line up.

// A part of TSampleHolder that can be switched off.
class TSampleNested : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Text MEMBER Text)

public:
    TSampleNested() = default;
    bool Active() const override { return IsActive; }

    QString Text;
    bool IsActive = true;
};

class TSampleHolder : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(TBytes Data MEMBER Data)
    Q_PROPERTY(TSampleNested* Nested READ Nested)
    Q_PROPERTY(QString Tripwire READ Tripwire)

public:
    TSampleHolder() = default;

    TSampleNested* Nested() const { return FNested.get(); }
    void MakeNested(const QString& Text, bool Active)
    {
        FNested = std::make_unique<TSampleNested>();
        FNested->Text = Text;
        FNested->IsActive = Active;
    }
    // Read while the object is compared: may throw, or set the
    // application's closing flag, as the test asks.
    QString Tripwire() const;

    TBytes Data;
    bool Throws = false;
    bool ClosesApp = false;
    mutable bool SawComparing = false;

private:
    std::unique_ptr<TSampleNested> FNested;
};

// Two classes with a property of another name at the same place.
class TSampleAlpha : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString Alpha MEMBER Alpha)

public:
    TSampleAlpha() = default;
    QString Alpha;
};

class TSampleBeta : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString Beta MEMBER Beta)

public:
    TSampleBeta() = default;
    QString Beta;
};

// TSampleAlpha with one property more.
class TSampleAlphaLong : public TSampleAlpha {
    Q_GADGET
    Q_PROPERTY(QString Extra MEMBER Extra)

public:
    TSampleAlphaLong() = default;
    QString Extra;
};

// A column whose reader fails while the column is compared by name (its
// position set aside), when asked to.
class TSampleColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString Tripwire READ Tripwire)

public:
    TSampleColumn() = default;
    QString Tripwire() const;

    bool ThrowsByName = false;
};

// Registers the classes above (again is harmless).
void RegisterCompareTestClasses();
