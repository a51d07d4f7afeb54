#pragma once

#include "project/project_list_item.h"
#include "ui/controls/tab_view.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The data behind one tab of the main window's bar: its kind, the project
// list item it belongs to and its window. The tab manager owns it; it owns
// neither the window nor the project item.
class TTabItem : public QObject {
    Q_OBJECT

public:
    explicit TTabItem(TTabType Kind, QObject* Parent = nullptr)
        : QObject(Parent)
        , TabType(Kind)
    {
    }

    // nullptr for the project manager and for help without a project.
    TProjectListItem* ProjectItem = nullptr;
    QPointer<QWidget> Form;
    // The full caption; the bar may show it shortened.
    QString TabCaption;
    int TabID = -1;
    TTabType TabType = ttNA;
    // The tab waits for a run's result.
    bool Pending = false;
    // Closing has begun; a second close does nothing.
    bool Closing = false;
    // The report kind of a print tab.
    int ReportType = -1;
    QString TabHint;
};
