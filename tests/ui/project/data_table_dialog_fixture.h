#pragma once

#include "datacompare/dc_mapper_schemas.h"
#include "datacompare/dc_table_mapper.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/dc_project.h"
#include "project/system_settings.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <initializer_list>
#include <memory>
#include <utility>

// A data comparison of two SQL Server schemas, mapped once, and the system
// settings the dialogs read, for the table mapping dialog's tests.
class TDataTableDialogFixture {
public:
    TDataTableDialogFixture()
    {
        GiveTestOptions(Project, TTestServer::SqlServer, TTestServer::SqlServer);
        Project.SetSourceDataSchema(NewTestSchema(TTestServer::SqlServer));
        Project.SetTargetDataSchema(NewTestSchema(TTestServer::SqlServer));
        Settings.AutoCheckDM = false;
        SetGlobalSystemSettings(&Settings);
    }
    ~TDataTableDialogFixture() { SetGlobalSystemSettings(nullptr); }
    TDataTableDialogFixture(const TDataTableDialogFixture&) = delete;
    TDataTableDialogFixture& operator=(const TDataTableDialogFixture&) = delete;

    void AddTable(TBaseSchema* Schema, const QString& Owner, const QString& Name)
    {
        TBaseTable* table = AddTestTable(*Schema, Owner, Name, {{QStringLiteral("id")}, {QStringLiteral("name")}});
        AddTestKey(*table, QStringLiteral("PK_") + Name, true, {QStringLiteral("id")});
    }

    // Tables of both sides as (owner, name) lists, then the mapper's pairs
    // in Semi-Automatic mode with no flags.
    void MapSchemas(std::initializer_list<std::pair<const char*, const char*>> Source,
                    std::initializer_list<std::pair<const char*, const char*>> Target)
    {
        for (const auto& [owner, name] : Source) {
            AddTable(Project.SourceDataSchema(), QString::fromLatin1(owner), QString::fromLatin1(name));
        }
        for (const auto& [owner, name] : Target) {
            AddTable(Project.TargetDataSchema(), QString::fromLatin1(owner), QString::fromLatin1(name));
        }
        Project.SetUpdateMode(3);
        TDC_DataMapper(&Project).Map(false);
    }

    TDCTable* Pair(const QString& Source) const
    {
        for (int i = 0; i < Project.MappedTables()->Count(); ++i) {
            if (Project.MappedTables()->GetItem(i)->SrcTable == Source) {
                return Project.MappedTables()->GetItem(i);
            }
        }
        return nullptr;
    }

    TDataCompareProject Project;
    TSystemSettings Settings;
};

// The texts of a view's rows in column Column.
inline QStringList RowTexts(const QTreeView& View, int Column = 0)
{
    QStringList texts;
    for (int row = 0; row < View.model()->rowCount(); ++row) {
        texts << View.model()->index(row, Column).data().toString();
    }
    return texts;
}

// Selects the row of View whose text in Column is Text, as a click would.
inline bool ChooseRow(QTreeView& View, const QString& Text, int Column = 0,
                      QItemSelectionModel::SelectionFlags How = QItemSelectionModel::ClearAndSelect)
{
    for (int row = 0; row < View.model()->rowCount(); ++row) {
        const QModelIndex index = View.model()->index(row, Column);
        if (index.data().toString() == Text) {
            View.selectionModel()->setCurrentIndex(index, How | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}
