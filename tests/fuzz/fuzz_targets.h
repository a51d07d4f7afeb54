#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <stdexcept>

// The fuzz targets of the readers of outside input. Each feeds the bytes to
// its reader as the program would (as a file for the file readers, as text
// in each dialect for the SQL readers) and checks only what must always
// hold: the reader returns, and an error it raises is one of the project's
// own exceptions with a text for the user. Anything else escapes: under
// libFuzzer an escaping exception aborts the run and keeps the input; in the
// test executables, which replay the kept inputs, it fails the test.
//
// The same functions serve both, so an input that once broke a reader is
// replayed exactly as the fuzzer ran it.

using TFuzzBytes = std::span<const std::uint8_t>;
using TFuzzTarget = void (*)(TFuzzBytes Data);

struct TFuzzTargetInfo {
    const char* Name;   // also the folder of its corpus and kept inputs
    TFuzzTarget Run;
};

// A broken promise of a reader that raised no error of its own.
class EFuzzInvariant : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Whether E is one of the exceptions the project raises for bad input. An
// executable links one definition, for the highest layer it links; those of
// the core and the SQL text layer are always known.
bool IsProjectError(const std::exception& E);
bool IsSqlTextLayerError(const std::exception& E);

template <class... TErrors>
bool IsOneOf(const std::exception& E)
{
    return (... || (dynamic_cast<const TErrors*>(&E) != nullptr));
}

// Runs Read; a project error with a text ends it quietly, every other
// exception (a logic error, a standard library error, bad_alloc) and a
// project error without a text escapes.
template <class TRead>
void ExpectOnlyProjectErrors(TRead&& Read)
{
    try {
        Read();
    } catch (const EFuzzInvariant&) {
        throw;
    } catch (const std::exception& e) {
        if (!IsProjectError(e)) {
            throw;
        }
        if (e.what()[0] == '\0') {
            throw EFuzzInvariant("a project error without a message");
        }
    }
}

// The input as the text a user's file or editor gives: UTF-8, with any
// invalid sequence replaced.
QString FuzzText(TFuzzBytes Data);

// Picks one of Count choices from the first byte and drops it; 0 for an
// empty input.
std::size_t TakeChoice(TFuzzBytes& Data, std::size_t Count);

// The path of a scratch file holding exactly Data, in a folder private to
// the process; Name is the file's name (its extension matters to some
// readers). The file is rewritten on every call.
QString WriteFuzzFile(const QString& Name, TFuzzBytes Data);

// The folder of the corpora, dictionaries and kept inputs (tests/fuzz).
QString FuzzInputFolder();

// The targets of the SQL text layer, of the project layer (files) and of the
// data comparison (result files).
std::span<const TFuzzTargetInfo> SqlTextFuzzTargets();
std::span<const TFuzzTargetInfo> ProjectFuzzTargets();
std::span<const TFuzzTargetInfo> DataCompareFuzzTargets();
// The installer's readers of its own file: trailer, manifest and payload.
std::span<const TFuzzTargetInfo> InstallerFuzzTargets();
