/*
 * Tests the file name helpers: ReplaceFileNameChars swaps each forbidden character for a
 * replacement, and FindUnderscoredFileName maps a name with blanks to an existing underscored file
 * in a folder.
 */
#include "core/file_name_routines.h"

#include "core/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace file_name_routines_test {

TEST(FileNameRoutines, ReplacesEveryForbiddenCharacter)
{
    // Each of the eleven characters in the list is replaced, one occurrence at a time.
    EXPECT_EQ(ReplaceFileNameChars(u"a\\b<c>d:e\"f|g/h*i?j'k", u"_"), "a_b_c_d_e_f_g_h_i_j_k");
    // A replacement holding a later character of the list is replaced again.
    EXPECT_EQ(ReplaceFileNameChars(u"<", u"(*)"), "((*))");
    // A dot and a blank are allowed and stay as they are.
    EXPECT_EQ(ReplaceFileNameChars(u"a.b c", u"_"), "a.b c");
}

TEST(FileNameRoutines, FindsTheUnderscoredFileInFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(QDir(folder.path()).filePath("my_project.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(FindUnderscoredFileName("my project.xml", folder.path()), "my_project.xml");
    // Any folder part of the given name is ignored, and only the given folder is searched.
    EXPECT_EQ(FindUnderscoredFileName("/elsewhere/my project.xml", folder.path()), "my_project.xml");
    EXPECT_EQ(FindUnderscoredFileName("other file.xml", folder.path()), "");
    // A name without blanks comes back unchanged even though no such file exists.
    EXPECT_EQ(FindUnderscoredFileName("plain.xml", folder.path()), "plain.xml");
}

}  // namespace file_name_routines_test
