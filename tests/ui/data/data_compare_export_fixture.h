/*
 * Fixture for the export tests of the TfDataCompare tab. TExportRouter installs itself as the
 * window message router while it exists and records everything sent to all windows or to the
 * project manager. ExportRows builds the rows for a pair, AddPair writes them as a result,
 * LoadForm loads the tab over the project once the pairs are added, and the remaining helpers wait
 * for the bulk walk and read back the exported files. The export folder callback always returns
 * the temporary Out folder, so exports need no prompt.
 */
#pragma once

#include "ui/data/data_compare.h"

#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "model/base_list.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/data/data_compare_model.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

// The data compare tab over pairs of Id (the key) and Name whose result
// files the tests write, with a folder for the exports, the tab's notes and
// every message it sends.
namespace data_compare_export_fixture {

class TExportRouter : public TWindowMessageRouter {
public:
    // Construction registers the router, and destruction unregisters it, so messages are recorded
    // only while the fixture exists; copying is deleted because a copy would unregister the live
    // router.
    TExportRouter() { SetWindowMessageRouter(this); }
    ~TExportRouter() override { SetWindowMessageRouter(nullptr); }
    TExportRouter(const TExportRouter&) = delete;
    TExportRouter& operator=(const TExportRouter&) = delete;

    // The broadcast is recorded and 1 is returned whatever the flag says.
    int Broadcast(TMessage& Message, bool) override
    {
        ToAll.push_back(Message);
        return 1;
    }
    void SendToProjectManager(TMessage& Message) override { ToProjectManager.push_back(Message); }
    // Sent and posted messages land in one list, so a count cannot tell them apart.
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    // Messages for the main form are dropped.
    void PostToMainForm(const TMessage&) override {}

    int Count(const std::vector<TMessage>& Messages, quint32 Msg) const
    {
        return static_cast<int>(std::count_if(Messages.begin(), Messages.end(),
                                              [Msg](const TMessage& M) { return M.Msg == Msg; }));
    }

    std::vector<TMessage> ToAll;
    std::vector<TMessage> ToProjectManager;
};

// Rows of a pair: Identical identical ones, then InSource rows only in the
// source, InTarget only in the target and Different differences, with the
// ids counting up from 1 in that order.
inline std::vector<TTestRow> ExportRows(int Identical, int InSource, int InTarget, int Different)
{
    using namespace DataCompareIndex;
    // For example, ExportRows(1, 1, 0, 2) gives ids 1, 2, 3, 3, 4, 4: each difference adds a
    // source and a target row with the same id.
    std::vector<TTestRow> rows;
    int id = 0;
    for (int i = 0; i < Identical; ++i) {
        rows.push_back({StatusIdentical, {Int32Cell(++id), TextCell("Same")}});
    }
    for (int i = 0; i < InSource; ++i) {
        rows.push_back({StatusInSource, {Int32Cell(++id), TextCell("Src")}});
    }
    for (int i = 0; i < InTarget; ++i) {
        rows.push_back({StatusInTarget, {Int32Cell(++id), TextCell("Tgt")}});
    }
    for (int i = 0; i < Different; ++i) {
        ++id;
        rows.push_back({StatusDiffSource, {Int32Cell(id), TextCell("Old", ZarvoDiffersBit)}});
        rows.push_back({StatusDiffTarget, {Int32Cell(id), TextCell("New", ZarvoDiffersBit)}});
    }
    return rows;
}

class TDataCompareExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(Out.isValid());
        Form.OnNote = [this](const QString& Text) { Notes << Text; };
        // The folder question always gets the Out path, so exports land where ExportedFiles and
        // DataLines look.
        Form.AskExportFolder = [this](const QString&) { return Out.path(); };
        Form.resize(1100, 700);
    }

    TDataCompareProject* Data() const { return static_cast<TDataCompareProject*>(Project.Project()); }

    TDC_Result* AddPair(const QString& Name, const std::vector<TTestRow>& Rows, const QString& Owner = QStringLiteral("dbo"))
    {
        const int pair = Project.AddPair(Name, {{QStringLiteral("Id"), 1}, {QStringLiteral("Name")}});
        TDCTable* table = Data()->MappedTables()->GetItem(pair);
        for (int i = 0; i < table->MappedCols()->Count(); ++i) {
            table->MappedCols()->GetItem(i)->Selected = true;
            table->MappedCols()->GetItem(i)->SrcType = table->MappedCols()->GetItem(i)->TgtType = QStringLiteral("int");
        }
        TDC_Result* result = Project.AddResult(Dir.path(), pair, Name, Rows);
        result->SrcName = Name;
        result->SrcOwner = Owner;
        // The pair's identical count is taken from the rows just written.
        result->Identical = std::count_if(Rows.begin(), Rows.end(), [](const TTestRow& Row) {
            return Row.first == DataCompareIndex::StatusIdentical;
        });
        return result;
    }

    void LoadForm()
    {
        // The project and item must be set before Load, and the assertion requires Load to have
        // finished with nothing pending.
        Form.Project = Data();
        Form.CurPMItem = &Item;
        Form.Load();
        ASSERT_FALSE(Form.IsPending());
    }

    QModelIndex Node(const QString& Name) const
    {
        for (int row = 0; row < Form.Model()->rowCount(); ++row) {
            // The match is by SrcName, which AddPair sets to the pair name; no match gives an
            // invalid index.
            if (Form.Model()->Result(row)->SrcName == Name) {
                return Form.Model()->index(row, 0);
            }
        }
        return {};
    }

    // Lets the event loop run until the bulk walk is over.
    void WaitForWalk()
    {
        // The loop is capped at 2000 passes, so a walk that never ends fails the assertion instead
        // of hanging the test.
        for (int i = 0; i < 2000 && Form.BulkWalkRunning(); ++i) {
            QApplication::processEvents();
        }
        ASSERT_FALSE(Form.BulkWalkRunning());
    }

    QStringList ExportedFiles() const { return QDir(Out.path()).entryList(QDir::Files, QDir::Name); }

    // The lines of an exported file without its header line.
    QStringList DataLines(const QString& FileName) const
    {
        QFile file(Out.filePath(FileName));
        if (!file.open(QIODevice::ReadOnly)) {
            // A missing file yields one marker line naming it, so a failed comparison shows which
            // file was absent.
            return {QStringLiteral("<missing %1>").arg(FileName)};
        }
        // The project's export options write UTF-16 with its byte-order mark.
        const QByteArray bytes = file.readAll();
        // The encoding is detected from the byte-order mark, with UTF-8 used when there is none.
        QStringDecoder decode(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
        QString text = decode(bytes);
        // This removes the byte-order mark character in case the decoder kept it.
        text.remove(QChar(0xFEFF));
        // Lines end in CRLF; empty parts, such as the one after the last line break, are dropped.
        QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty()) {
            lines.removeFirst();
        }
        return lines;
    }

    // The first field (the id) of every data line.
    QStringList Ids(const QString& FileName) const
    {
        QStringList ids;
        for (const QString& line : DataLines(FileName)) {
            // The first comma field is the id, with its quotes removed, so quoted and plain
            // exports compare the same.
            ids << line.section(u',', 0, 0).remove(u'"');
        }
        return ids;
    }

    // Dir holds the result files and Out the exports; Form is destroyed before the project and
    // item it points to, because members are destroyed in reverse order.
    QTemporaryDir Dir;
    QTemporaryDir Out;
    TDataScriptTestProject Project;
    TProjectListItem Item;
    TfDataCompare Form;
    QStringList Notes;
};

} // namespace data_compare_export_fixture
