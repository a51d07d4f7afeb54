/*
 * Declares a reflection test object with six int, string, bool and double properties, each bound
 * through Q_GADGET declarations directly to a public field with a fixed default value.
 */
#pragma once

#include "core/persistent.h"

#include <QString>

// A typical model object: a handful of ordinal and text properties.
class TBenchObject : public TPersistent {
    Q_GADGET
    Q_PROPERTY(int ID MEMBER FID)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Owner MEMBER FOwner)
    Q_PROPERTY(bool SystemObject MEMBER FSystemObject)
    Q_PROPERTY(double Modified MEMBER FModified)
    Q_PROPERTY(QString Definition MEMBER FDefinition)

public:
    int FID = 1;
    QString FName = QStringLiteral("Customers");
    QString FOwner = QStringLiteral("dbo");
    bool FSystemObject = false;
    double FModified = 45000.5;
    QString FDefinition = QStringLiteral("CREATE VIEW dbo.Customers AS SELECT 1 AS One");
};
