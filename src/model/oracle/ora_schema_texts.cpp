/*
 * Answers the text questions that the comparison and the script writers put to an Oracle schema:
 * display names of object kinds, the comma-terminated property-name lists, list image indexes, the
 * owner list and the server's version number. The two tables at the top back ObjectIDPartofSchema
 * and ListImageIndex, and ParseVersionNumber serves MainServerVersion.
 */
#include "model/oracle/ora_schema.h"

#include "model/base_object.h"
#include "core/string_list.h"
#include "core/text_routines.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// The kinds that count as part of an Oracle schema; any ID not listed here, such as otDBLink or
// otJava, gives false.
constexpr std::array SchemaKinds{otTable, otView, otSP, otFunction, otUDT, otUser, otRole, otDDLTrigger, otSchema,
                                 otSequence, otPackage, otIndex, otMaterializedView, otMaterializedViewLog, otLogin};

struct TListImage {
    const char* Caption;
    int Image;
};

// Each caption is compared exactly, case included, against the list name, and its image index is
// passed back unchanged.
constexpr std::array<TListImage, 10> OracleListImages{{
    {"Schemas", 23},
    {"Tablespaces", 11},
    {"Sequences", 30},
    {"Packages", 31},
    {"Package Bodies", 48},
    {"Java", 47},
    {"Materialized Views", 36},
    {"Materialized View Logs", 37},
    {"DB Links", 45},
    {"Clusters", 40},
}};

QString PluralIf(const char* Text, bool AsPlural)
{
    // Appends a plain "s": "DB Link" becomes "DB Links".
    return QString::fromLatin1(Text) + (AsPlural ? QStringLiteral("s") : QString());
}

// The leading "major.minor" number of a version text. The C locale reads
// "." whatever the user's settings; a trailing point ("9.2." from
// "9.2.0.8") is not part of the number.
bool ParseVersionNumber(QString Text, double& Value)
{
    Text.replace(u',', u'.');
    // Commas become points first, so "9,2" reads as 9.2. Trailing non-digits are dropped, so
    // "9.2." parses as 9.2, and a text with no digit at all ends up empty and fails.
    while (!Text.isEmpty() && !Text.back().isDigit()) {
        Text.chop(1);
    }
    bool ok = false;
    Value = QLocale::c().toDouble(Text, &ok);
    return ok;
}

} // namespace

QString TOracleSchema::CvtObjectType(TObjectType Value, bool AsPlural, bool AsDisplay) const
{
    switch (Value) {
    case otUDT:
        // The display text is "Type (User Defined)", or "Types (User Defined)" when plural;
        // otherwise the text is "type", whatever AsPlural says.
        return AsDisplay ? PluralIf("Type", AsPlural) + QStringLiteral(" (User Defined)") : QStringLiteral("type");
    case otXMLSchemaCollection:
        return PluralIf("XML Schema Collection", AsPlural);
    case otDBLink:
        return PluralIf("DB Link", AsPlural);
    case otJava:
        return PluralIf("Java", AsPlural);
    default:
        return TBaseSchema::CvtObjectType(Value, AsPlural, true);
    }
}

QString TOracleSchema::NoCompareList() const
{
    // Each list is a run of names, each followed by a comma; the Oracle schema adds Triggers to
    // the inherited ones.
    return TBasicObject::NoCompareList() + QStringLiteral(" Triggers,");
}

bool TOracleSchema::ObjectIDPartofSchema(int ID) const
{
    return std::any_of(SchemaKinds.begin(), SchemaKinds.end(), [ID](TObjectType kind) { return kind == ID; });
}

QString TOracleSchema::OwnerNameList() const
{
    return QStringLiteral("Owner,OwnerOwner,ParentOwner,SchemaName,CollectionOwner,UDTOwner,SuperOwner,ElementOwner,"
                          "TableOwner,ClusterOwner,TypeOwner,ConsTypeOwner,ScopedOwner,DomainOwner,IndexOwner,"
                          "InTableOwner,RefConstraintOwner,RefTableOwner,OutTableOwner,User,Grantor,Tablespace,");
}

QString TOracleSchema::BrackCalcList() const
{
    return QStringLiteral("DefaultValue,ComputedValue,FilterDefinition,");
}

QString TOracleSchema::ObjectNameList() const
{
    return QStringLiteral("ColName,Name,Owner,DatabaseName,Column,ActionName,User,RuleName,RuleOwner,CollectionName,"
                          "CollectionOwner,UDTOwner,ConstraintName,IndexName,KeyName,");
}

int TOracleSchema::ListImageIndex(const QString& ListName) const
{
    const int generic = TBaseSchema::ListImageIndex(ListName);
    // The generic lookup wins. A list name that neither lookup knows returns the generic negative
    // value.
    if (generic >= 0) {
        return generic;
    }
    const auto found = std::find_if(OracleListImages.begin(), OracleListImages.end(),
                                    [&](const TListImage& image) { return ListName == QLatin1String(image.Caption); });
    return found == OracleListImages.end() ? generic : found->Image;
}

std::unique_ptr<TStringList> TOracleSchema::GetSchemaList() const
{
    std::unique_ptr<TStringList> owners = TBaseSchema::GetSchemaList();
    if (!SchemasList.isEmpty()) {
        // E.g. "HR, Scott," gives "hr" and "scott", and blank entries are skipped. The names go
        // after whatever the base list already holds.
        for (const QString& owner : SchemasList.split(u',')) {
            if (!owner.trimmed().isEmpty()) {
                owners->Add(LowerCaseIf(owner.trimmed(), true));
            }
        }
        return owners;
    }
    for (int i = 0; i < Users()->Count(); ++i) {
        if (const auto* user = Users()->ItemAs<TBaseObject>(i)) {
            owners->Add(LowerCaseIf(user->Name(), true));
        }
    }
    return owners;
}

double TOracleSchema::MainServerVersion() const
{
    constexpr double OldestVersion = 8.0;
    double version = OldestVersion;
    if (ServerVersion.size() > 3 && ParseVersionNumber(ServerVersion.left(4), version)) {
        return version;
    }
    return OldestVersion;
}
