#pragma once

#include <QObject>

// Enumerations of the option classes. They are used by their bare value names
// (otSSComp) and are known to reflection, so files store them by name.
namespace OptionEnums {
Q_NAMESPACE

// A help entry is a group heading or the help of one option property.
enum THelpLevel { hlInfo, hlItem };
Q_ENUM_NS(THelpLevel)

// The kind of an option set: one per comparison type and server pair, the
// source server first.
enum TOptionsType {
    otNone, otSSView, otOraView, otMySQLView, otSSComp, otOraComp, otMySQLComp, otSSDataComp,
    otOraDataComp, otMySQLDataComp, otSSOraComp, otSSMySQLComp, otOraMySQLComp, otSSOraDataComp,
    otSSMySQLDataComp, otOraMySQLDataComp, otOraSSComp, otMySQLSSComp, otMySQLOraComp,
    otOraSSDataComp, otMySQLSSDataComp, otMySQLOraDataComp
};
Q_ENUM_NS(TOptionsType)

// How a table's columns are listed.
enum TSortColumnsBy { scColumnPos, scColumnName };
Q_ENUM_NS(TSortColumnsBy)

// Where scripts of procedures and similar objects get their owner: nowhere,
// in the header, in the whole script.
enum TOIScript { oiNone, oiHeader, oiAll };
Q_ENUM_NS(TOIScript)

} // namespace OptionEnums

using OptionEnums::THelpLevel;
using enum OptionEnums::THelpLevel;
using OptionEnums::TOptionsType;
using enum OptionEnums::TOptionsType;
using OptionEnums::TSortColumnsBy;
using enum OptionEnums::TSortColumnsBy;
using OptionEnums::TOIScript;
using enum OptionEnums::TOIScript;
