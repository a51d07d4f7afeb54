/*
 * Loads SQL Server 7.0/2000 views, stored procedures, user functions and triggers from sysobjects
 * and syscomments into the schema. The three code kinds share LoadCode2000, which takes a
 * TCodeKind2000 record. LoadKind runs the object query and hands each row to ReadCodeRow2000. A
 * second query over syscomments, ordered by object id and chunk, is then paired with the filled
 * list by LoadDefinitions. Triggers go row by row instead: ReadTriggerRow2000 fills one trigger,
 * LoadTriggerText fetches its text on a second query kept across rows, and MapTrigger hangs it on
 * its table or view through a cursor that only moves forward.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/encrypted_definition.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"

#include <new>
#include <stdexcept>

// What sets the 7.0/2000 view, procedure and function loaders apart.
struct TCodeKind2000 {
    enum TWhat { View, Procedure, Function };
    TWhat What;
    // The kind's entry in the object filter, and its name in the filter's
    // lists.
    QString Kind;
    QString ListName;
    // The object kind in the header's null alerts.
    QString HeaderKind;
    // Caption names the kind in LoadKind and in load-failure alerts. Progress is the object load's
    // progress text. DefinitionProgress is the progress text of LoadDefinitions, and it also
    // starts that method's null-definition alert.
    QString Caption;
    QString Progress;
    QString DefinitionProgress;
    // The system-flag column of the object query.
    int SystemColumn;
    // The kind's condition on sysobjects.xtype.
    QString XType;
};

namespace {

// The array is indexed by the enum value, so its rows must stay in View, Procedure, Function
// order. SystemColumn follows from the select built in LoadCode2000. The id, name, owner, Quoted
// and AnsiNulls columns take positions 0 to 4. Views add SchemaBound at 5, so systemobject lands
// at 6. Procedures skip SchemaBound, which gives 5. Functions add SchemaBound and xtype, which
// gives 7.
const TCodeKind2000& CodeKind(TCodeKind2000::TWhat What)
{
    static const TCodeKind2000 Kinds[] = {
        {TCodeKind2000::View, StopLoadName(TStopLoadKind::View), QStringLiteral("view"), QStringLiteral("View"),
         QStringLiteral("Views"), QStringLiteral("Views"), QStringLiteral("Loading View Definitions"), 6,
         QStringLiteral("sysobjects.xtype = 'V'")},
        {TCodeKind2000::Procedure, StopLoadName(TStopLoadKind::StoredProcedure), QStringLiteral("stored procedure"),
         QStringLiteral("Stored Procedure"), QStringLiteral("Procedures"), QStringLiteral("Procedures"),
         QStringLiteral("Loading Procedures Definitions"), 5, QStringLiteral("sysobjects.xtype = 'P'")},
        {TCodeKind2000::Function, StopLoadName(TStopLoadKind::Function), QStringLiteral("function"),
         QStringLiteral("User Defined Function"), QStringLiteral("Functions"), QStringLiteral("Loading Functions"),
         QStringLiteral("Functions Definitions"), 7, QStringLiteral("sysobjects.xtype in ('TF', 'FN', 'IF')")},
    };
    return Kinds[What];
}

// The where line of the object and definition queries.
QString CodeWhere(const TCodeKind2000& Code, bool SystemObjects)
{
    // Without system objects, rows with a negative status are dropped; the select reports the same
    // test as its systemobject column.
    QString Line = QStringLiteral("Where ") + Code.XType;
    if (!SystemObjects)
        Line += QStringLiteral(" And sysobjects.status >= 0");
    return Line;
}

// Returns the schema list that ReadCodeRow2000 fills for the kind and that LoadDefinitions then
// walks. It is null only for a value outside the enum, and LoadDefinitions treats a null list as
// empty.
TBaseList* CodeList(const TCodeKind2000& Code, const TSQLSvrBaseSchema& Schema)
{
    switch (Code.What) {
    case TCodeKind2000::View:
        return Schema.Views();
    case TCodeKind2000::Procedure:
        return Schema.Procedures();
    case TCodeKind2000::Function:
        return Schema.Functions();
    }
    return nullptr;
}

// Column 0 of every code and definition query is sysobjects.id; a NULL id reads -1.
int RowID(const DbQuery& Query)
{
    const DbField Field = Query.Field(0);
    return Field.IsNull() ? -1 : Field.AsInteger();
}

// A NULL encrypted flag counts as not encrypted.
bool RowEncrypted(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

} // namespace

bool TSQLLoad::LoadViews()
{
    return LoadCode2000(CodeKind(TCodeKind2000::View));
}

bool TSQLLoad::LoadProcedures()
{
    return LoadCode2000(CodeKind(TCodeKind2000::Procedure));
}

bool TSQLLoad::LoadFunctions()
{
    return LoadCode2000(CodeKind(TCodeKind2000::Function));
}

// SystemObjects sets the status condition in the count, the select and the definition query alike,
// so both passes cover the same objects.
bool TSQLLoad::LoadCode2000(const TCodeKind2000& Code)
{
    const bool SystemObjects = LoadSystemDatabases();
    const QString Where = CodeWhere(Code, SystemObjects);
    TKindLoad Kind;
    Kind.Kind = Code.Kind;
    Kind.Caption = Code.Caption;
    Kind.Progress = Code.Progress;
    Kind.Count = {QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where ") + Code.XType
                  + (SystemObjects ? QString() : QStringLiteral(" and sysobjects.status >= 0")) + QStringLiteral("  ")};
    Kind.Select
        = {QStringLiteral("Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,"),
           QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'ExecIsQuotedIdentOn') as Quoted,"),
           QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'IsAnsiNullsOn') as AnsiNulls,")};
    // Procedures have no SchemaBound column, which moves every later column one place left (see
    // SystemColumn).
    if (Code.What != TCodeKind2000::Procedure)
        Kind.Select << QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'IsSchemaBound') as SchemaBound,");
    // Only functions read xtype, at column 6, to tell inline, scalar and table functions apart.
    if (Code.What == TCodeKind2000::Function)
        Kind.Select << QStringLiteral("sysobjects.xtype,");
    Kind.Select << QStringLiteral("Case When sysobjects.status < 0 Then 1 Else 0 End as systemobject")
                << QStringLiteral("From dbo.sysobjects WITH (NOLOCK)") << Where;
    Kind.NameColumn = QStringLiteral("sysobjects.name");
    Kind.SchemaColumn = QStringLiteral("User_Name(sysobjects.uid)");
    Kind.ListName = Code.ListName;
    Kind.FilterPrefix = QStringLiteral(" AND ");
    // The object rows and the definition rows both come ordered by sysobjects.id, which is what
    // lets LoadDefinitions pair them in one forward pass.
    Kind.OrderBy = {QStringLiteral("Order by sysobjects.id")};
    Kind.FirstRow = 1;
    Kind.Cadence = 10;

    // Any result but Done ends the load here, before definitions are read, and KindSucceeded turns
    // it into the returned flag.
    const TKindResult Result = LoadKind(Kind, [this, &Code](DbQuery& Query) { ReadCodeRow2000(Code, Query); });
    if (Result != TKindResult::Done)
        return KindSucceeded(Result);

    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        const bool IsFunction = Code.What == TCodeKind2000::Function;
        QStringList Lines;
        // Functions add a constant typeorder column and order by parent_obj first. The id, text
        // and encrypted columns stay at 0, 1 and 2, where LoadDefinitions reads them.
        if (IsFunction)
            Lines << QStringLiteral("Select sysobjects.id, syscomments.text, syscomments.encrypted,")
                  << QStringLiteral("2 As typeorder");
        else
            Lines << QStringLiteral("Select sysobjects.id, syscomments.text, syscomments.encrypted");
        Lines << QStringLiteral("From dbo.sysobjects WITH (NOLOCK)")
              << QStringLiteral("Inner Join dbo.syscomments WITH (NOLOCK)")
              << QStringLiteral("On syscomments.id = sysobjects.id") << Where
              << (IsFunction ? QStringLiteral("Order by sysobjects.parent_obj, sysobjects.id, syscomments.colid")
                             : QStringLiteral("Order by sysobjects.id, syscomments.colid"));
        SetLines(Query, Lines);
        Query.Open();
        // CodeList picks the list this kind just filled, so definitions attach only to objects of
        // this kind.
        return LoadDefinitions(CodeList(Code, SQLSchema()), Code.DefinitionProgress);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, Code.Caption);
        return false;
    }
}

void TSQLLoad::ReadCodeRow2000(const TCodeKind2000& Code, DbQuery& Query)
{
    TSQLSvrBaseSchema& Target = SQLSchema();
    switch (Code.What) {
    case TCodeKind2000::View: {
        auto View = std::make_unique<TSQLView>();
        View->ParentSchema = &Target;
        FillObjectHeader(View.get(), Code.HeaderKind, Code.SystemColumn);
        const QString NullBound
            = FormatInvariant(QStringLiteral("SchemaBound State for View %s is Null"), View->Name());
        // Column 5 is SchemaBound. Only a value of 1 sets the flag, so 0 or the -1 default leaves
        // the view unbound.
        View->SchemaBound = ReadInt(Query, 5, -1, esBad, NullBound) == 1;
        Target.Views()->Add(std::move(View));
        break;
    }
    case TCodeKind2000::Procedure: {
        auto Procedure = std::make_unique<TSQLStoredProcedure>();
        Procedure->ParentSchema = &Target;
        FillObjectHeader(Procedure.get(), Code.HeaderKind, Code.SystemColumn);
        Target.Procedures()->Add(std::move(Procedure));
        break;
    }
    case TCodeKind2000::Function: {
        auto Function = std::make_unique<TSQLUserFunction>();
        Function->ParentSchema = &Target;
        FillObjectHeader(Function.get(), Code.HeaderKind, Code.SystemColumn);
        const QString NullBound = FormatInvariant(
            QStringLiteral("Schema Bound State is Null for User Defined Function %s"), Function->Name());
        Function->SchemaBound = ReadInt(Query, 5, -1, esBad, NullBound) == 1;
        // xtype is a char(2): a shorter code may come padded.
        const QString XType = ReadText(Query, 6, QString(), esIgnore, QString()).trimmed().toUpper();
        // Example: xtype 'IF' gives an inline function and 'FN' a scalar one. Anything else gives
        // a table function; the query admits only 'TF' besides those two, and a NULL reads empty.
        if (XType == QLatin1String("IF"))
            Function->FunctionType = ftInline;
        else if (XType == QLatin1String("FN"))
            Function->FunctionType = ftScalar;
        else
            Function->FunctionType = ftTable;
        Target.Functions()->Add(std::move(Function));
        break;
    }
    }
}

// Walks the list and the open definition query together. For each object it skips rows with lower
// ids, then joins the text of every row carrying its id, in colid order. The list must be in
// ascending id order and the query must sit on its first row. Objects still waiting when the rows
// run out get no definition. Example: rows (7, 'CREATE VIEW v'), (7, ' AS SELECT 1'), (9, ...)
// give object 7 the text 'CREATE VIEW v AS SELECT 1'.
bool TSQLLoad::LoadDefinitions(TBaseList* List, const QString& Progress)
{
    try {
        DbQuery& Query = Q();
        // A null list loads nothing and returns true.
        const int Count = List ? List->Count() : 0;
        for (int Index = 0; Index < Count; ++Index) {
            // Progress is checked every tenth object. A cancel returns false, and definitions
            // already set stay.
            if (Index % 10 == 0 && CancelProcess(Progress, Index, Count))
                return false;
            if (Query.Eof())
                break;
            auto* Object = List->ItemAs<TComplexDefinition>(Index);
            if (!Object)
                continue;
            const int ID = Object->ID();
            // Rows of objects the filter left out come between those of the
            // listed ones.
            while (!Query.Eof() && RowID(Query) < ID)
                Query.Next();
            QString Text;
            bool Encrypted = false;
            for (; !Query.Eof() && RowID(Query) == ID; Query.Next()) {
                // One encrypted row makes the whole object unreadable.
                Encrypted = Encrypted || RowEncrypted(Query, 2);
                // Once a row is encrypted, the text is reset to the placeholder and no later chunk
                // is appended.
                if (Encrypted)
                    Text = EncryptedObjectPlaceholder();
                else
                    Text += ReadText(Query, 1, QString(), esBad,
                                     FormatInvariant(QStringLiteral("%s Definition is Null"), Progress));
            }
            Object->Encrypted = Encrypted;
            // The placeholder is no code to map.
            Object->MappedDef = Encrypted
                ? QString()
                : MapDef(Text, ctSqlSvr, true, IgnoreOwners(), IgnoreAll(), QString(), QString());
            Object->SetDefinition(Text);
            Object->SetHasExtDef(true);
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Definition Load"));
        return false;
    }
}

// Builds the trigger query for LoadKind. Rows come ordered by parent id, then trigger id, so
// MapTrigger can find each parent by only moving its cursor forward.
bool TSQLLoad::LoadTriggers()
{
    const bool SystemObjects = LoadSystemDatabases();
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Trigger);
    Kind.Caption = QStringLiteral("Triggers");
    Kind.Progress = QStringLiteral("Loading Triggers");
    Kind.Count
        = {SystemObjects
               ? QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = 'TR'  ")
               : QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = 'TR' "
                                "and sysobjects.status >= 0  ")};
    // Columns are 0 id, 1 name, 2 owner, 3 Quoted, 4 AnsiNulls, 5 parentid, 6 TableTrigger, 7
    // systemobject, 8 parent name and 9 parent owner. The left join keeps a trigger with no
    // matching parent row, leaving nulls in 8 and 9.
    Kind.Select
        = {QStringLiteral("Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,"),
           QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'ExecIsQuotedIdentOn') as Quoted,"),
           QStringLiteral("OBJECTPROPERTY(sysobjects.id, 'IsAnsiNullsOn') as AnsiNulls,"),
           QStringLiteral("sysobjects.parent_obj as parentid,"),
           QStringLiteral("Case sysobjects.parent_obj When 0 Then Null Else OBJECTPROPERTY(sysobjects.parent_obj, "
                          "'IsTable') End as TableTrigger,"),
           QStringLiteral("Case When sysobjects.status < 0 Then 1 Else 0 End as systemobject,"),
           QStringLiteral("p.name as parent_name, User_Name(p.uid) as parent_owner"),
           QStringLiteral("From dbo.sysobjects WITH (NOLOCK)"),
           QStringLiteral("Left Join dbo.sysobjects p"),
           QStringLiteral("On sysobjects.parent_obj = p.id"),
           SystemObjects ? QStringLiteral("Where sysobjects.xtype = 'TR'")
                         : QStringLiteral("Where sysobjects.xtype = 'TR' And sysobjects.status >= 0")};
    Kind.NameColumn = QStringLiteral("sysobjects.name");
    Kind.SchemaColumn = QStringLiteral("User_Name(sysobjects.uid)");
    Kind.ListName = QStringLiteral("trigger");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    Kind.OrderBy = {QStringLiteral("Order by parentid, sysobjects.id")};
    Kind.FirstRow = 1;
    Kind.Cadence = 10;

    // The text query runs beside the open trigger rows; it is made with the
    // first trigger and freed with the loader's run.
    std::unique_ptr<DbQuery> Text;
    // There is one cursor per parent list, kept across rows. Table triggers and view triggers are
    // each still in parent-id order, so each list is walked once over the whole load.
    int TableCursor = 0;
    int ViewCursor = 0;
    const TKindResult Result
        = LoadKind(Kind, [&](DbQuery& Query) { ReadTriggerRow2000(Query, Text, TableCursor, ViewCursor); });
    return KindSucceeded(Result);
}

void TSQLLoad::ReadTriggerRow2000(DbQuery& Query, std::unique_ptr<DbQuery>& Text, int& TableCursor, int& ViewCursor)
{
    std::unique_ptr<TTrigger> Trigger = std::make_unique<TSQLTrigger>();
    FillObjectHeader(Trigger.get(), QStringLiteral("Trigger"), 7);
    const QString Name = Trigger->Name();
    Trigger->ParentID
        = ReadInt(Query, 5, -1, esBad, FormatInvariant(QStringLiteral("ParentID is Null for Trigger %s"), Name));
    // TableTrigger is 1 for a table parent. A value of 0, or the -1 default for a null, makes this
    // a view trigger.
    Trigger->TriggerOwner
        = ReadInt(Query, 6, -1, esBad, FormatInvariant(QStringLiteral("Trigger Owner is Null for Trigger %s"), Name))
            == 1
        ? toTable
        : toView;
    Trigger->TriggerType = ttSQL;
    Trigger->OwnerOwner
        = ReadText(Query, 9, QString(), esBad, FormatInvariant(QStringLiteral("Owner Owner Trigger %s in NULL"), Name));
    Trigger->OwnerName
        = ReadText(Query, 8, QString(), esBad, FormatInvariant(QStringLiteral("Owner Name Trigger %s in NULL"), Name));
    // The text query is made on the first row and reused for every later trigger.
    if (!Text)
        Text = NewQuery();
    LoadTriggerText(*Trigger, *Text);
    // A trigger whose table or view was not loaded is dropped here.
    MapTrigger(Trigger, Trigger->TriggerOwner == toView ? ViewCursor : TableCursor);
}

// Runs one query per trigger that selects only its syscomments rows, ordered by colid. It joins
// them as LoadDefinitions does, and an encrypted row turns the whole text into the placeholder.
void TSQLLoad::LoadTriggerText(TTrigger& Trigger, DbQuery& Text)
{
    const TQueryCloser Closer(Text);
    Text.Close();
    QStringList Lines{
        QStringLiteral("Select sysobjects.id, syscomments.text, syscomments.encrypted"),
        QStringLiteral("From dbo.sysobjects WITH (NOLOCK)"), QStringLiteral("Inner Join dbo.syscomments WITH (NOLOCK)"),
        QStringLiteral("On syscomments.id = sysobjects.id"), QStringLiteral("Where (sysobjects.xtype = 'TR')")};
    // The status condition matches the trigger select's condition.
    if (!LoadSystemDatabases())
        Lines << QStringLiteral("      And (sysobjects.status >= 0)");
    Lines << FormatInvariant(QStringLiteral("      And (sysobjects.id = %d)"), Trigger.ID())
          << QStringLiteral("Order by sysobjects.parent_obj, sysobjects.id, syscomments.colid");
    SetLines(Text, Lines);
    Text.Open();
    QString Definition;
    bool Encrypted = false;
    for (; !Text.Eof(); Text.Next()) {
        Encrypted = Encrypted || RowEncrypted(Text, 2);
        if (Encrypted)
            Definition = EncryptedObjectPlaceholder();
        else
            Definition += ReadText(Text, 1, QString(), esBad,
                                   FormatInvariant(QStringLiteral("%s Definition is Null"), Trigger.DisplayName()));
    }
    Trigger.Encrypted = Encrypted;
    Trigger.SetDefinition(Definition);
    Trigger.SetHasExtDef(true);
}

// For a database owner, moves the trigger into the DDL trigger list. Otherwise it moves it into
// the trigger list of the table or view whose ID equals ParentID and returns true; if none matches
// it returns false and the trigger stays in the caller's pointer. Cursor passes lower IDs and
// stops on the match, so the next trigger on the same parent finds it at once; the parent list
// must be in ascending ID order. Example: with tables 3, 8, 12 and ParentID 8, cursor stops at 1,
// and a later ParentID 5 meets 8 and returns false.
bool TSQLLoad::MapTrigger(std::unique_ptr<TTrigger>& Trigger, int& Cursor)
{
    try {
        if (!Trigger)
            return false;
        Trigger->OwnerFound = false;
        TSQLSvrBaseSchema& Target = SQLSchema();
        if (Trigger->TriggerOwner == toDB) {
            Trigger->OwnerFound = true;
            Target.DDLTriggers()->Add(std::move(Trigger));
            return true;
        }
        const bool OnTable = Trigger->TriggerOwner == toTable;
        const TBaseList& Parents = OnTable ? *Target.Tables() : *Target.Views();
        for (; Cursor < Parents.Count(); ++Cursor) {
            auto* Parent = Parents.ItemAs<TBaseObject>(Cursor);
            if (!Parent)
                continue;
            if (Parent->ID() > Trigger->ParentID)
                return false;
            if (Parent->ID() != Trigger->ParentID)
                continue;
            TBaseList* Triggers = nullptr;
            if (auto* Table = dynamic_cast<TBaseTable*>(Parent))
                Triggers = Table->Triggers();
            else if (auto* View = dynamic_cast<TBaseView*>(Parent))
                Triggers = View->Triggers();
            // A matched parent that is neither a table nor a view, or that has no trigger list,
            // leaves the trigger unplaced.
            if (!Triggers)
                return false;
            Trigger->SetOwner(Parent->Owner());
            Trigger->OwnerFound = true;
            Triggers->Add(std::move(Trigger));
            return true;
        }
        return false;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Map Triggers"));
        return false;
    }
}
