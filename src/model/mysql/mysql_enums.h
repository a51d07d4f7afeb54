#pragma once

#include <QObject>

// Enumerations of the MySQL model, stored by value name in files.
namespace MySQLEnums {
Q_NAMESPACE

// The MySQL server version a schema was loaded from.
enum TMySQLVersion : int { svMyNA, svMy50, svMy51, svMy55, svMy56, svMy57, svMy6 };
Q_ENUM_NS(TMySQLVersion)

// A view's WITH CHECK OPTION.
enum TCheckOption : int { coNone, coCascaded, coLocal };
Q_ENUM_NS(TCheckOption)

} // namespace MySQLEnums

using MySQLEnums::TMySQLVersion;
using enum MySQLEnums::TMySQLVersion;
using MySQLEnums::TCheckOption;
using enum MySQLEnums::TCheckOption;
