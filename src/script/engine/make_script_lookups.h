#pragma once

#include "script/engine/make_script_engine.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class TBaseView;
class TDependency;

// The indexes behind the engine's look-ups, so that a run over a schema of
// thousands of objects does not search lists once per question. Each index
// keeps what a search in list order finds first. The make list is indexed
// as it grows; everything else is built on the first question after the
// engine was bound or its dependency copies were made.
struct TMakeScriptEngine::TLookups {
    // The make list: how many items are indexed, the first item by kind
    // and compared object, the dropping items by the dropped object, and
    // the table items by their source and by their target table.
    size_t MakeIndexed = 0;
    QHash<QString, TMakeItem*> BySubject;
    QHash<QString, std::vector<TMakeItem*>> Drops;
    QHash<QString, TMakeItem*> TablesBySource;
    QHash<QString, TMakeItem*> TablesByTarget;

    // The schemas, built once.
    bool SchemasBuilt = false;
    QHash<QString, TBaseObject*> SourceObjects;          // by kind and key
    QHash<QString, TBaseObject*> TargetObjects;
    QHash<int, TBaseObject*> SourceByID;
    QHash<int, TBaseObject*> TargetByID;
    QHash<int, TBaseView*> TargetViewsByID;
    QHash<int, std::vector<TBaseTable*>> TargetTablesByID;
    QHash<QString, TBaseTable*> TargetTablesByDisplay;   // display name, folded by the name case option
    QHash<QString, TBaseTable*> SourceTablesByDisplay;
    QHash<QString, std::vector<TBaseTable*>> TargetTablesByKey;
    QHash<QString, TBaseTable*> SourceTablesByKey;
    QSet<QString> TargetForeignKeyNames;

    // The target dependency copy by referenced and by referencing object.
    bool DependenciesBuilt = false;
    QHash<int, std::vector<const TDependency*>> TargetByReferenced;
    QHash<int, std::vector<const TDependency*>> TargetByReferencing;
};
