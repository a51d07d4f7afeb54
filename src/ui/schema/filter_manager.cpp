/*
 * Keeps a compare filter's rules (CompareFilter) and a filter panel's editable rows (FRows) in
 * step, and turns the kind and owner lists into system rules. Rules flagged SystemFilter sit at
 * the front of the filter, one each for hidden owners, compare results and hidden kinds, and are
 * rebuilt from comma lists when the user ticks kinds or owners; user rules follow and are copied
 * from rows by StoreRow. After most changes RefreshCalcList rewrites every row from its rule.
 * RemoteID tracks the row of a rule set from outside and is shifted whenever rows or rules before
 * it are inserted or removed. Project must be set before InitFilterMgr, and CompareFilter before
 * InitOwners.
 */
#include "ui/schema/filter_manager.h"

#include "core/sqlqrx_error.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/schema.h"
#include "project/dc_project.h"
#include "project/project.h"

#include <algorithm>

namespace {

constexpr int FilterMgrCaptionPrefixLength = 8;   // "Apply to" before the kind name

// Splits on every comma and trims each part, so "dbo, Sales" gives "dbo" and "Sales"; an empty
// list gives one empty part.
QStringList FilterMgrCommaParts(const QString& List)
{
    QStringList parts = List.split(QLatin1Char(','));
    for (QString& part : parts) {
        part = part.trimmed();
    }
    return parts;
}

// Whole comma-separated names, ignoring case: "DBO" is not listed in "DBO_X".
bool FilterMgrListHasName(const QString& List, const QString& Name)
{
    const QStringList parts = FilterMgrCommaParts(List);
    // For the list "dbo, Sales" and the name "SALES", the second part compares equal ignoring case
    // and the call returns true.
    return std::any_of(parts.begin(), parts.end(),
                       [&Name](const QString& Part) { return Part.compare(Name, Qt::CaseInsensitive) == 0; });
}

// Maps a system rule ID to the column its rule looks in; any ID other than hidden kinds or compare
// results, the hidden-owners rule included, looks in the schema name.
TFilterObject FilterMgrSystemLookIn(int ID)
{
    switch (ID) {
    case TFilterManager::HiddenKindsRule: return fioObjectType;
    case TFilterManager::CompareResultsRule: return fioResult;
    default: return fioSchemaName;
    }
}

// Under exclude rules are joined with OR, under any other action with AND.
TFilterRowAction FilterMgrDefaultRowAction(int FilterAction)
{
    return FilterAction == faExclude ? fraOr : fraAnd;
}

} // namespace

const std::vector<TFilterKindAction>& FilterKindActions()
{
    // Built once on first call as a function-local static; its order is the order of the Apply To
    // choices and of the kind rows that InitFilterMgr builds.
    static const std::vector<TFilterKindAction> actions{
        {QStringLiteral("Tables"), otTable},
        {QStringLiteral("Views"), otView},
        {QStringLiteral("Stored Procedures"), otSP},
        // Triggers follow their tables; hiding them alone is not offered.
        {QStringLiteral("Triggers"), otTrigger, false},
        {QStringLiteral("Functions"), otFunction},
        {QStringLiteral("Defaults"), otDefault},
        {QStringLiteral("Rules"), otRule},
        {QStringLiteral("User Defined Types"), otUDT},
        {QStringLiteral("Users"), otUser},
        {QStringLiteral("Roles"), otRole},
        {QStringLiteral("Database Properties"), otDB},
        {QStringLiteral("Catalogs"), otCatalog},
        {QStringLiteral("Diagrams"), otDiagram},
        {QStringLiteral("Synonyms"), otSynonym},
        {QStringLiteral("DDL Triggers"), otDDLTrigger},
        {QStringLiteral("Assemblies"), otAssembly},
        {QStringLiteral("XML Schema Collections"), otXMLSchemaCollection},
        {QStringLiteral("Message Types"), otMessageType},
        {QStringLiteral("Contracts"), otContract},
        {QStringLiteral("Queues"), otQueue},
        {QStringLiteral("Services"), otService},
        {QStringLiteral("Routes"), otRoute},
        {QStringLiteral("Remote Service Bindings"), otRemoteServiceBinding},
        {QStringLiteral("Schemas"), otSchema},
        {QStringLiteral("Partition Functions"), otPartitionFunction},
        {QStringLiteral("Partition Schemes"), otPartitionScheme},
        {QStringLiteral("Certificates"), otCertificate},
        {QStringLiteral("Asymmetric Keys"), otAsymmetricKey},
        {QStringLiteral("Symmetric Keys"), otSymmetricKey},
        {QStringLiteral("Event Notifications"), otEventNotification},
        {QStringLiteral("Sequences"), otSequence},
        {QStringLiteral("Packages"), otPackage},
        {QStringLiteral("Stop Lists"), otStoplist},
        {QStringLiteral("Plan Guides"), otPlanGuide},
        {QStringLiteral("Broker Priorities"), otBrokerPriority},
        {QStringLiteral("Index"), otIndex},
        {QStringLiteral("Materialized Views"), otMaterializedView},
        {QStringLiteral("Materialized Views Log"), otMaterializedViewLog},
        {QStringLiteral("Unknown"), otUnknown},
        {QStringLiteral("Database"), otDatabase},
        {QStringLiteral("Header"), otHeader},
        {QStringLiteral("Login"), otLogin},
        {QStringLiteral("User Defined"), otUserDefined},
        {QStringLiteral("Search Property Lists"), otSearchPropertyList},
        {QStringLiteral("File Tables"), otFileTable},
        {QStringLiteral("Master Encryptions"), otMasterKey},
        {QStringLiteral("Column Encryptions"), otColumnKey},
        {QStringLiteral("Security Policies"), otSecurityPolicy},
    };
    return actions;
}

TFilterManager::TFilterManager(TFilterRowModel& Rows) : FRows(Rows) {}

void TFilterManager::SetForceRegEx(bool Value)
{
    // Kept for SetRemoteTextFilter, which then forces the RegEx operator, and pushed into a filter
    // that is already present.
    FForceRegEx = Value;
    if (CompareFilter) {
        CompareFilter->ForceRegEx = Value;
    }
}

QStringList TFilterManager::OperatorChoices()
{
    return {QStringLiteral("Contains"),     QStringLiteral("Starts With"),     QStringLiteral("Ends With"),
            QStringLiteral("Equals"),       QStringLiteral("Not Contains"),    QStringLiteral("Not Starts With"),
            QStringLiteral("Not Ends With"), QStringLiteral("Not Equals"),     QStringLiteral("RegEx"),
            QStringLiteral("In List"),      QStringLiteral("Not In List")};
}

// A row's join number is the TFilterRowAction minus one: StoreRowValues adds one, RowDisplay
// subtracts one and shows fraNone as 0.
QStringList TFilterManager::RowActionChoices()
{
    return {QStringLiteral("And"), QStringLiteral("Or")};
}

// RowDisplay accepts a stored result index only below this list's size and falls back to 0
// otherwise.
QStringList TFilterManager::ResultChoices()
{
    return {QStringLiteral("Not in Target"), QStringLiteral("Different"), QStringLiteral("Not in Source"),
            QStringLiteral("Equal")};
}

QString TFilterManager::AndToOrAdvice()
{
    // AdviceClicked compares FAdvice with this exact text to pick the join to flip, so the wording
    // is both the message and the match; the same holds for the OR advice below.
    return QStringLiteral("You may wish to change the AND to OR below");
}

QString TFilterManager::OrToAndAdvice()
{
    return QStringLiteral("You may wish to change the OR to AND below");
}

QString TFilterManager::ObjectTypeName(TObjectType Kind, bool Singular) const
{
    // The source schema is preferred; a schema-compare project without one falls back to its
    // target, and with neither the name is "Unknown".
    const TSchema* schema = Project ? Project->SourceSchema() : nullptr;
    if (!schema) {
        if (const auto* compare = dynamic_cast<const TSchemaCompareProject*>(Project)) {
            schema = compare->TargetSchema();
        }
    }
    if (!schema) {
        return QStringLiteral("Unknown");
    }
    // A plural ending is asked for only when AddAnS is set and Singular is false.
    return schema->CvtObjectType(Kind, AddAnS && !Singular, true);
}

bool TFilterManager::IsHiddenKind(const QString& KindName) const
{
    // Only rule 0 is inspected: a kind counts as hidden when the first rule looks in object type
    // and its comma list names the kind, whole and ignoring case.
    if (!CompareFilter || CompareFilter->Count() == 0) {
        return false;
    }
    const TFilterItem* first = CompareFilter->GetItem(0);
    return first->FilterObject == fioObjectType && FilterMgrListHasName(first->Value, KindName);
}

void TFilterManager::InitFilterMgr(bool HasCompareResult)
{
    if (!Project) {
        throw ESqlqrxError(QStringLiteral("Internal Error !!! must set the project"));
    }
    // Index 0 stands for all objects: StoreRowValues clears a rule's ApplyTo when a row's choice
    // is 0 or less.
    FApplyToChoices = {QStringLiteral("Apply to All Objects")};
    FButtonsMain.clear();
    // A remote row index from an earlier filter is forgotten, and the filter starts out unchanged.
    RemoteID = -1;
    FilterChanged = false;
    FLookInChoices = {QStringLiteral("Look in Object Type"), QStringLiteral("Look in Object Name"),
                      QStringLiteral("Look in Name"), QStringLiteral("Look in Schema"),
                      QStringLiteral("Look in Everything")};
    // The compare-result look-in is appended last and only when asked for; RowDisplay bounds
    // prepared look-in modes by this list's size.
    if (HasCompareResult) {
        FLookInChoices << QStringLiteral("Look in Compare Result");
    }
    for (const TFilterKindAction& action : FilterKindActions()) {
        // Kinds the project's schema lacks are skipped, so a kind's position in FButtonsMain can
        // differ from its position in FilterKindActions; selection indexes given to
        // ChangeFilterSelect refer to FButtonsMain.
        if (!Project->PartOfSchema(action.Kind)) {
            continue;
        }
        // The same name feeds the Apply To caption and the hidden check, so a kind is matched
        // against the hidden-kinds rule by the text this schema gives it.
        const QString name = ObjectTypeName(action.Kind);
        FApplyToChoices << QStringLiteral("Apply to %1").arg(name);
        FButtonsMain.push_back({action, IsHiddenKind(name)});
    }
}

void TFilterManager::CollectOwners(bool AsDataSelect, QStringList& Owners) const
{
    const auto* dataProject = dynamic_cast<const TDataCompareProject*>(Project);
    // For a data selection the owners come only from the mapped tables: each table's source owner,
    // plus its target owner when that differs; a table without a source owner adds nothing, even
    // if it has a target owner.
    if (AsDataSelect && dataProject) {
        const TDC_Tables* tables = dataProject->MappedTables();
        for (int i = 0; tables && i < tables->Count(); ++i) {
            const TDCTable* table = tables->GetItem(i);
            if (table->SrcOwner.isEmpty()) {
                continue;
            }
            // Upper-casing here and below lets InitOwners merge owners that differ only in case.
            Owners << table->SrcOwner.toUpper();
            if (!table->TgtOwner.isEmpty() && table->TgtOwner != table->SrcOwner) {
                Owners << table->TgtOwner.toUpper();
            }
        }
        return;
    }
    // Otherwise every object list of the source schema, and of the target schema for a schema
    // comparison, is scanned for non-empty owners; a schema that is null or not a TBaseSchema is
    // skipped.
    std::vector<const TBaseSchema*> schemas;
    if (Project) {
        schemas.push_back(dynamic_cast<const TBaseSchema*>(Project->SourceSchema()));
    }
    if (const auto* compare = dynamic_cast<const TSchemaCompareProject*>(Project)) {
        schemas.push_back(dynamic_cast<const TBaseSchema*>(compare->TargetSchema()));
    }
    const auto addOwners = [&Owners](TBaseList* List, void*, void*) {
        for (int i = 0; i < List->Count(); ++i) {
            const auto* object = dynamic_cast<const TBaseObject*>(List->Items(i));
            const QString owner = object ? object->Owner() : QString();
            if (!owner.isEmpty()) {
                Owners << owner.toUpper();
            }
        }
        return true;
    };
    for (const TBaseSchema* schema : schemas) {
        if (schema) {
            schema->BaseListLoop(addOwners, nullptr, nullptr);
        }
    }
}

void TFilterManager::InitOwners(bool AsDataSelect)
{
    QStringList owners;
    CollectOwners(AsDataSelect, owners);
    // Sorted and then de-duplicated, so each owner appears once in alphabetical order, shown until
    // MarkHiddenOwners reads the rule.
    owners.sort();
    owners.removeDuplicates();
    FOwnerList.clear();
    for (const QString& owner : owners) {
        FOwnerList.push_back({owner, true});
    }
    // The check comes after the list is rebuilt, so a throw still leaves the fresh, all-shown
    // owner list behind.
    if (!CompareFilter) {
        throw ESqlqrxError(QStringLiteral("Internal error - no filter defined in initialise."));
    }
    MarkHiddenOwners();
}

void TFilterManager::MarkHiddenOwners()
{
    // Without a schema-name rule among the leading system rules, every owner keeps the shown state
    // InitOwners gave it.
    const int rule = FindSystemRule(fioSchemaName);
    if (rule < 0) {
        return;
    }
    const QString hidden = CompareFilter->GetItem(rule)->Value;
    for (TFilterOwner& owner : FOwnerList) {
        // An owner is hidden exactly when the rule's comma list names it, whole and ignoring case.
        owner.Shown = !FilterMgrListHasName(hidden, owner.Name);
    }
}

void TFilterManager::ChangeFilterSelect(int Action, const QList<int>& Selected)
{
    // Action codes: 0 toggles the selected entries that are enabled, 1 hides every entry, disabled
    // ones too, 2 shows every entry, and 9 only reports the first selected kind's singular name to
    // OnFocusObjectType. Checked means hidden.
    QStringList hidden;
    for (int i = 0; i < static_cast<int>(FButtonsMain.size()); ++i) {
        TFilterKindEntry& entry = FButtonsMain[static_cast<size_t>(i)];
        const bool selected = Selected.contains(i);
        // Action 9 returns at the first selected entry without touching the rule; with nothing
        // selected the loop ends and the rule is left alone as well.
        if (Action == 9) {
            if (selected) {
                if (OnFocusObjectType) {
                    OnFocusObjectType(ObjectTypeName(entry.Action.Kind, true));
                }
                return;
            }
            continue;
        }
        if (Action == 0 && selected && entry.Action.Enabled) {
            entry.Checked = !entry.Checked;
        } else if (Action == 1) {
            entry.Checked = true;
        } else if (Action == 2) {
            entry.Checked = false;
        }
        // The rule text is rebuilt from all checked entries, not just the changed ones, joined by
        // commas; with none checked it is empty, which makes SetSystemFilter delete the rule.
        if (entry.Checked) {
            hidden << ObjectTypeName(entry.Action.Kind);
        }
    }
    if (Action != 9) {
        SetCompareFilter(hidden.join(QLatin1Char(',')), HiddenKindsRule, true);
    }
}

void TFilterManager::ChangeOwnerSelect(int Action, const QList<int>& Selected)
{
    // 0 toggles the selected owners, 1 hides all and 2 shows all; every call rewrites the
    // hidden-owners rule from the owners now hidden, other codes leaving it as it was.
    QStringList hidden;
    for (int i = 0; i < static_cast<int>(FOwnerList.size()); ++i) {
        TFilterOwner& owner = FOwnerList[static_cast<size_t>(i)];
        if (Action == 1) {
            owner.Shown = false;
        } else if (Action == 2) {
            owner.Shown = true;
        } else if (Action == 0 && Selected.contains(i)) {
            owner.Shown = !owner.Shown;
        }
        if (!owner.Shown) {
            hidden << owner.Name;
        }
    }
    SetCompareFilter(hidden.join(QLatin1Char(',')), HiddenOwnersRule, true);
}

int TFilterManager::SystemRuleCount() const
{
    int count = 0;
    // Counts only the leading run of system rules: a system rule after a user rule is not counted.
    // InsertSystemRule adds new ones at the end of this run to keep them in front.
    while (CompareFilter && count < CompareFilter->Count() && CompareFilter->GetItem(count)->SystemFilter) {
        ++count;
    }
    return count;
}

int TFilterManager::FindSystemRule(TFilterObject LookIn) const
{
    // Searches only that leading run and gives -1 when no rule there looks in LookIn.
    const int count = SystemRuleCount();
    for (int i = 0; i < count; ++i) {
        if (CompareFilter->GetItem(i)->FilterObject == LookIn) {
            return i;
        }
    }
    return -1;
}

bool TFilterManager::SetCompareFilter(const QString& FilterText, int ID, bool IsSystemFilter)
{
    if (!CompareFilter) {
        return false;
    }
    // Marked changed before dispatch, even when the call below returns false. For a user rule ID
    // is a row index and FilterText is not used.
    FilterChanged = true;
    return IsSystemFilter ? SetSystemFilter(FilterText, ID) : StoreRow(ID);
}

TFilterItem* TFilterManager::InsertSystemRule(int Index, TFilterObject LookIn)
{
    auto* item = static_cast<TFilterItem*>(CompareFilter->Insert(Index));
    item->FilterObject = LookIn;
    // Read from FilterActionIndex: under include both kinds of rule use Not In List, under exclude
    // both use In List, and under any other action the result rule uses In List but the others Not
    // In List.
    if (LookIn == fioResult) {
        item->FilterOperator = FilterActionIndex == faInclude ? foNotInList : foInList;
    } else {
        item->FilterOperator = FilterActionIndex != faExclude ? foNotInList : foInList;
    }
    item->IgnoreCase = !CompareFilter->GlobalCaseSensitive;
    item->IgnoreSpaces = false;
    // A rule inserted at 0 has no predecessor and gets no join; elsewhere it gets the default join
    // of the filter's action.
    item->RowAction = Index == 0 ? fraNone : FilterMgrDefaultRowAction(CompareFilter->FilterAction);
    item->SystemFilter = true;
    // The rows after the new rule now belong to the rules one further on.
    if (RemoteID >= Index) {
        // Example: inserting at 1 while RemoteID is 1 moves it to 2, where that rule now sits.
        ++RemoteID;
    }
    return item;
}

bool TFilterManager::SetSystemFilter(const QString& FilterText, int ID)
{
    const bool hasText = !FilterText.trimmed().isEmpty();
    // Nothing is done, and false returned, for an ID outside the three system rule IDs, or for
    // empty text when the filter has no rules at all.
    if ((CompareFilter->Count() == 0 && !hasText) || ID < HiddenOwnersRule || ID > HiddenKindsRule) {
        return false;
    }
    int index = FindSystemRule(FilterMgrSystemLookIn(ID));
    const bool existed = index >= 0;
    // A missing rule with text is inserted at the end of the system run and an existing rule given
    // empty text is deleted; a missing rule with empty text changes nothing, but rows are still
    // refreshed below.
    if (!existed && hasText) {
        index = SystemRuleCount();
        InsertSystemRule(index, FilterMgrSystemLookIn(ID));
    } else if (existed && !hasText) {
        DeleteCompareFilter(index);
    }
    if (hasText) {
        TFilterItem* item = CompareFilter->GetItem(index);
        item->Value = FilterText;
        // The compare-results rule also turns its text into result flags.
        if (ID == CompareResultsRule) {
            SetResultFlags(*item, FilterText);
        }
        // A new rule's row still shows the rule that was at its place.
        if (existed && ID != HiddenKindsRule && index < FRows.RowCount()) {
            // For an updated owners or results rule, the join the user set on its row is kept.
            item->RowAction = static_cast<TFilterRowAction>(FRows.RowValues(index).RowAction + 1);
        }
    }
    // An insert can push the former first user rule down while it still has no join; it gets one
    // here before the rows are redrawn from the rules.
    DefaultFirstRowAction();
    RefreshCalcList();
    return true;
}

void TFilterManager::DefaultFirstRowAction()
{
    // Starts at 1 because rule 0 never has a join; only the first user rule without one is
    // changed, then the loop stops.
    for (int i = 1; i < CompareFilter->Count(); ++i) {
        TFilterItem* item = CompareFilter->GetItem(i);
        if (!item->SystemFilter && item->RowAction == fraNone) {
            item->RowAction = FilterMgrDefaultRowAction(CompareFilter->FilterAction);
            return;
        }
    }
}

void TFilterManager::SetResultFlags(TFilterItem& Item, const QString& Results)
{
    // All four flags are cleared first, then each named part sets its 1-based flag: "same" 1, "not
    // in source" 2, "not in target" 3, "different" 4. "Different, same" sets flags 4 and 1;
    // unknown names are ignored and case does not matter.
    Item.ResultFilterItems = QStringLiteral("0000");
    const QStringList names{QStringLiteral("same"), QStringLiteral("not in source"), QStringLiteral("not in target"),
                            QStringLiteral("different")};
    for (const QString& part : FilterMgrCommaParts(Results)) {
        const int flag = static_cast<int>(names.indexOf(part.toLower()));
        if (flag >= 0) {
            Item.SetResultFilter(flag + 1, true);
        }
    }
}

bool TFilterManager::StoreRow(int ID)
{
    // ID is a row index; rows past the end are refused.
    if (ID < 0 || ID >= FRows.RowCount()) {
        return false;
    }
    TFilterRowValues values = FRows.RowValues(ID);
    if (values.LookIn == fioResult) {
        // A result row stores its chosen result index as text, e.g. index 1 becomes "1", which
        // RowDisplay parses back.
        values.Value = QString::number(values.Result);
    }
    // Only the newest unapplied row is kept: rows above it without a rule go.
    bool removed = false;
    // Example: with 3 rules and ID 5, rows 4 and 3 are removed and the values, read before the
    // loop, are stored as rule 3. RemoteID follows: a removed remote row is forgotten and later
    // rows move up by one.
    while (CompareFilter->Count() < ID) {
        FRows.RemoveRow(ID - 1);
        if (RemoteID == ID - 1) {
            RemoteID = -1;
        } else if (RemoteID >= ID) {
            --RemoteID;
        }
        --ID;
        removed = true;
    }
    if (removed) {
        FRows.RestackRows();
    }
    // Empty text or an unset look-in or operator stores nothing, but rows removed above stay
    // removed.
    if (values.Value.trimmed().isEmpty() || values.LookIn < 0 || values.Operator < 0) {
        return false;
    }
    // ID is now at most the rule count, so a new rule is appended at exactly this position;
    // otherwise the existing rule is overwritten.
    if (CompareFilter->Count() == ID) {
        CompareFilter->Add();
    }
    StoreRowValues(*CompareFilter->GetItem(ID), values, ID);
    FRows.MarkRowApplied(ID);
    return true;
}

void TFilterManager::StoreRowValues(TFilterItem& Item, const TFilterRowValues& Values, int ID) const
{
    Item.FilterObject = static_cast<TFilterObject>(Values.LookIn);
    Item.FilterOperator = static_cast<TFilterOperator>(Values.Operator);
    Item.Value = Values.Value;
    Item.RowAction = static_cast<TFilterRowAction>(Values.RowAction + 1);
    // A choice of 0 or less means all objects; otherwise the kind name follows the 8-character
    // "Apply to" prefix, so "Apply to Tables" gives "Tables". A caption no longer than the prefix
    // leaves ApplyTo as it was.
    if (Values.ApplyTo <= 0) {
        Item.ApplyTo.clear();
    } else if (Values.ApplyToCaption.size() > FilterMgrCaptionPrefixLength) {
        Item.ApplyTo = Values.ApplyToCaption.mid(FilterMgrCaptionPrefixLength).trimmed();
    }
    Item.IgnoreCase = !CompareFilter->GlobalCaseSensitive;
    Item.IgnoreSpaces = false;
    Item.SystemFilter = false;
    // Only the rule at the row held in RemoteID is flagged remote; GetRemoteID later finds it by
    // this flag.
    Item.RemoteFilter = RemoteID == ID;
}

bool TFilterManager::IsExistingRule(int Id) const
{
    return CompareFilter && Id >= 0 && Id < CompareFilter->Count();
}

TFilterRowDisplay TFilterManager::RowDisplay(int Id, bool NewRow, const QString& PrepText, int PrepMode,
                                             int PrepOper) const
{
    TFilterRowDisplay display;
    TFilterRowValues& values = display.Values;
    values.ApplyTo = 0;
    // Defaults to the all-objects choice; an existing rule's ApplyTo is not read back into the
    // row.
    values.ApplyToCaption = FApplyToChoices.value(0);
    const int row = NewRow ? FRows.RowCount() : Id;
    display.RowActionEnabled = true;
    // A row with no rule yet shows the prepared text, operator and look-in mode, the mode falling
    // back to fioObject when outside the look-in choices; its join is offered from the second row
    // on.
    if (!IsExistingRule(Id)) {
        values.LookIn = PrepMode >= 0 && PrepMode < FLookInChoices.size() ? PrepMode : fioObject;
        values.Operator = PrepOper;
        values.Value = PrepText;
        display.ValueHint = QStringLiteral("Filter Value");
        display.RowActionVisible = row >= 1;
        display.ApplyVisible = true;
        return display;
    }
    const TFilterItem* item = CompareFilter->GetItem(Id);
    const bool system = item->SystemFilter;
    values.LookIn = item->FilterObject;
    values.Operator = item->FilterOperator;
    display.ChoicesEnabled = !system;
    display.RowActionVisible = Id >= 1;
    // System rules lock their choices and value, but the join stays editable on a system rule at
    // index 1, which RowEdited writes back.
    display.RowActionEnabled = !system || Id == 1;
    values.RowAction = item->RowAction == fraNone ? 0 : item->RowAction - 1;
    // Prepared text that differs from the stored value is shown in its place.
    const bool prepared = !PrepText.isEmpty() && PrepText != item->Value;
    const QString shown = prepared ? PrepText : item->Value;
    if (!system && item->FilterObject == fioResult) {
        bool isNumber = false;
        const int result = shown.trimmed().toInt(&isNumber);
        // A user result rule keeps its result index as text: "2" selects the third result, while
        // text that is not a number or is out of range, such as "7", selects 0.
        values.Result = isNumber && result >= 0 && result < ResultChoices().size() ? result : 0;
        values.Value = PrepText;
        display.ResultVisible = true;
        display.ValueVisible = false;
    } else {
        values.Value = shown;
        display.ValueReadOnly = system;
    }
    display.ButtonsVisible = !system;
    display.LockVisible = system;
    return display;
}

void TFilterManager::SetTextFilterRow(int Id, const QString& PrepText, int PrepMode, int PrepOper)
{
    const bool newRow = Id < 0 || Id >= FRows.RowCount();
    // For a new row the display is computed before CreateRow, so the row count RowDisplay reads
    // equals the new row's index.
    const TFilterRowDisplay display = RowDisplay(Id, newRow, PrepText, PrepMode, PrepOper);
    const int row = newRow ? FRows.CreateRow() : Id;
    FRows.ShowRow(row, display);
    FRows.RowsChanged();
}

bool TFilterManager::RowEdited(int Row)
{
    if (Row < 0 || Row >= FRows.RowCount()) {
        return false;
    }
    // true lets the caller store the row as usual; a row with no rule yet is always stored.
    if (!IsExistingRule(Row)) {
        return true;
    }
    TFilterItem* item = CompareFilter->GetItem(Row);
    // On a system rule at row 1 only the join can be edited: it is copied straight into the rule,
    // and false stops the normal store.
    if (Row == 1 && item->SystemFilter) {
        item->RowAction = static_cast<TFilterRowAction>(FRows.RowValues(Row).RowAction + 1);
        FilterChanged = true;
        return false;
    }
    return true;
}

bool TFilterManager::SetRemoteTextFilter(const QString& FilterValue, int FilterType, int OperType)
{
    // With ForceRegEx set the given operator is replaced by RegEx.
    const int operation = FForceRegEx ? foRegEx : OperType;
    const int remote = GetRemoteID();
    // An existing remote rule is updated in place; otherwise SetTextFilterRow with -1 appends a
    // row, and the last row becomes the remote one.
    if (remote >= 0) {
        TFilterItem* item = CompareFilter->GetItem(remote);
        item->FilterOperator = static_cast<TFilterOperator>(operation);
        item->FilterObject = static_cast<TFilterObject>(FilterType);
        item->IgnoreCase = !CompareFilter->GlobalCaseSensitive;
    }
    SetTextFilterRow(remote, FilterValue, FilterType, operation);
    RemoteID = remote >= 0 ? remote : FRows.RowCount() - 1;
    // StoreRow then copies the row into the rule and flags it remote, since RemoteID now equals
    // its index; true is returned whether or not anything was stored.
    SetCompareFilter(QString(), RemoteID, false);
    return true;
}

int TFilterManager::GetRemoteID() const
{
    // Searches the rules' RemoteFilter flags, not RemoteID, so it gives -1 until a remote row has
    // actually been stored.
    for (int i = 0; CompareFilter && i < CompareFilter->Count(); ++i) {
        if (CompareFilter->GetItem(i)->RemoteFilter) {
            return i;
        }
    }
    return -1;
}

QString TFilterManager::GetRemoteFilter() const
{
    const int remote = GetRemoteID();
    return remote >= 0 ? CompareFilter->GetItem(remote)->Value : QString();
}

void TFilterManager::ClearRemoteFilter()
{
    const int remote = GetRemoteID();
    if (remote >= 0) {
        DeleteCompareFilter(remote);
        RefreshCalcList();
    }
}

// A rule whose row the host never made (read from a filter file) is still
// removed, so that showing every kind again cannot leave its rule in force.
void TFilterManager::DeleteCompareFilter(int Index)
{
    // An index counts while it is below either the row count or the rule count, so a row without a
    // rule can also be removed here.
    if (!CompareFilter || Index < 0 || (Index >= FRows.RowCount() && Index >= CompareFilter->Count())) {
        return;
    }
    // RemoteID follows the deletion: the deleted row loses it and a later one moves up by one.
    if (Index == RemoteID) {
        RemoteID = -1;
    } else if (Index < RemoteID) {
        --RemoteID;
    }
    FilterChanged = true;
    FRows.StopNoteTimer();
    if (Index < FRows.RowCount()) {
        FRows.RemoveRow(Index);
    }
    if (Index < CompareFilter->Count()) {
        CompareFilter->Delete(Index);
    }
    if (CompareFilter->Count() > 0) {
        // Whatever now comes first has no predecessor, so its join is cleared.
        CompareFilter->GetItem(0)->RowAction = fraNone;
    }
    FRows.RestackRows();
}

void TFilterManager::ClearAll()
{
    if (!CompareFilter) {
        return;
    }
    // Showing all kinds and owners empties their system rules, which SetSystemFilter deletes; the
    // loop then deletes the rest from the front, each deletion keeping rows and RemoteID in step.
    ChangeFilterSelect(2, {});
    ChangeOwnerSelect(2, {});
    while (CompareFilter->Count() > 0) {
        DeleteCompareFilter(0);
    }
    RefreshCalcList();
}

void TFilterManager::RefreshCalcList()
{
    const int rules = CompareFilter ? CompareFilter->Count() : 0;
    // Rows beyond the rules, never stored, are dropped and a RemoteID past the last rule is
    // forgotten; then each row is redrawn from its rule, the empty prepared text meaning the
    // stored value is shown.
    while (FRows.RowCount() > rules) {
        FRows.RemoveRow(FRows.RowCount() - 1);
    }
    if (RemoteID >= rules) {
        RemoteID = -1;
    }
    for (int i = 0; i < rules; ++i) {
        SetTextFilterRow(i, QString(), fioObject, foContains);
    }
    FRows.RowsChanged();
}

void TFilterManager::ChangeFilterAction(int Index)
{
    if (!CompareFilter) {
        return;
    }
    // The index is remembered and the filter marked changed even for a negative or unchanged
    // action; only a real change rewrites the system operators and the advice.
    FilterActionIndex = Index;
    FilterChanged = true;
    if (Index < 0 || Index == CompareFilter->FilterAction) {
        return;
    }
    CompareFilter->FilterAction = static_cast<TFilterAction>(Index);
    SetFirstRuleOperators();
    UpdateAdvice();
}

void TFilterManager::SetFirstRuleOperators()
{
    const int action = CompareFilter->FilterAction;
    // The first rule, when a system rule, uses Not In List unless the action is exclude; the
    // second uses Not In List only under include, and its join becomes AND under include and OR
    // otherwise. Rows are redrawn only where they exist.
    if (CompareFilter->Count() > 0 && CompareFilter->GetItem(0)->SystemFilter) {
        TFilterItem* first = CompareFilter->GetItem(0);
        first->FilterOperator = action != faExclude ? foNotInList : foInList;
        if (FRows.RowCount() > 0) {
            FRows.ShowRowChoices(0, first->FilterOperator, -1);
        }
    }
    if (CompareFilter->Count() > 1 && CompareFilter->GetItem(1)->SystemFilter) {
        TFilterItem* second = CompareFilter->GetItem(1);
        second->FilterOperator = action == faInclude ? foNotInList : foInList;
        second->RowAction = action == faInclude ? fraAnd : fraOr;
        if (FRows.RowCount() > 1) {
            FRows.ShowRowChoices(1, second->FilterOperator, second->RowAction - 1);
        }
    }
}

// A stale advice would turn joins nobody asked about, so it goes when no
// rule calls for it any more.
void TFilterManager::UpdateAdvice()
{
    // Every join after the first is checked and the last match sets the advice: under exclude an
    // AND suggests OR, under include an OR suggests AND; with no match the advice is cleared.
    const int action = CompareFilter->FilterAction;
    QString advice;
    for (int i = 1; i < CompareFilter->Count(); ++i) {
        const TFilterRowAction join = CompareFilter->GetItem(i)->RowAction;
        if (action == faExclude && join == fraAnd) {
            advice = AndToOrAdvice();
        } else if (action == faInclude && join == fraOr) {
            advice = OrToAndAdvice();
        }
    }
    FAdvice = advice;
    FRows.ShowAdvice(FAdvice);
}

bool TFilterManager::AdviceClicked()
{
    // The advice is cleared and hidden first, whatever happens next; its text, compared with the
    // two advice strings, tells which join to flip.
    const QString advice = FAdvice;
    FAdvice.clear();
    FRows.ShowAdvice(FAdvice);
    if (!CompareFilter) {
        return false;
    }
    const TFilterRowAction from = advice == AndToOrAdvice() ? fraAnd : advice == OrToAndAdvice() ? fraOr : fraNone;
    if (from == fraNone) {
        return false;
    }
    const TFilterRowAction to = from == fraAnd ? fraOr : fraAnd;
    bool changed = false;
    // Only user rules are flipped, e.g. under exclude every user AND becomes OR; system rules keep
    // their joins, and rows are redrawn only when something changed.
    for (int i = 0; i < CompareFilter->Count(); ++i) {
        TFilterItem* item = CompareFilter->GetItem(i);
        if (!item->SystemFilter && item->RowAction == from) {
            item->RowAction = to;
            changed = true;
        }
    }
    if (changed) {
        FilterChanged = true;
        RefreshCalcList();
    }
    return changed;
}
