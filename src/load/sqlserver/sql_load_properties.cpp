/*
 * Loads SQL Server 2000 extended properties from sysproperties and attaches each one to the
 * property list of the loaded object it describes. LoadExtendedProperties skips the load when the
 * schema ignores properties, and always does so on 7.0. Otherwise it builds the count and select
 * queries and, for each row, creates a TExtendedProperty and asks PlaceExtendedProperty2000 where
 * it belongs. That method reads the current row through Q() and the position constants, finds the
 * owner by ID in schema lists filled by earlier load steps, and fills the property's owner and
 * parent fields through FillExtendedProperty. It returns the owner's list, or nullptr, in which
 * case the property is discarded.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/database_properties.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/views.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the property query.
constexpr int NamePos = 0;
constexpr int ValuePos = 1;
constexpr int TypePos = 2;
constexpr int XTypePos = 3;
// The oid column holds sysobjects.parent_obj, or the object's own id when parent_obj is null or 0.
// Lookups on this column therefore find the table that owns a constraint or trigger, and the
// object itself otherwise.
constexpr int ParentIDPos = 4;
constexpr int SmallIDPos = 5;
constexpr int ColumnPos = 6;
constexpr int IndexPos = 7;
constexpr int ObjectNamePos = 8;
constexpr int ObjectTypePos = 9;
// The row's own sysobjects.id, which differs from oid for objects that have a parent.
constexpr int ObjectIDPos = 10;

// The property classes of sysproperties.type.
constexpr int DatabaseProperty = 0;
constexpr int TypeProperty = 1;
constexpr int UserProperty = 2;
constexpr int ObjectProperty = 3;
constexpr int ColumnProperty = 4;
constexpr int ParameterProperty = 5;
// The select's joins use these same values: syscolumns is joined for type 4 only on names without
// '@', for type 5 only on names starting with '@', and sysindexes only for type 6.
constexpr int IndexProperty = 6;

// The object kinds of the query's objecttype column.
constexpr int TableOrConstraint = 1;
// These mirror the Case in the select: 'U', 'S', 'C', 'PK', 'UQ' and 'F' give 1, 'V' 2, 'P' 3,
// 'FN', 'IF' and 'TF' 4, 'TR' 5, 'D' 6 and 'R' 7. A row with no sysobjects match gets 0, and an
// unlisted xtype gets NULL.
constexpr int ViewObject = 2;
constexpr int ProcedureObject = 3;
constexpr int FunctionObject = 4;
constexpr int TriggerObject = 5;
constexpr int DefaultObject = 6;
constexpr int RuleObject = 7;

// The extended properties of a loaded object; nullptr for an object that
// carries none.
TBaseList* PropertiesOf(TBaseObject* Object)
{
    // The casts are tried in order (table, general definition, plain SQL object), and the first
    // one that succeeds decides which Properties() is returned.
    if (auto* Table = dynamic_cast<TBaseTable*>(Object))
        return Table->Properties();
    if (auto* Definition = dynamic_cast<TGeneralDefinition*>(Object))
        return Definition->Properties();
    if (auto* Plain = dynamic_cast<TSQLBaseObject*>(Object))
        return Plain->Properties();
    return nullptr;
}

// Returns Default for a NULL column. For example, an xtype outside the select's Case makes
// objecttype NULL, which callers read as -1, and -1 matches no object kind.
int IntOr(const DbQuery& Query, int Index, int Default)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? Default : Field.AsInteger();
}

// A NULL column reads as an empty QString, for example colname on a row whose syscolumns join
// found nothing.
QString TextOr(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? QString() : Field.AsString();
}

// The trigger with ID among the triggers of the tables, then of the views;
// Parent is set to its table or view.
TBaseObject* FindTrigger(const TSQLSvrBaseSchema& Schema, int ID, TBaseObject*& Parent, bool& OnView)
{
    // Tables are searched before views, so a trigger ID present under both is reported on the
    // table, with OnView false. Parent and OnView are left unchanged when nothing matches.
    for (const bool Views : {false, true}) {
        const TBaseList& Owners = Views ? *Schema.Views() : *Schema.Tables();
        for (int Index = 0; Index < Owners.Count(); ++Index) {
            auto* Owner = Owners.ItemAs<TBaseObject>(Index);
            const TBaseList* Triggers = nullptr;
            // Owners that are neither tables nor views, or that have no trigger list, are skipped.
            if (auto* Table = dynamic_cast<TBaseTable*>(Owner))
                Triggers = Table->Triggers();
            else if (auto* View = dynamic_cast<TBaseView*>(Owner))
                Triggers = View->Triggers();
            if (!Triggers)
                continue;
            for (int Item = 0; Item < Triggers->Count(); ++Item) {
                auto* Trigger = Triggers->ItemAs<TBaseObject>(Item);
                if (Trigger && Trigger->ID() == ID) {
                    Parent = Owner;
                    OnView = Views;
                    return Trigger;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

// Linear search for the ID in column Position of the current row; the first match wins. A NULL
// column reads as -1, so it matches only an object whose ID is -1.
TBaseObject* TSQLLoad::FindByIDColumn(const TBaseList& List, int Position)
{
    const int ID = IntOr(Q(), Position, -1);
    for (int Index = 0; Index < List.Count(); ++Index) {
        if (auto* Object = List.ItemAs<TBaseObject>(Index); Object && Object->ID() == ID)
            return Object;
    }
    return nullptr;
}

// Clears the parent fields and TypeDesc so that nothing carries over. With an owner name, the
// owner type becomes Kind and TypeDesc becomes "Type"; with an empty one, the owner type is empty
// too. Callers overwrite fields afterwards to fit the real owner.
void TSQLLoad::FillExtendedProperty(TExtendedProperty& Property, const QString& Kind, const QString& OwnerName,
                                    const QString& ParentOwner)
{
    const DbQuery& Query = Q();
    Property.SetParent(QString());
    Property.SetParentType(QString());
    Property.SetTypeDesc(QString());
    Property.SetParentOwner(ParentOwner);
    Property.SetOwnerName(OwnerName);
    if (!OwnerName.isEmpty()) {
        Property.SetOwnerType(Kind);
        Property.SetTypeDesc(QStringLiteral("Type"));
    } else {
        Property.SetOwnerType(QString());
    }
    // The name is read before the value because the value's error text includes PropName. A NULL
    // column is reported at esBad with a message built from Kind.
    Property.SetPropName(ReadText(Query, NamePos, QString(), esBad,
                                  FormatInvariant(QStringLiteral("%s Extended Property Name is Null"), Kind)));
    // The value is kept as the server holds it: quotes are doubled where
    // SQL is written.
    Property.SetPropValue(ReadText(
        Query, ValuePos, QString(), esBad,
        FormatInvariant(QStringLiteral("%s Extended Property Value for %s is Null"), Kind, Property.PropName())));
}

// Works in two stages on the current row. sysproperties.type picks database, UDT, user, column,
// parameter or index placement. Type 3 breaks out of the first switch to a second switch on
// objecttype. The result is the list that should own Property, or nullptr when the owner was not
// loaded or the kind is unknown.
TBaseList* TSQLLoad::PlaceExtendedProperty2000(TExtendedProperty& Property)
{
    const DbQuery& Query = Q();
    TSQLSvrBaseSchema& Target = SQLSchema();
    const int ObjectType = IntOr(Query, ObjectTypePos, -1);
    // A child of a table or view: the kind and name of the child, with the
    // parent's name, kind and owner.
    const auto FillChild = [&](TBaseObject* Parent, const QString& ParentType, const QString& Kind, int NameColumn) {
        // The child's own name comes from NameColumn (colname or indexname), and the property is
        // stored on the parent's list, not on the child's.
        FillExtendedProperty(Property, Kind, TextOr(Query, NameColumn), Parent->Owner());
        Property.SetParent(Parent->Name());
        Property.SetParentType(ParentType);
        Property.SetParentOwner(Parent->Owner());
        return PropertiesOf(Parent);
    };

    switch (IntOr(Query, TypePos, -1)) {
    case DatabaseProperty: {
        // The database holder is created on the first database-level row and kept at index 0.
        // Later rows reuse it.
        TBaseList& Holders = *Target.Properties();
        if (Holders.Count() == 0)
            Holders.Add(std::make_unique<TSQLDatabaseProperties>());
        auto* Database = Holders.ItemAs<TDatabaseProperties>(0);
        if (!Database)
            return nullptr;
        FillExtendedProperty(Property, QStringLiteral("Database"), QString(), QString());
        return Database->Properties();
    }
    case TypeProperty: {
        // UDTs and users are matched on smallid, not on the oid or id columns.
        TBaseObject* Type = FindByIDColumn(*Target.UDTs(), SmallIDPos);
        if (!Type)
            return nullptr;
        FillExtendedProperty(Property, QStringLiteral("Type"), Type->Name(), QString());
        return PropertiesOf(Type);
    }
    case UserProperty: {
        TBaseObject* User = FindByIDColumn(*Target.Users(), SmallIDPos);
        if (!User)
            return nullptr;
        FillExtendedProperty(Property, QStringLiteral("User"), User->Name(), QString());
        return PropertiesOf(User);
    }
    case ObjectProperty:
        break;
    case ColumnProperty: {
        // Only objecttype 1 and 2 select tables and views. Any other value, including -1, is
        // looked up among functions.
        if (ObjectType == TableOrConstraint) {
            TBaseObject* Table = FindByIDColumn(*Target.Tables(), ParentIDPos);
            return Table ? FillChild(Table, QStringLiteral("Table"), QStringLiteral("Column"), ColumnPos) : nullptr;
        }
        if (ObjectType == ViewObject) {
            TBaseObject* View = FindByIDColumn(*Target.Views(), ParentIDPos);
            return View ? FillChild(View, QStringLiteral("View"), QStringLiteral("Column"), ColumnPos) : nullptr;
        }
        TBaseObject* Function = FindByIDColumn(*Target.Functions(), ParentIDPos);
        return Function ? FillChild(Function, QStringLiteral("Function"), QStringLiteral("Column"), ColumnPos)
                        : nullptr;
    }
    case ParameterProperty: {
        // Any objecttype other than a procedure is treated as a function's parameter. The
        // parameter's name is in colname because the type-5 join takes syscolumns names starting
        // with '@'.
        if (ObjectType == ProcedureObject) {
            TBaseObject* Procedure = FindByIDColumn(*Target.Procedures(), ParentIDPos);
            return Procedure ? FillChild(Procedure, QStringLiteral("Procedure"), QStringLiteral("Parameter"), ColumnPos)
                             : nullptr;
        }
        TBaseObject* Function = FindByIDColumn(*Target.Functions(), ParentIDPos);
        return Function ? FillChild(Function, QStringLiteral("Function"), QStringLiteral("Parameter"), ColumnPos)
                        : nullptr;
    }
    case IndexProperty: {
        // Objecttype 1 means a table's index; any other value is searched among views.
        if (ObjectType == TableOrConstraint) {
            TBaseObject* Table = FindByIDColumn(*Target.Tables(), ParentIDPos);
            return Table ? FillChild(Table, QStringLiteral("Table"), QStringLiteral("Index"), IndexPos) : nullptr;
        }
        TBaseObject* View = FindByIDColumn(*Target.Views(), ParentIDPos);
        return View ? FillChild(View, QStringLiteral("View"), QStringLiteral("Index"), IndexPos) : nullptr;
    }
    default:
        return nullptr;
    }

    // Properties of an object itself.
    switch (ObjectType) {
    // When no table has the oid, functions are tried next. OnTable records which list matched.
    case TableOrConstraint: {
        TBaseObject* Owner = FindByIDColumn(*Target.Tables(), ParentIDPos);
        const bool OnTable = Owner != nullptr;
        if (!Owner)
            Owner = FindByIDColumn(*Target.Functions(), ParentIDPos);
        if (!Owner)
            return nullptr;
        // xtype is a char(2): "U" may come padded.
        const QString XType = TextOr(Query, XTypePos).trimmed().toUpper();
        const QString OwnerKind = OnTable ? QStringLiteral("Table") : QStringLiteral("Function");
        FillExtendedProperty(Property, OwnerKind, Owner->Name(), Owner->Owner());
        // Only a row whose xtype is 'U', found among tables, becomes the table's own property.
        // Rows with 'S', 'C', 'PK', 'UQ' or 'F', and any row matched among functions, are
        // described as constraints named by sysobjects.name.
        if (OnTable && XType == QLatin1String("U"))
            return PropertiesOf(Owner);
        // A constraint: described on its table or function.
        Property.SetParent(Owner->Name());
        Property.SetParentType(OwnerKind);
        Property.SetParentOwner(Owner->Owner());
        Property.SetOwnerName(TextOr(Query, ObjectNamePos));
        Property.SetOwnerType(QStringLiteral("Constraint"));
        // For example, 'PK' gives TypeDesc "Primary Key" with ForeignKey false, 'F' gives "Foreign
        // Key" with true, and 'UQ' or 'C' gives "Constraint".
        if (XType == QLatin1String("PK"))
            Property.SetTypeDesc(QStringLiteral("Primary Key"));
        else if (XType == QLatin1String("F"))
            Property.SetTypeDesc(QStringLiteral("Foreign Key"));
        else
            Property.SetTypeDesc(QStringLiteral("Constraint"));
        Property.SetForeignKey(XType == QLatin1String("F"));
        return PropertiesOf(Owner);
    }
    case ViewObject:
    case ProcedureObject:
    case FunctionObject:
    case DefaultObject:
    case RuleObject: {
        struct TOwnerKind {
            int ObjectType;
            TBaseList* List;
            const char* Name;
        };
        // Each entry pairs an objecttype with its schema list and label. The loop acts only on the
        // entry for ObjectType and uses the label as both owner type and TypeDesc.
        const TOwnerKind Kinds[] = {{ViewObject, Target.Views(), "View"},
                                    {ProcedureObject, Target.Procedures(), "Procedure"},
                                    {FunctionObject, Target.Functions(), "Function"},
                                    {DefaultObject, Target.Defaults(), "Default"},
                                    {RuleObject, Target.Rules(), "Rule"}};
        for (const TOwnerKind& Kind : Kinds) {
            if (Kind.ObjectType != ObjectType)
                continue;
            TBaseObject* Owner = FindByIDColumn(*Kind.List, ParentIDPos);
            if (!Owner)
                return nullptr;
            // With empty arguments this only resets the fields and reads the name and value; the
            // owner fields are set after it.
            FillExtendedProperty(Property, QString(), QString(), QString());
            Property.SetOwnerType(QString::fromLatin1(Kind.Name));
            Property.SetTypeDesc(QString::fromLatin1(Kind.Name));
            Property.SetParentOwner(Owner->Owner());
            Property.SetOwnerName(Owner->Name());
            return PropertiesOf(Owner);
        }
        return nullptr;
    }
    case TriggerObject: {
        TBaseObject* Parent = nullptr;
        bool OnView = false;
        // Triggers are found by the row's own sysobjects.id, because oid holds the trigger's
        // parent table; the parent is returned by the search.
        TBaseObject* Trigger = FindTrigger(Target, IntOr(Query, ObjectIDPos, -1), Parent, OnView);
        if (!Trigger)
            return nullptr;
        FillExtendedProperty(Property, QString(), QString(), QString());
        Property.SetParent(Parent->Name());
        Property.SetParentType(OnView ? QStringLiteral("View") : QStringLiteral("Table"));
        Property.SetParentOwner(Parent->Owner());
        Property.SetOwnerType(QStringLiteral("Trigger"));
        Property.SetTypeDesc(QStringLiteral("Trigger"));
        Property.SetOwnerName(Trigger->Name());
        // The property goes on the trigger's own list, while the parent's name, kind and owner are
        // recorded on the property itself.
        return PropertiesOf(Trigger);
    }
    default:
        return nullptr;
    }
}

// Setting the flag on 7.0 makes this step agree with the flag PrepareSchema2000 may already have
// set.
bool TSQLLoad::LoadExtendedProperties()
{
    // 7.0 has no sysproperties: such a database has no properties to load.
    if (ServerVersion() == sv7)
        SQLSchema().IgnoreExtendedProperties = true;
    // A skipped load returns true, so the step chain continues.
    if (SQLSchema().IgnoreExtendedProperties)
        return true;
    TKindLoad Kind;
    Kind.Caption = QStringLiteral("Extended Properties");
    Kind.Progress = QStringLiteral("Loading Properties");
    Kind.Count = {QStringLiteral("select Count(*) From dbo.sysproperties WITH (NOLOCK) ")};
    // The select's column order must match the position constants, from PropName at 0 to
    // sysobjects.id at 10. Diagram pane properties are filtered out, and rows come ordered by
    // objecttype, then oid, type and id.
    Kind.Select = {
        QStringLiteral("Select sysproperties.name as PropName, sysproperties.value as PropValue, sysproperties.type,"),
        QStringLiteral("sysobjects.xtype, Case IsNull(sysobjects.parent_obj, 0) When 0 Then sysobjects.id Else "
                       "sysobjects.parent_obj End As oid, sysproperties.smallid, syscolumns.name as colname,"),
        QStringLiteral("sysindexes.name as indexname, sysobjects.name as owner,"),
        QStringLiteral("Case When sysobjects.xtype is null Then 0"),
        QStringLiteral("     When sysobjects.xtype in ('U', 'S', 'C', 'PK', 'UQ', 'F') Then 1"),
        QStringLiteral("     When sysobjects.xtype = 'V' Then 2"),
        QStringLiteral("     When sysobjects.xtype = 'P' Then 3"),
        QStringLiteral("     When sysobjects.xtype in ('FN', 'IF', 'TF') Then 4"),
        QStringLiteral("     When sysobjects.xtype = 'TR' Then 5"),
        QStringLiteral("     When sysobjects.xtype = 'D' Then 6"),
        QStringLiteral("     When sysobjects.xtype = 'R' Then 7 End As objecttype, sysobjects.id"),
        QStringLiteral("From dbo.sysproperties WITH (NOLOCK)"),
        QStringLiteral("Left Join dbo.sysobjects WITH (NOLOCK)"),
        QStringLiteral("On sysobjects.id = sysproperties.id"),
        QStringLiteral("Left Join dbo.syscolumns WITH (NOLOCK)"),
        QStringLiteral(
            "On ((sysproperties.type = 4 And Left(syscolumns.name, 1) <> '@') Or (sysproperties.type = 5 And "
            "Left(syscolumns.name, 1) = '@'))"),
        QStringLiteral("And syscolumns.colid = sysproperties.smallid And syscolumns.id = sysobjects.id"),
        QStringLiteral("Left Join dbo.sysindexes WITH (NOLOCK)"),
        QStringLiteral("On sysproperties.type = 6 And sysindexes.id = sysproperties.id And sysindexes.indid = "
                       "sysproperties.smallid"),
        QStringLiteral("Where sysproperties.name <> N'MS_DiagramPaneCount'"),
        QStringLiteral("And not sysproperties.name like N'MS_DiagramPane%'"),
        QStringLiteral("Order By objecttype, oid, sysproperties.type, sysproperties.id")};
    Kind.FirstRow = 1;
    Kind.Cadence = 10;
    // The lambda ignores its DbQuery argument, because PlaceExtendedProperty2000 reads the row
    // through Q().
    return KindSucceeded(LoadKind(Kind, [this](DbQuery&) {
        auto Property = std::make_unique<TExtendedProperty>();
        // A property of an object the load left out goes with it.
        if (TBaseList* Target = PlaceExtendedProperty2000(*Property))
            Target->Add(std::move(Property));
    }));
}
