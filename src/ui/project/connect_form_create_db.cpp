/*
 * Runs the new-database step of a connection frame. OpenNewDatabaseDialog builds a hidden
 * TfNewDatabase over the editor window, has the control unit load server defaults into it, and
 * posts WM_SHOW_NEW_DATABASE with the item's identifier, or -1 when there is no item. A dialog
 * result of 1 arms FCreatePending. While it is armed, event takes the create-started and
 * create-done messages for this frame's item, and on done the new database's name goes into the
 * database combo.
 */
#include "ui/project/connect_form.h"

#include "app/run/control_unit.h"
#include "project/connection.h"
#include "project/project_list_item.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/create_db_info.h"
#include "ui/project/new_database.h"

void TfConnectForm::OpenNewDatabaseDialog()
{
    // Each frame keeps only one dialog, so an earlier dialog is closed before the field is pointed
    // at a new one.
    if (FNewDatabase) {
        FNewDatabase->close();
    }
    QWidget* editor = DataSourceForm ? DataSourceForm->window() : window();
    FNewDatabase = new TfNewDatabase(editor);
    FNewDatabase->setVisible(false);
    FNewDatabase->SetDSConnect(DSConnect());
    FNewDatabase->SetProjectListItem(ProjectListItem());
    FNewDatabase->OnSubsResult = [this](QObject* Sender, const QString& Name, int ModalResult) {
        // Only a result of 1 arms the frame for the create messages, and any other result disarms
        // it.
        FCreatePending = ModalResult == 1;
        if (OnSubsResult) {
            OnSubsResult(Sender, Name, ModalResult);
        }
    };
    FNewDatabase->Load();
    if (ControlUnitCommand) {
        ControlUnitCommand(taServerDefaults, ProjectListItem(),
                           {MakeEventRec(etiServerDefaults, QStringLiteral("LoadDefaults"))}, this, FNewDatabase,
                           DSConnect());
    }
    PostToAllForms(MakeMessage(WM_SHOW_NEW_DATABASE, 0, ProjectListItem() != nullptr ? ProjectListItem()->ID : -1));
}

void TfConnectForm::CreateDatabaseDone(int Result, const QString& CreateInfo)
{
    TZarvoDropCombo* database = DatabaseCombo();
    // A failed create, a frame with no database combo, or a request text holding no comma leaves
    // the combo as it is.
    if (Result != 0 || database == nullptr || !CreateInfo.contains(QLatin1Char(','))) {
        return;
    }
    database->setText(CreateInfoDatabaseName(CreateInfo));
    UpdateConnect();
}

bool TfConnectForm::event(QEvent* Event)
{
    const auto type = static_cast<quint32>(Event->type());
    if (type != WM_CREATE_DB_STARTED && type != WM_CREATE_DB_DONE) {
        return QWidget::event(Event);
    }
    const TMessage& message = static_cast<TWindowMessageEvent*>(Event)->Message;
    // Messages that arrive while no create is pending, that name another item, or that come when
    // there is no connection go to the default handling untouched.
    if (!FCreatePending || ProjectListItem() == nullptr || message.LParam != ProjectListItem()->ID ||
        DSConnect() == nullptr) {
        return QWidget::event(Event);
    }
    if (type == WM_CREATE_DB_STARTED) {
        CreateDatabaseStarted();
    } else {
        // The flag is cleared before the done handling, so a second done message for the same item
        // is ignored.
        FCreatePending = false;
        CreateDatabaseDone(static_cast<int>(message.WParam), DSConnect()->FCreateInfo);
    }
    return true;
}
