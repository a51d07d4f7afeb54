#pragma once

class TIndex;
class TSchema;

// MySQL refuses to drop the index a foreign key stands on while no other
// index serves the key: such an index is replaced after its successor exists,
// or in the statement that adds it.

// Whether the columns of Index start with every column of a foreign key of
// its table.
bool MySQLIndexServesForeignKey(const TIndex& Index);
// Whether TargetIndex, not a primary key, serves a foreign key and the
// source's table of its name has an index of the same name: the index is
// then dropped in the statement that adds the new one.
bool MySQLIndexReplacedInOneStatement(const TIndex& TargetIndex, const TSchema* SourceSchema);
