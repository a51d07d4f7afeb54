/*
 * Plans the scripts for SQL Server security changes, and the rebuilds that a changed object forces
 * on the objects bound to it. AlterCEK replaces a column encryption key and, only when the table
 * options allow it, drops the columns the key encrypts and adds them back from the source.
 * ModifiedUser and ModifiedRole each pick one kind of script per change, and for users also report
 * login differences as warnings. CheckForSecurityPolicy, DependObjectCheck and GetNeededObject
 * find security policies, functions, procedures and history tables tied to an object and queue
 * their drop and re-creation. All scripts go through the collector, FAlerts is created on first
 * need, and names and owners are compared without regard to case.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/dependency.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_tables.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <QStringList>

// Security objects (column encryption keys, users, roles, row-level
// security) and the objects that depend on a rebuilt one.

namespace {

bool HasSecurityPolicies(const TSchema* Schema)
{
    // Only the 2016 and Azure12 schema classes count as having security policies.
    return dynamic_cast<const TSQL2016Schema*>(Schema) || dynamic_cast<const TSQLAzure12Schema*>(Schema);
}

TBaseList* SecurityPoliciesOf(const TSchema* Schema)
{
    const auto* schema = dynamic_cast<const TSQLSvrSchema*>(Schema);
    // Both casts must succeed: a schema of another version, or one that is not a TSQLSvrSchema,
    // yields null.
    return HasSecurityPolicies(Schema) && schema ? schema->SecurityPolicy() : nullptr;
}

bool SameText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Whether an enabled policy has a predicate bound to Object, and how often.
int PredicatesBoundTo(const TSQLSecurityPolicy& Policy, const TBaseObject& Object)
{
    // Counts the predicates whose bound name and owner match Object's. For example, a policy with
    // two predicates both bound to dbo.Orders gives 2. Whether the policy is enabled is not
    // checked here; both callers skip disabled policies themselves.
    int bound = 0;
    for (int i = 0; Policy.Predicates() && i < Policy.Predicates()->Count(); ++i) {
        const auto* predicate = Policy.Predicates()->ItemAs<TSQLSecurityPredicates>(i);
        bound += predicate && SameText(predicate->BoundName, Object.Name()) &&
                         SameText(predicate->BoundOwner, Object.Owner())
                     ? 1
                     : 0;
    }
    return bound;
}

// The login properties that differ, by name; the policy check is not one
// of them.
QStringList LoginDifferences(const TSQL2005Login& Source, const TSQL2005Login& Target)
{
    // The names come out in the fixed order of the checks below. An empty list means none of these
    // ten properties differ.
    QStringList names;
    const auto note = [&](bool Differs, const char* Name) {
        if (Differs) {
            names << QString::fromLatin1(Name);
        }
    };
    note(Source.LoginType != Target.LoginType, "LoginType");
    note(Source.Language != Target.Language, "Language");
    note(Source.Disabled != Target.Disabled, "Disabled");
    note(Source.Certificate != Target.Certificate, "Certificate");
    note(Source.AsymmetricKey != Target.AsymmetricKey, "AsymmetricKey");
    note(Source.Credential != Target.Credential, "Credential");
    note(Source.CredentialIdentity != Target.CredentialIdentity, "CredentialIdentity");
    note(Source.ExpirationChecked != Target.ExpirationChecked, "ExpirationChecked");
    note(Source.Password != Target.Password, "Password");
    note(Source.CredentialID != Target.CredentialID, "CredentialID");
    return names;
}

} // namespace

// ---------------------------------------------------------------------------
// Column encryption keys

void TSQLSvr_MakeScriptEngine::AlterCEK(TCompareResult* ResValue, bool IsDropOnly)
{
    // Only the target object is cast. Without a target key, or without a collector, nothing is
    // queued.
    auto* key = ResValue ? dynamic_cast<TColumnEncKey*>(ResValue->Target()) : nullptr;
    if (!key || !Collector()) {
        return;
    }
    TDepender* collector = Collector();
    // A drop-only change queues just the key's drop. Otherwise the same item also creates the key
    // from the source object.
    if (IsDropOnly) {
        collector->NewScript(nullptr, nullptr, key, nullptr, tdDropCEK, tdNone, false);
    } else {
        collector->NewScript(ResValue->Source(), nullptr, key, nullptr, tdDropCEK, tdCreateCEK, false);
    }
    // The columns the key encrypts, by table.
    std::vector<std::pair<TBaseTable*, std::vector<TColumn*>>> encrypted;
    // Scans the target tables for columns whose ColEncKey names the key. Columns that are not
    // TSQL2008Column are skipped, and tables without a match are left out of the list.
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    for (int t = 0; target && target->Tables() && t < target->Tables()->Count(); ++t) {
        auto* table = target->Tables()->ItemAs<TBaseTable>(t);
        std::vector<TColumn*> columns;
        for (int c = 0; table && table->Columns() && c < table->Columns()->Count(); ++c) {
            auto* column = table->Columns()->ItemAs<TSQL2008Column>(c);
            if (column && SameText(column->ColEncKey, key->Name())) {
                columns.push_back(column);
            }
        }
        if (!columns.empty()) {
            encrypted.emplace_back(table, std::move(columns));
        }
    }
    // With no column using the key, the key's own drop and create is the whole change.
    if (encrypted.empty()) {
        return;
    }
    // Dropping the columns and adding them back empty loses their data: only
    // an explicit permission does it. Without it the script keeps the
    // columns and stops at the key that they still use.
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TBaseTableOptions* tableOptions = options ? options->GetTableOptions() : nullptr;
    // Missing project, options or table options count as not allowed.
    if (!tableOptions || !tableOptions->Allow_Encrypt_Drop) {
        QStringList names;
        for (const auto& [table, columns] : encrypted) {
            for (const TColumn* column : columns) {
                // Each name is written as table display name, a dot, then the column name, for
                // example "dbo.Orders.Card".
                names << table->DisplayName() + QLatin1Char('.') + column->ColName();
            }
        }
        Alert(esBad, QStringLiteral("Column Encryption Key In Use"),
              FormatInvariant(QStringLiteral("The column encryption key %s changed but still encrypts %s; the "
                                             "columns are not dropped (their data would be lost) and the script "
                                             "cannot drop the key while they use it. Allow dropping encrypted "
                                             "columns in the table options, or re-encrypt them by hand."),
                              key->DisplayName(), names.join(QStringLiteral(", "))));
        // The key drop queued above stays queued; only the column rebuild is skipped.
        return;
    }
    for (const auto& [table, columns] : encrypted) {
        // The matching source table is looked up for each target table. A column whose source
        // column is not found is dropped but not added back.
        auto* source = dynamic_cast<TBaseTable*>(FindSourceObjectOfKind(table, otTable));
        bool added = false;
        for (TColumn* column : columns) {
            // The alert list is created on demand, so this works even when PrepareRun has not run.
            if (!FAlerts) {
                CreateAlerts();
            }
            // One alert per column: each names the column whose data goes.
            FAlerts->AddAlert(esFatal, QStringLiteral("Drop Columns"),
                              FormatInvariant(QStringLiteral("IMPORTANT: Dropping column(s) from %s due to change in "
                                                             "Column Encryption. Column \"%s\" loses its data."),
                                              table->DisplayName(), column->ColName()),
                              -1, QString(), true);
            collector->NewScript(nullptr, nullptr, column, table, tdDropComputedColumn, tdNone, true);
            // The column comes back empty, as the source defines it.
            if (TColumn* sourceColumn = FindCol(column, source)) {
                sourceColumn->NonScriptState = 99;
                sourceColumn->Keep = false;
                // The source column is queued for creation into the source table, so the re-added
                // column follows the source definition.
                collector->NewScript(sourceColumn, source, nullptr, nullptr, tdNone, tdCreateColumn, false);
                added = true;
            }
        }
        if (added) {
            // At most one table update is queued per table, and only if a column was re-added. For
            // example, 3 encrypted columns with 2 found in the source give 3 alerts, 3 drops, 2
            // creates and 1 update.
            collector->NewScript(source, nullptr, nullptr, nullptr, tdNone, tdUpdateTableCreates, false);
        }
    }
}

// ---------------------------------------------------------------------------
// Users and roles

void TSQLSvr_MakeScriptEngine::ModifiedUser(TCompareResult* ResValue)
{
    // Both sides must be TSQL2005User objects; any other pair of types gets nothing.
    auto* source = ResValue ? dynamic_cast<TSQL2005User*>(ResValue->Source()) : nullptr;
    auto* target = ResValue ? dynamic_cast<TSQL2005User*>(ResValue->Target()) : nullptr;
    if (!source || !target || !Collector()) {
        return;
    }
    // A login serves the whole server: a user's change never drops it. What
    // differs is reported for the user to change by hand.
    const TSQL2005Login* sourceLogin = source->Login();
    const TSQL2005Login* targetLogin = target->Login();
    // A report is made only when the target user has a login with a name. If the source user has
    // none, that is reported; otherwise the differing login properties are listed.
    if (targetLogin && !targetLogin->DisplayName().isEmpty()) {
        QString detail;
        if (!sourceLogin || sourceLogin->DisplayName().isEmpty()) {
            detail = FormatInvariant(QStringLiteral("The source user %s has no login, the target's uses the server "
                                                    "login %s; the login is left as it is."),
                                     source->DisplayName(), targetLogin->DisplayName());
        } else if (const QStringList differs = LoginDifferences(*sourceLogin, *targetLogin); !differs.isEmpty()) {
            detail = FormatInvariant(QStringLiteral("The server login %s of user %s differs in %s; the login serves "
                                                    "the whole server and is not changed by this script. Change it "
                                                    "by hand if needed."),
                                     targetLogin->DisplayName(), target->DisplayName(),
                                     differs.join(QStringLiteral(", ")));
        }
        if (!detail.isEmpty()) {
            if (!FAlerts) {
                CreateAlerts();
            }
            // The warning is keyed to the login's type and name. No script is queued for the login
            // itself.
            FAlerts->AddAlert(esWarning, QStringLiteral("Login Not Changed"), detail, otLogin,
                              targetLogin->DisplayName());
        }
    }
    TDepender* collector = Collector();
    bool noPermGroup = true;
    // Each modified Permissions group queues its own permission creation, so two such groups queue
    // two. Finding any such group ends the method without the definition or permission rebuild
    // below.
    for (int g = 0; ResValue->Properties() && g < ResValue->Properties()->Count(); ++g) {
        const auto* group = ResValue->Properties()->ItemAs<TCompareResultGroup>(g);
        if (group && group->ObjectType == QLatin1String("Permissions") && group->Modified) {
            collector->NewScript(source, nullptr, target, nullptr, tdNone, tdCreatePerms, false);
            noPermGroup = false;
        }
    }
    if (!noPermGroup) {
        return;
    }
    // A changed definition gets only an alter, with no permission handling.
    if (ResValue->DefinitionModified) {
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterObject, false);
        return;
    }
    // Otherwise every target permission is dropped, and then the source's permissions are created,
    // with the source passed as both objects.
    for (int i = 0; target->Permissions() && i < target->Permissions()->Count(); ++i) {
        collector->NewScript(nullptr, nullptr, target->Permissions()->ItemAs<TBasicObject>(i), target, tdDropPerm,
                             tdNone, false);
    }
    collector->NewScript(source, source, nullptr, nullptr, tdNone, tdCreatePerms, false);
}

void TSQLSvr_MakeScriptEngine::ModifiedRole(TCompareResult* ResValue)
{
    if (!ResValue || !Collector()) {
        return;
    }
    TBasicObject* sourceObject = ResValue->Source();
    TBasicObject* targetObject = ResValue->Target();
    TDepender* collector = Collector();
    const auto* source = dynamic_cast<const TRole*>(sourceObject);
    const auto* target = dynamic_cast<const TRole*>(targetObject);
    // A pair that is not two TRole objects falls back to a general definition alter.
    if (!source || !target) {
        collector->NewScript(sourceObject, nullptr, targetObject, nullptr, tdNone, tdAlterDefObject, false);
        return;
    }
    const auto members = [](const TRole& Role) {
        return Role.Users() ? Role.Users()->ToStringList() : QStringList();
    };
    // Checked first: a membership change is scripted only when no fields are listed as modified.
    // It compares the two user lists as string lists, so a different order also counts as
    // different.
    if (ResValue->ModFieldsList.isEmpty() && members(*source) != members(*target)) {
        collector->NewScript(sourceObject, nullptr, targetObject, nullptr, tdNone, tdAlterRoleMember, false);
        return;
    }
    // At most one branch scripts. For example, if both the default schema and the principal
    // differ, only the common alter is queued.
    if (source->DefaultSchema != target->DefaultSchema) {
        collector->NewScript(sourceObject, nullptr, targetObject, nullptr, tdNone, tdAlterCommon, false);
        return;
    }
    // The principal alter needs both "Principal" in the modified fields and an actual difference
    // between the two Principal() values.
    if (ResValue->ModFieldsList.contains(QLatin1String("Principal")) && source->Principal() != target->Principal()) {
        collector->NewScript(sourceObject, nullptr, targetObject, nullptr, tdAlterAuth, tdNone, false);
        return;
    }
    // Permission changes are looked at only when none of the branches above returned.
    if (ResValue->SubPropertyModified) {
        CheckAndScriptForPermissionChanges(ResValue);
    }
}

// ---------------------------------------------------------------------------
// Objects that depend on a rebuilt one

void TSQLSvr_MakeScriptEngine::CheckForSecurityPolicy(TBaseObject* SourceObject, TBaseObject* TargetObject)
{
    // Nothing is done when the target schema has no policy list.
    const TBaseList* targetPolicies = SecurityPoliciesOf(FTargetSchema);
    if (!SourceObject || !TargetObject || !targetPolicies || !Collector()) {
        return;
    }
    const TBaseList* sourcePolicies = SecurityPoliciesOf(FSourceSchema);
    for (int i = 0; i < targetPolicies->Count(); ++i) {
        auto* policy = targetPolicies->ItemAs<TSQLSecurityPolicy>(i);
        if (!policy || !policy->IsEnabled) {
            continue;
        }
        // For each predicate of the enabled target policy bound to the object, the policy is
        // dropped once and every enabled source policy is created once per predicate bound to the
        // source object. For example, 2 target predicates and 1 matching source predicate give 2
        // drops and 2 creates.
        for (int p = PredicatesBoundTo(*policy, *TargetObject); p > 0; --p) {
            Collector()->NewScript(nullptr, nullptr, policy, nullptr, tdDropSecPolicy, tdNone, false);
            for (int s = 0; sourcePolicies && s < sourcePolicies->Count(); ++s) {
                auto* sourcePolicy = sourcePolicies->ItemAs<TSQLSecurityPolicy>(s);
                if (!sourcePolicy || !sourcePolicy->IsEnabled) {
                    continue;
                }
                for (int n = PredicatesBoundTo(*sourcePolicy, *SourceObject); n > 0; --n) {
                    Collector()->NewScript(sourcePolicy, nullptr, nullptr, nullptr, tdNone, tdCreateSecPolicy, false);
                }
            }
        }
    }
}

void TSQLSvr_MakeScriptEngine::CheckForSchemaBoundPermDrops()
{
    const TBaseList* items = DependentList();
    for (int i = 0; items && i < items->Count(); ++i) {
        auto* item = items->ItemAs<TDependItem>(i);
        // Only schema-bound view drop items that still carry a create action are considered.
        if (!item || item->DropAction != tdDropSchemaBoundView || item->CreateAction == tdNone) {
            continue;
        }
        // The source side of the item is preferred, and the target side is used when the source is
        // not a TBaseObject.
        auto* object = dynamic_cast<TBaseObject*>(item->SrcDepend);
        if (!object) {
            object = dynamic_cast<TBaseObject*>(item->TgtDepend);
        }
        auto* view = dynamic_cast<TBaseView*>(object);
        if (view) {
            // RebuildAll is cleared before the check and set back only for a view found to be
            // rebuilt. A view that is not rebuilt ends with RebuildAll false.
            view->RebuildAll = false;
        }
        // The view's own item creates it; this one only drops it.
        if (object && IsRebuilt(object, otView, true)) {
            if (view) {
                view->RebuildAll = true;
            }
            // Removing the create leaves this item as a drop only.
            item->CreateAction = tdNone;
        }
    }
}

bool TSQLSvr_MakeScriptEngine::DependObjectCheck(TBaseObject* SourceObject, TBaseObject* TargetObject,
                                                 bool CheckSchemaBound)
{
    if (!SourceObject || !TargetObject || !Collector()) {
        return false;
    }
    TStringList dependants;
    // The dependants list holds a name in each string and a TDependency record in each object
    // slot. The record's ReferencingID links the entry to an object in the target lists.
    ListTargetDependants(TargetObject, &dependants, true);
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    const auto* source = dynamic_cast<const TBaseSchema*>(FSourceSchema);
    // A linear search by ID. An entry with no dependency record gives ID -1.
    const auto byID = [](const TBaseList* List, int ID) -> TBaseObject* {
        for (int i = 0; List && i < List->Count(); ++i) {
            auto* object = List->ItemAs<TBaseObject>(i);
            if (object && object->ID() == ID) {
                return object;
            }
        }
        return nullptr;
    };
    const auto dependantID = [&](int Index) {
        const auto* record = dynamic_cast<const TDependency*>(dependants.Objects(Index));
        return record ? record->ReferencingID : -1;
    };
    // Re-creates every source object of List named Name over Target.
    const auto recreate = [&](const TBaseList* List, TBaseObject* Target, const QString& Name, bool OnlySchemaBound,
                              bool Cascade) {
        for (int i = 0; List && i < List->Count(); ++i) {
            auto* candidate = List->ItemAs<TBaseObject>(i);
            if (!candidate || !SameText(candidate->DisplayName(), Name)) {
                continue;
            }
            // With OnlySchemaBound set, only user functions marked SchemaBound are re-created;
            // every other candidate is skipped.
            if (OnlySchemaBound) {
                const auto* function = dynamic_cast<const TUserFunction*>(candidate);
                if (!function || !function->SchemaBound) {
                    continue;
                }
            }
            Collector()->NewScript(candidate, nullptr, Target, nullptr, tdDropObjectItem, tdCreateObjectItem, false);
            // The cascade recurses with CheckSchemaBound false, so the objects depending on a
            // re-created object have all their functions and policies rebuilt.
            if (Cascade) {
                DependObjectCheck(candidate, Target, false);
            }
        }
    };
    // For a memory-optimized target table, dependent procedures and functions are re-created by
    // name from the source, without a cascade.
    if (const auto* table = dynamic_cast<const TSQL2008Table*>(TargetObject); table && table->IsMemoryOpt) {
        for (int i = 0; i < dependants.Count(); ++i) {
            if (TBaseObject* procedure = byID(target ? target->Procedures() : nullptr, dependantID(i))) {
                recreate(source ? source->Procedures() : nullptr, procedure, dependants.Strings(i), false, false);
            }
        }
        for (int i = 0; i < dependants.Count(); ++i) {
            if (TBaseObject* function = byID(target ? target->Functions() : nullptr, dependantID(i))) {
                recreate(source ? source->Functions() : nullptr, function, dependants.Strings(i), false, false);
            }
        }
    }
    const TBaseList* targetPolicies = SecurityPoliciesOf(FTargetSchema);
    const TBaseList* sourcePolicies = SecurityPoliciesOf(FSourceSchema);
    for (int i = 0; i < dependants.Count(); ++i) {
        const int id = dependantID(i);
        if (TBaseObject* function = byID(target ? target->Functions() : nullptr, id)) {
            recreate(source ? source->Functions() : nullptr, function, dependants.Strings(i), CheckSchemaBound, true);
        }
        // Dependent security policies are re-created only when CheckSchemaBound is false.
        if (TBaseObject* policy = byID(targetPolicies, id); policy && !CheckSchemaBound) {
            recreate(sourcePolicies, policy, dependants.Strings(i), false, true);
        }
    }
    // When the target table's TemporalType is 2, the table that GetNeededObject finds for it with
    // list 1 and object 2 gets a tdStopIndexVer script.
    if (const auto* table = dynamic_cast<const TSQL2008Table*>(TargetObject); table && table->TemporalType == 2) {
        if (TBaseObject* versioned = GetNeededObject(TargetObject, false, 1, 2)) {
            Collector()->NewScript(nullptr, nullptr, nullptr, versioned, tdStopIndexVer, tdNone, false);
        }
    }
    // Returns false on every path; the work is done only through the queued scripts.
    return false;
}

TBaseObject* TSQLSvr_MakeScriptEngine::GetNeededObject(TBasicObject* LookObject, bool IsSrc, int ListNeeded,
                                                       int ObjectNeeded)
{
    const auto* schema = dynamic_cast<const TBaseSchema*>(IsSrc ? FSourceSchema : FTargetSchema);
    const auto* look = dynamic_cast<const TBaseObject*>(LookObject);
    // Only ListNeeded 1 (the tables) is handled; any other value returns null.
    if (!schema || !look || ListNeeded != 1 || !schema->Tables()) {
        return nullptr;
    }
    QString name;
    QString owner;
    // ObjectNeeded 1 searches by the object's own name and owner. ObjectNeeded 2 searches by the
    // history table named by a TSQL2008Table. Any other case returns null.
    if (ObjectNeeded == 1) {
        name = look->Name();
        owner = look->Owner();
    } else if (const auto* table = dynamic_cast<const TSQL2008Table*>(look); ObjectNeeded == 2 && table) {
        name = table->HistoryTableName;
        owner = table->HistoryTableOwner;
    } else {
        return nullptr;
    }
    // An ordinary table names no history table: it shares none.
    if (name.isEmpty()) {
        return nullptr;
    }
    for (int i = 0; i < schema->Tables()->Count(); ++i) {
        auto* table = schema->Tables()->ItemAs<TSQL2008Table>(i);
        // The match is on the history name and owner of each table. With ObjectNeeded 2,
        // dbo.Orders with history dbo.OrdersHist returns the first listed table naming
        // dbo.OrdersHist, which can be dbo.Orders itself.
        if (table && SameText(table->HistoryTableName, name) && SameText(table->HistoryTableOwner, owner)) {
            return table;
        }
    }
    return nullptr;
}
