#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The sections of a version-5 project file as plain records; only the
// connections and options are carried into a current project. In their own
// namespace, since today's model has a TData of its own.
namespace V5 {

// One connection of the file. Password holds the stored form of today's
// files (see stored_password.h), never the password in plain.
struct TConnectionItem {
    QString Side;
    QString Connect;
    int ServerType = 0;
    QString ServerName;
    int Port = 0;
    QString User;
    QString Password;
    bool PassIsClear = false;
    QString Database;
    int AuthMode = 0;
    QString Offline;
    int CompatabilityLevel = -1;
    QString ServiceName;
    QString UseAs;
    QString SchemaFile;
};

struct TSelectedObject {
    QString Name;
    bool Update = true;
    QString Direction;
};

struct TStructureComparison {
    QString SchemaA;
    QString SchemaB;
    QString Filename;
    QString FilenameAlt;
    bool Execute = false;
    bool ExecuteAlt = false;
    QString Direction;
    bool SelectAll = true;
    bool SelectModified = true;
    bool SelectMissing = true;
    bool SelectAdded = true;
    QList<TSelectedObject> Selected;
};

struct TSelectedData {
    QString LeftItemName;
    QString RightItemName;
    QString Key;
    QString Columns;
    QString SelectedColumns;
    bool AllColumnsSelected = true;
    bool InsertAll = true;
    QString FilterA;
    QString FilterB;
    bool Update = true;
    bool UpdateModified = true;
    bool UpdateMissing = true;
    bool UpdateAdded = true;
    QString Direction;
    bool DisableForeignKeys = true;
    bool DisableTriggers = true;
    bool DisableIndexesAndConstraints = true;
};

struct TData {
    bool StoreIdentical = true;
    bool StoreModified = true;
    bool StoreMissing = true;
    bool StoreAdded = true;
    QString Filename;
    QString FilenameAlt;
    bool Execute = false;
    bool ExecuteAlt = false;
    int ErrorMode = 0;
    QString Direction;
    bool SelectAll = true;
    bool DisableForeignKeys = true;
    bool DisableTriggers = true;
    bool DisableIndexesAndConstraints = true;
    QList<TSelectedData> Selected;
    bool IgnoreStructureErrors = false;
};

// A named group of flags of a report, keyed by the element names.
using TV5FlagSet = QMap<QString, bool>;

struct TReportSelection {
    QString Name;
    bool Selected = false;
};

struct TReportSetup {
    TV5FlagSet Flags;   // SelectAll, and for data also the split and status flags
    QList<TReportSelection> Selected;
};

struct TReport {
    QString Name;
    QString OutputType;
    QString Filename;
    QString Side;
    std::optional<TV5FlagSet> TypeFilters;
    std::optional<TV5FlagSet> StatusFilters;
    std::optional<TV5FlagSet> UpdateFilters;
    std::optional<TV5FlagSet> DetailFilters;
    std::optional<TReportSetup> StructureSetup;
    std::optional<TReportSetup> DataSetup;
};

// Password holds the stored form of the file's text, which is not decoded.
struct TEmailItem {
    QString Host;
    int Port = 25;
    QString User;
    QString Password;
    QString SendTo;
    QString CC;
    QString BCC;
    QString SendAs;
    bool ShowErrors = true;
    bool NotifyChanges = true;
    bool NotifyScript = true;
    bool NotifyExecute = true;
    bool NotifyErrors = true;
    bool NotifyAlways = true;
    QString Subject;
    QString Body;
    QStringList Files;
};

} // namespace V5
