#pragma once

class TBaseProject;
class TStringList;

// What the engine asks of a data compare project, answered where the data
// compare project's header can be included: its header and the run's
// message types cannot meet in one file.
bool IsDataCompareProject(const TBaseProject* Project);
// The project's notes; nullptr for any other project.
TStringList* DataCompareNotes(TBaseProject* Project);
