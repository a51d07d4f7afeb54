/*
 * Registers the generic table classes with the class registry, one RegisterClass call per class.
 * The order runs from columns through constraints, indexes and full-text classes to TBaseTable,
 * which holds column and index lists.
 */
#include "model/table_classes.h"

#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"

void RegisterTableClasses()
{
    RegisterClass<TBaseColumn>();
    RegisterClass<TColumn>();
    RegisterClass<TConstraintCol>();
    RegisterClass<TConstraintObject>();
    RegisterClass<TConstraint>();
    RegisterClass<TIndex>();
    RegisterClass<TForeignKey>();
    RegisterClass<TFullTextColumn>();
    RegisterClass<TFullTextIndex>();
    RegisterClass<TBaseColumnObject>();
    RegisterClass<TBaseTable>();
}
