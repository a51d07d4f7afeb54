#include "sqltext/map_parser.h"

QString TMapParser::CvtForDefault(const QString& Script, TCvtType, TCvtType) const
{
    return Script;
}

QString TMapParser::CvtSrcToTgtDef(const QString& Script, TCvtType, TCvtType, const TMapName*,
                                   const QStringList&) const
{
    return Script;
}

QString TMapParser::RemoveFuncProcFeatures(const QString& Script, TObjStyle, TSQLServerVersion,
                                           TSQLServerVersion) const
{
    return Script;
}
