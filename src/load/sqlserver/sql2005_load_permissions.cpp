/*
 * Loads the database permissions of a SQL Server catalog and hangs each one on the permission list
 * of the loaded object it protects. PermissionQuery builds a single ordered statement.
 * LoadPermissions passes each row to a handler that reads the action, grantee, grant state and ID,
 * then picks a target list from the row's class and, for objects, from the object's type code.
 * PermissionsOf and FindHolder turn a list and an ID into the permission list of a matching item.
 * Rows whose securable was not loaded are dropped, and a failed read marks the schema's permission
 * list incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/general_definition.h"
#include "model/list_kind.h"
#include "model/sequence.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

namespace {

// Columns of the permission query.
enum PermissionColumn {
    // The enumerators follow the select list of PermissionQuery in order, so reordering either
    // side shifts every column read by index.
    pcClass, pcType, pcState, pcGranteeID, pcGranteeType, pcUser, pcMajorID, pcPrincipalType, pcMinorID,
    pcObjectType, pcViewColumn, pcPermission, pcStateDesc
};

// Serves both as the caption of the load step and as the category of the alerts it raises.
const QString PermissionsList = QStringLiteral("Permissions");

// The permission list of a securable that can hold permissions; nullptr for
// any other object.
TBaseList* PermissionsOf(TBaseObject* Object)
{
    // The three families are tested in this order, and the first cast that succeeds decides the
    // list.
    if (auto* Definition = dynamic_cast<TGeneralDefinition*>(Object))
        return Definition->Permissions();
    if (auto* Sequence = dynamic_cast<TBaseSequence*>(Object))
        return Sequence->Permissions();
    if (auto* Catalog = dynamic_cast<TCatalog*>(Object))
        return Catalog->Permissions();
    return nullptr;
}

// The first object of List with the permission's ID that holds permissions.
TBaseList* FindHolder(const TBaseList* List, int ID)
{
    // A null list yields no holder, and the row is then dropped. FullList gives a null list when
    // the schema is only the base kind.
    if (!List)
        return nullptr;
    // A linear scan. An item with the right ID that holds no permissions is passed over, so a
    // later item with the same ID can still be chosen.
    for (int Index = 0; Index < List->Count(); ++Index) {
        TBaseObject* Item = List->ItemAs<TBaseObject>(Index);
        if (Item && Item->ID() == ID) {
            if (TBaseList* Permissions = PermissionsOf(Item))
                return Permissions;
        }
    }
    return nullptr;
}

// Unlike FindHolder, this returns the first ID match whether or not it can hold permissions. The
// callers cast it or ask it for its list themselves.
TBaseObject* FirstWithID(const TBaseList* List, int ID)
{
    return List ? FindByID(*List, ID) : nullptr;
}

} // namespace

QStringList TSQL2005Load::PermissionQuery()
{
    // The view_column sub-select gives a column name only for a view row (type 'V ') with a
    // positive minor_id, and an empty string otherwise. The second principal join matches only
    // class 4, where major_id is a principal ID.
    QStringList Lines{
        QStringLiteral("Select dp.class, IsNull(dp.type, ''), IsNull(dp.state, ''),"),
        QStringLiteral("dp.grantee_principal_id, IsNull(u.type, ''), IsNull(u.name, '') as user_name,"),
        QStringLiteral("dp.major_id, IsNull(mu.type, '') as muser_type, dp.minor_id,"),
        QStringLiteral("IsNull(o.type, '') as object_type,"),
        QStringLiteral("IsNull(Case When o.type = N'V ' and dp.minor_id > 0 Then (Select c.name From sys.all_columns c "
                       "WITH (NOLOCK) Where c.object_id = dp.major_id And c.column_id = dp.minor_id) Else '' End, '') "
                       "as view_column,"),
        QStringLiteral("dp.permission_name, dp.state_desc"),
        QStringLiteral("From sys.database_permissions dp WITH (NOLOCK)"),
        QStringLiteral("Left Join sys.database_principals u WITH (NOLOCK)"),
        QStringLiteral("On dp.grantee_principal_id = u.principal_id"),
        QStringLiteral("Left Join sys.database_principals mu WITH (NOLOCK)"),
        QStringLiteral("On dp.class = 4 And dp.major_id = mu.principal_id"),
        QStringLiteral("Left Join sys.all_objects o WITH (NOLOCK)"),
        QStringLiteral("On dp.major_id = o.object_id"),
        QStringLiteral("Where dp.major_id >= 0")};
    // If the compare options are of another kind, the cast yields null and the filter is left out.
    const auto* Compare =
        dynamic_cast<const TSQLSvrCompareOptions*>(LoadOptions() ? LoadOptions()->GetCompareOptions() : nullptr);
    // With this option, only rows whose grantee type is one of the three listed codes remain. A
    // grantee with no matching principal reads as '' and is excluded too.
    if (Compare && Compare->IgnoreUserOnlyPermissions)
        Lines << QStringLiteral("      and IsNull(u.type, '')  IN ('A', 'R', 'X')");
    // The Order By must come after every optional condition, because it closes the statement.
    Lines << QStringLiteral("Order By dp.class, o.type, dp.major_id, dp.minor_id");
    return Lines;
}

bool TSQL2005Load::LoadPermissions()
{
    TKindLoad Kind;
    Kind.Caption = PermissionsList;
    Kind.Progress = QStringLiteral("Loading Permissions");
    // The count covers every permission row, including rows the optional filter or the handler
    // later drop, so it only sizes the progress.
    Kind.Count = {QStringLiteral("select Count(*) From sys.database_permissions WITH (NOLOCK)")};
    Kind.Select = PermissionQuery();

    // The handler runs once per row. It builds one permission and either hands it to Holder or
    // lets it be freed at the end of the call.
    const TKindResult Result = LoadKind(Kind, [this](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        // Full is null when the schema is only the base kind. Every list reached through FullList
        // is then absent, and those rows find no holder.
        auto* Full = dynamic_cast<TSQLSvrSchema*>(&Target);
        auto Permission = std::make_unique<TSQL2005Permission>();
        // The action is read first because every later null message names it.
        Permission->ActionName =
            ReadText(Query, pcPermission, QString(), esBad, QStringLiteral("ActionName is Null in Permission")).trimmed();
        const QString Action = Permission->ActionName;
        // Builds each null message with the action put in place of %s. For example, a SELECT row
        // gives "ID is Null in SELECT".
        auto Null = [&Action](const char* Text) { return FormatInvariant(QString::fromLatin1(Text), Action); };
        Permission->User = ReadText(Query, pcUser, QString(), esBad, Null("User is Null in x %s"));
        const QString State = ReadText(Query, pcState, QString(), esBad, Null("pType is Null in %s"));
        // Only the first letter of the state is compared: D is deny, G is grant and W is grant
        // with grant option. Any other state leaves ProtectType as the new permission had it.
        if (State.startsWith(QLatin1Char('D')))
            Permission->ProtectType = TPermission::ptDeny;
        else if (State.startsWith(QLatin1Char('G')))
            Permission->ProtectType = TPermission::ptGrant;
        else if (State.startsWith(QLatin1Char('W')))
            Permission->ProtectType = TPermission::ptGrantWithGrant;
        // The ID starts as major_id, the securable's ID. Class 0 replaces it with the grantee's
        // ID.
        Permission->ID = ReadInt(Query, pcMajorID, 0, esBad, Null("ID is Null in %s"));
        const int Class = ReadInt(Query, pcClass, -1, esBad, Null("pClass is Null in %s"));

        // Holder stays null unless a branch finds a list, and a null Holder drops the row.
        TBaseList* Holder = nullptr;
        // Attach overwrites OwnerClass only when it is given one. It always sets IncludeOwner and
        // looks the ID up in List.
        auto Attach = [&](const TBaseList* List, const QString& OwnerClass, bool IncludeOwner) {
            if (!OwnerClass.isEmpty())
                Permission->OwnerClass = OwnerClass;
            Permission->IncludeOwner = IncludeOwner;
            Holder = FindHolder(List, Permission->ID);
        };
        // Calls one list getter of the full schema, or yields null when the schema is not the full
        // kind.
        auto FullList = [Full](TBaseList* (TSQLSvrSchema::*Get)() const) -> const TBaseList* {
            return Full ? (Full->*Get)() : nullptr;
        };
        switch (Class) {
        // A database-level permission. It is stored on the grantee: a role for grantee types R and
        // A, otherwise a user.
        case 0: {
            Permission->DatabasePermission = true;
            Permission->IncludeOwner = false;
            Permission->ID = ReadInt(Query, pcGranteeID, 0, esBad, Null("ID is Null where pClass=0 in %s"));
            const QString Grantee = ReadText(Query, pcGranteeType, QString(), esIgnore, QString()).trimmed();
            if (Grantee == QLatin1String("R") || Grantee == QLatin1String("A"))
                Attach(Target.Roles(), QString(), false);
            else
                Holder = FindHolder(Target.Users(), Permission->ID);
            break;
        }
        case 1: {
            Permission->OwnerClass = QStringLiteral("OBJECT");
            Permission->IncludeOwner = true;
            const QString Type =
                ReadText(Query, pcObjectType, QString(), esBad, QStringLiteral("oType is Null in Object")).trimmed();
            // Function type codes, aggregate included. A function's permission goes to the
            // function list.
            static const QStringList FunctionTypes{QStringLiteral("AF"), QStringLiteral("TF"), QStringLiteral("FN"),
                                                   QStringLiteral("IF"), QStringLiteral("FS"), QStringLiteral("FT")};
            if (FunctionTypes.contains(Type))
                Holder = FindHolder(Target.Functions(), Permission->ID);
            else if (Type == QLatin1String("SQ"))
                Holder = FindHolder(FullList(&TSQLSvrSchema::Queues), Permission->ID);
            else if (Type == QLatin1String("P") || Type == QLatin1String("PC"))
                Holder = FindHolder(Target.Procedures(), Permission->ID);
            else if (Type == QLatin1String("SO"))
                Holder = FindHolder(Target.Sequences(), Permission->ID);
            else if (Type == QLatin1String("SN"))
                Holder = FindHolder(Target.Synonyms(), Permission->ID);
            else if (Type == QLatin1String("U") || Type == QLatin1String("S")) {
                // A table that was not loaded ends the case with no holder, so the row is dropped.
                auto* Table = dynamic_cast<TBaseTable*>(FirstWithID(Target.Tables(), Permission->ID));
                if (!Table)
                    break;
                // minor_id is the column's position. 0 means the permission covers the whole
                // table.
                const int ColPos = ReadInt(Query, pcMinorID, 0, esBad, QStringLiteral("colpos is Null in "));
                if (ColPos > 0) {
                    const TColumn* Column = ColumnAtPos(*Table, ColPos);
                    if (!Column) {
                        // Kept without its column, the grant or deny would
                        // cover the whole table.
                        AddAlert(FormatInvariant(QStringLiteral("%s %s on column %d of table %s.%s is not loaded: "
                                                                "the column was not loaded"),
                                                 TPermission::ProtectTypeAsString(Permission->ProtectType), Action,
                                                 ColPos, Table->Owner(), Table->Name()),
                                 esWarning, PermissionsList);
                        break;
                    }
                    Permission->Column = Column->ColName();
                }
                // The table's own permission list is used directly, for both whole-table and
                // column permissions.
                Holder = Table->Permissions();
            } else if (Type == QLatin1String("V")) {
                TBaseObject* View = FirstWithID(Target.Views(), Permission->ID);
                if (!View)
                    break;
                // Empty for a permission on the whole view, because of the sub-select's Else
                // branch.
                Permission->Column =
                    ReadText(Query, pcViewColumn, QString(), esBad, QStringLiteral("Column is Null in "));
                Holder = PermissionsOf(View);
            }
            break;
        }
        // The remaining classes each map to one list and an owner-class text. The IncludeOwner
        // argument differs only for TYPE and XML SCHEMA COLLECTION.
        case 3:
            Attach(FullList(&TSQLSvrSchema::Schemas), QStringLiteral("SCHEMA"), false);
            break;
        case 4: {
            Permission->IncludeOwner = false;
            // The principal's type comes from the second principal join, which is filled only for
            // class 4.
            const QString Type = ReadText(Query, pcPrincipalType, QString(), esIgnore, QString()).trimmed();
            if (Type == QLatin1String("R"))
                Attach(Target.Roles(), QStringLiteral("ROLE"), false);
            else if (Type == QLatin1String("A"))
                Attach(Target.Roles(), QStringLiteral("APPLICATION ROLE"), false);
            else
                Attach(Target.Users(), QStringLiteral("USER"), false);
            break;
        }
        case 5:
            Attach(FullList(&TSQLSvrSchema::Assemblies), QStringLiteral("ASSEMBLY"), false);
            break;
        case 6:
            Attach(Target.UDTs(), QStringLiteral("TYPE"), true);
            break;
        case 10:
            Attach(FullList(&TSQLSvrSchema::XMLSchemaCollections), QStringLiteral("XML SCHEMA COLLECTION"), true);
            break;
        case 15:
            Attach(FullList(&TSQLSvrSchema::MessageTypes), QStringLiteral("MESSAGE TYPE"), false);
            break;
        case 16:
            Attach(FullList(&TSQLSvrSchema::Contracts), QStringLiteral("CONTRACT"), false);
            break;
        case 17:
            Attach(FullList(&TSQLSvrSchema::Services), QStringLiteral("SERVICE"), false);
            break;
        case 18:
            Attach(FullList(&TSQLSvrSchema::RemoteServiceBindings), QStringLiteral("REMOTE SERVICE BINDING"), false);
            break;
        case 19:
            Attach(FullList(&TSQLSvrSchema::Routes), QStringLiteral("ROUTE"), false);
            break;
        case 23:
            Attach(Target.Catalogs(), QStringLiteral("FULLTEXT CATALOG"), false);
            break;
        case 24:
            Attach(FullList(&TSQLSvrSchema::SymmetricKeys), QStringLiteral("SYMMETRIC KEY"), false);
            break;
        case 25:
            Attach(FullList(&TSQLSvrSchema::Certificates), QStringLiteral("CERTIFICATE"), false);
            break;
        case 26:
            Attach(FullList(&TSQLSvrSchema::AsymmetricKeys), QStringLiteral("ASYMMETRIC KEY"), false);
            break;
        // Rows of any other class find no holder and are dropped.
        default:
            break;
        }
        // A permission whose securable was not loaded is dropped.
        if (Holder)
            Holder->Add(std::move(Permission));
    });
    // A stopped load returns false. A failed load still returns true and keeps what was read.
    if (Result == TKindResult::Stopped)
        return false;
    if (Result == TKindResult::Failed) {
        // The permissions read so far stay; the rest of the target's must
        // not be taken for missing ones.
        if (Schema())
            Schema()->MarkListIncomplete(lkPermissions);
    }
    return true;
}
