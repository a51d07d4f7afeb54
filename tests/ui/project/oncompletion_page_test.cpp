/*
 * Drives the on-completion page on a shown main form the way a user would. It loads a project with
 * a list item, picks kinds in cbType, and presses add, replace, delete and re-sort. It also drags
 * rows through the model and opens each kind's editor in the drop panel. It then checks what lands
 * in the project's action list and in the grid. Refusals and warnings are read as the notes on
 * screen, which are ended before the page goes. An editor stores its values when CloseEditor
 * closes the drop panel.
 */
#include "ui/project/oncompletion_page.h"

#include "core/qstring_printer.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/project/oncompletion_editors.h"
#include "ui/project/oncompletion_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace oncompletion_page_test {

namespace {

// Action kinds by the IDs the page and the list use. Kinds without a name here appear as bare
// numbers below.
constexpr int SaveScript = 1;
constexpr int CompareReport = 3;
constexpr int DataReport = 5;
constexpr int EmailFile = 6;
constexpr int EmailLog = 7;
constexpr int RunAfterCompare = 8;
constexpr int RunAfterScript = 9;
constexpr int SaveSourceSnapshot = 11;
constexpr int BulkExport = 14;
constexpr int ExecScript = 15;
constexpr int CloseApp = 99;

// The two refusal notes: the first when a close is added beside a run-project action, the second
// the other way round.
const QString CloseAppRefusal = QStringLiteral(
    "Adding a Close SQL Zarvo command when this project finishes is not compatible with running another project");
const QString RunProjectRefusal =
    QStringLiteral("Adding a Run Project command is not compatible with closing SQL Zarvo when this project finishes");

// Messages of the notes now shown, in list order.
QStringList ShownNoteTexts()
{
    QStringList texts;
    for (const TClearPanel* note : ShownNotes()) {
        texts.append(note->Msg());
    }
    return texts;
}

void EndShownNotes()
{
    // Ending a note takes it off the list: end a copy of the list.
    const std::vector<TClearPanel*> notes = ShownNotes();
    for (TClearPanel* note : notes) {
        note->EndDisplay();
    }
}

QStringList ComboTexts(const QComboBox* Combo)
{
    QStringList texts;
    for (int i = 0; i < Combo->count(); ++i) {
        texts.append(Combo->itemText(i));
    }
    return texts;
}

QStringList ListTexts(const QListWidget* List)
{
    QStringList texts;
    for (int i = 0; i < List->count(); ++i) {
        texts.append(List->item(i)->text());
    }
    return texts;
}

} // namespace

// A page on a shown main form, editing the project of a list item.
class OnCompletionPageTest : public ::testing::Test {
protected:
    // Settings are made global, with the main form, before the page is built on it. The Sales item
    // is added first, so projects added to the list later count as the others.
    OnCompletionPageTest()
    {
        FSettings.SetMainForm(&FMainForm);
        SetGlobalSystemSettings(&FSettings);
        FMainForm.resize(1000, 700);
        FPage = new TfOnCompletion(&FMainForm);
        FPage->setGeometry(0, 0, 1000, 700);
        FMainForm.show();
        FItem = FList.Add();
        FItem->ProjectName = QStringLiteral("Sales");
    }
    ~OnCompletionPageTest() override
    {
        // Notes are ended before the page is deleted. Deferred deletes are then flushed, and the
        // global pointer is cleared before the settings member is destroyed.
        EndShownNotes();
        delete FPage;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    void LoadProject(TBaseProject& Project) { FPage->Load(&Project, FItem); }
    // Read through the page's project, so the tests see the very list the page edits.
    TOnCompletion& Actions() const { return *FPage->Project()->OnCompletion(); }
    TCompleteItem& Action(int Row) const { return *Actions().GetItem(Row); }
    // findData returns -1 for a kind the project's class does not offer, which leaves no kind
    // selected.
    void SelectKind(int Kind) const { FPage->cbType()->setCurrentIndex(FPage->cbType()->findData(Kind)); }
    void AddKinds(const std::vector<int>& Kinds) const
    {
        for (const int kind : Kinds) {
            SelectKind(kind);
            // The add button is found by object name and clicked, so the click runs through its
            // signal connection.
            FPage->findChild<QPushButton*>(QStringLiteral("bAddObj"))->click();
        }
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (int i = 0; i < Actions().Count(); ++i) {
            kinds.push_back(Action(i).ActionID);
        }
        return kinds;
    }
    // Column 1 holds the details text; the row alone picks the action.
    void Focus(int Row) const { FPage->VTComplete()->setCurrentIndex(FPage->Model()->index(Row, 1)); }
    void OpenEditor(int Row) const
    {
        Focus(Row);
        // ChangeValue opens the editor of the focused row when its kind has one.
        FPage->ChangeValue();
    }
    // The tests read stored values right after this call, which closes the panel and keeps its
    // edits.
    void CloseEditor() const { FPage->DropPanel()->ClosePop(true, false); }
    QString GridText(int Row, int Column) const
    {
        return FPage->Model()->index(Row, Column).data().toString();
    }

    QWidget FMainForm;
    TSystemSettings FSettings;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TfOnCompletion* FPage = nullptr;
    TSchemaCompareProject FCompare;
};

// --- Kinds per project class --------------------------------------------

struct TKindsCase {
    const char* Name;
    // A factory gives each case a fresh project of its class.
    std::function<std::unique_ptr<TBaseProject>()> Make;
    QStringList Offered;
    QStringList NotOffered;
};

class OnCompletionKindsTest : public OnCompletionPageTest, public ::testing::WithParamInterface<TKindsCase> {};

TEST_P(OnCompletionKindsTest, OffersTheKindsOfTheProjectsClass)
{
    const std::unique_ptr<TBaseProject> project = GetParam().Make();
    LoadProject(*project);
    const QStringList offered = ComboTexts(FPage->cbType());
    for (const QString& caption : GetParam().Offered) {
        EXPECT_TRUE(offered.contains(caption)) << caption.toStdString();
    }
    for (const QString& caption : GetParam().NotOffered) {
        EXPECT_FALSE(offered.contains(caption)) << caption.toStdString();
    }
    // The close kind is offered last for every class, and nothing is selected after loading.
    EXPECT_EQ(offered.back(), QStringLiteral("Close SQL Zarvo"));
    EXPECT_EQ(FPage->cbType()->currentIndex(), -1);
}

// Cases are named after the class, and each lists captions that must and must not be offered.
INSTANTIATE_TEST_SUITE_P(
    Classes, OnCompletionKindsTest,
    ::testing::Values(
        TKindsCase{"DataCompare", [] { return std::make_unique<TDataCompareProject>(); },
                   {QStringLiteral("Bulk Data Export"), QStringLiteral("Generate Data Report"),
                    QStringLiteral("Run Project after Compare")},
                   {QStringLiteral("Save Source as Snapshot"), QStringLiteral("Save Target as Snapshot"),
                    QStringLiteral("Generate Compare Report")}},
        TKindsCase{"SchemaCompare", [] { return std::make_unique<TSchemaCompareProject>(); },
                   {QStringLiteral("Save Source as Snapshot"), QStringLiteral("Save Target as Snapshot"),
                    QStringLiteral("Generate Compare Report")},
                   {QStringLiteral("Bulk Data Export"), QStringLiteral("Generate Data Report")}},
        TKindsCase{"SchemaView", [] { return std::make_unique<TSchemaViewProject>(); },
                   {QStringLiteral("Run Project after Load"), QStringLiteral("Generate Schema Report"),
                    QStringLiteral("Execute a Script")},
                   {QStringLiteral("Run Project after Compare"), QStringLiteral("Bulk Data Export")}},
        TKindsCase{"Snapshot", [] { return std::make_unique<TSnapProject>(); },
                   {QStringLiteral("Email File"), QStringLiteral("Save Snapshot")},
                   {QStringLiteral("Run Project after Load"), QStringLiteral("Execute a Script")}}),
    [](const ::testing::TestParamInfo<TKindsCase>& Info) { return std::string(Info.param.Name); });

TEST_F(OnCompletionPageTest, ASchemaViewListsItsNextProjectUnderTheCompareCaption)
{
    TSchemaViewProject view;
    LoadProject(view);
    // For a schema view the combo offers kind 8 under its Load caption, yet the grid shows the
    // Compare caption.
    AddKinds({RunAfterCompare});
    ASSERT_EQ(Kinds(), std::vector<int>{RunAfterCompare});
    EXPECT_EQ(GridText(0, 0), QStringLiteral("Run Project after Compare"));
}

TEST_F(OnCompletionPageTest, LoadingDropsActionsThatNeverGotAKind)
{
    FCompare.OnCompletion()->Add()->ActionID = SaveScript;
    // This middle action is never given a kind, and loading removes it from both the list and the
    // model.
    FCompare.OnCompletion()->Add();
    FCompare.OnCompletion()->Add()->ActionID = EmailFile;
    LoadProject(FCompare);
    EXPECT_EQ(Kinds(), (std::vector<int>{SaveScript, EmailFile}));
    EXPECT_EQ(FPage->Model()->rowCount(), 2);
}

TEST_F(OnCompletionPageTest, AddAppendsAndReplaceChangesOnlyTheKindOfTheFocusedRow)
{
    LoadProject(FCompare);
    // With no kind selected, add appends nothing.
    FPage->bAddObjClick();
    EXPECT_TRUE(Kinds().empty()) << "no kind chosen";
    AddKinds({SaveScript, CompareReport});
    Action(0).ItemName = QStringLiteral("out.sql");
    Focus(0);
    SelectKind(SaveSourceSnapshot);
    // Replace changes only the focused row's kind; its name stays.
    FPage->bOvrObjClick();
    EXPECT_EQ(Kinds(), (std::vector<int>{SaveSourceSnapshot, CompareReport}));
    EXPECT_EQ(Action(0).ItemName, QStringLiteral("out.sql"));
    Focus(1);
    // Delete removes the focused row, and delete all empties both the list and the model.
    FPage->bDelRowObjClick();
    EXPECT_EQ(Kinds(), std::vector<int>{SaveSourceSnapshot});
    FPage->bDelAllObjClick();
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(FPage->Model()->rowCount(), 0);
}

// --- Refused combinations ------------------------------------------------

struct TRefusalCase {
    // Kinds already listed, the kind tried, and the one note expected.
    std::vector<int> Listed;
    int Added;
    QString Note;
};

class OnCompletionRefusalTest : public OnCompletionPageTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(OnCompletionRefusalTest, AddAndReplaceAreRefusedWithTheNote)
{
    for (const int kind : GetParam().Listed) {
        FCompare.OnCompletion()->Add()->ActionID = kind;
    }
    // A save script action ends the list, so replace has a plain last row to try.
    FCompare.OnCompletion()->Add()->ActionID = SaveScript;
    LoadProject(FCompare);
    const std::vector<int> before = Kinds();
    SelectKind(GetParam().Added);
    FPage->bAddObjClick();
    EXPECT_EQ(Kinds(), before);
    // Exactly one note, the refusal, and the list unchanged.
    EXPECT_EQ(ShownNoteTexts(), QStringList{GetParam().Note});
    // The note is ended so the replace check sees only its own note.
    EndShownNotes();
    Focus(int(before.size()) - 1);
    FPage->bOvrObjClick();
    EXPECT_EQ(Kinds(), before);
    EXPECT_EQ(ShownNoteTexts(), QStringList{GetParam().Note});
}

// Kind 20 counts as a close like 99, and both run-project kinds are refused beside a close.
INSTANTIATE_TEST_SUITE_P(Combinations, OnCompletionRefusalTest,
                         ::testing::Values(TRefusalCase{{RunAfterCompare}, CloseApp, CloseAppRefusal},
                                           TRefusalCase{{RunAfterScript}, CloseApp, CloseAppRefusal},
                                           TRefusalCase{{CloseApp}, RunAfterCompare, RunProjectRefusal},
                                           TRefusalCase{{20}, RunAfterScript, RunProjectRefusal}));

// --- Order ---------------------------------------------------------------

TEST_F(OnCompletionPageTest, ReSortIsSuggestedAndPutsTheActionsInTheirSequence)
{
    TDataCompareProject data;
    LoadProject(data);
    AddKinds({SaveScript, EmailFile});
    // isVisibleTo reads the button's shown state within the page. Kinds 1 then 6 are in order, so
    // the button stays hidden until 5 follows 6.
    EXPECT_FALSE(FPage->bReSort()->isVisibleTo(FPage));
    AddKinds({DataReport});
    EXPECT_TRUE(FPage->bReSort()->isVisibleTo(FPage));
    FPage->bReSort()->click();
    // Re-sort puts 5 between 1 and 6 and hides the button again, and the grid follows the new
    // order.
    EXPECT_EQ(Kinds(), (std::vector<int>{SaveScript, DataReport, EmailFile}));
    EXPECT_FALSE(FPage->bReSort()->isVisibleTo(FPage));
    EXPECT_EQ(GridText(1, 0), QStringLiteral("Generate Data Report"));
}

TEST_F(OnCompletionPageTest, ReSortKeepsTwoEmailsWithTheirAttachments)
{
    LoadProject(FCompare);
    AddKinds({EmailFile, SaveScript, EmailFile, CompareReport});
    // The two emails hold different attachments, so each can be traced after the move.
    Action(0).AttachmentList = QStringLiteral("a.sql {11}");
    Action(2).AttachmentList = QStringLiteral("b.html {22},log{0}");
    const int first = Action(0).OCID;
    const int second = Action(2).OCID;
    FPage->bReSortClick();
    EXPECT_EQ(Kinds(), (std::vector<int>{SaveScript, CompareReport, EmailFile, EmailFile}));
    // Equal kinds keep their order, and each action keeps its own fields; the OCID follows the
    // action, not the row.
    EXPECT_EQ(Action(2).OCID, first);
    EXPECT_EQ(Action(2).AttachmentList, QStringLiteral("a.sql {11}"));
    EXPECT_EQ(Action(3).OCID, second);
    EXPECT_EQ(Action(3).AttachmentList, QStringLiteral("b.html {22},log{0}"));
}

TEST_F(OnCompletionPageTest, ADraggedRowMovesAndEveryAttachmentStillNamesItsAction)
{
    LoadProject(FCompare);
    AddKinds({SaveScript, CompareReport, EmailFile, SaveSourceSnapshot});
    std::vector<int> ocids;
    for (int i = 0; i < 4; ++i) {
        ocids.push_back(Action(i).OCID);
    }
    // The email's attachments name three other actions by OCID.
    const QString attachments =
        QStringLiteral(" out.sql {%1}, rep {%2}, snap {%3}").arg(ocids[0]).arg(ocids[1]).arg(ocids[3]);
    Action(2).AttachmentList = attachments;

    TOnCompletionModel* model = FPage->Model();
    const std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0, 0)}));
    // A row cannot be dropped onto itself.
    EXPECT_FALSE(model->canDropMimeData(dragged.get(), Qt::MoveAction, -1, -1, model->index(0, 0)));
    QMimeData foreign;
    // Hand-made data of the model's own mime type is refused as well.
    foreign.setData(model->mimeTypes().front(), QByteArray("1:0"));
    EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::MoveAction, -1, -1, model->index(2, 0)));
    // Dropping row 0 on row 2 moves it to index 2 and shifts the two rows after it up by one.
    model->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, model->index(2, 0));

    EXPECT_EQ(Kinds(), (std::vector<int>{CompareReport, EmailFile, SaveScript, SaveSourceSnapshot}));
    EXPECT_EQ(Action(2).OCID, ocids[0]);
    // The attachment list is unchanged because it names actions by OCID, not by row. Focus follows
    // the moved row, and the re-sort button shows since the order is now off.
    EXPECT_EQ(Action(1).AttachmentList, attachments);
    EXPECT_EQ(FPage->VTComplete()->currentIndex().row(), 2);
    EXPECT_TRUE(FPage->bReSort()->isVisibleTo(FPage));
}

// --- Editors -------------------------------------------------------------

TEST_F(OnCompletionPageTest, ANewCompareReportOpensWithTheSourceDetailsReport)
{
    LoadProject(FCompare);
    AddKinds({CompareReport});
    // A new compare report opens with the source details report chosen and the hide-tab box
    // offered.
    OpenEditor(0);
    ASSERT_TRUE(FPage->DropPanel()->isVisible());
    EXPECT_EQ(FPage->Editing(), &Action(0));
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Report Details"));
    EXPECT_EQ(FPage->pFile()->cbReport->currentText(), QStringLiteral("Schema Source Details"));
    EXPECT_TRUE(FPage->pFile()->cbHideTab->isVisibleTo(FPage->pFile()));
    QComboBox* reports = FPage->pFile()->cbReport;
    reports->setCurrentIndex(reports->findText(QStringLiteral("Schema Target Details")));
    FPage->pFile()->cbHideTab->setChecked(true);
    FPage->pFile()->cbOnError->setCurrentIndex(2);
    FPage->pFile()->seThreshold->setValue(4);
    FPage->pFile()->eFileName->setText(QStringLiteral("rep_%D"));
    // Closing stores all five edits; index 2 of the error combo is stored as caStopOnError.
    CloseEditor();
    EXPECT_EQ(FPage->Editing(), nullptr);
    EXPECT_EQ(Action(0).PrintAction, paSchemaTgt);
    EXPECT_TRUE(Action(0).HideTab);
    EXPECT_EQ(Action(0).ErrorAction, caStopOnError);
    EXPECT_EQ(Action(0).ErrorThreshold, 4);
    EXPECT_EQ(Action(0).ItemName, QStringLiteral("rep_%D"));
}

TEST_F(OnCompletionPageTest, KindsWithoutSettingsOpenNoEditor)
{
    LoadProject(FCompare);
    // Kinds 0, 2, 13 and the close have nothing to set, so no editor opens for any of their rows.
    AddKinds({0, 2, 13, CloseApp});
    for (int row = 0; row < 4; ++row) {
        OpenEditor(row);
        EXPECT_FALSE(FPage->DropPanel()->isVisible()) << row;
        EXPECT_EQ(FPage->Editing(), nullptr) << row;
    }
}

TEST_F(OnCompletionPageTest, BulkExportStoresSideBySideHtmlAsSeventeenAndReopensWithBothBoxes)
{
    TDataCompareProject data;
    LoadProject(data);
    AddKinds({BulkExport});
    OpenEditor(0);
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Bulk Export Details"));
    EXPECT_EQ(FPage->pBulkExport()->cbBulkStyle->count(), 5);
    FPage->pBulkExport()->cbSideBySide->setChecked(true);
    FPage->pBulkExport()->cbSaveHTML->setChecked(true);
    FPage->pBulkExport()->cbBulkStyle->setCurrentIndex(2);
    // The folder is cleaned when stored: the ./ goes and the trailing backslash is dropped.
    FPage->pBulkExport()->eFolder->setText(QStringLiteral("/srv/exports/./%P\\"));
    CloseEditor();
    // With both boxes checked, the mode is stored as 17, and the style index is kept as chosen.
    EXPECT_EQ(Action(0).BulkExportMode, 17);
    EXPECT_EQ(Action(0).BulkExportStyle, 2);
    EXPECT_EQ(Action(0).ItemName, QStringLiteral("/srv/exports/%P"));

    // The boxes are cleared here, so reopening must restore them from the stored mode.
    FPage->pBulkExport()->cbSideBySide->setChecked(false);
    FPage->pBulkExport()->cbSaveHTML->setChecked(false);
    OpenEditor(0);
    EXPECT_TRUE(FPage->pBulkExport()->cbSideBySide->isChecked());
    EXPECT_TRUE(FPage->pBulkExport()->cbSaveHTML->isChecked());
    EXPECT_EQ(FPage->pBulkExport()->cbBulkStyle->currentIndex(), 2);
    FPage->pBulkExport()->cbSideBySide->setChecked(false);
    CloseEditor();
    // With only the HTML box left checked, the mode is stored as 16.
    EXPECT_EQ(Action(0).BulkExportMode, 16);
}

TEST_F(OnCompletionPageTest, OpeningTheScriptLogMailMarksWhereTheLogGoesEvenWhenClosedUnchanged)
{
    // Kept from older lists: no project class offers it any more.
    FCompare.OnCompletion()->Add()->ActionID = EmailLog;
    LoadProject(FCompare);
    AddKinds({EmailFile});
    OpenEditor(0);
    // Opening the script-log mail puts the marker in its body at once, and closing it unchanged
    // keeps the marker. The email file action at row 1 is left with no body.
    EXPECT_EQ(Action(0).Body, QStringLiteral("<Will Insert Log Here>"));
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Email Details"));
    CloseEditor();
    EXPECT_EQ(Action(0).Body, QStringLiteral("<Will Insert Log Here>"));
    OpenEditor(1);
    CloseEditor();
    EXPECT_EQ(Action(1).Body, QString());
}

TEST_F(OnCompletionPageTest, OneAddressBoxHoldsToCcAndBcc)
{
    LoadProject(FCompare);
    AddKinds({EmailFile});
    Action(0).EmailCC = QStringLiteral("cc@example.com");
    Action(0).RunState = 7;
    OpenEditor(0);
    TOnCompEmailPanel* mail = FPage->pEmail();
    // A stored run state of 7 shows as the first choice.
    EXPECT_EQ(mail->cbSendState->currentIndex(), 0);
    mail->eAddress->setText(QStringLiteral("to@example.com"));
    // editingFinished stores the typed address as To, and moving cbTo to 1 loads the stored Cc
    // into the box.
    emit mail->eAddress->editingFinished();
    mail->cbTo->setCurrentIndex(1);
    EXPECT_EQ(mail->eAddress->text(), QStringLiteral("cc@example.com"));
    mail->cbTo->setCurrentIndex(2);
    mail->eAddress->setText(QStringLiteral("bcc@example.com"));
    // At cbTo index 2, the edited text is stored as Bcc.
    emit mail->eAddress->textEdited(mail->eAddress->text());
    mail->eSubject->setText(QStringLiteral("Nightly"));
    mail->cbSendState->setCurrentIndex(2);
    mail->cbEmailOnDiff->setChecked(true);
    CloseEditor();
    EXPECT_EQ(Action(0).EmailTo, QStringLiteral("to@example.com"));
    EXPECT_EQ(Action(0).EmailCC, QStringLiteral("cc@example.com"));
    EXPECT_EQ(Action(0).EmailBCC, QStringLiteral("bcc@example.com"));
    EXPECT_EQ(Action(0).Subject, QStringLiteral("Nightly"));
    EXPECT_EQ(Action(0).RunState, 2);
    EXPECT_TRUE(Action(0).EmailOnDiff);
    // The details text of an email names its To address.
    EXPECT_EQ(GridText(0, 1), QStringLiteral("Send email to to@example.com"));
}

TEST_F(OnCompletionPageTest, AnAttachmentNamesTheFileOfItsActionByOcidAndTheLogByZero)
{
    LoadProject(FCompare);
    AddKinds({SaveScript, EmailFile, CompareReport, 13});
    Action(0).ItemName = QStringLiteral("sync.sql");
    Action(2).ItemName = QStringLiteral("rep,%D");
    // The trailing comma leaves an empty last part, which is dropped, so only kept.txt is listed.
    Action(1).AttachmentList = QStringLiteral("kept.txt,");
    // Log mode 1 turns the log on, which adds the log file to the attachment choices.
    FPage->cbLogAction()->setCurrentIndex(1);
    OpenEditor(1);
    TOnCompEmailPanel* mail = FPage->pEmail();
    EXPECT_EQ(ListTexts(mail->lbAttachments), QStringList{QStringLiteral("kept.txt")});
    // The drop-down lists the log file, then "Item <row>: <name>" for each other action with a
    // file name. The email itself at row 1 and the kind 13 action at row 3 are left out.
    mail->cbAddAttach->OnDropDown();
    EXPECT_EQ(ComboTexts(mail->cbAddAttach),
              (QStringList{QStringLiteral("Log File: SQLZarvoLog++.txt"), QStringLiteral("Item 0: sync.sql"),
                           QStringLiteral("Item 2: rep,%D")}));
    // Add stays disabled until a choice is made.
    EXPECT_FALSE(mail->bAddAttach->isEnabled());
    mail->cbAddAttach->setCurrentIndex(2);
    EXPECT_TRUE(mail->bAddAttach->isEnabled());
    mail->bAddAttach->click();
    mail->cbAddAttach->setCurrentIndex(0);
    mail->bAddAttach->click();
    // Typed text that matches no listed choice adds nothing, and each add clears the box.
    mail->cbAddAttach->setEditText(QStringLiteral("Item 9: typed.sql"));
    mail->bAddAttach->click();
    EXPECT_EQ(mail->cbAddAttach->currentText(), QString());
    // Entries are joined by ", ". An action's entry ends in " {OCID}" with its row label gone, and
    // the log's entry ends in "{0}" with no space.
    CloseEditor();
    // The comma of the name would split the stored entry: it goes.
    EXPECT_EQ(Action(1).AttachmentList,
              QStringLiteral("kept.txt, rep%D {%1}, SQLZarvoLog++.txt{0}").arg(Action(2).OCID));
}

TEST_F(OnCompletionPageTest, TheNextProjectIsChosenAmongTheOtherProjects)
{
    for (const char* name : {"Daily", "Weekly"}) {
        FList.Add()->ProjectName = QString::fromLatin1(name);
    }
    // The fixture's own Sales item is left out of the combo, while a name holding a comma stays
    // one entry.
    FList.Add()->ProjectName = QStringLiteral("Sales, Europe");
    LoadProject(FCompare);
    AddKinds({RunAfterScript});
    Action(0).ItemName = QStringLiteral("Weekly");
    OpenEditor(0);
    QComboBox* projects = FPage->pProject()->cbProject;
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Set Next Project"));
    EXPECT_EQ(ComboTexts(projects),
              (QStringList{QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Sales, Europe")}));
    // The stored name selects its entry when the editor opens.
    EXPECT_EQ(projects->currentText(), QStringLiteral("Weekly"));
    projects->setCurrentIndex(2);
    FPage->pProject()->seNextThreshold->setValue(3);
    CloseEditor();
    EXPECT_EQ(Action(0).ItemName, QStringLiteral("Sales, Europe"));
    EXPECT_EQ(Action(0).ErrorThreshold, 3);
    EXPECT_EQ(GridText(0, 1), QStringLiteral("Next Project Sales, Europe"));
}

// Text typed in the wait box, and the value expected to be stored.
struct TWaitCase {
    QString Typed;
    int Stored;
};

class OnCompletionExecScriptTest : public OnCompletionPageTest, public ::testing::WithParamInterface<TWaitCase> {};

TEST_P(OnCompletionExecScriptTest, ClosingStoresTheScriptItsHashAndTheWait)
{
    LoadProject(FCompare);
    AddKinds({ExecScript});
    OpenEditor(0);
    TOnCompExecPanel* exec = FPage->pExecScript();
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Exec Script Details"));
    // The wait starts at 60.
    EXPECT_EQ(exec->eWait->text(), QStringLiteral("60"));
    exec->mScript->setPlainText(QStringLiteral("UPDATE t SET a = 1;\nSELECT 1;"));
    exec->eWait->setText(GetParam().Typed);
    exec->cbHashState->setCurrentIndex(1);
    exec->cbExecOnSrc->setChecked(true);
    exec->cbExecAlways->setChecked(false);
    CloseEditor();
    EXPECT_EQ(Action(0).ExecScript, QStringLiteral("UPDATE t SET a = 1;\nSELECT 1;"));
    // The stored hash matches the one the item computes from its script.
    EXPECT_FALSE(Action(0).ExecScriptHash.isEmpty());
    EXPECT_EQ(Action(0).ExecScriptHash, Action(0).GetHashScript());
    EXPECT_EQ(Action(0).ExecScriptWait, GetParam().Stored);
    EXPECT_EQ(Action(0).ExecScriptState, 1);
    EXPECT_TRUE(Action(0).ExecScriptOnSrc);
    EXPECT_FALSE(Action(0).ExecAlways);
    // The grid shows the script on one line, with each newline turned into a space.
    EXPECT_EQ(GridText(0, 1), QStringLiteral("UPDATE t SET a = 1; SELECT 1;"));
}

// Text that is not an integer, or is empty, stores 60. Spaces around a number are trimmed, and
// negative numbers are kept as typed.
INSTANTIATE_TEST_SUITE_P(Waits, OnCompletionExecScriptTest,
                         ::testing::Values(TWaitCase{QStringLiteral("x"), 60}, TWaitCase{QString(), 60},
                                           TWaitCase{QStringLiteral("2.5"), 60}, TWaitCase{QStringLiteral(" 0 "), 0},
                                           TWaitCase{QStringLiteral("-1"), -1}, TWaitCase{QStringLiteral("300"), 300}));

// --- File names: cleaning and the colon check -----------------------------

struct TFileNameCase {
    QString Typed;
    QString Stored;
    QString Warning;
};

class OnCompletionFileNameTest : public OnCompletionPageTest, public ::testing::WithParamInterface<TFileNameCase> {};

TEST_P(OnCompletionFileNameTest, StoresTheCleanedNameWhateverTheWarning)
{
    LoadProject(FCompare);
    AddKinds({SaveScript});
    OpenEditor(0);
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Set filename"));
    // The report part of the file editor stays hidden for a save script action.
    EXPECT_FALSE(FPage->pFile()->pReport->isVisibleTo(FPage->pFile()));
    FPage->pFile()->eFileName->setText(GetParam().Typed);
    CloseEditor();
    // The cleaned name is stored even when a warning shows.
    EXPECT_EQ(Action(0).ItemName, GetParam().Stored);
    EXPECT_EQ(ShownNoteTexts(), GetParam().Warning.isEmpty() ? QStringList() : QStringList{GetParam().Warning});

    EndShownNotes();
    // The log file editor uses the same file panel, with the same cleaning and the same colon
    // check.
    FPage->ShowLogInfo();
    EXPECT_EQ(FPage->lTxtTitle()->text(), QStringLiteral("Log File"));
    FPage->pFile()->eFileName->setText(GetParam().Typed);
    CloseEditor();
    EXPECT_EQ(Actions().LogFileName, GetParam().Stored);
    EXPECT_EQ(ShownNoteTexts(), GetParam().Warning.isEmpty() ? QStringList() : QStringList{GetParam().Warning});
}

const QString TooManyColons = QStringLiteral("Too many colons (:) in the filename.\nAre you sure about that name");
const QString UnusualColon =
    QStringLiteral("A colon (:) in the filename is in an unusual place.\nAre you sure about that name");

// Cleaning removes each .. with the folder before it, turns backslashes into slashes and drops <,
// > and |. The colon check passes a drive letter alone or at the start. It warns on two colons, or
// on one colon after a longer prefix.
INSTANTIATE_TEST_SUITE_P(
    Names, OnCompletionFileNameTest,
    ::testing::Values(TFileNameCase{QStringLiteral("/home/u/out/../%P.sql"), QStringLiteral("/home/u/out/%P.sql"), {}},
                      TFileNameCase{QStringLiteral("out/a.sql"), QStringLiteral("out/a.sql"), {}},
                      TFileNameCase{QStringLiteral("a\\b.sql"), QStringLiteral("a/b.sql"), {}},
                      TFileNameCase{QStringLiteral("<x>|y.sql"), QStringLiteral("xy.sql"), {}},
                      TFileNameCase{QStringLiteral("C:"), QStringLiteral("C:"), {}},
                      TFileNameCase{QStringLiteral("C:/out/a.sql"), QStringLiteral("C:/out/a.sql"), {}},
                      TFileNameCase{QStringLiteral("a:b:c.sql"), QStringLiteral("a:b:c.sql"), TooManyColons},
                      TFileNameCase{QStringLiteral("Reports:x.sql"), QStringLiteral("Reports:x.sql"), UnusualColon}));

TEST_F(OnCompletionPageTest, APlaceholderIsInsertedAtTheCaret)
{
    LoadProject(FCompare);
    AddKinds({SaveScript});
    OpenEditor(0);
    QLineEdit* name = FPage->pFile()->eFileName;
    name->setText(QStringLiteral("ab.sql"));
    name->setCursorPosition(1);
    QListWidget* help = FPage->pFile()->lbRandom;
    // Each click inserts at the caret and moves the caret past the insert. The three clicks leave
    // two placeholders, %P then %T, after the a.
    emit help->itemClicked(help->item(0));
    emit help->itemClicked(help->item(11));
    emit help->itemClicked(help->item(15));
    EXPECT_EQ(name->text(), QStringLiteral("a%P%Tb.sql"));
    CloseEditor();
}

// --- Switch and log ------------------------------------------------------

TEST_F(OnCompletionPageTest, TheActiveSwitchWritesThroughAndSaysItsState)
{
    LoadProject(FCompare);
    EXPECT_EQ(FPage->cbActive()->text(), QStringLiteral("Make On Completion Active"));
    // A click writes Active to the project's list at once, and the caption then states the new
    // state.
    FPage->cbActive()->click();
    EXPECT_TRUE(FCompare.OnCompletion()->Active);
    EXPECT_EQ(FPage->cbActive()->text(), QStringLiteral("On Completion is Active"));
    FPage->cbActive()->click();
    EXPECT_FALSE(FCompare.OnCompletion()->Active);
}

// The list's log flags before loading, the mode chosen, and the flags expected afterwards.
struct TLogModeCase {
    bool ActiveBefore;
    bool AppendBefore;
    int Mode;
    bool Active;
    bool Append;
};

class OnCompletionLogModeTest : public OnCompletionPageTest, public ::testing::WithParamInterface<TLogModeCase> {};

TEST_P(OnCompletionLogModeTest, TheLogModeSetsActiveLogAndAppendLog)
{
    FCompare.OnCompletion()->ActiveLog = GetParam().ActiveBefore;
    FCompare.OnCompletion()->AppendLog = GetParam().AppendBefore;
    LoadProject(FCompare);
    // Index 0 is off, 1 is on without append, and 2 is on with append.
    const int shown = GetParam().ActiveBefore ? (GetParam().AppendBefore ? 2 : 1) : 0;
    EXPECT_EQ(FPage->cbLogAction()->currentIndex(), shown);
    FPage->cbLogAction()->setCurrentIndex(GetParam().Mode);
    // setCurrentIndex does not emit activated, so it is emitted here to run the page's handler.
    emit FPage->cbLogAction()->activated(GetParam().Mode);
    EXPECT_EQ(FCompare.OnCompletion()->ActiveLog, GetParam().Active);
    EXPECT_EQ(FCompare.OnCompletion()->AppendLog, GetParam().Append);
}

// Mode 0 turns the log off but keeps AppendLog as it was; modes 1 and 2 set both flags.
INSTANTIATE_TEST_SUITE_P(Modes, OnCompletionLogModeTest,
                         ::testing::Values(TLogModeCase{true, true, 0, false, true},
                                           TLogModeCase{false, false, 1, true, false},
                                           TLogModeCase{true, true, 1, true, false},
                                           TLogModeCase{false, false, 2, true, true}));

TEST_F(OnCompletionPageTest, TheLogButtonsHintNamesTheLogFile)
{
    LoadProject(FCompare);
    // With no log file set, the hint names the default file.
    EXPECT_EQ(FPage->bLogFolder()->toolTip(),
              QStringLiteral("Log file not set, default SQLZarvoLog.txt will be used."));
    FPage->ShowLogInfo();
    ASSERT_TRUE(FPage->DropPanel()->isVisible());
    // The log editor has no threshold box.
    EXPECT_FALSE(FPage->pFile()->seThreshold->isVisibleTo(FPage->pFile()));
    FPage->pFile()->eFileName->setText(QStringLiteral("%T/run_%Y.log"));
    CloseEditor();
    EXPECT_EQ(FCompare.OnCompletion()->LogFileName, QStringLiteral("%T/run_%Y.log"));
    // Once a name is stored, the hint reads "Log file:" followed by that name.
    EXPECT_EQ(FPage->bLogFolder()->toolTip(), QStringLiteral("Log file:%T/run_%Y.log"));
}

} // namespace oncompletion_page_test
