// The project's exceptions up to the SQL text layer.

#include "fuzz_targets.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "core/stored_password.h"
#include "core/string_list.h"
#include "sqltext/buffered_lex.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"
#include "sqltext/script_exec.h"
#include "sqltext/stream.h"

// True when E's dynamic type is, or derives from, any listed core or SQL text exception; the
// project-layer check calls this and adds its own exceptions.
bool IsSqlTextLayerError(const std::exception& E)
{
    return IsOneOf<ESqlqrxError, EFormatError, EStoredPasswordError, EStringListError, EBufferedLexError,
                   EDataMapError, EMapParserError, EScriptExecError, EStreamError>(E);
}
