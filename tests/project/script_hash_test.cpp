/*
 * Tests ScriptIntegrityHash, which digests a built-in prefix, the script text and a built-in
 * suffix into 64 lower-case hex digits. Blank scripts give an empty hash. The script is not
 * trimmed before it is hashed. The surrounding texts can be replaced for a test, and an empty
 * string restores the built-in ones. Characters missing from the single-byte code page are
 * replaced before hashing.
 */
#include "project/script_hash.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace script_hash_test {

namespace {

// Sets the hash's surrounding texts for one test and restores the built-in
// ones afterwards.
class ScriptHashTest : public ::testing::Test {
protected:
    // Passing an empty string restores each built-in text, so a later test sees the pinned values
    // again.
    void TearDown() override
    {
        SetScriptHashPrefix(QString());
        SetScriptHashSuffix(QString());
    }
};

} // namespace

TEST_F(ScriptHashTest, BlankScriptHasNoHash)
{
    // Text of only spaces, tabs and line breaks counts as blank and has no hash.
    EXPECT_TRUE(ScriptIntegrityHash(u"").isEmpty());
    EXPECT_TRUE(ScriptIntegrityHash(u" \t\r\n ").isEmpty());
}

TEST_F(ScriptHashTest, DigestsPrefixScriptAndSuffixUntrimmed)
{
    SetScriptHashPrefix(QStringLiteral("a"));
    SetScriptHashSuffix(QStringLiteral("c"));
    // Here the digest covers "a", "b" and "c" in that order.
    EXPECT_EQ(ScriptIntegrityHash(u"b"), QStringLiteral("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"));

    SetScriptHashPrefix(QStringLiteral("mess"));
    SetScriptHashSuffix(QStringLiteral("digest"));
    // The trailing space of "age " is part of the digested text, so trimming it would change the
    // value.
    EXPECT_EQ(ScriptIntegrityHash(u"age "),
              QStringLiteral("87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"));
}

TEST_F(ScriptHashTest, BuiltInTextsNeverChange)
{
    EXPECT_EQ(ScriptHashPrefix().size(), 4);
    EXPECT_EQ(ScriptHashSuffix().size(), 5);
    // Hashes stored in existing projects depend on this value.
    const std::string Pinned = "d3fcb3addcb664caf3477754aee336413f994ab94b455eb4354a7dbe50cc47a9";
    EXPECT_EQ(ScriptIntegrityHash(u"exec dbo.Nightly").toStdString(), Pinned);

    // Any other prefix changes the digest of the same script, and so would break every hash
    // already saved.
    SetScriptHashPrefix(QStringLiteral("WXYZ"));
    EXPECT_EQ(ScriptHashPrefix(), QStringLiteral("WXYZ"));
    EXPECT_NE(ScriptIntegrityHash(u"exec dbo.Nightly").toStdString(), Pinned);
    SetScriptHashPrefix(QString());
    EXPECT_EQ(ScriptHashPrefix().size(), 4);
}

TEST_F(ScriptHashTest, HashesTheSingleByteText)
{
    const QString hash = ScriptIntegrityHash(u"select '\u00e9'");
    EXPECT_EQ(hash.size(), 64);
    EXPECT_EQ(hash, hash.toLower());
    EXPECT_NE(hash, ScriptIntegrityHash(u"select 'e'"));
    // A leading space alone gives a different hash.
    EXPECT_NE(ScriptIntegrityHash(u"x"), ScriptIntegrityHash(u" x"));
    // Characters the code page lacks are hashed as "?".
    EXPECT_EQ(ScriptIntegrityHash(u"select '\u4e2d'"), ScriptIntegrityHash(u"select '?'"));
}

}  // namespace script_hash_test
