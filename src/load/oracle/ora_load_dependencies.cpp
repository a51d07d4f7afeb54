// The dependencies between loaded Oracle objects, and the attachment of
// loaded triggers to their table, view or the database.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/dependency.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"

#include <memory>

namespace {

// Column positions in the dependency select; the seventh column, DEPENDENCY_TYPE, has no entry
// here and is never read.
enum DependencyField { dpOwner, dpName, dpType, dpRefOwner, dpRefName, dpRefType };

// Looks Key up in List and returns the object only if it is of class T. A null List, a missing key
// or an object of another class all give nullptr.
template <class T>
TBaseObject* Find(const TBaseList* List, const QString& Key)
{
    return List ? dynamic_cast<T*>(List->GetDict(Key)) : nullptr;
}

// Compares Text to each word without regard to case. An empty word list gives false.
bool IsOneOf(const QString& Text, std::initializer_list<QLatin1String> Words)
{
    for (const QLatin1String& Word : Words) {
        if (Text.compare(Word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Type must match the catalog text exactly, including case. Any other type, such as "INDEX" or
// "table", or a missing schema, gives nullptr, and LoadDependencies then drops the row.
TBaseObject* TOracleLoad::FindOfType(const QString& Type, const QString& Key) const
{
    const TOracleSchema* Target = OraSchema();
    if (!Target)
        return nullptr;
    // Each list answers only with an object of its own class, so that a key
    // filed for something else never stands in for the object wanted.
    if (Type == QLatin1String("TYPE"))
        return Find<TOracleUDT>(Target->UDTs(), Key);
    if (Type == QLatin1String("PACKAGE"))
        return Find<TOraclePackage>(Target->Packages(), Key);
    if (Type == QLatin1String("PACKAGE BODY"))
        return Find<TOraclePackageBody>(Target->PackageBodies(), Key);
    if (Type == QLatin1String("TABLE"))
        return Find<TOracleTable>(Target->Tables(), Key);
    if (Type == QLatin1String("VIEW"))
        return Find<TOracleView>(Target->Views(), Key);
    if (Type == QLatin1String("TRIGGER"))
        return Find<TOracleTrigger>(Target->Triggers(), Key);
    if (Type == QLatin1String("PROCEDURE"))
        return Find<TOracleStoredProcedure>(Target->Procedures(), Key);
    if (Type == QLatin1String("FUNCTION"))
        return Find<TOracleUserFunction>(Target->Functions(), Key);
    if (Type == QLatin1String("SEQUENCE"))
        return Find<TOracleSequence>(Target->Sequences(), Key);
    // A synonym depends on what it names: it is created after it, and
    // dropping that object concerns the synonym as it does a view.
    if (Type == QLatin1String("SYNONYM"))
        return Find<TOracleSynonym>(Target->Synonyms(), Key);
    return nullptr;
}

QStringList TOracleLoad::DependencyQueryLines() const
{
    // DEPENDENCY_TYPE is selected but LoadDependencies never reads it.
    QStringList Lines{QStringLiteral("SELECT dep.owner, dep.name, dep.type, dep.REFERENCED_OWNER, dep.REFERENCED_NAME, "
                                     "dep.REFERENCED_TYPE, dep.DEPENDENCY_TYPE"),
        QStringLiteral("FROM sys.all_dependencies dep")};
    const QString Owners = ObjectFilter(QString(), QStringLiteral("dep.owner"), QStringLiteral("dependency"));
    if (!Owners.isEmpty()) {
        // The referenced-owner filter can only widen the owner filter through OR. When the owner
        // filter is empty, no WHERE is written and every row is read.
        Lines << QStringLiteral("WHERE ") + Owners;
        const QString Referenced =
            ObjectFilter(QString(), QStringLiteral("dep.REFERENCED_OWNER"), QStringLiteral("dependency"));
        if (!Referenced.isEmpty())
            Lines << QStringLiteral("OR ") + Referenced;
    }
    // Rows are ordered by owner, name and type, so all rows for one referencing object come
    // together.
    Lines << QStringLiteral("Order by dep.owner, dep.name, dep.type");
    return Lines;
}

bool TOracleLoad::LoadDependencies()
{
    // The lambda's result, taken from Rows.Finish, is the step's result. A missing schema is
    // thrown as an error inside the step.
    return RunKindStep(QString(), QStringLiteral("Load Deps"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the dependencies into"));
        DbQuery& Query = Q();
        SetLines(Query, DependencyQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Dependencies"));
        for (; !Query.Eof(); Query.Next()) {
            const QString Owner = Rows.Text(dpOwner);
            const QString Name = Rows.Text(dpName);
            const QString Type = Rows.Text(dpType);
            const QString RefOwner = Rows.Text(dpRefOwner);
            const QString RefName = Rows.Text(dpRefName);
            const QString RefType = Rows.Text(dpRefType);
            // Rows are skipped when either owner is SYS, PUBLIC or XDB, or when either type is
            // unresolved.
            const auto Sys = {QLatin1String("SYS"), QLatin1String("PUBLIC"), QLatin1String("XDB")};
            if (IsOneOf(Owner, Sys) || IsOneOf(RefOwner, Sys) || IsOneOf(Type, {QLatin1String("UNDEFINED")})
                || IsOneOf(RefType, {QLatin1String("UNDEFINED"), QLatin1String("NON-EXISTENT")}))
                continue;
            // These names wrap the raw catalog text in double quotes, so owner HR and name EMP
            // give "HR"."EMP". The lookup keys below use QuoteOracleName instead.
            const QString ReferencingName = u'"' + Owner + QStringLiteral("\".\"") + Name + u'"';
            const QString ReferencedName = u'"' + RefOwner + QStringLiteral("\".\"") + RefName + u'"';
            // An object on itself, as a package body on its specification.
            if (ReferencingName == ReferencedName)
                continue;
            // Both ends must be loaded objects of a type FindOfType knows. A dependency on
            // anything outside the loaded schema is dropped.
            TBaseObject* Referencing = FindOfType(Type, QuoteOracleName(Owner) + u'.' + QuoteOracleName(Name));
            TBaseObject* Referenced = FindOfType(RefType, QuoteOracleName(RefOwner) + u'.' + QuoteOracleName(RefName));
            if (!Referencing || !Referenced)
                continue;
            auto Dependency = std::make_unique<TDependency>();
            Dependency->ReferencingName = ReferencingName;
            Dependency->ReferencedName = ReferencedName;
            Dependency->ReferencedObject = Referenced;
            // DependencyID and ReferencedID both receive the referenced object's OraID.
            Dependency->DependencyID = Referenced->OraID();
            Dependency->ReferencedID = Referenced->OraID();
            Dependency->ReferencingObject = Referencing;
            Dependency->ReferencingID = Referencing->OraID();
            // The schema's dependency list takes ownership of the new dependency.
            Target->DependencyList()->Add(std::move(Dependency));
            // Each object that is an end of a kept dependency gets its OraID as its ID.
            Referenced->SetID(Referenced->OraID());
            Referencing->SetID(Referencing->OraID());
        }
        Query.Close();
        return Rows.Finish();
    });
}

// Moves Trigger into the trigger list of its table or view, found by the unquoted key
// OwnerOwner.OwnerName. Any other TriggerOwner value sends it to the schema's DDL triggers. If the
// schema is missing, Trigger is null, or the owner is not loaded, the method returns false and
// Trigger stays with the caller.
bool TOracleLoad::MapTriggers(std::unique_ptr<TOracleTrigger>& Trigger)
{
    try {
        TOracleSchema* Target = OraSchema();
        if (!Target || !Trigger)
            return false;
        const QString Key = Trigger->OwnerOwner + u'.' + Trigger->OwnerName;
        if (Trigger->TriggerOwner == toTable) {
            auto* Table = dynamic_cast<TOracleTable*>(Target->Tables()->GetDict(Key));
            if (!Table)
                return false;
            Table->Triggers()->Add(std::move(Trigger));
            return true;
        }
        if (Trigger->TriggerOwner == toView) {
            auto* View = dynamic_cast<TOracleView*>(Target->Views()->GetDict(Key));
            if (!View)
                return false;
            View->Triggers()->Add(std::move(Trigger));
            return true;
        }
        Target->DDLTriggers()->Add(std::move(Trigger));
        return true;
    } catch (const ESqlqrxError& E) {
        // An ESqlqrxError raised while adding is reported as an alert, and the method returns
        // false.
        AddAlert(E.Message(), esBad, QStringLiteral("Map Triggers"));
        return false;
    }
}
