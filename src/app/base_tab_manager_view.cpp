/*
 * Shows the selected tab's window and styles the button bars of tab windows. UpdateTabDetail
 * parents the new window into BasePanel through PlaceInBasePanel, moves the live shortcuts from
 * the old window to it with SwapTabActions, tells the main form of the change and hides every
 * other visible tab window. A hidden window's shortcuts wait in a dynamic property on each action
 * until it is shown again. SendFocusMsgToActive tells the visible tab window it was selected, and
 * StandardiseButtons gives a panel's main buttons fixed sizes, type and colours.
 */
#include "app/base_tab_manager.h"

#include "app/tab_item.h"
#include "project/window_messages.h"
#include "ui/controls/grad_button.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/panel_buttons.h"
#include "ui/controls/tab_bar_painter.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLayout>
#include <QVariant>

namespace {

// Where a tab window keeps its shortcuts while it is out of sight.
constexpr char ViewTabStashedShortcuts[] = "sqlqrxStashedShortcuts";

// Sizes in pixels: a 65-high panel whose 58-high main buttons start 4 from the top, leaving 3
// below them.
constexpr int ViewButtonPanelHeight = 65;
constexpr int ViewMainButtonTop = 4;
constexpr int ViewMainButtonHeight = 58;
// 9 points as a screen of 120 pixels per inch shows them: 15 pixels at
// 96 pixels per inch, larger on a screen that asks for larger type.
constexpr double ViewMainButtonPointSize = 9.0 * 120.0 / 96.0;
// The margins that keep a main button's text clear of its top and bottom edges.
constexpr int ViewMainButtonTextBelow = 11;
constexpr int ViewMainButtonTextAbove = 8;

// A colour written as 0x00BBGGRR.
QColor ViewBgr(quint32 Value)
{
    // Example: 0x0000FF gives red 255, green 0, blue 0.
    return QColor(int(Value & 0xFF), int((Value >> 8) & 0xFF), int((Value >> 16) & 0xFF));
}

// Every group gets the same border colour.
void ViewSetGroup(TGroupColor& Group, quint32 Start, quint32 MidTo, quint32 MidFrom, quint32 End, int MidPosition)
{
    Group.SetStartColor(ViewBgr(Start));
    Group.SetMidColorTo(ViewBgr(MidTo));
    Group.SetMidColorFrom(ViewBgr(MidFrom));
    Group.SetEndColor(ViewBgr(End));
    Group.SetMidPosition(MidPosition);
    Group.SetBorder(ViewBgr(0xDBCE99));
}

// The actions of a tab window: those of its first action list, else the
// window's own.
QList<QAction*> ViewTabWindowActions(QWidget* Window)
{
    // The first TActionList anywhere under the window is used, but only its direct child actions.
    if (const auto* list = Window->findChild<TActionList*>()) {
        return list->findChildren<QAction*>(Qt::FindDirectChildrenOnly);
    }
    return Window->actions();
}

bool ViewIsBrowserTab(TTabType Kind)
{
    // Print and help tabs set the flag in the tab-change message.
    return Kind == ttPrint || Kind == ttHelp;
}

} // namespace

// Qt's actions need not move between lists: a window out of sight keeps
// its actions with their shortcuts set aside, and the visible window's
// actions also answer on the main window, wherever its focus is.
void TBaseTabManager::SwapTabActions(QWidget* From, QWidget* To)
{
    if (From) {
        for (QAction* action : ViewTabWindowActions(From)) {
            // Stashed only once, so a second hide cannot overwrite the saved keys with the emptied
            // list.
            if (!action->property(ViewTabStashedShortcuts).isValid()) {
                action->setProperty(ViewTabStashedShortcuts, QVariant::fromValue(action->shortcuts()));
            }
            // Emptied so a hidden window's shortcuts cannot fire.
            action->setShortcuts(QList<QKeySequence>());
            if (MasterActionMan) {
                MasterActionMan->removeAction(action);
            }
        }
    }
    if (To) {
        for (QAction* action : ViewTabWindowActions(To)) {
            // With this context an action answers while focus is inside a widget it was added to,
            // here the tab window or the main window.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            if (const QVariant stashed = action->property(ViewTabStashedShortcuts); stashed.isValid()) {
                action->setShortcuts(stashed.value<QList<QKeySequence>>());
                // The property is cleared so the next hide stashes the current keys again.
                action->setProperty(ViewTabStashedShortcuts, QVariant());
            }
            if (MasterActionMan) {
                MasterActionMan->addAction(action);
            }
        }
    }
}

void TBaseTabManager::PlaceInBasePanel(QWidget* Window)
{
    if (!BasePanel || !Window) {
        return;
    }
    // Reparenting hides a widget, so it is only done when the parent differs.
    if (Window->parentWidget() != BasePanel) {
        Window->setParent(BasePanel);
    }
    if (QLayout* layout = BasePanel->layout()) {
        if (layout->indexOf(Window) < 0) {
            // A layout shows what it takes unless told otherwise; a tab's
            // window shows only once its tab is selected.
            if (!Window->isVisible()) {
                Window->hide();
            }
            layout->addWidget(Window);
        }
    } else {
        // Without a layout the window takes the panel's present size.
        Window->setGeometry(BasePanel->rect());
    }
}

void TBaseTabManager::UpdateTabDetail(int OldTabID, int NewTabID)
{
    // A call made while a switch is in progress returns at once.
    if (CurrentlyUpdatingTab) {
        return;
    }
    CurrentlyUpdatingTab = true;
    try {
        const TTabItem* oldItem = GetTab(OldTabID);
        QWidget* oldWindow = oldItem ? oldItem->Form.data() : nullptr;
        if (oldWindow) {
            SwapTabActions(oldWindow, nullptr);
        }
        // While the app closes no window is shown; the old one still gives up its shortcuts.
        const TTabItem* newItem = AppClosing ? nullptr : GetTab(NewTabID);
        QWidget* newWindow = newItem ? newItem->Form.data() : nullptr;
        // A closing tab's window is not shown, unless it is the project manager's.
        if (newWindow && (!newItem->Closing || IsPM(newItem->TabType))) {
            // Drawing waits until the window is placed and the others are hidden.
            newWindow->setUpdatesEnabled(false);
            PlaceInBasePanel(newWindow);
            SwapTabActions(nullptr, newWindow);
            PostToMainForm(MakeMessage(WM_TAB_APP_CHANGED, 0, ViewIsBrowserTab(newItem->TabType) ? 1 : 0));
            newWindow->show();
            newWindow->raise();
            // Any other tab window still on show goes, the old one first of all.
            for (const auto& [tabID, item] : FTabItems) {
                if (item->Form && item->Form != newWindow && item->Form->isVisible()) {
                    // The old window gave up its actions above; any other still on show gives them
                    // up here.
                    if (item->Form != oldWindow) {
                        SwapTabActions(item->Form, nullptr);
                    }
                    item->Form->hide();
                }
            }
            newWindow->setUpdatesEnabled(true);
        }
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Overall Tab Update"), &error, teReport);
    }
    // Cleared after the catch too, so an error cannot block later switches.
    CurrentlyUpdatingTab = false;
}

void TBaseTabManager::SendFocusMsgToActive()
{
    const TTabItem* item = Master ? TabItemAt(Master->currentIndex()) : nullptr;
    if (!item || !item->Form || !item->Form->isVisible()) {
        return;
    }
    // The message carries the tab's project item ID, -1 when it has none.
    TWindowMessageEvent event(MakeMessage(WM_TAB_SELECTED, 0, item->ProjectItem ? item->ProjectItem->ID : -1));
    QCoreApplication::sendEvent(item->Form, &event);
}

void TBaseTabManager::StandardiseButtons(TGradPanel* PM)
{
    if (!PM) {
        return;
    }
    PM->setFixedHeight(ViewButtonPanelHeight);
    if (QLayout* layout = PM->layout()) {
        const QMargins margins = layout->contentsMargins();
        // The side margins stay; the top becomes 4 and the bottom 0.
        layout->setContentsMargins(margins.left(), ViewMainButtonTop, margins.right(), 0);
    }
    for (TGradButton* button : PM->findChildren<TGradButton*>()) {
        // Only main buttons are restyled.
        if (!button->IsMainButton()) {
            continue;
        }
        button->setFixedHeight(ViewMainButtonHeight);
        // Without a layout the button is moved to the top; in a layout it is aligned there.
        if (!PM->layout()) {
            button->move(button->x(), ViewMainButtonTop);
        } else {
            PM->layout()->setAlignment(button, Qt::AlignTop);
        }
        button->SetShowFrame(false);
        QFont font = button->font();
        font.setPointSizeF(ViewMainButtonPointSize);
        button->setFont(font);
        button->setContentsMargins(0, ViewMainButtonTextAbove, 0, ViewMainButtonTextBelow);
        // Panel buttons get a solid normal colour; other buttons are transparent until hovered or
        // pressed, and all share the hot and down colours.
        if (auto* panelButton = qobject_cast<TZarvoPanelButton*>(button)) {
            TGroupColor normal;
            ViewSetGroup(normal, 0x008000, 0x008000, 0x008000, 0x008000, 0);
            panelButton->SetButtonColor(&normal);
        } else {
            button->SetTransparent(true);
        }
        TGroupColor hot;
        ViewSetGroup(hot, 0xEBFDFF, 0xACECFF, 0xA4E9FF, 0x59DAFF, 50);
        button->SetButtonHotColor(&hot);
        TGroupColor down;
        ViewSetGroup(down, 0xEBFDFF, 0xACECFF, 0x91E3FF, 0x51C2FF, 50);
        button->SetButtonDownColor(&down);
    }
}
