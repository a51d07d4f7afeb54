/*
 * Gives full-text columns and indexes their list setup. The index owns a list of TFullTextColumn,
 * and both sort hooks return 0, so they treat every pair of items as equal.
 */
#include "model/fulltext_index.h"

#include "model/base_list.h"
#include "core/class_registry.h"

int TFullTextColumn::SortFTColumn(const TPersistent*, const TPersistent*) const
{
    return 0;
}

QString TFullTextColumn::NoCompareList() const
{
    return TBasicObject::NoCompareList() + QStringLiteral(" Catalog, ");
}

int TFullTextColumn::SortFullText(const TPersistent*, const TPersistent*)
{
    return 0;
}

TFullTextIndex::TFullTextIndex()
    : FFullTextColumns(std::make_unique<TBaseList>(QStringLiteral("FullText Columns"),
                                                   &TClassRegistry::ClassOf(typeid(TFullTextColumn))))
{
}

TFullTextIndex::~TFullTextIndex() = default;
