#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

// An item of a title bar's left or right slot: a custom view (usually a button), or a
// title or image with an action. The item owns its view until a bar shows it.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    static BarButtonItem *withTitle(const QString &title, std::function<void()> action,
                                    QObject *parent = nullptr);
    static BarButtonItem *withImage(const QPixmap &image, std::function<void()> action,
                                    QObject *parent = nullptr);
    ~BarButtonItem() override;

    QWidget *customView() const { return m_view; }

private:
    QPointer<QWidget> m_view;
};

} // namespace platform
