#pragma once

// Registers the generic table and key classes: TBaseColumn, TColumn,
// TConstraintCol, TConstraintObject, TConstraint, TIndex, TForeignKey,
// TFullTextColumn, TFullTextIndex, TBaseColumnObject and TBaseTable.
// Needs RegisterModelRootClasses() first.
void RegisterTableClasses();
