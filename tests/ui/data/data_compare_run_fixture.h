#pragma once

// A data compare tab over a project whose table pairs the tests add, for an
// item of its own, with a router that records every message the tab sends
// or posts.

#include "data_compare_pair_rows.h"
#include "datacompare/data_script_test_project.h"
#include "model/base_list.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/oncompletion.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare.h"
#include "ui/data/data_compare_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace data_compare_run_fixture {

// One message as it left the tab: to every window (posted or sent) or to
// the project manager (posted or sent).
struct TRoutedMessage {
    enum TWay { AllPosted, AllSent, ManagerPosted, ManagerSent };
    TWay Way;
    TMessage Message;
};

class TRunRecorder : public TWindowMessageRouter {
public:
    TRunRecorder() { SetWindowMessageRouter(this); }
    ~TRunRecorder() override { SetWindowMessageRouter(nullptr); }
    TRunRecorder(const TRunRecorder&) = delete;
    TRunRecorder& operator=(const TRunRecorder&) = delete;

    int Broadcast(TMessage& Message, bool Post) override
    {
        Routed.push_back({Post ? TRoutedMessage::AllPosted : TRoutedMessage::AllSent, Message});
        return 1;
    }
    void SendToProjectManager(TMessage& Message) override { Routed.push_back({TRoutedMessage::ManagerSent, Message}); }
    void PostToProjectManager(const TMessage& Message) override
    {
        Routed.push_back({TRoutedMessage::ManagerPosted, Message});
    }
    void PostToMainForm(const TMessage&) override {}

    // The numbers in order, each with the way it went.
    std::vector<std::pair<TRoutedMessage::TWay, quint32>> Numbers() const
    {
        std::vector<std::pair<TRoutedMessage::TWay, quint32>> numbers;
        for (const TRoutedMessage& routed : Routed) {
            numbers.emplace_back(routed.Way, routed.Message.Msg);
        }
        return numbers;
    }
    const TMessage* Find(quint32 Msg) const
    {
        for (const TRoutedMessage& routed : Routed) {
            if (routed.Message.Msg == Msg) {
                return &routed.Message;
            }
        }
        return nullptr;
    }

    std::vector<TRoutedMessage> Routed;
};

// Runs the event loop until Done; the deadline only ends a hang, as a run
// under ThreadSanitizer on a busy machine can take several seconds.
inline bool WaitFor(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 60000) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    return Done();
}

class DataCompareRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Item.ID = 31;
        Item.ProjectName = QStringLiteral("Orders");
        Item.Source = QStringLiteral("srv1:orders");
        Item.Target = QStringLiteral("srv2:orders");
        Form.OnNote = [this](const QString& Text) { Notes << Text; };
        Form.resize(1100, 700);
        Data()->OnCompletion()->FActualLogFilename = Dir.filePath(QStringLiteral("run.log"));
    }

    TDataCompareProject* Data() const { return static_cast<TDataCompareProject*>(Project.Project()); }
    TOnCompletion* OnCompletion() const { return Data()->OnCompletion(); }

    TDC_Result* AddPair(const QString& Name, qint64 InSource, qint64 Different, qint64 InTarget, qint64 Identical)
    {
        auto result = std::make_unique<TDC_Result>();
        result->SrcOwner = result->TgtOwner = QStringLiteral("dbo");
        result->SrcName = result->TgtName = Name;
        result->InSource = InSource;
        result->Different = Different;
        result->InTarget = InTarget;
        result->Identical = Identical;
        TDC_Result* added = result.get();
        Project.Results()->Add(std::move(result));
        return added;
    }

    // A pair whose result files hold one row of each kind, so that the row
    // view, with its index writer, shows it.
    TDC_Result* AddPairWithRows(const QString& Name) { return AddComparedPairWithRows(Project, Dir.path(), Name); }

    void LoadForm()
    {
        Form.Project = Data();
        Form.CurPMItem = &Item;
        Form.Load();
        ASSERT_FALSE(Form.IsPending());
    }

    void ShowForm()
    {
        Form.show();
        QApplication::processEvents();
    }

    // The row view of the focused pair, once the focus timer has shown it.
    TfDataCmp* ShowFirstPairRows()
    {
        Form.vtResults->selectionModel()->setCurrentIndex(
            Form.Model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        WaitFor([this] { return Form.CD() && !Form.FocusTimer()->isActive(); });
        return Form.CD();
    }

    void Deliver(quint32 Msg, qintptr WParam, qintptr LParam)
    {
        TWindowMessageEvent event(MakeMessage(Msg, WParam, LParam));
        QApplication::sendEvent(&Form, &event);
    }

    // The lines of the run log after its three header lines.
    QStringList LogLines() const
    {
        QFile file(Dir.filePath(QStringLiteral("run.log")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = file.readAll().mid(2);
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.constLast().isEmpty()) {
            lines.removeLast();
        }
        return lines.mid(3);
    }

    QTemporaryDir Dir;
    TDataScriptTestProject Project;
    TProjectListItem Item;
    TfDataCompare Form;
    QStringList Notes;
};

} // namespace data_compare_run_fixture
