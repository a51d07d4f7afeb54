/*
 * Tests for TBaseObject: its name forms (display, quoted, Ora and sort forms), OraID, the
 * OnWantOwner hook and how its failures are reported through OwnerAlerts, TransStr, Assign,
 * GenPassword and the lazily built map parser. Objects come from the Named helper. TOraSample
 * serves as a source class for TransStr, and TOwnerSample carries list, pointer and numeric
 * properties for the Assign checks. Both sample classes are registered once per suite.
 */
#include "model/base_object.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace base_object_test {

namespace {

// Stands for an Oracle source class in conversions.
class TOraSample : public TBaseObject {
    Q_GADGET
};

// A model object with a list and a nested object, which Assign must leave.
class TOwnerSample : public TBaseObject {
    // Items and Nested are object-valued properties, while Ratio and Total are plain numbers.
    // Assign is expected to copy the numbers only.
    Q_GADGET
    Q_PROPERTY(TBaseList* Items READ Items WRITE SetItems)
    Q_PROPERTY(TBaseObject* Nested READ Nested WRITE SetNested)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(qint64 Total MEMBER FTotal)

public:
    // Starts with its own list, so a test can check that Assign keeps that same list instead of
    // replacing it.
    TOwnerSample() : FItems(std::make_unique<TBaseList>()) {}
    TBaseList* Items() const { return FItems.get(); }
    void SetItems(TBaseList* Value) { FItems.reset(Value); }
    TBaseObject* Nested() const { return FNested.get(); }
    void SetNested(TBaseObject* Value) { FNested.reset(Value); }

    std::unique_ptr<TBaseList> FItems;
    std::unique_ptr<TBaseObject> FNested;
    double FRatio = 0;
    qint64 FTotal = 0;
};

class BaseObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterClass<TOraSample>();
        RegisterClass<TOwnerSample>();
    }

    static std::unique_ptr<TBaseObject> Named(const QString& AOwner, const QString& AName)
    {
        auto obj = std::make_unique<TBaseObject>();
        obj->SetOwner(AOwner);
        obj->SetName(AName);
        return obj;
    }
};

} // namespace

struct NameFormCase {
    QString Owner;
    QString Name;
    QString Display;
    QString OraQuoted;
};

void PrintTo(const NameFormCase& Case, std::ostream* os)
{
    *os << '[' << Case.Owner.toStdString() << "].[" << Case.Name.toStdString() << ']';
}

class NameFormTest : public BaseObjectTest, public ::testing::WithParamInterface<NameFormCase> {};

TEST_P(NameFormTest, BuildsDisplayAndQuotedNames)
{
    const auto obj = Named(GetParam().Owner, GetParam().Name);
    EXPECT_EQ(obj->DisplayName(), GetParam().Display);
    EXPECT_EQ(obj->RawDisplayName(), GetParam().Display);
    EXPECT_EQ(obj->OraQuotedName(), GetParam().OraQuoted);
}

INSTANTIATE_TEST_SUITE_P(Names, NameFormTest, ::testing::Values(
    NameFormCase{"dbo", "T1", "dbo.T1", "\"dbo\".\"T1\""},
    NameFormCase{"   ", " T1 ", "T1", "\"   \".\" T1 \""},
    NameFormCase{"", "T1", "T1", "\"T1\""},
    NameFormCase{"HR", "\"Emp\"", "HR.\"Emp\"", "\"HR\".\"Emp\""},
    NameFormCase{" HR", "Emp ", " HR.Emp ", "\" HR\".\"Emp \""}));

TEST_F(BaseObjectTest, OraNameAndCleanOwnerDropQuotesOnlyWhenQuoted)
{
    // OraName drops the quotes only from a name that starts quoted: "Emp""Name" gives EmpName,
    // while Emp"X" is kept as given. CleanOwner strips quotes only once UseOraName is set.
    auto obj = Named(QStringLiteral("\"hr\""), QStringLiteral("\"Emp\"\"Name\""));
    EXPECT_EQ(obj->OraName(), "EmpName");
    EXPECT_EQ(obj->CleanOwner(), "\"hr\"");
    obj->UseOraName = true;
    EXPECT_EQ(obj->CleanOwner(), "hr");
    EXPECT_EQ(obj->SortName(), "EmpName");
    EXPECT_EQ(obj->SortOWner(), "\"hr\"");
    // SortValue is SortName, a space, then SortOWner. With UseOraName set, SortName uses the
    // unquoted OraName, but the owner keeps its quotes.
    EXPECT_EQ(obj->SortValue(), "EmpName \"hr\"");

    obj->SetName(QStringLiteral("Emp\"X\""));
    EXPECT_EQ(obj->OraName(), "Emp\"X\"");
}

TEST_F(BaseObjectTest, SortFormsFollowOracleNaming)
{
    const auto obj = Named(QStringLiteral("dbo"), QStringLiteral("\"T1\""));
    // Without UseOraName, the sort forms keep the name's quotes.
    EXPECT_EQ(obj->SortName(), "\"T1\"");
    EXPECT_EQ(obj->SortValue(), "\"T1\" dbo");
}

// Expected values: the reference lookup3 hashlittle, initval 0, over the
// UTF-16LE bytes of "HR"."EMP" and of "HR"."DEPT".
TEST_F(BaseObjectTest, OraIDHashesTheUpperCasedQuotedName)
{
    const auto emp = Named(QStringLiteral("hr"), QStringLiteral("Emp"));
    // hr/Emp and HR/"EMP" must hash alike: both become the same upper-cased quoted name before
    // hashing.
    const auto same = Named(QStringLiteral("HR"), QStringLiteral("\"EMP\""));
    const auto dept = Named(QStringLiteral("HR"), QStringLiteral("DEPT"));
    EXPECT_EQ(static_cast<quint32>(emp->OraID()), 0x60c03abfu);
    EXPECT_EQ(static_cast<quint32>(same->OraID()), 0x60c03abfu);
    EXPECT_EQ(static_cast<quint32>(dept->OraID()), 0xd6c84cbeu);
}

TEST_F(BaseObjectTest, OwnerAccessorLetsTheHandlerRewriteTheStoredOwner)
{
    auto obj = Named(QStringLiteral("dbo"), QStringLiteral("T1"));
    obj->IsTgt = true;
    bool sawTarget = false;
    // The handler may rewrite the owner through the reference and is told whether the object is a
    // target. Owner, SortOWner and DisplayName all read the rewritten value.
    obj->OnWantOwner = [&](TPersistent* Sender, QString& AOwner, bool IsTgt) {
        EXPECT_EQ(Sender, obj.get());
        sawTarget = IsTgt;
        AOwner = QStringLiteral("sales");
    };
    EXPECT_EQ(obj->Owner(), "sales");
    EXPECT_TRUE(sawTarget);
    EXPECT_EQ(obj->SortOWner(), "sales");
    EXPECT_EQ(obj->DisplayName(), "sales.T1");
}

TEST_F(BaseObjectTest, AFailingOwnerHandlerKeepsTheStoredOwnerAndLeavesAnAlertNamingObjectAndError)
{
    auto obj = Named(QStringLiteral("dbo"), QStringLiteral("T1"));
    obj->OnWantOwner = [](TPersistent*, QString&, bool) { throw std::runtime_error("lost connection"); };
    TAlertList alerts;
    // With an alert list attached, a throwing handler is absorbed. Owner returns the stored "dbo",
    // and one alert carries both the object name and the error text.
    obj->OwnerAlerts = &alerts;
    EXPECT_EQ(obj->Owner(), "dbo");
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_TRUE(alerts.Items(0)->Msg.contains(QStringLiteral("T1")));
    EXPECT_TRUE(alerts.Items(0)->Msg.contains(QStringLiteral("lost connection")));
}

TEST_F(BaseObjectTest, AFailingOwnerHandlerWithNowhereToRecordItSurfaces)
{
    auto obj = Named(QStringLiteral("dbo"), QStringLiteral("T1"));
    obj->OnWantOwner = [](TPersistent*, QString&, bool) { throw std::runtime_error("lost connection"); };
    // Without an alert list, the handler's exception reaches the caller.
    EXPECT_THROW(obj->Owner(), std::runtime_error);
}

struct TransStrCase {
    QString PropName;
    bool FromOracle;
    QString Expected;
};

void PrintTo(const TransStrCase& Case, std::ostream* os)
{
    *os << Case.PropName.toStdString() << (Case.FromOracle ? " from Oracle" : " from other");
}

class TransStrTest : public BaseObjectTest, public ::testing::WithParamInterface<TransStrCase> {};

TEST_P(TransStrTest, DropsQuotesOfOracleNamesOnly)
{
    TBaseObject target;
    const TOraSample oracle;
    const TBaseObject other;
    const TPersistent* source = GetParam().FromOracle ? static_cast<const TPersistent*>(&oracle) : &other;
    TDataMapList map;
    EXPECT_EQ(target.TransStr(QStringLiteral("\"Emp\""), GetParam().PropName, source, &map), GetParam().Expected);
    EXPECT_EQ(target.FunctionMapList(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Props, TransStrTest, ::testing::Values(
    TransStrCase{"Name", true, "Emp"},
    TransStrCase{"name", true, "\"Emp\""},
    TransStrCase{"Owner", true, "\"Emp\""},
    TransStrCase{"Name", false, "\"Emp\""}));

TEST_F(BaseObjectTest, AssignCopiesSimplePropertiesOnly)
{
    TOwnerSample source;
    source.SetID(12);
    source.SetName(QStringLiteral("T1"));
    source.SetOwner(QStringLiteral("dbo"));
    source.SetObjectType(otView);
    source.SetSystemObject(true);
    source.SetModified(TDateTime{45000.5});
    source.FRatio = 0.25;
    source.FTotal = 1LL << 40;
    source.Items()->Add(std::make_unique<TBaseObject>());
    source.SetNested(new TBaseObject);
    // Hidden is set on the source so the check below can show that Assign does not copy it.
    source.Hidden = true;

    TOwnerSample target;
    TBaseList* targetItems = target.Items();
    target.Assign(&source);
    EXPECT_EQ(target.ID(), 12);
    EXPECT_EQ(target.DisplayName(), "dbo.T1");
    EXPECT_EQ(target.ObjectType(), otView);
    EXPECT_TRUE(target.SystemObject());
    EXPECT_EQ(target.Modified(), TDateTime{45000.5});
    EXPECT_EQ(target.FRatio, 0.25);
    EXPECT_EQ(target.FTotal, 1LL << 40);
    // Assign keeps the target's own list object, leaves it empty, and leaves Nested null. Only
    // scalar properties cross over.
    EXPECT_EQ(target.Items(), targetItems);
    EXPECT_EQ(target.Items()->Count(), 0);
    EXPECT_EQ(target.Nested(), nullptr);
    EXPECT_FALSE(target.Hidden);
}

TEST_F(BaseObjectTest, AssignIntoADescendantCopiesTheSharedProperties)
{
    TBaseObject source;
    source.SetName(QStringLiteral("T1"));
    TOwnerSample target;
    target.FRatio = 3;
    target.Assign(&source);
    EXPECT_EQ(target.Name(), "T1");
    // Only the properties the source class has are copied. The target's own FRatio keeps its 3.
    EXPECT_EQ(target.FRatio, 3);
}

TEST_F(BaseObjectTest, GeneratedPasswordsHaveTheFormAndDiffer)
{
    const QString first = TBaseObject::GenPassword();
    ASSERT_EQ(first.size(), 11);
    EXPECT_TRUE(first.startsWith('@'));
    QSet<QString> seen{first};
    for (int i = 0; i < 50; ++i) {
        const QString password = TBaseObject::GenPassword();
        ASSERT_EQ(password.size(), 11);
        for (const QChar ch : password) {
            // Each password is 11 characters, starts with '@', and uses only digits, ':', '@' and
            // ASCII letters. 51 calls giving 51 distinct values show that the passwords vary.
            EXPECT_TRUE(ch.isDigit() || ch == ':' || ch == '@' || (ch.unicode() < 128 && ch.isLetter()))
                << password.toStdString();
        }
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 51);
}

TEST_F(BaseObjectTest, MakesItsMapParserOnceOnFirstUse)
{
    const TBaseObject obj;
    // Built on the first call, even on a const object, and the same parser is returned from then
    // on.
    TMapParser* parser = obj.MapParser();
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(obj.MapParser(), parser);
    EXPECT_EQ(obj.IDAsStr(), "0");
}

}  // namespace base_object_test

#include "base_object_test.moc"
