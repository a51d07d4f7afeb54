#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class TMapName;
class TSchema;

// A map text that cannot be read (a size or precision field that is no number).
class EDataMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The built-in data-type tables, one per conversion direction.
enum TDataMapType { fmtMYSS, fmtSSMY, fmtSSOR, fmtORSS, fmtORMY, fmtMYOR };

// One data-type entry of a conversion's type map.
struct TDataItemMap {
    // The source type it applies to, lower case; a leading "*" makes it
    // match any source type that contains the rest.
    QString SrcName;
    QString NewName;          // the target type
    bool WantSize = false;    // the target keeps the source's size
    bool HasMaxSz = false;    // MaxValue is given
    int MaxValue = 0;         // the largest size the target takes; -1 stands for "max"
    QString NewMaxSz;         // size above the maximum or fixed target size; "-2" derives it from the source
    QString NewMaxType;       // the type to use above the maximum
    int NewPrec = -2;         // fixed target precision; -2 keeps or derives the source value
    int NewScale = -2;        // fixed target scale; -2 keeps or derives the source value
    // Results of the last lookup of this entry: the size to append to
    // NewName (with its parentheses), or a whole replacement type.
    QString InternalSz;
    QString InternalType;
    // How the target writes the largest size; a size of -1 is written so.
    // Empty where -1 is kept as it is.
    QString MaxSizeWord;
    // The size written when the source gives none and the target needs one.
    QString DefaultSz;

    // Settles InternalSz and InternalType after MapSrc found this entry.
    void CheckSx();
    // The target type text after CheckSx: InternalType, else NewName and InternalSz.
    QString MappedType() const;
};

// One replacement of a default-value text.
struct TDefaultMap {
    QString SrcName;
    QString TgtName;
    bool FullReplace = false;
};

// The data-type map of one conversion between two dialects, with its
// default-value replacements and the schema-name pairs of the conversion.
// The schema that owns it sets OwnerSchema; the model's conversion hooks
// read it and warn through that schema's alerts.
class TDataMapList {
public:
    TDataMapList();
    ~TDataMapList();
    TDataMapList(const TDataMapList&) = delete;
    TDataMapList& operator=(const TDataMapList&) = delete;

    // Takes the entry over and answers it; nullptr adds nothing. The entries
    // are not re-sorted.
    TDataItemMap* Add(std::unique_ptr<TDataItemMap> Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TDataItemMap* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

    // Appends the built-in table of the direction (and its default
    // replacements). The list name plays no part; callers name the table.
    void MapfromResource(const QString& ListName, TDataMapType ForMapType);
    // Appends the rows of a map text (one row per line, nine comma-separated
    // fields and an optional tenth, DefaultSz; quotes only decorate) and sorts all rows by source name.
    // ForMapType decides how the target writes its largest size. A field
    // that must be a number and is not raises EDataMapError; the rows read
    // before it stay.
    void MapFromList(const QString& AList, TDataMapType ForMapType);

    // Looks up a source type text: lower-cased, trimmed and cut before its
    // first "(", it is compared with each entry's source name in order (a
    // "*" entry matches when its remainder occurs in it). DataValue gets the
    // first match with its size text noted, or nullptr; call CheckSx on it
    // before reading the mapped type. The entry stays owned by the list.
    bool MapSrc(const QString& ASrcValue, TDataItemMap*& DataValue) const;
    // The target type text of a source type; the source text unchanged when
    // no entry matches.
    QString MapType(const QString& ASrcValue) const;

    void AddDefault(const QString& SrcName, const QString& TgtName, bool FullReplace);
    int DefaultCount() const { return static_cast<int>(FDefaultList.size()); }
    // The default-value text with the first matching replacement applied:
    // a full replacement applies to the whole text (ignoring case), any other
    // to the first place it occurs. The text is trimmed.
    QString CvtDefault(const QString& ASrcValue) const;

    TDataMapType DataMapType() const { return FDataMapType; }
    TMapName* MapNames() const { return FMapNames.get(); }
    // Takes the pairs over; nullptr leaves an empty collection.
    void SetMapNames(std::unique_ptr<TMapName> Value);

    QStringList SchemaList;               // the owners of the conversion
    TSchema* OwnerSchema = nullptr;       // not owned

private:
    void SortRows();

    std::vector<std::unique_ptr<TDataItemMap>> FItems;
    TDataMapType FDataMapType = fmtMYSS;
    std::unique_ptr<TMapName> FMapNames;
    std::vector<TDefaultMap> FDefaultList;
};
