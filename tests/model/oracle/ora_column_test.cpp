#include "model/oracle/ora_column.h"

#include "core/class_registry.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace ora_column_test {

namespace {

QStringList OwnPropertyNames()
{
    QStringList names;
    const TPropList& props = TClassRegistry::ClassOf(typeid(TOracleColumn)).Properties();
    const int inherited = static_cast<int>(TClassRegistry::ClassOf(typeid(TColumn)).Properties().size());
    for (size_t i = static_cast<size_t>(inherited); i < props.size(); ++i) {
        names << props[i].Name();
    }
    return names;
}

struct SizeCase {
    const char* DataType;
    int Precision;
    int Scale;
    int Raw;
    int Value;
    QString Size;
    int RawSize;
};

void PrintTo(const SizeCase& Case, std::ostream* os)
{
    *os << Case.DataType << " " << Case.Precision << "," << Case.Scale << " raw " << Case.Raw << " value "
        << Case.Value;
}

class OracleColumnSizeTest : public ::testing::TestWithParam<SizeCase> {};

struct ScriptableCase {
    const char* Name;
    std::function<void(TOracleColumn&)> Change;
    bool Scriptable;
};

void PrintTo(const ScriptableCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class OracleColumnScriptableTest : public ::testing::TestWithParam<ScriptableCase> {};

} // namespace

TEST(OracleColumnTest, StartsEmptyAndPublishesItsOwnPropertiesInOrder)
{
    const TOracleColumn column;
    EXPECT_EQ(column.Lob(), nullptr);
    EXPECT_EQ(column.VArray(), nullptr);
    EXPECT_EQ(column.Raw, 0);
    EXPECT_EQ(column.DataMapItem, nullptr);
    EXPECT_EQ(column.ObjectScriptPosition(), 31);
    EXPECT_EQ(OwnPropertyNames(),
              QStringList({"UDTOwner", "DefaultValue", "SizeType", "DataTypeMod", "VirtualColumn", "HiddenColumn",
                           "NestTable", "NestReturnType", "Substitutable", "SubsValue", "ConsTypeOwner",
                           "ConsTypeName", "ConsTypeOnly", "RowID", "Scoped", "ScopedOwner", "ScopedName", "Lob",
                           "VArray"}));
}

TEST_P(OracleColumnSizeTest, WritesTheSizeTextOfItsType)
{
    const SizeCase& c = GetParam();
    TOracleColumn column;
    column.DataType = QString::fromLatin1(c.DataType);
    column.Precision = c.Precision;
    column.Scale = c.Scale;
    column.Raw = c.Raw;
    const TPropInfo* rawSize = column.ClassType().FindProperty(u"RawSize");
    ASSERT_TRUE(rawSize->SetOrd(&column, c.Value));   // the converter and readers write it so
    EXPECT_EQ(column.Size(), c.Size);
    EXPECT_EQ(column.BaseSize(), column.Size());
    EXPECT_EQ(column.RawSize(), c.RawSize);
}

INSTANTIATE_TEST_SUITE_P(
    Types, OracleColumnSizeTest,
    ::testing::Values(SizeCase{"VARCHAR2", -1, -1, 0, 50, "50", 50}, SizeCase{"nchar", -1, -1, 0, 10, "10", 10},
                      SizeCase{"NUMBER", 10, 2, 0, 22, "10, 2", 22}, SizeCase{"NUMBER", -99, 0, 0, 22, "*, 0", 22},
                      SizeCase{"NUMBER", 10, -99, 0, 22, "10", 22}, SizeCase{"NUMBER", -99, -99, 0, 22, "", 22},
                      SizeCase{"FLOAT", 126, -99, 0, 22, "", 22}, SizeCase{"FLOAT", 63, -99, 0, 22, "63", 22},
                      SizeCase{"TIMESTAMP", -1, 6, 0, 11, "6", 11},
                      SizeCase{"timestamp with local time zone", -1, 3, 0, 11, "3", 11},
                      SizeCase{"RAW", -1, -1, 16, 50, "16", 16}, SizeCase{"raw", -1, -1, 0, 8, "8", 8},
                      SizeCase{"UROWID", -1, -1, 0, 4000, "", 4000}, SizeCase{"DATE", -1, -1, 0, 7, "", 7}));

TEST_P(OracleColumnScriptableTest, ScriptsOnlyPlainValueColumns)
{
    TOracleColumn column;
    column.DataType = QStringLiteral("VARCHAR2");
    GetParam().Change(column);
    EXPECT_EQ(column.ColIsDataScriptable(), GetParam().Scriptable);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OracleColumnScriptableTest,
    ::testing::Values(
        ScriptableCase{"plain", [](TOracleColumn&) {}, true},
        ScriptableCase{"substitutable", [](TOracleColumn& c) { c.SubsValue = QStringLiteral("Y"); }, true},
        ScriptableCase{"bfile", [](TOracleColumn& c) { c.DataType = QStringLiteral("bfile"); }, false},
        ScriptableCase{"hidden", [](TOracleColumn& c) { c.HiddenColumn = true; }, false},
        ScriptableCase{"varray", [](TOracleColumn& c) { c.SetVArray(new TOracleVArray); }, false},
        ScriptableCase{"not substitutable", [](TOracleColumn& c) { c.SubsValue = QStringLiteral(" N "); }, false},
        ScriptableCase{"scoped", [](TOracleColumn& c) { c.ScopedName = QStringLiteral("EMP"); }, false},
        ScriptableCase{"nested", [](TOracleColumn& c) { c.NestTable = QStringLiteral("NT"); }, false},
        ScriptableCase{"object", [](TOracleColumn& c) { c.UDTOwner = QStringLiteral("HR"); }, false}));

TEST(OracleColumnTest, StorageSettersTakeOwnershipAndReplace)
{
    TOracleColumn column;
    column.SetLob(new TOracle8Lob);
    column.SetLob(column.Lob());   // handing back its own object keeps it
    ASSERT_NE(column.Lob(), nullptr);
    const TPropInfo* lob = column.ClassType().FindProperty(u"Lob");
    ASSERT_TRUE(lob->SetObject(&column, std::make_unique<TOracle11Lob>()));
    EXPECT_NE(dynamic_cast<TOracle11Lob*>(column.Lob()), nullptr);
    EXPECT_FALSE(lob->SetObject(&column, std::make_unique<TOracleVArray>()));   // not a LOB: refused
    EXPECT_NE(column.Lob(), nullptr);
    column.SetLob(nullptr);
    EXPECT_EQ(column.Lob(), nullptr);
}

TEST(OracleColumnTest, SortsVisibleColumnsByPositionThenHiddenOnesByName)
{
    TOracleColumn hiddenB;
    hiddenB.HiddenColumn = true;
    hiddenB.SetColName(QStringLiteral("b_sys"));
    hiddenB.SetColPos(9);
    TOracleColumn hiddenA;
    hiddenA.HiddenColumn = true;
    hiddenA.SetColName(QStringLiteral("A_SYS"));
    TOracleColumn first;
    first.SetColName(QStringLiteral("Z"));
    first.SetColPos(1);
    TOracleColumn second;
    second.SetColPos(2);
    TColumn generic;
    generic.SetColPos(5);

    EXPECT_GT(TOracleColumn::SortColumn(&hiddenB, &hiddenA), 0);
    EXPECT_LT(TOracleColumn::SortColumn(&hiddenA, &hiddenB), 0);
    EXPECT_GT(TOracleColumn::SortColumn(&hiddenA, &first), 0);
    EXPECT_LT(TOracleColumn::SortColumn(&first, &hiddenA), 0);   // the same order from either side
    EXPECT_LT(TOracleColumn::SortColumn(&first, &second), 0);
    EXPECT_EQ(TOracleColumn::SortColumn(&second, &second), 0);
    EXPECT_GT(TOracleColumn::SortColumn(&first, &generic), 0);   // another class counts as position 0
}

}  // namespace ora_column_test
