#pragma once

#include <QObject>

#include <functional>

// Watches a window and every widget put into it later for a key-up of
// Ctrl+W or Ctrl+F4, the keys that close the selected tab. An embedded
// browser puts the widget that takes its keys into itself as it starts a
// page, so children are watched as they arrive.
class TTabCloseKeys : public QObject {
    Q_OBJECT

public:
    // Watches Target (the watcher is its child); Close runs on each key-up.
    TTabCloseKeys(QWidget* Target, std::function<void()> Close);

    // Watches Target and its present children too.
    void Watch(QObject* Target);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void()> FClose;
};
