/*
 * Implements the data export options. Each integer option is an index into a comma-separated
 * display list, which GetOptionsList returns by property name. For three of the options the index
 * also selects, from a parallel array, the text actually written, which the Get*Value methods look
 * up.
 */
#include "project/options/data_export_options.h"

#include "core/class_registry.h"

#include <array>

namespace {

// Keep this list and RowDelimiters in the same order: index 0 shows as {CR}/{LF} and writes
// carriage return plus line feed, index 6 shows Vertical Bar and writes a bar.
constexpr QStringView RowDelimiterList = u"{CR}/{LF},{CR},{LF},SemiColon,Comma,Tab,Vertical Bar (|)";
constexpr std::array<QStringView, 7> RowDelimiters = {u"\r\n", u"\r", u"\n", u";", u",", u"\t", u"|"};

constexpr QStringView ColumnDelimiterList = u"Comma,SemiColon,Tab,Vertical Bar (|),{CR}/{LF},{CR},{LF}";
constexpr std::array<QStringView, 7> ColumnDelimiters = {u",", u";", u"\t", u"|", u"\r\n", u"\r", u"\n"};

constexpr QStringView TextQualifierList = u"None, Double Quote(\"), Single Quote (')";
// Index 0, None, gives an empty qualifier to wrap text columns in.
constexpr std::array<QStringView, 3> TextQualifiers = {u"", u"\"", u"'"};

// OutputFormat has no value array; its index is used as it stands.
constexpr QStringView OutputFormatList = u"Unicode,ANSI,UTF-8,UTF-7,Big Endian Unicode";

struct TValueList {
    QStringView Name;
    QStringView Entries;
};

constexpr TValueList ValueLists[] = {
    {u"RowDelimiter", RowDelimiterList},
    {u"ColumnDelimiter", ColumnDelimiterList},
    {u"TextQualifier", TextQualifierList},
    {u"OutputFormat", OutputFormatList},
};

constexpr THelpText ExportHelpTexts[] = {
    {u"RowDelimiter", u"Each exported row is terminated with this value"},
    {u"ColumnDelimiter", u"Each column is separated with this value"},
    {u"TextQualifier", u"Text columns are wrapped in this value"},
    {u"OutputFormat", u"The text file is saved in this format"},
    {u"NullAs",
     u"A Null value is replaced with this text. Enter the text {empty} to output a zero length value (an empty "
     u"string)."},
    {u"AddTypeToHeader", u"The column type is added to each column heading in the form ColName_Type."},
};

template <std::size_t Size>
QString ValueAt(const std::array<QStringView, Size>& Values, int Index)
{
    // Index is checked non-negative before the cast, so a negative value cannot wrap to a huge
    // size_t. With Size 7, an index of 7 or of -1 both give an empty QString.
    return Index >= 0 && static_cast<std::size_t>(Index) < Size ? Values[static_cast<std::size_t>(Index)].toString()
                                                                  : QString();
}

} // namespace

// Index 0 of each list: CR/LF between rows, comma between columns, no qualifier, the first output
// format.
void TBaseDataExportOptions::SetFactoryDefaults()
{
    RowDelimiter = 0;
    ColumnDelimiter = 0;
    OutputFormat = 0;
    NullAs = QStringLiteral("(Null)");
    TextQualifier = 0;
    AddTypeToHeader = false;
}

void TBaseDataExportOptions::LoadDefaults()
{
    TBaseOptions::LoadDefaults();
    AddHelpItems(u"Data Export Options", ExportHelpTexts,
                 {u"RowDelimiter", u"ColumnDelimiter", u"TextQualifier", u"OutputFormat", u"NullAs",
                  u"AddTypeToHeader"});
}

// Exact, case-sensitive match on the property name. Any other name, including the published NullAs
// and AddTypeToHeader, gets an empty list.
QString TBaseDataExportOptions::GetOptionsList(const QString& PropName) const
{
    for (const TValueList& list : ValueLists) {
        if (PropName == list.Name) {
            return list.Entries.toString();
        }
    }
    return {};
}

QString TBaseDataExportOptions::GetRowDelimiterValue() const
{
    return ValueAt(RowDelimiters, RowDelimiter);
}

QString TBaseDataExportOptions::GetColumnDelimiterValue() const
{
    return ValueAt(ColumnDelimiters, ColumnDelimiter);
}

QString TBaseDataExportOptions::GetTextQualifierValue() const
{
    return ValueAt(TextQualifiers, TextQualifier);
}

void RegisterDataExportOptionsClasses()
{
    RegisterClass<TBaseDataExportOptions>();
}
