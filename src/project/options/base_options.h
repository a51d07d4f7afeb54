#pragma once

#include "core/persistent.h"
#include "project/options/option_enums.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <span>
#include <vector>

// One help entry of an option object: a group heading, or the help of the
// published property named HelpName.
struct THelpData {
    THelpLevel HelpLevel = hlItem;
    QString HelpName;
    QString HelpValue;    // empty for headings
    QString LinkedList;   // comma-terminated names of related options
};

// A row of an option family's help table: the property, its text and the
// names of the options it is linked with.
struct THelpText {
    QStringView Name;
    QStringView Text;
    QStringView Linked = {};
};

// The root of every option class. Its published properties (declared by the
// descendants) are the options: the options grid, the project file and the
// default option files all walk them by reflection.
class TBaseOptions : public TPersistent {
    Q_GADGET

public:
    TBaseOptions() = default;

    // Copies every stored published property of Source, nested option
    // objects included.
    virtual void Assign(const TPersistent* Source);

    int SourceOriginalLevel() const { return FSourceOriginalLevel; }
    int TargetOriginalLevel() const { return FTargetOriginalLevel; }
    virtual void SetSourceOriginalLevel(int Value);
    virtual void SetTargetOriginalLevel(int Value);

    // The built-in value of every option; the base has none.
    virtual void SetFactoryDefaults() {}
    // Factory defaults, then the family's help entries. The help list is not
    // cleared first: a second call appends the entries again, which changes
    // no look-up since look-ups answer the first match.
    virtual void LoadDefaults();

    // Text and linked names of the first entry named LookUp (exact); empty
    // when there is none.
    QString GetHelpData(QStringView LookUp) const;
    QString GetHelpLinkedData(QStringView LookUp) const;

    // The comma-separated display texts of an integer option shown as a
    // choice list; empty for an option without one.
    virtual QString GetOptionsList(const QString& PropName) const;
    // Whether the compare engine compares the property (or list) so named.
    virtual bool AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                              const QString& ListName) const;

    // In a view set the texts speak of displaying instead of comparing.
    void AddHelpData(THelpLevel HelpLevel, const QString& HelpName, const QString& HelpValue,
                     const QString& LinkedList = {});
    void ClearHelpData();
    void CopyHelpData(const TBaseOptions& Source);
    const std::vector<THelpData>& HelpList() const { return FHelpList; }
    // The entry added last; nullptr while the list is empty.
    const THelpData* HelpData() const { return FHelpList.empty() ? nullptr : &FHelpList.back(); }

    // Entry Value (counted from 0) of the comma-separated OList, blanks
    // around it kept; empty when out of range.
    static QString GetOptionsValue(int Value, const QString& OList);
    QString GetOptionsValueByName(int Value, const QString& PropName) const;

    bool IsViewOptions = false;     // belongs to a schema-view set
    bool AzureActive = false;       // the running compare involves an Azure SQL Database schema
    QString SourceOriginalType;     // dialect tag of the source before conversion ("SQLSVR")
    QString TargetOriginalType;
    int StopOnErrors = 0;           // error count that stops a script run
    bool Azure12Active = false;     // the running compare involves an Azure SQL Database v12 schema
    bool IsLoaded = false;          // a cached default set was filled from its file

protected:
    // A heading (unless empty) and then one item per name, with the text
    // and linked names its row of Texts gives.
    void AddHelpItems(QStringView Heading, std::span<const THelpText> Texts,
                      std::initializer_list<QStringView> Names);

private:
    int FSourceOriginalLevel = -1;   // -1: no level recorded
    int FTargetOriginalLevel = -1;
    std::vector<THelpData> FHelpList;
};

void RegisterBaseOptionsClasses();
