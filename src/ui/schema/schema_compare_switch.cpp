/*
 * Lets the user reverse the schema compare so that changes deploy to the original source database,
 * and shows which way the compare runs. BuildSwitchControls puts a direction button in the info
 * bar. It also makes a hidden second row with its own button and a red warning. A click on either
 * button goes through bDirectionClick, which drops what is shown and requests a new run.
 * DoneSwitch reads the image the main button carries, flips the project item's switch flag,
 * reloads, and lets SetSwitchDisplay show either the normal row or the switched row. FDirImage and
 * FSDirImage record each button's current image so later steps can test it.
 */
#include "ui/schema/schema_compare_form.h"

#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/msg_dialog.h"
#include "ui/schema/compare_results_model.h"

#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QToolButton>
#include <QTreeView>

namespace {

// The direction button's images: equal schemas, normal, switched, and the
// switched row's button with and without differences.
enum TSchemaCompareDirectionImage {
    // The values are indexes into the small image list from ImgMgr().plSmall(), so each must name
    // an entry there.
    scdNothingToScript = 0, scdNormal = 2, scdSwitched = 80, scdSwitchedRow = 81, scdSwitchedRowEqual = 82
};

// The warning icon and the warning text share this tooltip.
const char* const kSchemaCompareSwitchHint =
    "Compare and Script direction has been reversed and changes will deploy to original Source Database";

// Plain text keeps captions such as database names from being read as rich text.
QLabel* SchemaCompareSwitchLabel(QWidget* Parent, const char* Name, const QString& Caption = {})
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Both direction buttons start with this tooltip; SetDirectionState later replaces the main
// button's.
QToolButton* SchemaCompareDirectionButton(QWidget* Parent, const char* Name)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(QStringLiteral("Change script direction"));
    button->setAutoRaise(true);
    return button;
}

// Only the switched hint adds the reminder that Source is the database being changed.
QString SchemaCompareNotInSourceHint(bool Switched)
{
    const QString hint = QStringLiteral("Number of objects not in the source\r\nClick to filter and hide this "
                                        "difference type.\r\nNot In Source objects will be dropped from the target.");
    return Switched ? hint + QStringLiteral("\r\nDon't forget Source is the database that will be changed!!") : hint;
}

} // namespace

void TfSchemaCompare::BuildSwitchControls()
{
    // The direction button takes the place of the info bar's arrow.
    bDirection = SchemaCompareDirectionButton(gpInfo, "bDirection");
    // replaceWidget hands back the layout item that held the arrow, so that item is deleted as
    // well as the arrow; without an lDirection label the button is not put into the layout.
    if (auto* arrow = gpInfo->findChild<QLabel*>(QStringLiteral("lDirection"))) {
        delete gpInfo->layout()->replaceWidget(arrow, bDirection);
        delete arrow;
    }
    // Passing true makes bDirectionClick apply its button checks (Refresh enabled, schemas not
    // equal).
    connect(bDirection, &QToolButton::clicked, this, [this] { bDirectionClick(true); });

    // The switched row's controls live in the info bar, which places them
    // (schema_compare_info_bar.cpp).
    iSSource = SchemaCompareSwitchLabel(gpInfo, "iSSource");
    lSSource = SchemaCompareSwitchLabel(gpInfo, "lSSource");
    bSDirection = SchemaCompareDirectionButton(gpInfo, "bSDirection");
    // The switched row's button uses the same handler, so either button toggles the direction.
    connect(bSDirection, &QToolButton::clicked, this, [this] { bDirectionClick(true); });
    lSTarget = SchemaCompareSwitchLabel(gpInfo, "lSTarget");
    iSTarget = SchemaCompareSwitchLabel(gpInfo, "iSTarget");
    ISWarn = SchemaCompareSwitchLabel(gpInfo, "ISWarn");
    ISWarn->setPixmap(QPixmap::fromImage(ImgMgr().plSmall()->Image(scdSwitched)));
    lWarnSwitch = SchemaCompareSwitchLabel(gpInfo, "lWarnSwitch", QStringLiteral("Deploying changes affects Source DB"));
    for (QLabel* warning : {ISWarn, lWarnSwitch}) {
        warning->setToolTip(QString::fromLatin1(kSchemaCompareSwitchHint));
    }
    lWarnSwitch->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    // The switched row stays hidden until SetSwitchDisplay finds the item switched.
    ShowSwitchedRow(false);
    // Starting at scdNormal matters: DoneSwitch reads FDirImage == scdNormal as "switch now".
    SetDirectionImage(bDirection, FDirImage, scdNormal);
    SetDirectionImage(bSDirection, FSDirImage, scdSwitchedRow);
}

// Shown is the member that records the image, so other methods can read the choice back without
// asking the button.
void TfSchemaCompare::SetDirectionImage(QToolButton* Button, int& Shown, int Image)
{
    Shown = Image;
    Button->setIcon(QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(Image))));
}

void TfSchemaCompare::SetDirectionState(bool Differences)
{
    // With differences the main button shows FCurDirIndex, the direction DoneSwitch last chose.
    // With none it shows scdNothingToScript, which makes bDirectionClick ignore button clicks.
    const bool switched = CurPMItem && CurPMItem->SwitchActive();
    if (Differences) {
        SetDirectionImage(bDirection, FDirImage, FCurDirIndex);
        bDirection->setToolTip(QStringLiteral("Change compare and scripting direction"));
        SetDirectionImage(bSDirection, FSDirImage, scdSwitchedRow);
        return;
    }
    SetDirectionImage(bDirection, FDirImage, scdNothingToScript);
    bDirection->setToolTip(QStringLiteral("Schema equal - Nothing to script"));
    // The switched row's image changes here only while the switch is active.
    if (switched) {
        SetDirectionImage(bSDirection, FSDirImage, scdSwitchedRowEqual);
    }
}

void TfSchemaCompare::bDirectionClick(bool FromButton)
{
    // Nothing happens while the form is closing, without an item, while the item is updated,
    // during a pending run or while the application closes.
    if (FDestroying || !CurPMItem || CurPMItem->Updated || FPending || AppClosing.load()) {
        return;
    }
    // A load that re-requests an earlier switch does so whatever the
    // buttons show: the grid is empty until the switched run arrives.
    if (FromButton && (!bRefresh->isEnabled() || FDirImage == scdNothingToScript)) {
        return;
    }
    if (RefusedWhileScriptRuns()) {
        return;
    }
    // Names, rows and both script managers of the old direction are dropped before the new run is
    // requested, so none of them stays on screen.
    FShownSource.clear();
    FShownTarget.clear();
    DisposeRows();
    SMSource.reset();
    SMTarget.reset();
    RequestNewRun(WM_SWITCH_ACTIVE_PROJECT, FromButton);
}

// Any image other than scdNormal, scdNothingToScript included, turns the compare back to normal
// and clears DidSwitch. For example, FDirImage == scdNormal gives FCurDirIndex = scdSwitched and
// SwitchActive true.
void TfSchemaCompare::DoneSwitch()
{
    if (!CurPMItem) {
        return;
    }
    if (FDirImage == scdNormal) {
        FCurDirIndex = scdSwitched;
        CurPMItem->SetSwitchActive(true);
    } else {
        FCurDirIndex = scdNormal;
        CurPMItem->SetSwitchActive(false);
        CurPMItem->DidSwitch = false;
    }
    // SetSwitchDisplay runs after Load and copies the iSource and iTarget captions as they stand
    // at that point.
    Load();
    SetSwitchDisplay();
}

void TfSchemaCompare::DoneSwitch(TProjectListItem* Item)
{
    // A null Item keeps the current item.
    if (Item) {
        CurPMItem = Item;
    }
    DoneSwitch();
}

void TfSchemaCompare::SetSwitchDisplay()
{
    const bool switched = CurPMItem && CurPMItem->SwitchActive();
    if (switched) {
        // The switched row takes its database captions and tooltips from the normal row;
        // SideLabel(true) labels the source side and SideLabel(false) the target side.
        iSSource->setText(iSource->text());
        iSSource->setToolTip(iSource->toolTip());
        iSTarget->setText(iTarget->text());
        iSTarget->setToolTip(iTarget->toolTip());
        lSSource->setText(SideLabel(true));
        lSTarget->setText(SideLabel(false));
    }
    // The normal row and the switched row sit side by side, and exactly one of them is visible.
    for (QWidget* normal : std::initializer_list<QWidget*>{iSource, lSource, bDirection, iTarget, lTarget}) {
        normal->setVisible(!switched);
    }
    ShowSwitchedRow(switched);
    iDelete->setToolTip(SchemaCompareNotInSourceHint(switched));
    iAdded->setToolTip(QStringLiteral("Number of objects not in the target\r\nClick to filter and hide this "
                                      "difference type.\r\nNot In Target objects will be added to the target."));
    SetInfoLayoutSizes();
}

void TfSchemaCompare::ShowSwitchedRow(bool Visible)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{iSSource, lSSource, bSDirection, lSTarget, iSTarget, ISWarn, lWarnSwitch}) {
        control->setVisible(Visible);
    }
}
