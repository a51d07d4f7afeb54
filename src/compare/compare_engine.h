#pragma once

#include "compare/order_item.h"
#include "core/persistent.h"
#include "sqltext/cvt_type.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <tuple>
#include <vector>
#include <stdexcept>

class TBaseConnection;
class TClassInfo;
class TBaseList;
class TBasicObject;
class TCompareResult;
class TCompareResultGroup;
class TCompareResults;
class TDataMapList;
class TDefConvert;
class TMapList;
class TMapParser;
class TOptions;
class TPropInfo;
class TSchema;
class TSchemaCompareProject;
class TStringList;

// A comparison that cannot start; what() is the message for the user.
class ECompareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compares the two schemas of a schema compare project and fills the
// project's compare results: it pairs the objects of every pair of object
// lists, compares each pair property by property through reflection and
// records one result per pair or one-sided object, with nested groups for
// the parts that were compared.
//
// One engine serves one comparison on the main thread: make it, call
// CompareSchemas once, read ErrorMsg when that answers false, free it. The
// schemas, options and results stay with the project; the engine writes
// into the compared objects only the flags the comparison is meant to leave
// (filled-in empty owners, table recreate flags) and clears its working
// flags on every exit.
class TCompareEngine : public TPersistent {
    Q_GADGET

public:
    // Throws ECompareError without a project. Replaces the project's results
    // by an empty set.
    explicit TCompareEngine(TSchemaCompareProject* Project);
    ~TCompareEngine() override;

    // One comparison; on false ErrorMsg says why and the results are empty.
    bool CompareSchemas();
    void CancelCompare();
    // Empties the project's result groups; false when there are none to
    // empty or emptying failed.
    bool ClearResults();
    // Converts the project's source schema into the target's class when
    // their dialects differ or the target cannot hold the source's level,
    // scripts the converted definitions again in the target's dialect and
    // installs the converted copy as the project's source. True when the
    // comparison may go on; false when the application is closing. A
    // conversion that cannot be completed throws and leaves the project's
    // source and options as they were.
    bool ConvertSchema();
    // Whether Source must be converted before it is compared with Target.
    static bool NeedsConversion(const TSchema& Source, const TSchema& Target, bool CompareHigherFeatures);
    // The converted copy of the project's source in the class ClassName,
    // not installed yet; nullptr when the application closes meanwhile. The
    // copy keeps FunctionMap (an empty one when nullptr), which its objects
    // point at. Throws ECompareError when the class makes no schema or the
    // source cannot be converted into it.
    std::unique_ptr<TSchema> BuildConvertedSchema(const QString& ClassName,
                                                  std::unique_ptr<TDataMapList> FunctionMap = nullptr);
    // How many table and view names of a SQL Server source repeat across
    // its owners.
    int DuplicateNameCount() const;
    // Whether the source schema's server type makes a column type change
    // to or from timestamp rebuild the table.
    bool IsTableRecreate(const QString& ItemName, const QString& ValueSource, const QString& ValueTarget) const;
    // One compare log line; either descriptor may be nullptr.
    void SaveLogData(const TPropInfo* PropInfoS, const TPropInfo* PropInfoT, const QString& ListName,
                     const QString& SourceValue, const QString& TargetValue);

    // Pairing of two lists' objects, sorted by name and owner.
    bool MatchObjects(TBaseList* SourceList, TBaseList* TargetList, TOrderItems& Items);
    bool MatchSchemas(TBaseList* SourceList, TBaseList* TargetList, TOrderItems& Items);
    bool OwnersMatch(QString SourceOwner, QString TargetOwner, const TMapList* MapList, bool IgnoreCase) const;
    // The target owner the map gives for SourceOwner, folded by IgnoreCase;
    // empty when the map has none.
    QString MappedOwner(const QString& SourceOwner, const TMapList* MapList, bool IgnoreCase) const;
    bool SchemaNamesMatch(const QString& SourceName, const QString& TargetName) const;
    // Sets aside, for this comparison only, the map entries naming an owner
    // that one of the schemas lacks; the project's map keeps them.
    void ValidateMapping();
    bool OwnerExists(const QString& Name, bool TargetSide) const;
    void MapSourceTablespaces();
    QString TargetTablespaceFor(const QString& Owner, const QString& Tablespace) const;
    // The owner callback installed on nested objects while they are compared.
    void MapObjectOwner(TPersistent* Sender, QString& AOwner, bool IsTgt) const;

    // Value normalisation.
    QString NormalizeValue(const QString& Value, const QString& PropName, bool TargetSide, bool AIgnoreCRLF,
                           bool AIgnoreTabs, bool AIgnoreSqBracket, bool AIgnoreSpaces, bool AIgnoreNameCase,
                           bool AIgnoreValueCase, const TPersistent* Owner, const QString& ListTag) const;
    bool ExpressionsDiffer(QString SourceText, QString TargetText) const;
    TCvtType SourceDialect() const;

    // Pair comparison.
    bool CompareObjects(TCompareResult* Result, const QString& ListTag);
    bool CompareSubLists(TBaseList* SourceList, TBaseList* TargetList, bool& Modified, TCompareResult* Parent);
    bool GranteeInTarget(const QString& User) const;

    // Table parts: the columns by position and by name, and the keys.
    bool CompareColumns(TBaseList* SourceList, TBaseList* TargetList, bool& HasColDiff, bool& Recreate,
                        bool& NameDiffers, bool& OrderDiffers, TCompareResult* TableResult);
    bool CompareKeys(TBaseList* SourceList, TBaseList* TargetList, const QString& ListName, bool& Modified,
                     TCompareResult* TableResult);
    // One pass of the column alignment, by position or (ByName) over the
    // lists sorted by name, into Group.
    bool DiffColumns(bool IgnoreCase, bool ByName, TBaseList* SourceList, TBaseList* TargetList,
                     TCompareResultGroup& Group, bool& SomeRowDiffers, bool& HasColDiff, bool& Recreate,
                     TCompareResult* TableResult);
    // Pairs keys by compare name, then, when the user ignores their names,
    // by their columns; sorted by type and name.
    bool MatchIndexesConstraintsAndForeignKeys(TBaseList* SourceList, TBaseList* TargetList, const QString& ListName,
                                               TOrderItems& Items);
    // Key column lists differ: another length, or at some position another
    // name, position or (WithDirection) sort direction.
    bool ColumnListsDiffer(const TBaseList* SourceColumns, const TBaseList* TargetColumns, bool WithDirection) const;

    TSchemaCompareProject* CompareProject() const { return FCompareProject; }
    TOptions* Options() const { return FOptions; }
    TSchema* SourceSchema() const { return FSourceSchema; }
    TSchema* TargetSchema() const { return FTargetSchema; }
    TCompareResults* CompareResults() const;
    bool MappingActive() const { return FMappingActive; }
    const QString& ErrorMsg() const { return FErrorMsg; }
    bool StopConvert() const { return FStopConvert; }
    void SetStopConvert(bool Value) { FStopConvert = Value; }
    // The map list this comparison uses: the project's entries less those
    // ValidateMapping set aside; nullptr when the project has no map.
    const TMapList* MapList() const { return FMapList.get(); }
    // The log lines written so far.
    const QStringList& LogLines() const { return FLogLines; }

    // Copies of the compare options, taken when the comparison starts.
    bool IgnoreValueCase = false;
    bool IgnoreNameCase = false;
    bool IgnoreSqBracket = false;
    bool IgnoreSpaces = false;
    bool IgnoreTabs = false;
    bool IgnoreCRLF = false;
    bool IgnoreMatchName = false;
    bool IgnoreOwners = false;
    bool StripMapQuotes = false;   // an Oracle side: owners lose their double quotes before map look-ups

    // Counters that cap the conversion warnings.
    int DataTypeChangeWarns = 0;
    int HasFixedName = 0;
    int DefaultChangeWarns = 0;

private:
    struct TPairState;
    class TOwnerHooks;

    void ConfigureConverters();
    // The steps of ConvertSchema.
    void WarnLowerCaseNames();
    std::unique_ptr<TDataMapList> PrepareConversion(QString& ClassName);
    void WarnDuplicateNames();
    // The source's schema names, system schemas included, for a converted
    // schema that has none of its own.
    void CopySchemaNames(TSchema& Source, TSchema& Converted) const;
    void AnalyseDependencies(TSchema& Converted) const;
    void RegenerateDefinitions(TSchema& Converted, const QString& SourceClass);
    void InstallConvertedSchema(std::unique_ptr<TSchema> Converted, const QString& SourceClass,
                                const QString& TargetClass);
    void CopyCompareOptions();
    void WarnCollation();
    void WarnIgnoredTableParts();
    bool WalkSchemaLists();
    bool CompareLists(TBaseList* SourceList, TBaseList* TargetList, TBaseList* Groups);
    void AddNotSupportedGroup(TBaseList* List, bool SourceSide, TBaseList* Groups);
    void WriteListLog(const TBaseList* SourceList, const TBaseList* TargetList, const TCompareResult& Result);
    // A target-only result of a list the source did not load completely:
    // unselected and flagged, with one warning per list.
    void HoldBackIfIncomplete(TCompareResult& Result, const QString& ListName);

    bool ComparePair(TCompareResult& Result, TPersistent* Source, TPersistent* Target, const QString& ListTag);
    bool CompareProperty(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp);
    bool CompareObjectProperty(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp);
    bool CompareNestedLists(TPairState& State, TBaseList* SourceList, TBaseList* TargetList,
                            const TPropInfo& SourceProp, const TPropInfo& TargetProp);
    bool CompareDefinition(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp);
    bool CompareScalar(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp);
    void NoteScalarDifference(TPairState& State, const TPropInfo& SourceProp, const TPropInfo& TargetProp);
    void WarnConversion(TPairState& State);
    QString Normalized(const TPairState& State, const QString& Value, const QString& PropName,
                       bool TargetSide) const;
    TCompareResult* AddChildGroup(TCompareResult& Parent, const QString& ObjectType);
    bool AddOneSidedChildren(TBaseList* List, bool SourceSide, TCompareResultGroup& Group, TCompareResult* Parent,
                             bool& Modified);

    bool MapActive() const;
    // AllowCompare of the options, asked once per property and list for the
    // run: the options do not change while it compares.
    bool Allowed(const QString& SourcePropName, const QString& TargetPropName, const QString& ListName) const;
    // Which of the name lists a property belongs to, worked out once per
    // property name for the two schemas of the run.
    struct TPropTraits {
        bool SourceOwnerName = false;
        bool TargetOwnerName = false;
        bool SourceFileGroup = false;
        bool TargetFileGroup = false;
        bool Bracketed = false;
        bool Name = false;
    };
    const TPropTraits& Traits(const QString& PropName) const;
    // The properties two classes compare, position by position, for a list
    // tag: worked out once per run, since the classes' published
    // properties and the options do not change while it compares.
    struct TPropPlan {
        bool Compared = false;   // same kind and name, allowed by the options
        QString Needle;          // " Name," as NoCompareList entries read
    };
    struct TClassPlan {
        std::vector<TPropPlan> Props;
        // The positions a NoCompareList text leaves out, by text.
        QHash<QString, std::vector<bool>> Excluded;
    };
    TClassPlan& PlanFor(const TClassInfo& Source, const TClassInfo& Target, const QString& ListTag);

    TSchemaCompareProject* FCompareProject = nullptr;
    TOptions* FOptions = nullptr;
    TBaseConnection* FSourceCon = nullptr;
    TBaseConnection* FTargetCon = nullptr;
    TSchema* FSourceSchema = nullptr;
    TSchema* FTargetSchema = nullptr;
    bool FTgtEmptyOwnerActive = false;
    QString FSourceEmptyOwner;
    bool FSrcEmptyOwnerActive = false;
    QString FTargetEmptyOwner;
    bool FMappingActive = false;
    QString FErrorMsg;
    QStringList FLogLines;
    bool FStopConvert = false;
    bool FConverted = false;
    std::unique_ptr<TMapParser> FMapParser;
    std::unique_ptr<TDefConvert> SrcDefConvert;
    std::unique_ptr<TDefConvert> TgtDefConvert;
    std::unique_ptr<TMapList> FMapList;
    // The target permission list of the nested comparison in progress, for
    // GranteeInTarget.
    const TBaseList* FTargetPermissions = nullptr;
    QSet<QString> FIncompleteWarned;
    mutable QHash<QString, bool> FAllowed;
    mutable QHash<QString, TPropTraits> FTraits;
    std::map<std::tuple<const TClassInfo*, const TClassInfo*, QString>, TClassPlan> FPlans;
    mutable const TSchema* FTraitsSource = nullptr;   // the schemas FTraits was worked out for
    mutable const TSchema* FTraitsTarget = nullptr;
};
