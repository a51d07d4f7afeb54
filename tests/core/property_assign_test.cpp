/*
 * Checks that AssignPublishedProperties copies a source's published values into the target's
 * properties of the same name. The two sample classes differ in type, writability and stored-ness
 * for some shared names. Each target field starts at a value that shows whether it was written.
 */
#include "core/property_assign.h"

#include "core/class_registry.h"
#include "core/date_time.h"

#include <gtest/gtest.h>

namespace property_assign_test {

namespace {

class TSourceSample : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Size MEMBER FSize)
    Q_PROPERTY(QByteArray Code MEMBER FCode)
    Q_PROPERTY(TDateTime When MEMBER FWhen)
    Q_PROPERTY(int Hidden MEMBER FHidden STORED false)
    Q_PROPERTY(int Guarded MEMBER FGuarded)
    Q_CLASSINFO("stored:Guarded", "IsGuardedStored")
    Q_PROPERTY(QVariant Extra MEMBER FExtra)

public:
    // The stored:Guarded class info names this method as the test of whether Guarded counts as
    // stored. It is true only for a positive value, so the default 0 leaves Guarded unstored.
    Q_INVOKABLE bool IsGuardedStored() const { return FGuarded > 0; }

    QString FName = QStringLiteral("src");
    int FSize = 5;
    QByteArray FCode = "\xe9";
    TDateTime FWhen{2.5};
    int FHidden = 9;
    int FGuarded = 0;
    QVariant FExtra = 1;
};

// Shares some names with the source, one of them with another type, and
// has a read-only one.
class TTargetSample : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString Size MEMBER FSize)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QByteArray Code MEMBER FCode)
    Q_PROPERTY(TDateTime When MEMBER FWhen)
    Q_PROPERTY(int Hidden MEMBER FHidden)
    Q_PROPERTY(int Guarded MEMBER FGuarded)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)

public:
    QString Name() const { return FName; }

    QString FSize = QStringLiteral("keep");
    QString FName = QStringLiteral("keep");
    QByteArray FCode;
    TDateTime FWhen;
    int FHidden = 0;
    int FGuarded = -1;
    QVariant FExtra;
};

class PropertyAssignTest : public ::testing::Test {
protected:
    // Registers both sample classes once, before any test in the suite runs.
    static void SetUpTestSuite()
    {
        RegisterClass<TSourceSample>();
        RegisterClass<TTargetSample>();
    }
};

} // namespace

// Extra holds 1 in the source, yet the target is expected to stay invalid, so this QVariant
// property is not copied.
TEST_F(PropertyAssignTest, CopiesStoredValuesOfTheSameNameAndKind)
{
    const TSourceSample source;
    TTargetSample target;
    AssignPublishedProperties(source, target);
    EXPECT_EQ(target.FCode, QByteArray("\xe9"));
    EXPECT_EQ(target.FWhen, TDateTime{2.5});
    EXPECT_EQ(target.FSize, "keep");     // another kind
    EXPECT_EQ(target.FName, "keep");     // no setter
    EXPECT_EQ(target.FHidden, 0);        // never stored
    EXPECT_EQ(target.FGuarded, -1);      // not stored for this source
    EXPECT_FALSE(target.FExtra.isValid());
}

// With Guarded at 4 the predicate returns true and the value is copied across.
TEST_F(PropertyAssignTest, FollowsTheSourcesStoredPredicate)
{
    TSourceSample source;
    source.FGuarded = 4;
    TTargetSample target;
    AssignPublishedProperties(source, target);
    EXPECT_EQ(target.FGuarded, 4);
}

}  // namespace property_assign_test

#include "property_assign_test.moc"
