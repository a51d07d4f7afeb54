#pragma once

#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"

#include <QDir>
#include <QString>

#include <memory>

#include <gtest/gtest.h>

// One project file as the scanner tests write it: each side's server, user
// and database; a schema view has no target.
struct TScanProjectSpec {
    QString Name = {};
    TProjectType Type = ptSchemaCompare;
    QString SourceServer = {};
    QString SourceDatabase = {};
    QString TargetServer = {};
    QString TargetDatabase = {};
    QString SourceUser = QStringLiteral("sa");
    QString TargetUser = QStringLiteral("sa");
};

inline std::unique_ptr<TBaseProject> MakeScanProject(const TScanProjectSpec& Spec)
{
    std::unique_ptr<TBaseProject> project;
    EXPECT_EQ(CreateProjectOfType(nullptr, Spec.Type, project), ProjectOpened);
    project->SetProjectName(Spec.Name);
    project->SetSourceType(QStringLiteral("TSQLConnection"));
    project->SourceConnection()->SetServerName(Spec.SourceServer);
    project->SourceConnection()->SetUserName(Spec.SourceUser);
    project->SourceConnection()->SetDatabase(Spec.SourceDatabase);
    if (auto* compare = dynamic_cast<TSchemaCompareProject*>(project.get())) {
        compare->SetTargetType(QStringLiteral("TSQLConnection"));
        compare->TargetConnection()->SetServerName(Spec.TargetServer);
        compare->TargetConnection()->SetUserName(Spec.TargetUser);
        compare->TargetConnection()->SetDatabase(Spec.TargetDatabase);
    }
    return project;
}

// Writes the project of Spec to Folder + FileName through the project file
// writer; the full file name.
inline QString WriteScanProject(const QString& Folder, const QString& FileName, const TScanProjectSpec& Spec)
{
    QDir().mkpath(Folder);
    std::unique_ptr<TBaseProject> project = MakeScanProject(Spec);
    const QString path = QDir(Folder).filePath(FileName);
    project->SetFullFileName(path);
    EXPECT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();
    return path;
}
