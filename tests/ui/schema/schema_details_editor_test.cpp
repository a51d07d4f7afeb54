/*
 * Exercises the editing behaviour of a details pane in query mode over a small SQL Server schema
 * that holds two dbo tables and one sales view. It covers paste, file import, the find and replace
 * dialogs, saving, completion, key commands, filter and regex highlighting, and text size. The
 * fixture fills the schema, gives the pane a script manager built from a SQL Server project's
 * options, shows the pane and switches it to query mode. Editor then loads text into the data
 * editor with the caret at the end. The helpers send key pairs, read and write files in a
 * temporary folder, and count the open message dialogs. TCountingDetails replaces RunQuery with a
 * counter, so key tests can see query requests without running any query.
 */
#include "ui/schema/schema_details.h"

#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/filter_list.h"
#include "project/project.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace schema_details_editor_test {

namespace {

template <class T>
void AddNamed(TBaseList& List, const QString& Owner, const QString& Name)
{
    // Owner and name are set before the object moves into List, which owns it afterwards.
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    List.Add(std::move(object));
}

// Counts the query runs the pane is asked for.
class TCountingDetails : public TfSchemaDetails {
public:
    // Counting replaces the real run, so these tests need no database connection.
    void RunQuery() override { ++QueryRuns; }
    int QueryRuns = 0;
};

void SendKey(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Target, &release);
    // The application keeps the modifiers of the last key pressed.
    QKeyEvent noKeys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    // Sent after the release, so the next event a test sends is read with no modifier held down.
    QCoreApplication::sendEvent(Target, &noKeys);
}

QByteArray ReadAll(const QString& Name)
{
    QFile file(Name);
    // A missing or unreadable file reads as an empty array, which the test then compares against.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    // ASSERT only returns from this helper, so the calling test goes on after a failed write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(Bytes), Bytes.size());
}

int OpenDialogs(QWidget* Area)
{
    int open = 0;
    // The check uses !isHidden rather than isVisible, because isVisible would be false for a
    // dialog whose ancestor page is hidden.
    for (const TfMsgDialog* dialog : Area->findChildren<TfMsgDialog*>()) {
        // A dialog over a page that another tab covers is open all the same.
        open += !dialog->isHidden() && !dialog->Closing() && !dialog->HaveResult ? 1 : 0;
    }
    return open;
}

} // namespace

// A details pane in query mode (its data editor alone, no tab bar) over a
// SQL Server schema with two tables and a view.
class SchemaDetailsEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddNamed<TSQL2008Table>(*FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("Orders"));
        AddNamed<TSQL2008Table>(*FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("Lines"));
        AddNamed<TSQLView>(*FSchema.Views(), QStringLiteral("sales"), QStringLiteral("Totals"));
        FProject.SetSourceType(QStringLiteral("TSQLConnection"));
        FProject.CreateOptions();
        FPane.SetScriptMgr(&FSchema, FProject.Options());
        FPane.resize(900, 560);
        FPane.show();
        // Called last, after the script manager is set and the pane is shown, so every test starts
        // in query mode with an empty query.
        FPane.SetQuery(QString(), false);
    }

    // The data editor holding Text with the caret at its end.
    TSQLEditor* Editor(const QString& Text)
    {
        FPane.DataSQL->setText(Text);
        const int last = FPane.DataSQL->lines() - 1;
        FPane.DataSQL->setCursorPosition(last, static_cast<int>(FPane.DataSQL->text(last).size()));
        return FPane.DataSQL;
    }

    // The break the data editor itself uses, so expected texts follow its end-of-line mode rather
    // than a fixed one.
    QString LineBreak() const { return EditorLineBreak(*FPane.DataSQL); }

    TSQL2008Schema FSchema;
    TSchemaViewProject FProject;
    TCountingDetails FPane;
    QTemporaryDir FFolder;
};

TEST_F(SchemaDetailsEditorTest, PasteUnquotesOnlyAQuotedConstantAndKeepsTheText)
{
    struct Case {
        QString Clipboard;
        QString Inserted;
    };
    // The first clipboard text is one whole quoted constant and is expected to go in unquoted as
    // two lines. The second only contains a quoted constant, so it must go in unchanged.
    const Case cases[] = {
        {QStringLiteral("'select *'#$D#$A'from t'"), QStringLiteral("select *") + LineBreak() + QStringLiteral("from t")},
        {QStringLiteral("where n = 'O''Brien'"), QStringLiteral("where n = 'O''Brien'")},
    };
    for (const Case& c : cases) {
        // The existing text already holds a doubled quote and ends in a comment, so the result
        // must depend on the clipboard alone and land after the line break where the caret sits.
        const QString before = QStringLiteral("select 'O''Brien' --");
        Editor(before + LineBreak());
        QApplication::clipboard()->setText(c.Clipboard);
        FPane.PasteText();
        EXPECT_EQ(FPane.DataSQL->text(), before + LineBreak() + c.Inserted) << c.Clipboard.toStdString();
    }
}

TEST_F(SchemaDetailsEditorTest, ImportTakesHexTextOrAPagedViewByNameAndSize)
{
    QByteArray binary(128, '\0');
    for (int i = 0; i < binary.size(); ++i) {
        // Byte i holds i * 2 wrapped into a char, so the bytes run 0, 2, 4 … 254.
        binary[i] = static_cast<char>(i * 2);
    }
    const QString bin = FFolder.filePath(QStringLiteral("blob.bin"));
    WriteFile(bin, binary);
    Editor(QString());
    FPane.ImportFile(bin);
    const QString hex = FPane.DataSQL->text();
    // The length is "0x" plus 127 bytes at two digits each, then one line break and the last
    // byte's two digits, so the 128 bytes split into 127 on the first line and 1 on the second.
    ASSERT_EQ(hex.size(), 2 + 127 * 2 + LineBreak().size() + 2) << hex.toStdString();
    EXPECT_TRUE(hex.startsWith(QStringLiteral("0x00020406")));
    // The 128th byte is 127 * 2 = 254, written FE.
    EXPECT_EQ(hex.mid(2 + 127 * 2), LineBreak() + QStringLiteral("FE"));

    const QString plain = FFolder.filePath(QStringLiteral("script"));
    WriteFile(plain, "select 1 from t");
    // Plain text comes in as it is and replaces the hex loaded before.
    FPane.ImportFile(plain);
    EXPECT_EQ(FPane.DataSQL->text(), QStringLiteral("select 1 from t"));

    struct Case {
        qint64 Bytes;
        bool Paged;
    };
    // 20,000,000 bytes is the largest size loaded whole; one byte more switches to a paged,
    // read-only view with lRO shown.
    for (const Case c : {Case{20000000, false}, Case{20000001, true}}) {
        const QString big = FFolder.filePath(QStringLiteral("big%1.sql").arg(c.Bytes));
        QByteArray text(c.Bytes, 'x');
        // A newline at every 100th byte gives the file many lines to count.
        for (qint64 at = 99; at < c.Bytes; at += 100) {
            text[at] = '\n';
        }
        WriteFile(big, text);
        // Frees the buffer before the import, so only the file on disk holds the data.
        text.clear();
        FPane.ImportFile(big);
        EXPECT_EQ(FPane.DataSQL->VirtualMode(), c.Paged) << c.Bytes;
        EXPECT_EQ(FPane.DataSQL->isReadOnly(), c.Paged) << c.Bytes;
        EXPECT_EQ(!FPane.lRO->isHidden(), c.Paged) << c.Bytes;
        if (!c.Paged) {
            // When loaded whole, the editor's length equals the file's size in bytes.
            EXPECT_EQ(FPane.DataSQL->length(), c.Bytes);
        }
        QFile::remove(big);
    }
    // The count of the paged file's rows ends and takes the indicator away.
    QElapsedTimer waited;
    waited.start();
    // Waits up to 20 seconds, handling events in 50 ms slices, for the background count to hide
    // lLoading.
    while (!FPane.lLoading->isHidden() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(FPane.lLoading->isHidden());

    const QString missing = FFolder.filePath(QStringLiteral("none.sql"));
    // The last import was the paged file, so VirtualMode still being on shows that the failed
    // import changed nothing.
    FPane.ImportFile(missing);
    EXPECT_TRUE(FPane.DataSQL->VirtualMode()) << "a missing file leaves the editor as it was";
}

TEST_F(SchemaDetailsEditorTest, ReplaceWithCrlfPutsLineBreaksAndASecondDialogIsRefused)
{
    Editor(QStringLiteral("a,b,c"));
    FPane.DataSQL->setCursorPosition(0, 0);
    int openDuringSecond = -1;
    // Runs when the first dialog shows. It asks for a second dialog and counts the open ones to
    // see that the request was refused, then replaces every comma with <CRLF> without prompting.
    WhenDialogShows(&FPane, [&](TfMsgDialog* Dialog) {
        FPane.ReplaceClick();
        openDuringSecond = OpenDialogs(&FPane);
        Dialog->eFind->setText(QStringLiteral(","));
        // <CRLF> in the replacement is expected to become the editor's own line break, as the
        // final text check shows.
        Dialog->eReplace->setText(QStringLiteral("<CRLF>"));
        Dialog->cbPrompt->setChecked(false);
        Dialog->bReplaceAll->click();
    });
    FPane.ReplaceClick();
    EXPECT_EQ(openDuringSecond, 1);
    EXPECT_EQ(FPane.DataSQL->text(),
              QStringLiteral("a") + LineBreak() + QStringLiteral("b") + LineBreak() + QStringLiteral("c"));
    // After Replace All has run, no replace is left active for the tab.
    EXPECT_FALSE(FPane.IsReplaceActiveForTab());
}

TEST_F(SchemaDetailsEditorTest, WithTabsTheReplaceDialogIsOpenOncePerTab)
{
    // A separate pane that is not in query mode, so its tab bar is shown, unlike the fixture's
    // pane.
    TfSchemaDetails pane;
    pane.SetScriptMgr(&FSchema, FProject.Options());
    pane.resize(1000, 400);
    pane.show();
    pane.SetObject(FSchema.Tables()->ItemAs<TBasicObject>(0));
    ASSERT_FALSE(pane.TabBar->isHidden());
    int openOnTwoTabs = -1;
    int openAfterSameTab = -1;
    // Nested dialogs: the first opens on the tab selected at the start, and a second opens on
    // Columns, giving 2 while both are up. The second is cancelled from its own callback before
    // ReplaceClick returns, so asking again on the SQL tab finds only the first dialog open, and
    // the count is 1.
    WhenDialogShows(&pane, [&](TfMsgDialog* First) {
        pane.TabBar->setCurrentIndex(pane.TabPosition(TfSchemaDetails::dtColumns));
        WhenDialogShows(&pane, [&](TfMsgDialog* Second) {
            openOnTwoTabs = OpenDialogs(&pane);
            Second->bRepCancel->click();
        });
        pane.ReplaceClick();
        pane.TabBar->setCurrentIndex(pane.TabPosition(TfSchemaDetails::dtSQL));
        pane.ReplaceClick();
        openAfterSameTab = OpenDialogs(&pane);
        First->bRepCancel->click();
    });
    pane.ReplaceClick();
    EXPECT_EQ(openOnTwoTabs, 2);
    EXPECT_EQ(openAfterSameTab, 1);
    EXPECT_FALSE(pane.IsReplaceActiveForTab());
}

TEST_F(SchemaDetailsEditorTest, FindWithWrapAndNoMatchKeepsTheCaret)
{
    struct Case {
        bool Wrap;
        bool NotFoundShown;
    };
    // With wrap on, a failed search stays silent; with wrap off, lSearchMsg appears; in both cases
    // the caret stays at (1, 2).
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Editor(QStringLiteral("select a") + LineBreak() + QStringLiteral("from t"));
        FPane.DataSQL->setCursorPosition(1, 2);
        FPane.ShowSearchFound(true);
        FPane.mWrapSearch->setChecked(c.Wrap);
        FPane.eFind->setText(QStringLiteral("zzz"));
        FPane.FindText(false);
        int line = -1;
        int index = -1;
        FPane.DataSQL->getCursorPosition(&line, &index);
        EXPECT_EQ(line, 1) << c.Wrap;
        EXPECT_EQ(index, 2) << c.Wrap;
        EXPECT_EQ(!FPane.lSearchMsg->isHidden(), c.NotFoundShown) << c.Wrap;
    }
    // A match before the caret is found by wrapping round.
    FPane.mWrapSearch->setChecked(true);
    FPane.eFind->setText(QStringLiteral("select"));
    FPane.FindText(false);
    EXPECT_EQ(FPane.DataSQL->selectedText(), QStringLiteral("select"));
}

TEST_F(SchemaDetailsEditorTest, SaveWritesUtf16UnlessTheNameEndsInLowerCaseRtf)
{
    // The font and size are fixed because the RTF output is compared byte for byte with a stored
    // file.
    FPane.DataSQL->SetEditorFont(QFont(QStringLiteral("Courier New"), 10));
    // Braces, a backslash and non-ASCII letters are the characters that the RTF output has to
    // escape.
    Editor(QStringLiteral("SELECT '{x}' AS \"Größe\" -- a\\b"));
    FPane.DataSQL->selectAll(false);
    const QByteArray utf16Bom("\xFF\xFE", 2);
    // Upper-case .RTF, .sql and no extension all save as UTF-16 with the FF FE mark. A name
    // without an extension may get .sql appended, hence the fallback path below.
    for (const char* name : {"X.RTF", "y.sql", "noext"}) {
        ASSERT_TRUE(FPane.SaveScript(FFolder.filePath(QString::fromLatin1(name))));
        const QString saved = QFile::exists(FFolder.filePath(QString::fromLatin1(name)))
                                  ? FFolder.filePath(QString::fromLatin1(name))
                                  : FFolder.filePath(QString::fromLatin1(name) + QStringLiteral(".sql"));
        const QByteArray bytes = ReadAll(saved);
        ASSERT_TRUE(bytes.startsWith(utf16Bom)) << name;
        // Decodes everything after the 2-byte mark as UTF-16 and expects it to equal the editor's
        // text.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
                  FPane.DataSQL->text())
            << name;
    }
    // Only the lower-case .rtf ending produces RTF.
    ASSERT_TRUE(FPane.SaveScript(FFolder.filePath(QStringLiteral("x.rtf"))));
    const QByteArray rtf = ReadAll(FFolder.filePath(QStringLiteral("x.rtf")));
    const QByteArray golden = ReadAll(QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/details_editor/query.rtf"));
    EXPECT_EQ(rtf, golden) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\{x\\}"));
    EXPECT_TRUE(rtf.contains("a\\\\b"));
    EXPECT_TRUE(rtf.contains("\\u246?"));
}

TEST_F(SchemaDetailsEditorTest, CompletionAfterAPrefixAndADotOffersItsMembers)
{
    TSQLEditor* editor = Editor(QStringLiteral("select * from dbo"));
    editor->setFocus();
    // Typing the dot after the dbo prefix opens the list with dbo's two tables in the order they
    // were added; the sales view is not offered.
    SendKey(editor, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    EXPECT_TRUE(editor->isListActive());
    EXPECT_EQ(FPane.CompletionEntries(), (QStringList{QStringLiteral("Orders"), QStringLiteral("Lines")}));
    // The first entry in order is chosen.
    SendKey(editor, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("select * from dbo.Lines"));

    Editor(QStringLiteral("select * from sales.T"));
    // Ctrl+Space after sales.T offers only the names under sales that begin with T.
    SendKey(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(FPane.CompletionEntries(), QStringList{QStringLiteral("Totals")});
    SendKey(editor, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("select * from sales.Totals"));

    // A text pane proposes nothing.
    FPane.SetQuery(QStringLiteral("dbo"), true);
    // Editor reuses the same data editor, so the pointer taken above stays valid.
    Editor(QStringLiteral("dbo."));
    SendKey(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(editor->isListActive());
}

TEST_F(SchemaDetailsEditorTest, KeysRunTheQueryAndCommentInBothEditors)
{
    TSQLEditor* editor = Editor(QStringLiteral("select 1"));
    // F6 in the data editor and F6 in the definition editor SQLText each ask for one run.
    SendKey(editor, Qt::Key_F6, Qt::NoModifier);
    SendKey(FPane.SQLText, Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(FPane.QueryRuns, 2);
    // Ctrl+/ puts -- at the start of the caret's line, whatever the caret's column.
    editor->setCursorPosition(0, 3);
    SendKey(editor, Qt::Key_Slash, Qt::ControlModifier, QStringLiteral("/"));
    EXPECT_EQ(editor->text(), QStringLiteral("--select 1"));
    // Ctrl with Shift is another key.
    SendKey(editor, Qt::Key_F6, Qt::ShiftModifier);
    // Shift+F6 is not the run key, so the count stays at 2.
    EXPECT_EQ(FPane.QueryRuns, 2);
}

TEST_F(SchemaDetailsEditorTest, FilterHighlightMarksTheValuesOfDataConditionsOnly)
{
    struct Condition {
        TFilterObject Object;
        TFilterOperator Operator;
        const char* Value;
    };
    // Only data conditions of a matching kind count. Orders (contains), Lines from the in-list and
    // Ärger from the regex are expected to be marked. The not-contains condition and the
    // object-name condition add nothing.
    const Condition conditions[] = {
        {fioData, foContains, "Orders"},  {fioData, foNotContains, "select"}, {fioObjectName, foContains, "from"},
        {fioData, foInList, "Lines,zz"}, {fioData, foRegEx, "Ä[a-z]+"},
    };
    TFilterList filters;
    for (const Condition& c : conditions) {
        TFilterItem* item = filters.Add();
        item->FilterObject = c.Object;
        item->FilterOperator = c.Operator;
        item->Value = QString::fromUtf8(c.Value);
    }
    FPane.SchemaFilter = &filters;
    const QString text = QStringLiteral("select Ärger from Orders join Lines");
    FPane.SQLText->setText(text);
    FPane.SetFilterHighlight();
    EXPECT_TRUE(FPane.SearchHighlightActive());
    QStringList marked;
    // Scintilla indicator positions are UTF-8 byte offsets, so the walk goes over the UTF-8 bytes
    // rather than QString characters.
    const QByteArray bytes = text.toUtf8();
    // Steps one byte at a time over unmarked text and jumps to the indicator's end over each
    // marked run, collecting the run's text.
    for (int position = 0; position < bytes.size();) {
        const auto at = [this](int Position) {
            return FPane.SQLText->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSQLEditor::kSearchIndicator,
                                                static_cast<long>(Position));
        };
        if (at(position) == 0) {
            ++position;
            continue;
        }
        const int end = static_cast<int>(FPane.SQLText->SendScintilla(QsciScintilla::SCI_INDICATOREND,
                                                                      TSQLEditor::kSearchIndicator,
                                                                      static_cast<long>(position)));
        marked.append(QString::fromUtf8(bytes.mid(position, end - position)));
        position = end;
    }
    EXPECT_EQ(marked, (QStringList{QStringLiteral("Ärger"), QStringLiteral("Orders"), QStringLiteral("Lines")}));
    // Cleared because filters is a local that goes out of scope at the end of the test.
    FPane.SchemaFilter = nullptr;
}

TEST_F(SchemaDetailsEditorTest, TextSizeStaysBetween3And21PointsInBothEditors)
{
    struct Case {
        int From;
        int Step;
        int Expected;
    };
    // Steps stop at 21 going up and at 3 going down; a step of 0 sets 9 whatever the size was.
    const Case cases[] = {{20, 1, 21}, {21, 1, 21}, {4, -1, 3}, {3, -1, 3}, {14, 0, 9}};
    for (const Case& c : cases) {
        QFont font = FPane.SQLText->EditorFont();
        font.setPointSize(c.From);
        FPane.SQLText->SetEditorFont(font);
        // One call changes both editors, and each is read back separately.
        FPane.ChangeTextSize(c.Step);
        EXPECT_EQ(FPane.SQLText->EditorFont().pointSize(), c.Expected) << c.From << " " << c.Step;
        EXPECT_EQ(FPane.DataSQL->EditorFont().pointSize(), c.Expected) << c.From << " " << c.Step;
    }
}

TEST_F(SchemaDetailsEditorTest, RegExHighlightCoversTheMatchedCharactersAfterNonAsciiLetters)
{
    const QString line = QStringLiteral("SELECT 'Größe' AS Ärger, ß FROM t");
    FPane.SQLText->setText(line);
    // ".rger" has to match the two-byte Ä as one character, so the highlight must cover whole
    // multi-byte letters.
    FPane.SetSearchHighlight(QStringLiteral("AS .rger"), true, true);
    EXPECT_TRUE(FPane.SearchHighlightActive());
    const QString matched = QStringLiteral("AS Ärger");
    // Bounds are in UTF-8 bytes. The prefix holds ö and ß at two bytes each, so the byte start is
    // 2 more than the character index, and the 8 matched characters take 9 bytes.
    const int start = static_cast<int>(line.left(line.indexOf(matched)).toUtf8().size());
    const int end = start + static_cast<int>(matched.toUtf8().size());
    const auto marked = [this](int Position) {
        return FPane.SQLText->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, TSQLEditor::kSearchIndicator,
                                            static_cast<long>(Position))
               != 0;
    };
    const int length = FPane.SQLText->length();
    // Every byte of the document is checked, so a highlight shifted by the multi-byte letters
    // fails at its edges.
    for (int position = 0; position < length; ++position) {
        EXPECT_EQ(marked(position), position >= start && position < end) << position;
    }
    // A key in the definition takes the highlight away.
    SendKey(FPane.SQLText, Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(FPane.SearchHighlightActive());
    EXPECT_FALSE(marked(start));
}

} // namespace schema_details_editor_test
