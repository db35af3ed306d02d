#include "shell/NewsTourSteps.h"

#include "data/ServerConfig.h"
#include "news/NewsViewController.h"
#include "shell/AppDelegate.h"
#include "shell/OpenOption.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

namespace {

platform::NavigationController *centreStack()
{
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    return drawer ? qobject_cast<platform::NavigationController *>(drawer->centerViewController()) : nullptr;
}

NewsViewController *home()
{
    platform::NavigationController *nav = centreStack();
    return nav ? qobject_cast<NewsViewController *>(nav->viewControllers().value(0)) : nullptr;
}

void back()
{
    if (platform::NavigationController *nav = centreStack())
        nav->popViewControllerAnimated(false);
}

// Opens a demo entry of the first tab's channel as a tap on its row would.
void openEntry(int type, const QString &path, const QString &id)
{
    if (NewsViewController *h = home())
        h->articlepath(ServerConfig::CMSBaseURL() + path, id, type);
}

} // namespace

QList<std::function<void()>> NewsTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    auto shot = [prefix, shoot](const QString &name) { return [prefix, shoot, name] { shoot(prefix + name); }; };
    steps.append([] { OpenOption::open(QStringLiteral("news:12:西湖区")); });
    steps.append([] {}); // the channels and the first page arrive
    steps.append(shot(QStringLiteral("-news-home")));
    steps.append([] { openEntry(1, QStringLiteral("/article/111001.html"), QStringLiteral("111018")); });
    steps.append([] {}); // the page loads
    steps.append(shot(QStringLiteral("a-news-article")));
    steps.append([] {
        if (platform::NavigationController *nav = centreStack())
            if (auto *page = nav->topViewController())
                if (auto *w = page->view()->findChild<QWidget *>(QStringLiteral("moreReviewBtn")))
                    QMetaObject::invokeMethod(w, "click");
    });
    steps.append(shot(QStringLiteral("b-news-comments")));
    steps.append([] {
        back();
        if (platform::NavigationController *nav = centreStack())
            if (auto *page = nav->topViewController())
                if (auto *w = page->view()->findChild<QWidget *>(QStringLiteral("reviewBtn")))
                    QMetaObject::invokeMethod(w, "click");
    });
    steps.append(shot(QStringLiteral("c-news-comment-write")));
    steps.append([] {
        back();
        back();
        openEntry(2, QString(), QStringLiteral("111003"));
    });
    steps.append([] {}); // the pictures arrive
    steps.append(shot(QStringLiteral("d-news-gallery")));
    steps.append([] {
        back();
        openEntry(3, QStringLiteral("/ad/111004.html"), QStringLiteral("111004"));
    });
    steps.append([] {});
    steps.append(shot(QStringLiteral("e-news-ad-page")));
    steps.append([] {
        back();
        if (NewsViewController *h = home())
            h->addAction();
    });
    steps.append(shot(QStringLiteral("f-news-channel-editor")));
    steps.append([] {
        back();
        OpenOption::open(QStringLiteral("news-areas"));
    });
    steps.append([] {}); // the areas arrive
    steps.append(shot(QStringLiteral("g-news-areas")));
    return steps;
}
