/*
 * Creates each generic definition class by its registered name, as readers and converters do. Each
 * one is checked for its object type, script position, script class and skip list. The skip list
 * is the shared base list plus a class-specific tail, so a change to TBaseObject's list moves
 * every case. Registering the classes again must leave the registry entries unchanged.
 */
#include "model/definition_classes.h"

#include "model/base_object.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace definition_classes_test {

namespace {

// The exact skip list of a plain TBaseObject. Its double space is part of the text that each class
// appends to.
const QString BaseObjectSkips = QStringLiteral(" Active, MappedTablespace,  ID, Modified,");

// What a new object of each generic class looks like, made by class name as
// readers and converters make it.
struct NewObjectCase {
    const char* ClassName;
    TObjectType ObjectType;
    int ScriptPosition;
    QString ScriptClass;
    QString OwnSkips;   // appended to the base object's skip list
};

void PrintTo(const NewObjectCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

class NewDefinitionTest : public ::testing::TestWithParam<NewObjectCase> {};

TEST_P(NewDefinitionTest, IsMadeByNameWithItsKindAndScriptPlace)
{
    // CreateInstance returns an owning TPersistent pointer. The dynamic_cast fails the test if the
    // name makes something other than a TBaseObject.
    const std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(GetParam().ClassName));
    const auto* object = dynamic_cast<const TBaseObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ObjectType(), GetParam().ObjectType);
    EXPECT_EQ(object->ObjectScriptPosition(), GetParam().ScriptPosition);
    EXPECT_EQ(object->ScriptClass(), GetParam().ScriptClass);
    EXPECT_EQ(object->NoCompareList(), BaseObjectSkips + GetParam().OwnSkips);
}

// Classes may share a position: TBaseUser and TRole are both 1. The XML schema collection expects
// an empty script class.
INSTANTIATE_TEST_SUITE_P(Classes, NewDefinitionTest, ::testing::Values(
    NewObjectCase{"TTrigger", otTrigger, 55, "TSQLSvrTriggerScript", " ParentID, "},
    NewObjectCase{"TStoredProcedure", otSP, 40, "TBaseScript", ""},
    NewObjectCase{"TUserFunction", otFunction, 10, "TBaseScript", ""},
    NewObjectCase{"TSynonym", otSynonym, 70, "TBaseScript", " ReferenceID, "},
    NewObjectCase{"TUDT", otUDT, 5, "TBaseScript", " Precision, Scale, RawSize, DefaultID, RuleID,"},
    NewObjectCase{"TBaseXMLSchemaCollection", otXMLSchemaCollection, 11, "", ""},
    NewObjectCase{"TCatalog", otCatalog, 2, "TSQLSvrCatalogScript", " Path, Principal, "},
    NewObjectCase{"TDatabaseProperties", otDB, 0, "TBaseScript", ""},
    NewObjectCase{"TBaseUser", otUser, 1, "TBaseScript", ""},
    NewObjectCase{"TRole", otRole, 1, "TBaseScript", " Password, Definition, "}));

} // namespace

// The registry entry for TPermission keeps its address after a second registration. FindClassName
// maps a name without its "T" prefix to the registered class.
TEST(DefinitionClasses, RegisteringAgainChangesNothing)
{
    const TClassInfo* before = TClassRegistry::Find(u"TPermission");
    ASSERT_NE(before, nullptr);
    RegisterDefinitionClasses();
    EXPECT_EQ(TClassRegistry::Find(u"TPermission"), before);
    EXPECT_EQ(FindClassName(QStringLiteral("ExtendedProperty")), "TExtendedProperty");
    EXPECT_EQ(FindClassName(QStringLiteral("Dependency")), "TDependency");
}

}  // namespace definition_classes_test
