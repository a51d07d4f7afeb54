/*
 * Presents the filter manager's kind entries and owners as two Qt table models, plus a delegate
 * that centres cells that only carry an icon. Both models hold a const reference to a vector they
 * do not own, so they copy nothing and read each row's state live. After that vector is rebuilt or
 * an entry's flag flips, Reload must be called so attached views drop cached rows and re-read. The
 * mark column shows one of two plSmall images through FilterListMark and gives the same state as
 * tooltip and accessible text.
 */
#include "ui/schema/filter_kind_models.h"

#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/schema/filter_manager.h"

#include <QColor>

namespace {

// plSmall marks of a kind or owner that is hidden, and one that is shown.
constexpr int FilterListHiddenImage = 5;
constexpr int FilterListShownImage = 6;

// Hidden true selects the hidden mark; the owner model passes the negation of Shown, since owners
// store visibility the other way round from kind entries.
QVariant FilterListMark(bool Hidden)
{
    return ImgMgr().plSmall()->Image(Hidden ? FilterListHiddenImage : FilterListShownImage);
}

} // namespace

TFilterKindModel::TFilterKindModel(const std::vector<TFilterKindEntry>& Entries, QObject* Parent)
    : QAbstractTableModel(Parent), FEntries(Entries)
{
}

int TFilterKindModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

int TFilterKindModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TFilterKindModel::data(const QModelIndex& Index, int Role) const
{
    // Rows are read through a reference, so the index is checked against the vector's current
    // size; an index left from before a rebuild gets an empty value instead of reading past the
    // end.
    if (!Index.isValid() || Index.row() >= rowCount()) {
        return {};
    }
    const TFilterKindEntry& entry = FEntries[static_cast<size_t>(Index.row())];
    switch (Index.column()) {
    case ColCheck:
        if (Role == Qt::DecorationRole) {
            return FilterListMark(entry.Checked);
        }
        if (Role == Qt::AccessibleTextRole || Role == Qt::ToolTipRole) {
            return entry.Checked ? tr("Hidden") : tr("Shown");
        }
        break;
    case ColPic:
        if (Role == Qt::DecorationRole) {
            // The image list is indexed by the kind's object type value.
            return ImgMgr().piObjList16()->Image(entry.Action.Kind);
        }
        break;
    case ColName:
        if (Role == Qt::DisplayRole) {
            return entry.Action.Caption;
        }
        break;
    default: break;
    }
    // Every column falls through to here, so a disabled entry is greyed across the whole row, its
    // mark and icon cells included.
    if (Role == Qt::ForegroundRole && !entry.Action.Enabled) {
        return QColor(Qt::gray);
    }
    return {};
}

QVariant TFilterKindModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    switch (Section) {
    case ColCheck: return QStringLiteral("Check");
    case ColPic: return QStringLiteral("Pic");
    case ColName: return QStringLiteral("Name");
    default: return {};
    }
}

void TFilterKindModel::Reload()
{
    // Nothing changes between begin and end: the referenced data is already updated, and the reset
    // only makes views drop cached rows and re-read counts and data.
    beginResetModel();
    endResetModel();
}

TFilterOwnerModel::TFilterOwnerModel(const std::vector<TFilterOwner>& Owners, QObject* Parent)
    : QAbstractTableModel(Parent), FOwners(Owners)
{
}

int TFilterOwnerModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FOwners.size());
}

int TFilterOwnerModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TFilterOwnerModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= rowCount()) {
        return {};
    }
    const TFilterOwner& owner = FOwners[static_cast<size_t>(Index.row())];
    if (Index.column() == ColCheck) {
        if (Role == Qt::DecorationRole) {
            return FilterListMark(!owner.Shown);
        }
        if (Role == Qt::AccessibleTextRole || Role == Qt::ToolTipRole) {
            return owner.Shown ? tr("Shown") : tr("Hidden");
        }
    } else if (Index.column() == ColName && Role == Qt::DisplayRole) {
        return owner.Name;
    }
    return {};
}

QVariant TFilterOwnerModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    switch (Section) {
    case ColCheck: return QStringLiteral("Check");
    case ColName: return QStringLiteral("Name");
    default: return {};
    }
}

void TFilterOwnerModel::Reload()
{
    beginResetModel();
    endResetModel();
}

void TFilterMarkDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    TDropTreeRowDelegate::initStyleOption(Option, Index);
    // Only the name column answers DisplayRole, so the mark and icon cells, which carry just a
    // decoration, get it centred.
    if (!Index.data(Qt::DisplayRole).isValid()) {
        Option->decorationAlignment = Qt::AlignCenter;
    }
}
