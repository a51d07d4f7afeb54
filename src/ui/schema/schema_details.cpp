#include "ui/schema/schema_details.h"

#include "model/basic_object.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/sqlserver/sql_script_manager.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfSchemaDetails::TfSchemaDetails(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSchemaDetails"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("lDetailsCaption"));
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FCaption->setMargin(8);
    FEditor = new QPlainTextEdit(this);
    FEditor->setObjectName(QStringLiteral("eSQL"));
    FEditor->setAccessibleName(QStringLiteral("SQL text"));
    FEditor->hide();
    layout->addWidget(FCaption);
    layout->addWidget(FEditor, 1);
}

TfSchemaDetails::~TfSchemaDetails() = default;

void TfSchemaDetails::SetScriptMgr(TSchema* Schema, TOptions* Options)
{
    FScriptManager.reset();
    if (dynamic_cast<TSQLSvrBaseSchema*>(Schema)) {
        FScriptManager = std::make_unique<TSQLScriptManager>(Schema, Schema, false);
    } else if (dynamic_cast<TMySQLSchema*>(Schema)) {
        FScriptManager = std::make_unique<TMySQLScriptManager>(Schema, Schema, false);
    } else if (dynamic_cast<TOracleSchema*>(Schema)) {
        FScriptManager = std::make_unique<TOracleScriptManager>(Schema, Schema, false);
    } else {
        return;
    }
    FScriptManager->SetOptions(Options);
    FScriptManager->BasicMode = true;
    FScriptManager->GenScriptMode = gsmDisplay;
    FScriptManager->ScriptHintMode = hmAsComment;
}

void TfSchemaDetails::SetObject(TBasicObject* Object)
{
    FObject = Object;
    FEditor->hide();
    FCaption->setText(Object ? Object->DisplayName() : QString());
    FCaption->show();
}

void TfSchemaDetails::SetQuery(const QString& Text, bool /*AsTextOnly*/)
{
    FCaption->hide();
    FEditor->setPlainText(Text);
    FEditor->show();
}

QString TfSchemaDetails::QueryText() const
{
    return FEditor->toPlainText();
}
