#pragma once

#include "project/v5_options.h"
#include "project/v5_project_records.h"

#include <QString>

class TBaseConnection;
class TOptions;

// The steps that turn a version-5 project into a current one.

// The project name of a version-5 file: its file-name part up to the first
// "." ("Sales.Q1.szp" gives "Sales").
QString V5ProjectName(const QString& FileName);
// "TOracleConnection" for an ".ozp" file (any letter case), else
// "TSQLConnection".
QString V5ConnectionClassName(const QString& FileName);

// Fills Connection from Item. The password, held in stored form by the
// item, is read back into the connection, which stores it enciphered and
// only while SavePassword is set.
void FillV5Connection(const V5::TConnectionItem& Item, TBaseConnection& Connection);

// Writes the old options that have a current counterpart into the objects
// that Options has; everything else keeps the set's defaults.
void ApplyV5Options(const TZarvoOptions& Old, TOptions& Options);
