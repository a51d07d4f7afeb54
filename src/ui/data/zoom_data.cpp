/*
 * Shows two column values side by side in a read-only compare panel, rendered as text or as
 * hexadecimal codes. SetSource and SetTarget store the raw values; SetData renders each into
 * fSourceHex or fTargetHex, hands the lines to the panel and compares them. The header buttons,
 * the F4 to F6 keys and the panel's resizes change the wrap and hex flags or the width and call
 * SetData again, a resize only later through a zero-delay timer. An event filter on both editors
 * takes the form's keys before the editors do and replays caret keys into the other editor.
 * fSizeChanging blocks nested rendering and FClosing stops all rendering once closing starts.
 */
#include "ui/data/zoom_data.h"

#include "core/scoped_value.h"
#include "project/system_settings.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/zoom_editor.h"
#include "ui/data/zoom_header.h"
#include "ui/data/zoom_rendering.h"
#include "ui/data/zoom_save.h"
#include "ui/schema/zarvo_cmp_panel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ZoomDataMenuShift = 5;

// The keys that move the caret or scroll: one editor's move is replayed in
// the other so both show the same place.
bool ZoomDataIsMoveKey(int Key)
{
    // Modifiers are not checked: Shift+Down is replayed too, carrying its modifiers.
    switch (Key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

TfZoomData::TfZoomData(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Zoom Compare"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FHeader = new TZoomHeader(this);
    bNextDiff = FHeader->AddButton(tr("Next Diff"), QString(), false);
    bActions = FHeader->AddButton(tr("Actions"), QString(), false);
    layout->addWidget(FHeader);
    FPanel = new TZarvoCmpPanel(this);
    FPanel->SetReadOnly(true);
    layout->addWidget(FPanel, 1);
    // Needs FPanel to exist: the toggles start from the panel's current settings.
    CreateActionsMenu();

    connect(FHeader->bClose, &QToolButton::clicked, this, &TfZoomData::CloseClicked);
    connect(FHeader->bWordWrap, &QToolButton::clicked, this, &TfZoomData::WrapButtonClicked);
    connect(FHeader->bHex, &QToolButton::clicked, this, &TfZoomData::WrapButtonClicked);
    connect(bNextDiff, &QToolButton::clicked, this, &TfZoomData::NextDiff);
    connect(bActions, &QToolButton::clicked, this, [this] {
        FActionsMenu->popup(bActions->mapToGlobal(QPoint(-ZoomDataMenuShift, bActions->height())));
    });
    connect(FHeader->TB, &QSlider::valueChanged, this, &TfZoomData::SetFontSize);
    // Applies the slider's starting position, since valueChanged fires only on later moves.
    SetFontSize(FHeader->TB->value());

    FPanel->OnOverallResize = [this](TZarvoCmpPanel*) { PanelResized(); };
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()})
        editor->installEventFilter(this);
}

// Drops the panel's callback so a resize reported while the child widgets are torn down does not
// reach PanelResized.
TfZoomData::~TfZoomData()
{
    FClosing = true;
    FPanel->OnOverallResize = nullptr;
}

void TfZoomData::CreateActionsMenu()
{
    FActionsMenu = new QMenu(this);
    AddMenuToggle(tr("Show &Line Numbers"), FPanel->ShowLineNums(),
                  [this](bool Checked) { FPanel->SetShowLineNums(Checked); });
    // No Apply function here: mSetDiff takes the action itself rather than the checked state.
    QAction* onlyDiffs = AddMenuToggle(tr("Show Differences &Only"), FPanel->ShowOnlyDiffs(), nullptr);
    // The panel reads the check mark itself and compares again.
    connect(onlyDiffs, &QAction::toggled, this, [this, onlyDiffs] { FPanel->mSetDiff(onlyDiffs); });
    AddMenuToggle(tr("Show &Graphic Overview"), FPanel->AutoGraph(), [this](bool Checked) {
        // Kept as chosen when a new rendering compares again.
        FPanel->SetAutoGraph(Checked);
        FPanel->ShowGraph(Checked);
    });
    AddMenuToggle(tr("Show &Special Characters"), false, [this](bool Checked) { ShowSpecialChars(Checked); });
}

QAction* TfZoomData::AddMenuToggle(const QString& Caption, bool Checked, std::function<void(bool)> Apply)
{
    QAction* action = FActionsMenu->addAction(Caption);
    action->setCheckable(true);
    // Checked before connecting, so setting the starting state does not run Apply.
    action->setChecked(Checked);
    if (Apply)
        connect(action, &QAction::toggled, this, std::move(Apply));
    return action;
}

void TfZoomData::ShowSpecialChars(bool Show)
{
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()}) {
        editor->setWhitespaceVisibility(Show ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
        editor->setEolVisibility(Show);
        editor->viewport()->update();
    }
}

void TfZoomData::SetSource(const QString& Value)
{
    fSource = Value;
    // Clears fSizeChanging so the SetData that follows is not skipped.
    fSizeChanging = false;
    ZoomSetEditorText(FPanel->SynEditLeft(), QString());
}

void TfZoomData::SetTarget(const QString& Value)
{
    fTarget = Value;
    fSizeChanging = false;
    ZoomSetEditorText(FPanel->SynEditRight(), QString());
}

// Rebuilds both renderings from the raw values and compares them anew. Each side is chosen this
// way (likewise for the target): a hex literal in hex mode is shown as is, a hex literal in text
// mode is decoded by GenSourceAsStr, any other value in hex mode goes through GenSourceAsHex, and
// any other value in text mode is shown as is.
void TfZoomData::SetData()
{
    if (fSizeChanging || FClosing)
        return;
    TScopedValue<bool> changing(fSizeChanging, true);
    FInCmd = false;
    FPanel->Clear();
    // Hexadecimal codes are no SQL: colouring would pick out stray numbers.
    FPanel->SetShowSyntaxColor(!fGoHex);
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()}) {
        editor->SetWordWrap(fGoWrapWord);
        ZoomPrepareEditor(editor);
    }
    // A literal already is the hexadecimal display, any other value already
    // the text display.
    if (IsZoomHexLiteral(fSource) == fGoHex)
        fSourceHex = fSource;
    else if (fGoHex)
        GenSourceAsHex();
    else
        GenSourceAsStr();
    if (IsZoomHexLiteral(fTarget) == fGoHex)
        fTargetHex = fTarget;
    else if (fGoHex)
        GenTargetAsHex();
    else
        GenTargetAsStr();
    // Recorded so PanelResized can tell whether a new width changes the rendering.
    FRenderedPerLine = HexCharsPerLine();
    FPanel->SetLeftText(ZoomSplitLines(fSourceHex));
    FPanel->SetRightText(ZoomSplitLines(fTargetHex));
    // Values that differ only in letter case show no difference; spaces and tabs still count.
    FPanel->SetIgnoreCase(true);
    FPanel->SetIgnoreSpaces(false);
    FPanel->SetIgnoreTabs(false);
    const TSystemSettings* settings = GlobalSystemSettings();
    // A tab stop of zero or less leaves the panel's tab width unchanged.
    if (settings != nullptr && settings->TabStops > 0)
        FPanel->SetTabWidth(settings->TabStops);
    FPanel->Compare();
    // Given the raw values, whose line ends are intact; the hexadecimal renderings put their own
    // \r\n between lines.
    FPanel->FindCRLFDiff(fSource, fTarget);
    FHeader->lSize->setText(ZoomSizeLabel(fSource.size(), fTarget.size()));
    SyncButtons();
}

// FResizePending folds a burst of resizes into one timer call. Example: if the editor fits 80
// characters, the rendering holds 40 codes a line; widened to fit 100, HexCharsPerLine becomes 50,
// differs from FRenderedPerLine, and SetData runs.
void TfZoomData::PanelResized()
{
    if (FLockResize || FClosing || fSizeChanging || FResizePending)
        return;
    // Later, not now: the panel may be in the middle of its own comparison,
    // which a new rendering would clear under it.
    FResizePending = true;
    // With this form as the timer's context, the call is dropped if the form is deleted first.
    QTimer::singleShot(0, this, [this] {
        FResizePending = false;
        // Only hexadecimal codes cut into lines depend on the width.
        if (!FLockResize && !FClosing && fGoHex && fGoWrap && HexCharsPerLine() != FRenderedPerLine)
            SetData();
    });
}

// At least one code a line: 81 characters give 40, and a single character gives 0, raised to 1.
int TfZoomData::HexCharsPerLine() const
{
    // The left editor measures both sides: they are equally wide.
    return std::max(1, ZoomEditorTextChars(FPanel->SynEditLeft(), FPanel->CenterWidth()) / 2);
}

void TfZoomData::GenSourceAsHex()
{
    fSourceHex = ZoomHexRendering(fSource, HexCharsPerLine(), fGoWrap, u"\r\n");
}

void TfZoomData::GenTargetAsHex()
{
    fTargetHex = ZoomHexRendering(fTarget, HexCharsPerLine(), fGoWrap, u"\r\n");
}

void TfZoomData::GenSourceAsStr()
{
    fSourceHex = ZoomLiteralAsText(fSource, FSrcIsUTF);
}

void TfZoomData::GenTargetAsStr()
{
    fTargetHex = ZoomLiteralAsText(fTarget, FTgtIsUTF);
}

void TfZoomData::NextDiff()
{
    // The lines as shown: a value shown as hexadecimal codes cut into lines,
    // or a literal shown as text, has other lines than the raw value.
    FPanel->SynEditLeft()->GotoLineAndCenter(ZoomFirstDiffLine(fSourceHex, fTargetHex));
}

// Shared by both header buttons. Cutting hex into lines needs both down: word wrap down with hex
// up gives word wrap only and fGoWrap false.
void TfZoomData::WrapButtonClicked()
{
    fGoWrapWord = FHeader->bWordWrap->isChecked();
    fGoHex = FHeader->bHex->isChecked();
    fGoWrap = fGoWrapWord && fGoHex;
    SetData();
}

void TfZoomData::SyncButtons()
{
    // setChecked does not emit clicked, so this does not call WrapButtonClicked back.
    FHeader->bWordWrap->setChecked(fGoWrapWord);
    FHeader->bHex->setChecked(fGoHex);
}

void TfZoomData::SetFontSize(int Position)
{
    // The panel zooms by a difference: at size 10 with the slider asking for 12, it zooms by 2.
    FPanel->Zoom(TZoomHeader::FontSizeOf(Position) - FPanel->FontSize());
}

void TfZoomData::SaveLeft()
{
    SaveValue(fSource);
}

void TfZoomData::SaveRight()
{
    SaveValue(fTarget);
}

void TfZoomData::SaveValue(const QString& Value)
{
    // Saves the raw value, not what the editor shows.
    SaveZoomValueAs(this, Value, AskSaveFileName, OnSaveFailed);
}

void TfZoomData::ReportResult()
{
    if (OnSubsResult)
        OnSubsResult(this, QString(), 0);
}

// FClosing is set first so any pending resize rendering is skipped. The QPointer tells whether the
// result handler deleted the form; close is then skipped.
void TfZoomData::CloseClicked()
{
    FClosing = true;
    QPointer<TfZoomData> self(this);
    ReportResult();
    if (self)
        close();
}

void TfZoomData::closeEvent(QCloseEvent* Event)
{
    FClosing = true;
    FPanel->Clear();
    // Hexadecimal codes are no SQL: colouring would pick out stray numbers.
    FPanel->SetShowSyntaxColor(!fGoHex);
    QWidget::closeEvent(Event);
}

bool TfZoomData::IsFormKey(const QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool TfZoomData::HandleKey(const QKeyEvent* Event)
{
    if (!IsFormKey(Event))
        return false;
    // F4 and F5 each clear the other's flag, so keys never leave both on; unlike the buttons, F4
    // sets fGoWrap whether or not hex is on. Escape falls to the default branch and only reports,
    // without closing the form.
    switch (Event->key()) {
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
    case Qt::Key_F8:
        SaveRight();
        break;
    default:
        ReportResult();
        break;
    }
    return true;
}

void TfZoomData::ReplayKey(TSQLEditor* Source, const QKeyEvent* Event)
{
    // FInCmd stops the copied key, which passes through the other editor's filter, from being
    // replayed back.
    if (FInCmd || !ZoomDataIsMoveKey(Event->key()))
        return;
    TSQLEditor* other = Source == FPanel->SynEditLeft() ? FPanel->SynEditRight() : FPanel->SynEditLeft();
    TScopedValue<bool> inCmd(FInCmd, true);
    QKeyEvent copy(QEvent::KeyPress, Event->key(), Event->modifiers(), Event->text());
    QApplication::sendEvent(other, &copy);
}

bool TfZoomData::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride && IsFormKey(static_cast<QKeyEvent*>(Event))) {
        // The editor would take these keys as its own commands.
        Event->accept();
        return true;
    }
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (HandleKey(key))
            return true;
        // Only the two editors carry this filter, so Watched is one of them. The other editor
        // moves first, then the key goes on to this editor.
        ReplayKey(static_cast<TSQLEditor*>(Watched), key);
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfZoomData::keyPressEvent(QKeyEvent* Event)
{
    if (!HandleKey(Event))
        QWidget::keyPressEvent(Event);
}
