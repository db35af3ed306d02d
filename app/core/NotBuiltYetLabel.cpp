/*
 * Adds a centred grey note to a view as its child and shows it at once.
 */
#include "core/NotBuiltYetLabel.h"

#include "platform/ui/Fonts.h"
#include <QLabel>
#include <QWidget>

QLabel *NotBuiltYetLabel::add(QWidget *view, const QString &text)
{
    auto *label = new QLabel(text, view);
    label->setObjectName(QStringLiteral("notBuiltYet"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(150, 150, 150));
    label->setPalette(pal);
    QFont f = platform::Fonts::system(15);
    label->setFont(f);
    // Placed once from the view's present size: a height of 480 gives y = 180.
    label->setGeometry(20, view->height() / 2 - 60, view->width() - 40, 40);
    label->show();
    return label;
}
