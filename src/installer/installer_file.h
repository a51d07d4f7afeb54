#pragma once

#include "installer/payload_trailer.h"

#include <QString>

// The self-extracting installer file: the configurator's executable (the
// head) runs as it is, with the payload and its trailer appended.

// Writes OutFile from the executable HeadFile and the staged install
// StageFolder: head, payload, trailer. OutFile is replaced only when all of
// it was written, and is made executable. False with Error set otherwise.
bool WriteInstallerFile(const QString& HeadFile, const QString& StageFolder, const QString& OutFile, QString& Error);

// Reads the trailer of the installer file FileName and checks it: the
// payload lies between the head and the trailer and its digest matches. False
// with Error set when the file carries no payload or a damaged one.
bool ReadInstallerTrailer(const QString& FileName, TPayloadTrailer& Trailer, QString& Error);
