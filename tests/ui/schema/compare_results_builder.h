#pragma once

// Compare results built by hand for the tests of the schema compare grid:
// groups of one object kind whose results have the statuses given, each
// result comparing plain objects named after the group and position.

#include "model/base_list.h"
#include "model/base_object.h"
#include "project/compare_results.h"

#include <QString>

#include <memory>
#include <vector>

namespace compare_results_builder {

struct TGroupSpec {
    QString Kind;
    TObjectType Type = otTable;
    std::vector<TObjectStatus> Statuses;
    bool NotSupported = false;
};

inline std::unique_ptr<TBaseObject> MakeObject(const QString& Name, TObjectType Type, const QString& Owner = {})
{
    auto object = std::make_unique<TBaseObject>();
    object->SetName(Name);
    object->SetOwner(Owner);
    object->SetObjectType(Type);
    return object;
}

// A result of Status between Source and Target (either may be nullptr),
// which it owns.
inline TCompareResult& AddResult(TCompareResultGroup& Group, TObjectStatus Status,
                                 std::unique_ptr<TBasicObject> Source, std::unique_ptr<TBasicObject> Target)
{
    auto result = std::make_unique<TCompareResult>();
    result->Status = Status;
    result->AdoptSource(Source.release());
    result->AdoptTarget(Target.release());
    TCompareResult& added = *result;
    Group.Results()->Add(std::move(result));
    return added;
}

inline TCompareResultGroup& AddGroup(TCompareResults& Results, const QString& Kind, TObjectType Type,
                                     bool NotSupported = false)
{
    auto group = std::make_unique<TCompareResultGroup>();
    group->ObjectType = Kind;
    group->ObjectTypeID = static_cast<int>(Type);
    group->NotSupportedGroup = NotSupported;
    TCompareResultGroup& added = *group;
    Results.ResultGroups()->Add(std::move(group));
    return added;
}

// Objects exist on the sides the status says: "Not in Source" (osAdded)
// has only a target, "Not in Target" (osDeleted) only a source.
inline std::unique_ptr<TCompareResults> BuildResults(const std::vector<TGroupSpec>& Groups)
{
    auto results = std::make_unique<TCompareResults>();
    for (const TGroupSpec& spec : Groups) {
        TCompareResultGroup& group = AddGroup(*results, spec.Kind, spec.Type, spec.NotSupported);
        for (std::size_t i = 0; i < spec.Statuses.size(); ++i) {
            const TObjectStatus status = spec.Statuses[i];
            const QString name = QStringLiteral("%1_%2").arg(spec.Kind).arg(i);
            AddResult(group, status,
                      status == osAdded ? nullptr : MakeObject(name, spec.Type, QStringLiteral("dbo")),
                      status == osDeleted ? nullptr : MakeObject(name, spec.Type, QStringLiteral("dbo")));
        }
    }
    return results;
}

} // namespace compare_results_builder
