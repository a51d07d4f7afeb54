/*
 * Loads SQL Server 7.0/2000 users, roles with their members, and object permissions into the
 * schema. Users and roles go through LoadGroupedKind with a per-row callback that returns true
 * only when it adds an object. Permissions are read in two passes. One query over sysprotects is
 * walked alongside tables, views, procedures and functions: whole-object rows become permissions,
 * and table column bitmaps become one permission per column. A view's column bitmap is first kept
 * as a placeholder and replaced in a second pass once the view's column names are read; both
 * passes need each list in rising ID order, as the queries are.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "core/hex_routines.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/general_definition.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"

#include <QHash>

#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Positions of the user query.
enum UserColumn2000 { ucUid, ucUserName, ucLoginName };
// Positions of the role query.
enum RoleColumn2000 { rcRole, rcIsAppRole, rcUserName };
// Positions of the permission query.
enum PermissionColumn2000 {
    // This is the column order of PermissionQuery2000's select list. pcLength holds the bitmap's
    // hex digit count, and pcStatus tells whole-object rows from column rows.
    pcXType, pcID, pcUser, pcAction, pcProtectType, pcLength, pcStatus, pcColumns, pcObjType
};
// Positions of the query of the columns of views with column permissions.
enum ViewColumn2000 { vcID, vcColID, vcColName };

// The status of a permission row on the whole object.
constexpr int ObjectPermission = 1;

// This is the alert list name shared by every permission alert and warning in this file.
const QString PermissionsList = QStringLiteral("Permissions");

QString RowText(const DbQuery& Query, int Index)
{
    // Null reads as empty, so a missing login, user, role or column name becomes the empty string.
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? QString() : Field.AsString();
}

// The column ids of the set bits of a sysprotects column bitmap written as
// hexadecimal digit pairs: bit k, counted from the least significant bit of
// the first byte, stands for column id k; bit 0 is the whole-object flag.
std::vector<int> ColumnIDsOfBitmap(const QString& Hex)
{
    std::vector<int> Result;
    // Only complete digit pairs are read, so an odd trailing digit is ignored. Example: "06" gives
    // bits 00000110; bit 0 is skipped and bits 1 and 2 are set, so the result is {1, 2}. A second
    // pair "01" would add 8.
    for (int Byte = 0; 2 * Byte + 1 < Hex.size(); ++Byte) {
        // The bits of the pair, most significant first.
        const QString Bits = HexDigitToBits(Hex.at(2 * Byte)) + HexDigitToBits(Hex.at(2 * Byte + 1));
        // Bit 0 of the first byte is the whole-object flag, not a column, so it is skipped. In
        // later bytes, bit 0 is column Byte*8.
        for (int Bit = Byte == 0 ? 1 : 0; Bit < 8; ++Bit) {
            if (Bits.at(7 - Bit) == QLatin1Char('1'))
                Result.push_back(Byte * 8 + Bit);
        }
    }
    return Result;
}

// The bitmap of the current row as upper-case digit pairs, left-padded
// with "0" to the length the query reports.
QString BitmapText(const DbQuery& Query)
{
    const DbField Field = Query.Field(pcColumns);
    // A null bitmap becomes an empty string, which the padding below turns into Length zeros.
    QString Hex = Field.IsNull() ? QString() : QString::fromLatin1(Field.AsBytes().toHex().toUpper());
    const int Length = RowInt(Query, pcLength);
    // Length comes from the query as twice the byte length, so a shorter hex string is padded and
    // a longer one is left as it is.
    if (Hex.size() < Length)
        Hex = QString(Length - Hex.size(), QLatin1Char('0')) + Hex;
    return Hex;
}

// The permission list of a table, view, procedure or function.
TBaseList* PermissionsOf(TBaseObject* Object)
{
    // A null Object fails both casts and yields nullptr, as does an object of any other type.
    if (auto* Table = dynamic_cast<TBaseTable*>(Object))
        return Table->Permissions();
    if (auto* Definition = dynamic_cast<TGeneralDefinition*>(Object))
        return Definition->Permissions();
    return nullptr;
}

// The permission lists of the objects of the permission walk, in the
// order of the query's objType: tables, views, procedures, functions.
struct TPermissionHolder {
    // Object and Permissions refer to items owned by the schema's lists; Kind equals the query's
    // objType for that list.
    TBaseObject* Object;
    TBaseList* Permissions;
    int Kind;
};

} // namespace

bool IsFixedDatabaseRole(const QString& Name)
{
    // Names are stored in lower case and the input is lowered, so the match ignores case. The
    // static list is built once.
    static const QStringList Fixed = {QStringLiteral("db_accessadmin"),    QStringLiteral("db_owner"),
                                      QStringLiteral("public"),            QStringLiteral("db_securityadmin"),
                                      QStringLiteral("db_datawriter"),     QStringLiteral("db_ddladmin"),
                                      QStringLiteral("db_denydatareader"), QStringLiteral("db_denydatawriter"),
                                      QStringLiteral("db_backupoperator"), QStringLiteral("db_datareader")};
    return Fixed.contains(Name.toLower());
}

bool TSQLLoad::LoadUsers()
{
    TKindLoad Kind;
    Kind.Caption = QStringLiteral("Users");
    Kind.Progress = QStringLiteral("Loading Users");
    // Count and Select filter alike, so the count covers the rows before the callback's own skips.
    Kind.Count = {QStringLiteral("select Count(*) From dbo.sysusers WITH (NOLOCK) Where sysusers.islogin = 1 And "
                                 "sysusers.hasdbaccess = 1 And sysusers.isaliased = 0 ")};
    Kind.Select = {QStringLiteral("Select users.uid, users.name as username, logins.loginname"),
                   QStringLiteral("From dbo.sysusers users WITH (NOLOCK)"),
                   QStringLiteral("Left Join master.dbo.syslogins logins WITH (NOLOCK)"),
                   QStringLiteral("On users.sid = logins.sid"),
                   QStringLiteral("Where users.islogin = 1 And users.hasdbaccess = 1 And users.isaliased = 0"),
                   QStringLiteral("Order By users.uid")};
    Kind.Cadence = 10;
    return KindSucceeded(LoadGroupedKind(Kind, [this](DbQuery& Query) {
        // Returning false skips the row: the sa login and the guest and sys users are never
        // loaded, compared case-insensitively.
        const QString Login = RowText(Query, ucLoginName);
        const QString Name = RowText(Query, ucUserName);
        if (Login.toLower() == QLatin1String("sa") || Name.toLower() == QLatin1String("guest")
            || Name.toLower() == QLatin1String("sys"))
            return false;
        auto User = std::make_unique<TSQLUser>();
        User->SetID(RowInt(Query, ucUid));
        User->SetName(Name);
        // An orphaned user, whose login is gone from the server, is scripted
        // with a login of its own name.
        User->Login()->SetName(Login.isEmpty() ? Name : Login);
        SQLSchema().Users()->Add(std::move(User));
        return true;
    }));
}

bool TSQLLoad::LoadRoles()
{
    TKindLoad Kind;
    Kind.Caption = QStringLiteral("Roles");
    Kind.Progress = QStringLiteral("Loading Roles");
    // The count includes every role, fixed ones too, which the callback later skips.
    Kind.Count = {QStringLiteral(
        "select Count(*) From dbo.sysusers WITH (NOLOCK) Where sysusers.issqlrole = 1 or sysusers.isapprole = 1 ")};
    // The query yields one row per role and member. The member conditions sit in the ON clause, so
    // a role without members still yields one row with a null user name.
    Kind.Select = {QStringLiteral("Select roles.name as role, roles.isapprole, users.name as username"),
                   QStringLiteral("From dbo.sysusers roles WITH (NOLOCK)"),
                   QStringLiteral("Left Outer Join dbo.sysmembers WITH (NOLOCK)"),
                   QStringLiteral("On roles.uid = sysmembers.groupuid"),
                   QStringLiteral("Left Outer Join dbo.sysusers users WITH (NOLOCK)"),
                   QStringLiteral("On users.uid = sysmembers.memberuid"),
                   QStringLiteral("And users.islogin = 1 And users.hasdbaccess = 1 And users.isaliased = 0"),
                   QStringLiteral("Where roles.issqlrole = 1 or roles.isapprole = 1"),
                   QStringLiteral("Order By roles.uid")};
    Kind.Cadence = 10;
    // Current points at the last role added, now held by the schema's role list. Rows arrive
    // ordered by role uid, so a role's member rows are consecutive, and later rows of the same
    // role only add their member.
    TSQLRole* Current = nullptr;
    // Member names are kept as the catalog gives them: the writers quote
    // them once, when they put them into SQL.
    const auto AddMember = [](TSQLRole& Role, const DbQuery& Query) {
        const QString Member = RowText(Query, rcUserName);
        // The empty name from a memberless role's null user is not added.
        if (!Member.isEmpty())
            Role.Users()->Add(Member);
    };
    return KindSucceeded(LoadGroupedKind(Kind, [&](DbQuery& Query) {
        const QString Name = RowText(Query, rcRole);
        // Fixed roles are skipped before the Current check, so their rows never start or extend a
        // role.
        if (IsFixedDatabaseRole(Name))
            return false;
        // Example: rows (R1, alice), (R1, bob), (R2, null) give R1 with alice and bob, and R2 with
        // no members. Only the first rows of R1 and R2 return true.
        if (Current && Current->Name() == Name) {
            AddMember(*Current, Query);
            return false;
        }
        auto Role = std::make_unique<TSQLRole>();
        Role->SetName(Name);
        Role->AppRole = RowInt(Query, rcIsAppRole) != 0;
        // The catalog never reveals an application role's password; a script
        // that creates the role gives it a generated one.
        if (Role->AppRole)
            Role->GeneratePassword();
        AddMember(*Role, Query);
        Current = Role.get();
        SQLSchema().Roles()->Add(std::move(Role));
        return true;
    }));
}

QStringList TSQLLoad::PermissionQuery2000()
{
    const bool SystemObjects = LoadSystemDatabases();
    // 'S' joins the object types only when system objects are loaded.
    QString Types = QStringLiteral("'TF', 'FN', 'IF','U','V','P','TR'");
    if (SystemObjects)
        Types += QStringLiteral(",'S'");
    // length is the bitmap's hex digit count. status is 1 when the first bitmap byte has bit 0
    // set, or when the bitmap is null because IsNull gives 0x1; otherwise it is 2. objType numbers
    // tables, views, procedures and the rest 0 to 3.
    QStringList Lines{
        QStringLiteral("Select sysobjects.xtype, sysobjects.id,"),
        QStringLiteral("IsNull(User_Name(sysprotects.uid), '') as [user], [action], protecttype, len(columns) * 2 as "
                       "length,"),
        QStringLiteral("Case SubString(IsNull(columns, 0x1), 1, 1) & 1 When null Then 0 When 1 Then 1 Else 2 End as "
                       "status, Convert(image, columns) as columns,"),
        QStringLiteral("Case When sysobjects.xtype in ('U', 'S') Then 0 When sysobjects.xtype = 'V' Then 1 When "
                       "sysobjects.xtype in ('RF', 'P', 'X') Then 2 Else 3 End as objType"),
        QStringLiteral("From dbo.sysprotects WITH (NOLOCK)"),
        QStringLiteral("Inner Join dbo.sysobjects WITH (NOLOCK)"),
        QStringLiteral("On sysprotects.id = sysobjects.id And sysobjects.xtype in (") + Types + QStringLiteral(")"),
        QStringLiteral("Where ((Not sysobjects.xtype in ('U', 'S')) Or OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = "
                       "0)")};
    if (!SystemObjects) {
        Lines << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0")
              << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0");
    }
    // The order by objType, then object id, is what the holder walk in LoadPermissions merges
    // against.
    Lines << QStringLiteral("Order By objType, sysobjects.id, action, protecttype");
    return Lines;
}

QStringList TSQLLoad::ViewColumnPermissionQuery2000()
{
    // This returns every column of each view that has a permission row whose status is not 1,
    // ordered by view id and column id. The second pass uses the rows to map bitmap bits to column
    // names.
    return {QStringLiteral("Select Distinct sysobjects.id, syscolumns.colid, IsNull(syscolumns.name, '') as colname"),
            QStringLiteral("From dbo.sysprotects"),
            QStringLiteral("Inner Join dbo.sysobjects"),
            QStringLiteral("On sysprotects.id = sysobjects.id And sysobjects.xtype = 'V' And sysobjects.status >= 0"),
            QStringLiteral("Inner Join dbo.syscolumns"),
            QStringLiteral("On syscolumns.id = sysobjects.id"),
            QStringLiteral("Where IsNull(SubString(IsNull(columns, 0x1), 1, 1) & 1, 2) <> 1"),
            QStringLiteral("Order By sysobjects.id, syscolumns.colid")};
}

namespace {

// A permission like Source on the column Column.
std::unique_ptr<TSQLPermission> ColumnPermission(const TSQLPermission& Source, const QString& Column)
{
    // IncludeOwner and OwnerClass are not copied, so the new permission keeps their initial
    // values.
    auto Made = std::make_unique<TSQLPermission>();
    Made->User = Source.User;
    Made->Action = Source.Action;
    Made->ActionName = Source.ActionName;
    Made->ProtectType = Source.ProtectType;
    Made->Column = Column;
    return Made;
}

// Whether a permission holds a view's column bitmap still to be expanded.
bool IsPlaceholder(const TSQLPermission& Permission)
{
    // ReadPermissionRow2000 marks a view's unexpanded bitmap with a leading space.
    return Permission.Column.startsWith(QLatin1Char(' '));
}

} // namespace

bool TSQLLoad::LoadPermissions()
{
    TSQLSvrBaseSchema& Target = SQLSchema();
    DbQuery* Query = nullptr;
    try {
        Query = &Q();
        const TQueryCloser Closer(*Query);
        Query->Close();
        // When sysprotects is empty, the load returns true without running either pass.
        SetLines(*Query, {QStringLiteral("select Count(*) From dbo.sysprotects WITH (NOLOCK) ")});
        Query->Open();
        const int Count = CheckedValue(*Query, 0, 0, esBad, QStringLiteral("Count is Null in Permissions")).toInt();
        Query->Close();
        if (Count == 0)
            return true;

        std::vector<TPermissionHolder> Holders;
        // Holders follow this array's order (tables, views, procedures, functions), each list in
        // its own order. An object with no permission list is left out and takes no rows.
        const TBaseList* Lists[] = {Target.Tables(), Target.Views(), Target.Procedures(), Target.Functions()};
        for (int Kind = 0; Kind < 4; ++Kind) {
            for (int Index = 0; Index < Lists[Kind]->Count(); ++Index) {
                auto* Object = Lists[Kind]->ItemAs<TBaseObject>(Index);
                if (TBaseList* Permissions = PermissionsOf(Object))
                    Holders.push_back({Object, Permissions, Kind});
            }
        }
        // Views count twice because the expansion pass walks them again against the same Total.
        // Example: 3 tables, 1 procedure, no functions and 2 views give 3+1+0+4-2 = 6.
        const int Total = Target.Tables()->Count() + Target.Procedures()->Count() + Target.Functions()->Count()
            + 2 * Target.Views()->Count() - 2;

        SetLines(*Query, PermissionQuery2000());
        Query->Open();
        int Sequence = 0;
        // Sequence ends at the number of holders walked; the expansion pass adds its own index to
        // it when reporting progress.
        for (; Sequence < static_cast<int>(Holders.size()); ++Sequence) {
            if (Sequence % 10 == 0 && CancelProcess(QStringLiteral("Loading Permissions"), Sequence, Total))
                return false;
            if (Query->Eof())
                break;
            const TPermissionHolder& Holder = Holders[Sequence];
            // A row sorts before the holder when its objType is lower, or equal with a smaller id.
            // Such rows belong to objects not among the holders and are skipped.
            const auto Before = [&] {
                const int Kind = RowInt(*Query, pcObjType);
                return Kind < Holder.Kind || (Kind == Holder.Kind && RowInt(*Query, pcID) < Holder.Object->ID());
            };
            while (!Query->Eof() && Before())
                Query->Next();
            while (!Query->Eof() && RowInt(*Query, pcObjType) == Holder.Kind
                   && RowInt(*Query, pcID) == Holder.Object->ID()) {
                ReadPermissionRow2000(*Query, *Holder.Object, *Holder.Permissions, Holder.Kind);
                Query->Next();
            }
        }
        Query->Close();

        // The second pass runs unless the first was cancelled, and only when views exist. A cancel
        // in either pass returns false without marking the list incomplete.
        if (Target.Views()->Count() > 0 && !ExpandViewColumnPermissions2000(*Query, Sequence, Total))
            return false;
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // On failure the permission list is marked incomplete, so a partial list is not taken as
        // the whole.
        AddAlert(LoadFailureText(Error), esBad, PermissionsList);
        Target.MarkListIncomplete(lkPermissions);
        return false;
    }
}

void TSQLLoad::ReadPermissionRow2000(const DbQuery& Query, TBaseObject& Object, TBaseList& Permissions, int Kind)
{
    auto Permission = std::make_unique<TSQLPermission>();
    Permission->User = RowText(Query, pcUser);
    Permission->Action = RowInt(Query, pcAction);
    Permission->ActionName = Permission->ActionAsString();
    Permission->ProtectType = RowInt(Query, pcProtectType);
    // A whole-object row becomes one permission with an owner-qualified OBJECT class; every other
    // row goes through its column bitmap.
    if (RowInt(Query, pcStatus) == ObjectPermission) {
        Permission->IncludeOwner = true;
        Permission->OwnerClass = QStringLiteral("OBJECT");
        Permissions.Add(std::move(Permission));
        return;
    }
    const QString Bitmap = BitmapText(Query);
    // Table bitmaps expand at once into one permission per set bit, with each column found by
    // ColumnAtPos. The row's own permission only serves as the template and is not added. Example:
    // bitmap "06" yields permissions on the columns at ids 1 and 2.
    if (Kind == 0) {
        const auto* Table = dynamic_cast<const TBaseTable*>(&Object);
        for (const int ColumnID : ColumnIDsOfBitmap(Bitmap)) {
            const TColumn* Column = Table ? ColumnAtPos(*Table, ColumnID) : nullptr;
            if (!Column) {
                ColumnNotLoaded2000(*Permission, Object, ColumnID);
                continue;
            }
            Permissions.Add(ColumnPermission(*Permission, Column->ColName()));
        }
        return;
    }
    if (Kind != 1) {
        // Only a view's column names are read to expand a column bitmap:
        // kept as it is, the bitmap would be taken for a column's name.
        AddAlert(FormatInvariant(QStringLiteral("%s %s on columns of %s.%s is not loaded: its columns are not known"),
                                 TPermission::ProtectTypeAsString(Permission->ProtectType), Permission->ActionName,
                                 Object.Owner(), Object.Name()),
                 esWarning, PermissionsList);
        SQLSchema().MarkListIncomplete(lkPermissions);
        return;
    }
    // A view's bitmap is stored behind a leading space as a placeholder.
    // ExpandViewColumnPermissions2000 replaces it once the view's column names are read.
    Permission->Column = QLatin1Char(' ') + Bitmap;
    Permissions.Add(std::move(Permission));
}

// This only warns; unlike the procedure and function case, it leaves the permission list unmarked.
void TSQLLoad::ColumnNotLoaded2000(const TSQLPermission& Permission, const TBaseObject& Object, int ColumnID)
{
    // Kept without its column, the grant or deny would cover the whole
    // object.
    AddAlert(FormatInvariant(QStringLiteral("%s %s on column %d of %s.%s is not loaded: the column was not loaded"),
                             TPermission::ProtectTypeAsString(Permission.ProtectType), Permission.ActionName, ColumnID,
                             Object.Owner(), Object.Name()),
             esWarning, PermissionsList);
}

bool TSQLLoad::ExpandViewColumnPermissions2000(DbQuery& Query, int FirstPassCount, int Total)
{
    // The pass reuses the query LoadPermissions closed and merges its rows with the views in list
    // order, as the first pass does.
    SetLines(Query, ViewColumnPermissionQuery2000());
    Query.Open();
    const TBaseList& Views = *SQLSchema().Views();
    for (int Index = 0; Index < Views.Count(); ++Index) {
        if (Index % 10 == 0 && CancelProcess(QStringLiteral("Loading Permissions"), Index + FirstPassCount, Total))
            return false;
        auto* View = Views.ItemAs<TBaseObject>(Index);
        TBaseList* ViewPermissions = PermissionsOf(View);
        // A null view or one without a permission list is skipped, and the next view's advance
        // loop passes over its column rows.
        if (!ViewPermissions)
            continue;
        while (!Query.Eof() && RowInt(Query, vcID) < View->ID())
            Query.Next();
        // Names maps column id to name for this view only; a repeated id keeps the last name
        // inserted.
        QHash<int, QString> Names;
        while (!Query.Eof() && RowInt(Query, vcID) == View->ID()) {
            Names.insert(RowInt(Query, vcColID), RowText(Query, vcColName));
            Query.Next();
        }
        TBaseList& Permissions = *ViewPermissions;
        // Every placeholder goes, also one whose view gave no column rows:
        // its bitmap is no column name.
        for (int Item = Permissions.Count() - 1; Item >= 0; --Item) {
            // The walk goes backwards so that Delete(Item) moves no unvisited item and the column
            // permissions appended at the end are never revisited as placeholders.
            const auto* Placeholder = Permissions.ItemAs<TSQLPermission>(Item);
            if (!Placeholder || !IsPlaceholder(*Placeholder))
                continue;
            // mid(1) drops the marker space before decoding. A bit whose id has no name only
            // warns; no permission is added for it.
            for (const int ColumnID : ColumnIDsOfBitmap(Placeholder->Column.mid(1))) {
                const auto Found = Names.constFind(ColumnID);
                if (Found == Names.constEnd())
                    ColumnNotLoaded2000(*Placeholder, *View, ColumnID);
                else
                    Permissions.Add(ColumnPermission(*Placeholder, *Found));
            }
            Permissions.Delete(Item);
        }
    }
    return true;
}
