/*
 * Turns an object kind into display text through a table indexed by the enumeration value. Each
 * entry holds a singular text and, only where adding an s would be wrong, its own plural. Kinds
 * with an empty singular give empty text in both forms, and out-of-range values give empty text
 * before the table is touched. The table has ObjectTypeCount entries, so a kind added to the
 * enumeration needs its entry at the matching position, or every later kind shows the wrong text.
 */
#include "model/object_type_names.h"

#include <array>

namespace {

struct TObjectTypeName {
    // Latin-1 text; empty for kinds without a generic name.
    const char* Singular;
    const char* Plural;   // nullptr: the singular with "s" appended
};

// In enumeration order.
constexpr std::array<TObjectTypeName, ObjectTypeCount> Names = {{
    {"Table", nullptr},
    {"View", nullptr},
    {"Procedure", nullptr},
    {"Trigger", nullptr},
    {"Function", nullptr},
    {"Default", nullptr},
    {"Rule", nullptr},
    {"User Defined Type", nullptr},
    {"User", nullptr},
    {"Role", nullptr},
    {"Database Property", "Database Properties"},
    {"Catalog", nullptr},
    {"Diagram", nullptr},
    {"Synonym", nullptr},
    {"DDL Trigger", nullptr},
    {"", nullptr},                       // otAssembly
    {"", nullptr},                       // otXMLSchemaCollection
    {"Message Type", nullptr},
    {"Contract", nullptr},
    {"Queue", nullptr},
    {"Service", nullptr},
    {"Route", nullptr},
    {"", nullptr},                       // otRemoteServiceBinding
    {"Schema", nullptr},
    {"Partition Function", nullptr},
    {"Partition Scheme", nullptr},
    {"Certificate", nullptr},
    {"", nullptr},                       // otAsymmetricKey
    {"", nullptr},                       // otSymmetricKey
    {"", nullptr},                       // otEventNotification
    {"Sequence", nullptr},
    {"Package", nullptr},
    {"", nullptr},                       // otStoplist
    {"", nullptr},                       // otPlanGuide
    {"Broker Priority", "Broker Priorities"},
    {"Index", nullptr},
    {"Materialized View", nullptr},
    {"Materialized View Log", nullptr},
    {"Unknown", nullptr},
    {"Database", nullptr},
    {"Header", nullptr},
    {"Login", nullptr},
    {"User Defined", nullptr},
    {"Search Property List", nullptr},
    {"", nullptr},                       // otFileTable
    {"", nullptr},                       // otAssemblyFile
    {"", nullptr},                       // otDBLink
    {"", nullptr},                       // otJava
    {"Package Body", "Package Bodies"},
    {"Master Encryption Key", nullptr},
    {"Column Encryption Key", nullptr},
    {"Security Policy", "Security Policies"},
}};

} // namespace

QString ObjectTypeText(TObjectType Value, bool AsPlural)
{
    // The bounds check keeps the array index valid; e.g. -1 or ObjectTypeCount gives an empty
    // string.
    if (Value < 0 || Value >= ObjectTypeCount) {
        return {};
    }
    const TObjectTypeName& name = Names[static_cast<size_t>(Value)];
    const QString singular = QString::fromLatin1(name.Singular);
    // An empty singular stays empty in the plural instead of becoming a lone s.
    if (!AsPlural || singular.isEmpty()) {
        return singular;
    }
    // E.g. Table becomes Tables, while Broker Priority takes its stored Broker Priorities.
    return name.Plural ? QString::fromLatin1(name.Plural) : singular + QLatin1Char('s');
}
