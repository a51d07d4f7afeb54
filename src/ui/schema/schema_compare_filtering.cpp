/*
 * Builds the find and filter controls on the toolbar, runs filter passes over the result rows and
 * searches the visible rows. Applying text hands it to the compare item form as a remote filter.
 * It then posts WM_APPLY_COMPARE_FILTER, so RunVisibleFilterPass runs later from the event loop.
 * RunFilterPass feeds every model record through a TCompareFilterPass, yielding to the event loop
 * in chunks when visible. The model takes the new visibility in one step at the end. Find and kind
 * focus share VisibleRowsAndFocus, which gives parallel index and record lists plus the current
 * row's position.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/schema.h"
#include "project/filter_list.h"
#include "project/project.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_filter_pass.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_row_search.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

namespace {

// The filter button's pictures: with rules or selection actions, and without.
constexpr int FilterSetImage = 26;
// Both button images index the 24-pixel PNG list, while the note's image indexes the 16-pixel
// list.
constexpr int FilterClearImage = 14;
// The filter note's small picture.
constexpr int FilterNoteImage = 26;

QToolButton* SchemaFilteringButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    return button;
}

// The checked state is not stored elsewhere; each find or filter reads it from the action.
QAction* SchemaFindOption(QMenu* Menu, const QString& Caption)
{
    QAction* action = Menu->addAction(Caption);
    action->setCheckable(true);
    return action;
}

} // namespace

void TfSchemaCompare::BuildFilterControls()
{
    bFindNext = SchemaFilteringButton(PM, "bFindNext", QStringLiteral("Next"),
                                      QStringLiteral("Search everything forwards from current selection\r\n"
                                                     "Shift+Click to search only object names."));
    bFindPrevious = SchemaFilteringButton(PM, "bFindPrevious", QStringLiteral("Previous"),
                                          QStringLiteral("Search backwards from current selection\r\n"
                                                         "Shift+Click to search only object names."));
    bFindOptions = SchemaFilteringButton(PM, "bFindOptions", QStringLiteral("Options"), QStringLiteral("Find Options"));
    bFindOptions->setPopupMode(QToolButton::InstantPopup);
    auto* options = new QMenu(bFindOptions);
    FindIgnoreOwners = SchemaFindOption(options, QStringLiteral("&Ignore Schema/Owner Name"));
    FindDeepSearch = SchemaFindOption(options, QStringLiteral("Perform &Deep Search"));
    FindCaseSensitive = SchemaFindOption(options, QStringLiteral("Case Sensitive Search"));
    bFindOptions->setMenu(options);
    // The cast relies on BuildToolBar having given PM a QHBoxLayout. Options goes in before eFind,
    // which moves eFind to findAt + 1. Next and Previous then land after it. Apply, inserted at
    // findAt + 2 later, pushes them right, giving Options, eFind, Apply, Next, Previous.
    auto* bar = static_cast<QHBoxLayout*>(PM->layout());
    const int findAt = bar->indexOf(eFind);
    bar->insertWidget(findAt, bFindOptions);
    bar->insertWidget(findAt + 2, bFindNext);
    bar->insertWidget(findAt + 3, bFindPrevious);
    bAddFilter = SchemaFilteringButton(PM, "bAddFilter", QStringLiteral("Apply"),
                                       QStringLiteral("Apply as Filter to everything.\r\nShift+Click to apply filter to "
                                                      "object names\r\nSee Filters for more details"));
    bar->insertWidget(findAt + 2, bAddFilter);
    // The clear button sits inside the edit's trailing edge and is shown only while a text filter
    // is applied.
    aClearFilter = eFind->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    aClearFilter->setToolTip(QStringLiteral("Clear filter"));
    aClearFilter->setVisible(false);
    connect(aClearFilter, &QAction::triggered, this, &TfSchemaCompare::ClearTextFilter);
    // Holding Shift at click time limits the filter to object names.
    connect(bAddFilter, &QToolButton::clicked, this,
            [this] { ApplyAsFilter(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    // Return never forces names-only; the Deep Search option alone decides.
    connect(eFind, &QLineEdit::returnPressed, this, [this] { ApplyAsFilter(false); });

    pbFilter = new QProgressBar(PM);
    pbFilter->setObjectName(QStringLiteral("pbFilter"));
    pbFilter->setMaximumWidth(120);
    pbFilter->hide();
    // The progress bar follows the Cancel button; both are shown only during a visible pass.
    bar->insertWidget(bar->indexOf(bApplyFilter) + 1, pbFilter);

    lFiltered = new QLabel(gpInfo);
    lFiltered->setObjectName(QStringLiteral("lFiltered"));
    lFiltered->hide();
    iFilter = new QLabel(gpInfo);
    iFilter->setObjectName(QStringLiteral("iFilter"));
    iFilter->setPixmap(QPixmap::fromImage(ImgMgr().PNGList16()->Image(FilterNoteImage)));
    iFilter->hide();

    connect(bFindNext, &QToolButton::clicked, this,
            [this] { FindNext(true, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(bFindPrevious, &QToolButton::clicked, this,
            [this] { FindNext(false, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    // Cancel only raises CancelFilter. The running pass sees it at its next stop check, which the
    // processEvents call in that check makes reachable.
    connect(bApplyFilter, &QToolButton::clicked, this, [this] { CancelFilter = true; });
    // With no compare item form, the toggle goes straight onto the filter's ForceRegEx.
    connect(bRegEx, &QToolButton::toggled, this, [this](bool Down) {
        if (fCompareItemFrm) {
            fCompareItemFrm->SetRegExState(Down);
        } else if (CompareFilter) {
            CompareFilter->ForceRegEx = Down;
        }
    });
    auto* findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), vtResults);
    // WidgetShortcut limits Ctrl+F to when the results tree has focus.
    findKey->setContext(Qt::WidgetShortcut);
    connect(findKey, &QShortcut::activated, this, [this] {
        eFind->setFocus();
        eFind->selectAll();
    });
}

std::vector<QModelIndex> TfSchemaCompare::ResultIndexes() const
{
    // Rows a filter hides are not in the model.
    std::vector<QModelIndex> indexes;
    // Rows without a record, such as group rows, are skipped.
    const auto take = [&](const QModelIndex& Index) {
        if (FModel->NodeRecord(Index)) {
            indexes.push_back(Index);
        }
    };
    for (int top = 0; top < FModel->rowCount(); ++top) {
        const QModelIndex row = FModel->index(top, 0);
        // Without grouping, top-level rows are results. With grouping, they are groups, and only
        // their children are collected.
        if (FRows.Style() == gsNone) {
            take(row);
            continue;
        }
        for (int child = 0; child < FModel->rowCount(row); ++child) {
            take(FModel->index(child, 0, row));
        }
    }
    return indexes;
}

// Indexes and Rows come out parallel, one entry per visible record. The result is the current
// row's position in them, or -1 when it is not among them. For example, focus on the third record
// gives 2.
int TfSchemaCompare::VisibleRowsAndFocus(std::vector<QModelIndex>& Indexes, std::vector<TResult*>& Rows) const
{
    Indexes = ResultIndexes();
    Rows.clear();
    Rows.reserve(Indexes.size());
    int focused = -1;
    // Column 0 is compared, since ResultIndexes holds only column-0 indexes.
    const QModelIndex current = vtResults->currentIndex().siblingAtColumn(0);
    for (const QModelIndex& index : Indexes) {
        if (index == current) {
            focused = static_cast<int>(Rows.size());
        }
        Rows.push_back(FModel->NodeRecord(index));
    }
    return focused;
}

void TfSchemaCompare::ApplyFilter()
{
    RunFilterPass(false);
}

void TfSchemaCompare::PrepareAndApplyFilter()
{
    // The grid's updates stay on: nothing lets it paint before the pass
    // ends, and the model takes the pass's result in one change.
    const QString preparing = QStringLiteral("Preparing any filters...");
    // RunFilterPass(false) never yields to the event loop, so the note is repainted at once to
    // show before the pass blocks.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FFilterNote = preparing;
    FFilterNoteIsMessage = true;
    ShowFilterNote();
    lFiltered->repaint();
    try {
        ReinstateUnSelected();
        ApplyFilter();
    } catch (...) {
        // The cursor is restored before rethrowing, so the override cursor stack stays balanced.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // A pass that did not run leaves no note of its own.
    if (FFilterNote == preparing) {
        FFilterNote.clear();
        FFilterNoteIsMessage = false;
        ShowFilterNote();
    }
}

void TfSchemaCompare::PostApplyFilter()
{
    // Posting lets the current handler finish first; event() then runs RunVisibleFilterPass.
    QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(WM_APPLY_COMPARE_FILTER, 0, 0)));
}

// Returns true only when the pass ran to its end without cancelling. A blocked or closed window,
// no filter, a bad pattern or replaced rows all give false.
bool TfSchemaCompare::RunFilterPass(bool Visible)
{
    if (Blocked() || FClosed || !CompareFilter) {
        return false;
    }
    const std::vector<TResult*> rows = FModel->AllRecords();
    // The source schema names object kinds, or the target when there is no source. Without either,
    // kind names are empty.
    TSchema* kindSchema = Project && Project->SourceSchema() ? Project->SourceSchema()
                                                              : Project ? Project->TargetSchema() : nullptr;
    TCompareFilterPass pass(
        *CompareFilter,
        [kindSchema](TObjectType Kind) { return kindSchema ? kindSchema->CvtObjectType(Kind, true, true) : QString(); },
        [this](const TResult& Row, bool SourceSide) { return ObjectDefinition(Row, SourceSide); });
    // Replacing the rows bumps FRowsGeneration, so a pass that yields across such a change stops
    // and applies nothing.
    const int generation = FRowsGeneration;
    int visited = 0;
    int returnedAt = 0;
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    // Each call counts one visited row. A visible pass yields once FilterChunkRows rows or
    // FilterChunkMs milliseconds have passed since the last yield.
    const auto stop = [&] {
        // The model takes the rows' visibility once at the end: a change now
        // would make the grid lay out its rows at every return.
        if (Visible && visited > 0
            && (visited - returnedAt >= FilterChunkRows || sinceReturn.elapsed() >= FilterChunkMs)) {
            returnedAt = visited;
            pbFilter->setValue(visited);
            QCoreApplication::processEvents();
            sinceReturn.restart();
        }
        ++visited;
        // Any of these stops the pass: cancel, a blocked or closed window, or new rows.
        return CancelFilter || Blocked() || FClosed || generation != FRowsGeneration;
    };
    pbFilter->setRange(0, static_cast<int>(rows.size()));
    TCompareFilterCounts counts;
    try {
        counts = pass.Run(rows, stop);
    } catch (const EFilterListError& error) {
        // A bad pattern changes nothing: the rows keep what they showed.
        FFilterNote = QString::fromUtf8(error.what());
        FFilterNoteIsMessage = true;
        ShowFilterNote();
        return false;
    }
    // Rows replaced during the pass keep the old note and counts, and the model is left untouched.
    if (generation != FRowsGeneration) {
        return false;
    }
    // Rows the pass did not reach kept their Visible, so they keep what
    // they showed.
    FModel->ApplyRowVisibility();
    FTotalFiltered = counts.TotalFiltered;
    FTotalAfterFilter = counts.TotalAfterFilter;
    FFilterNote = CompareFilterNote(*CompareFilter, counts, Total);
    FFilterNoteIsMessage = false;
    ShowFilterNote();
    SetInfoLayout();
    SetFilterImg();
    DisplayTotalChecked();
    return !counts.Cancelled;
}

// Filtering guards re-entry: processEvents inside the pass can deliver another posted filter
// message. The Filters button gives way to Cancel and the progress bar while it runs.
void TfSchemaCompare::RunVisibleFilterPass()
{
    if (Blocked() || FClosed || Filtering) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vtResults->setUpdatesEnabled(false);
    CancelFilter = false;
    bFilter->hide();
    bApplyFilter->show();
    pbFilter->show();
    Filtering = true;
    try {
        RunFilterPass(true);
    } catch (...) {
        EndVisibleFilterPass();
        throw;
    }
    EndVisibleFilterPass();
    // Holding Ctrl as the pass ends keeps focus where it was; otherwise focus moves to the first
    // node.
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        MakeFirstFocusNode(false);
    }
}

// During destruction the widgets are left alone, but the override cursor is always restored to
// match RunVisibleFilterPass.
void TfSchemaCompare::EndVisibleFilterPass()
{
    Filtering = false;
    if (!FDestroying) {
        vtResults->setUpdatesEnabled(true);
        bFilter->show();
        bApplyFilter->hide();
        pbFilter->hide();
    }
    QApplication::restoreOverrideCursor();
}

void TfSchemaCompare::SetFilterImg()
{
    if (Blocked() || FClosed || !CompareFilter) {
        return;
    }
    // The image shows as set when there are filter rules or either selection action.
    const bool set = CompareFilter->HasFilters() || CompareFilter->PreSelectAction != saNone
                     || CompareFilter->PostSelectAction != saNone;
    FFilterImage = set ? FilterSetImage : FilterClearImage;
    bFilter->setIcon(QIcon(QPixmap::fromImage(ImgMgr().PNGList24()->Image(FFilterImage))));
}

void TfSchemaCompare::FiltersPanelClosed()
{
    // A pass is posted only when the form reports a filter change.
    if (fCompareItemFrm && fCompareItemFrm->GetFilterChanged()) {
        PostApplyFilter();
    }
}

void TfSchemaCompare::ShowRemoteFilterText()
{
    const QString applied = fCompareItemFrm ? fCompareItemFrm->GetRemoteFilter() : QString();
    eFind->setText(applied);
    aClearFilter->setVisible(!applied.isEmpty());
}

void TfSchemaCompare::ApplyAsFilter(bool ShiftHeld)
{
    if (!fCompareItemFrm || Blocked()) {
        return;
    }
    const QString text = eFind->text();
    if (text.isEmpty()) {
        aClearFilter->setVisible(false);
        fCompareItemFrm->RemoteClearAll();
    } else {
        aClearFilter->setVisible(true);
        // Names-only applies when Deep Search is unchecked or Shift is held.
        const bool namesOnly = !FindDeepSearch->isChecked() || ShiftHeld;
        fCompareItemFrm->SetRemoteTextFilter(text, namesOnly ? fioObject : fioData, FindCaseSensitive->isChecked(), 0);
    }
    // Both clearing and setting post a new pass.
    PostApplyFilter();
}

void TfSchemaCompare::ClearTextFilter()
{
    if (!fCompareItemFrm || Blocked()) {
        return;
    }
    const QString applied = fCompareItemFrm->GetRemoteFilter();
    // Clearing takes two clicks when the edit differs from the applied filter. For example, with
    // "emp" applied and "empl" typed, the first click restores "emp" and the second clears it.
    if (eFind->text() != applied && !applied.isEmpty()) {
        eFind->setText(applied);
        return;
    }
    eFind->clear();
    aClearFilter->setVisible(false);
    fCompareItemFrm->RemoteClearAll();
    PostApplyFilter();
}

void TfSchemaCompare::FindNext(bool Forwards, bool ShiftHeld)
{
    FActiveSearch = true;
    FindText(eFind->text(), CompareFindFeatures(Forwards, FindDeepSearch->isChecked(), ShiftHeld,
                                                FindCaseSensitive->isChecked(), FindIgnoreOwners->isChecked()));
}

bool TfSchemaCompare::FindText(const QString& FindValue, int FindFeatures)
{
    // Text that is only whitespace finds nothing.
    if (Blocked() || FClosed || FindValue.trimmed().isEmpty()) {
        return false;
    }
    std::vector<QModelIndex> indexes;
    std::vector<TResult*> rows;
    const int focused = VisibleRowsAndFocus(indexes, rows);
    const TCompareRowSearch search(FindValue, FindFeatures, bRegEx->isChecked(),
                                   [this](const TResult& Row, bool SourceSide) {
                                       return ObjectDefinition(Row, SourceSide);
                                   });
    // found indexes rows, and indexes is parallel to rows, so the same position gives the model
    // index.
    const int found = search.FindFrom(rows, focused);
    if (found < 0) {
        return false;
    }
    FocusResultIndex(indexes[static_cast<std::size_t>(found)]);
    return true;
}

void TfSchemaCompare::FocusObjectType(const QString& KindText)
{
    if (Blocked() || FClosed || !Project || KindText.isEmpty()) {
        return;
    }
    std::vector<QModelIndex> indexes;
    std::vector<TResult*> rows;
    const int focused = VisibleRowsAndFocus(indexes, rows);
    // Matching compares KindText against the model's kind text, starting from the focused row.
    const int found = FindCompareRowOfKind(rows, focused, KindText, FModel->KindText());
    if (found >= 0) {
        FocusResultIndex(indexes[static_cast<std::size_t>(found)]);
    }
}

void TfSchemaCompare::FocusResultIndex(const QModelIndex& Index)
{
    // A grouped row's parent is expanded first so the row can be shown.
    if (Index.parent().isValid()) {
        vtResults->expand(Index.parent());
    }
    vtResults->selectionModel()->clearSelection();
    vtResults->setCurrentIndex(Index);
    // Rows mode selects every column of the row and replaces the earlier selection.
    vtResults->selectionModel()->select(Index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vtResults->scrollTo(Index, QAbstractItemView::PositionAtCenter);
    vtResults->viewport()->update();
}
