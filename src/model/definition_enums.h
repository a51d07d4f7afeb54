#pragma once

#include <QObject>

// Enumerations of routines, types, principals and dependency records. Files
// store them by name and catalogs by number, so the order of the values is
// part of both.
namespace DefinitionEnums {
Q_NAMESPACE

enum TProcedureType : int { ptSQL, ptCLR, ptNumbered };
Q_ENUM_NS(TProcedureType)

enum TFunctionType : int { ftInline, ftScalar, ftTable, ftCLRScalar, ftCLRTable, ftAggregate };
Q_ENUM_NS(TFunctionType)

enum TUDTType : int { utUserDefined, utCLRType, utTableType };
Q_ENUM_NS(TUDTType)

enum TUserType : int { utSQL, utWinUser, utWinGroup, utCert, utKey };
Q_ENUM_NS(TUserType)

// Why one object depends on another.
enum TDepType : int { dtStd, dtDefault, dtRule, dtFK, dtTrigger, dtUDT, dtSchema, dtRole };
Q_ENUM_NS(TDepType)

} // namespace DefinitionEnums

using DefinitionEnums::TProcedureType;
using enum DefinitionEnums::TProcedureType;
using DefinitionEnums::TFunctionType;
using enum DefinitionEnums::TFunctionType;
using DefinitionEnums::TUDTType;
using enum DefinitionEnums::TUDTType;
using DefinitionEnums::TUserType;
using enum DefinitionEnums::TUserType;
using DefinitionEnums::TDepType;
using enum DefinitionEnums::TDepType;
