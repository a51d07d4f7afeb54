// The code-object steps of the Oracle loader: procedures, functions,
// packages and package bodies, object and collection types, and the source
// lines that give all of them their text.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_udt.h"

#include <QHash>

#include <map>
#include <memory>

namespace {

// Column indices of the select in RoutineQueryLines, in its order.
enum RoutineField { rfType, rfOwner, rfName, rfStatus, rfLastDdl };
// Column indices of the select in TypeQueryLines, in its order.
enum TypeField { tyOwner, tyName, tyStatus, tyLastDdl, tySuperOwner, tySuperName };
// Column indices of the select in CollectionTypeQueryLines, in its order.
enum CollectionField { coOwner, coName, coElemOwner, coElemName, coLength, coPrecision, coScale };
// Column indices of the select in SourceQueryLines, in its order.
enum SourceField { sfType, sfOwner, sfName, sfText, sfLine };

// The kinds of the routine step, in the order of its type list.
struct RoutineKind {
    // Checked against the connection's stop-load settings to decide whether this kind is queried.
    TStopLoadKind Kind;
    // Already quoted, so it can be joined straight into the SQL IN list.
    QLatin1String Literal;
};
// This order decides the order of the literals in the IN list.
constexpr RoutineKind RoutineKinds[] = {{TStopLoadKind::StoredProcedure, QLatin1String("'PROCEDURE'")},
    {TStopLoadKind::Function, QLatin1String("'FUNCTION'")}, {TStopLoadKind::Package, QLatin1String("'PACKAGE'")},
    {TStopLoadKind::PackageBody, QLatin1String("'PACKAGE BODY'")}};

// The collection details of one type, as the catalog gives them.
struct CollectionRow {
    QString ElementOwner;
    QString ElementName;
    int Length = 0;
    // -1 is both the default and the value kept when the catalog gives a null precision or scale;
    // a null length gives the default 0 instead.
    int Precision = -1;
    int Scale = -1;
};

// Returns the new object and, through List, the schema list it belongs in. Any type other than
// PROCEDURE, FUNCTION or PACKAGE BODY, including PACKAGE, gives a package. List is therefore never
// left null.
std::unique_ptr<TBaseDefinition> NewRoutine(const QString& Type, TOracleSchema& Target, TBaseList*& List)
{
    if (Type == QLatin1String("PROCEDURE")) {
        List = Target.Procedures();
        return std::make_unique<TOracleStoredProcedure>();
    }
    if (Type == QLatin1String("FUNCTION")) {
        List = Target.Functions();
        return std::make_unique<TOracleUserFunction>();
    }
    if (Type == QLatin1String("PACKAGE BODY")) {
        List = Target.PackageBodies();
        return std::make_unique<TOraclePackageBody>();
    }
    List = Target.Packages();
    return std::make_unique<TOraclePackage>();
}

// The list a source kind's text belongs to, nullptr for kinds whose text
// comes with the object itself (triggers) or is not kept.
TBaseList* SourceList(const QString& Type, TOracleSchema& Target)
{
    if (Type == QLatin1String("PROCEDURE"))
        return Target.Procedures();
    if (Type == QLatin1String("FUNCTION"))
        return Target.Functions();
    if (Type == QLatin1String("PACKAGE"))
        return Target.Packages();
    if (Type == QLatin1String("PACKAGE BODY"))
        return Target.PackageBodies();
    // A type and its body share one UDT object; AppendSourceLine sends each kind's lines to its
    // own fields.
    if (Type == QLatin1String("TYPE") || Type == QLatin1String("TYPE BODY"))
        return Target.UDTs();
    return nullptr;
}

// Whether Object is of the class the source kind's list holds, so that a
// look-up never writes a text into an object of another kind.
bool IsSourceTarget(const QString& Type, const TPersistent* Object)
{
    if (Type == QLatin1String("PROCEDURE"))
        return dynamic_cast<const TOracleStoredProcedure*>(Object);
    if (Type == QLatin1String("FUNCTION"))
        return dynamic_cast<const TOracleUserFunction*>(Object);
    if (Type == QLatin1String("PACKAGE"))
        return dynamic_cast<const TOraclePackage*>(Object);
    if (Type == QLatin1String("PACKAGE BODY"))
        return dynamic_cast<const TOraclePackageBody*>(Object);
    // Reached only for TYPE and TYPE BODY lines, since SourceList gives no list for other kinds. A
    // null Object fails every cast and gives false.
    return dynamic_cast<const TOracleUDT*>(Object);
}

// The collection details of every type by its stored owner.name key, read
// whole before the types so that no pairing depends on two sort orders.
std::map<QString, CollectionRow> ReadCollectionTypes(TOracleLoad& Load)
{
    // A later row with the same owner.name key overwrites the earlier one's values.
    std::map<QString, CollectionRow> Result;
    // Uses the shared query, which is closed before returning, so LoadUDTs can reuse Q() for the
    // type select afterwards.
    DbQuery& Query = Load.Q();
    SetLines(Query, Load.CollectionTypeQueryLines());
    Query.Open();
    TOraStepRows Rows(Load, Query, QString());
    while (!Query.Eof()) {
        // The key is built from the same name form that LoadUDTs uses for Type->Owner() and
        // Type->Name(), so that the two keys match.
        const QString Key = Rows.Name(coOwner, QString(), QStringLiteral("UDT column owner is null")) + u'.'
            + Rows.Name(coName, QString(), QStringLiteral("UDT column name is null"));
        CollectionRow& Row = Result[Key];
        Row.ElementOwner = Rows.Name(coElemOwner);
        // A built-in element type (no owner) keeps its name as read: it is
        // a type keyword, which the size text is derived from, not an
        // identifier to quote.
        Row.ElementName = Row.ElementOwner.isEmpty() ? Rows.Text(coElemName) : Rows.Name(coElemName);
        Row.Length = Rows.Int(coLength, 0);
        Row.Precision = Rows.Int(coPrecision, -1);
        Row.Scale = Rows.Int(coScale, -1);
        Query.Next();
    }
    Query.Close();
    return Result;
}

} // namespace

// Joins the quoted literals of the kinds not stopped for loading, for example 'PROCEDURE',
// 'FUNCTION', 'PACKAGE BODY' when packages are stopped. With no connection, all four kinds are
// listed. The result is empty when all four are stopped, and LoadProcedures then skips the query.
QString TOracleLoad::RoutineTypeList() const
{
    QStringList Items;
    for (const RoutineKind& Kind : RoutineKinds) {
        if (!OraConnect() || !OraConnect()->IsStopLoad(StopLoadName(Kind.Kind)))
            Items << Kind.Literal;
    }
    return Items.join(QStringLiteral(", "));
}

QStringList TOracleLoad::RoutineQueryLines(const QString& TypeList) const
{
    QStringList Lines{QStringLiteral("Select objs.object_type, objs.owner, objs.object_name, objs.status, objs.last_ddl_time"),
        QStringLiteral("From sys.all_objects objs"), QStringLiteral("Where objs.object_type in (") + TypeList + u')'};
    const QString Filter = OraConnect()
        ? OraConnect()->GetObjFilterQuery(QStringLiteral("objs.object_name"), QStringLiteral("objs.owner"), QString())
        : QString();
    // Joined with AND because the type list already opened the WHERE clause; the filter covers
    // both the object name and the owner.
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("Order by objs.owner, objs.object_name");
    return Lines;
}

// The inner join keeps only types that have an all_objects row, and each matching object row gives
// its own result row. NVL turns a null subobject name into '.', so those rows pass the <> test
// instead of being dropped by a comparison with null.
QStringList TOracleLoad::TypeQueryLines() const
{
    QStringList Lines{QStringLiteral("Select typs.owner, typs.type_name, objs.status,"),
        QStringLiteral("objs.last_ddl_time, typs.supertype_owner, typs.supertype_name"),
        QStringLiteral("From sys.all_types typs"), QStringLiteral("Inner Join sys.all_objects objs"),
        QStringLiteral("On typs.owner = objs.owner"), QStringLiteral("And typs.type_name = objs.object_name"),
        QStringLiteral("WHERE NVL(objs.SUBOBJECT_NAME,'.') <> '$VSN_1'")};
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("typs.type_name"),
                                              QStringLiteral("typs.owner"), QStringLiteral("user defined type"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("Order by typs.owner, typs.type_name");
    return Lines;
}

// Filters on owner only; every collection of the wanted owners is read, and LoadUDTs matches them
// to types by key.
QStringList TOracleLoad::CollectionTypeQueryLines() const
{
    QStringList Lines{QStringLiteral("Select cols.owner, cols.type_name, cols.elem_type_owner,"),
        QStringLiteral("cols.elem_type_name, cols.length, cols.precision, cols.scale"),
        QStringLiteral("From sys.all_coll_types cols")};
    const QString Filter = OraConnect()
        ? OraConnect()->GetObjFilterQuery(QString(), QStringLiteral("cols.owner"), QStringLiteral("user defined type"))
        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Order by cols.owner, cols.type_name");
    return Lines;
}

// The ORDER BY groups the lines by kind, then by object, in line order. LoadObjectDefinitions
// relies on that grouping to keep its current list and object between rows.
QStringList TOracleLoad::SourceQueryLines() const
{
    QStringList Lines{QStringLiteral("Select s.type, s.owner, s.name, s.text, s.line"),
        QStringLiteral("From sys.all_source s")};
    const QString Filter = OraConnect()
        ? OraConnect()->GetObjFilterQuery(QString(), QStringLiteral("s.owner"), QStringLiteral("source"))
        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Order by s.type, s.owner, s.name, s.line");
    return Lines;
}

// Creates one object per routine row and files it under its display name in the list that
// NewRoutine chose. A null status counts as valid. The step completes only if the rows were not
// stopped and the final progress report is not cancelled.
bool TOracleLoad::LoadProcedures()
{
    return RunKindStep(QString(), QStringLiteral("Functions Packages"), [this] {
        const QString TypeList = RoutineTypeList();
        if (TypeList.isEmpty())
            return true;
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the procedures into"));
        DbQuery& Query = Q();
        SetLines(Query, RoutineQueryLines(TypeList));
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Procedures/Functions"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            TBaseList* List = nullptr;
            auto Routine =
                NewRoutine(Rows.Text(rfType, QString(), QStringLiteral("Procedure type is null")), *Target, List);
            Routine->UseOraName = true;
            Routine->SetOwner(Rows.Name(rfOwner));
            Routine->SetName(Rows.Name(rfName));
            Routine->SetID(Routine->OraID());
            Routine->Valid = Rows.IsNull(rfStatus) || Rows.Flag(rfStatus, QStringLiteral("VALID"));
            ReadModifiedDate(Query, rfLastDdl, *Routine);
            Routine->SetHasExtDef(true);
            const QString Key = Routine->DisplayName();
            List->AddDict(Key, std::move(Routine));
            Query.Next();
        }
        // The rows' progress text names both kinds; the closing report is
        // the step's own.
        const bool Completed = !Rows.Stopped() && !CancelProcess(QStringLiteral("Loading Procedures"), 100, 100);
        Query.Close();
        return Completed;
    });
}


// Collections are read and their query is closed first, then each type row is built and given its
// collection details when its key matches. Duplicate rows for one type are dropped after the
// first. AssignUDTToObjects runs only after the whole list is filled.
bool TOracleLoad::LoadUDTs()
{
    return RunKindStep(QString(), QStringLiteral("Load UDTs"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the types into"));
        const std::map<QString, CollectionRow> Collections = ReadCollectionTypes(*this);
        DbQuery& Query = Q();
        SetLines(Query, TypeQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading User Defined Data Types"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Type = std::make_unique<TOracleUDT>();
            Type->UseOraName = true;
            Type->UDTType = utUserDefined;
            Type->SetOwner(Rows.Name(tyOwner, QString(), QStringLiteral("UDT owner is null")));
            Type->SetName(Rows.Name(tyName, QString(), QStringLiteral("UDT name is null")));
            Type->SetID(Type->OraID());
            Type->Valid = Rows.IsNull(tyStatus) || Rows.Flag(tyStatus, QStringLiteral("VALID"));
            ReadModifiedDate(Query, tyLastDdl, *Type);
            Type->SuperOwner = Rows.Name(tySuperOwner);
            Type->SuperName = Rows.Name(tySuperName);
            // Starts the definition empty, so the source step's TYPE lines build it up from
            // nothing.
            Type->SetDefinition(QString());
            Type->SetHasExtDef(true);
            // Taken before the move below, because Type no longer owns the object after AddDict.
            const QString Key = Type->DisplayName();
            const auto Collection = Collections.find(Type->Owner() + u'.' + Type->Name());
            if (Collection != Collections.end()) {
                Type->ElementOwner = Collection->second.ElementOwner;
                Type->ElementName = Collection->second.ElementName;
                Type->Precision = Collection->second.Precision;
                Type->Scale = Collection->second.Scale;
                // Last: the setter writes the size text from the element
                // type, precision and scale.
                Type->SetRawSize(Collection->second.Length);
            }
            Query.Next();
            // The join gives the type and its body a row each; the type is
            // kept once.
            if (!Target->UDTs()->GetDict(Key))
                Target->UDTs()->AddDict(Key, std::move(Type));
        }
        Query.Close();
        Target->AssignUDTToObjects(true);
        return Rows.Finish();
    });
}

// Keeps the current kind, list and object between rows, so consecutive lines of one object need
// only one dictionary look-up. Lines of kinds without a list, and of objects not found under their
// owner.name key, are skipped.
bool TOracleLoad::LoadObjectDefinitions()
{
    return RunKindStep(QString(), QStringLiteral("Load Source"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the source into"));
        DbQuery& Query = Q();
        SetLines(Query, SourceQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Object Definitions"), 500);
        QString CurrentType;
        bool HaveType = false;
        TBaseList* List = nullptr;
        QString RememberedKey;
        TBaseDefinition* Object = nullptr;
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            const QString Type = Rows.Text(sfType, QString(), QStringLiteral("Source type is null"));
            if (!HaveType || Type != CurrentType) {
                // A new kind: the body of a package never lands in the
                // package of the same name that the spec lines ended with.
                HaveType = true;
                CurrentType = Type;
                List = SourceList(Type, *Target);
                RememberedKey.clear();
                Object = nullptr;
            }
            if (List) {
                const QString Key = Rows.Name(sfOwner) + u'.' + Rows.Name(sfName);
                // While no object is found, the look-up is repeated on every row, because Object
                // stays null.
                if (!Object || Key != RememberedKey) {
                    TPersistent* Found = List->GetDict(Key);
                    // An item of another class under the same key is treated as not found, so its
                    // text is left unchanged.
                    Object = IsSourceTarget(Type, Found) ? dynamic_cast<TBaseDefinition*>(Found) : nullptr;
                    RememberedKey = Object ? Key : QString();
                }
                if (Object)
                    AppendSourceLine(Rows, Type, *Object);
            }
            Query.Next();
        }
        Query.Close();
        return Rows.Finish();
    });
}

// Appends one catalog line to the object's text with no separator added. A type body's lines go to
// BodyTitle and TypeBody; every other line, including a type's own lines, goes to Title and
// Definition.
void TOracleLoad::AppendSourceLine(TOraStepRows& Rows, const QString& Type, TBaseDefinition& Object)
{
    const QString Text = Rows.Text(sfText);
    auto* TypeObject = dynamic_cast<TOracleUDT*>(&Object);
    const bool Body = TypeObject && Type == QLatin1String("TYPE BODY");
    if (Rows.Int(sfLine, 0) == 1) {
        if (Body)
            TypeObject->BodyTitle = Text;
        else
            Object.Title = Text;
    }
    if (Body)
        TypeObject->TypeBody += Text;
    else
        Object.SetDefinition(Object.Definition() + Text);
}
