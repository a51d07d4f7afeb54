#pragma once

#include "sqltext/cvt_type.h"

#include <QString>

#include <memory>
#include <vector>

class TDataMapList;
class TFuncParams;

// One routine parameter declaration, read from the source dialect's text
// and written again in a target dialect.
class TFuncParamItem {
public:
    explicit TFuncParamItem(const TFuncParams& Owner) : FOwner(Owner) {}

    // Stores the declaration and reads its name, style, type and default.
    void SetValue(const QString& Text);
    const QString& Value() const { return FValue; }
    // The type as the target writes it: through the owner's type map when
    // it has one and knows the type, else as written.
    QString PType() const;
    const QString& SourceType() const { return FType; }
    // Whether the owner's type map knows the type (without its owner).
    bool TypeKnown() const;

    QString PDefault;
    bool Ignore = false;
    QString PName;
    bool HasAt = false;
    QString PStyle;
    bool StartCRLF = false;

private:
    void ReadWords(const QString& Text);
    void PlaceWord(const QString& Word, bool& TypeRead);
    void PlaceRest(const QString& Rest);

    const TFuncParams& FOwner;
    QString FType;
    QString FValue;
};

// The parameter list of one routine.
class TFuncParams {
public:
    TFuncParamItem& Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TFuncParamItem& GetItem(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }

    QString ExportAsSQLSvr(bool AsProc) const;
    QString ExportAsMySQL() const;
    QString ExportAsOracle() const;

    const TDataMapList* DataMapList = nullptr;   // not owned; may be nullptr
    TCvtType CvtTo = ctSqlSvr;
    TCvtType CvtFrom = ctSqlSvr;

private:
    enum class TParamForm { SqlServerFunction, SqlServerProcedure, MySql, Oracle };
    QString BuildParamText(TParamForm Form) const;

    std::vector<std::unique_ptr<TFuncParamItem>> FItems;
};
