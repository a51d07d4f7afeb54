#pragma once

#include "project/options/base_options.h"

// Placeholders: the display options of schema-view sets. The option set
// creates them by class; their options, defaults and help texts are added
// by the unit that implements display options.

class TBaseViewOptions : public TBaseOptions {
    Q_GADGET

public:
    TBaseViewOptions() = default;
};

class TSQLSvrViewOptions : public TBaseViewOptions {
    Q_GADGET

public:
    TSQLSvrViewOptions() = default;
};

class TMySQLViewOptions : public TBaseViewOptions {
    Q_GADGET

public:
    TMySQLViewOptions() = default;
};

class TOraViewOptions : public TBaseViewOptions {
    Q_GADGET

public:
    TOraViewOptions() = default;
};

void RegisterViewOptionsClasses();
