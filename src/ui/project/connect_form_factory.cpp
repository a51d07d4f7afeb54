#include "ui/project/connect_form_factory.h"

#include "ui/project/connect_form.h"

TfConnectForm* CreateConnectForm(TConnectType /*Type*/, QWidget* /*Parent*/)
{
    return nullptr;
}
