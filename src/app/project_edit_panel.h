#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TProjectListItem;

// The in-place password editor of a project row: a source and a target
// password edit, Accept and Cancel. The passwords it takes stay in the
// list item for the session and are never written to a file.
class TProjEdPanel : public QWidget {
    Q_OBJECT

public:
    TProjEdPanel(QTreeView* Tree, QWidget* Parent);

    // Shows the edits the item asks for, with the passwords it holds; a
    // schema view never asks for a target password here.
    void PrepareEdit(const TProjectListItem& Item);
    // Places the panel over Row and its controls: the source edit ends 30
    // pixels left of TargetLeft, a target-only edit starts 200 pixels left of
    // TargetServerRight.
    void SetBounds(const QRect& Row, int TargetLeft, int TargetServerRight);
    // Shows the panel and focuses the first visible edit.
    void BeginEdit();

    QLineEdit* SourceEdit() const { return FSrcEdit; }
    QLineEdit* TargetEdit() const { return FTgtEdit; }
    QPushButton* AcceptButton() const { return FbAccept; }
    QPushButton* CancelButton() const { return FbCancel; }
    bool Accepted() const { return FAccepted; }
    bool Cancelled() const { return FCancelled; }

signals:
    // Accept, or Enter in an edit (true); Cancel or Escape (false).
    void Finished(bool Accepted);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Accept();
    void Cancel();

    QPointer<QTreeView> VTree;
    QLineEdit* FSrcEdit;
    QLineEdit* FTgtEdit;
    QPushButton* FbAccept;
    QPushButton* FbCancel;
    QLabel* FlName;
    bool FAccepted = false;
    bool FCancelled = false;
};
