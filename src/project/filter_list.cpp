/*
 * Decides whether one compared object passes a user's filter. TFilterList::Eval walks its
 * TFilterItem conditions in order and passes each to EvalCondition, which picks the value to test
 * from the object's type, name, schema, data or comparison status. It stops early when the next
 * item's RowAction cannot change the outcome. An item compares text by its operator or by a
 * regular expression; the expression comes from the owning list's single cached pattern, and one
 * that does not compile throws EFilterListError. Eval first copies the list's ForceRegEx into each
 * item, so an item used outside Eval keeps whatever the last run set.
 */
#include "project/filter_list.h"

#include "core/class_registry.h"
#include "core/text_routines.h"

namespace {

// The number of flag characters in ResultFilterItems; flag N is the character at index N-1.
constexpr int ResultFlags = 4;

// The operators that a forced regular expression takes over; the negated and list operators still
// compare as text.
bool IsFirstFourOperator(TFilterOperator Operator)
{
    return Operator == foContains || Operator == foStartsWith || Operator == foEndsWith || Operator == foEqual;
}

// Wrapping both in commas matches whole entries only: "ab" is found in "x,ab" but not in "x,abc".
// Entries are not trimmed, so "x, ab" holds " ab" and not "ab".
bool InCommaList(const QString& List, const QString& Value)
{
    const QString comma = QStringLiteral(",");
    return (comma + List + comma).contains(comma + Value + comma);
}

// The comparison status a stored result condition names: its numbers count
// the statuses in another order than the compare values do.
int ResultOfConditionValue(int Value)
{
    // For example, a stored 0 names status 3 and a stored 3 names status 1; values from 4 up pass
    // unchanged.
    switch (Value) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 2;
    case 3: return 1;
    default: return Value;
    }
}

QString FilterObjectText(TFilterObject Object)
{
    switch (Object) {
    case fioObjectType: return QStringLiteral("object type");
    case fioObject: return QStringLiteral("object");
    case fioObjectName: return QStringLiteral("object name");
    case fioSchemaName: return QStringLiteral("schema name");
    case fioData: return QStringLiteral("data");
    case fioResult: return QStringLiteral("result");
    }
    return QStringLiteral("object");
}

} // namespace

void EmptySearchValues(TFilterCompareValues& SearchValues)
{
    SearchValues = TFilterCompareValues{};
}

void CopyFilterCompareValues(const TFilterCompareValues& Source, TFilterCompareValues& Target)
{
    // Target keeps its own ObjectTypeOnly; Source's value for it is never taken.
    const bool objectTypeOnly = Target.ObjectTypeOnly;
    Target = Source;
    Target.ObjectTypeOnly = objectTypeOnly;
}

void TFilterItem::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TFilterItem*>(Source);
    if (!source || source == this) {
        return;
    }
    FilterOperator = source->FilterOperator;
    FilterObject = source->FilterObject;
    Value = source->Value;
    IgnoreCase = source->IgnoreCase;
    IgnoreSpaces = source->IgnoreSpaces;
    RowAction = source->RowAction;
    ApplyTo = source->ApplyTo;
    SystemFilter = source->SystemFilter;
    ResultFilterItems = source->ResultFilterItems;
}

bool TFilterItem::GetResultFilter(int N) const
{
    // Characters beyond the string count as unset, so an empty ResultFilterItems reads false for
    // every flag.
    return N >= 1 && N <= ResultFlags && N <= ResultFilterItems.size() && ResultFilterItems.at(N - 1) == u'1';
}

void TFilterItem::SetResultFilter(int N, bool Flag)
{
    if (N < 1 || N > ResultFlags) {
        return;
    }
    // Pads with '0' first, so setting flag 3 on "1" gives "1000" and then "1010".
    if (ResultFilterItems.size() < ResultFlags) {
        ResultFilterItems = ResultFilterItems.leftJustified(ResultFlags, u'0');
    }
    ResultFilterItems[N - 1] = Flag ? u'1' : u'0';
}

bool TFilterItem::HasResultFilters() const
{
    for (int n = 1; n <= ResultFlags; ++n) {
        if (GetResultFilter(n)) {
            return true;
        }
    }
    return false;
}

QString TFilterItem::GetTestValue() const
{
    // Only the condition's text loses its spaces; EvalItem lower-cases the subject but leaves its
    // spaces, so "a b" cannot equal a subject that has spaces.
    QString result = IgnoreCase ? Value.toLower() : Value;
    if (IgnoreSpaces) {
        result.remove(u' ');
    }
    return result;
}

bool TFilterItem::EvalItem(const QString& SearchValue) const
{
    return EvalItem(SearchValue, ForceRegEx);
}

bool TFilterItem::EvalItem(const QString& SearchValue, bool AsRegEx) const
{
    const QString testValue = GetTestValue();
    // An empty condition matches nothing, even for negated operators such as foNotContains.
    if (testValue.isEmpty()) {
        return false;
    }
    if (AsRegEx && IsFirstFourOperator(FilterOperator)) {
        return MatchesPattern(testValue, SearchValue);
    }
    return MatchesOperator(testValue, IgnoreCase ? SearchValue.toLower() : SearchValue);
}

bool TFilterItem::MatchesOperator(const QString& TestValue, const QString& Subject) const
{
    switch (FilterOperator) {
    case foContains: return Subject.contains(TestValue);
    case foNotContains: return !Subject.contains(TestValue);
    case foStartsWith: return Subject.startsWith(TestValue);
    case foNotStartsWith: return !Subject.startsWith(TestValue);
    case foEndsWith: return Subject.endsWith(TestValue);
    case foNotEndsWith: return !Subject.endsWith(TestValue);
    case foEqual: return CompareNames(Subject, TestValue, Qt::CaseSensitive) == 0;
    case foNotEqual: return CompareNames(Subject, TestValue, Qt::CaseSensitive) != 0;
    case foRegEx: return MatchesPattern(TestValue, Subject);
    // An empty subject is never in the list, and so always passes foNotInList.
    case foInList: return !Subject.isEmpty() && InCommaList(TestValue, Subject);
    case foNotInList: return Subject.isEmpty() || !InCommaList(TestValue, Subject);
    }
    return false;
}

// A pattern that does not compile is refused: taken as plain text it would
// quietly select other objects than the user meant.
bool TFilterItem::MatchesPattern(const QString& Pattern, const QString& Subject) const
{
    // Inside a list the list's cached expression is reused; an item without a list compiles its
    // own on each call.
    const auto* list = dynamic_cast<const TFilterList*>(Collection());
    const QRegularExpression own = list ? QRegularExpression() : QRegularExpression(
        Pattern, IgnoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
    const QRegularExpression& expression = list ? list->Pattern(Pattern, IgnoreCase) : own;
    if (!expression.isValid()) {
        throw EFilterListError(QStringLiteral("The filter condition on the %1 with the pattern \"%2\" is not a valid "
                                              "regular expression: %3 at position %4.")
                                   .arg(FilterObjectText(FilterObject), Value, expression.errorString())
                                   .arg(expression.patternErrorOffset())
                                   .toStdString());
    }
    return expression.match(Subject).hasMatch();
}

// The status condition: with SystemFilter the four flags, otherwise the
// status numbered by Value. False when the condition says nothing, which
// leaves the running result as it was.
bool TFilterItem::EvalResult(int Result, bool& Outcome) const
{
    if (SystemFilter) {
        // Flag 1 covers both status 1 and status 5.
        const bool matches = (GetResultFilter(1) && (Result == 1 || Result == 5)) || (GetResultFilter(2) && Result == 2)
                             || (GetResultFilter(3) && Result == 3) || (GetResultFilter(4) && Result == 4);
        // foNotInList turns the flags into an exclusion: the object passes when none of the set
        // flags matches its status.
        Outcome = FilterOperator == foNotInList ? !matches : matches;
        return true;
    }
    bool isNumber = false;
    // A Value that is not a number leaves Outcome untouched and reports that the condition says
    // nothing.
    const int value = Value.trimmed().toInt(&isNumber);
    if (!isNumber) {
        return false;
    }
    Outcome = ResultOfConditionValue(value) == Result;
    return true;
}

TFilterList::TFilterList() : TBaseCollection(RegisterClass<TFilterItem>()) {}

void TFilterList::Assign(const TPersistent* Source)
{
    TBaseCollection::Assign(Source);
    const auto* source = dynamic_cast<const TFilterList*>(Source);
    if (!source || source == this) {
        return;
    }
    FilterAction = source->FilterAction;
    PreSelectAction = source->PreSelectAction;
    PostSelectAction = source->PostSelectAction;
    Persist = source->Persist;
    GlobalCaseSensitive = source->GlobalCaseSensitive;
}

TFilterItem* TFilterList::Add()
{
    return static_cast<TFilterItem*>(TBaseCollection::Add());
}

TFilterItem* TFilterList::GetItem(int Index) const
{
    return static_cast<TFilterItem*>(Items(Index));
}

void TFilterList::Reset()
{
    PreSelectAction = saNone;
    PostSelectAction = saNone;
    FilterAction = faInclude;
}

bool TFilterList::HasFilterObject(TFilterObject Object) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->FilterObject == Object) {
            return true;
        }
    }
    return false;
}

bool TFilterList::HasDataFilter() const
{
    return HasFilterObject(fioData);
}

bool TFilterList::HasObjectTypeFilter() const
{
    return HasFilterObject(fioObjectType);
}

const QRegularExpression& TFilterList::Pattern(const QString& Text, bool IgnoreCase) const
{
    const QRegularExpression::PatternOptions options =
        IgnoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption;
    // The expression is compiled again only when the text or the case option changes; conditions
    // that alternate between two patterns recompile on every call.
    if (FRegEx.pattern() != Text || FRegEx.patternOptions() != options) {
        FRegEx = QRegularExpression(Text, options);
    }
    return FRegEx;
}

// One condition's outcome; Current is the result so far, which a status
// condition that says nothing leaves in place.
bool TFilterList::EvalCondition(const TFilterItem& Item, const TFilterCompareValues& Values, bool Current) const
{
    switch (Item.FilterObject) {
    // The object type is always compared as plain text, whatever ForceRegEx says.
    case fioObjectType: return Item.EvalItem(Values.ObjectType, false);
    case fioObject: return Item.EvalItem(Values.Name, Item.ForceRegEx);
    case fioObjectName: return Item.EvalItem(Values.ObjectName, Item.ForceRegEx);
    case fioSchemaName: return Item.EvalItem(Values.SchemaName, Item.ForceRegEx);
    case fioData:
        // Searching a text goes through the data; the other operators name
        // the object itself, by its name or its schema.
        if (Item.FilterOperator == foContains || Item.FilterOperator == foRegEx) {
            return Item.EvalItem(Values.Data, Item.ForceRegEx);
        }
        return Item.EvalItem(Values.ObjectName, Item.ForceRegEx) || Item.EvalItem(Values.SchemaName, Item.ForceRegEx);
    case fioResult: {
        // Outcome starts from Current, so a status condition that says nothing keeps the result so
        // far.
        bool outcome = Current;
        Item.EvalResult(Values.Result, outcome);
        return outcome;
    }
    }
    return Current;
}

bool TFilterList::Eval(const TFilterCompareValues& SearchValues)
{
    const TFilterCompareValues values = SearchValues;
    // An empty list accepts every object; otherwise the first condition that is evaluated
    // overwrites this starting value.
    bool result = Count() == 0;
    for (int i = 0; i < Count(); ++i) {
        TFilterItem& item = *GetItem(i);
        // A condition meant for another object type forces false, but the loop goes on, so a later
        // condition can still set the result; no early exit is tested after it.
        if (!item.ApplyTo.isEmpty() && !values.ObjectType.isEmpty() && item.ApplyTo != values.ObjectType) {
            result = false;
            continue;
        }
        // With ObjectTypeOnly only object type conditions count; the others are skipped and leave
        // the result as it is.
        if (values.ObjectTypeOnly && item.FilterObject != fioObjectType) {
            continue;
        }
        item.ForceRegEx = ForceRegEx;
        result = EvalCondition(item, values, result);
        // Conditions combine left to right with no precedence. For "A and B", a false A returns
        // false without testing B; for "A or B", a true A returns true at once.
        if (i + 1 < Count()) {
            const TFilterRowAction next = GetItem(i + 1)->RowAction;
            if ((!result && next == fraAnd) || (result && next == fraOr)) {
                return result;
            }
        }
    }
    return result;
}

void RegisterFilterListClasses()
{
    RegisterClass<TFilterItem>();
    RegisterClass<TFilterList>();
}
