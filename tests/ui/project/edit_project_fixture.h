/*
 * Builds a TfEditProject over a temporary project folder, with the test frames and pages that the
 * editor's factories create. The constructor installs settings with autosave off, adds item 77
 * "Sales" as a new project and wires AskUser to log dialog names and return FAnswer. TEditRouter
 * keeps messages sent and posted to the project manager in separate lists. LoadNew loads the item
 * and fills each present side with srv1/db1/sa. Teardown frees the editor, ends notes and runs
 * deferred deletes before it clears the global save list and settings.
 */
#pragma once

// The project editor's fixture: stand-in pages, a router that records the
// messages to the project manager, a temporary project folder and an
// editor over the least server frame.

#include "connect_test_support.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/save_queue.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/edit_project.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace edit_project_fixture {

using namespace connect_test_support;

// The least server frame, which also copies and exchanges its details as
// the real frames do.
class TEditTestFrame : public TTestServerConnect {
public:
    using TTestServerConnect::TTestServerConnect;
    // Writes this frame's typed server, user and database into the other connection and leaves its
    // own connection untouched.
    void CopyConnect(TBaseConnection* TargetConnect) override
    {
        TargetConnect->SetServerName(cbServer->text());
        TargetConnect->SetUserName(eUser->text());
        TargetConnect->SetDatabase(cbDatabase->text());
    }
    // First flushes the frame into its own connection, then exchanges server, user and database
    // with the other connection, then refreshes so the frame shows its new values. For example,
    // srv1 against srv2 ends as srv2 here and srv1 there.
    void SwitchConnect(TBaseConnection* TargetConnect) override
    {
        UpdateConnect();
        TBaseConnection* own = DSConnect();
        const QString server = own->ServerName();
        const QString user = own->UserName();
        const QString database = own->Database();
        own->SetServerName(TargetConnect->ServerName());
        own->SetUserName(TargetConnect->UserName());
        own->SetDatabase(TargetConnect->Database());
        TargetConnect->SetServerName(server);
        TargetConnect->SetUserName(user);
        TargetConnect->SetDatabase(database);
        RefreshData();
    }
};

// A page that records what the editor asks of it.
class TStandInPage : public QWidget, public TProjectEditPage {
public:
    TStandInPage(TEditTabId ATab, QWidget* Parent)
        : QWidget(Parent)
        , Tab(ATab)
    {
    }
    QWidget* PageWidget() override { return this; }
    void Load(TBaseProject* AProject, TProjectListItem*) override
    {
        Project = AProject;
        ++Loads;
    }
    void NowShow() override { ++Shows; }
    void GoSetFocus() override { ++Focuses; }
    // Retargets the page without counting it as a load.
    void UpdateProject(TBaseProject* AProject) override { Project = AProject; }

    TEditTabId Tab;
    TBaseProject* Project = nullptr;
    // The counters record how often the editor loaded, showed or focused this page.
    int Loads = 0;
    int Shows = 0;
    int Focuses = 0;
};

// Records the messages sent to the project manager besides the broadcasts.
class TEditRouter : public TMessageRecorder {
public:
    // Each message is stored as a copy, and the writable message is left as it is.
    void SendToProjectManager(TMessage& Message) override { Sent.push_back(Message); }
    void PostToProjectManager(const TMessage& Message) override { Posted.push_back(Message); }
    std::vector<TMessage> Sent;
    std::vector<TMessage> Posted;
};

class TEditProjectFixture : public ::testing::Test {
protected:
    TEditProjectFixture()
    {
        // The settings are filled and installed before the editor is constructed.
        FSettings.SetMainForm(&FMainForm);
        FSettings.ProjectFolder = FFolder.path() + QLatin1Char('/');
        FSettings.AutoSaveProject = false;
        SetGlobalSystemSettings(&FSettings);
        FMainForm.resize(1100, 700);
        FItem = FList.Add();
        // Routed messages are expected to carry this ID as LParam.
        FItem->ID = 77;
        FItem->ProjectName = QStringLiteral("Sales");
        FItem->IsNew = true;
        FEditor = std::make_unique<TfEditProject>(&FMainForm);
        FEditor->resize(1100, 700);
        // Every connect type yields a TEditTestFrame built over TestServerClass(Type).
        FEditor->SetFrameFactory([](TConnectType Type, QWidget* Parent) -> TfConnectForm* {
            return new TEditTestFrame(TestServerClass(Type), Parent);
        });
        // The editor parents each page; FPages keeps plain pointers to them for PageOf-style
        // checks.
        FEditor->SetPageFactory([this](TEditTabId Tab, QWidget* Parent) -> TProjectEditPage* {
            auto* page = new TStandInPage(Tab, Parent);
            FPages.push_back(page);
            return page;
        });
        // Logs the dialog name and answers FAnswer, which is mrDlgOK unless a case changes it.
        FEditor->AskUser = [this](const QString& Name, const QString&, const QString&, bool) {
            FAsked.push_back(Name);
            return FAnswer;
        };
    }
    ~TEditProjectFixture() override
    {
        // The editor is freed first and deferred deletes run before the global settings and save
        // list are cleared.
        FEditor.reset();
        EndNotes();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSaveList(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    static void EndNotes()
    {
        // Ending a note takes it off the list: end a copy of the list.
        const std::vector<TClearPanel*> notes = ShownNotes();
        for (TClearPanel* note : notes) {
            note->EndDisplay();
        }
    }
    static QStringList Notes()
    {
        QStringList texts;
        // Collects each shown note's message in ShownNotes order.
        for (const TClearPanel* note : ShownNotes()) {
            texts.append(note->Msg());
        }
        return texts;
    }

    // Loads the item as a new project of Type with a complete source (and target).
    void LoadNew(TProjectType Type)
    {
        FItem->ProjectType = Type;
        ASSERT_TRUE(FEditor->Load(FItem, Type, true));
        FillSide(FEditor->Source());
        FillSide(FEditor->Target());
    }
    static void FillSide(TfDataSource* Panel)
    {
        // A missing panel, such as a schema view's target, is skipped, and ActiveUpdate is called
        // only when it is set.
        if (Panel) {
            auto* frame = static_cast<TTestServerConnect*>(Panel->ActiveConnectForm());
            frame->cbServer->setText(QStringLiteral("srv1"));
            frame->cbDatabase->setText(QStringLiteral("db1"));
            frame->eUser->setText(QStringLiteral("sa"));
            if (Panel->ActiveUpdate) {
                Panel->ActiveUpdate();
            }
        }
    }
    // Adds another list item that carries only a name.
    void AddItemNamed(const QString& Name)
    {
        TProjectListItem* other = FList.Add();
        other->ProjectName = Name;
    }
    // The static cast holds because the page factory creates only TStandInPage.
    TStandInPage* PageOf(TEditTabId Tab) const { return static_cast<TStandInPage*>(FEditor->Page(Tab)); }

    QTemporaryDir FFolder;
    TSystemSettings FSettings;
    QWidget FMainForm;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TEditRouter FRouter;
    std::unique_ptr<TfEditProject> FEditor;
    std::vector<TStandInPage*> FPages;
    std::vector<QString> FAsked;
    int FAnswer = mrDlgOK;
};

} // namespace edit_project_fixture
