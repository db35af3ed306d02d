#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Fonts.h"

#include <QPushButton>

namespace platform {

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent)
    : QObject(parent), m_view(customView)
{
}

BarButtonItem *BarButtonItem::withTitle(const QString &title, std::function<void()> action,
                                        QObject *parent)
{
    auto *button = new QPushButton(title);
    button->setFlat(true);
    button->setFont(Fonts::system(kTitleSize));
    button->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;padding:0 8px;}"));
    // The bar places an item at the size it has: the whole title, and never narrower than a
    // finger's 44 points.
    button->setFixedHeight(44);
    button->resize(qMax(44, button->sizeHint().width()), 44);
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    return new BarButtonItem(button, parent);
}

BarButtonItem *BarButtonItem::withImage(const QPixmap &image, const QString &objectName, QObject *context,
                                        std::function<void()> action, QSize size)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFixedSize(size);
    button->setIcon(QIcon(image));
    button->setIconSize(size);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    if (action)
        QObject::connect(button, &QPushButton::clicked, context ? context : button, [action] { action(); });
    return new BarButtonItem(button);
}

QPushButton *BarButtonItem::button() const { return qobject_cast<QPushButton *>(m_view.data()); }

BarButtonItem::~BarButtonItem()
{
    // A view still shown by a bar goes with the item.
    delete m_view.data();
}

} // namespace platform
