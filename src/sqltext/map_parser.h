#pragma once

#include "model/model_enums.h"
#include "sqltext/cvt_type.h"

#include <QString>
#include <QStringList>

class TMapName;

// The dialect mapper: rewrites expressions and object definitions of one
// dialect or server level into another. A named model object makes one the
// first time it needs it and owns it.
//
// The rewrites hand their input back unchanged for now; callers already
// store whatever they return, so richer rewriting needs no change there.
class TMapParser {
public:
    TMapParser() = default;
    TMapParser(const TMapParser&) = delete;
    TMapParser& operator=(const TMapParser&) = delete;

    // A column default or check expression, token by token.
    QString CvtForDefault(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo) const;
    // A whole view, procedure, function or trigger text; object names go
    // through MapNames (may be nullptr) and owners through ASchemaList.
    QString CvtSrcToTgtDef(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo, const TMapName* MapNames,
                           const QStringList& ASchemaList) const;
    // A SQL Server routine written for FromLevel, without what ToLevel lacks.
    QString RemoveFuncProcFeatures(const QString& Script, TObjStyle ObjStyle, TSQLServerVersion FromLevel,
                                   TSQLServerVersion ToLevel) const;
};
