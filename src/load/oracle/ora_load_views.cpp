// The view steps of the Oracle loader: every view of the visible schemas
// with its query text, object-view details, read-only setting and comment,
// then the column names of the loaded views.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_views.h"

#include <memory>

namespace {

// Positions of the view select.
enum ViewField {
    // Must follow the twelve columns of ViewQueryLines in order. Before 11i the select puts nulls
    // in place of read_only and editioning_view, so the later positions hold.
    vfName, vfOwner, vfLastDdl, vfText, vfOidText, vfTypeOwner, vfType, vfSuperview, vfReadOnly, vfEditioning,
    vfStatus, vfComments
};

// Positions of the view-column select.
enum ViewColumnField { vcOwner, vcTable, vcColumn, vcColumnId, vcHidden };

// Views Oracle makes for its advanced queues.
bool IsQueueViewName(const QString& Name)
{
    // A case-insensitive prefix test, applied to the raw name before quoting.
    return Name.startsWith(QLatin1String("AQ$"), Qt::CaseInsensitive);
}

// Attaches a comment as an extended property whose parent type, owner type and type description
// are all View.
void AddViewComment(TOracleView& View, const QString& Comment)
{
    auto Property = std::make_unique<TOracleExtendedProperty>();
    Property->SetParent(View.Name());
    Property->SetParentOwner(View.Owner());
    Property->SetParentType(QStringLiteral("View"));
    Property->SetOwnerType(QStringLiteral("View"));
    Property->SetTypeDesc(QStringLiteral("View"));
    Property->SetPropValue(Comment);
    View.Properties()->Add(std::move(Property));
}

} // namespace

// Builds the view select. Only views that have an all_objects row of type VIEW are returned, and
// the comment comes from all_tab_comments rows of type VIEW.
QStringList TOracleLoad::ViewQueryLines(TOracleVersion Version) const
{
    QStringList Lines{QStringLiteral("Select vws.view_name, vws.owner, objs.last_ddl_time,"),
        QStringLiteral("vws.text, vws.oid_text, vws.view_type_owner, vws.view_type,"),
        QStringLiteral("vws.superview_name,")};
    Lines << (Version < svo11i ? QStringLiteral("null as read_only, null as editioning_view,")
                               : QStringLiteral("vws.read_only, vws.editioning_view, "));
    Lines << QStringLiteral("objs.status, com.comments") << QStringLiteral("From sys.all_views vws")
          << QStringLiteral("Inner Join sys.all_objects objs") << QStringLiteral("On vws.owner = objs.owner")
          << QStringLiteral("And vws.view_name = objs.object_name") << QStringLiteral("Left Join all_tab_comments com")
          << QStringLiteral("On vws.owner = com.owner") << QStringLiteral("And vws.view_name = com.table_name")
          << QStringLiteral("And com.table_type = 'VIEW'") << QStringLiteral("Where objs.object_type = 'VIEW'");
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("vws.view_name"),
                                              QStringLiteral("vws.owner"), QStringLiteral("view"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("Order By vws.view_name, vws.owner");
    return Lines;
}

// Reads the columns of tables and views alike, filtered only by column and owner. The sort makes
// each object's columns arrive together, in column_id order.
QStringList TOracleLoad::ViewColumnQueryLines() const
{
    QStringList Lines{
        QStringLiteral("SELECT vcols.owner, vcols.table_name, vcols.column_name, vcols.column_id, vcols.hidden_column"),
        QStringLiteral("FROM sys.all_tab_cols vcols")};
    const QString Filter = OraConnect()
        ? OraConnect()->GetColFilterQuery(QStringLiteral("vcols.column_name"), QStringLiteral("vcols.owner"))
        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
    Lines << QStringLiteral("ORDER BY vcols.owner, vcols.table_name, vcols.column_id");
    return Lines;
}

// Each view that does not belong to a queue is read into the schema's view list; the total grows
// by a thousand each time the counter reaches it.
bool TOracleLoad::LoadViews()
{
    return RunKindStep(StopLoadName(TStopLoadKind::View), QStringLiteral("Load Views"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the views into"));
        DbQuery& Query = Q();
        SetLines(Query, ViewQueryLines(OraConnect()->ServerVersion()));
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Views"));
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(true);
            // Queue views are skipped by their AQ$ name prefix or by IsQueueObject, which receives
            // the quoted names.
            if (!IsQueueViewName(Rows.Text(vfName)) && !IsQueueObject(Rows.Name(vfOwner), Rows.Name(vfName)))
                ReadViewRow(Rows, *Target);
            Query.Next();
        }
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}

// Builds one view and hands it to the schema's view list under its display name. Name, owner and
// query text are required and raise their alerts when NULL.
void TOracleLoad::ReadViewRow(TOraStepRows& Rows, TOracleSchema& Target)
{
    auto View = std::make_unique<TOracleView>();
    View->UseOraName = true;
    View->SetName(Rows.Name(vfName, QString(), QStringLiteral("View name is null")));
    View->SetOwner(Rows.Name(vfOwner, QString(), QStringLiteral("View owner is null")));
    View->SetID(View->OraID());
    // Reads the date through Q() at vfLastDdl, so Q() has to be the query that Rows reads.
    ReadModifiedDate(Q(), vfLastDdl, *View);
    View->SetDefinition(Rows.Text(vfText, QString(), QStringLiteral("View definition is null")));
    View->OIDText = Rows.Text(vfOidText);
    // Type owner and type name are read even when NULL, which leaves them empty for a relational
    // view.
    View->TypeOwner = Rows.Name(vfTypeOwner);
    View->TypeName = Rows.Name(vfType);
    View->Superview = Rows.Text(vfSuperview);
    View->IsReadOnly = Rows.Flag(vfReadOnly, QStringLiteral("Y"));
    // A NULL status counts as valid.
    View->Valid = Rows.IsNull(vfStatus) || Rows.Flag(vfStatus, QStringLiteral("VALID"));
    View->SetHasExtDef(true);
    if (!Rows.IsNull(vfComments))
        AddViewComment(*View, Rows.Text(vfComments));
    const QString Key = View->DisplayName();
    Target.Views()->AddDict(Key, std::move(View));
}

// Runs with an empty stop name. The columns of each loaded view are appended in column_id order,
// since the query is sorted that way.
bool TOracleLoad::LoadViewColumns()
{
    return RunKindStep(QString(), QStringLiteral("View Columns"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the view columns into"));
        TBaseList& Views = *Target->Views();
        DbQuery& Query = Q();
        SetLines(Query, ViewColumnQueryLines());
        Query.Open();
        // The total is 500 and never grows, because Advance gets false.
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading View Columns"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            // Hidden columns are Oracle's own (virtual columns of function
            // indexes, dropped columns); a recreated view never names them.
            if (Rows.Text(vcHidden, QStringLiteral("NO")) == QLatin1String("NO")) {
                // The key is the quoted owner and object name joined by a dot, and it is looked up
                // among the loaded views.
                const QString Key = Rows.Name(vcOwner, QString(), QStringLiteral("View col owner  is null")) + u'.'
                    + Rows.Name(vcTable, QString(), QStringLiteral("View view name is null"));
                // The query reads the columns of tables too; only those of
                // a loaded view are kept.
                if (auto* View = dynamic_cast<TOracleView*>(Views.GetDict(Key))) {
                    auto Column = std::make_unique<TOracleColumn>();
                    // Only the column name is set; it is required and raises an alert when NULL.
                    Column->SetColName(Rows.Text(vcColumn, QString(), QStringLiteral("View col name is null")));
                    View->Columns()->Add(std::move(Column));
                }
            }
            // Every row, kept or not, moves the query on.
            Query.Next();
        }
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}
