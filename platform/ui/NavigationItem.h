#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace platform {

// What a screen shows in the title bar while it is the top of a navigation stack.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // Taking an item makes the navigation item its owner; the previous one is released.
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

signals:
    void changed();

private:
    QString m_title;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    QPointer<QWidget> m_titleView;
};

} // namespace platform
