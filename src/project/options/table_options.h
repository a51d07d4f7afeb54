/*
 * Declares the table-option hierarchy. Every class shares the thirty switch fields of
 * TBaseTableOptions and differs only in three things: the Q_PROPERTY list that exposes some of
 * those fields through its Qt meta-object, the TDefaults value its DefaultsColumn returns, and
 * which of LoadDefaults and AllowCompare it overrides. Six classes here derive from
 * TCustomSQLSvrTableOptions and keep its LoadDefaults unless they declare their own.
 * TMySQLTableOptions, TOraMySQLTableOptions and TOraTableOptions derive from the base directly,
 * and TOraTableViewOptions derives from TOraTableOptions. The fields are public, so code may set
 * any switch directly, published or not.
 */
#pragma once

#include "project/options/base_options.h"

// How tables and their parts (columns, defaults, indexes, constraints, keys,
// storage) take part in comparing and scripting. The base holds every switch
// and publishes none; each class publishes its own selection, and the
// switches it holds without publishing still steer its comparison rules.
class TBaseTableOptions : public TBaseOptions {
    // Q_GADGET gives the class a static meta-object without QObject; since no Q_PROPERTY follows
    // here, none of the fields below is in this class's own property list.
    Q_GADGET

public:
    TBaseTableOptions() = default;
    // The only SetFactoryDefaults in this header: no subclass here overrides it, so each one runs
    // this same body.
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
    // Const and overridden by eight subclasses here. TSQLSvrTableOptions and
    // TSQLSvrTableViewOptions keep the TCustomSQLSvrTableOptions version, and TOraTableViewOptions
    // keeps the TOraTableOptions version.
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

    // All switches start false and form one shared set of fields. A subclass's Q_PROPERTY MEMBER
    // line reads and writes the field itself, so the same value is seen whether it is set by
    // property name or directly. Every class here that declares properties publishes
    // IgnoreDefaults.
    bool IgnoreDefaults = false;
    // Published by every property-declaring class here except TSQLSvrTableViewOptions.
    bool PreserveColumnOrder = false;
    // The only non-bool switch; it starts at scColumnPos and is published by every
    // property-declaring class here.
    TSortColumnsBy SortColumnsBy = scColumnPos;
    // Published, together with IgnoreAllIndexesAndConstraints, IgnoreCheckConstraints and
    // IgnoreForeignKeys, by every property-declaring class here.
    bool IgnoreIndexesAndConstraints = false;
    bool IgnoreForeignKeys = false;
    bool IgnoreCheckConstraints = false;
    // Published by every property-declaring class here except TOraSSTableOptions.
    bool IgnoreCollation = false;
    // Left out, like IgnoreForeignKeyNames, only by TSQLSvrTableViewOptions.
    bool IgnoreIndexAndConstraintNames = false;
    // Published only by TSQLSvrTableOptions among the classes here, as are
    // IgnoreSystemDefaultNames, Allow_Encrypt_Drop, Ignore_ColumnEncryption and Ignore_Str_Types.
    bool IgnoreWithNOCHECK = false;
    // Published only by TSQLSvrTableOptions and TSQLSvrTableViewOptions here, as are
    // IgnoreFillFactors, IgnoreReplicationSettings, IgnoreChangeTracking, IgnoreStatistics,
    // IgnoreFileGroups, IgnoreSTATISTICS__NORECOMPUTE, IgnoreLockEscalation and
    // IgnoreNotForReplication.
    bool IgnoreBindings = false;
    bool IgnoreFillFactors = false;
    bool IgnoreReplicationSettings = false;
    bool IgnoreChangeTracking = false;
    // Published by TSQLSvrTableOptions, TSQLSvrTableViewOptions, TSSOraTableOptions,
    // TOraSSTableOptions, TMySQLOraTableOptions and TOraTableOptions. It is not published by
    // TSSMySQLTableOptions, TMySQLTableOptions or TOraMySQLTableOptions.
    bool IgnoreDataCompression = false;
    bool IgnoreStatistics = false;
    bool IgnoreFileGroups = false;
    // Published only by TSQLSvrTableOptions and TSSMySQLTableOptions, as is IncludeWithValues.
    bool IgnoreIdentitySettings = false;
    bool IgnoreSTATISTICS__NORECOMPUTE = false;
    bool IgnoreLockEscalation = false;
    bool IncludeWithValues = false;
    bool IgnoreNotForReplication = false;
    // Published by every property-declaring class here except TMySQLTableOptions and
    // TOraMySQLTableOptions.
    bool IgnoreDefaultNames = false;
    bool IgnoreSystemDefaultNames = false;
    // IgnoreEngine and IgnoreAutoInc are the two fields TSQLSvrTableOptions does not publish;
    // TSSMySQLTableOptions, TMySQLTableOptions and TOraMySQLTableOptions do publish them.
    bool IgnoreEngine = false;
    bool IgnoreAutoInc = false;
    bool IgnoreForeignKeyNames = false;
    bool Allow_Encrypt_Drop = false;
    bool Ignore_ColumnEncryption = false;
    bool Ignore_Str_Types = false;
    // Declared last, but listed just before IgnoreIndexesAndConstraints in every property list
    // here.
    bool IgnoreAllIndexesAndConstraints = false;

    // The factory values of one class family; see the defaults table.
    enum class TDefaults { Base, SQLSvr, MySQL, OraMySQL, Ora, SSMySQL, SSOra, OraSS, MySQLOra };

protected:
    // Each of the nine TDefaults values is returned by exactly one override in this header, Base
    // by this one. A class that does not override it reports its parent's value.
    virtual TDefaults DefaultsColumn() const { return TDefaults::Base; }
    // Help of the SQL Server switches, and of the MySQL engine and
    // auto-increment switches, each under its heading.
    void AddSQLServerHelp();
    // Protected and non-virtual: this class and its subclasses can call them, but no subclass can
    // replace them.
    void AddMySQLHelp();
};

// SQL Server rules and defaults, shared by the classes whose target or
// source is a SQL Server schema.
class TCustomSQLSvrTableOptions : public TBaseTableOptions {
    // Adds no properties, so its meta-object lists none of its own; it overrides LoadDefaults and
    // AllowCompare for the six classes derived from it.
    Q_GADGET

public:
    TCustomSQLSvrTableOptions() = default;
    // Inherited unchanged by TSQLSvrTableOptions, TSQLSvrTableViewOptions, TSSOraTableOptions,
    // TOraSSTableOptions and TMySQLOraTableOptions, which declare no LoadDefaults;
    // TSSMySQLTableOptions overrides it.
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    // Also the value reported by TSQLSvrTableOptions and TSQLSvrTableViewOptions, which do not
    // override it.
    TDefaults DefaultsColumn() const override { return TDefaults::SQLSvr; }
};

// Publishes twenty-eight of the thirty switches, all but IgnoreEngine and IgnoreAutoInc. It
// overrides nothing, so its defaults column, LoadDefaults and AllowCompare are those of
// TCustomSQLSvrTableOptions.
class TSQLSvrTableOptions : public TCustomSQLSvrTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreBindings MEMBER IgnoreBindings)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreSystemDefaultNames MEMBER IgnoreSystemDefaultNames)
    Q_PROPERTY(bool IgnoreFillFactors MEMBER IgnoreFillFactors)
    Q_PROPERTY(bool IgnoreWithNOCHECK MEMBER IgnoreWithNOCHECK)
    Q_PROPERTY(bool IgnoreIdentitySettings MEMBER IgnoreIdentitySettings)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)
    Q_PROPERTY(bool IgnoreChangeTracking MEMBER IgnoreChangeTracking)
    Q_PROPERTY(bool IgnoreLockEscalation MEMBER IgnoreLockEscalation)
    Q_PROPERTY(bool IgnoreNotForReplication MEMBER IgnoreNotForReplication)
    Q_PROPERTY(bool IgnoreReplicationSettings MEMBER IgnoreReplicationSettings)
    Q_PROPERTY(bool IgnoreStatistics MEMBER IgnoreStatistics)
    Q_PROPERTY(bool IgnoreFileGroups MEMBER IgnoreFileGroups)
    Q_PROPERTY(bool IgnoreSTATISTICS__NORECOMPUTE MEMBER IgnoreSTATISTICS__NORECOMPUTE)
    Q_PROPERTY(bool IncludeWithValues MEMBER IncludeWithValues)
    Q_PROPERTY(bool Ignore_ColumnEncryption MEMBER Ignore_ColumnEncryption)
    Q_PROPERTY(bool Allow_Encrypt_Drop MEMBER Allow_Encrypt_Drop)
    Q_PROPERTY(bool Ignore_Str_Types MEMBER Ignore_Str_Types)

public:
    TSQLSvrTableOptions() = default;
};

// The table options of a SQL Server schema view.
class TSQLSvrTableViewOptions : public TCustomSQLSvrTableOptions {
    // Publishes eighteen switches and, like TSQLSvrTableOptions, overrides nothing. Compared with
    // TSQLSvrTableOptions it drops PreserveColumnOrder, IgnoreIndexAndConstraintNames,
    // IgnoreForeignKeyNames, IgnoreSystemDefaultNames, IgnoreWithNOCHECK, IgnoreIdentitySettings,
    // IncludeWithValues, Ignore_ColumnEncryption, Allow_Encrypt_Drop and Ignore_Str_Types.
    Q_GADGET
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreBindings MEMBER IgnoreBindings)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreFillFactors MEMBER IgnoreFillFactors)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)
    Q_PROPERTY(bool IgnoreChangeTracking MEMBER IgnoreChangeTracking)
    Q_PROPERTY(bool IgnoreLockEscalation MEMBER IgnoreLockEscalation)
    Q_PROPERTY(bool IgnoreNotForReplication MEMBER IgnoreNotForReplication)
    Q_PROPERTY(bool IgnoreReplicationSettings MEMBER IgnoreReplicationSettings)
    Q_PROPERTY(bool IgnoreStatistics MEMBER IgnoreStatistics)
    Q_PROPERTY(bool IgnoreFileGroups MEMBER IgnoreFileGroups)
    Q_PROPERTY(bool IgnoreSTATISTICS__NORECOMPUTE MEMBER IgnoreSTATISTICS__NORECOMPUTE)

public:
    TSQLSvrTableViewOptions() = default;
};

// The only TCustomSQLSvrTableOptions subclass here that publishes IgnoreAutoInc and IgnoreEngine,
// and one of two, with TSQLSvrTableOptions, that publish IgnoreIdentitySettings and
// IncludeWithValues. It has its own LoadDefaults and AllowCompare and the SSMySQL defaults column.
class TSSMySQLTableOptions : public TCustomSQLSvrTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreAutoInc MEMBER IgnoreAutoInc)
    Q_PROPERTY(bool IgnoreEngine MEMBER IgnoreEngine)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreIdentitySettings MEMBER IgnoreIdentitySettings)
    Q_PROPERTY(bool IncludeWithValues MEMBER IncludeWithValues)

public:
    TSSMySQLTableOptions() = default;
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::SSMySQL; }
};

// Overrides AllowCompare but not LoadDefaults, so it loads through
// TCustomSQLSvrTableOptions::LoadDefaults. Its twelve published switches are the same set
// TMySQLOraTableOptions publishes in the same order, and TOraTableOptions in another order.
class TSSOraTableOptions : public TCustomSQLSvrTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)

public:
    TSSOraTableOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::SSOra; }
};

// The switches of TSSOraTableOptions without IgnoreCollation, eleven in all, in the same order.
// Like that class, it keeps the inherited LoadDefaults and overrides AllowCompare.
class TOraSSTableOptions : public TCustomSQLSvrTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)

public:
    TOraSSTableOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::OraSS; }
};

// Derives from TCustomSQLSvrTableOptions, so its LoadDefaults is the SQL Server one; only
// AllowCompare and the MySQLOra defaults column are its own.
class TMySQLOraTableOptions : public TCustomSQLSvrTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)

public:
    TMySQLOraTableOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::MySQLOra; }
};

// Derives straight from TBaseTableOptions and overrides LoadDefaults and AllowCompare. Its twelve
// switches include IgnoreAutoInc and IgnoreEngine but neither IgnoreDefaultNames nor
// IgnoreDataCompression.
class TMySQLTableOptions : public TBaseTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreAutoInc MEMBER IgnoreAutoInc)
    Q_PROPERTY(bool IgnoreEngine MEMBER IgnoreEngine)

public:
    TMySQLTableOptions() = default;
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::MySQL; }
};

// Publishes exactly the list of TMySQLTableOptions in the same order and overrides the same
// methods, so in this header the two differ only in their defaults column.
class TOraMySQLTableOptions : public TBaseTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)
    Q_PROPERTY(bool IgnoreAutoInc MEMBER IgnoreAutoInc)
    Q_PROPERTY(bool IgnoreEngine MEMBER IgnoreEngine)

public:
    TOraMySQLTableOptions() = default;
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::OraMySQL; }
};

// Derives straight from TBaseTableOptions without overriding LoadDefaults, so it runs the base
// one. Its twelve switches are those of TSSOraTableOptions, with IgnoreDataCompression moved up to
// follow IgnoreCollation.
class TOraTableOptions : public TBaseTableOptions {
    Q_GADGET
    Q_PROPERTY(bool PreserveColumnOrder MEMBER PreserveColumnOrder)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(bool IgnoreCollation MEMBER IgnoreCollation)
    Q_PROPERTY(bool IgnoreDataCompression MEMBER IgnoreDataCompression)
    Q_PROPERTY(bool IgnoreDefaults MEMBER IgnoreDefaults)
    Q_PROPERTY(bool IgnoreDefaultNames MEMBER IgnoreDefaultNames)
    Q_PROPERTY(bool IgnoreAllIndexesAndConstraints MEMBER IgnoreAllIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexesAndConstraints MEMBER IgnoreIndexesAndConstraints)
    Q_PROPERTY(bool IgnoreIndexAndConstraintNames MEMBER IgnoreIndexAndConstraintNames)
    Q_PROPERTY(bool IgnoreCheckConstraints MEMBER IgnoreCheckConstraints)
    Q_PROPERTY(bool IgnoreForeignKeys MEMBER IgnoreForeignKeys)
    Q_PROPERTY(bool IgnoreForeignKeyNames MEMBER IgnoreForeignKeyNames)

public:
    TOraTableOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::Ora; }
};

// The table options of an Oracle schema view: those of an Oracle compare.
class TOraTableViewOptions : public TOraTableOptions {
    // No Q_PROPERTY and no override: its meta-object reaches the TOraTableOptions properties
    // through the superclass chain, and it keeps that class's AllowCompare and Ora defaults
    // column.
    Q_GADGET

public:
    TOraTableViewOptions() = default;
};

void RegisterTableOptionsClasses();
