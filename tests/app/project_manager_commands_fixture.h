/*
 * Shared fixture for tests that drive TfProjectManager's commands without a real tab manager or a
 * user. TCommandTabManager records each command the form sends instead of opening tabs.
 * TQuestionAnswerer closes message dialogs as they appear, using scripted answers.
 * ProjectManagerCommandsTest writes a project list file, plus a small placeholder file for each
 * project, into a temporary home and then opens the form on it, so tests call WriteList before
 * OpenForm. The settings and window message router installed in SetUp stay in place until TearDown
 * has destroyed the form.
 */
#pragma once

#include "app/base_tab_manager.h"
#include "app/project_manager_form.h"
#include "app/project_tree_model.h"
#include "app/window_message_router.h"
#include "core/date_time.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/xml_project_list.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"

#include <QApplication>
#include <QFile>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace project_manager_commands_fixture {

// Records what the project manager asks of the tab manager.
class TCommandTabManager : public TBaseTabManager {
public:
    // One recorded command: the tab type and the list item it was sent for. The item pointer
    // belongs to the form's project list.
    struct TCall {
        TTabType Cmd;
        TProjectListItem* Item;
    };
    // Always returns true, so the form treats every run, edit or duplicate as started.
    bool Command(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject*, const TProjectElements&) override
    {
        Commands.push_back({Cmd, ProjectItem});
        return true;
    }
    // The names of the projects sent with Cmd, in order.
    QStringList NamesOf(TTabType Cmd) const
    {
        QStringList names;
        for (const TCall& call : Commands) {
            if (call.Cmd == Cmd) {
                // Item is dereferenced without a check, so each recorded call is expected to carry
                // an item.
                names << call.Item->ProjectName;
            }
        }
        return names;
    }
    std::vector<TCall> Commands;
};

// Answers every message box that opens and keeps its text.
class TQuestionAnswerer {
public:
    TQuestionAnswerer()
    {
        // The timer fires from any running event loop, including one a modal dialog starts, so
        // dialogs opened inside a form call are answered before that call returns.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { AnswerOpenDialogs(); });
        FTimer.start(5);
    }
    void AnswerOpenDialogs()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* dialog = qobject_cast<TfMsgDialog*>(widget);
            // Dialogs already closing or already answered are skipped, so a dialog still open
            // across two ticks is recorded and answered only once.
            if (!dialog || dialog->Closing() || dialog->HaveResult) {
                continue;
            }
            // The question is kept before answering so tests can check what was asked and in what
            // order.
            Asked << dialog->lMsgDlgInfo->toPlainText();
            int answer = DefaultAnswer;
            // Queued answers are used first, in order. Once they run out, every dialog gets
            // DefaultAnswer, which starts as Yes.
            if (!Answers.empty()) {
                answer = Answers.front();
                Answers.pop_front();
            }
            dialog->SetResult(answer);
        }
    }
    QStringList Asked;
    std::deque<int> Answers;
    int DefaultAnswer = mrDlgYes;

private:
    QTimer FTimer;
};

// One project to write: name, type, source, target, group ID, and whether its check box is ticked.
struct TListProject {
    const char* Name;
    TProjectType Type;
    const char* Source;
    const char* Target;
    int GroupID;
    bool Checked;
};

// A project manager over a list file of the test's projects, each with a
// project file in the temporary projects folder.
class ProjectManagerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The projects folder is the temporary home, so the project files written there count as
        // lying inside it.
        Settings.ProjectFolder = Home.Path();
        SetGlobalSystemSettings(&Settings);
        SetWindowMessageRouter(&Router);
    }
    void TearDown() override
    {
        // The form is destroyed before the router and settings it uses are removed.
        Form.reset();
        SetWindowMessageRouter(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    QString ListFile() const { return Home.Path() + QStringLiteral("SZSS_ProjectList.xml"); }
    QString FileOf(const char* Name) const { return Home.Path() + QString::fromLatin1(Name) + QStringLiteral(".rqx"); }

    // Groups 0 "(Default)", 1 "Alpha", 2 "Beta" and 3 "Empty", then the projects.
    void WriteList(const std::vector<TListProject>& Projects, bool GroupsOn = true)
    {
        TProjectList list;
        TProjectGroups groups;
        TServerList servers;
        // The default group gets ID 0 explicitly. The other three take the IDs that Add hands out,
        // which the tests use as 1, 2 and 3.
        TProjectGroup* standard = groups.Add();
        standard->GroupID = 0;
        standard->GroupName = QStringLiteral("(Default)");
        for (const char* name : {"Alpha", "Beta", "Empty"}) {
            groups.Add()->GroupName = QString::fromLatin1(name);
        }
        for (const TListProject& spec : Projects) {
            TProjectListItem* item = list.Add();
            item->ProjectName = QString::fromLatin1(spec.Name);
            item->ProjectType = spec.Type;
            item->Source = QString::fromLatin1(spec.Source);
            item->Target = QString::fromLatin1(spec.Target);
            item->ProjectGroupID = spec.GroupID;
            item->Selected = spec.Checked;
            item->ProjectFilename = FileOf(spec.Name);
            item->SetLastSaved(DateTimeNow());
            // Runs go straight to the tab manager, with no password asked.
            item->SetAskSrcPassword(false);
            item->SetAskTgtPassword(false);
            // Each project gets a real file, so tests can check which files a delete removes.
            QFile file(item->ProjectFilename);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<Project/>");
        }
        // With GroupsOn false the tree shows a flat list without group rows.
        list.ProjectSettings()->SetGroupsOn(GroupsOn);
        list.ProjectSettings()->SortValue = 2;
        TXMLProjectList file;
        file.SetFilename(ListFile());
        ASSERT_TRUE(file.Save(&list, &groups, &servers));
    }

    void OpenForm()
    {
        Form = std::make_unique<TfProjectManager>(&Tabs);
        Form->LoadList(ListFile());
        Form->resize(900, 500);
        Form->show();
    }

    TProjectListItem* Item(const char* Name) const
    {
        // Returns null once the project has left the list, which the delete tests use to see that
        // it was removed.
        return Form->ProjectList().FindByName(QString::fromLatin1(Name));
    }
    void Focus(const char* Name) const
    {
        // Moving the tree's current index is how tests choose the row that focus-driven commands
        // act on.
        Form->Tree()->setCurrentIndex(Form->TreeModel().IndexOfItem(Item(Name)));
    }
    QModelIndex GroupRow(const char* Name) const
    {
        // Returns an invalid index when no top-level row carries that group name.
        for (int r = 0; r < Form->TreeModel().rowCount(); ++r) {
            const QModelIndex row = Form->TreeModel().index(r, 0);
            if (Form->TreeModel().GroupAt(row)->GroupName == QString::fromLatin1(Name)) {
                return row;
            }
        }
        return {};
    }
    QStringList ListedNames() const
    {
        QStringList names;
        for (int i = 0; i < Form->ProjectList().Count(); ++i) {
            names << Form->ProjectList().GetItem(i)->ProjectName;
        }
        // Sorted, so comparisons do not depend on the tree's sort order.
        names.sort();
        return names;
    }
    static bool NoteShown(const QString& Text)
    {
        const std::vector<TClearPanel*>& notes = ShownNotes();
        // True when any note panel on screen shows exactly Text.
        return std::any_of(notes.begin(), notes.end(), [&](const TClearPanel* Note) { return Note->Msg() == Text; });
    }

    TTempHome Home;
    TSystemSettings Settings;
    TWidgetMessageRouter Router;
    TCommandTabManager Tabs;
    std::unique_ptr<TfProjectManager> Form;
};

} // namespace project_manager_commands_fixture
