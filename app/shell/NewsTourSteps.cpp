/*
 * Drives the news screens through a run of screenshots, from the news home over an article, a
 * gallery and an ad page to the channel editor and the area list. The helpers find their target
 * again through the centre navigation stack and do nothing when the expected screen is not there.
 * The order matters: tour::back leaves screens that earlier steps opened, and the empty steps give
 * content time to arrive before the next shot.
 */
#include "shell/NewsTourSteps.h"

#include "data/ServerConfig.h"
#include "news/ChannelEditViewController.h"
#include "news/NewsViewController.h"
#include "news/TouchView.h"
#include "shell/AppDelegate.h"
#include "shell/OpenOption.h"
#include "shell/TourScreens.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

NewsViewController *home()
{
    // The news home is the bottom of the stack, so it is found even with other screens above it.
    // An empty stack yields null, which the cast passes on.
    platform::NavigationController *nav = tour::centreStack();
    return nav ? qobject_cast<NewsViewController *>(nav->viewControllers().value(0)) : nullptr;
}

// Opens a demo entry of the first tab's channel as a tap on its row would.
void openEntry(int type, const QString &path, const QString &id)
{
    if (NewsViewController *h = home())
        h->articlepath(ServerConfig::CMSBaseURL() + path, id, type);
}

// A finger on the channel editor: presses the tag named `from`, moves in small steps to the
// place of the tag named `onto` (trading with the tags on the way) and lets go there.
void dragTag(const QString &from, const QString &onto)
{
    platform::NavigationController *nav = tour::centreStack();
    auto *editor = nav ? qobject_cast<ChannelEditViewController *>(nav->topViewController()) : nullptr;
    if (!editor)
        return;
    TouchView *tag = nullptr;
    QPoint to;
    for (TouchView *t : editor->viewArr1()) {
        if (t->label()->text() == from)
            tag = t;
        if (t->label()->text() == onto)
            to = t->geometry().center();
    }
    // A target still at its initial (0, 0) means that no tag carries the name in `onto`.
    if (!tag || to.isNull())
        return;
    QWidget *grid = tag->parentWidget();
    // Positions are given in the grid and mapped to the tag for each event, because the tag may
    // have moved since the last one and a fixed local point would then drift.
    auto send = [tag, grid](QEvent::Type type, QPoint inGrid) {
        const QPoint local = tag->mapFrom(grid, inGrid);
        // Qt expects the button state as it is after the event, so the release carries no button
        // while press and move carry the left one.
        QMouseEvent event(type, local, tag->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the tag has dealt with one move before the next position
        // is mapped, and the event can live on the stack.
        QCoreApplication::sendEvent(tag, &event);
    };
    const QPoint start = tag->geometry().center();
    send(QEvent::MouseButtonPress, start);
    const int steps = 12;
    // Twelve equal parts of the way: over a distance of 120 the moves fall at 10, 20 and so on,
    // the last one exactly on the target.
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, start + (to - start) * i / steps);
    send(QEvent::MouseButtonRelease, to);
}

} // namespace

QList<std::function<void()>> NewsTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    // Makes a step that takes one named shot. Everything is copied into it, since it runs after
    // this function has returned; with the prefix 02 the names become 02-news-home,
    // 02a-news-article and so on.
    auto shot = [prefix, shoot](const QString &name) { return [prefix, shoot, name] { shoot(prefix + name); }; };
    steps.append([] { OpenOption::open(QStringLiteral("news:12:西湖区")); });
    steps.append([] {}); // the channels and the first page arrive
    steps.append(shot(QStringLiteral("-news-home")));
    steps.append([] { openEntry(1, QStringLiteral("/article/111001.html"), QStringLiteral("111018")); });
    steps.append([] {}); // the page loads
    steps.append(shot(QStringLiteral("a-news-article")));
    // The button is found by object name and clicked through the meta-object system, so its class
    // need not be known here.
    steps.append([] {
        if (platform::NavigationController *nav = tour::centreStack())
            if (auto *page = nav->topViewController())
                if (auto *w = page->view()->findChild<QWidget *>(QStringLiteral("moreReviewBtn")))
                    QMetaObject::invokeMethod(w, "click");
    });
    steps.append(shot(QStringLiteral("b-news-comments")));
    steps.append([] {
        // Returns from the comments first, so that the article is on top again when its button is
        // looked up.
        tour::back();
        if (platform::NavigationController *nav = tour::centreStack())
            if (auto *page = nav->topViewController())
                if (auto *w = page->view()->findChild<QWidget *>(QStringLiteral("reviewBtn")))
                    QMetaObject::invokeMethod(w, "click");
    });
    steps.append(shot(QStringLiteral("c-news-comment-write")));
    // Goes back twice, past the comment screen and the article, before the gallery entry is opened
    // from the news home.
    steps.append([] {
        tour::back();
        tour::back();
        openEntry(2, QString(), QStringLiteral("111003"));
    });
    steps.append([] {}); // the pictures arrive
    steps.append(shot(QStringLiteral("d-news-gallery")));
    steps.append([] {
        tour::back();
        openEntry(3, QStringLiteral("/ad/111004.html"), QStringLiteral("111004"));
    });
    steps.append([] {});
    steps.append(shot(QStringLiteral("e-news-ad-page")));
    steps.append([] {
        tour::back();
        if (NewsViewController *h = home())
            h->addAction();
    });
    steps.append(shot(QStringLiteral("f-news-channel-editor")));
    // The editor was shot just before this, so the two pictures show the tags before and after the
    // drag.
    steps.append([] { dragTag(QStringLiteral("家长"), QStringLiteral("健康")); });
    steps.append([] {}); // the tags slide into their places
    steps.append(shot(QStringLiteral("f-news-channel-editor-dragged")));
    steps.append([] {
        tour::back();
        OpenOption::open(QStringLiteral("news-areas"));
    });
    steps.append([] {}); // the areas arrive
    steps.append(shot(QStringLiteral("g-news-areas")));
    return steps;
}
