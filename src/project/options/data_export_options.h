#pragma once

#include "project/options/base_options.h"

#include <QString>

// How the rows of a data compare result are written to a delimited text
// file. The integer options index the value lists GetOptionsList answers.
class TBaseDataExportOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(int RowDelimiter MEMBER RowDelimiter)
    Q_PROPERTY(int ColumnDelimiter MEMBER ColumnDelimiter)
    Q_PROPERTY(int TextQualifier MEMBER TextQualifier)
    Q_PROPERTY(int OutputFormat MEMBER OutputFormat)
    Q_PROPERTY(QString NullAs MEMBER NullAs)
    Q_PROPERTY(bool AddTypeToHeader MEMBER AddTypeToHeader)

public:
    TBaseDataExportOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
    QString GetOptionsList(const QString& PropName) const override;

    // The texts written for the chosen entries; empty for an index outside
    // the list.
    QString GetRowDelimiterValue() const;
    QString GetColumnDelimiterValue() const;
    QString GetTextQualifierValue() const;

    int RowDelimiter = 0;
    int ColumnDelimiter = 0;
    int OutputFormat = 0;     // see TExportEncoding
    QString NullAs;           // "{empty}" writes an empty text
    int TextQualifier = 0;
    bool AddTypeToHeader = false;
};

void RegisterDataExportOptionsClasses();
