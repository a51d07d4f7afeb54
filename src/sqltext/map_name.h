#pragma once

// The object-name map of one conversion between dialects: the mapper renames
// the objects that a converted definition refers to through it. The model
// only hands it on.
class TMapName {
public:
    TMapName() = default;
    TMapName(const TMapName&) = delete;
    TMapName& operator=(const TMapName&) = delete;
};
