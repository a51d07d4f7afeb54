// The dependency readers over the text of a schema object in each dialect.

#include "../fuzz_targets.h"

#include "sqltext/dependency_extract.h"
#include "sqltext/dependency_extract2.h"
#include "sqltext/ora_dependency_extract.h"

#include <memory>

void FuzzDependencyReaders(TFuzzBytes Data)
{
    static constexpr TCvtType Dialects[] = {ctSqlSvr, ctMySQL, ctOracle};
    const std::size_t options = TakeChoice(Data, 3 * 3 * 2);
    const TCvtType dialect = Dialects[options % 3];
    const bool quoteIdentifier = (options / 9) != 0;
    const QString text = FuzzText(Data);

    ExpectOnlyProjectErrors([&] {
        std::unique_ptr<TBaseDependencyExtract> reader;
        switch ((options / 3) % 3) {
        case 0:
            reader = std::make_unique<TDependencyExtract>(dialect);
            break;
        case 1:
            reader = std::make_unique<TDependencyExtract2>(dialect);
            break;
        default:
            reader = std::make_unique<TOraDependencyExtract>(dialect);
            break;
        }
        reader->ProcessObject(quoteIdentifier, text);
        // A second object through the same reader, as a schema's objects
        // are read one after the other.
        reader->ProcessObject(quoteIdentifier, text.left(text.size() / 2));
    });
}
