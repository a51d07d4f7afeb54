#pragma once

#include "project/options/option_enums.h"

#include <QStringView>

#include <memory>

class TBaseOptions;

// Makes one option object of a fixed class.
using TPartMaker = std::unique_ptr<TBaseOptions> (*)();

// The option objects an option set of one type is made of; a null maker
// means the set has no such object.
struct TOptionSetParts {
    TPartMaker Load;
    TPartMaker Table;
    TPartMaker Compare;
    TPartMaker Display;
    TPartMaker Script;
    TPartMaker InternalScript;
    bool InternalScriptInUse;     // data sets script through their internal script options
    TPartMaker DataMap;
    TPartMaker DataCompare;
    TPartMaker DataScript;
    TPartMaker DataExport;
    TPartMaker InternalTable;     // always in use where present
    TPartMaker InternalCompare;   // always in use where present
    bool ViewFlagToTableAndCompare;   // the table and compare objects learn whether the set is a view set
    QStringView AllowedGroups;        // comma-framed names of the groups the options grid shows
};

// The parts of the type; nullptr for a type that has no option set.
const TOptionSetParts* OptionSetParts(TOptionsType Type);
