/*
 * Drives the TfProjectOptions page, which shows a project's option set as a two-column tree from
 * TOptionsTreeModel and edits its values in place. The fixture points the global settings at a
 * temporary folder, rebuilds the TGlobalOptions cache, hosts the page, and replaces its question
 * prompt and file dialog with recorders. Each test makes projects with MakeProject, binds the page
 * with Show, then clicks, types or presses buttons. It checks both the option objects and the text
 * in the tree. Notes collects the messages the page put on screen, which the failure tests read.
 */
#include "ui/project/project_options.h"

#include "core/class_registry.h"
#include "project/connection.h"
#include "project/options/default_option_files.h"
#include "project/options/global_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/new_edit.h"
#include "ui/controls/virtual_edit_tree.h"
#include "ui/project/options_tree_model.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace project_options_test {

// Every published property of A and B alike, nested option groups included.
void ExpectSameOptions(const TPersistent& A, const TPersistent& B, const QString& Path = {})
{
    // Class names are compared first, so a type mismatch stops the check before any property is
    // read. Path builds a dotted name for each failure message: a nested property reads as its
    // group's name, a dot, and its own name.
    ASSERT_EQ(A.ClassName(), B.ClassName()) << Path.toStdString();
    for (const TPropInfo& prop : A.ClassType().Properties()) {
        const QString name = Path + prop.Name();
        // Plain values are compared through GetValue. Class-typed properties recurse, so nested
        // groups are compared field by field rather than by pointer.
        if (prop.Kind() != TPropKind::Class) {
            EXPECT_EQ(prop.GetValue(&A), prop.GetValue(&B)) << name.toStdString();
            continue;
        }
        const TPersistent* a = prop.GetObject(&A);
        const TPersistent* b = prop.GetObject(&B);
        // Both objects must be set, or both null. The recursion runs only when they are set.
        ASSERT_EQ(a == nullptr, b == nullptr) << name.toStdString();
        if (a) {
            ExpectSameOptions(*a, *b, name + u'.');
        }
    }
}

class ProjectOptionsTest : public ::testing::Test {
protected:
    // System settings and the defaults cache are shared by the whole process. The constructor aims
    // them at this test's folder, and the destructor resets them.
    ProjectOptionsTest()
    {
        FSettings.ProjectFolder = FFolder.path() + QLatin1Char('/');
        SetGlobalSystemSettings(&FSettings);
        // A cache of defaults of this test's own folder.
        TGlobalOptions::Free();
        TGlobalOptions::Create();
        FHost.resize(1000, 640);
        auto* layout = new QVBoxLayout(&FHost);
        FPage = new TfProjectOptions(&FHost);
        layout->addWidget(FPage);
        // Records Name|Title|Msg for each question and returns FAnswer. A test can therefore
        // choose the answer and also check what was asked.
        FPage->AskUser = [this](const QString& Name, const QString& Title, const QString& Msg) {
            FAsked.push_back(Name + u'|' + Title + u'|' + Msg);
            return FAnswer;
        };
        // The file dialog returns whatever FChosenFile holds when the button is pressed.
        FPage->AskFileName = [this](bool, const QString&) { return FChosenFile; };
        FHost.show();
        SettleEvents();
    }
    ~ProjectOptionsTest() override
    {
        // Notes still showing are ended first. The page is then deleted before the projects it
        // points into are released.
        const std::vector<TClearPanel*> notes = ShownNotes();
        for (TClearPanel* note : notes) {
            note->EndDisplay();
        }
        FHost.hide();
        delete FPage;
        FProjects.clear();
        // Freeing the cache and clearing the settings pointer leaves no global state for the next
        // test.
        TGlobalOptions::Free();
        SetGlobalSystemSettings(nullptr);
    }

    // A project of Type between two servers of the connection classes given,
    // with the option set of the pair.
    TBaseProject* MakeProject(TProjectType Type, const QString& Source, const QString& Target)
    {
        std::unique_ptr<TBaseProject> project;
        EXPECT_EQ(CreateProjectOfType(nullptr, Type, project), ProjectOpened);
        project->SetProjectType(Type);
        project->SetSourceType(Source);
        // Only a compare project has a target type; for other projects, Target is not used.
        if (auto* compare = dynamic_cast<TSchemaCompareProject*>(project.get())) {
            compare->SetTargetType(Target);
        }
        // Runs after the types are set, because the option set follows the connection pair: two
        // TOracleConnection sides give otOraComp.
        project->CreateOptions();
        // Projects stay in FProjects until the fixture ends, so the page's pointers into them stay
        // valid for the whole test.
        FProjects.push_back(std::move(project));
        return FProjects.back().get();
    }
    TBaseProject* MakeSqlServerProject(TProjectType Type)
    {
        return MakeProject(Type, QStringLiteral("TSQLConnection"), QStringLiteral("TSQLConnection"));
    }
    // Binds the page to Project and shows it as the editor does.
    void Show(TBaseProject* Project)
    {
        FPage->Load(Project, nullptr);
        FPage->NowShow();
        SettleEvents();
    }

    TOptionsTreeModel& Model() const { return *FPage->Model(); }
    // FindOption looks a row up by option name, not by caption. ConnectionTimeout, for example, is
    // shown as Connection Timeout.
    QModelIndex Row(const QString& Name) const { return Model().FindOption(Name); }
    // Column 1 holds the value text the tree shows.
    QString Value(const QString& Name) const { return Row(Name).siblingAtColumn(1).data().toString(); }
    QStringList TopCaptions() const
    {
        QStringList captions;
        for (int row = 0; row < Model().rowCount(); ++row) {
            captions.append(Model().index(row, 0).data().toString());
        }
        return captions;
    }
    // Scrolls the value cell into view first, so its centre lies on the viewport. The move, press
    // and release then reach the viewport as a real click would.
    void ClickValue(const QString& Name)
    {
        const QModelIndex value = Row(Name).siblingAtColumn(1);
        FPage->Tree()->scrollTo(value);
        SettleEvents();
        const QPoint at = FPage->Tree()->visualRect(value).center();
        QWidget& viewport = *FPage->Tree()->viewport();
        SendMouse(viewport, QEvent::MouseMove, at);
        SendMouse(viewport, QEvent::MouseButtonPress, at);
        SendMouse(viewport, QEvent::MouseButtonRelease, at);
        SettleEvents();
    }
    // Types Text into the text editor the value click opened and closes it.
    void TypeIntoEditor(const QString& Name, const QString& Text)
    {
        ClickValue(Name);
        // A click on a number or text value opens the text edit panel, titled Edit followed by the
        // option name.
        ASSERT_TRUE(FPage->TextEditPanel()->isVisible()) << Name.toStdString();
        EXPECT_EQ(FPage->TextEditTitle()->text(), QStringLiteral("Edit ") + Name);
        FPage->TextEditor()->setPlainText(Text);
        // Closing through ClosePop(true, false) stores the typed text, as the checks after each
        // call of this helper show.
        FPage->TextEditPanel()->ClosePop(true, false);
        SettleEvents();
    }
    // Static, because it reads the notes shown anywhere, not through the page.
    static QStringList Notes()
    {
        QStringList texts;
        for (const TClearPanel* note : ShownNotes()) {
            texts.append(note->Msg());
        }
        return texts;
    }
    QString FilePath(const QString& Name) const { return FFolder.filePath(Name); }
    void SaveTo(const QString& File)
    {
        // The file name is set first, so SaveOptions and LoadOptions use it instead of asking for
        // one.
        FPage->SetFileName(File);
        FPage->SaveOptions();
    }
    void LoadFrom(const QString& File)
    {
        FPage->SetFileName(File);
        FPage->LoadOptions();
        SettleEvents();
    }

    QTemporaryDir FFolder;
    TSystemSettings FSettings;
    QWidget FHost;
    TfProjectOptions* FPage = nullptr;
    std::vector<std::unique_ptr<TBaseProject>> FProjects;
    std::vector<QString> FAsked;
    // Defaults to yes, so the make-default question is accepted unless a test changes the answer.
    int FAnswer = mrDlgYes;
    QString FChosenFile;
};

// --- Building the tree ---------------------------------------------------

TEST_F(ProjectOptionsTest, DataCompareShowsOnlyTheGroupsOfItsAllowedList)
{
    TBaseProject* project = MakeSqlServerProject(ptDataCompare);
    // The option set exists on this data compare project even though its group is not shown.
    ASSERT_NE(project->Options()->LoadOptions(), nullptr);
    Show(project);
    EXPECT_EQ(TopCaptions(), QStringList({QStringLiteral("Data Map Options"), QStringLiteral("Data Compare Options"),
                                          QStringLiteral("Data Script Options"),
                                          QStringLiteral("Data Export Options")}));
    // Neither the timeout row nor the options-type row is built for this project type.
    EXPECT_FALSE(Row(QStringLiteral("ConnectionTimeout")).isValid());
    EXPECT_FALSE(Row(QStringLiteral("OptionsType")).isValid());
    // Every group is expanded and its rows point into the project's option objects.
    for (int row = 0; row < Model().rowCount(); ++row) {
        const QModelIndex group = Model().index(row, 0);
        EXPECT_TRUE(FPage->Tree()->isExpanded(group)) << row;
        EXPECT_GT(Model().rowCount(group), 0) << row;
    }
    // A group row's SourceItem is the whole option set. Its child rows point into the nested
    // option object, here DataExportOptions().
    EXPECT_EQ(Model().Display(Row(QStringLiteral("DataExportOptions")))->SourceItem, project->Options());
    EXPECT_EQ(Model().Display(Model().index(0, 0, Row(QStringLiteral("DataExportOptions"))))->SourceItem,
              project->Options()->DataExportOptions());
}

TEST_F(ProjectOptionsTest, SchemaCompareShowsItsLoadCompareAndScriptGroups)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    EXPECT_EQ(TopCaptions(), QStringList({QStringLiteral("Load Options"), QStringLiteral("Table Options"),
                                          QStringLiteral("Compare Options"), QStringLiteral("Script Options")}));
    // Looked up by property name; the caption shown is the spaced form.
    EXPECT_EQ(Row(QStringLiteral("ConnectionTimeout")).data().toString(), QStringLiteral("Connection Timeout"));
}

TEST_F(ProjectOptionsTest, FocusedRowShowsItsHelp)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    const QModelIndex row = Row(QStringLiteral("SlowConnection"));
    FPage->Tree()->setCurrentIndex(row);
    EXPECT_FALSE(FPage->HelpMemo()->toPlainText().isEmpty());
    // The help memo follows the current row and shows its HelpText.
    EXPECT_EQ(FPage->HelpMemo()->toPlainText(), Model().Display(row)->HelpText);
}

TEST_F(ProjectOptionsTest, ValueColumnTakesThirtyFivePercentOfTheTree)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    const int client = FPage->Tree()->viewport()->width();
    // Column 1 is 35% of the viewport width, with integer division rounding down: 801 px gives
    // 280. Column 0 takes the rest, so the two always add up to the width.
    EXPECT_EQ(FPage->Tree()->columnWidth(1), client * 35 / 100);
    EXPECT_EQ(FPage->Tree()->columnWidth(0) + FPage->Tree()->columnWidth(1), client);
}

// --- Changing values -----------------------------------------------------

TEST_F(ProjectOptionsTest, ClickOnAYesNoValueFlipsIt)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    const TBaseLoadOptions* load = project->Options()->LoadOptions();
    // Read before the click, so the flip can be checked in both directions.
    const bool before = load->SlowConnection;
    ClickValue(QStringLiteral("SlowConnection"));
    EXPECT_EQ(load->SlowConnection, !before);
    // The shown text follows the flip: Yes for true, No for false.
    EXPECT_EQ(Value(QStringLiteral("SlowConnection")), before ? QStringLiteral("No") : QStringLiteral("Yes"));
    ClickValue(QStringLiteral("SlowConnection"));
    EXPECT_EQ(load->SlowConnection, before);
}

TEST_F(ProjectOptionsTest, ClickOnTheOptionColumnChangesNothing)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    const bool before = project->Options()->LoadOptions()->SlowConnection;
    // visualRect of the row index is the name column, so this press lands in column 0, which
    // changes no value.
    const QPoint at = FPage->Tree()->visualRect(Row(QStringLiteral("SlowConnection"))).center();
    SendMouse(*FPage->Tree()->viewport(), QEvent::MouseButtonPress, at);
    SendMouse(*FPage->Tree()->viewport(), QEvent::MouseButtonRelease, at);
    EXPECT_EQ(project->Options()->LoadOptions()->SlowConnection, before);
}

TEST_F(ProjectOptionsTest, SpaceBarChangesTheFocusedRow)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    const bool before = project->Options()->LoadOptions()->SlowConnection;
    FPage->Tree()->setCurrentIndex(Row(QStringLiteral("SlowConnection")));
    // Space acts on the current row just as a value click does.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(FPage->Tree(), &space);
    EXPECT_EQ(project->Options()->LoadOptions()->SlowConnection, !before);
}

TEST_F(ProjectOptionsTest, ColumnNameAndColumnPositionAlternate)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    TBaseTableOptions* table = project->Options()->GetTableOptions();
    table->SortColumnsBy = scColumnPos;
    // Show is called again so the rows are rebuilt from the value set directly on the object.
    Show(project);
    ASSERT_EQ(Value(QStringLiteral("SortColumnsBy")), QStringLiteral("Column Position"));
    ClickValue(QStringLiteral("SortColumnsBy"));
    // SortColumnsBy has two values, so each click steps to the other.
    EXPECT_EQ(table->SortColumnsBy, scColumnName);
    EXPECT_EQ(Value(QStringLiteral("SortColumnsBy")), QStringLiteral("Column Name"));
    ClickValue(QStringLiteral("SortColumnsBy"));
    EXPECT_EQ(table->SortColumnsBy, scColumnPos);
}

struct TNumberCase {
    // Text typed into the number editor. Anything that is not a whole number keeps the old value:
    // empty text, letters, or trailing letters as in 12x.
    const char* Typed;
    int Expected;   // -1: the value stays
};

class ProjectOptionsNumberTest : public ProjectOptionsTest, public ::testing::WithParamInterface<TNumberCase> {};

TEST_P(ProjectOptionsNumberTest, NumberEditorTakesOnlyANumber)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    // Set before Show, which copies the connection's timeout into the load options, so 15 is the
    // starting value.
    project->SourceConnection()->ConnectionTimeOut = 15;
    Show(project);
    TypeIntoEditor(QStringLiteral("ConnectionTimeout"), QString::fromLatin1(GetParam().Typed));
    const int expected = GetParam().Expected < 0 ? 15 : GetParam().Expected;
    EXPECT_EQ(project->Options()->LoadOptions()->ConnectionTimeout, expected);
    EXPECT_EQ(Value(QStringLiteral("ConnectionTimeout")), QString::number(expected));
    // The stored timeout is also written back to the source connection.
    EXPECT_EQ(project->SourceConnection()->ConnectionTimeOut, expected);
}

// Surrounding spaces and the newline are trimmed, so " 60\n" gives 60. Zero is accepted, while
// "12x" is refused as a whole.
INSTANTIATE_TEST_SUITE_P(Typed, ProjectOptionsNumberTest,
                         ::testing::Values(TNumberCase{"abc", -1}, TNumberCase{"", -1}, TNumberCase{"12x", -1},
                                           TNumberCase{"45", 45}, TNumberCase{" 60\n", 60}, TNumberCase{"0", 0}));

TEST_F(ProjectOptionsTest, EnterEndsTheNumberEditor)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    ClickValue(QStringLiteral("CommandTimeout"));
    ASSERT_TRUE(FPage->TextEditPanel()->isVisible());
    FPage->TextEditor()->setPlainText(QStringLiteral("90"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in the editor closes the panel and stores 90, with no ClosePop call.
    QApplication::sendEvent(FPage->TextEditor(), &enter);
    SettleEvents();
    EXPECT_FALSE(FPage->TextEditPanel()->isVisible());
    EXPECT_EQ(project->Options()->LoadOptions()->CommandTimeout, 90);
}

TEST_F(ProjectOptionsTest, TextEditorStoresAText)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    const QString script = QStringLiteral("PRINT 'before'\nGO");
    TypeIntoEditor(QStringLiteral("PreScript"), script);
    EXPECT_EQ(project->Options()->GetScriptOptions()->PreScript, script);
    EXPECT_EQ(Value(QStringLiteral("PreScript")), script);
}

TEST_F(ProjectOptionsTest, ListOptionTakesTheChosenPosition)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    const QModelIndex row = Row(QStringLiteral("LogScriptErrors"));
    // PickList gives the captions of a list option. The combo opened by the click must hold the
    // same number of entries and must not be editable.
    const QStringList list = TOptionsTreeModel::PickList(*Model().Display(row));
    ASSERT_GE(list.size(), 2);
    ClickValue(QStringLiteral("LogScriptErrors"));
    auto* combo = qobject_cast<QComboBox*>(FPage->Tree()->indexWidget(row.siblingAtColumn(1)));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), list.size());
    EXPECT_FALSE(combo->isEditable());
    const int chosen = list.size() - 1;
    combo->setCurrentIndex(chosen);
    // setCurrentIndex does not emit activated, so the test emits it the way a user's pick would.
    emit combo->activated(chosen);
    SettleEvents();
    // Taken at once, while the list is still open.
    EXPECT_EQ(project->Options()->GetScriptOptions()->LogScriptErrors, chosen);
    EXPECT_EQ(Value(QStringLiteral("LogScriptErrors")), list.at(chosen));
    // Leaving removes the combo from the cell and keeps the value chosen.
    FPage->Leaving();
    SettleEvents();
    EXPECT_EQ(FPage->Tree()->indexWidget(row.siblingAtColumn(1)), nullptr);
    EXPECT_EQ(project->Options()->GetScriptOptions()->LogScriptErrors, chosen);
}

TEST_F(ProjectOptionsTest, LinkedOptionsFollowWithoutCascade)
{
    TBaseProject* project =
        MakeProject(ptSchemaCompare, QStringLiteral("TOracleConnection"), QStringLiteral("TOracleConnection"));
    // The Oracle pair gives TOraCompareOptions, whose ignore options are linked to one another.
    auto* compare = dynamic_cast<TOraCompareOptions*>(project->Options()->GetCompareOptions());
    ASSERT_NE(compare, nullptr);
    // All three start off, so every change the links make shows up.
    compare->IgnoreAttributes = false;
    compare->IgnoreLogging = false;
    compare->IgnoreStorage = false;
    Show(project);
    // Switching it on switches on each option its links name.
    ClickValue(QStringLiteral("IgnoreAttributes"));
    EXPECT_TRUE(compare->IgnoreAttributes);
    EXPECT_TRUE(compare->IgnoreLogging);
    EXPECT_TRUE(compare->IgnoreStorage);
    EXPECT_EQ(Value(QStringLiteral("IgnoreLogging")), QStringLiteral("Yes"));
    // Switching a linked option off turns off the option its "!" link names.
    ClickValue(QStringLiteral("IgnoreLogging"));
    EXPECT_FALSE(compare->IgnoreLogging);
    EXPECT_FALSE(compare->IgnoreAttributes);
    // IgnoreStorage stays on. Turning IgnoreLogging off clears IgnoreAttributes but does not go on
    // from there to IgnoreAttributes' other links.
    EXPECT_TRUE(compare->IgnoreStorage);
    EXPECT_EQ(Value(QStringLiteral("IgnoreAttributes")), QStringLiteral("No"));
}

// --- Filter --------------------------------------------------------------

TEST_F(ProjectOptionsTest, FilterTimeKeepsConnectionTimeoutAndHidesTheRest)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    FPage->FindEdit()->setText(QStringLiteral("time"));
    // The filter applies on Return. Rows whose caption holds "time" in any letter case stay shown,
    // and their group row stays shown as well.
    emit FPage->FindEdit()->returnPressed();
    EXPECT_TRUE(FPage->FilterShown());
    const QModelIndex timeout = Row(QStringLiteral("ConnectionTimeout"));
    EXPECT_FALSE(FPage->Tree()->isRowHidden(timeout.row(), timeout.parent()));
    EXPECT_FALSE(FPage->Tree()->isRowHidden(timeout.parent().row(), QModelIndex()));
    int hidden = 0;
    for (int group = 0; group < Model().rowCount(); ++group) {
        const QModelIndex parent = Model().index(group, 0);
        for (int row = 0; row < Model().rowCount(parent); ++row) {
            const QString caption = Model().index(row, 0, parent).data().toString();
            EXPECT_EQ(FPage->Tree()->isRowHidden(row, parent), !caption.toLower().contains(u"time"))
                << caption.toStdString();
            hidden += FPage->Tree()->isRowHidden(row, parent) ? 1 : 0;
        }
    }
    // At least one row must be hidden, or the row-by-row check above would prove nothing.
    EXPECT_GT(hidden, 0);
    // The right-hand button now clears the filter.
    emit FPage->FindEdit()->RightButtonClick();
    EXPECT_FALSE(FPage->FilterShown());
    EXPECT_TRUE(FPage->FindEdit()->text().isEmpty());
    // Clearing the filter shows SlowConnection again; it sits in the same group as
    // ConnectionTimeout.
    EXPECT_FALSE(FPage->Tree()->isRowHidden(Row(QStringLiteral("SlowConnection")).row(), timeout.parent()));
}

// --- Files ---------------------------------------------------------------

TEST_F(ProjectOptionsTest, SavedFileLoadsBackEqual)
{
    TBaseProject* saved = MakeSqlServerProject(ptSchemaCompare);
    Show(saved);
    // Every yes/no option flipped, every number and text changed.
    std::vector<QModelIndex> rows;
    for (int group = 0; group < Model().rowCount(); ++group) {
        const QModelIndex parent = Model().index(group, 0);
        for (int row = 0; row < Model().rowCount(parent); ++row) {
            rows.push_back(Model().index(row, 0, parent));
        }
    }
    int changed = 0;
    for (const QModelIndex& row : rows) {
        const TOptionDisplay& display = *Model().Display(row);
        if (display.Kind == TPropKind::Boolean) {
            // Yes/no rows are stepped once, and count only when StepEnumeration reports a change.
            changed += Model().StepEnumeration(row) ? 1 : 0;
        } else if (display.Kind == TPropKind::Integer) {
            const int list = int(TOptionsTreeModel::PickList(display).size());
            // A list option takes its last position. Any other number takes 77 plus the running
            // count: after 3 changes, that is 80.
            Model().SetIntResult(row, list > 0 ? list - 1 : 77 + changed);
            ++changed;
        } else if (display.Kind == TPropKind::String) {
            // The text holds <, & and >, so the file must escape them and read them back
            // unchanged.
            Model().SetStrResult(row, QStringLiteral("text %1 <&>").arg(changed++));
        }
    }
    // More than 20 changed rows, so a loader that drops fields is caught.
    ASSERT_GT(changed, 20);
    const QString file = FilePath(QStringLiteral("saved.xml"));
    SaveTo(file);
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&stored));
    // The saved file must parse as XML under the page's own root element.
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("SQLZarvoOptions"));

    TBaseProject* loaded = MakeSqlServerProject(ptSchemaCompare);
    Show(loaded);
    // Loading into a fresh project of the same type must show no note and must match every
    // property, nested groups included.
    LoadFrom(file);
    EXPECT_TRUE(Notes().isEmpty()) << Notes().join(u'\n').toStdString();
    ExpectSameOptions(*saved->Options(), *loaded->Options());
    // The tree shows the loaded values, expanded.
    EXPECT_EQ(Value(QStringLiteral("ConnectionTimeout")),
              QString::number(loaded->Options()->LoadOptions()->ConnectionTimeout));
    EXPECT_TRUE(FPage->Tree()->isExpanded(Model().index(0, 0)));
    // After loading, the rows point at the loaded project's objects, not at the saved project's.
    EXPECT_EQ(Model().Display(Row(QStringLiteral("ConnectionTimeout")))->SourceItem,
              loaded->Options()->LoadOptions());
}

TEST_F(ProjectOptionsTest, SaveButtonWritesTheChosenFile)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    FChosenFile = FilePath(QStringLiteral("chosen.xml"));
    // The button gets its file name from AskFileName and keeps it as the page's file name.
    FPage->SaveButton()->click();
    EXPECT_TRUE(QFile::exists(FChosenFile));
    EXPECT_EQ(FPage->FileName(), FChosenFile);
}

TEST_F(ProjectOptionsTest, FileOfAnotherTypeShowsTheWrongTypeNoteAndChangesNothing)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    const QString file = FilePath(QStringLiteral("schema.xml"));
    SaveTo(file);

    TBaseProject* data = MakeSqlServerProject(ptDataCompare);
    Show(data);
    TBaseDataScriptOptions* script = data->Options()->GetDataScriptOptions();
    // One option is flipped first, so any partial load would show against the copy in before.
    script->DisableTriggers = !script->DisableTriggers;
    TOptions before;
    before.Assign(data->Options());
    FChosenFile = file;
    FPage->LoadButton()->click();
    SettleEvents();
    ASSERT_EQ(Notes().size(), 1);
    // The note names the file, the type this project needs, and the type found. It is compared in
    // full, CRLF pairs included.
    EXPECT_EQ(Notes().first(),
              QStringLiteral("The options found in ") + file +
                  QStringLiteral(" are not the correct type. When loading options for this project they must be "
                                 "configured for SQL Server Data Compare\r\n\r\nThe loaded options are SQL Server "
                                 "Compare"));
    ExpectSameOptions(before, *data->Options());
    // The tree still shows the data compare groups.
    EXPECT_EQ(TopCaptions().first(), QStringLiteral("Data Map Options"));
}

struct TBadFileCase {
    const char* Name;
    const char* Content;   // nullptr: no file at all
    const char* Note;      // a part of the note shown
};

class ProjectOptionsBadFileTest : public ProjectOptionsTest, public ::testing::WithParamInterface<TBadFileCase> {};

TEST_P(ProjectOptionsBadFileTest, ShowsItsMessageAndChangesNothing)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    project->Options()->LoadOptions()->CommandTimeout = 123;
    TOptions before;
    before.Assign(project->Options());
    const QString file = FilePath(QString::fromLatin1(GetParam().Name));
    // With no Content, no file is written, which tests the missing-file note.
    if (GetParam().Content) {
        QFile bad(file);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(GetParam().Content);
    }
    LoadFrom(file);
    ASSERT_EQ(Notes().size(), 1);
    EXPECT_TRUE(Notes().first().contains(QString::fromLatin1(GetParam().Note))) << Notes().first().toStdString();
    // Every failure note names the file it was about.
    EXPECT_TRUE(Notes().first().contains(file));
    ExpectSameOptions(before, *project->Options());
}

// Text that is not XML and cut-off XML share the parse note. Well-formed XML under another root is
// reported as holding no project options.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectOptionsBadFileTest,
    ::testing::Values(TBadFileCase{"not_xml.xml", "this is not XML at all", "The file \""},
                      TBadFileCase{"cut.xml", "<SQLZarvoOptions><LoadOptions>", "The file \""},
                      TBadFileCase{"other_root.xml", "<Settings><Name>x</Name></Settings>", "holds no project options"},
                      TBadFileCase{"missing.xml", nullptr, "does not exist"}),
    [](const ::testing::TestParamInfo<TBadFileCase>& Info) {
        // Instance names are the file name up to its first dot, for example not_xml.
        return QString::fromLatin1(Info.param.Name).section(u'.', 0, 0).toStdString();
    });

TEST_F(ProjectOptionsTest, FileInAMissingFolderIsNeitherLoadedNorSaved)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    const QString file = FilePath(QStringLiteral("no_such_folder/options.xml"));
    SaveTo(file);
    LoadFrom(file);
    // Neither call creates the folder, and neither puts up a note.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(Notes().isEmpty());
}

// --- Defaults ------------------------------------------------------------

TEST_F(ProjectOptionsTest, RevertWithoutGlobalDefaultsTakesTheBuiltInDefaults)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    TOptions builtIn;
    // A fresh TOptions set to otSSComp holds the built-in defaults that the reverted project is
    // compared with.
    builtIn.SetOptionsType(otSSComp);
    TBaseLoadOptions* load = project->Options()->LoadOptions();
    load->SlowConnection = !builtIn.LoadOptions()->SlowConnection;
    load->CommandTimeout = builtIn.LoadOptions()->CommandTimeout + 50;
    // The temporary folder holds no defaults file, so revert takes the built-in values and expands
    // the tree again.
    FPage->RevertButton()->click();
    SettleEvents();
    ExpectSameOptions(builtIn, *project->Options());
    EXPECT_EQ(Value(QStringLiteral("SlowConnection")), builtIn.LoadOptions()->SlowConnection ? QStringLiteral("Yes")
                                                                                             : QStringLiteral("No"));
    EXPECT_TRUE(FPage->Tree()->isExpanded(Model().index(0, 0)));
}

TEST_F(ProjectOptionsTest, MakeGlobalDefaultWritesTheTypesFileAndRevertReadsIt)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    TBaseLoadOptions* load = project->Options()->LoadOptions();
    load->SlowConnection = true;
    load->CommandTimeout = 321;
    // The question is recorded with its name, title and text. Answered yes, the defaults file for
    // otSSComp is written to the project folder and a note confirms it.
    FPage->MakeDefaultButton()->click();
    SettleEvents();
    ASSERT_EQ(FAsked.size(), 1u);
    EXPECT_EQ(FAsked.front(), QStringLiteral("ImportLegacy3|Create New Global Options|Save the current project options "
                                             "as the new Global Default Project Options.<br>All new projects will use "
                                             "these options."));
    EXPECT_TRUE(QFile::exists(FilePath(DefaultOptionsFileName(otSSComp))));
    EXPECT_EQ(Notes(), QStringList(QStringLiteral("Global options have been saved")));

    load->SlowConnection = false;
    load->CommandTimeout = 5;
    // Revert now reads that file instead of the built-in defaults, so 321 and SlowConnection come
    // back.
    FPage->RevertButton()->click();
    SettleEvents();
    EXPECT_TRUE(load->SlowConnection);
    EXPECT_EQ(load->CommandTimeout, 321);
    EXPECT_EQ(Value(QStringLiteral("CommandTimeout")), QStringLiteral("321"));
}

TEST_F(ProjectOptionsTest, MakeGlobalDefaultAnsweredNoWritesNothing)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    FAnswer = mrDlgNo;
    // Answered no, nothing is written and no note is shown.
    FPage->MakeDefaultButton()->click();
    EXPECT_FALSE(QFile::exists(FilePath(DefaultOptionsFileName(otSSComp))));
    EXPECT_TRUE(Notes().isEmpty());
}

TEST_F(ProjectOptionsTest, MakeGlobalDefaultWithoutADefaultsCacheSaysItFailed)
{
    Show(MakeSqlServerProject(ptSchemaCompare));
    // With the cache freed, saving cannot go ahead, and the note opens with the failure line.
    TGlobalOptions::Free();
    FPage->MakeDefaultButton()->click();
    EXPECT_FALSE(QFile::exists(FilePath(DefaultOptionsFileName(otSSComp))));
    ASSERT_EQ(Notes().size(), 1);
    EXPECT_TRUE(Notes().first().startsWith(QStringLiteral("Could not save the global options\r\n")));
}

// --- Time-outs and rebinding ---------------------------------------------

TEST_F(ProjectOptionsTest, OpeningThePageCopiesTheConnectionsTimeouts)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    // Set after the first Show. Calling NowShow again copies both timeouts into the load options
    // and refreshes the rows already built.
    project->SourceConnection()->ConnectionTimeOut = 33;
    project->SourceConnection()->CommandTimeout = 44;
    FPage->NowShow();
    EXPECT_EQ(project->Options()->LoadOptions()->ConnectionTimeout, 33);
    EXPECT_EQ(project->Options()->LoadOptions()->CommandTimeout, 44);
    // The rows built before show the copied values.
    EXPECT_EQ(Value(QStringLiteral("ConnectionTimeout")), QStringLiteral("33"));
    EXPECT_EQ(Value(QStringLiteral("CommandTimeout")), QStringLiteral("44"));
    // Changing the time-out on the page changes the connection's.
    TypeIntoEditor(QStringLiteral("CommandTimeout"), QStringLiteral("75"));
    EXPECT_EQ(project->SourceConnection()->CommandTimeout, 75);
    EXPECT_EQ(project->SourceConnection()->ConnectionTimeOut, 33);
}

TEST_F(ProjectOptionsTest, ReplacedOptionSetResetsTheTree)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    Show(project);
    ASSERT_FALSE(Model().IsEmpty());
    // The option set is dropped and rebuilt for the Oracle pair. NowShow notices the new set,
    // takes it, and rebuilds the tree for otOraComp.
    project->AdoptOptions(nullptr);
    project->SetSourceType(QStringLiteral("TOracleConnection"));
    dynamic_cast<TSchemaCompareProject*>(project)->SetTargetType(QStringLiteral("TOracleConnection"));
    project->CreateOptions();
    FPage->NowShow();
    EXPECT_EQ(FPage->Options(), project->Options());
    EXPECT_EQ(FPage->LastOptionType(), otOraComp);
    EXPECT_EQ(Model().Display(Row(QStringLiteral("ConnectionTimeout")))->SourceItem,
              project->Options()->LoadOptions());
    EXPECT_TRUE(Row(QStringLiteral("IgnoreAttributes")).isValid());
}

TEST_F(ProjectOptionsTest, ProjectWithoutOptionsShowsAnEmptyTree)
{
    TBaseProject* project = MakeSqlServerProject(ptSchemaCompare);
    project->AdoptOptions(nullptr);
    Show(project);
    // With no option set the tree is empty. Revert, make-default and save then do nothing: no
    // question is asked and no file is written.
    EXPECT_TRUE(Model().IsEmpty());
    FPage->RevertButton()->click();
    FPage->MakeDefaultButton()->click();
    SaveTo(FilePath(QStringLiteral("none.xml")));
    EXPECT_TRUE(FAsked.empty());
    EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("none.xml"))));
}

} // namespace project_options_test
