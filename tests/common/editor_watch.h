#pragma once
// tests/common/editor_watch.h - what happens to an in-cell editor while a
// test clicks: how often the editor was shown and hidden (an event filter on
// its widget) and every widget the focus went to, in order. Both end with
// the watch.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <vector>

class EditorWatch : public QObject {
public:
    explicit EditorWatch(QWidget* editor) : editor_(editor) {
        editor_->installEventFilter(this);
        connection_ = QObject::connect(qApp, &QApplication::focusChanged,
                                       [this](QWidget*, QWidget* now) { focused.push_back(now); });
    }
    ~EditorWatch() override {
        QObject::disconnect(connection_);
        editor_->removeEventFilter(this);
    }
    EditorWatch(const EditorWatch&) = delete;
    EditorWatch& operator=(const EditorWatch&) = delete;

    int shows = 0, hides = 0;
    std::vector<QWidget*> focused;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        shows += e->type() == QEvent::Show;
        hides += e->type() == QEvent::Hide;
        return false;
    }

private:
    QWidget* editor_;
    QMetaObject::Connection connection_;
};
