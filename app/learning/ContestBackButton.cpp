#include "learning/ContestBackButton.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace {
// The contest's bars are white, so the arrow is drawn in black whatever colour the picture
// carries.
QPixmap blackened(const QPixmap &picture)
{
    QPixmap out(picture.size());
    out.setDevicePixelRatio(picture.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, picture);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), Qt::black);
    return out;
}
} // namespace

QPushButton *ContestBackButton::add(platform::ViewController *screen)
{
    QPointer<platform::ViewController> guard(screen);
    auto *item = platform::BarButtonItem::withImage(blackened(platform::Images::named(QStringLiteral("返回按钮黑.png"))),
                                                    QStringLiteral("backButton"), screen, [guard] {
                                                        if (guard && guard->navigationController())
                                                            guard->navigationController()->popToRootViewControllerAnimated(true);
                                                    });
    screen->navigationItem()->setLeftBarButtonItem(item);
    return item->button();
}
