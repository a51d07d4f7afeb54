/*
 * Drives a schema compare form in tests. SetUp adds one project-list item, stores an objects
 * grouping style in that item's compare layout and points the form at the item. Run then hands the
 * item a run project whose compare results come from the builder's group specs, and LoadShown
 * shows and loads the form. The lookup helpers walk either the form's model (the top level plus
 * one level of children) or its full result list. The click helpers send left-button press and
 * release pairs to the grid's viewport or header. TRecordingRouter is the installed message router
 * for as long as it lives and keeps every broadcast, while AnswerDialog polls on a timer until it
 * can click a matching dialog button.
 */
#pragma once

// A schema compare tab over results built in the test, for an item of a
// project list, with the helpers that find its rows and click its cells.

#include "compare_results_builder.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/new_button.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/schema_compare_form.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace schema_compare_tab_fixture {

// Records what is broadcast while installed.
class TRecordingRouter : public TWindowMessageRouter {
public:
    // The object registers itself on construction and passes nullptr on destruction, which is why
    // copying is deleted: a copy's destructor would also pass nullptr while the original is still
    // alive.
    TRecordingRouter() { SetWindowMessageRouter(this); }
    ~TRecordingRouter() override { SetWindowMessageRouter(nullptr); }
    TRecordingRouter(const TRecordingRouter&) = delete;
    TRecordingRouter& operator=(const TRecordingRouter&) = delete;

    // Copies each broadcast into Sent and reports 1 whatever the flag says; the other three routes
    // drop their messages without recording them.
    int Broadcast(TMessage& Message, bool) override
    {
        Sent.push_back(Message);
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    // Messages in the order they were broadcast, for a test to read after the call it is checking.
    std::vector<TMessage> Sent;
};

// Answers the newest dialog over Area with the button Caption, from inside
// the dialog's own loop, after letting Inspect look at it.
inline void AnswerDialog(QWidget* Area, const QString& Caption, std::function<void(TfMsgDialog&)> Inspect = {})
{
    // The lambda runs on the event loop 5 ms later, so it can fire while a modal dialog's own loop
    // blocks the caller; with Area as the context object it is not called if Area is destroyed
    // first.
    QTimer::singleShot(5, Area, [Area, Caption, Inspect] {
        for (TfMsgDialog* dialog : Area->findChildren<TfMsgDialog*>()) {
            // Skips dialogs that are hidden, closing or already answered, so a dialog handled by
            // an earlier call is never clicked again.
            if (!dialog->isVisible() || dialog->Closing() || dialog->HaveResult) {
                continue;
            }
            for (TNewButton* button : dialog->findChildren<TNewButton*>()) {
                // Only a visible button whose text equals Caption exactly counts, and Inspect sees
                // the dialog before the click ends it.
                if (button->isVisible() && button->text() == Caption) {
                    if (Inspect) {
                        Inspect(*dialog);
                    }
                    button->click();
                    return;
                }
            }
        }
        // No ready dialog yet, so this re-arms itself another 5 ms later; it keeps polling with no
        // limit until a button matches or Area goes away.
        AnswerDialog(Area, Caption, Inspect);
    });
}

// Delivers the press and then the release synchronously through sendEvent, with At in Target's own
// coordinates. The release carries NoButton as the buttons held, since none is down once it is
// over.
inline void SendMouse(QWidget* Target, QPoint At, Qt::KeyboardModifiers Modifiers)
{
    const QPointF global = Target->mapToGlobal(QPointF(At));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(At), global, Qt::LeftButton, Qt::LeftButton, Modifiers);
    QCoreApplication::sendEvent(Target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(At), global, Qt::LeftButton, Qt::NoButton, Modifiers);
    QCoreApplication::sendEvent(Target, &release);
}

class SchemaCompareTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FItem = FList.Add();
        FItem->ID = 7;
        FItem->ProjectName = QStringLiteral("Nightly");
        FItem->Source = QStringLiteral("db1:sales");
        FItem->Target = QStringLiteral("db2:sales_copy");
        // The layout is looked up by the item's ID, so the ID must be set before GroupStyle is
        // stored on it.
        FList.SysLayout()->CompareLayoutsList()->GetProjectLayout(FItem->ID)->GroupStyle = gsObjects;
        FForm.CurPMItem = FItem;
        FForm.resize(1100, 700);
    }

    // A new run of the project whose results have these groups.
    void Run(const std::vector<compare_results_builder::TGroupSpec>& Groups)
    {
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        project->SetCompareResults(compare_results_builder::BuildResults(Groups));
        // The project moves into the item, which owns it from here on.
        FItem->SetRunProject(std::move(project));
    }

    void LoadShown()
    {
        // The form is shown before Load, so the later visualRect and mouse events hit widgets that
        // have been laid out.
        FForm.show();
        FForm.Pending(false);
        FForm.Load();
    }

    // The index of the result row of an object named Name, in Column.
    QModelIndex IndexOf(const QString& Name, int Column) const
    {
        const TCompareResultsModel* model = FForm.Model();
        // Searches the root first and then the children of each top-level row, one level deep
        // only; for example, two groups give the parents {root, group 0, group 1}.
        std::vector<QModelIndex> parents = {QModelIndex()};
        for (int g = 0; g < model->rowCount(); ++g) {
            parents.push_back(model->index(g, 0));
        }
        for (const QModelIndex& parent : parents) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex index = model->index(r, Column, parent);
                const TResult* row = model->NodeRecord(index);
                // Matches either side's name, so an object that exists only in the target is found
                // as well; the first match in this search order wins.
                if (row && (row->SourceName == Name || row->TargetName == Name)) {
                    return index;
                }
            }
        }
        // With no match the test is marked failed but carries on with an invalid index.
        ADD_FAILURE() << "no row " << Name.toStdString();
        return {};
    }

    // The record of the object named Name, shown or filtered out.
    TResult& Row(const QString& Name) const
    {
        TResult* found = nullptr;
        // Walks the form's full result list rather than the model, so rows that a filter hides are
        // still found; the first match is kept.
        for (const auto& row : FForm.Rows().ResultList()) {
            if (!found && (row->SourceName == Name || row->TargetName == Name)) {
                found = row.get();
            }
        }
        // This uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_NE(found, nullptr) << "no row " << Name.toStdString();
        return *found;
    }

    bool Selected(const QString& Name) const
    {
        const TResult& row = Row(Name);
        // Also fails the test when the record's Selected flag and its CResult's Selected()
        // disagree.
        EXPECT_EQ(row.Selected, row.CResult->Selected()) << Name.toStdString();
        return row.Selected;
    }

    void Highlight(const QStringList& Names)
    {
        // Clearing first leaves exactly Names selected, each as a whole row picked from column 0.
        FForm.Grid()->selectionModel()->clearSelection();
        for (const QString& name : Names) {
            FForm.Grid()->selectionModel()->select(IndexOf(name, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    void ClickCell(const QString& Name, int Column)
    {
        QTreeView* grid = FForm.Grid();
        const QModelIndex index = IndexOf(Name, Column);
        // A collapsed group hides its child rows, so the parent is expanded and the row scrolled
        // into view before the click lands on the cell's centre.
        if (index.parent().isValid()) {
            grid->expand(index.parent());
        }
        grid->scrollTo(index);
        SendMouse(grid->viewport(), grid->visualRect(index).center(), Qt::NoModifier);
    }

    // A press on the selection column's header, Offset pixels from its edge.
    void ClickSelectHeader(int Offset, Qt::KeyboardModifiers Modifiers)
    {
        QHeaderView* header = FForm.Grid()->header();
        // x is the section's left edge in viewport coordinates plus Offset, and y is the header's
        // middle; a section at 40 with Offset 3 is clicked at x 43.
        const QPoint at(header->sectionViewportPosition(ccSelect) + Offset, header->height() / 2);
        SendMouse(header->viewport(), at, Modifiers);
    }

    // Members are destroyed in reverse order, so the form goes before the list that owns FItem.
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TfSchemaCompare FForm;
};

} // namespace schema_compare_tab_fixture
