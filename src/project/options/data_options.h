#pragma once

#include "project/options/base_options.h"
#include "project/options/script_options.h"

// Placeholders: the data map, data compare, data script and data export
// options of data compare sets. The option set creates them by class; their
// options, type lists, defaults and help texts are added by the unit that
// implements data options.

class TBaseDataMapOptions : public TBaseOptions {
    Q_GADGET

public:
    TBaseDataMapOptions() = default;
};

class TSQLSvrDataMapOptions : public TBaseDataMapOptions {
    Q_GADGET

public:
    TSQLSvrDataMapOptions() = default;
};

class TOraDataMapOptions : public TBaseDataMapOptions {
    Q_GADGET

public:
    TOraDataMapOptions() = default;
};

class TMySQLDataMapOptions : public TBaseDataMapOptions {
    Q_GADGET

public:
    TMySQLDataMapOptions() = default;
};

class TBaseDataCompareOptions : public TBaseOptions {
    Q_GADGET

public:
    TBaseDataCompareOptions() = default;
};

class TSQLDataCompareOptions : public TBaseDataCompareOptions {
    Q_GADGET

public:
    TSQLDataCompareOptions() = default;
};

class TOraDataCompareOptions : public TBaseDataCompareOptions {
    Q_GADGET

public:
    TOraDataCompareOptions() = default;
};

class TMySQLDataCompareOptions : public TBaseDataCompareOptions {
    Q_GADGET

public:
    TMySQLDataCompareOptions() = default;
};

class TBaseDataScriptOptions : public TBaseScriptOptions {
    Q_GADGET

public:
    TBaseDataScriptOptions() = default;
};

class TSQLSvrDataScriptOptions : public TBaseDataScriptOptions {
    Q_GADGET

public:
    TSQLSvrDataScriptOptions() = default;
};

class TMySQLDataScriptOptions : public TBaseDataScriptOptions {
    Q_GADGET

public:
    TMySQLDataScriptOptions() = default;
};

class TOraDataScriptOptions : public TBaseDataScriptOptions {
    Q_GADGET

public:
    TOraDataScriptOptions() = default;
};

class TBaseDataExportOptions : public TBaseOptions {
    Q_GADGET

public:
    TBaseDataExportOptions() = default;
};

void RegisterDataOptionsClasses();
