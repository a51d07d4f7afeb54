/*
 * Builds the text and the hint of the line that describes how a data compare project chooses its
 * tables. The wording comes from the project's update mode, and in semi-automatic mode
 * DCInfoSemiDetail adds a phrase taken from the selection flags.
 */
#include "ui/project/edit_project_dc_info.h"

#include "project/dc_project.h"

namespace {

// The selection flags the line reads.
constexpr int DCInfoFlagAutoCheckTables = 7;
constexpr int DCInfoFlagAutoNewCols = 8;
constexpr int DCInfoFlagNewlyDiscovered = 13;
constexpr int DCInfoFlagDesignTime = 15;

// What Semi-Automatic adds: the first setting that applies.
QString DCInfoSemiDetail(TDataCompareProject& Project)
{
    // The order of the checks decides the wording: the design-time flag wins over all others, so
    // with DesignTime and AutoCheckTables both set the phrase is " and auto changes at design time
    // only".
    if (Project.GetSelectionFlag(DCInfoFlagDesignTime)) {
        return QStringLiteral(" and auto changes at design time only");
    }
    if (Project.GetSelectionFlag(DCInfoFlagAutoCheckTables)) {
        // AutoNewCols picks between the two wordings only when AutoCheckTables is set; on its own
        // it is checked last of all.
        return QStringLiteral(" with") + (Project.GetSelectionFlag(DCInfoFlagAutoNewCols)
                                              ? QStringLiteral(" any Table/Columns schema changes auto updated")
                                              : QStringLiteral(" any Column schema changes auto updated"));
    }
    if (Project.GetSelectionFlag(DCInfoFlagNewlyDiscovered)) {
        return QStringLiteral(" with never seen Tables/Columns auto added");
    }
    if (Project.GetSelectionFlag(DCInfoFlagAutoNewCols)) {
        return QStringLiteral(" with") + QStringLiteral("  All available Columns auto added to project");
    }
    // When no flag is set, the mode reads as plain "Semi-Automatic".
    return QString();
}

} // namespace

TDCInfoLine DataCompareInfoLine(TDataCompareProject& Project)
{
    QString mode;
    QString hint;
    // An update mode other than 1, 2 or 3 leaves the mode and the hint empty, giving "Data Compare
    // Project is set to " with nothing after it and no tooltip.
    switch (Project.UpdateMode()) {
    case 1:
        mode = QStringLiteral("Automatic");
        // The hints break their lines with \r\n.
        hint = QStringLiteral("Everytime compare all tables that have a primary key\r\nTable selection is not needed "
                              "in this mode however\r\nfilters and other settings will have an effect");
        break;
    case 2:
        mode = QStringLiteral("Manual");
        hint = QStringLiteral("Compare only your selected tables/views and this won't change unless you change "
                              "them.\r\nExcept if an item has been dropped");
        break;
    case 3:
        mode = QStringLiteral("Semi-Automatic") + DCInfoSemiDetail(Project);
        hint = QStringLiteral("Varies depending on settings and can be the same as Automatic mode or Manual "
                              "mode.\r\nWhen add only New Tables/Columns is set then any table that wasn't \r\nin "
                              "the first selection will not be added but new tables or columns will.");
        break;
    default:
        break;
    }
    return {QStringLiteral("Data Compare Project is set to %1").arg(mode), hint};
}
