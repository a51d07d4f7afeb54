#pragma once

#include "sqltext/model_enums.h"

#include <QList>
#include <QString>

class TBaseSchema;
class TBaseTable;
class TBasicObject;
class TIndex;
class TOptions;
class TScriptManager;

// One column of the details pane's object grid.
struct TDetailsGridColumn {
    QString Caption;
    int Width = 150;
    bool Check = false;      // a Boolean column
    bool AutoSize = false;   // takes the room left
    bool Centred = false;
};

// What the object grid shows: one mode of one table's parts. Scripts and
// Options describe data types and comments; Schema answers the triggers.
struct TDetailsGridSource {
    TGridDisplayMode Mode = gdmNA;
    TBasicObject* Object = nullptr;
    TBaseSchema* Schema = nullptr;
    TScriptManager* Scripts = nullptr;
    TOptions* Options = nullptr;

    TBaseTable* Table() const;
};

// The grid's columns for the source's mode (the full-text columns by server).
QList<TDetailsGridColumn> DetailsGridColumns(const TDetailsGridSource& Source);
// The number of rows: the length of the mode's list, 0 without a table.
int DetailsGridRowCount(const TDetailsGridSource& Source);
// The object a row shows (a column, index, key, constraint, trigger or
// full-text column or index); nullptr beyond the list.
TBasicObject* DetailsGridRowObject(const TDetailsGridSource& Source, int Row);
// The text of a cell; empty beyond the list or where reading the object
// fails. A full-text cell without a value reads "No Full Text Available".
QString DetailsGridCellText(const TDetailsGridSource& Source, int Row, int Column);
// Whether a "Nullable" cell's column is nullable (the cell shows an image).
bool DetailsGridNullable(const TDetailsGridSource& Source, int Row);

// The server family whose texts a table's indexes use.
enum class TIndexTextServer { None, SQLServer, MySQL, Oracle };
TIndexTextServer IndexTextServer(const TBasicObject* Table);
// The "Type" cell of an index on a table of Server.
QString DetailsIndexTypeText(const TIndex& Index, TIndexTextServer Server);

// "Yes" or "No".
QString YesNoText(bool Value);
