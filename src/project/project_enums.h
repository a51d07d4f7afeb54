#pragma once

#include <QObject>

// Enumerations of projects; files store them by their ordinal number.
namespace ProjectEnums {
Q_NAMESPACE

enum TProjectType : int { ptSchemaCompare, ptDataCompare, ptSchemaView, ptHelpBuilder, ptSnapshot, ptNone };
Q_ENUM_NS(TProjectType)

enum TRunAction : int { raLoadSourceSchema, raLoadTargetSchema, raCompareSchema, raCompareData, raAnalyseDepend,
                  raGenScript };
Q_ENUM_NS(TRunAction)

enum TSoundOnDone : int { sodNone, sodALL, sodCompare, sodScriptLoad, sodScriptDone };
Q_ENUM_NS(TSoundOnDone)

} // namespace ProjectEnums

using ProjectEnums::TProjectType;
// ptNone is also an Oracle partition kind, so it is named through its type:
// TProjectType::ptNone.
using ProjectEnums::ptSchemaCompare;
using ProjectEnums::ptDataCompare;
using ProjectEnums::ptSchemaView;
using ProjectEnums::ptHelpBuilder;
using ProjectEnums::ptSnapshot;
using ProjectEnums::TRunAction;
using enum ProjectEnums::TRunAction;
using ProjectEnums::TSoundOnDone;
using enum ProjectEnums::TSoundOnDone;
