#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A small staged install, as `cmake --install` writes one: an executable, a
// name with blanks, an empty file and a nested folder.
struct TStagedFile {
    QString Path;
    QByteArray Content;
    int Mode;
};

class TPayloadStageFixture {
public:
    TPayloadStageFixture();

    bool IsValid() const { return FValid; }
    QString Folder() const { return FStage.path(); }
    // The staged files, sorted by path.
    const QList<TStagedFile>& Files() const { return FFiles; }
    // A file outside the stage, for heads and outputs.
    QString ScratchPath(const QString& Name) const;

    // Writes one more file into the stage.
    bool AddFile(const TStagedFile& File);

private:
    QTemporaryDir FStage;
    QTemporaryDir FScratch;
    QList<TStagedFile> FFiles;
    bool FValid = false;
};

QByteArray Sha256Hex(const QByteArray& Bytes);
QByteArray ReadWholeFile(const QString& FileName);
bool WriteWholeFile(const QString& FileName, const QByteArray& Bytes);
