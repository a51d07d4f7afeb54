#pragma once

#include <QLabel>

#include <functional>

class QAbstractItemView;

// A notice laid over a list view's rows ("Loading...", an error, "No Schema
// found"): it covers the view's viewport while shown, so that the rows
// under it cannot be clicked, and reports a double-click on it.
class TListNotice : public QLabel {
    Q_OBJECT

public:
    explicit TListNotice(QAbstractItemView* View);

    // Shows Text (rich text: "<br>" breaks lines) over the rows.
    void ShowNotice(const QString& Text);
    void HideNotice();
    // The text while shown, else empty.
    QString ShownText() const;

    std::function<void()> OnDoubleClick;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    QWidget* FViewport;
};
