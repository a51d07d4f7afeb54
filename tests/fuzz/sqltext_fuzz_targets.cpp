/*
 * Lists the SQL text layer's fuzz targets. The libFuzzer entry falls back to this table when no
 * other layer is built in, and the SQL text replay test runs every entry.
 */
#include "fuzz_targets.h"

void FuzzSqlTokenizer(TFuzzBytes Data);
void FuzzNestingStack(TFuzzBytes Data);
void FuzzDependencyReaders(TFuzzBytes Data);
void FuzzDialectMapper(TFuzzBytes Data);
void FuzzDefinitionConverter(TFuzzBytes Data);
void FuzzScriptSplitter(TFuzzBytes Data);

std::span<const TFuzzTargetInfo> SqlTextFuzzTargets()
{
    static constexpr TFuzzTargetInfo Targets[] = {
        {"sql_tokenizer", FuzzSqlTokenizer},
        {"nesting_stack", FuzzNestingStack},
        {"dependency_readers", FuzzDependencyReaders},
        {"dialect_mapper", FuzzDialectMapper},
        {"definition_converter", FuzzDefinitionConverter},
        {"script_splitter", FuzzScriptSplitter},
    };
    return Targets;
}
