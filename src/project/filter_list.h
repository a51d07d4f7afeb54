#pragma once

#include "core/base_collection.h"

#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <stdexcept>

namespace FilterListEnums {
Q_NAMESPACE

enum TFilterOperator {
    foContains, foStartsWith, foEndsWith, foEqual, foNotContains, foNotStartsWith, foNotEndsWith, foNotEqual,
    foRegEx, foInList, foNotInList
};
Q_ENUM_NS(TFilterOperator)

// What of an object a condition tests.
enum TFilterObject { fioObjectType, fioObject, fioObjectName, fioSchemaName, fioData, fioResult };
Q_ENUM_NS(TFilterObject)

// How a condition joins the one before it.
enum TFilterRowAction { fraNone, fraAnd, fraOr };
Q_ENUM_NS(TFilterRowAction)

// What the windows do with the objects that match: hide, show, or change
// their selection.
enum TFilterAction { faExclude, faInclude, faSelection };
Q_ENUM_NS(TFilterAction)

enum TSelectAction { saNone, saDoCheck, saClearCheck };
Q_ENUM_NS(TSelectAction)

} // namespace FilterListEnums

using FilterListEnums::TFilterOperator;
using enum FilterListEnums::TFilterOperator;
using FilterListEnums::TFilterObject;
using enum FilterListEnums::TFilterObject;
using FilterListEnums::TFilterRowAction;
using enum FilterListEnums::TFilterRowAction;
using FilterListEnums::TFilterAction;
using enum FilterListEnums::TFilterAction;
using FilterListEnums::TSelectAction;
using enum FilterListEnums::TSelectAction;

// Raised for a filter file that cannot be named or found, and for a
// condition whose pattern does not compile (the text names the condition).
class EFilterListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values of one object that a filter list tests.
struct TFilterCompareValues {
    QString ObjectType;   // the kind's text
    QString Name;         // the display name
    QString ObjectName;
    QString SchemaName;
    QString Data;         // text to search, such as a definition
    int Result = 0;       // comparison status + 1: 1 equal, 2 not in source, 3 not in target,
                          // 4 modified, 5 column order differs; 0 none
    bool Active = false;
    bool ObjectTypeOnly = false;   // test only the object-type conditions
};

void EmptySearchValues(TFilterCompareValues& SearchValues);
// Every field but ObjectTypeOnly.
void CopyFilterCompareValues(const TFilterCompareValues& Source, TFilterCompareValues& Target);

class TFilterList;

// One condition of a filter list.
class TFilterItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(TFilterOperator FilterOperator MEMBER FilterOperator)
    Q_PROPERTY(TFilterObject FilterObject MEMBER FilterObject)
    Q_PROPERTY(QString Value MEMBER Value)
    Q_PROPERTY(bool IgnoreCase MEMBER IgnoreCase)
    Q_PROPERTY(bool IgnoreSpaces MEMBER IgnoreSpaces)
    Q_PROPERTY(bool ForceRegEx MEMBER ForceRegEx)
    Q_PROPERTY(TFilterRowAction RowAction MEMBER RowAction)
    Q_PROPERTY(QString ApplyTo MEMBER ApplyTo)
    Q_PROPERTY(bool SystemFilter MEMBER SystemFilter)
    Q_PROPERTY(QString ResultFilterItems MEMBER ResultFilterItems)
    Q_PROPERTY(bool RemoteFilter MEMBER RemoteFilter)

public:
    // The condition itself; not ForceRegEx or RemoteFilter.
    void Assign(const TPersistent* Source) override;

    // Status flag N (1 to 4) of ResultFilterItems.
    bool GetResultFilter(int N) const;
    // Sets flag N; other N change nothing.
    void SetResultFilter(int N, bool Flag);
    bool HasResultFilters() const;
    // Value as tested: lower case with IgnoreCase, without blanks with
    // IgnoreSpaces.
    QString GetTestValue() const;
    // Whether SearchValue meets this condition (see the operators);
    // EFilterListError when its pattern does not compile.
    bool EvalItem(const QString& SearchValue) const;

    bool IgnoreSpaces = false;
    TFilterRowAction RowAction = fraNone;
    TFilterObject FilterObject = fioObjectType;
    bool IgnoreCase = true;
    QString Value;   // the text, list or pattern tested against
    TFilterOperator FilterOperator = foInList;
    QString ApplyTo;   // the object-type text the condition is restricted to
    bool SystemFilter = false;   // ResultFilterItems is used instead of Value
    QString ResultFilterItems = QStringLiteral("0000");
    bool RemoteFilter = false;
    bool ForceRegEx = false;   // the first four operators match a pattern

private:
    friend class TFilterList;
    bool EvalItem(const QString& SearchValue, bool AsRegEx) const;
    bool MatchesPattern(const QString& Pattern, const QString& Subject) const;
    bool MatchesOperator(const QString& TestValue, const QString& Subject) const;
    bool EvalResult(int Result, bool& Outcome) const;
};

// The conditions that decide whether an object matches, joined with AND and
// OR; exported to and imported from filter files (root "Filters").
class TFilterList : public TBaseCollection {
    Q_GADGET
    Q_PROPERTY(TFilterAction FilterAction MEMBER FilterAction)
    Q_PROPERTY(TSelectAction PreSelectAction MEMBER PreSelectAction)
    Q_PROPERTY(TSelectAction PostSelectAction MEMBER PostSelectAction)
    Q_PROPERTY(bool Persist MEMBER Persist)
    Q_PROPERTY(bool ForceRegEx MEMBER ForceRegEx)
    Q_PROPERTY(bool GlobalCaseSensitive MEMBER GlobalCaseSensitive)

public:
    TFilterList();

    // The conditions, and from another filter list its actions, Persist and
    // GlobalCaseSensitive.
    void Assign(const TPersistent* Source) override;

    TFilterItem* Add();
    TFilterItem* GetItem(int Index) const;

    void Reset();
    bool HasFilters() const { return Count() > 0; }
    bool HasDataFilter() const;
    bool HasObjectTypeFilter() const;

    // Whether the object described by SearchValues matches the list. Each
    // condition takes the list's ForceRegEx. A condition restricted to
    // another object type counts as not met; with ObjectTypeOnly the other
    // conditions are skipped. A false result before an AND condition ends
    // with false, a true one before an OR condition ends with true;
    // otherwise the next condition decides. An empty list matches. A pattern
    // that does not compile throws EFilterListError naming its condition.
    bool Eval(const TFilterCompareValues& SearchValues);

    // Writes the list to Filename, replacing it only once complete. Throws
    // EFilterListError for an empty name and EBaseXMLError when the file
    // cannot be written.
    bool ExportList(const QString& Filename) const;
    // Appends the conditions of the filter file Filename and takes its list
    // settings. Throws EFilterListError for a missing file and EBaseXMLError
    // for one that does not parse.
    bool ImportList(const QString& Filename);

    TFilterAction FilterAction = faInclude;
    TSelectAction PreSelectAction = saNone;
    TSelectAction PostSelectAction = saNone;
    bool Persist = false;
    bool ForceRegEx = false;
    bool GlobalCaseSensitive = false;   // kept for the windows; evaluation does not read it

private:
    friend class TFilterItem;
    bool HasFilterObject(TFilterObject Object) const;
    bool EvalCondition(const TFilterItem& Item, const TFilterCompareValues& Values, bool Current) const;
    // A compiled pattern, kept while the same pattern is tested again.
    const QRegularExpression& Pattern(const QString& Text, bool IgnoreCase) const;

    mutable QRegularExpression FRegEx;
};

void RegisterFilterListClasses();
