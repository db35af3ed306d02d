/*
 * Puts a named picture on a label or button and records the name on the widget, where name() reads
 * it back.
 */
#include "books/BookImage.h"

#include "platform/ui/Images.h"

#include <QAbstractButton>
#include <QLabel>

void BookImage::set(QLabel *view, const QString &name)
{
    if (!view)
        return;
    view->setScaledContents(true);
    view->setPixmap(platform::Images::named(name));
    view->setProperty("imageName", name);
}

void BookImage::set(QAbstractButton *button, const QString &name)
{
    if (!button)
        return;
    const QPixmap picture = platform::Images::named(name);
    button->setIcon(picture);
    // If either side of the button is zero, the icon takes the picture's own size.
    button->setIconSize(button->size().isEmpty() ? picture.size() : button->size());
    button->setProperty("imageName", name);
}

QString BookImage::name(const QWidget *view)
{
    return view ? view->property("imageName").toString() : QString();
}
