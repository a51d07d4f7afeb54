/*
 * Declares the option objects that steer structure comparison. TBaseCompareOptions holds the
 * switches shared by every pairing, and one subclass per source and target server pairing chooses
 * through Q_PROPERTY which of them it exposes by name. Each class answers DefaultsColumn with its
 * own TDefaults enumerator, the key into the defaults tables. A class may also override
 * AllowCompare and AllowListCompare, which the compare engine asks for each property pair and
 * list. The Oracle pairings share TOraBaseCompareOptions, which adds the Oracle switches;
 * TOraMySQLCompareOptions derives from the plain base and so has none of them.
 */
#pragma once

#include "project/options/base_options.h"

// How object definitions are normalised and compared, which object kinds and
// properties are left out, and the scripting choices that depend on
// comparing. The base holds every switch of the non-Oracle classes and
// publishes the ten every class shows; each class publishes its own further
// selection, and the switches it holds without publishing still steer its
// rules.
class TBaseCompareOptions : public TBaseOptions {
    // Q_GADGET with MEMBER properties lets Qt's meta-object system read and write these fields by
    // name. A field missing from a class's Q_PROPERTY lines has no property on that class, though
    // that class's code can still read it.
    Q_GADGET
    Q_PROPERTY(bool IgnoreComments MEMBER IgnoreComments)
    Q_PROPERTY(bool IgnoreCRLF MEMBER IgnoreCRLF)
    Q_PROPERTY(bool ConvertInvalidLinefeedsToCRLF MEMBER ConvertInvalidLinefeedsToCRLF)
    Q_PROPERTY(bool IgnoreTabs MEMBER IgnoreTabs)
    Q_PROPERTY(bool IgnoreSpaces MEMBER IgnoreSpaces)
    Q_PROPERTY(bool IgnoreScriptCase MEMBER IgnoreScriptCase)
    Q_PROPERTY(bool IgnoreObjectNameCase MEMBER IgnoreObjectNameCase)
    Q_PROPERTY(bool IgnorePermissions MEMBER IgnorePermissions)
    Q_PROPERTY(bool CompareHigherFeatures MEMBER CompareHigherFeatures)
    Q_PROPERTY(bool LogResults MEMBER LogResults)

public:
    TBaseCompareOptions() = default;
    // TOraBaseCompareOptions overrides this again; every other subclass keeps this version.
    void SetFactoryDefaults() override;
    // Overridden by the SQL Server, Oracle-to-MySQL, Oracle base and Oracle classes; the MySQL,
    // SSMySQL, MySQLSS, SSOra, OraSS and MySQLOra classes inherit the nearest one.
    void LoadDefaults() override;
    // The three arguments are the parts a TCompareQuestion wraps: the published property compared
    // on each side and the display name of its list, empty when there is none. Every subclass
    // except TOraCompareOptions overrides it.
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;
    // Whether the list ListName is compared at all.
    virtual bool AllowListCompare(const QString& SourcePropName, const QString& TargetPropName,
                                  const QString& ListName) const;

    // Every switch starts false. The first ten listed in the Q_PROPERTY lines are published here;
    // the rest are reachable by name only where a subclass lists them.
    bool IgnoreTabs = false;
    bool IgnoreSpaces = false;
    bool IgnoreCRLF = false;
    bool IgnoreComments = false;
    bool IgnoreScriptCase = false;
    bool IgnoreObjectNameCase = false;
    bool IgnorePermissions = false;
    bool IgnoreFullTextIndexes = false;
    bool ConvertInvalidLinefeedsToCRLF = false;
    bool LogResults = false;
    bool CompareHigherFeatures = false;
    bool IgnoreRoles = false;
    bool IgnoreDML_TriggerOrder = false;
    bool IgnoreExtendedProperties = false;
    bool No_Owner_Change = false;
    bool IgnoreSET_Statements = false;
    bool IgnoreCertificates = false;
    bool IgnoreWithElement = false;
    bool IgnoreSquareBrackets = false;
    bool IgnoreUserProperties = false;
    bool IgnoreUsers = false;
    bool IgnoreDBO = false;
    bool IgnoreINSTEAD_Triggers = false;
    bool IgnoreWithElementOrder = false;
    bool IgnoreDatabaseNameInSynonyms = false;
    bool IgnoreOwners = false;
    bool IgnoreAuthorization = false;
    bool IgnoreDiagramProperties = false;
    bool IgnorePageLock_andRowLock = false;
    bool IgnoreTriggers = false;
    // The one switch that is not a bool; no class in this header publishes it as a property.
    TOIScript OwnerInScripts = oiNone;
    bool IgnoreDefaultFileGroup = false;
    bool AllowPermissionsIfUserPresent = false;
    bool IgnoreUserOnlyPermissions = false;
    bool StrictDefinitionCompare = false;
    bool FormatDefinitions = false;
    bool Ignore_ColEncryptionKey = false;
    bool Ignore_MasterEncryptKey = false;
    bool EnsureOwner = false;
    bool IgnoreAssembly_Data = false;

    // The factory values of one class family; see the defaults tables.
    enum class TDefaults { Base, SQLSvr, MySQL, SSMySQL, MySQLSS, OraMySQL, OraBase, Ora, SSOra, OraSS, MySQLOra };

protected:
    // The base returns Base, and each of the ten subclasses returns its own enumerator, so the
    // eleven TDefaults values map one to one onto the eleven classes declared here.
    virtual TDefaults DefaultsColumn() const { return TDefaults::Base; }
};

// Publishes every base switch except IgnoreTriggers, FormatDefinitions and OwnerInScripts, the
// widest selection in this header. It is the only non-Oracle class that also overrides
// AllowListCompare.
class TSQLSvrCompareOptions : public TBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreFullTextIndexes MEMBER IgnoreFullTextIndexes)
    Q_PROPERTY(bool IgnoreUsers MEMBER IgnoreUsers)
    Q_PROPERTY(bool IgnoreUserProperties MEMBER IgnoreUserProperties)
    Q_PROPERTY(bool IgnoreUserOnlyPermissions MEMBER IgnoreUserOnlyPermissions)
    Q_PROPERTY(bool AllowPermissionsIfUserPresent MEMBER AllowPermissionsIfUserPresent)
    Q_PROPERTY(bool IgnoreAssembly_Data MEMBER IgnoreAssembly_Data)
    Q_PROPERTY(bool IgnoreRoles MEMBER IgnoreRoles)
    Q_PROPERTY(bool IgnoreCertificates MEMBER IgnoreCertificates)
    Q_PROPERTY(bool IgnoreDatabaseNameInSynonyms MEMBER IgnoreDatabaseNameInSynonyms)
    Q_PROPERTY(bool IgnoreSET_Statements MEMBER IgnoreSET_Statements)
    Q_PROPERTY(bool IgnoreExtendedProperties MEMBER IgnoreExtendedProperties)
    Q_PROPERTY(bool IgnoreOwners MEMBER IgnoreOwners)
    Q_PROPERTY(bool No_Owner_Change MEMBER No_Owner_Change)
    Q_PROPERTY(bool EnsureOwner MEMBER EnsureOwner)
    Q_PROPERTY(bool IgnoreWithElement MEMBER IgnoreWithElement)
    Q_PROPERTY(bool IgnoreWithElementOrder MEMBER IgnoreWithElementOrder)
    Q_PROPERTY(bool IgnoreINSTEAD_Triggers MEMBER IgnoreINSTEAD_Triggers)
    Q_PROPERTY(bool IgnoreDML_TriggerOrder MEMBER IgnoreDML_TriggerOrder)
    Q_PROPERTY(bool IgnorePageLock_andRowLock MEMBER IgnorePageLock_andRowLock)
    Q_PROPERTY(bool IgnoreAuthorization MEMBER IgnoreAuthorization)
    Q_PROPERTY(bool IgnoreSquareBrackets MEMBER IgnoreSquareBrackets)
    Q_PROPERTY(bool IgnoreDiagramProperties MEMBER IgnoreDiagramProperties)
    Q_PROPERTY(bool IgnoreDBO MEMBER IgnoreDBO)
    Q_PROPERTY(bool IgnoreDefaultFileGroup MEMBER IgnoreDefaultFileGroup)
    Q_PROPERTY(bool StrictDefinitionCompare MEMBER StrictDefinitionCompare)
    Q_PROPERTY(bool Ignore_ColEncryptionKey MEMBER Ignore_ColEncryptionKey)
    Q_PROPERTY(bool Ignore_MasterEncryptKey MEMBER Ignore_MasterEncryptKey)

public:
    TSQLSvrCompareOptions() = default;
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;
    bool AllowListCompare(const QString& SourcePropName, const QString& TargetPropName,
                          const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::SQLSvr; }
};

// Adds only IgnoreFullTextIndexes and FormatDefinitions to the ten base properties. Defaults and
// list filtering come from the base; the item filter is its own AllowCompare.
class TMySQLCompareOptions : public TBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreFullTextIndexes MEMBER IgnoreFullTextIndexes)
    Q_PROPERTY(bool FormatDefinitions MEMBER FormatDefinitions)

public:
    TMySQLCompareOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::MySQL; }
};

// Same published selection as TMySQLCompareOptions; the two differ only in DefaultsColumn and in
// their own AllowCompare.
class TSSMySQLCompareOptions : public TBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreFullTextIndexes MEMBER IgnoreFullTextIndexes)
    Q_PROPERTY(bool FormatDefinitions MEMBER FormatDefinitions)

public:
    TSSMySQLCompareOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::SSMySQL; }
};

// Unlike the other MySQL pairings it does not publish FormatDefinitions, only
// IgnoreFullTextIndexes.
class TMySQLSSCompareOptions : public TBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreFullTextIndexes MEMBER IgnoreFullTextIndexes)

public:
    TMySQLSSCompareOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::MySQLSS; }
};

// Derives from the plain base rather than TOraBaseCompareOptions, so none of the Oracle switches
// exists on it. It is the one MySQL pairing with its own LoadDefaults.
class TOraMySQLCompareOptions : public TBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreFullTextIndexes MEMBER IgnoreFullTextIndexes)
    Q_PROPERTY(bool FormatDefinitions MEMBER FormatDefinitions)

public:
    TOraMySQLCompareOptions() = default;
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::OraMySQL; }
};

// The Oracle switches, shared by the classes whose source or target is an
// Oracle schema.
class TOraBaseCompareOptions : public TBaseCompareOptions {
    // Publishes no property of its own. The Oracle fields below become visible by name only in the
    // subclasses that list them, and IgnoreSystemNames in none of them.
    Q_GADGET

public:
    TOraBaseCompareOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;
    // Besides the SQL Server class, the only override of AllowListCompare; all four Oracle
    // subclasses inherit it.
    bool AllowListCompare(const QString& SourcePropName, const QString& TargetPropName,
                          const QString& ListName) const override;

    // Oracle-only switches; every one starts false, like the base's.
    bool IgnoreStorage = false;
    bool IgnoreSequenceValue = false;
    bool IgnoreCommentProperties = false;
    bool IgnoreDependentObjects_inOtherSchema = false;
    bool IgnorePhysicalAttributes = false;
    bool IgnoreLogging = false;
    bool IgnoreTablespaces = false;
    bool IgnoreDoubleQuotes = false;
    bool IgnoreSystemNames = false;   // system-generated constraint and index names
    bool IgnoreAttributes = false;    // overrides the four attribute switches above

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::OraBase; }
};

// Publishes nine of the ten Oracle switches, all but IgnoreSystemNames, plus
// AllowPermissionsIfUserPresent from the base.
class TOraCompareOptions : public TOraBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreDoubleQuotes MEMBER IgnoreDoubleQuotes)
    Q_PROPERTY(bool IgnoreAttributes MEMBER IgnoreAttributes)
    Q_PROPERTY(bool IgnoreLogging MEMBER IgnoreLogging)
    Q_PROPERTY(bool IgnoreTablespaces MEMBER IgnoreTablespaces)
    Q_PROPERTY(bool IgnorePhysicalAttributes MEMBER IgnorePhysicalAttributes)
    Q_PROPERTY(bool IgnoreStorage MEMBER IgnoreStorage)
    Q_PROPERTY(bool IgnoreSequenceValue MEMBER IgnoreSequenceValue)
    Q_PROPERTY(bool IgnoreCommentProperties MEMBER IgnoreCommentProperties)
    Q_PROPERTY(bool IgnoreDependentObjects_inOtherSchema MEMBER IgnoreDependentObjects_inOtherSchema)
    Q_PROPERTY(bool AllowPermissionsIfUserPresent MEMBER AllowPermissionsIfUserPresent)

public:
    TOraCompareOptions() = default;
    // It has no AllowCompare of its own, so TOraBaseCompareOptions answers its questions.
    void LoadDefaults() override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::Ora; }
};

// Publishes the same five switches as TOraSSCompareOptions. These mix Oracle switches with
// IgnoreExtendedProperties and IgnoreSquareBrackets, which TSQLSvrCompareOptions also publishes,
// and IgnoreTriggers, which only these two classes publish.
class TSSOraCompareOptions : public TOraBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreExtendedProperties MEMBER IgnoreExtendedProperties)
    Q_PROPERTY(bool IgnoreTriggers MEMBER IgnoreTriggers)
    Q_PROPERTY(bool IgnoreSequenceValue MEMBER IgnoreSequenceValue)
    Q_PROPERTY(bool IgnoreDoubleQuotes MEMBER IgnoreDoubleQuotes)
    Q_PROPERTY(bool IgnoreSquareBrackets MEMBER IgnoreSquareBrackets)

public:
    TSSOraCompareOptions() = default;
    // Defaults come from TOraBaseCompareOptions; only the item filter is its own.
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::SSOra; }
};

// Same selection as TSSOraCompareOptions; the two differ in DefaultsColumn and in their own
// AllowCompare.
class TOraSSCompareOptions : public TOraBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreExtendedProperties MEMBER IgnoreExtendedProperties)
    Q_PROPERTY(bool IgnoreTriggers MEMBER IgnoreTriggers)
    Q_PROPERTY(bool IgnoreSequenceValue MEMBER IgnoreSequenceValue)
    Q_PROPERTY(bool IgnoreDoubleQuotes MEMBER IgnoreDoubleQuotes)
    Q_PROPERTY(bool IgnoreSquareBrackets MEMBER IgnoreSquareBrackets)

public:
    TOraSSCompareOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::OraSS; }
};

// Publishes the same ten properties as TOraCompareOptions. Unlike that class, it keeps the Oracle
// base's LoadDefaults and overrides AllowCompare.
class TMySQLOraCompareOptions : public TOraBaseCompareOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreDoubleQuotes MEMBER IgnoreDoubleQuotes)
    Q_PROPERTY(bool IgnoreAttributes MEMBER IgnoreAttributes)
    Q_PROPERTY(bool IgnoreLogging MEMBER IgnoreLogging)
    Q_PROPERTY(bool IgnoreTablespaces MEMBER IgnoreTablespaces)
    Q_PROPERTY(bool IgnorePhysicalAttributes MEMBER IgnorePhysicalAttributes)
    Q_PROPERTY(bool IgnoreStorage MEMBER IgnoreStorage)
    Q_PROPERTY(bool IgnoreSequenceValue MEMBER IgnoreSequenceValue)
    Q_PROPERTY(bool IgnoreCommentProperties MEMBER IgnoreCommentProperties)
    Q_PROPERTY(bool IgnoreDependentObjects_inOtherSchema MEMBER IgnoreDependentObjects_inOtherSchema)
    Q_PROPERTY(bool AllowPermissionsIfUserPresent MEMBER AllowPermissionsIfUserPresent)

public:
    TMySQLOraCompareOptions() = default;
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

protected:
    TDefaults DefaultsColumn() const override { return TDefaults::MySQLOra; }
};

void RegisterCompareOptionsClasses();
