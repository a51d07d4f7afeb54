#pragma once

#include "project/options/base_options.h"
#include "project/options/compare_options.h"
#include "project/options/data_export_options.h"
#include "project/options/data_options.h"
#include "project/options/data_script_options.h"
#include "project/options/load_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "project/options/view_options.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <stdexcept>

struct TOptionSetParts;

// An option set asked for a type that has none.
class EOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The option set of a project: the option objects that steer loading,
// comparing, displaying and scripting a schema and comparing and scripting
// table data. Its type decides which objects exist; the class-typed
// properties are read through the accessors, so storing, copying and showing
// a set reach the internal objects while their use flags are set.
class TOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(TOptionsType OptionsType READ OptionsType WRITE SetOptionsType)
    Q_PROPERTY(TBaseLoadOptions* LoadOptions READ LoadOptions)
    Q_PROPERTY(TBaseTableOptions* TableOptions READ GetTableOptions)
    Q_PROPERTY(TBaseCompareOptions* CompareOptions READ GetCompareOptions)
    Q_PROPERTY(TBaseViewOptions* DisplayOptions READ DisplayOptions)
    Q_PROPERTY(TScriptOptions* ScriptOptions READ GetScriptOptions)
    Q_PROPERTY(TBaseDataMapOptions* DataMapOptions READ DataMapOptions)
    Q_PROPERTY(TBaseDataCompareOptions* DataCompareOptions READ GetDataCompareOptions)
    Q_PROPERTY(TBaseDataScriptOptions* DataScriptOptions READ GetDataScriptOptions)
    Q_PROPERTY(TBaseDataExportOptions* DataExportOptions READ DataExportOptions)

public:
    TOptions();
    ~TOptions() override;

    // For another option set: its type first, then every published property
    // into the objects this set already has.
    void Assign(const TPersistent* Source) override;

    TOptionsType OptionsType() const { return FOptionsType; }
    // Builds the objects of the type with their defaults; setting the type
    // the set has changes nothing. Throws EOptionsError for a type without
    // an option set, leaving the set as it was.
    void SetOptionsType(TOptionsType Value);
    QString OptionTypeAsText() const;
    // Whether the options grid shows the group OptionName for this type.
    bool ThisOptionAllowed(QStringView OptionName) const;
    const QString& AllowedList() const { return FAllowedList; }

    // Stored defaults of the type when there are any, else each object's
    // factory defaults and help.
    void LoadDefaults() override;
    // Fills the set from the stored defaults of its type, kept in the default
    // cache once read from the type's file in ExternalFolder; true when it
    // did. False with an empty folder or cache, a type without a file, or a
    // file that is missing, lacks the root element or holds another type. A
    // file that does not parse throws EBaseXMLError.
    bool LoadExternalDefaults();
    // Writes the set to the default file of its type in ExternalFolder and
    // makes it the cached default; false, writing nothing, with an empty
    // folder or cache or a type without a file. A file that cannot be
    // written throws EBaseXMLError and leaves the cache as it was.
    bool SaveExternalDefaults();

    // The data script's transaction isolation, error limit, pre- and
    // post-script and indent become those of the script options in force,
    // which script the data; nothing happens unless the set has both.
    void CopyDataScriptToScript();

    // Stored on the set and passed on to every object but the export options.
    void SetSourceOriginalLevel(int Value) override;
    void SetTargetOriginalLevel(int Value) override;

    // True when the two names differ; otherwise every object in force must
    // allow the property, each seeing the set's Azure flags.
    bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                      const QString& ListName) const override;

    // The objects in force: an internal object while its use flag is set,
    // else the set's own; nullptr when the set has none. The table options
    // receive the set's Azure flags.
    TBaseTableOptions* GetTableOptions() const;
    TBaseCompareOptions* GetCompareOptions() const;
    virtual TScriptOptions* GetScriptOptions() const;
    virtual TBaseDataCompareOptions* GetDataCompareOptions() const { return FDataCompareOptions.get(); }
    virtual TBaseDataScriptOptions* GetDataScriptOptions() const { return FDataScriptOptions.get(); }

    TBaseLoadOptions* LoadOptions() const { return FLoadOptions.get(); }
    TBaseViewOptions* DisplayOptions() const { return FDisplayOptions.get(); }
    TBaseDataMapOptions* DataMapOptions() const { return FDataMapOptions.get(); }
    TBaseDataExportOptions* DataExportOptions() const { return FDataExportOptions.get(); }
    TScriptOptions* InternalScriptOptions() const { return FInternalScriptOptions.get(); }
    TBaseTableOptions* InternalTableOptions() const { return FInternalTableOptions.get(); }
    TBaseCompareOptions* InternalCompareOptions() const { return FInternalCompareOptions.get(); }

    // Switched on and off by other subsystems around script generation and
    // data comparison.
    bool UseInternalScriptOptions = false;
    bool UseInternalTableOptions = false;
    bool UseInternalCompareOptions = false;
    // Folder of the default option files: projects set it to the project
    // folder of the system settings before they set the type. Empty: no
    // file is consulted.
    QString ExternalFolder;

private:
    void FreeParts();
    void BuildParts(const TOptionSetParts& Parts);
    void ShareAzureFlags(TBaseOptions& Part) const;
    template <class Visit>
    void ForEachPartInForce(Visit&& Run) const;

    TOptionsType FOptionsType = otNone;
    QString FAllowedList;
    std::unique_ptr<TBaseDataMapOptions> FDataMapOptions;
    std::unique_ptr<TBaseDataScriptOptions> FDataScriptOptions;
    std::unique_ptr<TScriptOptions> FScriptOptions;
    std::unique_ptr<TBaseDataCompareOptions> FDataCompareOptions;
    std::unique_ptr<TBaseCompareOptions> FCompareOptions;
    std::unique_ptr<TBaseLoadOptions> FLoadOptions;
    std::unique_ptr<TBaseTableOptions> FTableOptions;
    std::unique_ptr<TBaseViewOptions> FDisplayOptions;
    std::unique_ptr<TScriptOptions> FInternalScriptOptions;
    std::unique_ptr<TBaseTableOptions> FInternalTableOptions;
    std::unique_ptr<TBaseCompareOptions> FInternalCompareOptions;
    std::unique_ptr<TBaseDataExportOptions> FDataExportOptions;
};
