#pragma once

// What the connection panel and frame tests share: a run control that only
// records what it is asked, a router that records the window messages, and
// the smallest server frame over the frame base.

#include "app/run/callback_invoke.h"
#include "app/run/control_unit.h"
#include "project/connection.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/connect_form.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_info.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace connect_test_support {

// One request the run control was given.
struct TRecordedCommand {
    TCUAction Action = taTestConnect;
    TProjectListItem* Item = nullptr;
    QList<TEventRec> Events;
    QPointer<QObject> Applier;
    QPointer<QObject> Caller;
    TBaseConnection* Connection = nullptr;
};

// Stands in for the run control behind its command entry while it lives:
// records each request and starts nothing. Answer then calls the request's
// callback by name, as a worker does on the main thread.
class TRecordingRunControl {
public:
    TRecordingRunControl()
        : FPrevious(ControlUnitCommand)
    {
        ControlUnitCommand = [this](TCUAction Action, TProjectListItem* Item, const QList<TEventRec>& Events,
                                    QObject* Applier, QObject* Caller, TBaseConnection* Connection) {
            Commands.push_back({Action, Item, Events, Applier, Caller, Connection});
            return Starts;
        };
    }
    ~TRecordingRunControl() { ControlUnitCommand = FPrevious; }
    TRecordingRunControl(const TRecordingRunControl&) = delete;
    TRecordingRunControl& operator=(const TRecordingRunControl&) = delete;

    // A connection test's answer to request Index.
    bool AnswerConnect(size_t Index, TConnectStatus Status, const QString& Msg)
    {
        const TRecordedCommand& command = Commands.at(Index);
        QObject* applier = command.Applier;
        TConnectStatus status = Status;
        QString msg = Msg;
        return Call(command, {&applier, &status, &msg});
    }
    // A list request's answer to request Index.
    bool AnswerList(size_t Index, const QString& List, TConnectStatus Status)
    {
        const TRecordedCommand& command = Commands.at(Index);
        QObject* applier = command.Applier;
        QString list = List;
        TConnectStatus status = Status;
        return Call(command, {&applier, &list, &status});
    }

    // A load's final answer to request Index (a schema name list, say),
    // with the side of the request's connection.
    bool AnswerLoad(size_t Index, TPersistent* NewItem, TRunStatus Status, const QString& Msg)
    {
        const TRecordedCommand& command = Commands.at(Index);
        int itemId = command.Item ? command.Item->ID : -1;
        TPersistent* newItem = NewItem;
        TConnectSide side = command.Connection && command.Connection->FIsTarget ? csiTarget : csiSource;
        TRunStatus status = Status;
        QString msg = Msg;
        TErrorState state = esNone;
        return Call(command, {&itemId, &newItem, &side, &status, &msg, &state});
    }

    std::vector<TRecordedCommand> Commands;
    bool Starts = true;

private:
    static bool Call(const TRecordedCommand& Command, std::initializer_list<void*> Args)
    {
        if (!Command.Caller || Command.Events.isEmpty()) {
            return false;
        }
        const QMetaMethod method =
            FindCallback(Command.Caller, Command.Events.first().EventName.toUtf8(), int(Args.size()));
        return InvokeCallback(Command.Caller, method, Args);
    }

    TControlUnitCommand FPrevious;
};

// Records the window messages while it lives.
class TMessageRecorder : public TWindowMessageRouter {
public:
    TMessageRecorder() { SetWindowMessageRouter(this); }
    ~TMessageRecorder() override { SetWindowMessageRouter(nullptr); }
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    int Broadcast(TMessage& Message, bool Post) override
    {
        Messages.push_back(Message);
        Posted.push_back(Post);
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    int Count(quint32 Msg) const
    {
        int count = 0;
        for (const TMessage& message : Messages) {
            count += message.Msg == Msg ? 1 : 0;
        }
        return count;
    }

    std::vector<TMessage> Messages;
    std::vector<bool> Posted;
};

// The least server frame: server, user and database fields over the
// working connection, and an error label for the short text of an error.
class TTestServerConnect : public TfConnectForm {
public:
    TTestServerConnect(std::optional<TServerClass> AServerClass, QWidget* Parent)
        : TfConnectForm(Parent)
        , FServerClass(AServerClass)
    {
        auto* form = new QFormLayout(this);
        cbServer = new TZarvoDropCombo(this);
        cbServer->setObjectName(QStringLiteral("cbServer"));
        eUser = new QLineEdit(this);
        eUser->setObjectName(QStringLiteral("eUser"));
        cbDatabase = new TZarvoDropCombo(this);
        cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
        lError = new QLabel(this);
        lError->setObjectName(QStringLiteral("lError"));
        lError->setVisible(false);
        form->addRow(QStringLiteral("Server"), cbServer);
        form->addRow(QStringLiteral("User name"), eUser);
        form->addRow(QStringLiteral("Database"), cbDatabase);
        form->addRow(lError);
        AddDrop(true);
        cbServer->SetDropDownPanel(DropPanels()->ServerDropDownPanel);
        cbDatabase->SetDropDownPanel(DropPanels()->DBDropDownPanel);
    }

    void SetConnectError(const QString& Value) override
    {
        TfConnectForm::SetConnectError(Value);
        if (Value == QStringLiteral("**STARTUP**")) {
            lError->clear();
            return;
        }
        lError->setText(Value.section(QLatin1Char('|'), 0, 0));
        StartErrorTimer(lError);
    }
    void UpdateServerItem(TServerListItem* Item) override
    {
        Item->ServerName = cbServer->text();
        Item->UserName = eUser->text();
        Item->DatabaseName = cbDatabase->text();
        ++UpdatedItems;
    }
    QString GetServerText() const override { return cbServer->text(); }
    QString GetDatabaseText() const override { return cbDatabase->text(); }
    std::optional<TServerClass> ServerClass() const override { return FServerClass; }
    void RefreshData() override
    {
        cbServer->setText(DSConnect()->ServerName());
        eUser->setText(DSConnect()->UserName());
        cbDatabase->setText(DSConnect()->Database());
        ++Refreshed;
    }
    void UpdateConnect() override
    {
        DSConnect()->SetServerName(cbServer->text());
        DSConnect()->SetUserName(eUser->text());
        DSConnect()->SetDatabase(cbDatabase->text());
    }
    void UpdateServerItemInfo() override
    {
        if (const TServerListItem* item = ServerListInfo()->ActiveServerItem()) {
            cbServer->setText(item->ServerName);
        }
    }
    bool ValidateDetails() override { return !cbServer->text().trimmed().isEmpty(); }
    TZarvoDropCombo* DatabaseCombo() const override { return cbDatabase; }

    TZarvoDropCombo* cbServer = nullptr;
    QLineEdit* eUser = nullptr;
    TZarvoDropCombo* cbDatabase = nullptr;
    QLabel* lError = nullptr;
    int Refreshed = 0;
    int UpdatedItems = 0;

private:
    std::optional<TServerClass> FServerClass;
};

// The server class a frame of Type shows.
inline std::optional<TServerClass> TestServerClass(TConnectType Type)
{
    switch (Type) {
    case TConnectType::ctSQLServer:
        return scSQLServer;
    case TConnectType::ctOracle:
        return scOracle;
    case TConnectType::ctMySQL:
        return scMySQL;
    default:
        return std::nullopt;
    }
}

} // namespace connect_test_support
