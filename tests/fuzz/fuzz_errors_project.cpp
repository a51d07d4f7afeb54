// The project's exceptions up to the project layer, for the executables that
// link it.

#include "fuzz_targets.h"

#include "project/filter_list.h"
#include "project/options/export_encoding.h"
#include "project/options/options.h"
#include "project/persist/base_xml.h"
#include "project/persist/fast_xml_writer.h"
#include "project/project.h"

bool IsProjectError(const std::exception& E)
{
    return IsSqlTextLayerError(E)
           || IsOneOf<EFilterListError, EExportEncodingError, EOptionsError, EBaseXMLError, EPFXMLError,
                      EProjectError>(E);
}
