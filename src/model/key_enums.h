#pragma once

#include <QObject>

// Enumerations of keys, indexes and their columns. Files store them by name,
// and the sort texts of constraints and indexes use their numbers, so the
// order of the values is part of both.
namespace KeyEnums {
Q_NAMESPACE

enum TConstraintType : int { ctUnique, ctCheck, ctPrimary, ctConverted };
Q_ENUM_NS(TConstraintType)

// A new index keeps itPrimary until its loader sets the type.
enum TIndexType : int {
    itPrimary, itIndex, itPXML, itFunction, itReverse, itSpatial, itBitmap, itFunctionReverse,
    itFunctionBitmap, itCluster, itIOT, itDomain, itColumnStore, itClusterColumnStore, itHashIndex, itXML
};
Q_ENUM_NS(TIndexType)

enum TSortDirection : int { sdNA, sdAsc, sdDesc };
Q_ENUM_NS(TSortDirection)

// What a foreign key does when the referenced row is updated or deleted.
enum TReferentialAction : int { raNone, raCascade, raSetNull, raSetDefault, raRestrict };
Q_ENUM_NS(TReferentialAction)

} // namespace KeyEnums

using KeyEnums::TConstraintType;
using enum KeyEnums::TConstraintType;
using KeyEnums::TIndexType;
using enum KeyEnums::TIndexType;
using KeyEnums::TSortDirection;
using enum KeyEnums::TSortDirection;
using KeyEnums::TReferentialAction;
using enum KeyEnums::TReferentialAction;
