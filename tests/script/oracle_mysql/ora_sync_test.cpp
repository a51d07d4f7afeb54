// Oracle synchronisation end to end: two Oracle 11.2 schemas read by the
// Oracle loader's steps from recorded catalog answers, compared by the
// compare engine, planned by the Oracle engine and written by the Oracle
// script manager.

#include "compare/compare_engine.h"
#include "core/qstring_printer.h"
#include "load/db/db_fixture.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/oracle/ora_load.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/oracle/ora_replay_load.h"
#include "project/analysis/complex_depend_analysis.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/definition.h"
#include "model/dependency.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "ora_golden.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "script/oracle_mysql/ora_make_script_engine.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ora_sync_test {

namespace {

using ora_replay::Cells;
using TRows = std::vector<Cells>;

QString T(const char* Text)
{
    return QString::fromUtf8(Text);
}

// The positions of the catalog selects, as the loader reads them.
namespace tab {
// Each enumerator is a zero-based column position in the tables select's answer, and Fields, as
// the last one, equals the number of positions. Answer sizes every replayed row by it, so a
// position added anywhere but just before Fields shifts every later index.
enum { Name, Owner, Comments, Tablespace, ClusterOwner, ClusterName, IotType, IotName, PctFree, PctUsed, IniTrans,
       MaxTrans, InitialExtent, NextExtent, MinExtents, MaxExtents, PctIncrease, Freelists, FreelistGroups, Logging,
       Degree, Instances, Cache, TableLock, TypeOwner, TypeName, Temporary, Duration, Secondary, Nested, ReadOnly,
       BufferPool, FlashCache, CellFlashCache, RowMovement, Dependencies, Compression, CompressFor,
       PartitioningType, SubpartitioningType, PartitionCount, SubpartitionCount, RefConstraint, Interval,
       ParentTable, ParentColumn, ReturnType, QueueType, Partitioned, Fields };
}
namespace col {
// Positions of the columns select. ColumnRow fills the length, precision, scale and char cells
// from its type text, and leaves the rest null unless Extra sets them.
enum { Owner, TableName, ColumnId, ColumnName, TypeOwner, DataType, TypeMod, DataLength, Precision, Scale,
       CharLength, CharUsed, Nullable, Default, Virtual, Hidden, NestTable, NestReturn, Substitutable, ConsTypeOwner,
       ConsTypeName, ConsTypeOnly, Comments, Fields };
}
namespace con {
// Positions of the constraints select, one row per key column. A check such as CK_QTY carries its
// text in Condition and leaves Position null.
enum { Owner, Table, Name, Type, Condition, Status, Generated, Deferrable, Deferred, Validated, Rely, Column,
       Position, IndexOwner, IndexName, ViewRelated, Invalid, Fields };
}
namespace idx {
// Positions of the index select. An index spanning several columns comes as several rows that
// share Name and differ in ColName and ColPosition.
enum { Owner, Name, Type, TableOwner, TableName, TableType, Generated, Uniqueness, Status, Compression,
       PrefixLength, Tablespace, DomainOwner, DomainName, Parameters, IncludeColumn, ColTableOwner, ColTableName,
       ColName, ColPosition, Descend, Expression, IniTrans, MaxTrans, InitialExtent, NextExtent, MinExtents,
       MaxExtents, PctIncrease, PctFree, PctThreshold, Freelists, FreelistGroups, Logging, BufferPool, Degree,
       Instances, Visibility, Partitioned, PartitioningType, PartitionCount, SubpartitioningType, SubpartitionCount,
       Interval, Locality, Fields };
}
namespace view {
enum { Name, Owner, LastDdl, Text, OidText, TypeOwner, Type, Superview, ReadOnly, Editioning, Status, Comments,
       Fields };
}
namespace vcol {
// Positions of the view columns select. Table holds the view's name here.
enum { Owner, Table, Name, Id, Hidden, Fields };
}
namespace rtn {
// Positions of the routines select. A package and its body are two rows that share Name and differ
// in Type.
enum { Type, Owner, Name, Status, LastDdl, Fields };
}
namespace src {
// Positions of the source select: one row per line of a routine's text, with Line counting from 1.
enum { Type, Owner, Name, Text, Line, Fields };
}
namespace trg {
// Positions of the triggers select. Description is the trigger's header and Body its PL/SQL block.
enum { Name, Owner, LastDdl, BaseType, TableOwner, TableName, Description, Body, Status, ObjStatus, Fields };
}
namespace seq {
enum { Name, Owner, Increment, Min, Max, Cycle, Cache, Order, LastNumber, Fields };
}
namespace fk {
// Positions of the foreign key select. RefName is the name of the referenced key constraint, not
// of the referenced table.
enum { Owner, Table, Name, RefOwner, RefName, Deferrable, Deferred, Generated, Rely, Validated, Column, Position,
       DeleteRule, Status, Fields };
}
namespace syn {
enum { Name, Owner, TableOwner, TableName, Link, Fields };
}
namespace dep {
// Positions of the dependencies select. RefOwner lets a dependency point outside APP, as the
// SYS.STANDARD row in the source catalog does.
enum { Owner, Name, Type, RefOwner, RefName, RefType, DependencyType, Fields };
}

// What one side's catalog answers.
struct TCatalog {
    // Each member holds the rows one select is answered with. An empty member answers with no
    // rows, so a default TCatalog is an empty schema.
    TRows Tables;
    TRows Columns;
    TRows Views;
    TRows ViewColumns;
    TRows Constraints;
    TRows Indexes;
    TRows ForeignKeys;
    // The key indexes the index select asks for by name, as the loader
    // lists them after the key step.
    QString KeyIndexes;
    TRows Routines;
    // Kept in the order rows come back: AddShared puts F_OPEN's lines at the front, while the
    // catalog builders append the other routines' lines after it.
    TRows Source;
    TRows Triggers;
    TRows Sequences;
    TRows Synonyms;
    TRows Dependencies;
};

// Every cell of Extra is written into Row at its position. An Extra cell therefore replaces
// whatever the builder put there, and a position the builder left out is added.
Cells With(Cells Row, const Cells& Extra)
{
    for (const auto& [pos, value] : Extra) {
        Row[pos] = value;
    }
    return Row;
}

Cells TableRow(const char* Name, const char* Comment = nullptr)
{
    // A null Comment becomes an invalid QVariant, which Answer skips, so the comment cell replays
    // as a null string. The owner is always APP and the storage cells are the same for every
    // table.
    return {{tab::Name, T(Name)}, {tab::Comments, Comment ? QVariant(T(Comment)) : QVariant()}, {tab::Owner, T("APP")}, {tab::Tablespace, T("USERS")}, {tab::PctFree, T("10")},
            {tab::IniTrans, T("1")}, {tab::MaxTrans, T("255")}, {tab::Logging, T("YES")},
            {tab::Degree, T("         1")}, {tab::Cache, T("    N")}, {tab::TableLock, T("ENABLED")},
            {tab::Temporary, T("N")}, {tab::Nested, T("NO")}, {tab::BufferPool, T("DEFAULT")},
            {tab::RowMovement, T("DISABLED")}, {tab::Dependencies, T("DISABLED")},
            {tab::Compression, T("DISABLED")}, {tab::Partitioned, T("NO")}};
}

// A column of APP.Table: "NUMBER 10 0", "VARCHAR2 100", "CHAR 1", "DATE", "CLOB".
Cells ColumnRow(const char* Table, int Id, const char* Name, const char* Type, bool Nullable, Cells Extra = {})
{
    // The first word is the data type, and the later words are length, or precision and scale.
    // type.value returns an empty string for a missing word, so "DATE" leaves every later cell
    // empty.
    const QStringList type = T(Type).split(u' ');
    Cells row{{col::Owner, T("APP")},         {col::TableName, T(Table)},
              {col::ColumnId, QString::number(Id)}, {col::ColumnName, T(Name)},
              {col::DataType, type[0]},       {col::Nullable, Nullable ? T("Y") : T("N")},
              {col::Virtual, T("NO")},        {col::Hidden, T("NO")}};
    // NUMBER reports a data length of 22 whatever its precision. For example, "NUMBER 5 0" gives
    // precision 5 and scale 0.
    if (type[0] == u"NUMBER") {
        row[col::DataLength] = T("22");
        row[col::Precision] = type.value(1);
        row[col::Scale] = type.value(2);
    } else if (type[0] == u"VARCHAR2" || type[0] == u"CHAR") {
        row[col::DataLength] = type.value(1);
        row[col::CharLength] = type.value(1);
        row[col::CharUsed] = T("B");
    } else if (type[0] == u"DATE") {
        row[col::DataLength] = T("7");
    } else {
        row[col::DataLength] = T("4000");
    }
    // Extra is applied last, so a Default or Comments cell passed by the caller lands on top of
    // the computed row.
    return With(row, Extra);
}

Cells KeyRow(const char* Table, const char* Name, const char* Type, const char* Column, int Position,
             Cells Extra = {})
{
    Cells row{{con::Owner, T("APP")},          {con::Table, T(Table)},
              {con::Name, T(Name)},            {con::Type, T(Type)},
              {con::Status, T("ENABLED")},     {con::Generated, T("USER NAME")},
              {con::Deferrable, T("NOT DEFERRABLE")}, {con::Deferred, T("IMMEDIATE")},
              {con::Validated, T("VALIDATED")}, {con::Column, T(Column)}};
    // Position 0 means no column position. The check CK_QTY is built that way, so its position
    // cell stays null.
    if (Position > 0) {
        row[con::Position] = QString::number(Position);
    }
    // Only primary (P) and unique (U) keys name a backing index, owned by APP and named after the
    // key itself. This pairs each key with the IndexRow of the same name and with the names listed
    // in KeyIndexes.
    if (T(Type) == u"P" || T(Type) == u"U") {
        row[con::IndexOwner] = T("APP");
        row[con::IndexName] = T(Name);
    }
    return With(row, Extra);
}

// One column of a foreign key of APP.Table on the key RefName.
Cells ForeignKeyRow(const char* Table, const char* Name, const char* RefName, const char* Column, int Position,
                    const char* DeleteRule = "NO ACTION")
{
    // The referenced owner is always APP, and the delete rule defaults to NO ACTION. The lines
    // table's key on ORDERS passes CASCADE.
    return {{fk::Owner, T("APP")},           {fk::Table, T(Table)},
            {fk::Name, T(Name)},             {fk::RefOwner, T("APP")},
            {fk::RefName, T(RefName)},       {fk::Deferrable, T("NOT DEFERRABLE")},
            {fk::Deferred, T("IMMEDIATE")},  {fk::Generated, T("USER NAME")},
            {fk::Validated, T("VALIDATED")}, {fk::Column, T(Column)},
            {fk::Position, QString::number(Position)}, {fk::DeleteRule, T(DeleteRule)},
            {fk::Status, T("ENABLED")}};
}

Cells SynonymRow(const char* Name, const char* Table)
{
    // The synonym and its table are both owned by APP, and Link stays null.
    return {{syn::Name, T(Name)}, {syn::Owner, T("APP")}, {syn::TableOwner, T("APP")}, {syn::TableName, T(Table)}};
}

// APP.Name (of Type) depends on RefOwner.RefName (of RefType).
Cells DependencyRow(const char* Name, const char* Type, const char* RefName, const char* RefType,
                    const char* RefOwner = "APP")
{
    // Every dependency is HARD and is owned by APP on the referencing side. Only RefOwner can move
    // the referenced object to another owner.
    return {{dep::Owner, T("APP")},        {dep::Name, T(Name)},       {dep::Type, T(Type)},
            {dep::RefOwner, T(RefOwner)},  {dep::RefName, T(RefName)}, {dep::RefType, T(RefType)},
            {dep::DependencyType, T("HARD")}};
}

Cells IndexRow(const char* Table, const char* Name, bool Unique, const char* Column, int Position)
{
    // Builds one row per index column. IX_ORDERS_QTY in the source catalog is two calls with
    // positions 1 and 2, which makes it wider than the target's single-column index.
    return {{idx::Owner, T("APP")},         {idx::Name, T(Name)},
            {idx::Type, T("NORMAL")},       {idx::TableOwner, T("APP")},
            {idx::TableName, T(Table)},     {idx::TableType, T("TABLE")},
            {idx::Generated, T("N")},       {idx::Uniqueness, Unique ? T("UNIQUE") : T("NONUNIQUE")},
            {idx::Status, T("VALID")},      {idx::Compression, T("DISABLED")},
            {idx::Tablespace, T("USERS")},  {idx::ColTableOwner, T("APP")},
            {idx::ColTableName, T(Table)},  {idx::ColName, T(Column)},
            {idx::ColPosition, QString::number(Position)}, {idx::Descend, T("ASC")},
            {idx::IniTrans, T("2")},        {idx::MaxTrans, T("255")},
            {idx::PctFree, T("10")},        {idx::Logging, T("YES")},
            {idx::BufferPool, T("DEFAULT")}, {idx::Degree, T("1")},
            {idx::Instances, T("1")},       {idx::Visibility, T("VISIBLE")},
            {idx::Partitioned, T("NO")}};
}

Cells ViewRow(const char* Name, const char* Text)
{
    // The view text is stored as given, and the view is marked as not read-only and VALID.
    return {{view::Name, T(Name)}, {view::Owner, T("APP")}, {view::Text, T(Text)}, {view::ReadOnly, T("N")},
            {view::Status, T("VALID")}};
}

Cells ViewColumnRow(const char* View, const char* Name, int Id)
{
    // Id is the column's position within the view, counted from 1.
    return {{vcol::Owner, T("APP")}, {vcol::Table, T(View)}, {vcol::Name, T(Name)}, {vcol::Id, QString::number(Id)},
            {vcol::Hidden, T("NO")}};
}

Cells RoutineRow(const char* Type, const char* Name)
{
    // Status is always VALID. Type tells the kinds apart, for example "PACKAGE" and "PACKAGE BODY"
    // for the two halves of PKG.
    return {{rtn::Type, T(Type)}, {rtn::Owner, T("APP")}, {rtn::Name, T(Name)}, {rtn::Status, T("VALID")}};
}

// The source lines of a routine, each with its line end.
TRows SourceRows(const char* Type, const char* Name, const char* Text)
{
    TRows rows;
    // The text is cut at each newline into one row per line.
    const QStringList lines = T(Text).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        rows.push_back({{src::Type, T(Type)}, {src::Owner, T("APP")}, {src::Name, T(Name)},
                        {src::Text, lines[i] + (i + 1 < lines.size() ? T("\n") : QString())},
                        {src::Line, QString::number(i + 1)}});
    }
    return rows;
}

Cells TriggerRow(const char* Name, const char* Table, const char* Description, const char* Body)
{
    return {{trg::Name, T(Name)},          {trg::Owner, T("APP")},
            {trg::BaseType, T("TABLE")},   {trg::TableOwner, T("APP")},
            {trg::TableName, T(Table)},    {trg::Description, T(Description)},
            {trg::Body, T(Body)},          {trg::Status, T("ENABLED")},
            {trg::ObjStatus, T("VALID")}};
}

Cells SequenceRow(const char* Name, const char* Cache)
{
    return {{seq::Name, T(Name)},  {seq::Owner, T("APP")}, {seq::Increment, T("1")},
            {seq::Min, T("1")},    {seq::Max, T("9999999999999999999999999999")},
            {seq::Cycle, T("N")},  {seq::Cache, T(Cache)}, {seq::Order, T("N")},
            {seq::LastNumber, T("1")}};
}

void Append(TRows& Rows, const TRows& More)
{
    // Adds More's rows at the end of Rows, keeping their order.
    Rows.insert(Rows.end(), More.begin(), More.end());
}

// The objects both sides hold alike: a function (the synonym ORDERS_SYN is
// in both catalogs too).
void AddShared(TCatalog& Catalog)
{
    // The catalog gives the source in the order of its kinds.
    Catalog.Routines.insert(Catalog.Routines.begin(), RoutineRow("FUNCTION", "F_OPEN"));
    // Both catalogs get this same function text, so the compare should find F_OPEN alike on both
    // sides.
    const TRows function =
        SourceRows("FUNCTION", "F_OPEN", "function f_open return number is\nbegin\n  return pkg.open_count;\nend;");
    // The lines are inserted at the front of Source, ahead of anything the builder appended. That
    // keeps the FUNCTION rows before the package rows in both catalogs.
    Catalog.Source.insert(Catalog.Source.begin(), function.begin(), function.end());
}

// The source: CUSTOMERS with a new table comment, a new column comment and
// a wider lower-case "e_mail"; ORDERS with a new NOT NULL column with a
// default, a wider NOTE, CREATED without its default, OLD_FLAG gone, a wider
// index, a stricter check and a new foreign key to CUSTOMERS; "lines"
// (lower-case names) whose "note" becomes a CLOB, so the table is rebuilt
// while LINE_NOTES refers to it and it refers to ORDERS and CUSTOMERS; the
// new table T_NEW; the view, function, package, trigger and sequence in their new
// forms; the new view V_CUSTOMERS, procedure P_ARCHIVE and synonym
// CUSTOMERS_SYN.
TCatalog SourceCatalog()
{
    TCatalog c;
    // The table rows are in byte order of name, so upper-case names come first and "lines" comes
    // last. The CUSTOMERS comment differs from the target's "Customers".
    c.Tables = {TableRow("CUSTOMERS", "Customers of the shop"), TableRow("LINE_NOTES"), TableRow("ORDERS"),
                TableRow("T_NEW"), TableRow("lines", "Order lines")};
    // Compared with the target: e_mail widens from 100 to 200, NAME gains a comment, NOTE widens
    // from 100 to 200, CREATED loses SYSDATE, old_flag is gone, and STATUS is new, NOT NULL, with
    // a default. The "note" column of lines changes from VARCHAR2 4000 to CLOB.
    c.Columns = {ColumnRow("CUSTOMERS", 1, "CUSTOMER_ID", "NUMBER 10 0", false),
                 ColumnRow("CUSTOMERS", 2, "NAME", "VARCHAR2 100", false,
                           {{col::Comments, T("Name as printed on the customer's invoices")}}),
                 ColumnRow("CUSTOMERS", 3, "e_mail", "VARCHAR2 200", true),
                 ColumnRow("LINE_NOTES", 1, "NOTE_ID", "NUMBER 10 0", false),
                 ColumnRow("LINE_NOTES", 2, "LINE_NO", "NUMBER 10 0", false),
                 ColumnRow("LINE_NOTES", 3, "TEXT", "VARCHAR2 400", true),
                 ColumnRow("ORDERS", 1, "ORDER_ID", "NUMBER 10 0", false),
                 ColumnRow("ORDERS", 2, "CUSTOMER_ID", "NUMBER 10 0", false),
                 ColumnRow("ORDERS", 3, "QTY", "NUMBER 5 0", false),
                 ColumnRow("ORDERS", 4, "NOTE", "VARCHAR2 200", true),
                 ColumnRow("ORDERS", 5, "CREATED", "DATE", true),
                 ColumnRow("ORDERS", 6, "STATUS", "VARCHAR2 10", false, {{col::Default, T("'NEW' ")}}),
                 ColumnRow("T_NEW", 1, "ID", "NUMBER 10 0", false),
                 ColumnRow("T_NEW", 2, "NAME", "VARCHAR2 50", true),
                 ColumnRow("lines", 1, "line_no", "NUMBER 10 0", false),
                 ColumnRow("lines", 2, "order_id", "NUMBER 10 0", false),
                 ColumnRow("lines", 3, "Qty", "NUMBER 5 0", true, {{col::Comments, T("Units ordered")}}),
                 ColumnRow("lines", 4, "note", "CLOB", true),
                 ColumnRow("lines", 5, "CUSTOMER_ID", "NUMBER 10 0", true)};
    // V_CUSTOMERS is new. V_ORDERS now also selects STATUS, which only the source's ORDERS has.
    c.Views = {ViewRow("V_CUSTOMERS", "SELECT CUSTOMER_ID, NAME FROM CUSTOMERS"),
               ViewRow("V_ORDERS", "SELECT ORDER_ID, QTY, STATUS FROM ORDERS")};
    c.ViewColumns = {ViewColumnRow("V_CUSTOMERS", "CUSTOMER_ID", 1), ViewColumnRow("V_CUSTOMERS", "NAME", 2),
                     ViewColumnRow("V_ORDERS", "ORDER_ID", 1), ViewColumnRow("V_ORDERS", "QTY", 2),
                     ViewColumnRow("V_ORDERS", "STATUS", 3)};
    // CK_QTY's condition changes from "QTY >= 0" to "QTY > 0", and PK_T_NEW belongs to the new
    // table. Every other key matches the target.
    c.Constraints = {KeyRow("CUSTOMERS", "PK_CUSTOMERS", "P", "CUSTOMER_ID", 1),
                     KeyRow("LINE_NOTES", "PK_LINE_NOTES", "P", "NOTE_ID", 1),
                     KeyRow("ORDERS", "CK_QTY", "C", "QTY", 0, {{con::Condition, T("QTY > 0")}}),
                     KeyRow("ORDERS", "PK_ORDERS", "P", "ORDER_ID", 1),
                     KeyRow("T_NEW", "PK_T_NEW", "P", "ID", 1),
                     KeyRow("lines", "lines_pk", "P", "line_no", 1)};
    // IX_ORDERS_QTY comes as two rows, QTY then ORDER_ID, which widens the index. PK_T_NEW's index
    // belongs to the new table.
    c.Indexes = {IndexRow("CUSTOMERS", "PK_CUSTOMERS", true, "CUSTOMER_ID", 1),
                 IndexRow("LINE_NOTES", "PK_LINE_NOTES", true, "NOTE_ID", 1),
                 IndexRow("ORDERS", "IX_ORDERS_QTY", false, "QTY", 1),
                 IndexRow("ORDERS", "IX_ORDERS_QTY", false, "ORDER_ID", 2),
                 IndexRow("ORDERS", "PK_ORDERS", true, "ORDER_ID", 1),
                 IndexRow("T_NEW", "PK_T_NEW", true, "ID", 1),
                 IndexRow("lines", "lines_pk", true, "line_no", 1)};
    // Lists exactly the five primary keys of Constraints, with the lower-case one first. Answer
    // puts this text into the index select verbatim.
    c.KeyIndexes = QStringLiteral("'lines_pk', 'PK_CUSTOMERS', 'PK_LINE_NOTES', 'PK_ORDERS', 'PK_T_NEW'");
    // FK_ORDERS_CUSTOMERS is the only new key. LINE_NOTES_LINES_FK points at lines_pk, so the
    // rebuilt lines table is referenced from outside while its own two keys point at ORDERS and
    // CUSTOMERS.
    c.ForeignKeys = {ForeignKeyRow("ORDERS", "FK_ORDERS_CUSTOMERS", "PK_CUSTOMERS", "CUSTOMER_ID", 1),
                     ForeignKeyRow("LINE_NOTES", "LINE_NOTES_LINES_FK", "lines_pk", "LINE_NO", 1),
                     ForeignKeyRow("lines", "lines_orders_fk", "PK_ORDERS", "order_id", 1, "CASCADE"),
                     ForeignKeyRow("lines", "LINES_CUSTOMERS_FK", "PK_CUSTOMERS", "CUSTOMER_ID", 1)};
    // P_ARCHIVE is the only routine the target lacks. The function and PKG change only in their
    // source text.
    c.Routines = {RoutineRow("FUNCTION", "F_OPEN_TOTAL"), RoutineRow("PROCEDURE", "P_ARCHIVE"),
                  RoutineRow("PACKAGE", "PKG"), RoutineRow("PACKAGE BODY", "PKG")};
    // The new function text also filters on status, which reads a column only the source's ORDERS
    // has.
    Append(c.Source, SourceRows("FUNCTION", "F_OPEN_TOTAL",
                                "function f_open_total(p_customer number) return number is\n  n number;\nbegin\n"
                                "  select nvl(sum(qty), 0) into n from orders\n"
                                "   where customer_id = p_customer and status = 'NEW';\n  return n;\nend;"));
    // The package specification gains close_all, and the body below implements it as an update of
    // orders.
    Append(c.Source, SourceRows("PACKAGE", "PKG",
                                "package pkg is\n  function open_count return number;\n  procedure close_all;\nend pkg;"));
    Append(c.Source, SourceRows("PACKAGE BODY", "PKG",
                                "package body pkg is\n  function open_count return number is\n    n number;\n"
                                "  begin\n    select count(*) into n from orders where status = 'NEW';\n"
                                "    return n;\n  end;\n  procedure close_all is\n  begin\n"
                                "    update orders set status = 'DONE';\n  end;\nend pkg;"));
    // The new procedure reads CREATED and STATUS of orders, and a dependency row ties it to
    // ORDERS.
    Append(c.Source, SourceRows("PROCEDURE", "P_ARCHIVE",
                                "procedure p_archive(p_before date) is\nbegin\n"
                                "  delete from orders where status = 'DONE' and created < p_before;\nend;"));
    // The trigger keeps its header and gains a line in its body that sets status.
    c.Triggers = {TriggerRow("TR_ORDERS", "ORDERS", "tr_orders before insert on orders\nfor each row\n",
                             "begin\n  :new.created := sysdate;\n  :new.status := nvl(:new.status, 'NEW');\nend;")};
    // The sequence differs from the target's only in its cache, 20 against 10.
    c.Sequences = {SequenceRow("S_ORDERS", "20")};
    // CUSTOMERS_SYN and lines_syn are new, and ORDERS_SYN is present on both sides.
    c.Synonyms = {SynonymRow("CUSTOMERS_SYN", "CUSTOMERS"), SynonymRow("ORDERS_SYN", "ORDERS"),
                  SynonymRow("lines_syn", "lines")};
    // The SYS.STANDARD row and the package body's row on its own specification are both present
    // here. ALoadedSchemaGetsItsDefinitionsOnAWorkerThread expects neither in the loaded
    // dependency list.
    c.Dependencies = {DependencyRow("CUSTOMERS_SYN", "SYNONYM", "CUSTOMERS", "TABLE"),
                      DependencyRow("F_OPEN_TOTAL", "FUNCTION", "ORDERS", "TABLE"),
                      DependencyRow("F_OPEN_TOTAL", "FUNCTION", "STANDARD", "PACKAGE", "SYS"),
                      DependencyRow("ORDERS_SYN", "SYNONYM", "ORDERS", "TABLE"),
                      DependencyRow("PKG", "PACKAGE BODY", "ORDERS", "TABLE"),
                      DependencyRow("PKG", "PACKAGE BODY", "PKG", "PACKAGE"),
                      DependencyRow("P_ARCHIVE", "PROCEDURE", "ORDERS", "TABLE"),
                      DependencyRow("TR_ORDERS", "TRIGGER", "ORDERS", "TABLE"),
                      DependencyRow("V_CUSTOMERS", "VIEW", "CUSTOMERS", "TABLE"),
                      DependencyRow("V_ORDERS", "VIEW", "ORDERS", "TABLE"),
                      DependencyRow("lines_syn", "SYNONYM", "lines", "TABLE")};
    // Called last, so F_OPEN's routine and source rows go in front of those already set.
    AddShared(c);
    return c;
}

// The target: the tables as they were, T_OLD (referring to ORDERS) that the
// source no longer has, and the older view, function, package, trigger and
// sequence.
TCatalog TargetCatalog()
{
    TCatalog c;
    // T_OLD exists only here, so the compare sees it as dropped. Its key T_OLD_ORDERS_FK and its
    // synonym T_OLD_SYN go with it.
    c.Tables = {TableRow("CUSTOMERS", "Customers"), TableRow("LINE_NOTES"), TableRow("ORDERS"), TableRow("T_OLD"),
                TableRow("lines", "Order lines")};
    // The older column set: e_mail at 100 with a comment, NOTE at 100, CREATED defaulting to
    // SYSDATE, and a lower-case "old_flag" that the source drops.
    c.Columns = {ColumnRow("CUSTOMERS", 1, "CUSTOMER_ID", "NUMBER 10 0", false),
                 ColumnRow("CUSTOMERS", 2, "NAME", "VARCHAR2 100", false),
                 ColumnRow("CUSTOMERS", 3, "e_mail", "VARCHAR2 100", true, {{col::Comments, T("Contact address")}}),
                 ColumnRow("LINE_NOTES", 1, "NOTE_ID", "NUMBER 10 0", false),
                 ColumnRow("LINE_NOTES", 2, "LINE_NO", "NUMBER 10 0", false),
                 ColumnRow("LINE_NOTES", 3, "TEXT", "VARCHAR2 400", true),
                 ColumnRow("ORDERS", 1, "ORDER_ID", "NUMBER 10 0", false),
                 ColumnRow("ORDERS", 2, "CUSTOMER_ID", "NUMBER 10 0", false),
                 ColumnRow("ORDERS", 3, "QTY", "NUMBER 5 0", false),
                 ColumnRow("ORDERS", 4, "NOTE", "VARCHAR2 100", true),
                 ColumnRow("ORDERS", 5, "CREATED", "DATE", true, {{col::Default, T("SYSDATE ")}}),
                 ColumnRow("ORDERS", 6, "old_flag", "CHAR 1", true),
                 ColumnRow("T_OLD", 1, "ID", "NUMBER 10 0", false),
                 ColumnRow("T_OLD", 2, "ORDER_ID", "NUMBER 10 0", true),
                 ColumnRow("lines", 1, "line_no", "NUMBER 10 0", false),
                 ColumnRow("lines", 2, "order_id", "NUMBER 10 0", false),
                 ColumnRow("lines", 3, "Qty", "NUMBER 5 0", true, {{col::Comments, T("Units ordered")}}),
                 ColumnRow("lines", 4, "note", "VARCHAR2 4000", true),
                 ColumnRow("lines", 5, "CUSTOMER_ID", "NUMBER 10 0", true)};
    // The older view lacks STATUS, and V_CUSTOMERS does not exist yet.
    c.Views = {ViewRow("V_ORDERS", "SELECT ORDER_ID, QTY FROM ORDERS")};
    c.ViewColumns = {ViewColumnRow("V_ORDERS", "ORDER_ID", 1), ViewColumnRow("V_ORDERS", "QTY", 2)};
    c.Constraints = {KeyRow("CUSTOMERS", "PK_CUSTOMERS", "P", "CUSTOMER_ID", 1),
                     KeyRow("LINE_NOTES", "PK_LINE_NOTES", "P", "NOTE_ID", 1),
                     KeyRow("ORDERS", "CK_QTY", "C", "QTY", 0, {{con::Condition, T("QTY >= 0")}}),
                     KeyRow("ORDERS", "PK_ORDERS", "P", "ORDER_ID", 1),
                     KeyRow("lines", "lines_pk", "P", "line_no", 1)};
    // IX_ORDERS_QTY has only its QTY column here.
    c.Indexes = {IndexRow("CUSTOMERS", "PK_CUSTOMERS", true, "CUSTOMER_ID", 1),
                 IndexRow("LINE_NOTES", "PK_LINE_NOTES", true, "NOTE_ID", 1),
                 IndexRow("ORDERS", "IX_ORDERS_QTY", false, "QTY", 1),
                 IndexRow("ORDERS", "PK_ORDERS", true, "ORDER_ID", 1),
                 IndexRow("lines", "lines_pk", true, "line_no", 1)};
    // The same list as the source's, minus PK_T_NEW, because the target has no T_NEW.
    c.KeyIndexes = QStringLiteral("'lines_pk', 'PK_CUSTOMERS', 'PK_LINE_NOTES', 'PK_ORDERS'");
    // T_OLD_ORDERS_FK refers to ORDERS, and FK_ORDERS_CUSTOMERS is absent.
    c.ForeignKeys = {ForeignKeyRow("LINE_NOTES", "LINE_NOTES_LINES_FK", "lines_pk", "LINE_NO", 1),
                     ForeignKeyRow("T_OLD", "T_OLD_ORDERS_FK", "PK_ORDERS", "ORDER_ID", 1),
                     ForeignKeyRow("lines", "lines_orders_fk", "PK_ORDERS", "order_id", 1, "CASCADE"),
                     ForeignKeyRow("lines", "LINES_CUSTOMERS_FK", "PK_CUSTOMERS", "CUSTOMER_ID", 1)};
    c.Routines = {RoutineRow("FUNCTION", "F_OPEN_TOTAL"), RoutineRow("PACKAGE", "PKG"),
                  RoutineRow("PACKAGE BODY", "PKG")};
    Append(c.Source, SourceRows("FUNCTION", "F_OPEN_TOTAL",
                                "function f_open_total(p_customer number) return number is\n  n number;\nbegin\n"
                                "  select nvl(sum(qty), 0) into n from orders where customer_id = p_customer;\n"
                                "  return n;\nend;"));
    Append(c.Source, SourceRows("PACKAGE", "PKG", "package pkg is\n  function open_count return number;\nend pkg;"));
    Append(c.Source, SourceRows("PACKAGE BODY", "PKG",
                                "package body pkg is\n  function open_count return number is\n    n number;\n"
                                "  begin\n    select count(*) into n from orders;\n    return n;\n  end;\nend pkg;"));
    // The older trigger body only sets created.
    c.Triggers = {TriggerRow("TR_ORDERS", "ORDERS", "tr_orders before insert on orders\nfor each row\n",
                             "begin\n  :new.created := sysdate;\nend;")};
    c.Sequences = {SequenceRow("S_ORDERS", "10")};
    // T_OLD_SYN names the table that is dropped, and neither CUSTOMERS_SYN nor lines_syn exists
    // yet.
    c.Synonyms = {SynonymRow("ORDERS_SYN", "ORDERS"), SynonymRow("T_OLD_SYN", "T_OLD")};
    c.Dependencies = {DependencyRow("F_OPEN_TOTAL", "FUNCTION", "ORDERS", "TABLE"),
                      DependencyRow("ORDERS_SYN", "SYNONYM", "ORDERS", "TABLE"),
                      DependencyRow("PKG", "PACKAGE BODY", "ORDERS", "TABLE"),
                      DependencyRow("PKG", "PACKAGE BODY", "PKG", "PACKAGE"),
                      DependencyRow("TR_ORDERS", "TRIGGER", "ORDERS", "TABLE"),
                      DependencyRow("T_OLD_SYN", "SYNONYM", "T_OLD", "TABLE"),
                      DependencyRow("V_ORDERS", "VIEW", "ORDERS", "TABLE")};
    // Gives the target the same F_OPEN as the source, so that function stays out of the
    // differences.
    AddShared(c);
    return c;
}

// One side read by the Oracle loader's steps on the replay driver, its
// definitions filled as a load ends.
class TLoadedSide {
public:
    // Members are built in declaration order: the fixture set, then the factory on it, the clock,
    // the client, the connection info, then the physical connect on the factory, clock and client,
    // and finally the loader on that connect. Reordering the fields would hand pointers to members
    // that are not yet built.
    TLoadedSide(const TCatalog& Catalog, TOptions* Options)
        : FFixtures(std::make_shared<DbFixtureSet>())
        , FFactory(FFixtures)
        , FClient(ora_replay::OdbcClient())
        , FConnect(&FFactory, &FClock, &FClient)
        , FLoad(&FConnect)
        , FOptions(Options)
    {
        FFactory.SeveralResults = true;
        // The connection info and the schema below carry the same server and database names.
        FInfo.SetServerName(QStringLiteral("db.example.com"));
        FInfo.SetServiceName(QStringLiteral("ORCL"));
        FConnect.SetConnection(&FInfo);
        auto schema = std::make_unique<TOracle11Schema>();
        schema->ServerName = QStringLiteral("db.example.com");
        schema->DatabaseName = QStringLiteral("ORCL");
        // The loader takes ownership of the empty 11.2 schema that its steps fill.
        FLoad.SetSchema(std::move(schema));
        // The same manual clock goes to the physical connect and to the loader.
        FLoad.SetClock(&FClock);
        // The version answer reports 11.2.0.4.0, and the selects registered below are the 11.2 and
        // 11g golden variants.
        FFixtures->Add(ora_replay::VersionStatement(QStringLiteral("11.2.0.4.0")));
        // Each call registers one golden select with its replayed rows. The field count sizes
        // every row and the column list.
        Answer("tables_11_2.sql", tab::Fields, Catalog.Tables);
        // Kinds the catalogs never fill get an answer with no rows. Their field counts are given
        // as plain numbers because no position enum names their columns.
        Answer("external_tables.sql", 7, {});
        Answer("columns.sql", col::Fields, Catalog.Columns);
        Answer("refs.sql", 7, {});
        Answer("lobs_11_2.sql", 20, {});
        Answer("varrays.sql", 9, {});
        Answer("views_11g.sql", view::Fields, Catalog.Views);
        Answer("view_columns.sql", vcol::Fields, Catalog.ViewColumns);
        Answer("constraints_11g.sql", con::Fields, Catalog.Constraints);
        // Without keys the loader asks for no key indexes by name.
        Answer("indexes_11g.sql", idx::Fields, Catalog.Indexes,
               Catalog.KeyIndexes.isEmpty()
                   ? QString()
                   : QStringLiteral("Or (inds.owner = 'APP' And inds.index_name In (%1))\r\n").arg(Catalog.KeyIndexes));
        Answer("bitmap_joins.sql", 8, {});
        Answer("foreign_keys.sql", fk::Fields, Catalog.ForeignKeys);
        Answer("routines.sql", rtn::Fields, Catalog.Routines);
        Answer("source.sql", src::Fields, Catalog.Source);
        Answer("triggers.sql", trg::Fields, Catalog.Triggers);
        Answer("synonyms.sql", syn::Fields, Catalog.Synonyms);
        Answer("sequences.sql", seq::Fields, Catalog.Sequences);
        Answer("dependencies.sql", dep::Fields, Catalog.Dependencies);
    }

    // The loader's steps for the kinds the catalogs hold, in the load's
    // order, then the definitions as a finished load fills them.
    ::testing::AssertionResult Load()
    {
        using TStep = bool (TOracleLoad::*)();
        // Each entry is a pointer to a TOracleLoad member, called on FLoad in the listed order.
        // The first step that returns false ends the load and reports the loader's error and
        // alerts.
        for (TStep step : {&TOracleLoad::LoadTables, &TOracleLoad::LoadColumns, &TOracleLoad::LoadViews,
                           &TOracleLoad::LoadViewColumns, &TOracleLoad::LoadConstraints, &TOracleLoad::LoadIndexes,
                           &TOracleLoad::LoadForeignKeys, &TOracleLoad::LoadProcedures, &TOracleLoad::LoadTriggers,
                           &TOracleLoad::LoadSynonyms, &TOracleLoad::LoadSequences, &TOracleLoad::LoadObjectDefinitions, &TOracleLoad::LoadDependencies,
                           &TOracleLoad::SortSchema}) {
            // Pointer-to-member call syntax: the parentheses around FLoad.*step are needed before
            // the call parentheses.
            if (!(FLoad.*step)()) {
                return ::testing::AssertionFailure() << Why();
            }
        }
        // Runs only after every step has succeeded, and is given the options shared by both sides.
        if (!FLoad.FillSchemaDefs(FLoad.OraSchema(), FOptions, nullptr)) {
            return ::testing::AssertionFailure() << "the definitions were not filled";
        }

        // A load whose steps all succeed still fails if the schema collected any alert, so a row
        // the loader only warns about fails it too.
        if (FLoad.SchemaAlerts()->Count() > 0) {
            return ::testing::AssertionFailure() << Why();
        }
        return ::testing::AssertionSuccess();
    }

    // The dependency analysis a compare run makes after each load: it
    // merges the catalog's dependencies with those read from the code into
    // the list the script's order rests on.
    ::testing::AssertionResult Analyse()
    {
        TComplexDependAnalysis analysis;
        // The analysis is set to Oracle before it loads the schema.
        analysis.SetCvtTo(ctOracle);
        // Success needs both a true result from Load and no alert on the schema afterwards.
        if (!analysis.Load(FLoad.OraSchema(), FOptions, nullptr) || FLoad.OraSchema()->SchemaAlerts()->Count() > 0) {
            return ::testing::AssertionFailure() << "the dependency analysis failed: " << analysis.ErrMsg().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Hands the loaded schema to the caller as a unique_ptr. TOracleSync does this for both sides
    // before they go out of scope.
    std::unique_ptr<TSchema> Take() { return FLoad.TakeSchema(); }
    // Dereferences the loader's schema pointer, so it is meant for a side whose schema has not
    // been taken.
    TOracleSchema& Schema() const { return *FLoad.OraSchema(); }

private:
    // Rows answering the golden select; ExtraLine goes before its last
    // line (the ORDER BY).
    void Answer(const char* Golden, int Fields, const TRows& Rows, const QString& ExtraLine = QString())
    {
        // Reads the golden select text by file name.
        QString sql = ora_replay::GoldenSql(Golden);
        // In this void method an ASSERT only returns from Answer. The statement is then not
        // registered and the constructor carries on with the next select.
        ASSERT_FALSE(sql.isEmpty()) << Golden;
        if (!ExtraLine.isEmpty()) {
            // The backward search starts at size() - 3, which skips a line end at the very end of
            // the text. The "\r\n" found is the one before the last line, and +2 puts ExtraLine
            // right after it. For example, in "A\r\nB\r\n" (size 6) the search from 3 finds index
            // 1, and the insertion at 3 lands before "B".
            sql.insert(sql.lastIndexOf(QStringLiteral("\r\n"), sql.size() - 3) + 2, ExtraLine);
        }
        DbFixtureStatement statement;
        statement.Sql = sql;
        statement.HasRows = true;
        // Columns are named only by position (C0, C1, ...), and each is a string of width 4000.
        for (int i = 0; i < Fields; ++i) {
            statement.Columns.push_back(
                DbColumn{QStringLiteral("C%1").arg(i), QMetaType::fromType<QString>(), 4000, 0});
        }
        for (const Cells& row : Rows) {
            // Each row starts as Fields typed null strings, so any position a builder leaves out
            // replays as a NULL string.
            std::vector<QVariant> values(static_cast<size_t>(Fields), QVariant(QMetaType::fromType<QString>(), nullptr));
            for (const auto& [pos, value] : row) {
                // Invalid values, such as TableRow's missing comment, leave the typed null in
                // place.
                if (value.isValid()) {
                    // pos has to be below Fields, because the vector is sized to Fields and
                    // indexed without a check.
                    values[static_cast<size_t>(pos)] = value;
                }
            }
            statement.Rows.push_back(std::move(values));
        }
        FFixtures->Add(std::move(statement));
    }

    std::string Why() const
    {
        // Starts with the loader's error message and adds one "header: message" line per schema
        // alert.
        QString text = FLoad.ErrorMsg();
        for (int i = 0; i < FLoad.SchemaAlerts()->Count(); ++i) {
            text += u'\n' + FLoad.SchemaAlerts()->Items(i)->Header + QStringLiteral(": ") +
                    FLoad.SchemaAlerts()->Items(i)->Msg;
        }
        return text.toStdString();
    }

    // Shared with the factory, which reads the registered statements from it.
    std::shared_ptr<DbFixtureSet> FFixtures;
    ReplayDriverFactory FFactory;
    ManualTickClock FClock;
    TOracleClientLibrary FClient;
    TOracleConnection FInfo;
    TOraclePhysicalConnect FConnect;
    TOracleLoad FLoad;
    // Not owned: the options belong to the project or the test that builds the side.
    TOptions* FOptions;
};

// A schema compare project of two loaded Oracle schemas, compared, every
// difference selected, and the Oracle engine's script of it.
class TOracleSync {
public:
    // The project is created, typed and given its options before either side loads, because both
    // sides load with FProject->Options().
    TOracleSync(const TCatalog& Source, const TCatalog& Target) : FProject(std::make_unique<TSchemaCompareProject>())
    {
        FProject->SetProjectType(ptSchemaCompare);
        FProject->SetSourceType(QStringLiteral("TOracleConnection"));
        FProject->SetTargetType(QStringLiteral("TOracleConnection"));
        FProject->CreateOptions();
        TScriptOptions& script = *FProject->Options()->GetScriptOptions();
        // No header comments and empty pre- and post-scripts, so the script holds only what the
        // compare produces. EqualSidesGiveNothingBetweenTheStartAndEndSettings relies on this.
        script.AddHeaderComments = false;
        script.PreScript.clear();
        script.PostScript.clear();
        // The compare results object the compare engine fills and the script engine reads.
        FProject->SetCompareResults(std::make_unique<TCompareResults>());
        TLoadedSide source(Source, FProject->Options());
        TLoadedSide target(Target, FProject->Options());
        // && stops at the first failure: a failed source load skips the target's load and both
        // analyses. Both loads run before either analysis. FLoaded keeps the outcome for Script to
        // report.
        FLoaded = source.Load() && target.Load() && source.Analyse() && target.Analyse();
        // Both schemas are moved into the project even after a failed load. release hands over the
        // raw pointer, so the sides, which are locals, no longer own them.
        FProject->SetSourceSchema(source.Take().release(), false);
        FProject->SetTargetSchema(target.Take().release(), false);
    }

    // The framed script, or a failure saying which stage failed.
    ::testing::AssertionResult Script(QString& Text)
    {
        // Nothing is compared when a side failed to load.
        if (!FLoaded) {
            return ::testing::AssertionFailure() << "a side did not load";
        }
        TCompareEngine compare(FProject.get());
        if (!compare.CompareSchemas()) {
            return ::testing::AssertionFailure() << compare.ErrorMsg().toStdString();
        }
        // Walks every compare result in every group.
        TBaseList* groups = FProject->CompareResults()->ResultGroups();
        for (int g = 0; g < groups->Count(); ++g) {
            auto* group = groups->ItemAs<TCompareResultGroup>(g);
            // A group that ItemAs cannot return as a TCompareResultGroup is skipped by the null
            // check.
            for (int r = 0; group && r < group->Results()->Count(); ++r) {
                TCompareResult* result = group->Result(r);
                // The source object is used when there is one. An object found only in the target,
                // such as T_OLD, is read from the target side.
                const auto* object =
                    dynamic_cast<const TBaseObject*>(result->Source() ? result->Source() : result->Target());
                // Each result that is not osSame and has an object becomes a selected TResult.
                // FRecords owns these records, and FStart points at them in the same order.
                if (object && result->Status != osSame) {
                    auto record = std::make_unique<TResult>();
                    record->CResult = result;
                    record->TypeImgID = object->ObjectType();
                    record->Status = result->Status;
                    record->Selected = true;
                    FStart.push_back(record.get());
                    FRecords.push_back(std::move(record));
                }
            }
        }
        // The engine is driven in this order: project, dependency lists, start list, need list
        // from the compare results, primary preparation, then generation.
        TOracle_MakeScriptEngine engine;
        engine.SetProject(FProject.get(), false);
        engine.SetDependencyLists();
        engine.SetStartResultList(&FStart);
        engine.CreateNeedList(FProject->CompareResults());
        engine.PreparePrimary();
        engine.GenerateScript();
        Text = engine.ScriptText();
        // The alert list may be null, which the loop's condition guards against.
        const TAlertList* alerts = engine.Alerts();
        for (int i = 0; alerts && i < alerts->Count(); ++i) {
            Alerts << alerts->Items(i)->Header + QStringLiteral(": ") + alerts->Items(i)->Msg;
        }
        return ::testing::AssertionSuccess();
    }

    // The engine's alerts, as "header: message".
    QStringList Alerts;

private:
    std::unique_ptr<TSchemaCompareProject> FProject;
    // Owns every TResult that FStart points to, so the start list stays valid for as long as the
    // object lives.
    std::vector<std::unique_ptr<TResult>> FRecords;
    std::vector<TResult*> FStart;
    // Set by the constructor, and false until both loads and both analyses succeed.
    bool FLoaded = false;
};

// A failed Script is recorded through EXPECT_TRUE, and the text, possibly empty, is still
// returned. Alerts is filled only when a list is passed.
QString SyncScript(const TCatalog& Source, const TCatalog& Target, QStringList* Alerts = nullptr)
{
    TOracleSync sync(Source, Target);
    QString text;
    EXPECT_TRUE(sync.Script(text));
    if (Alerts) {
        *Alerts = sync.Alerts;
    }
    return text;
}

// The PL/SQL units (blocks, packages, routines, triggers) not closed by a
// "/" row before the next statement's REM row or the end of the script:
// SQL*Plus would not run them, and would take what follows as their text.
QStringList UnclosedPlsqlUnits(const QString& Script)
{
    // Matches a line that begins with DECLARE, BEGIN or CREATE OR REPLACE plus a PL/SQL kind and a
    // space, in any case. A FORCE VIEW or SYNONYM statement does not match, so it needs no "/" row
    // here.
    static const QRegularExpression head(
        QStringLiteral("^(DECLARE|BEGIN|CREATE OR REPLACE (PACKAGE|PACKAGE BODY|FUNCTION|PROCEDURE|TRIGGER|TYPE) )"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList unclosed;
    QString open;
    // The script is split on "\n" and each line loses its "\r", so CRLF and LF scripts are read
    // alike.
    for (QString line : Script.split(u'\n')) {
        line.remove(u'\r');
        // A row holding only "/", blanks aside, closes whatever unit is open.
        if (line.trimmed() == u"/") {
            open.clear();
        } else if (line.startsWith(QStringLiteral("REM ")) && !open.isEmpty()) {
            unclosed << open;
            open.clear();
        } else if (open.isEmpty() && head.match(line).hasMatch()) {
            open = line;
        }
    }
    // A unit still open at the end of the script counts as unclosed.
    if (!open.isEmpty()) {
        unclosed << open;
    }
    return unclosed;
}

TEST(OracleSyncTest, TwoElevenTwoSchemasGiveTheReviewedScript)
{
    QStringList alerts;
    const QString script = SyncScript(SourceCatalog(), TargetCatalog(), &alerts);
    // The whole script has to match the golden file.
    EXPECT_TRUE(MatchesOraGolden(script, QStringLiteral("sync_11_2.sql")));
    // Exactly these four alerts, compared word for word and in this order.
    EXPECT_EQ(alerts,
              QStringList({QStringLiteral(": The Target Table APP.\"lines\" will be recreated and any data is copied to "
                                          "the new table"),
                           QStringLiteral("Droppping Table: DROP Table APP.T_OLD may cause loss of data"),
                           QStringLiteral("Droppping Column: APP.ORDERS is DROPPING COLUMN \"old_flag\" and data may be "
                                          "lost."),
                           QStringLiteral("Drop Column: The Column \"old_flag\" on Table \"APP\".\"ORDERS\" will be "
                                          "dropped and data loss may occur")}));
    // None of these texts may appear anywhere in the script, ignoring case.
    for (const char* absent : {"\nGO", "COMMIT", "ROLLBACK", "BEGIN TRAN", "IF EXISTS", "IF NOT EXISTS"}) {
        EXPECT_FALSE(script.contains(QString::fromLatin1(absent), Qt::CaseInsensitive)) << absent;
    }
    EXPECT_EQ(UnclosedPlsqlUnits(script), QStringList());
    // One line end throughout, the statements' inner lines, the "/" rows
    // and the code read from the catalog included.
    EXPECT_EQ(script.count(QStringLiteral("\n")), script.count(QStringLiteral("\r\n")));
    // With as many "\r" as "\r\n", no "\r" stands alone. Together with the line before, every line
    // end is CRLF.
    EXPECT_EQ(script.count(QStringLiteral("\r")), script.count(QStringLiteral("\r\n")));
    // The rebuilt table's own keys stay on the old table through the copy
    // and go with it when the proved copy drops it.
    EXPECT_FALSE(script.contains(QStringLiteral("DROP CONSTRAINT \"LINES_CUSTOMERS_FK\"")));
}

// The orders a run depends on, each pair as (earlier, later) texts of the
// script; the golden pins them too, this says why when it changes.
struct TScriptOrder {
    // Printed when the order fails, to say why the pair matters.
    const char* Why;
    const char* Earlier;
    const char* Later;
};

// Checks that both texts occur and that the first occurrence of Earlier precedes the first
// occurrence of Later.
void ExpectOrder(const QString& Script, const TScriptOrder& Order)
{
    const qsizetype earlier = Script.indexOf(QString::fromUtf8(Order.Earlier));
    const qsizetype later = Script.indexOf(QString::fromUtf8(Order.Later));
    // A missing text ends ExpectOrder here, so the order check is not reached.
    ASSERT_GE(earlier, 0) << Order.Earlier;
    ASSERT_GE(later, 0) << Order.Later;
    // Only first occurrences are compared, so a later repeat of Earlier does not count.
    EXPECT_LT(earlier, later) << Order.Why;
}

// Each TScriptOrder value becomes one case of this suite.
class OracleSyncOrderTest : public ::testing::TestWithParam<TScriptOrder> {};

TEST_P(OracleSyncOrderTest, StatementsComeInADependencySafeOrder)
{
    // Static, so the script is built once, by whichever case runs first, and shared by every case
    // of the suite.
    static const QString script = SyncScript(SourceCatalog(), TargetCatalog());
    ExpectOrder(script, GetParam());
}

// Orders checked on the source-against-target script. Each pair names the earlier text, then the
// later one.
INSTANTIATE_TEST_SUITE_P(
    Cases, OracleSyncOrderTest,
    ::testing::Values(
        TScriptOrder{"a key referring to the rebuilt table goes before its primary key is renamed",
                     "DROP CONSTRAINT \"LINE_NOTES_LINES_FK\"", "ALTER TABLE \"APP\".\"lines\" RENAME CONSTRAINT"},
        TScriptOrder{"the old key's name is free before the new table takes it",
                     "ALTER INDEX \"APP\".\"lines_pk\" RENAME TO", "CONSTRAINT \"lines_pk\" PRIMARY KEY"},
        TScriptOrder{"the rows are counted before the old table is dropped", "IF copied <> kept THEN",
                     "EXECUTE IMMEDIATE 'DROP TABLE \"APP\".\"lines\"'"},
        TScriptOrder{"the rebuilt table has its name before a key refers to it",
                     "RENAME TO \"lines\"", "ADD CONSTRAINT \"LINE_NOTES_LINES_FK\""},
        TScriptOrder{"the rebuilt table's own key comes after the old table is gone", "RENAME TO \"lines\"",
                     "ADD CONSTRAINT \"lines_orders_fk\""},
        TScriptOrder{"the old table keeps its own key through the copy: the new table's comes after the rename",
                     "RENAME TO \"lines\"", "ADD CONSTRAINT \"LINES_CUSTOMERS_FK\""},
        TScriptOrder{"the rebuilt table gets its comment back", "RENAME TO \"lines\"",
                     "COMMENT ON TABLE \"APP\".\"lines\" IS 'Order lines'"},
        TScriptOrder{"a key of a dropped table goes before the table", "DROP CONSTRAINT \"T_OLD_ORDERS_FK\"",
                     "DROP TABLE \"APP\".\"T_OLD\""},
        TScriptOrder{"a synonym of a dropped table goes before the table", "DROP SYNONYM \"APP\".\"T_OLD_SYN\"",
                     "DROP TABLE \"APP\".\"T_OLD\""},
        TScriptOrder{"the old check goes before the column changes", "DROP CONSTRAINT \"CK_QTY\"",
                     "MODIFY (NOTE VARCHAR2(200 BYTE))"},
        TScriptOrder{"the column a trigger sets exists before the trigger", "STATUS VARCHAR2(10 BYTE) DEFAULT 'NEW'",
                     "CREATE OR REPLACE TRIGGER APP.tr_orders"},
        TScriptOrder{"the column a package body reads exists before the body", "STATUS VARCHAR2(10 BYTE) DEFAULT 'NEW'",
                     "CREATE OR REPLACE PACKAGE BODY"},
        TScriptOrder{"the column a view selects exists before the view", "STATUS VARCHAR2(10 BYTE) DEFAULT 'NEW'",
                     "CREATE OR REPLACE FORCE VIEW \"APP\".\"V_ORDERS\""},
        TScriptOrder{"a package comes before its body", "CREATE OR REPLACE PACKAGE APP.pkg",
                     "CREATE OR REPLACE PACKAGE BODY APP.pkg"},
        TScriptOrder{"a new table exists before its key", "CREATE TABLE \"APP\".\"T_NEW\"",
                     "ADD CONSTRAINT \"PK_T_NEW\""},
        TScriptOrder{"the referenced key exists before a new foreign key", "CONSTRAINT \"lines_pk\" PRIMARY KEY",
                     "ADD CONSTRAINT \"LINE_NOTES_LINES_FK\""}));

// An empty target gets the whole source: every table before the keys
// between them, the comments after their tables.
TEST(OracleSyncTest, AnEmptyTargetGetsTheWholeSchema)
{
    QStringList alerts;
    // The empty TCatalog leaves KeyIndexes empty, so the target's index select gets no extra line.
    const QString script = SyncScript(SourceCatalog(), TCatalog(), &alerts);
    EXPECT_TRUE(MatchesOraGolden(script, QStringLiteral("sync_11_2_new.sql")));
    // Nothing is dropped or rebuilt, so the engine raises no alert.
    EXPECT_EQ(alerts, QStringList());
    EXPECT_EQ(UnclosedPlsqlUnits(script), QStringList());
}

// The whole source into an empty target: code compiles only against the
// objects it reads.
class OracleNewSchemaOrderTest : public ::testing::TestWithParam<TScriptOrder> {};

TEST_P(OracleNewSchemaOrderTest, CodeComesAfterWhatItReads)
{
    // Built once and shared by every case of this suite, as in
    // StatementsComeInADependencySafeOrder.
    static const QString script = SyncScript(SourceCatalog(), TCatalog());
    ExpectOrder(script, GetParam());
}

// Orders checked on the script that creates the whole source from nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OracleNewSchemaOrderTest,
    ::testing::Values(
        TScriptOrder{"a package's specification stays with its body, after the table the body reads",
                     "CREATE TABLE \"APP\".\"ORDERS\"", "CREATE OR REPLACE PACKAGE APP.pkg"},
        TScriptOrder{"a package body reads ORDERS", "CREATE TABLE \"APP\".\"ORDERS\"",
                     "CREATE OR REPLACE PACKAGE BODY APP.pkg"},
        TScriptOrder{"a body comes after its specification", "CREATE OR REPLACE PACKAGE APP.pkg",
                     "CREATE OR REPLACE PACKAGE BODY APP.pkg"},
        TScriptOrder{"a function reads ORDERS", "CREATE TABLE \"APP\".\"ORDERS\"",
                     "CREATE OR REPLACE FUNCTION APP.f_open_total"},
        TScriptOrder{"a procedure reads ORDERS", "CREATE TABLE \"APP\".\"ORDERS\"",
                     "CREATE OR REPLACE PROCEDURE APP.p_archive"},
        TScriptOrder{"a view reads CUSTOMERS", "CREATE TABLE \"APP\".\"CUSTOMERS\"",
                     "VIEW \"APP\".\"V_CUSTOMERS\""},
        TScriptOrder{"a synonym names CUSTOMERS", "CREATE TABLE \"APP\".\"CUSTOMERS\"",
                     "SYNONYM \"APP\".\"CUSTOMERS_SYN\""}));

// Views whose names are lower or mixed case, each reading the next: the
// dependency records name them in their own case, and each is created after
// the view it reads, whatever the order of their names. Upper-cased, the
// records named no item and the views came in name order.
TCatalog CaseNamedViewsCatalog()
{
    TCatalog c;
    c.Tables = {TableRow("ITEMS")};
    c.Columns = {ColumnRow("ITEMS", 1, "ID", "NUMBER 10 0", false)};
    c.Constraints = {KeyRow("ITEMS", "PK_ITEMS", "P", "ID", 1)};
    c.Indexes = {IndexRow("ITEMS", "PK_ITEMS", true, "ID", 1)};
    c.KeyIndexes = QStringLiteral("'PK_ITEMS'");
    // In byte order, "A_TOP" < "Mid" < "v_low", which is the reverse of the order they must be
    // created in: v_low, then Mid, then A_TOP.
    c.Views = {ViewRow("A_TOP", "SELECT ID FROM \"Mid\""), ViewRow("Mid", "SELECT ID FROM \"v_low\""),
               ViewRow("v_low", "SELECT ID FROM ITEMS")};
    c.ViewColumns = {ViewColumnRow("A_TOP", "ID", 1), ViewColumnRow("Mid", "ID", 1), ViewColumnRow("v_low", "ID", 1)};
    // Each dependency names its views in their own case, so each one can be matched to its view.
    c.Dependencies = {DependencyRow("A_TOP", "VIEW", "Mid", "VIEW"), DependencyRow("Mid", "VIEW", "v_low", "VIEW"),
                      DependencyRow("v_low", "VIEW", "ITEMS", "TABLE")};
    return c;
}

class OracleCaseNamedOrderTest : public ::testing::TestWithParam<TScriptOrder> {};

TEST_P(OracleCaseNamedOrderTest, AViewComesAfterTheViewItReads)
{
    // The case-named catalog against an empty target, so every object is created.
    static const QString script = SyncScript(CaseNamedViewsCatalog(), TCatalog());
    ExpectOrder(script, GetParam());
}

// The three links of the chain: the table, then v_low, then Mid, then A_TOP.
INSTANTIATE_TEST_SUITE_P(
    Cases, OracleCaseNamedOrderTest,
    ::testing::Values(
        TScriptOrder{"an upper-case view reads a mixed-case one", "VIEW \"APP\".\"Mid\"", "VIEW \"APP\".\"A_TOP\""},
        TScriptOrder{"a mixed-case view reads a lower-case one", "VIEW \"APP\".\"v_low\"", "VIEW \"APP\".\"Mid\""},
        TScriptOrder{"a lower-case view reads a table", "CREATE TABLE \"APP\".\"ITEMS\"", "VIEW \"APP\".\"v_low\""}));

// The catalog with every cell holding From renamed To.
TCatalog Renamed(TCatalog Catalog, const QString& From, const QString& To)
{
    // KeyIndexes and the Dependencies rows are not in this list, so they keep their original
    // names.
    for (TRows* rows : {&Catalog.Tables, &Catalog.Columns, &Catalog.Views, &Catalog.ViewColumns, &Catalog.Constraints,
                        &Catalog.Indexes, &Catalog.ForeignKeys, &Catalog.Routines, &Catalog.Source, &Catalog.Triggers,
                        &Catalog.Sequences, &Catalog.Synonyms}) {
        for (Cells& row : *rows) {
            for (auto& [pos, value] : row) {
                // Only a cell equal to From as a whole changes. "lines" becomes To, while
                // "lines_pk", "lines_syn" and source lines that mention lines stay as they are.
                if (value.toString() == From) {
                    value = To;
                }
            }
        }
    }
    return Catalog;
}

// A rebuilt table and a widened column whose names hold a quote, a
// semicolon and a comment start: every place the script names them is a
// quoted name, or a quoted name inside a literal with its quote doubled.
TEST(OracleSyncTest, HostileNamesStayQuotedThroughTheWholeScript)
{
    // A quote, a semicolon and a comment start in the rebuilt table's name.
    const QString table = QStringLiteral("li'nes; --x");
    // A quote, a closing parenthesis and a comment start in the widened column's name.
    const QString column = QStringLiteral("e'mail) --y");
    const auto hostile = [&](const TCatalog& Catalog) {
        // e_mail is renamed in both catalogs, so the column stays the same column and is only
        // widened.
        return Renamed(Renamed(Catalog, QStringLiteral("lines"), table), QStringLiteral("e_mail"), column);
    };
    const QString script = SyncScript(hostile(SourceCatalog()), hostile(TargetCatalog()));
    for (const QString& name : {table, column}) {
        // The part after the first quote, such as "nes; --x", occurs whether or not the quote is
        // doubled. Counting it finds every place the name appears in either form.
        const QString tail = name.mid(name.indexOf(u'\'') + 1);
        const qsizetype named = script.count(tail);
        QString inLiteral = name;
        // The form a name takes inside a string literal: "li'nes; --x" becomes "li''nes; --x".
        inLiteral.replace(QStringLiteral("'"), QStringLiteral("''"));
        // Counts the name in double quotes, both as it is and with its quote doubled.
        const qsizetype quoted = script.count(u'"' + name + u'"') + script.count(u'"' + inLiteral + u'"');
        EXPECT_GT(named, 0) << name.toStdString();
        // Every occurrence has to be one of the two quoted forms. A bare occurrence makes named
        // larger than quoted.
        EXPECT_EQ(quoted, named) << name.toStdString() << "\n" << script.toStdString();
    }
    // The rebuild still copies, checks and only then drops.
    EXPECT_LT(script.indexOf(QStringLiteral("IF copied <> kept THEN")),
              script.indexOf(QStringLiteral("EXECUTE IMMEDIATE 'DROP TABLE \"APP\".\"li''nes; --x\"'")));
    // Every PL/SQL unit is still closed by a "/" row with these names.
    EXPECT_EQ(UnclosedPlsqlUnits(script), QStringList());
}

TEST(OracleSyncTest, TheScriptIsTheSameOnEveryRunAndInAnyLocale)
{
    const QString first = SyncScript(SourceCatalog(), TargetCatalog());
    // Two runs on the same catalogs give the same text.
    EXPECT_EQ(SyncScript(SourceCatalog(), TargetCatalog()), first);
    // A comma-decimal locale for Qt and, where the machine has it, for the
    // C library's number formatting too.
    const QLocale previous;
    // Copied into a std::string, because the pointer setlocale returns may be overwritten by the
    // calls that follow.
    const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Qt's default locale becomes German for the run below.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // Tries both spellings of the German UTF-8 locale. If neither is installed, the run goes on
    // with only Qt's locale changed.
    const bool cNumeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.utf8");
    const QString german = SyncScript(SourceCatalog(), TargetCatalog());
    // Both locales are restored before the comparison, so later tests run with the previous
    // settings whatever the result.
    std::setlocale(LC_NUMERIC, previousNumeric.c_str());
    QLocale::setDefault(previous);
    // The message tells whether the C library's locale was German during the run.
    EXPECT_EQ(german, first) << (cNumeric ? "with" : "without") << " a German LC_NUMERIC";
}

TEST(OracleSyncTest, EqualSidesGiveNothingBetweenTheStartAndEndSettings)
{
    // The same catalog on both sides, so no difference reaches the engine.
    const QString script = SyncScript(SourceCatalog(), SourceCatalog());
    // Only the opening settings and the closing REM remain, each line ending in CRLF.
    EXPECT_EQ(script, QStringLiteral("SET ECHO ON;\r\nSET DEFINE OFF;\r\n\r\nREM Script complete\r\n\r\n"));
}

// The definitions a load ends with are filled on the loading thread.
TEST(OracleSyncTest, ALoadedSchemaGetsItsDefinitionsOnAWorkerThread)
{
    TOptions options;
    // The options this side loads with, in place of a project's.
    options.SetOptionsType(otOraComp);
    TLoadedSide side(SourceCatalog(), &options);
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
    // Load runs on a worker thread. loaded starts as a failure, so the test fails if the thread
    // never assigns it, and the join comes before loaded is read.
    std::thread worker([&] { loaded = side.Load(); });
    worker.join();
    ASSERT_TRUE(loaded);
    // No analysis runs here, so the definitions and dependencies checked below come from the load
    // alone.
    TOracleSchema& schema = side.Schema();
    struct Expected {
        TBaseList* List;
        const char* Start;
    };
    // Each list must hold at least one definition starting with its text. Functions is checked
    // twice, once for F_OPEN_TOTAL and once for F_OPEN.
    for (const Expected& expected : {Expected{schema.Views(), "SELECT ORDER_ID, QTY, STATUS FROM ORDERS"},
                                     Expected{schema.Packages(), "PACKAGE APP.pkg is\n"},
                                     Expected{schema.PackageBodies(), "PACKAGE BODY APP.pkg is\n"},
                                     Expected{schema.Functions(), "FUNCTION APP.f_open_total(p_customer number)"},
                                     Expected{schema.Procedures(), "PROCEDURE APP.p_archive(p_before date)"},
                                     Expected{schema.Functions(), "FUNCTION APP.f_open return number is\n"},
                                     Expected{schema.Synonyms(),
                                              "CREATE OR REPLACE SYNONYM \"APP\".\"ORDERS_SYN\" FOR APP.ORDERS;"}}) {
        QStringList definitions;
        for (int i = 0; i < expected.List->Count(); ++i) {
            // A list item that is not a TBaseDefinition ends the test here.
            const auto* object = dynamic_cast<const TBaseDefinition*>(expected.List->Items(i));
            ASSERT_NE(object, nullptr);
            definitions << object->Definition();
        }
        // On failure, all definitions of the list are printed, joined by "|".
        EXPECT_TRUE(std::any_of(definitions.begin(), definitions.end(),
                                [&](const QString& Text) { return Text.startsWith(QString::fromUtf8(expected.Start)); }))
            << definitions.join(u'|').toStdString();
    }
    // The dependencies the script's order rests on: code, views and
    // synonyms on the tables they read or name (those on SYS and of a body on its own
    // specification are left out).
    QStringList dependencies;
    // Each dependency is read as "referencing -> referenced", with quoted owner and name.
    for (int i = 0; i < schema.DependencyList()->Count(); ++i) {
        const auto* dependency = schema.DependencyList()->ItemAs<TDependency>(i);
        dependencies << dependency->ReferencingName + QStringLiteral(" -> ") + dependency->ReferencedName;
    }
    // The code, view and synonym dependencies on tables, lower-case names included.
    for (const char* expected : {"\"APP\".\"PKG\" -> \"APP\".\"ORDERS\"", "\"APP\".\"TR_ORDERS\" -> \"APP\".\"ORDERS\"",
                                 "\"APP\".\"V_ORDERS\" -> \"APP\".\"ORDERS\"",
                                 "\"APP\".\"F_OPEN_TOTAL\" -> \"APP\".\"ORDERS\"",
                                 "\"APP\".\"CUSTOMERS_SYN\" -> \"APP\".\"CUSTOMERS\"",
                                 "\"APP\".\"lines_syn\" -> \"APP\".\"lines\""}) {
        EXPECT_TRUE(dependencies.contains(QString::fromUtf8(expected))) << expected;
    }
    // No entry mentions SYS's STANDARD package.
    EXPECT_FALSE(dependencies.join(u' ').contains(QStringLiteral("STANDARD")));
    // The package body's dependency on its own specification is not listed.
    EXPECT_FALSE(dependencies.contains(QStringLiteral("\"APP\".\"PKG\" -> \"APP\".\"PKG\"")));
    // Tables are looked up by "owner.name".
    const auto* orders = dynamic_cast<const TOracleTable*>(schema.Tables()->GetDict(QStringLiteral("APP.ORDERS")));
    ASSERT_NE(orders, nullptr);
    // The one trigger the catalog defines ends up attached to ORDERS.
    ASSERT_EQ(orders->Triggers()->Count(), 1);
    const auto* trigger = dynamic_cast<const TBaseDefinition*>(orders->Triggers()->Items(0));
    // The trigger's definition starts with "TRIGGER ", in any case. The text is printed on
    // failure.
    EXPECT_TRUE(trigger->Definition().startsWith("TRIGGER ", Qt::CaseInsensitive)) << trigger->Definition().toStdString();
}

} // namespace

}  // namespace ora_sync_test
