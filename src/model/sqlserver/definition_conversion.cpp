/*
 * Converts view and routine definitions from Oracle or MySQL into SQL Server text.
 * ConvertCodeFromDialect picks the path by the source object's class name: Oracle names lose their
 * double quotes, and Oracle definitions first get a CREATE header. Both dialects then go through
 * the target's map parser in Mapped, which reports the parser's alerts, or on a runtime_error a
 * warning together with the untouched text. Converted text is also stored in the target's
 * MappedDef.
 */
#include "model/sqlserver/definition_conversion.h"

#include "model/base_object.h"
#include "core/class_name_match.h"
#include "model/conversion_alert.h"
#include "model/definition.h"
#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "model/views.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <stdexcept>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// The Oracle text with the CREATE header that SQL Server texts start with.
QString WithCreateHeader(TSQLCodeKind Kind, const QString& Value, const TPersistent* Source)
{
    // A view's header uses its owner and name with double quotes removed. Other objects get
    // "CREATE " before the text, and a source that is neither keeps the text unchanged.
    if (Kind == TSQLCodeKind::View) {
        if (const auto* view = dynamic_cast<const TBaseView*>(Source)) {
            return OracleViewText(RemoveDoubleQuotes(view->Owner()), RemoveDoubleQuotes(view->Name()), Value);
        }
    } else if (dynamic_cast<const TBaseObject*>(Source)) {
        return FormatInvariant(QStringLiteral("CREATE %s"), Value);
    }
    return Value;
}

// A text the mapper cannot read is carried over as it is, with a warning,
// so that one odd definition does not end the conversion of its list.
QString Mapped(TBaseDefinition& Target, const QString& Text, TCvtType From, TDataMapList* FuncMapList)
{
    try {
        TMapParser* parser = Target.MapParser();
        // The map names and schema list come from FuncMapList when there is one. Without it, the
        // parser gets nullptr and an empty list.
        const QString result = parser->CvtSrcToTgtDef(Text, From, ctSqlSvr,
                                                      FuncMapList ? FuncMapList->MapNames() : nullptr,
                                                      FuncMapList ? FuncMapList->SchemaList : QStringList());
        AddConstructWarnings(FuncMapList, Target.DisplayName(), parser->ConversionAlerts());
        return result;
    } catch (const std::runtime_error& Error) {
        AddConversionWarning(FuncMapList,
                             FormatInvariant(QStringLiteral("The definition of %s could not be converted: %s"),
                                             Target.DisplayName(), QString::fromUtf8(Error.what())));
        // Only std::runtime_error is caught, and the input is returned as given, including any
        // header already added.
        return Text;
    }
}

} // namespace

QString OracleViewText(const QString& Owner, const QString& Name, const QString& Definition)
{
    // Gives "CREATE VIEW ", the bracket-quoted owner, a dot, the quoted name, CR LF, "AS", CR LF
    // and then the definition.
    return FormatInvariant(QStringLiteral("CREATE VIEW %s.%s%sAS%s%s"), QuoteWith(Owner, QLatin1Char('[')),
                           QuoteWith(Name, QLatin1Char('[')), LineBreak, LineBreak, Definition);
}

QString ConvertCodeFromDialect(TBaseDefinition& Target, TSQLCodeKind Kind, const QString& Value,
                               const QString& PropName, const TPersistent* Source, TDataMapList* FuncMapList)
{
    if (ClassNameContains(Source, QLatin1StringView("oracle"))) {
        if (PropName == QLatin1String("Name") || PropName == QLatin1String("Owner")) {
            // Only name and owner are de-quoted; other properties of an Oracle source fall through
            // to the unchanged return.
            return RemoveDoubleQuotes(Value);
        }
        if (PropName == QLatin1String("Definition")) {
            Target.MappedDef = Mapped(Target, WithCreateHeader(Kind, Value, Source), ctOracle, FuncMapList);
            return Target.MappedDef;
        }
    } else if (ClassNameContains(Source, QLatin1StringView("mysql")) && PropName == QLatin1String("Definition")) {
        const QString converted = Mapped(Target, Value, ctMySQL, FuncMapList);
        // From Oracle, MappedDef receives the mapped text for every kind, but from MySQL only for
        // views.
        if (Kind == TSQLCodeKind::View) {
            Target.MappedDef = converted;
        }
        return converted;
    }
    // Any other source class or property returns Value unchanged.
    return Value;
}
