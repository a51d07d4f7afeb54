#pragma once

#include "project/connection_enums.h"

class QWidget;
class TfConnectForm;

// The connection frame of Type, parented to Parent; nullptr for a type
// whose frame is not part of the program.
TfConnectForm* CreateConnectForm(TConnectType Type, QWidget* Parent);
