#pragma once

#include "core/class_registry.h"
#include "model/column.h"
#include "sqltext/model_enums.h"
#include "model/sequence.h"

#include <QStringList>

#include <memory>
#include <ostream>

class TSchema;

// Source columns named as the conversion rules recognise Oracle and MySQL
// columns, publishing what a SQL Server column takes over from them. The
// names cannot clash with the real dialect classes.
class TFixtureOracleSourceColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(QString UDTOwner MEMBER UDTOwner)

public:
    TFixtureOracleSourceColumn() = default;
};

class TFixtureMySQLSourceColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)

public:
    TFixtureMySQLSourceColumn() = default;
};

// An Oracle sequence as the conversion rules recognise it.
class TFixtureOracleSourceSequence : public TBaseSequence {
    Q_GADGET

public:
    TFixtureOracleSourceSequence() = default;
};

// Registers the fixture classes; calling it again changes nothing.
void RegisterConversionFixtures();

// The texts of the schema's alerts, in order.
QStringList AlertTexts(const TSchema& Schema);

// A new object of the registered class ClassName as T; nullptr when the
// class is unknown or no T.
template <class T>
std::unique_ptr<T> CreateAs(const QString& ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    if (!dynamic_cast<T*>(made.get())) {
        return nullptr;
    }
    return std::unique_ptr<T>(dynamic_cast<T*>(made.release()));
}
