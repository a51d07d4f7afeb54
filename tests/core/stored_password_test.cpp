/*
 * Tests encoding passwords for storage and decoding them. Stored forms start with '!' and avoid
 * the characters m, o, v and 0. Values without the mark decode as themselves, and forms no
 * password could give decode to a marked unreadable value that encodes back unchanged. The working
 * key can be replaced and reset to its default; stability, damaged input and use from several
 * threads are checked as well.
 */
#include "core/stored_password.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

namespace stored_password_test {

namespace {

// Passwords of every length in a range, mixing ASCII, Latin-1 and
// characters far outside the single-byte range.
QString SamplePassword(int Length)
{
    // pool[i] takes single UTF-16 units, so the emoji's two halves turn up apart and passwords
    // also hold lone surrogates.
    static const QString pool = QStringLiteral("aZ9!\"'&<> \u00e9\u00ff\u0416\u4e2d\u20ac\U0001F600");
    QString password;
    for (int i = 0; password.size() < Length; ++i) {
        // The stride of 7 and the offset Length vary which units each length draws.
        password += pool[(i * 7 + Length) % pool.size()];
    }
    return password.left(Length);
}

} // namespace

TEST(StoredPassword, RoundTripsOneToTwoHundredCharacters)
{
    for (int length = 1; length <= 200; ++length) {
        const QString password = SamplePassword(length);
        const QString stored = EncodeStoredPassword(password);
        ASSERT_TRUE(stored.startsWith(u'!')) << length;
        // Each QChar carries 16 bits and each stored character 5, so n units take (16n + 4) / 5
        // characters after the mark: for 3 units, 52 / 5 = 10, plus 1 gives 11.
        EXPECT_EQ(stored.size(), 1 + (16 * length + 4) / 5) << length;
        for (const QChar c : QStringView(u"mov0")) {
            EXPECT_FALSE(stored.contains(c)) << length;
        }
        EXPECT_NE(stored.mid(1), password);
        EXPECT_EQ(DecodeStoredPassword(stored), password) << length;
    }
}

TEST(StoredPassword, ShortPasswordsHaveTheirFixedLengths)
{
    // One unit gives 1 + 20 / 5 = 5 characters; two give 1 + 36 / 5 = 8.
    EXPECT_EQ(EncodeStoredPassword(u"x").size(), 5);
    EXPECT_EQ(EncodeStoredPassword(u"xy").size(), 8);
}

TEST(StoredPassword, EncodingIsStable)
{
    EXPECT_EQ(EncodeStoredPassword(u"secret"), EncodeStoredPassword(u"secret"));
    EXPECT_NE(EncodeStoredPassword(u"secret"), EncodeStoredPassword(u"secreT"));
}

struct PassThroughCase {
    QString Stored;
    QString Decoded;
};

void PrintTo(const PassThroughCase& Case, std::ostream* os)
{
    PrintTo(Case.Stored, os);
}

class DecodeStoredPasswordTest : public ::testing::TestWithParam<PassThroughCase> {};

TEST_P(DecodeStoredPasswordTest, LeavesPlainValuesAlone)
{
    EXPECT_EQ(DecodeStoredPassword(GetParam().Stored), GetParam().Decoded);
}

INSTANTIATE_TEST_SUITE_P(Values, DecodeStoredPasswordTest, ::testing::Values(
    PassThroughCase{"", ""},
    PassThroughCase{"plain", "plain"},
    PassThroughCase{" !lead", " !lead"}));

TEST(StoredPassword, EmptyPasswordStoresEmpty)
{
    EXPECT_EQ(EncodeStoredPassword(u""), "");
}

TEST(StoredPassword, DamagedStoredFormDecodesWithoutError)
{
    QString stored = EncodeStoredPassword(u"password");
    // Swaps the character at position 3 for a different letter.
    stored[3] = stored[3] == u'a' ? u'b' : u'a';
    // A changed character yields a different password rather than an error.
    EXPECT_NE(DecodeStoredPassword(stored), "password");
    EXPECT_NO_THROW(DecodeStoredPassword(u"!9"));
    // The first five characters, the mark plus four for 16 bits, decode to the first unit alone.
    EXPECT_EQ(DecodeStoredPassword(EncodeStoredPassword(u"password").left(5)), "p");
}

// Stored forms that no password gives: the decoded value is marked
// unreadable instead of being an empty or cut password that a login would
// send, and storing it again gives back the form as it was.
class UnreadableStoredPasswordTest : public ::testing::TestWithParam<QString> {};

TEST_P(UnreadableStoredPasswordTest, IsMarkedAndStoredBackUnchanged)
{
    const QString decoded = DecodeStoredPassword(GetParam());
    EXPECT_TRUE(IsUnreadableStoredPassword(decoded));
    EXPECT_EQ(EncodeStoredPassword(decoded), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Forms, UnreadableStoredPasswordTest, ::testing::Values(
    QStringLiteral("!"),                              // no cipher text
    QStringLiteral("!m0v"),                           // no character of the alphabet
    QStringLiteral("!9"),                             // too short for one character
    EncodeStoredPassword(u"password").left(4),        // cut within a character
    EncodeStoredPassword(u"password") + QStringLiteral("0"), // a character outside the alphabet
    EncodeStoredPassword(u"pass").left(8) + QStringLiteral("abcd"))); // a length no password gives

TEST(StoredPassword, ReadablePasswordsAreNotMarked)
{
    EXPECT_FALSE(IsUnreadableStoredPassword(DecodeStoredPassword(EncodeStoredPassword(u"tiger"))));
    EXPECT_FALSE(IsUnreadableStoredPassword(u"plain"));
    EXPECT_FALSE(IsUnreadableStoredPassword(u""));
}

// The key is process-wide. Setting an empty string brings back the default, which later tests
// encode with.
TEST(StoredPassword, WorkingKeyCanBeSetAndFallsBackToTheDefault)
{
    const QString defaultKey = StoredPasswordKey();
    EXPECT_EQ(defaultKey.size(), 23);
    const QString stored = EncodeStoredPassword(u"sa-password");

    SetStoredPasswordKey("another working key");
    EXPECT_EQ(StoredPasswordKey(), "another working key");
    EXPECT_NE(EncodeStoredPassword(u"sa-password"), stored);
    EXPECT_NE(DecodeStoredPassword(stored), "sa-password");

    SetStoredPasswordKey(QString());
    EXPECT_EQ(StoredPasswordKey(), defaultKey);
    EXPECT_EQ(DecodeStoredPassword(stored), "sa-password");
}

TEST(StoredPassword, RunsOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own failure slot, so the counts need no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 1; i <= 50; ++i) {
                const QString password = SamplePassword(i + t);
                if (DecodeStoredPassword(EncodeStoredPassword(password)) != password) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace stored_password_test
