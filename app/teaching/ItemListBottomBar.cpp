/*
 * Builds a bar whose buttons all report through one callback, told apart by consecutive tags. The
 * parent owns the bar and the bar owns its buttons, so the caller has nothing to delete.
 */
#include "teaching/ItemListBottomBar.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QPalette>
#include <QPushButton>
#include <QWidget>

QWidget *ItemListBottomBar::make(QWidget *parent, int y, int width, const QStringList &titles, int firstTag,
                                 std::function<void(int tag)> action)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("bottomView"));
    bar->setGeometry(0, y, width, 40);
    // A plain child widget does not paint its palette's Window brush unless this is on, so the
    // pattern would not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setBrush(QPalette::Window, QBrush(platform::Images::named(QStringLiteral("title背景.png"))));
    bar->setPalette(palette);
    const int n = int(titles.size());
    for (int i = 0; i < n; ++i) {
        auto *button = new QPushButton(titles.at(i), bar);
        const int tag = firstTag + i;
        platform::ViewTag::setTag(button, tag);
        button->setObjectName(QStringLiteral("bottomButton%1").arg(tag));
        // Each width is the difference of two rounded edges, so no gap is left: 320 over three
        // buttons gives edges 0, 106, 213, 320 and widths 106, 107, 107.
        button->setGeometry(width * i / n, 0, width * (i + 1) / n - width * i / n, 40);
        button->setFlat(true);
        button->setFont(platform::Fonts::system(16));
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; border: none; }"));
        QObject::connect(button, &QPushButton::clicked, bar, [action, tag] {
            if (action)
                action(tag);
        });
    }
    return bar;
}
