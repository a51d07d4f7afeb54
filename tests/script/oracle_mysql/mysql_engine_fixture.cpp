/*
 * Builds the MySQL engine fixture on a generic engine fixture whose two in-memory schemas and
 * project it shares with the engine. Engine creates the engine on first call and installs a
 * recording manager for the source and target schemas. It then binds the project and sets up the
 * dependency lists, start list and alerts, in that order. Table, Index, Key and TableOptions build
 * model objects inside Run's schemas or project; Table and TableOptions throw std::logic_error
 * when the result is not the MySQL type.
 */
#include "mysql_engine_fixture.h"

#include "core/class_registry.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

#include <stdexcept>

TMySQLRecordingManager& TRecordingMySQLEngine::UseRecording(TSchema* Source, TSchema* Target)
{
    auto manager = std::make_unique<TMySQLRecordingManager>(Source, Target);
    manager->WithTransactions = false;
    // The reference is taken before the move, because the unique_ptr is empty afterwards; the
    // engine owns the manager once AdoptScripter has run.
    TMySQLRecordingManager& made = *manager;
    AdoptScripter(std::move(manager));
    return made;
}

TMySQLEngineFixture::TMySQLEngineFixture()
    : Run(QStringLiteral("TMySQLSchema"), QStringLiteral("TMySQLSchema"), QStringLiteral("TMySQLConnection"))
{
}

TMySQLEngineFixture::~TMySQLEngineFixture()
{
    // Resetting in the body ends the engine before any member, including Run, whose schemas and
    // project it is bound to.
    FEngine.reset();
}

TRecordingMySQLEngine& TMySQLEngineFixture::Engine()
{
    // The engine is built only once, so later calls return the same engine. Manager() relies on
    // FManager, which is set only here.
    if (!FEngine) {
        FEngine = std::make_unique<TRecordingMySQLEngine>();
        FManager = &FEngine->UseRecording(&Run.Source(), &Run.Target());
        FEngine->SetProject(&Run.Project(), false);
        FEngine->SetDependencyLists();
        FEngine->SetStartResultList(Run.StartList());
        FEngine->CreateAlerts();
    }
    return *FEngine;
}

TMySQLTable* TMySQLEngineFixture::Table(TBaseSchema& Schema, const QString& Name, int ID, const QStringList& Columns)
{
    // Throws rather than returning null, so tests can dereference the result without checking.
    auto* table = dynamic_cast<TMySQLTable*>(Run.Table(Schema, Name, ID, Columns, QString()));
    if (!table) {
        throw std::logic_error("the schema's tables are not MySQL tables");
    }
    return table;
}

TIndex* TMySQLEngineFixture::Index(TBaseTable& Table, const QString& Name, TIndexType Type, const QStringList& Columns)
{
    // The index is created through the store class of the table's own index list, so its concrete
    // type matches what that list holds. The raw pointer taken below stays valid after the list
    // takes ownership.
    std::unique_ptr<TPersistent> made = Table.Indexes()->StoreClass()->CreateInstance();
    auto* index = dynamic_cast<TIndex*>(made.get());
    index->SetIndexName(Name);
    index->IndexType = Type;
    index->InTableView = &Table;
    for (const QString& column : Columns) {
        // Each column entry is made by the index's column list's store class and is named before
        // it is added.
        std::unique_ptr<TPersistent> entry = index->Columns()->StoreClass()->CreateInstance();
        dynamic_cast<TConstraintCol*>(entry.get())->SetColName(column);
        index->Columns()->Add(std::move(entry));
    }
    // The index is handed to the table only after its name, type, owner and columns are set.
    Table.Indexes()->Add(std::move(made));
    return index;
}

TForeignKey* TMySQLEngineFixture::Key(TBaseTable& From, const QString& Name, TBaseTable& To, const QString& IndexName)
{
    TForeignKey* key = Run.ForeignKey(From, Name, To);
    // Sets both the referenced index name and the referenced table pointer, as the header's
    // comment describes.
    key->FKIndex = IndexName;
    key->RefTable = &To;
    return key;
}

TMySQLTableOptions& TMySQLEngineFixture::TableOptions()
{
    auto* options = dynamic_cast<TMySQLTableOptions*>(Run.Project().Options()->GetTableOptions());
    if (!options) {
        throw std::logic_error("the project's table options are not MySQL table options");
    }
    return *options;
}
