/*
 * Puts five kinds of Qt scrolling widget on a screen, one after another, and checks that their
 * scroll bars stay hidden while their content can still be scrolled. Each case is a factory that
 * builds an overfull widget inside the view it is given; the loop then sizes it, shows the screen
 * and turns a wheel over it.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <functional>

using testsupport::ScreenDriver;

namespace {
class PhoneScrollBarsTest : public testsupport::HomeTest {};

// Every kind of scrolling widget a screen may hold, its content far longer than itself: none
// draws a desktop scroll bar (with its arrow buttons), and a wheel over it still scrolls.
TEST_F(PhoneScrollBarsTest, NoScrollingWidgetShowsADesktopScrollBarAndAWheelStillScrolls)
{
    const QString longText = QStringLiteral("一行很长的文字，比屏幕宽得多，一直写下去。").repeated(12);
    struct Case {
        const char *name;
        std::function<QAbstractScrollArea *(QWidget *)> make;
    };
    const Case cases[] = {
        {"a text view",
         [&](QWidget *parent) {
             auto *v = new QTextEdit(parent);
             v->setReadOnly(true);
             // Wrapped lines would fit the width and leave nothing to scroll sideways, so the
             // horizontal bar's check would prove little.
             v->setLineWrapMode(QTextEdit::NoWrap);
             for (int i = 0; i < 80; ++i)
                 v->append(longText);
             return v;
         }},
        {"a plain text view",
         [&](QWidget *parent) {
             auto *v = new QPlainTextEdit(parent);
             v->setLineWrapMode(QPlainTextEdit::NoWrap);
             for (int i = 0; i < 80; ++i)
                 v->appendPlainText(longText);
             return v;
         }},
        {"a list",
         [&](QWidget *parent) {
             auto *v = new QListWidget(parent);
             for (int i = 0; i < 80; ++i)
                 v->addItem(longText);
             return v;
         }},
        {"a table",
         [](QWidget *parent) {
             auto *v = new QTableWidget(80, 12, parent);
             return v;
         }},
        {"a scroll area",
         [](QWidget *parent) {
             auto *v = new QScrollArea(parent);
             auto *content = new QWidget;
             // Larger than the 300 by 400 area both ways. QScrollArea keeps its widget's own size
             // unless told to resize it, so the overflow stays.
             content->resize(900, 3000);
             v->setWidget(content);
             return v;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *screen = new platform::ViewController;
        QAbstractScrollArea *area = c.make(screen->view());
        area->setGeometry(10, 10, 300, 400);
        ScreenDriver::show(screen);
        ASSERT_TRUE(area->isVisible());
        // A maximum of 0 would mean that everything fits, and then a hidden bar would be no
        // evidence; hence the test stops here.
        ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the content is longer than the view";
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        // The wheel goes to the viewport, where Qt delivers input over the content. A negative
        // angle scrolls towards the end.
        ScreenDriver::wheelAt(area->viewport(), QPoint(150, 200), -240);
        EXPECT_GT(area->verticalScrollBar()->value(), 0) << "a wheel still scrolls";
    }
}
} // namespace
