/*
 * Tests for how TFuncParamItem::SetValue splits one parameter declaration into name, type,
 * direction and default. They also check how TFuncParams writes its items back out in SQL Server,
 * MySQL and Oracle form, with types optionally mapped through a TDataMapList.
 */
#include "sqltext/func_params.h"

#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

namespace func_params_test {

TEST(FuncParams, ReadsASqlServerOutputParameterWithDefault)
{
    TFuncParams params;
    TFuncParamItem& item = params.Add();
    // The "@" is taken off the name and recorded in HasAt, OUTPUT is kept as " OUT", and the
    // default keeps the blanks on either side of it.
    item.SetValue(QStringLiteral("@Name nvarchar(50) = N'x' OUTPUT"));
    EXPECT_FALSE(item.Ignore);
    EXPECT_TRUE(item.HasAt);
    EXPECT_EQ(item.PName, "Name");
    EXPECT_EQ(item.PType(), "nvarchar(50)");
    EXPECT_EQ(item.PStyle, " OUT");
    EXPECT_EQ(item.PDefault, " = N'x' ");
    EXPECT_EQ(params.ExportAsSQLSvr(false), "(@Name nvarchar(50) = N'x' OUT)");
}

TEST(FuncParams, ReadsAMySqlParameterStyle)
{
    TFuncParams params;
    // With CvtFrom set to ctMySQL, a direction word in front of the name is read as the style.
    params.CvtFrom = ctMySQL;
    TFuncParamItem& item = params.Add();
    item.SetValue(QStringLiteral("INOUT qty INT"));
    EXPECT_EQ(item.PStyle, "INOUT");
    EXPECT_EQ(item.PName, "qty");
    EXPECT_EQ(item.PType(), "INT");
}

TEST(FuncParams, ExportsEachDialectsForm)
{
    TFuncParams params;
    params.CvtFrom = ctMySQL;
    params.Add().SetValue(QStringLiteral("IN a INT"));
    params.Add().SetValue(QStringLiteral("OUT b INT"));
    // With true the list has no parentheses and starts with a blank. IN is dropped in all three
    // forms, while OUT goes after the type for SQL Server, before the name for MySQL, and between
    // name and type for Oracle.
    EXPECT_EQ(params.ExportAsSQLSvr(true), " @a INT,@b INT OUT");
    EXPECT_EQ(params.ExportAsMySQL(), "(a INT,OUT b INT)");
    EXPECT_EQ(params.ExportAsOracle(), "(a INT,b OUT INT)");
}

TEST(FuncParams, SkipsEmptyDeclarationsWithoutALeadingComma)
{
    TFuncParams params;
    // A declaration of blanks only is marked Ignore, so the export adds no comma for it.
    params.Add().SetValue(QStringLiteral("   "));
    params.Add().SetValue(QStringLiteral("\r\n@b int"));
    EXPECT_TRUE(params.GetItem(0).Ignore);
    EXPECT_TRUE(params.GetItem(1).StartCRLF);
    // The leading CRLF is kept in front of the name when it is exported.
    EXPECT_EQ(params.ExportAsSQLSvr(false), "(\r\n@b int)");
}

TEST(FuncParams, MapsTypesThroughTheDataTypeMap)
{
    TDataMapList map;
    map.MapfromResource(QString(), fmtSSMY);
    TFuncParams params;
    params.DataMapList = &map;
    params.Add().SetValue(QStringLiteral("@p [nvarchar](max)"));
    params.Add().SetValue(QStringLiteral("@flag"));
    EXPECT_EQ(params.GetItem(0).PType(), "longtext");
    EXPECT_EQ(params.GetItem(1).PName, "flag");
    // [nvarchar](max) maps to longtext, "@" names become "at_" names, and a parameter with no type
    // is written with a trailing blank.
    EXPECT_EQ(params.ExportAsMySQL(), "(at_p longtext,at_flag )");
}

}  // namespace func_params_test
