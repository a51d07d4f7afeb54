#pragma once

#include "project/options/base_options.h"

// Placeholders: the script options of schema compare sets. The option set
// creates them by class; their options, value lists, defaults and help
// texts are added by the unit that implements script options.

class TBaseScriptOptions : public TBaseOptions {
    Q_GADGET

public:
    TBaseScriptOptions() = default;
};

class TScriptOptions : public TBaseScriptOptions {
    Q_GADGET

public:
    TScriptOptions() = default;
};

class TSQLSvrScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TSQLSvrScriptOptions() = default;
};

class TMySQLScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TMySQLScriptOptions() = default;
};

class TSSMySQLScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TSSMySQLScriptOptions() = default;
};

class TOraScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TOraScriptOptions() = default;
};

class TSSOraScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TSSOraScriptOptions() = default;
};

class TMyOraScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TMyOraScriptOptions() = default;
};

class TOraSSScriptOptions : public TScriptOptions {
    Q_GADGET

public:
    TOraSSScriptOptions() = default;
};

void RegisterScriptOptionsClasses();
