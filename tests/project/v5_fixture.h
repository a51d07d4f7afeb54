#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Writes small version-5 project files into a temporary folder.
class TV5FileFixture : public ::testing::Test {
protected:
    // The file Name in the temporary folder holding Text exactly.
    QString WriteRaw(const QString& Name, const QByteArray& Text)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    }
    // A project file whose root holds Body.
    QString WriteProject(const QString& Name, const QString& Body)
    {
        return WriteRaw(Name, (QStringLiteral("<?xml version=\"1.0\"?>\n<Project>") + Body + QStringLiteral("</Project>"))
                                  .toUtf8());
    }
    QString Folder() const { return FDir.path(); }

    QTemporaryDir FDir;
};
