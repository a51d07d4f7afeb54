/*
 * Holds one static TWebServiceSettings made on first use; WebServiceDefaults returns a copy and
 * SetWebServiceDefaults overwrites it.
 */
#include "app/web/web_types.h"

namespace {

TWebServiceSettings& WebTypesDefaultSettings()
{
    static TWebServiceSettings settings;
    return settings;
}

} // namespace

TWebServiceSettings WebServiceDefaults()
{
    return WebTypesDefaultSettings();
}

void SetWebServiceDefaults(const TWebServiceSettings& Settings)
{
    WebTypesDefaultSettings() = Settings;
}
