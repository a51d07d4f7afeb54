/*
 * Decides which indexes stand under a MySQL foreign key, by matching the key's columns against the
 * front of the index's columns, and whether such an index is swapped within one statement because
 * the source's table has an index of the same name.
 */
#include "script/oracle_mysql/mysql_foreign_key_indexes.h"

#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "script/oracle_mysql/mysql_auto_increment_keys.h"

namespace {

// For example, index columns (a, b, c) start with a key on (a, b) but not with one on (b); a key
// without columns, or with more columns than the index, never matches.
bool MySQLColumnsStartWith(const TBaseList* Columns, const TBaseList* Leading)
{
    if (!Columns || !Leading || Leading->Count() == 0 || Leading->Count() > Columns->Count()) {
        return false;
    }
    for (int i = 0; i < Leading->Count(); ++i) {
        const auto* leading = Leading->ItemAs<TBaseColumn>(i);
        const auto* column = Columns->ItemAs<TBaseColumn>(i);
        if (!leading || !column || !SameText(leading->ColName(), column->ColName())) {
            return false;
        }
    }
    return true;
}

} // namespace

bool MySQLIndexServesForeignKey(const TIndex& Index)
{
    // Only an index on a base table can serve a key, so an index of a view gives false.
    const auto* table = dynamic_cast<const TBaseTable*>(Index.InTableView);
    const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
    for (int i = 0; keys && i < keys->Count(); ++i) {
        const auto* key = keys->ItemAs<TForeignKey>(i);
        if (key && MySQLColumnsStartWith(Index.Columns(), key->Columns())) {
            return true;
        }
    }
    return false;
}

bool MySQLIndexReplacedInOneStatement(const TIndex& TargetIndex, const TSchema* SourceSchema)
{
    // A primary key or an index not under any key keeps the usual order of drop, then add.
    if (TargetIndex.IsPK() || !TargetIndex.InTableView || !MySQLIndexServesForeignKey(TargetIndex)) {
        return false;
    }
    // The source's table is found by the target table's name, and its primary key never counts as
    // the match.
    const TBaseTable* source = MySQLTableNamed(SourceSchema, TargetIndex.InTableView->Name());
    const TBaseList* indexes = source ? source->Indexes() : nullptr;
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        const auto* index = indexes->ItemAs<TIndex>(i);
        if (index && !index->IsPK() && SameText(index->IndexName(), TargetIndex.IndexName())) {
            return true;
        }
    }
    return false;
}
