#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace platform {

// An item of a title bar's left or right slot: a custom view (usually a button), or a
// title or image with an action. The item owns its view until a bar shows it.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    // A title reads on its bar at this size in points.
    static constexpr int kTitleSize = 15;

    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    // A words button at kTitleSize, white unless a screen colours it, as wide as its words.
    static BarButtonItem *withTitle(const QString &title, std::function<void()> action,
                                    QObject *parent = nullptr);
    // A picture button: flat, without a frame, the picture filling its size. A tap runs the
    // action while the context lives; the button carries the object name given.
    static BarButtonItem *withImage(const QPixmap &image, const QString &objectName, QObject *context,
                                    std::function<void()> action, QSize size = QSize(44, 44));
    ~BarButtonItem() override;

    QWidget *customView() const { return m_view; }
    // The custom view when it is a button (as withTitle and withImage make it).
    QPushButton *button() const;

private:
    QPointer<QWidget> m_view;
};

} // namespace platform
