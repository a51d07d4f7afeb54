#pragma once

#include <QObject>

// Enumerations of the actions a project runs when it has finished; files
// store them by name.
namespace OnCompletionEnums {
Q_NAMESPACE

// Which report a report action prints.
enum TCompPrintAction : int { paSchemaSrc, paCompSchema, paCoSchemaDetail, paData, paDataDetail, paScript, paSchemaTgt };
Q_ENUM_NS(TCompPrintAction)

// What a run does when an action fails.
enum TCompErrorAction : int {
    caNotDefined,    // not set
    caContinue,      // continue if possible
    caStopOnError
};
Q_ENUM_NS(TCompErrorAction)

enum TCompLogAction : int { laDiscard, laSaveToDisk, laEmailLog, laEmailLogAsAtt };
Q_ENUM_NS(TCompLogAction)

} // namespace OnCompletionEnums

using OnCompletionEnums::TCompPrintAction;
using enum OnCompletionEnums::TCompPrintAction;
using OnCompletionEnums::TCompErrorAction;
using enum OnCompletionEnums::TCompErrorAction;
using OnCompletionEnums::TCompLogAction;
using enum OnCompletionEnums::TCompLogAction;
