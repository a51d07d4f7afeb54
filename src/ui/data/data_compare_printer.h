#pragma once

#include "ui/data/base_print.h"

#include <QString>

#include <functional>
#include <memory>

class QFile;
class TDataCmpModel;
class TDC_Result;
class TProjectListItem;

// Writes the detail pages of a data compare report: one page per table
// pair, listing the pair's rows with the cell texts, captions, sides and
// difference marks the row compare view shows (its row model, not a window,
// reads them, with every value whole). A page is UTF-16 little endian with
// a byte-order mark and goes to its file piece by piece, so that a pair of
// any size is never held in memory whole. Every name and value is encoded.
class TDataComparePrinter : public TDataDetailWriter {
public:
    // Item's run project is the data compare project; not owned.
    explicit TDataComparePrinter(TProjectListItem* Item);
    ~TDataComparePrinter() override;

    // The text of "Generated on"; the current time unless set.
    void SetGeneratedOn(std::function<QString()> Value) { FGeneratedOn = std::move(Value); }

    // The page head is the template up to "{%INDEX%}"; a template whose
    // ending differs from the built-in one keeps that ending as the foot.
    void SetDetailsTemplate(const QString& Template);
    const QString& DetailsTemplate() const { return FDetailsTemplate; }
    const QString& Footer() const { return FFooter; }
    void SetMasterFilename(const QString& Value) { FMasterFilename = Value; }

    // Writes the row status pictures into Folder (ending with "/") unless
    // "datadiff.png" is there already. Throws ESqlqrxError naming a
    // picture that could not be written.
    static void CheckForNeedPNG(const QString& Folder);

    // Writes the page of CR into SaveFileName (replaced); answers
    // SaveFileName, or an empty text when the pair has no rows to show or
    // the project is no data compare project. Throws ESqlqrxError when the
    // pair's rows cannot be read or the page cannot be written whole; a
    // page begun is removed then.
    QString SetDataDetails(const TDC_Result& CR, const QString& SaveFileName);

    void Setup(const QString& PageTemplate, const QString& IndexFileName) override;
    QString WriteDetailPage(const TDC_Result& Result, const QString& FileName) override;

private:
    // Opens the pair's rows at the page of all rows; false without rows.
    bool LoadRows(const TDC_Result& CR);
    QString PageHead(const TDC_Result& CR) const;
    QString HeaderRow() const;
    void AppendRow(int Row, QString& Out);
    // Puts Text on the page as UTF-16 little endian and empties it;
    // throws when the file takes it not.
    void Write(QFile& Page, QString& Text);

    TProjectListItem* CurPMItem = nullptr;
    std::unique_ptr<TDataCmpModel> FModel;
    QString FDetailsTemplate;
    QString FFooter;
    QString FMasterFilename;
    std::function<QString()> FGeneratedOn;
};
