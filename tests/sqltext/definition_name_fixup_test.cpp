/*
 * Checks that TMapParser::DefinitionNameFixUp puts the new name in place of only the last name
 * part of a CREATE header. The schema prefix, the quote style and all text after the name are
 * kept, and lowercase headers and a leading line comment are handled. Text with no CREATE header,
 * and empty text, must come back unchanged.
 */
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace definition_name_fixup_test {

namespace {

struct FixUpCase {
    QString Script;
    QString Expected;
};

void PrintTo(const FixUpCase& Case, std::ostream* os)
{
    *os << '"' << Case.Script.toStdString() << '"';
}

class DefinitionNameFixUpTest : public ::testing::TestWithParam<FixUpCase> {};

TEST_P(DefinitionNameFixUpTest, ReplacesTheHeaderNameOnly)
{
    TMapParser parser;
    EXPECT_EQ(parser.DefinitionNameFixUp(GetParam().Script, QStringLiteral("NewName"), QStringLiteral("ignored")),
              GetParam().Expected);
}

// A name part may be bare, bracketed or double-quoted, and may end at a blank, a '(' or a comment.
// The body's own OldName in the first case must survive.
INSTANTIATE_TEST_SUITE_P(Headers, DefinitionNameFixUpTest, ::testing::Values(
    FixUpCase{"CREATE PROCEDURE dbo.OldName @p int AS select OldName from t",
              "CREATE PROCEDURE dbo.NewName @p int AS select OldName from t"},
    FixUpCase{"CREATE VIEW [dbo].[Old View] AS select 1", "CREATE VIEW [dbo].[NewName] AS select 1"},
    FixUpCase{"create function f(@a int) returns int", "create function NewName(@a int) returns int"},
    FixUpCase{"CREATE TRIGGER \"s\".\"Old\" ON t FOR INSERT AS", "CREATE TRIGGER \"s\".\"NewName\" ON t FOR INSERT AS"},
    FixUpCase{"-- lead\r\nCREATE VIEW v/*c*/AS select 1", "-- lead\r\nCREATE VIEW NewName/*c*/AS select 1"},
    FixUpCase{"select 1 from view_x", "select 1 from view_x"},
    FixUpCase{"", ""}));

} // namespace

}  // namespace definition_name_fixup_test
