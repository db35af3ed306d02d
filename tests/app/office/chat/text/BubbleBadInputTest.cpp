#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/FaceTable.h"

#include "support/HomeTest.h"

#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/RectString.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace {

using BubbleBadInputTest = testsupport::HomeTest;

// Bodies no person should send: each is drawn as well as it can be, sized within the
// bubble's width, and gets one overlay per face the text places.
TEST_F(BubbleBadInputTest, OddBodiesAreDrawnAsWellAsTheyCanBe)
{
    QVariantMap table = FaceTable::load();
    table.insert(QStringLiteral("[没有]"), QStringLiteral("f999.gif"));
    QString surrogates = QStringLiteral("a");
    surrogates += QChar(0xD800); // a high surrogate with no low one after it
    surrogates += QStringLiteral("b");
    surrogates += QChar(0xDC00); // a low one with none before it
    surrogates += QStringLiteral("[微笑]");
    surrogates += QChar(0xD83D);
    struct Case {
        const char *name;
        QString body;
        QString shownStart; // the start of what the bubble shows
        int faces;
    };
    const Case cases[] = {
        {"unclosed tags", "<font color='red' <img src='f001.gif'", "<font color='red' <img", 0},
        {"a stray < at the end", "hello <", "hello <", 0},
        {"100,000 characters without a space", QString(100000, QLatin1Char('x')), "xxxxxxxx", 0},
        {"5,000 face codes", QStringLiteral("[微笑]").repeated(5000), QString(8, QChar(0xFF0D)), 5000},
        {"invalid UTF-16 surrogates", surrogates, "a", 1},
        {"a face file missing from the bundle", "看[没有]这里", "看\uFF0D这里", 1},
        {"markup characters only", "<<<>>>&lt&gt<", "<<<>>><>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        BubbleTextView *view = BubbleBuilder::build(c.body, table, &host);
        EXPECT_TRUE(view->attributedText().string().startsWith(c.shownStart));
        EXPECT_GT(view->height(), 1);
        EXPECT_LE(view->width(), BubbleBuilder::kWidth + 1);
        EXPECT_EQ(view->images().size(), c.faces);
        EXPECT_EQ(view->imageInfoArr().size(), c.faces);
        const QList<platform::AnimatedImageView *> overlays = view->findChildren<platform::AnimatedImageView *>();
        EXPECT_EQ(overlays.size(), c.faces);
        // Every place lies inside the view.
        for (const QStringList &placement : view->imageInfoArr()) {
            const QRectF r = platform::RectString::toRect(placement.value(2));
            if (!QRectF(view->rect()).contains(r)) {
                ADD_FAILURE() << "a place outside the view: " << qPrintable(placement.value(2));
                break;
            }
        }
        if (QString(c.name) == QLatin1String("a face file missing from the bundle")) {
            // An empty overlay stands at the missing picture's place.
            ASSERT_EQ(overlays.size(), 1);
            EXPECT_EQ(overlays[0]->movie(), nullptr);
            EXPECT_EQ(overlays[0]->geometry(),
                      platform::RectString::toRect(view->imageInfoArr().value(0).value(2)).toRect());
        }
        // And it paints (its top, as a screen would show it).
        EXPECT_FALSE(view->grab(QRect(0, 0, view->width(), qMin(view->height(), 568))).isNull());
    }
}

} // namespace
