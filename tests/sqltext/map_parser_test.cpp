#include "sqltext/map_parser.h"

#include "sqltext/map_name.h"

#include <gtest/gtest.h>

// The rewrites keep the text as it is until the dialect rules are in place;
// the model stores whatever they return.
TEST(MapParser, RewritesKeepTheTextForNow)
{
    const TMapParser parser;
    const TMapName names;
    const QString text = QStringLiteral("select getdate() from t");
    EXPECT_EQ(parser.CvtForDefault(text, ctMySQL, ctSqlSvr), text);
    EXPECT_EQ(parser.CvtSrcToTgtDef(text, ctOracle, ctSqlSvr, &names, {"HR"}), text);
    EXPECT_EQ(parser.RemoveFuncProcFeatures(text, osProc, sv19, sv8), text);
}
