/*
 * Builds a MySQL table model in memory for tests. The constructor names the table and gives it
 * owner "shop" and engine InnoDB. Each adding method makes a heap object, links it back to
 * `Table`, moves it into the matching list of `Table`, and returns a reference for further setup.
 * That reference stays usable while `Table` keeps the object, since the list holds the object's
 * pointer rather than a copy of it. Because every child stores the address of this builder's
 * `Table` member, children always point at that table.
 */
#pragma once

#include "model/base_list.h"
#include "model/foreign_key.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"

#include <memory>

// A table with columns, keys, foreign keys and full-text indexes.
struct TMySQLTableBuilder {
    explicit TMySQLTableBuilder(const QString& Name)
    {
        Table.SetName(Name);
        Table.SetOwner(QStringLiteral("shop"));
        Table.Engine = QStringLiteral("InnoDB");
    }

    // Only the base type "varchar" gets a length. For example, `Column("name", "varchar", true)`
    // gives `BaseType` "varchar" and `DataType` "varchar(40)", while "int" sets both fields to
    // "int".
    TMySQLColumn& Column(const QString& Name, const QString& Type, bool Nullable)
    {
        auto column = std::make_unique<TMySQLColumn>();
        column->SetColName(Name);
        column->BaseType = Type;
        column->DataType = Type == "varchar" ? QStringLiteral("varchar(40)") : Type;
        column->Nullable = Nullable;
        column->InTable = &Table;
        // The reference is taken before the move, because `column` is empty afterwards.
        TMySQLColumn& result = *column;
        Table.Columns()->Add(std::move(column));
        return result;
    }

    // Makes a one-column index whose entry names the column only by text. The named column is
    // never checked against `Table`.
    TMySQLIndex& Index(TIndexType Type, const QString& Name, const QString& Column)
    {
        auto index = std::make_unique<TMySQLIndex>();
        index->IndexType = Type;
        index->SetIndexName(Name);
        index->InTableView = &Table;
        auto key = std::make_unique<TMySQLConstraintCol>();
        key->SetColName(Column);
        index->Columns()->Add(std::move(key));
        TMySQLIndex& result = *index;
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    // The key keeps raw pointers to both tables, so `Referenced` must outlive this builder's
    // table. `Column` and `RefColumn` each become one name-only entry.
    TMySQLForeignKey& ForeignKey(const QString& Name, const QString& Column, TMySQLTable& Referenced,
                                 const QString& RefColumn)
    {
        auto key = std::make_unique<TMySQLForeignKey>();
        key->KeyName = Name;
        key->FKTable = &Table;
        key->RefTable = &Referenced;
        auto own = std::make_unique<TMySQLConstraintCol>();
        own->SetColName(Column);
        key->Columns()->Add(std::move(own));
        auto ref = std::make_unique<TMySQLConstraintCol>();
        ref->SetColName(RefColumn);
        key->References()->Add(std::move(ref));
        TMySQLForeignKey& result = *key;
        Table.ForeignKeys()->Add(std::move(key));
        return result;
    }

    TMySQLFullTextIndex& FullText(const QString& Name, const QString& Column, const QString& Size)
    {
        auto index = std::make_unique<TMySQLFullTextIndex>();
        index->IndexName = Name;
        // The owner name is copied now, so renaming `Table` later leaves the index with the old
        // name.
        index->OwnerName = Table.Name();
        index->InTable = &Table;
        auto column = std::make_unique<TMySQLFullTextColumn>();
        column->ColName = Column;
        column->Size = Size;
        index->FullTextColumns()->Add(std::move(column));
        TMySQLFullTextIndex& result = *index;
        Table.FullTextIndexes()->Add(std::move(index));
        return result;
    }

    TMySQLTable Table;
};
