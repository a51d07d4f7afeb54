/*
 * Declares the script-display option classes as Qt gadgets whose Q_PROPERTY MEMBER lines expose
 * their fields by name. There is a base with comments, indent width and records to load, and one
 * subclass each for SQL Server, MySQL and Oracle with ShowBrackets plus a terminator switch.
 * Fields start false or zero; SetFactoryDefaults gives the working values.
 */
#pragma once

#include "project/options/base_options.h"

// How the scripts of a schema-view set are shown and how many data rows a
// data view loads.
class TBaseViewOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(bool AddComments MEMBER AddComments)
    Q_PROPERTY(int IndentSpaces MEMBER IndentSpaces)
    Q_PROPERTY(int RecordsToLoad MEMBER RecordsToLoad)

public:
    TBaseViewOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    bool AddComments = false;
    int RecordsToLoad = 0;
    int IndentSpaces = 0;
};

class TSQLSvrViewOptions : public TBaseViewOptions {
    Q_GADGET
    Q_PROPERTY(bool AddGO MEMBER AddGO)
    Q_PROPERTY(bool ShowBrackets MEMBER ShowBrackets)

public:
    TSQLSvrViewOptions() = default;
    void SetFactoryDefaults() override;

    // Declared in each subclass rather than in the base, so each dialect has its own field under
    // the same property name.
    bool ShowBrackets = false;
    bool AddGO = false;
};

class TMySQLViewOptions : public TBaseViewOptions {
    Q_GADGET
    Q_PROPERTY(bool AddSemi MEMBER AddSemi)
    Q_PROPERTY(bool ShowBrackets MEMBER ShowBrackets)

public:
    TMySQLViewOptions() = default;
    void SetFactoryDefaults() override;

    bool ShowBrackets = false;
    bool AddSemi = false;
};

class TOraViewOptions : public TBaseViewOptions {
    Q_GADGET
    Q_PROPERTY(bool AddSemi MEMBER AddSemi)
    Q_PROPERTY(bool ShowBrackets MEMBER ShowBrackets)

public:
    TOraViewOptions() = default;
    void SetFactoryDefaults() override;

    bool ShowBrackets = false;
    bool AddSemi = false;
};

void RegisterViewOptionsClasses();
