/*
 * Describes, for each option type, which option object classes an option set of that type is built
 * from. Three builders fill the parts record for view, comparison and data sets, and PartsByType
 * points each type at one of the resulting records. TOptions::BuildParts reads the record
 * OptionSetParts returns and calls each non-null maker, so a null maker leaves that slot empty.
 */
#include "project/options/option_set_parts.h"

#include "project/options/compare_options.h"
#include "project/options/data_export_options.h"
#include "project/options/data_options.h"
#include "project/options/data_script_options.h"
#include "project/options/load_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "project/options/view_options.h"

#include <array>

namespace {

// One instantiation per class; its address is what the parts records store as a maker.
template <class T>
std::unique_ptr<TBaseOptions> Make()
{
    return std::make_unique<T>();
}

// The names are framed by commas so that a lookup of ",Name," matches whole group names only.
constexpr QStringView ViewGroups = u",LoadOptions,TableOptions,DisplayOptions,";
constexpr QStringView CompareGroups = u",LoadOptions,TableOptions,CompareOptions,ScriptOptions,";
constexpr QStringView DataGroups = u",DataMapOptions,DataCompareOptions,DataScriptOptions,DataExportOptions,";

constexpr TOptionSetParts View(TPartMaker Load, TPartMaker Table, TPartMaker Compare, TPartMaker Display,
                               TPartMaker InternalScript, bool ViewFlag)
{
    // View sets get a display object and an internal script object that is not marked in use, and
    // no own script object.
    return {Load, Table, Compare, Display, nullptr, InternalScript, false, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, ViewFlag, ViewGroups};
}

constexpr TOptionSetParts Comparison(TPartMaker Load, TPartMaker Table, TPartMaker Compare, TPartMaker Script,
                                     bool ViewFlag)
{
    // The same script maker fills both script slots; the own one is in force, since
    // InternalScriptInUse is false.
    return {Load, Table, Compare, nullptr, Script, Script, false, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, ViewFlag, CompareGroups};
}

constexpr TOptionSetParts Data(TPartMaker Load, TPartMaker InternalScript, TPartMaker DataMap,
                               TPartMaker DataCompare, TPartMaker DataScript, TPartMaker InternalTable,
                               TPartMaker InternalCompare)
{
    // Data sets have no own table or compare object; the internal ones take their place, scripting
    // goes through the internal script object, and every data set gets the same export class.
    return {Load, nullptr, nullptr, nullptr, nullptr, InternalScript, true, DataMap, DataCompare, DataScript,
            Make<TBaseDataExportOptions>, InternalTable, InternalCompare, false, DataGroups};
}

// Of the three view sets only this one passes true for the view flag, so only its table and
// compare objects are told they belong to a view set.
constexpr TOptionSetParts SSView = View(Make<TSQLSvrLoadOptions>, Make<TSQLSvrTableViewOptions>,
                                    Make<TSQLSvrCompareOptions>, Make<TSQLSvrViewOptions>,
                                    Make<TSQLSvrScriptOptions>, true);
constexpr TOptionSetParts OraView = View(Make<TOraLoadOptions>, Make<TOraTableViewOptions>, Make<TOraCompareOptions>,
                                     Make<TOraViewOptions>, Make<TOraScriptOptions>, false);
constexpr TOptionSetParts MySQLView = View(Make<TMySQLLoadOptions>, Make<TMySQLTableOptions>,
                                       Make<TMySQLCompareOptions>, Make<TMySQLViewOptions>,
                                       Make<TMySQLScriptOptions>, false);

constexpr TOptionSetParts SSComp = Comparison(Make<TSQLSvrLoadOptions>, Make<TSQLSvrTableOptions>,
                                          Make<TSQLSvrCompareOptions>, Make<TSQLSvrScriptOptions>, true);
constexpr TOptionSetParts OraComp = Comparison(Make<TOraLoadOptions>, Make<TOraTableOptions>, Make<TOraCompareOptions>,
                                           Make<TOraScriptOptions>, false);
constexpr TOptionSetParts MySQLComp = Comparison(Make<TMySQLLoadOptions>, Make<TMySQLTableOptions>,
                                             Make<TMySQLCompareOptions>, Make<TMySQLScriptOptions>, false);
constexpr TOptionSetParts SSOraComp = Comparison(Make<TSQLSvrLoadOptions>, Make<TSSOraTableOptions>,
                                             Make<TSSOraCompareOptions>, Make<TSSOraScriptOptions>, true);
constexpr TOptionSetParts SSMySQLComp = Comparison(Make<TSQLSvrLoadOptions>, Make<TSSMySQLTableOptions>,
                                               Make<TSSMySQLCompareOptions>, Make<TSSMySQLScriptOptions>, true);
// This and the other cross-server compares pass true; as they are not view sets, BuildParts still
// hands their table and compare objects false.
constexpr TOptionSetParts OraMySQLComp = Comparison(Make<TMySQLOraLoadOptions>, Make<TOraMySQLTableOptions>,
                                                Make<TOraMySQLCompareOptions>, Make<TMyOraScriptOptions>, true);
constexpr TOptionSetParts OraSSComp = Comparison(Make<TSQLSvrLoadOptions>, Make<TOraSSTableOptions>,
                                             Make<TOraSSCompareOptions>, Make<TOraSSScriptOptions>, true);
constexpr TOptionSetParts MySQLSSComp = Comparison(Make<TSQLSvrLoadOptions>, Make<TSSMySQLTableOptions>,
                                               Make<TMySQLSSCompareOptions>, Make<TSSMySQLScriptOptions>, true);
constexpr TOptionSetParts MySQLOraComp = Comparison(Make<TMySQLOraLoadOptions>, Make<TMySQLOraTableOptions>,
                                                Make<TMySQLOraCompareOptions>, Make<TMyOraScriptOptions>, true);

constexpr TOptionSetParts SSDataComp = Data(Make<TSQLSvrLoadOptions>, Make<TSQLSvrScriptOptions>,
                                        Make<TSQLSvrDataMapOptions>, Make<TSQLDataCompareOptions>,
                                        Make<TSQLSvrDataScriptOptions>, Make<TSQLSvrTableOptions>,
                                        Make<TSQLSvrCompareOptions>);
// Uses TMySQLOraLoadOptions, whose factory defaults turn UseMySQLOwner on, not TOraLoadOptions.
constexpr TOptionSetParts OraDataComp = Data(Make<TMySQLOraLoadOptions>, Make<TOraScriptOptions>,
                                         Make<TOraDataMapOptions>, Make<TOraDataCompareOptions>,
                                         Make<TOraDataScriptOptions>, Make<TOraTableOptions>,
                                         Make<TOraCompareOptions>);
// Its internal compare object is of the base compare class.
constexpr TOptionSetParts MySQLDataComp = Data(Make<TMySQLLoadOptions>, Make<TMySQLScriptOptions>,
                                           Make<TMySQLDataMapOptions>, Make<TMySQLDataCompareOptions>,
                                           Make<TMySQLDataScriptOptions>, Make<TMySQLTableOptions>,
                                           Make<TBaseCompareOptions>);

// Indexed by TOptionsType; the cross-server data compares use the parts of
// their source server, and the types without an option set have none.
constexpr std::array<const TOptionSetParts*, 22> PartsByType = {
    nullptr, &SSView, &OraView, &MySQLView, &SSComp, &OraComp, &MySQLComp, &SSDataComp, &OraDataComp,
    &MySQLDataComp, &SSOraComp, &SSMySQLComp, &OraMySQLComp, &SSDataComp, &SSDataComp, &OraDataComp,
    &OraSSComp, &MySQLSSComp, &MySQLOraComp, nullptr, nullptr, nullptr};

} // namespace

// Example: otSSOraDataComp (13) gets &SSDataComp; otNone, otOraSSDataComp (19) and the two types
// after it get nullptr, and a value past the table's end is caught by the size check.
const TOptionSetParts* OptionSetParts(TOptionsType Type)
{
    const auto index = static_cast<std::size_t>(Type);
    return index < PartsByType.size() ? PartsByType[index] : nullptr;
}
