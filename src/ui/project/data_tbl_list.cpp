/*
 * Builds the simple table list on TDataTableDialog: three columns (include box, owner, source) and
 * a source text that adds the mapped target when the names differ. It also sets a filter that
 * searches the source name plus owner, and adds a greyed hint that mapping is hidden. SortStyle
 * tells the base dialog which columns sort and how, and SizeColumns divides the width the base
 * passes in.
 */
#include "ui/project/data_tbl_list.h"

#include "project/dc_tables.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

QString TblListSourceText(const TDCTable& Table)
{
    // The compare ignores case. "Orders" against "ORDERS" shows just "Orders", while "Orders"
    // against "Order_T" shows "Orders (Mapped to Order_T)".
    if (Table.SrcTable.compare(Table.TgtTable, Qt::CaseInsensitive) != 0) {
        return QStringLiteral("%1 (Mapped to %2)").arg(Table.SrcTable, Table.TgtTable);
    }
    return Table.SrcTable;
}

TfDataTblList::TfDataTblList(QWidget* Parent)
    : TDataTableDialog({TPairColumn::Include, TPairColumn::Owner, TPairColumn::Source},
                       {QStringLiteral("Include"), QStringLiteral("Owner"), QStringLiteral("Source")},
                       {QStringLiteral("Select Tables"), QStringLiteral("In Source Only"),
                        QStringLiteral("In Target Only")},
                       Parent)
{
    setObjectName(QStringLiteral("fDataTblList"));
    setWindowTitle(QStringLiteral("Table List"));
    MapModel()->SetSourceText(TblListSourceText);
    // Name and owner are joined with no separator, so a filter can match across the join.
    MapModel()->SetSearchText([](const TDCTable& Table) { return Table.SrcTable + Table.SrcOwner; });
    auto* disabled = new QLabel(QStringLiteral("Mapping has been disabled, only auto mapped shown"), this);
    disabled->setToolTip(
        QStringLiteral("Table mapping has been hidden by a project setting.\r\nSee Settings to change the option."));
    QPalette palette = disabled->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    disabled->setPalette(palette);
    HeaderLayout()->addSpacing(12);
    // A hint gives way to the filter and the combo on a narrow dialog.
    disabled->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    HeaderLayout()->addWidget(disabled);
    FinishLayout();
    // Sized in font units, about 110 average characters wide and 40 lines high, so the dialog
    // grows with the font.
    resize(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 40);
}

TfDataTblList::~TfDataTblList() = default;

std::optional<TMapSortStyle> TfDataTblList::SortStyle(TPairColumn Kind) const
{
    switch (Kind) {
    case TPairColumn::Owner:
        return mssOwner;
    case TPairColumn::Source:
        return mssName;
    default:
        // The include column gets no sort style.
        return std::nullopt;
    }
}

void TfDataTblList::SizeColumns(int Width)
{
    const int include = IncludeColumnWidth();
    const int rest = std::max(Width - include, 0);
    // The rest is rounded down to even and then divided by five. For example, rest 481 becomes
    // 480, giving the owner 96 and the source 385.
    const int owner = rest / 2 * 2 / 5;
    QHeaderView* header = vtMap()->header();
    header->resizeSection(0, include);
    header->resizeSection(1, owner);
    header->resizeSection(2, rest - owner);
}
