#pragma once

#include <QFlags>
#include <QObject>

// Enumerations of schema and data comparison results. They are used by their
// bare value names (osSame) and are known to reflection, so files store them
// by name.
namespace CompareResultEnums {
Q_NAMESPACE

// The outcome for one pair of matched objects. A value read from a file may
// lie outside the named ones, hence the fixed underlying type.
enum TObjectStatus : int {
    osSame,             // equal
    osAdded,            // the object exists in the target only
    osDeleted,          // the object exists in the source only
    osModified,
    osColOrderDiffers   // equal but for the order of columns
};
Q_ENUM_NS(TObjectStatus)

// What a data synchronisation script leaves out for one table pair.
enum TDC_ScriptOption : int { dcsoNoFK = 1, dcsoNoTrigger = 2, dcsoNoIndexCon = 4 };
Q_DECLARE_FLAGS(TDC_ScriptOptions, TDC_ScriptOption)
Q_FLAG_NS(TDC_ScriptOptions)

// The row categories the data views name.
enum TCalcStyle : int {
    csAll, csSource, csDiff, csMissing, csAdded, csEqual, csSourceOnly, csSourceDiff, csTargetDiff,
    csAllNoEqual
};
Q_ENUM_NS(TCalcStyle)

} // namespace CompareResultEnums

Q_DECLARE_OPERATORS_FOR_FLAGS(CompareResultEnums::TDC_ScriptOptions)

using CompareResultEnums::TObjectStatus;
using enum CompareResultEnums::TObjectStatus;
using CompareResultEnums::TDC_ScriptOption;
using CompareResultEnums::TDC_ScriptOptions;
using enum CompareResultEnums::TDC_ScriptOption;
using CompareResultEnums::TCalcStyle;
using enum CompareResultEnums::TCalcStyle;
