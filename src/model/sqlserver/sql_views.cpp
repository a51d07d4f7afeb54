/*
 * Each SQL Server view level's constructor calls SetItemClass to name the class its child lists
 * create. A level sets only the lists whose item class differs from its parent, because the parent
 * constructor has already run. TSQLView translates definitions in two passes, the base TransStr
 * and then ConvertCodeFromDialect. It also holds the optional full-text index that the 2005 and
 * later levels expose as a property.
 */
#include "model/sqlserver/sql_views.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/sqlserver/definition_conversion.h"
#include "model/list_helpers.h"
#include "model/sqlserver/sql_fulltext.h"

TSQLView::TSQLView()
{
    SetItemClass(*Permissions(), u"TSQLPermission");
}

TSQLView::~TSQLView() = default;

QString TSQLView::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                           TDataMapList* FuncMapList)
{
    const QString result = TBaseView::TransStr(Value, PropName, ObjClass, FuncMapList);
    // ConvertCodeFromDialect works on the base class's output, not on Value, and gets PropName and
    // ObjClass so it knows which property and source class the text came from.
    return ConvertCodeFromDialect(*this, TSQLCodeKind::View, result, PropName, ObjClass, FuncMapList);
}

QString TSQLView::ScriptClass() const
{
    return QStringLiteral("TSQLSvrViewScript");
}

void TSQLView::SetFullTextIndex(TSQLFullTextIndex* Value)
{
    // The identity check matters because reset with the pointer already held would delete the
    // object the member still points to.
    if (Value != FFullTextIndex.get()) {
        FFullTextIndex.reset(Value);
    }
}

TSQL2005View::TSQL2005View()
{
    SetItemClass(*Indexes(), u"TSQLIndex");
    SetItemClass(*Columns(), u"TSQL2005Column");
    SetItemClass(*Triggers(), u"TSQLTrigger");
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

QString TSQL2005View::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005ViewScript");
}

TSQL2008View::TSQL2008View()
{
    SetItemClass(*Indexes(), u"TSQL2008Index");
    SetItemClass(*Columns(), u"TSQL2008Column");
}

// Only the index class changes here; columns stay TSQL2008Column and triggers TSQLTrigger from the
// parent constructors.
TSQL2012View::TSQL2012View()
{
    SetItemClass(*Indexes(), u"TSQL2012Index");
}

TSQLAzure12View::TSQLAzure12View()
{
    // This class derives from TSQL2005View rather than TSQL2008View, so it sets the 2008 index and
    // column classes itself.
    SetItemClass(*Indexes(), u"TSQL2008Index");
    SetItemClass(*Columns(), u"TSQL2008Column");
}

void RegisterSQLServerViewClasses()
{
    RegisterClass<TSQLView>();
    RegisterClass<TSQL2005View>();
    RegisterClass<TSQLAzureView>();
    RegisterClass<TSQL2008View>();
    RegisterClass<TSQL2012View>();
    RegisterClass<TSQLAzure12View>();
}
