#include "support/HomeTest.h"
#include "support/LayoutCheck.h"
#include "support/ScreenDriver.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

using testsupport::LayoutCheck;
using testsupport::ScreenDriver;

namespace {

class FaintBarItemsTest : public testsupport::HomeTest {};

// A bundle picture as the application ships it, read from the source tree.
QPixmap bundle(const char *name)
{
    return QPixmap(QStringLiteral(ANLAN_SOURCE_DIR "/resources/images/") + QString::fromUtf8(name));
}

QPixmap plain(const QColor &colour)
{
    QPixmap pixel(1, 1);
    pixel.fill(colour);
    return pixel;
}

// A way back drawn in a colour, as the bundle draws its arrows.
QPixmap arrow(const QColor &colour)
{
    QPixmap picture(88, 88);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(50, 24), QPointF(30, 44), QPointF(50, 64)}));
    return picture;
}

// The check flags a bar's picture or title that does not stand out from the bar, and only
// that: the bundle's arrows and a dark title pass on the bars the screens put them on; a white
// arrow on a white bar and bright red words on the orange bar (as the audio books and the card
// list showed them) are flagged, each by its name.
TEST_F(FaintBarItemsTest, APictureOrTitleInItsBarsColourIsFlaggedAndOnlyThat)
{
    struct Case {
        const char *name;
        QPixmap ground;
        QPixmap left;
        const char *titleColour; // the right item's words; none when empty
        QStringList flagged;     // the object names of the items flagged
    };
    const Case cases[] = {
        {"the black arrow on a white bar", plain(Qt::white), bundle("返回按钮黑.png"), "", {}},
        {"the black arrow and dark red words on the orange bar", bundle("背景图.png"), bundle("返回按钮黑.png"),
         "rgb(120, 0, 0)", {}},
        {"the white arrow and white words on the red bar", bundle("title背景.png"), bundle("返回按钮.png"), "white", {}},
        {"a white arrow on a white bar", plain(Qt::white), arrow(Qt::white), "", {"backButton"}},
        {"bright red words on the orange bar", bundle("背景图.png"), bundle("返回按钮黑.png"), "red", {"tryButton"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.ground.isNull());
        ASSERT_FALSE(c.left.isNull());
        auto *screen = new platform::ViewController;
        screen->setTitle(QStringLiteral("标题"));
        screen->navigationItem()->setLeftBarButtonItem(
            platform::BarButtonItem::withImage(c.left, QStringLiteral("backButton"), screen, [] {}));
        if (*c.titleColour) {
            auto *item = platform::BarButtonItem::withTitle(QStringLiteral("试用"), [] {});
            item->button()->setObjectName(QStringLiteral("tryButton"));
            item->button()->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 8px; }")
                                              .arg(QLatin1String(c.titleColour)));
            screen->navigationItem()->setRightBarButtonItem(item);
        }
        auto *nav = new platform::NavigationController(screen);
        nav->navigationBar()->setBackgroundImage(c.ground);
        ScreenDriver::show(nav);
        const QStringList faults = LayoutCheck::faintBarItems(ScreenDriver::window());
        QStringList flagged;
        for (const QString &fault : faults)
            for (const char *name : {"backButton", "tryButton"})
                if (fault.contains(QStringLiteral("#%1:").arg(QLatin1String(name))))
                    flagged << QLatin1String(name);
        EXPECT_EQ(flagged, c.flagged) << qPrintable(faults.join("\n"));
    }
}

} // namespace
