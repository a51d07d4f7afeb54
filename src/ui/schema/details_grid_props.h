#pragma once

class TPropsList;
struct TDetailsGridSource;

// Fills List with the properties of the grid row Row for the columns,
// indexes, foreign keys and constraints modes (other modes and rows beyond
// the list leave it empty). The list is cleared first.
void FillDetailsProps(const TDetailsGridSource& Source, int Row, TPropsList& List);
