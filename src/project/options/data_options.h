#pragma once

#include "project/options/base_options.h"

#include <QString>
#include <QStringView>

// How the tables and columns of the two sides of a data compare are mapped
// to each other automatically: name matching, and the column kinds left
// unmapped.
class TBaseDataMapOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreObjectNameCase MEMBER IgnoreObjectNameCase)
    Q_PROPERTY(bool IgnoreSpace_inName MEMBER IgnoreSpace_inName)
    Q_PROPERTY(bool IgnoreUnderscore_inName MEMBER IgnoreUnderscore_inName)
    Q_PROPERTY(bool IncludeViews MEMBER IncludeViews)
    Q_PROPERTY(bool IgnoreTimestamps MEMBER IgnoreTimestamps)
    Q_PROPERTY(bool IgnoreBinary MEMBER IgnoreBinary)

public:
    TBaseDataMapOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    // Comma-framed lists of lower-case type names; a column's type matches
    // when "," + type + "," occurs in the list (case-sensitive).
    virtual QString BinaryTypes() const { return {}; }
    virtual QString TimestampTypes() const { return {}; }
    virtual QString GUIDTypes() const { return {}; }

    bool IgnoreTimestamps = false;
    bool IgnoreSpace_inName = false;
    bool IncludeViews = false;
    bool IgnoreUnderscore_inName = false;
    bool IgnoreObjectNameCase = false;
    bool IgnoreBinary = false;
};

class TSQLSvrDataMapOptions : public TBaseDataMapOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreIdentityColumns MEMBER IgnoreIdentityColumns)
    Q_PROPERTY(bool IgnoreGUID_Columns MEMBER IgnoreGUIDColumns)

public:
    TSQLSvrDataMapOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
    QString BinaryTypes() const override;
    QString TimestampTypes() const override;
    QString GUIDTypes() const override;

    bool IgnoreGUIDColumns = false;
    bool IgnoreIdentityColumns = false;
};

class TOraDataMapOptions : public TBaseDataMapOptions {
    Q_GADGET

public:
    TOraDataMapOptions() = default;
    void LoadDefaults() override;
    QString BinaryTypes() const override;
    QString TimestampTypes() const override;
};

class TMySQLDataMapOptions : public TBaseDataMapOptions {
    Q_GADGET

public:
    TMySQLDataMapOptions() = default;
    void LoadDefaults() override;
    QString BinaryTypes() const override;
    QString TimestampTypes() const override;
};

// How row values are compared, and whether the local difference files are
// compressed.
class TBaseDataCompareOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(bool IgnoreCase MEMBER IgnoreCase)
    Q_PROPERTY(bool IgnoreKeyCase MEMBER IgnoreKeyCase)
    Q_PROPERTY(bool ForceBinaryCollation MEMBER ForceBinaryCollation)
    Q_PROPERTY(bool RightTrimColumns MEMBER RightTrimColumns)
    Q_PROPERTY(bool ConvertToCRLF MEMBER ConvertToCRLF)
    Q_PROPERTY(bool MatchNull_toString MEMBER MatchNull_toString)
    Q_PROPERTY(bool CompressTempFiles MEMBER CompressTempFiles)

public:
    TBaseDataCompareOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    // Whether Value (any letter case) names one of the server's character
    // types; the data readers ask it for each key column.
    virtual bool IsCharType(QStringView Value) const;

    bool CompressTempFiles = false;
    bool IgnoreCase = false;
    bool MatchNull_toString = false;
    bool ConvertToCRLF = false;
    bool RightTrimColumns = false;
    bool ForceBinaryCollation = false;
    bool ConvertCLRDataTypes_ToBinary = false;
    bool IgnoreKeyCase = false;

protected:
    // Comma-framed lower-case names; empty in the base, so no type matches.
    virtual QStringView CharTypes() const { return {}; }
};

class TSQLDataCompareOptions : public TBaseDataCompareOptions {
    Q_GADGET

public:
    TSQLDataCompareOptions() = default;
    void LoadDefaults() override;

protected:
    QStringView CharTypes() const override;
};

class TOraDataCompareOptions : public TBaseDataCompareOptions {
    Q_GADGET

public:
    TOraDataCompareOptions() = default;
    void LoadDefaults() override;

protected:
    QStringView CharTypes() const override;
};

class TMySQLDataCompareOptions : public TBaseDataCompareOptions {
    Q_GADGET

public:
    TMySQLDataCompareOptions() = default;
    void LoadDefaults() override;

protected:
    QStringView CharTypes() const override;
};

void RegisterDataOptionsClasses();
