#include "support/ScreenDriver.h"

#include "platform/app/Application.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

namespace testsupport {

platform::Window *ScreenDriver::window() { return platform::Application::sharedApplication().window(); }

void ScreenDriver::show(platform::ViewController *root)
{
    platform::Window *w = window();
    w->setRootViewController(root);
    w->show();
    settle();
}

platform::ViewController *ScreenDriver::visibleScreenIn(platform::ViewController *vc)
{
    while (vc) {
        if (auto *nav = qobject_cast<platform::NavigationController *>(vc))
            vc = nav->topViewController();
        else if (auto *tab = qobject_cast<platform::TabBarController *>(vc))
            vc = tab->selectedViewController();
        else if (auto *drawer = qobject_cast<platform::DrawerController *>(vc))
            vc = drawer->centerViewController();
        else
            return vc;
    }
    return nullptr;
}

platform::ViewController *ScreenDriver::visibleScreen()
{
    return visibleScreenIn(window()->topPresentedViewController());
}

namespace {
QString textOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

void collect(QWidget *w, const QString &text, QList<QWidget *> &out)
{
    if (!w->isVisible())
        return;
    if (textOf(w) == text)
        out.append(w);
    for (QObject *child : w->children())
        if (auto *cw = qobject_cast<QWidget *>(child))
            collect(cw, text, out);
}
} // namespace

QList<QWidget *> ScreenDriver::findByText(const QString &text, QWidget *root)
{
    QList<QWidget *> out;
    collect(root ? root : window(), text, out);
    return out;
}

QWidget *ScreenDriver::findOne(const QString &text, QWidget *root)
{
    const auto all = findByText(text, root);
    return all.isEmpty() ? nullptr : all.first();
}

QWidget *ScreenDriver::findByName(const QString &objectName, QWidget *root)
{
    root = root ? root : window();
    const auto all = root->findChildren<QWidget *>(objectName);
    for (QWidget *w : all)
        if (w->isVisible())
            return w;
    return nullptr;
}

bool ScreenDriver::isShowing(const QString &text, QWidget *root) { return findOne(text, root) != nullptr; }

void ScreenDriver::tap(QWidget *widget)
{
    if (!widget)
        return;
    // A finger hits whatever is on top at that point, as a person's tap would.
    QWidget *top = widget->window();
    const QPoint inTop = widget->mapTo(top, widget->rect().center());
    QWidget *target = top->childAt(inTop);
    if (!target)
        target = widget;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, inTop));
    settle();
}

bool ScreenDriver::tapText(const QString &text, QWidget *root)
{
    QWidget *w = findOne(text, root);
    if (!w)
        return false;
    tap(w);
    return true;
}

void ScreenDriver::tapRow(platform::TableView *table, platform::IndexPath ip)
{
    table->scrollToRowAtIndexPath(ip);
    settle();
    const QRect r = table->rectForRowAtIndexPath(ip);
    const QPoint inTable = table->contentView()->mapTo(table, r.center());
    QWidget *target = table->childAt(inTable);
    if (!target)
        target = table;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(table, inTable));
    settle();
}

void ScreenDriver::drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    settle();
}

QList<platform::ProgressHUD *> ScreenDriver::overlays(QWidget *root)
{
    QList<platform::ProgressHUD *> out;
    for (platform::ProgressHUD *hud : (root ? root : window())->findChildren<platform::ProgressHUD *>())
        if (hud->isVisible())
            out.append(hud);
    return out;
}

QStringList ScreenDriver::overlayTexts(QWidget *root)
{
    QStringList out;
    for (platform::ProgressHUD *hud : overlays(root))
        out.append(hud->labelText());
    return out;
}

void ScreenDriver::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace testsupport
