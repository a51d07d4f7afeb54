/*
 * Shows one value in a read-only editor, as its text or as hexadecimal codes, with a find bar that
 * starts hidden. SetSource stores the value and empties the editor; SetData renders it. The header
 * buttons and the F4 to F7 keys change the wrap and hex flags and render again, or save; the find
 * bar and F3 search the shown text without wrapping around, tinting the search box on a miss until
 * SrchTimer runs out. An event filter on the editor, its viewport and the search box takes the
 * form's keys before they do.
 */
#include "ui/data/zoom_detail.h"

#include "core/scoped_value.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/zoom_editor.h"
#include "ui/data/zoom_header.h"
#include "ui/data/zoom_rendering.h"
#include "ui/data/zoom_save.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The search box's background after a failed search; SrchTimer sets it back to white after
// ZoomDetailNotFoundMs.
const QColor ZoomDetailNotFoundColor(0xFF, 0xC1, 0xC1);
constexpr int ZoomDetailNotFoundMs = 5000;

void ZoomDetailSetBoxColor(QLineEdit* Box, const QColor& Color)
{
    QPalette palette = Box->palette();
    // Base is the background a line edit fills its text area with.
    palette.setColor(QPalette::Base, Color);
    Box->setPalette(palette);
}

} // namespace

TfZoomDetail::TfZoomDetail(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Zoom Compare"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FHeader = new TZoomHeader(this);
    bFind = FHeader->AddButton(tr("Find"), tr("Find Text (Ctrl + F)"), true);
    layout->addWidget(FHeader);
    CreateFindBar();
    layout->addWidget(FindBar);
    FEditor = new TSQLEditor(this);
    FEditor->setReadOnly(true);
    layout->addWidget(FEditor, 1);

    SrchTimer = new QTimer(this);
    SrchTimer->setSingleShot(true);
    SrchTimer->setInterval(ZoomDetailNotFoundMs);
    // Sets plain white, not whatever colour the box's palette had before.
    connect(SrchTimer, &QTimer::timeout, this, [this] { ZoomDetailSetBoxColor(eFind, Qt::white); });

    connect(FHeader->bClose, &QToolButton::clicked, this, &TfZoomDetail::CloseClicked);
    // Unlike TfZoomData, the buttons set their flags directly and leave fGoWrap as it is.
    connect(FHeader->bWordWrap, &QToolButton::clicked, this, [this](bool Down) {
        fGoWrapWord = Down;
        SetData();
    });
    connect(FHeader->bHex, &QToolButton::clicked, this, [this](bool Down) {
        fGoHex = Down;
        SetData();
    });
    connect(bFind, &QToolButton::clicked, this, &TfZoomDetail::ShowFindBar);
    connect(FHeader->TB, &QSlider::valueChanged, this, &TfZoomDetail::SetFontSize);
    SetFontSize(FHeader->TB->value());

    // Must follow CreateFindBar, which creates eFind. Filtering the search box lets F3 and the
    // other form keys work while typing in it.
    for (QObject* watched : {static_cast<QObject*>(FEditor), static_cast<QObject*>(FEditor->viewport()),
                             static_cast<QObject*>(eFind)})
        watched->installEventFilter(this);
}

TfZoomDetail::~TfZoomDetail()
{
    ZoomSetEditorText(FEditor, QString());
}

void TfZoomDetail::CreateFindBar()
{
    FindBar = new QWidget(this);
    auto* layout = new QHBoxLayout(FindBar);
    layout->setContentsMargins(6, 2, 6, 2);
    eFind = new QLineEdit(FindBar);
    eFind->setObjectName(QStringLiteral("eFind"));
    auto* findNext = new QToolButton(FindBar);
    findNext->setText(tr("Find next"));
    auto* findPrevious = new QToolButton(FindBar);
    findPrevious->setText(tr("Find Previous"));
    cbCase = new QCheckBox(tr("Case sensitive"), FindBar);
    cbWholeWords = new QCheckBox(tr("Whole words"), FindBar);
    auto* closeBar = new QToolButton(FindBar);
    closeBar->setText(QStringLiteral("\u00D7"));
    closeBar->setToolTip(tr("Close"));
    closeBar->setAutoRaise(true);
    layout->addWidget(new QLabel(tr("Find:"), FindBar));
    layout->addWidget(eFind, 1);
    layout->addWidget(findNext);
    layout->addWidget(findPrevious);
    layout->addWidget(cbCase);
    layout->addWidget(cbWholeWords);
    layout->addStretch(0);
    layout->addWidget(closeBar);
    // Hidden until Ctrl+F or the Find button shows it.
    FindBar->hide();
    // Enter in the box and Find next both search forwards.
    connect(eFind, &QLineEdit::returnPressed, this, [this] { DoFind(true); });
    connect(findNext, &QToolButton::clicked, this, [this] { DoFind(true); });
    connect(findPrevious, &QToolButton::clicked, this, [this] { DoFind(false); });
    connect(closeBar, &QToolButton::clicked, this, [this] { ShowFindBar(false); });
}

void TfZoomDetail::SetSource(const QString& Value)
{
    fSource = Value;
    fSizeChanging = false;
    ZoomSetEditorText(FEditor, QString());
}

void TfZoomDetail::SetData()
{
    if (fSizeChanging)
        return;
    // Only fSizeChanging guards this method; there is no closing flag here.
    TScopedValue<bool> changing(fSizeChanging, true);
    ZoomSetEditorText(FEditor, QString());
    FEditor->SetWordWrap(fGoWrapWord);
    // Hexadecimal codes are no SQL: colouring would pick out stray numbers.
    FEditor->SetHighlighting(!fGoHex);
    ZoomPrepareEditor(FEditor);
    // Hex mode shows codes separated by \n; text mode shows the raw value, with no decoding of hex
    // literals.
    if (fGoHex) {
        GenSourceAsHex();
        ZoomSetEditorText(FEditor, fSourceHex);
    } else {
        ZoomSetEditorText(FEditor, fSource);
    }
    FHeader->lSize->setText(ZoomSizeLabel(fSource.size()));
    SyncButtons();
}

void TfZoomDetail::GenSourceAsHex()
{
    // F4 turns fGoWrap on and F5 off; the header buttons leave it alone.
    fSourceHex = ZoomHexRendering(fSource, HexCharsPerLine(), fGoWrap, u"\n");
}

// Example: 81 characters give 40 codes a line, and an editor too narrow for two characters still
// gets 1.
int TfZoomDetail::HexCharsPerLine() const
{
    // Two digits a code: half the characters that fit, so that no line runs
    // past the editor's edge.
    return std::max(1, ZoomEditorTextChars(FEditor, 0) / 2);
}

void TfZoomDetail::SyncButtons()
{
    FHeader->bWordWrap->setChecked(fGoWrapWord);
    FHeader->bHex->setChecked(fGoHex);
}

void TfZoomDetail::SetFontSize(int Position)
{
    // Sets an absolute size on the system's fixed-width font, where TfZoomData zooms by a
    // difference.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(TZoomHeader::FontSizeOf(Position));
    FEditor->SetEditorFont(font);
}

void TfZoomDetail::SaveLeft()
{
    // Saves the raw value, not the rendering.
    SaveZoomValueAs(this, fSource, AskSaveFileName, OnSaveFailed);
}

void TfZoomDetail::ShowFindBar(bool Show)
{
    FindBar->setVisible(Show);
    // Keeps the Find button's checked state in step with the bar.
    bFind->setChecked(Show);
    if (Show) {
        eFind->setFocus();
        // Selected so the next typing replaces the previous search.
        eFind->selectAll();
    } else {
        FEditor->setFocus();
    }
}

bool TfZoomDetail::FindBarVisible() const
{
    // isHidden reflects the bar's own hidden state, so the bar counts as shown even while the form
    // itself is not yet visible.
    return !FindBar->isHidden();
}

void TfZoomDetail::DoFind(bool Forwards)
{
    // Leading and trailing spaces are dropped: searching for ' x ' finds any x.
    const QString text = eFind->text().trimmed();
    if (text.isEmpty())
        return;
    // Remembered so F3 repeats the search in the same direction.
    Fwds = Forwards;
    int caretLine = 0;
    int caretIndex = 0;
    FEditor->getCursorPosition(&caretLine, &caretIndex);
    int line = 0;
    int index = 0;
    if (fInit) {
        // The first search covers the whole text from its start (or its end
        // when it runs backwards).
        if (!Forwards) {
            line = std::max(0, FEditor->lines() - 1);
            index = FEditor->text(line).size();
        }
    } else {
        int lineFrom = 0;
        int indexFrom = 0;
        int lineTo = 0;
        int indexTo = 0;
        // getSelection gives -1 for lineFrom when nothing is selected.
        FEditor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        const bool selected = lineFrom >= 0;
        // Past the last match forwards, before it backwards: a repeated
        // search moves on instead of finding the same place again.
        line = selected ? (Forwards ? lineTo : lineFrom) : caretLine;
        index = selected ? (Forwards ? indexTo : indexFrom) : caretIndex;
    }
    // Cleared after any search with text, so later ones continue from the selection or the caret.
    fInit = false;
    // Plain text: the editor ignores "whole words" in a regular-expression
    // search, and brackets or dots in a value must match themselves.
    const bool found = FEditor->findFirst(text, false, cbCase->isChecked(), cbWholeWords->isChecked(), false,
                                          Forwards, line, index);
    if (!found) {
        // Puts the caret back where it was before the search.
        FEditor->setCursorPosition(caretLine, caretIndex);
        NotFound();
    }
}

void TfZoomDetail::NotFound()
{
    ZoomDetailSetBoxColor(eFind, ZoomDetailNotFoundColor);
    // Each miss restarts the five-second countdown.
    SrchTimer->start();
}

void TfZoomDetail::ReportResult()
{
    if (OnSubsResult)
        OnSubsResult(this, QString(), 0);
}

void TfZoomDetail::CloseClicked()
{
    // The QPointer tells whether the result handler deleted the form; close is then skipped.
    QPointer<TfZoomDetail> self(this);
    ReportResult();
    if (self)
        close();
}

bool TfZoomDetail::IsFormKey(const QKeyEvent* Event) const
{
    switch (Event->key()) {
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_F:
        // Ctrl+F counts only with Control alone; Ctrl+Shift+F passes to the editor. The F keys
        // ignore modifiers.
        return Event->modifiers() == Qt::ControlModifier;
    default:
        return false;
    }
}

bool TfZoomDetail::HandleKey(const QKeyEvent* Event)
{
    if (!IsFormKey(Event))
        return false;
    // Every form key is consumed even when it does nothing: F3 with the bar hidden, or Ctrl+F with
    // it already shown, which leaves the focus where it is. Escape only reports and does not close
    // the form.
    switch (Event->key()) {
    case Qt::Key_F3:
        if (FindBarVisible())
            DoFind(Fwds);
        break;
    case Qt::Key_F4:
        fGoWrap = !fGoWrap;
        fGoWrapWord = false;
        SetData();
        break;
    case Qt::Key_F5:
        fGoWrapWord = !fGoWrapWord;
        fGoWrap = false;
        SetData();
        break;
    case Qt::Key_F6:
        fGoHex = !fGoHex;
        SetData();
        break;
    case Qt::Key_F7:
        SaveLeft();
        break;
    case Qt::Key_Escape:
        ReportResult();
        break;
    case Qt::Key_F:
        if (!FindBarVisible())
            ShowFindBar(true);
        break;
    default:
        break;
    }
    return true;
}

bool TfZoomDetail::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride && IsFormKey(static_cast<QKeyEvent*>(Event))) {
        // The editor would take these keys as its own commands.
        Event->accept();
        return true;
    }
    // Unlike TfZoomData there is no caret replay; keys that are not form keys reach their widget
    // unchanged.
    if (Event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(Event)))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

void TfZoomDetail::keyPressEvent(QKeyEvent* Event)
{
    if (!HandleKey(Event))
        QWidget::keyPressEvent(Event);
}
