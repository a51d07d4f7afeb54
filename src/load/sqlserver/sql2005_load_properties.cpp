/*
 * Loads extended properties and attaches each one to the loaded object it describes.
 * ExtendedPropertyQuery joins every property row to its object, its parent object, and the names
 * of any DDL trigger, event notification, column, parameter and index it refers to.
 * LoadExtendedProperties creates a TPropertyRow per row, which reads the name, value and value
 * type. It then routes the property by the row's class and type code to the list of the object
 * that carries it, setting owner, parent and kind texts on the way. Properties of the database
 * itself share one TSQLDatabaseProperties holder, which is created on the first such row and
 * shared with later rows through a reference to the loader's pointer. A failed read marks the
 * property lists incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/list_kind.h"
#include "model/sequence.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/views.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

#include <memory>
#include <optional>

namespace {

// The columns of the property query.
enum TPropertyColumn : int {
    // The enumerators follow the select list of ExtendedPropertyQuery in order, so reordering
    // either side shifts every column read by index.
    pcName,
    pcValue,
    pcClass,
    pcObjectID,
    pcType,
    pcObjectName,
    pcParentName,
    pcTriggerName,
    pcEventName,
    pcColumnName,
    pcParameterName,
    pcIndexName,
    pcOType,
    pcValueType,
};

const QString PropertiesCaption = QStringLiteral("Properties");

// The properties of an object of the three families that carry them by
// ID; nullptr for any other object.
TBaseList* CarrierProperties(TPersistent* Item)
{
    // The families are tested in this order, and the first cast that succeeds gives the list.
    if (auto* Definition = dynamic_cast<TGeneralDefinition*>(Item))
        return Definition->Properties();
    if (auto* Object = dynamic_cast<TSQLBaseObject*>(Item))
        return Object->Properties();
    if (auto* Sequence = dynamic_cast<TBaseSequence*>(Item))
        return Sequence->Properties();
    return nullptr;
}

// Function type codes other than AF. ObjectOrColumn treats aggregates on their own, while
// Parameter adds AF back.
bool IsRoutineType(const QString& Type)
{
    return Type == QLatin1String("TF") || Type == QLatin1String("FN") || Type == QLatin1String("IF")
        || Type == QLatin1String("FS") || Type == QLatin1String("FT");
}

bool IsProcedureType(const QString& Type)
{
    return Type == QLatin1String("P") || Type == QLatin1String("PC");
}

bool IsTableType(const QString& Type)
{
    return Type == QLatin1String("U") || Type == QLatin1String("S");
}

// A schema-level kind read by ID from its own list: the list, and the kind
// text its properties get.
struct TClassCarrier {
    // The catalog class of the rows this carrier takes.
    int Class;
    // The schema getter for the list that is searched by ID.
    TBaseList* (TSQLSvrSchema::*List)() const;
    // A single text, used as both the type description and the owner type.
    const char* Kind;
};

// The property of one row of the property query on its way to the object
// that carries it. What finds no carrier is freed with the reader.
class TPropertyRow {
public:
    // Holder refers to the caller's pointer. A holder created while reading one row is therefore
    // reused by the next rows, and it outlives this object.
    TPropertyRow(TSQL2005Load& Loader, TSQLSvrSchema& Schema, const DbQuery& Query,
                 TSQLDatabaseProperties*& Holder)
        : FLoader(Loader)
        , FSchema(Schema)
        , FQuery(Query)
        , FHolder(Holder)
        , FProp(std::make_unique<TExtendedProperty>())
    {
    }

    // Reads the name, the value and the value's type, and only then dispatches. Dispatch hands
    // FProp over, so it must be the last step.
    void Read()
    {
        FProp->SetPropName(Text(pcName, esBad, QStringLiteral("PropName is Null in "), FProp->PropName()));
        try {
            if (!IsNull(pcValue))
                FProp->SetPropValue(FQuery.Field(pcValue).Value());
        } catch (const EDbError&) {
            // A value the driver cannot hand over leaves the property without one.
        }
        // Int reads NULL as 0, so a row with a NULL class would go to the database holder.
        const int ID = Int(pcObjectID);
        const int Class = Int(pcClass);
        try {
            FProp->SetPropValueDT(IsNull(pcValueType) ? QString() : FQuery.Field(pcValueType).AsString());
        } catch (const EDbError&) {
            // The type name only describes the value.
        }
        Dispatch(Class, ID);
    }

private:
    // Classes that need more than an ID lookup have their own case, while the plain ones use the
    // table. A class found nowhere leaves the property unattached, and it is freed with the row.
    void Dispatch(int Class, int ID)
    {
        // Each entry maps a class to a list and a kind text. The table is scanned linearly in the
        // default case.
        static const TClassCarrier Carriers[] = {
            {3, &TSQLSvrSchema::Schemas, "Schema"},
            {5, &TSQLSvrSchema::Assemblies, "Assembly"},
            {6, &TSQLSvrSchema::UDTs, "Type"},
            {10, &TSQLSvrSchema::XMLSchemaCollections, "XML Schema Collection"},
            {15, &TSQLSvrSchema::MessageTypes, "Message Type"},
            {17, &TSQLSvrSchema::Services, "Service"},
            {18, &TSQLSvrSchema::RemoteServiceBindings, "Remote Service Binding"},
            {19, &TSQLSvrSchema::Routes, "Route"},
            {20, &TSQLSvrSchema::PartitionSchemes, "Partition Scheme"},
            {21, &TSQLSvrSchema::PartitionFunctions, "Partition Function"},
            {27, &TSQLSvrSchema::PlanGuides, "Plan Guide"},
        };
        switch (Class) {
        case 0:
            AttachToDatabase();
            return;
        case 1:
            ObjectOrColumn(ID);
            return;
        case 2:
            Parameter(ID);
            return;
        case 4:
            // A principal's ID is found in one of the two lists at most.
            if (!AttachByID(FSchema.Users(), ID, std::nullopt, Kind("User")))
                AttachByID(FSchema.Roles(), ID, std::nullopt, Kind("User"));
            return;
        case 7:
            Index(ID);
            return;
        // Contracts get a display text that differs from their kind, so Kind() cannot build it.
        case 16:
            AttachByID(FSchema.Contracts(), ID, std::nullopt, TKind{QStringLiteral("Service Contract"),
                                                                    QStringLiteral("Contract")});
            return;
        default:
            for (const TClassCarrier& Carrier : Carriers) {
                if (Carrier.Class == Class) {
                    AttachByID((FSchema.*Carrier.List)(), ID, std::nullopt, Kind(Carrier.Kind));
                    return;
                }
            }
        }
    }

    // The texts of a carrier's kind: its display text and its kind.
    struct TKind {
        QString TypeDesc;
        QString OwnerType;
    };
    // Builds the pair with the same text in both fields.
    static std::optional<TKind> Kind(const char* Text)
    {
        const QString Value = QString::fromLatin1(Text);
        return TKind{Value, Value};
    }
    // Used for sub-objects, whose kind is set here and whose later AttachByID call passes no kind,
    // so this one stands.
    void SetKind(const QString& Text)
    {
        FProp->SetTypeDesc(Text);
        FProp->SetOwnerType(Text);
    }

    // The first database-level row creates the holder, adds it to the schema's property list and
    // makes that list visible. Later rows only append to it.
    void AttachToDatabase()
    {
        if (!FHolder) {
            auto Made = std::make_unique<TSQLDatabaseProperties>();
            FHolder = Made.get();
            FSchema.Properties()->Add(std::move(Made));
            FSchema.Properties()->IsVisible = true;
        }
        AppendTo(*FHolder->Properties());
    }

    // The type column holds the parent object's type when the object has one. A constraint's or
    // column's row therefore arrives with its table's type, while pcOType keeps the object's own
    // type.
    void ObjectOrColumn(int ID)
    {
        const QString Type = TrimmedType();
        // An empty type means the row joined no object. A TR type here can only be a trigger
        // without a parent object.
        if (Type.isEmpty() || Type == QLatin1String("TR")) {
            DatabaseTriggerOrNotification(ID);
        } else if (Type == QLatin1String("AF")) {
            FProp->SetOwnerName(Text(pcObjectName, esIgnore, QString(), FProp->OwnerName()));
            AttachByID(FSchema.Functions(), ID, ObjectName(),
                       TKind{QStringLiteral("Aggregate Function"), QStringLiteral("Aggregate")});
        } else if (IsRoutineType(Type)) {
            // A sub-object's property goes to the function's list, named after the sub-object. No
            // kind is passed, so the kind that SubObject set is kept.
            if (SubObject(true, QStringLiteral("Constraint"))) {
                FProp->SetParent(ParentName());
                FProp->SetParentType(QStringLiteral("Function"));
                AttachByID(FSchema.Functions(), ID, FProp->OwnerName(), std::nullopt);
            } else {
                AttachByID(FSchema.Functions(), ID, ObjectName(), Kind("Function"));
            }
        } else if (Type == QLatin1String("D")) {
            AttachByID(FSchema.Defaults(), ID, ObjectName(), Kind("Default"));
        } else if (IsProcedureType(Type)) {
            // A procedure parameter keeps the procedure's name as its parent and is attached on
            // the procedure by ID.
            if (!IsNull(pcParameterName)) {
                FProp->SetOwnerName(Text(pcParameterName, esIgnore, QString(), FProp->OwnerName()));
                SetKind(QStringLiteral("Parameter"));
                FProp->SetParent(Text(pcObjectName, esBad, QStringLiteral("Parent is Null in "), FProp->Parent()));
                FProp->SetParentType(QStringLiteral("Procedure"));
                AttachByID(FSchema.Procedures(), ID, FProp->OwnerName(), std::nullopt);
            } else {
                AttachByID(FSchema.Procedures(), ID, ObjectName(), Kind("Procedure"));
            }
        } else if (Type == QLatin1String("R")) {
            AttachByID(FSchema.Rules(), ID, ObjectName(), Kind("Rule"));
        } else if (Type == QLatin1String("SN")) {
            AttachByID(FSchema.Synonyms(), ID, ObjectName(), Kind("Synonym"));
        } else if (Type == QLatin1String("SO")) {
            AttachByID(FSchema.Sequences(), ID, ObjectName(), Kind("Sequence"));
        } else if (Type == QLatin1String("SQ")) {
            AttachByID(FSchema.Queues(), ID, ObjectName(), Kind("Queue"));
        } else if (IsTableType(Type)) {
            TableObject(ID);
        } else if (Type == QLatin1String("V")) {
            ViewObject(ID);
        }
    }

    // A database DDL trigger or an event notification: neither has a row
    // among the objects, so the row names them itself.
    void DatabaseTriggerOrNotification(int ID)
    {
        // A DDL trigger is found by ID and named from its own join.
        if (!IsNull(pcTriggerName)) {
            AttachByID(FSchema.DDLTriggers(), ID, Text(pcTriggerName, esIgnore, QString(), FProp->OwnerName()),
                       TKind{QStringLiteral("DDL Trigger"), QStringLiteral("Trigger")});
            return;
        }
        // A row naming neither a trigger nor a notification is dropped.
        if (IsNull(pcEventName))
            return;
        FProp->SetParentType(QStringLiteral("Queue"));
        FProp->SetOwnerName(Text(pcEventName, esIgnore, QString(), FProp->OwnerName()));
        SetKind(QStringLiteral("Event Notification"));
        const TBaseList& Notifications = *FSchema.EventNotifications();
        // Notifications are matched by name, not by ID, and the first match wins. Its queue then
        // becomes the property's parent.
        for (int Index = 0; Index < Notifications.Count(); ++Index) {
            auto* Notification = Notifications.ItemAs<TEventNotification>(Index);
            if (Notification && Notification->Name() == FProp->OwnerName()) {
                FProp->SetParent(Notification->QueueName);
                FProp->SetParentOwner(Notification->QueueOwner);
                AppendTo(*Notification->Properties());
                return;
            }
        }
    }

    // The column, parameter, index or constraint the row names on a
    // routine, table or view: its name and kind set; false when the row is
    // about the object itself. LastKind: the kind of an index or a child
    // object.
    bool SubObject(bool Routine, const QString& LastKind, bool Table = false)
    {
        // Precedence is column, then parameter (only for routines), then index, then child object.
        // Only the child-object branch can set the foreign-key flag, and only when Table is true,
        // from the object's own type F.
        if (!IsNull(pcColumnName)) {
            FProp->SetOwnerName(Text(pcColumnName, esIgnore, QString(), FProp->OwnerName()));
            SetKind(QStringLiteral("Column"));
        } else if (Routine && !IsNull(pcParameterName)) {
            FProp->SetOwnerName(Text(pcParameterName, esIgnore, QString(), FProp->OwnerName()));
            SetKind(QStringLiteral("Parameter"));
        } else if (!IsNull(pcIndexName)) {
            FProp->SetOwnerName(Text(pcIndexName, esIgnore, QString(), FProp->OwnerName()));
            SetKind(LastKind);
        } else if (!IsNull(pcParentName)) {
            FProp->SetOwnerName(Text(pcObjectName, esIgnore, QString(), FProp->OwnerName()));
            SetKind(LastKind);
            if (Table)
                FProp->SetForeignKey(TrimmedOType() == QLatin1String("F"));
        } else {
            return false;
        }
        return true;
    }

    // A DML trigger's property goes to the trigger's own list, on the
    // trigger of exactly that name.
    bool HolderTrigger(const TBaseObject& Holder, const TBaseList& Triggers, const QString& HolderType)
    {
        // Returns true whenever the row names a trigger, even if no trigger has that name. The
        // caller then stops, and the property is dropped.
        if (IsNull(pcTriggerName))
            return false;
        FProp->SetParent(Holder.Name());
        FProp->SetParentType(HolderType);
        FProp->SetParentOwner(Holder.Owner());
        FProp->SetOwnerName(Text(pcTriggerName, esIgnore, QString(), FProp->OwnerName()));
        SetKind(QStringLiteral("Trigger"));
        for (int Index = 0; Index < Triggers.Count(); ++Index) {
            auto* Trigger = Triggers.ItemAs<TGeneralDefinition>(Index);
            if (Trigger && Trigger->Name() == FProp->OwnerName()) {
                AppendTo(*Trigger->Properties());
                break;
            }
        }
        return true;
    }

    void TableObject(int ID)
    {
        auto* Table = dynamic_cast<TBaseTable*>(FindByID(*FSchema.Tables(), ID));
        if (!Table || HolderTrigger(*Table, *Table->Triggers(), QStringLiteral("Table")))
            return;
        if (SubObject(false, QStringLiteral("Constraint"), true)) {
            FProp->SetParent(ParentName());
            FProp->SetParentType(QStringLiteral("Table"));
        } else {
            FProp->SetOwnerName(Text(pcObjectName, esIgnore, QString(), FProp->OwnerName()));
            SetKind(QStringLiteral("Table"));
        }
        // The parent owner is the table's owner, whether the property is on the table or on one of
        // its sub-objects.
        FProp->SetParentOwner(Table->Owner());
        // The check comes after the kind is set, because LeftOutByOptions reads the owner type.
        if (LeftOutByOptions())
            return;
        AppendTo(*Table->Properties());
    }

    // The table options leave foreign keys, check constraints or the other
    // constraints out, and their properties with them.
    bool LeftOutByOptions() const
    {
        // For example, a check constraint (object type C) is left out when check constraints are
        // not wanted. A default constraint (type D) is left out when indexes and constraints are
        // not wanted.
        if (!FLoader.WantForeignKeys() && FProp->ForeignKey())
            return true;
        const bool Constraint = FProp->OwnerType() == QLatin1String("Constraint");
        const bool Check = TrimmedOType() == QLatin1String("C");
        if (!FLoader.WantCheckConstraints() && Constraint && Check)
            return true;
        return !FLoader.WantIndexesAndConstraints() && Constraint && !Check;
    }

    void ViewObject(int ID)
    {
        // Views pass through no option check. A view's named index gets the kind Index rather than
        // Constraint.
        auto* View = dynamic_cast<TBaseView*>(FindByID(*FSchema.Views(), ID));
        if (!View || HolderTrigger(*View, *View->Triggers(), QStringLiteral("View")))
            return;
        if (SubObject(false, QStringLiteral("Index"))) {
            FProp->SetParent(ParentName());
            FProp->SetParentType(QStringLiteral("View"));
        } else {
            FProp->SetOwnerName(Text(pcObjectName, esIgnore, QString(), FProp->OwnerName()));
            SetKind(QStringLiteral("View"));
        }
        FProp->SetParentOwner(View->Owner());
        AppendTo(*View->Properties());
    }

    // The type is that of the parameter's object. Rows of any object other than a function or
    // procedure are dropped.
    void Parameter(int ID)
    {
        const QString Type = Text(pcType, esBad, QStringLiteral("pType is Null in "), QString()).trimmed();
        const bool Function = IsRoutineType(Type) || Type == QLatin1String("AF");
        if (!Function && !IsProcedureType(Type))
            return;
        FProp->SetParent(Text(pcObjectName, esBad, QStringLiteral("Parent is Null in "), FProp->Parent()));
        FProp->SetParentType(Function ? QStringLiteral("Function") : QStringLiteral("Procedure"));
        AttachByID(Function ? FSchema.Functions() : FSchema.Procedures(), ID,
                   Text(pcParameterName, esIgnore, QString(), FProp->OwnerName()), Kind("Parameter"));
    }

    // An index of a table, else of a view.
    void Index(int ID)
    {
        // An index belongs to a table when the type is U or S, and to a view otherwise. The
        // property lands on the holder's own list, named after the index.
        const bool OnTable = IsTableType(TrimmedType());
        TBaseObject* Holder = FindByID(OnTable ? *FSchema.Tables() : *FSchema.Views(), ID);
        if (!Holder || IsNull(pcIndexName))
            return;
        FProp->SetParent(Holder->Name());
        FProp->SetParentType(OnTable ? QStringLiteral("Table") : QStringLiteral("View"));
        FProp->SetParentOwner(Holder->Owner());
        FProp->SetOwnerName(FQuery.Field(pcIndexName).AsString());
        SetKind(QStringLiteral("Index"));
        if (auto* Table = dynamic_cast<TBaseTable*>(Holder))
            AppendTo(*Table->Properties());
        else if (auto* View = dynamic_cast<TBaseView*>(Holder))
            AppendTo(*View->Properties());
    }

    // Hands the property to the first object of List whose ID is ID, as
    // OwnerName's property (the object's own name when none is given).
    // Objects outside the three families that carry properties by ID are
    // refused, for the whole step.
    bool AttachByID(TBaseList* List, int ID, const std::optional<QString>& OwnerName,
                    const std::optional<TKind>& KindTexts)
    {
        // The kind texts are set before the search, so they are set even when no object matches.
        if (KindTexts) {
            FProp->SetTypeDesc(KindTexts->TypeDesc);
            FProp->SetOwnerType(KindTexts->OwnerType);
        }
        for (int Index = 0; List && Index < List->Count(); ++Index) {
            TPersistent* Item = List->Items(Index);
            TBaseList* Properties = CarrierProperties(Item);
            // The check runs on every item before its ID is compared. A single item outside the
            // three families therefore throws, even when it is not the one sought.
            if (!Properties)
                throw ESqlqrxError(QStringLiteral("Dont understand this type of object in Ext Properties"));
            auto* Object = dynamic_cast<TBaseObject*>(Item);
            if (Object->ID() != ID)
                continue;
            FProp->SetParentOwner(Object->Owner());
            // With no OwnerName, the object's own name is used, so a property on a schema is named
            // after that schema.
            FProp->SetOwnerName(OwnerName ? *OwnerName : Object->Name());
            AppendTo(*Properties);
            // True lets the caller stop looking, as the principal case does after finding a user.
            return true;
        }
        return false;
    }

    // The move leaves FProp null, so nothing in the row may touch FProp after this call.
    void AppendTo(TBaseList& Properties) { Properties.Add(std::move(FProp)); }

    bool IsNull(int Column) const { return FQuery.Field(Column).IsNull(); }
    int Int(int Column) const { return IsNull(Column) ? 0 : FQuery.Field(Column).AsInteger(); }
    // Passes the field, Default, State and Msg to the loader's NullCheck and returns the result as
    // text.
    QString Text(int Column, TErrorState State, const QString& Msg, const QString& Default) const
    {
        return FLoader.NullCheck(TLoadValue::FromField(FQuery.Field(Column)), Default, State, Msg).toString();
    }
    // Type codes are compared trimmed, and a NULL type reads as empty.
    QString TrimmedType() const { return IsNull(pcType) ? QString() : FQuery.Field(pcType).AsString().trimmed(); }
    QString TrimmedOType() const
    {
        return IsNull(pcOType) ? QString() : FQuery.Field(pcOType).AsString().trimmed();
    }
    // Falls back to the owner name set so far when the object name is NULL.
    QString ObjectName() const { return Text(pcObjectName, esIgnore, QString(), FProp->OwnerName()); }
    // The object holding a sub-object: the parent object's name, else the
    // object's own.
    QString ParentName() const
    {
        if (!IsNull(pcParentName))
            return FQuery.Field(pcParentName).AsString();
        return Text(pcObjectName, esBad, QStringLiteral("Parent is Null in "), FProp->Parent());
    }

    TSQL2005Load& FLoader;
    TSQLSvrSchema& FSchema;
    const DbQuery& FQuery;
    TSQLDatabaseProperties*& FHolder;
    std::unique_ptr<TExtendedProperty> FProp;
};

} // namespace

QStringList TSQL2005Load::ExtendedPropertyQuery()
{
    QStringList Lines{
        QStringLiteral("Select ep.name, ep.value, ep.class,"),
        QStringLiteral("Case When IsNull(po.object_id, 0) = 0 Then ep.major_id Else po.object_id End as object_id,"),
        QStringLiteral("Case When po.type is null Then IsNull(o.type, '') Else po.type End as type, o.name,"),
        QStringLiteral("po.name as parent_name, ddl.name as trigger_name, en.name as event_name, c.name as column_name,"),
        QStringLiteral("p.name as parameter_name, i.name as index_name, o.type as otype,"),
        QStringLiteral("sql_variant_property(ep.value, 'BaseType') as valdatatype"),
        QStringLiteral("From sys.extended_properties ep WITH (NOLOCK)"),
        QStringLiteral("Left Join sys.all_objects o WITH (NOLOCK)"),
        QStringLiteral("On ep.class in (1, 2, 7) And ep.major_id = o.object_id"),
        QStringLiteral("Left Join sys.all_objects po WITH (NOLOCK)"),
        QStringLiteral("On o.parent_object_id = po.object_id"),
        QStringLiteral("Left Join sys.triggers As ddl WITH (NOLOCK)"),
        QStringLiteral("On ep.major_id = ddl.object_id"),
        QStringLiteral("Left Join sys.event_notifications As en WITH (NOLOCK)"),
        QStringLiteral("On ep.major_id = en.object_id"),
        QStringLiteral("Left Join sys.all_columns As c WITH (NOLOCK)"),
        QStringLiteral("On ep.class = 1 And ep.major_id = c.object_id And ep.minor_id = c.column_id"),
        QStringLiteral("Left Join sys.parameters As p WITH (NOLOCK)"),
        QStringLiteral("On ep.class = 2 And ep.major_id = p.object_id And ep.minor_id = p.parameter_id"),
        QStringLiteral("Left Join sys.indexes As i WITH (NOLOCK)"),
        QStringLiteral("On ep.class = 7 And ep.major_id = i.object_id And ep.minor_id = i.index_id"),
        QStringLiteral("Where ep.name <> N'microsoft_database_tools_support'"),
    };
    // If the compare options are of another kind, the cast yields null and the diagram filter is
    // left out.
    const auto* Compare =
        dynamic_cast<const TSQLSvrCompareOptions*>(LoadOptions() ? LoadOptions()->GetCompareOptions() : nullptr);
    // With IgnoreDiagramProperties, every property whose name starts with MS_DiagramPane is
    // dropped by the query.
    if (Compare && Compare->IgnoreDiagramProperties) {
        Lines << QStringLiteral("And ep.name <> N'MS_DiagramPaneCount'")
              << QStringLiteral("And not ep.name like N'MS_DiagramPane%'");
    }
    // The Order By must come after every optional condition, because it closes the statement.
    Lines << QStringLiteral("Order By ep.class, type, object_id");
    return Lines;
}

bool TSQL2005Load::LoadExtendedProperties()
{
    // The property carriers include lists only the full schema has, so any other schema kind stops
    // the load with an error.
    auto* Target = dynamic_cast<TSQLSvrSchema*>(&SQLSchema());
    if (!Target)
        throw ESqlqrxError(QStringLiteral("The loader holds no SQL Server 2005 schema"));
    TKindLoad Kind;
    Kind.Caption = PropertiesCaption;
    Kind.Progress = QStringLiteral("Loading Properties");
    Kind.Count = {QStringLiteral("select Count(*) From sys.extended_properties WITH (NOLOCK)")};
    Kind.Select = ExtendedPropertyQuery();

    // Null until the first database-level row creates the holder through the reference each
    // TPropertyRow gets.
    TSQLDatabaseProperties* Holder = nullptr;
    const TKindResult Result = LoadKind(Kind, [this, Target, &Holder](DbQuery& Query) {
        // A property that no branch attached is freed when this temporary is destroyed.
        TPropertyRow(*this, *Target, Query, Holder).Read();
    });
    if (Result == TKindResult::Failed) {
        // The rows not read may hold properties the other side has too:
        // none of those may be planned for dropping. The database holder
        // itself may be missing when the failure came before its rows.
        Target->MarkListIncomplete(lkProperties);
        Target->MarkListIncomplete(*Target->Properties());
    }
    // Returns true both on success and on failure. Only a stopped load returns false.
    return Result != TKindResult::Stopped;
}
