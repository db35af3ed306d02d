// Every list that pages, pulled up past its end by a person: once a page comes back short or
// empty, the footer says the list is complete (as the window draws it, under the last row) and
// no pull-up, by drag or by wheel, asks the server for another page, until the list's first
// page is loaded again. Every list that pulls down shows its header's words above the first
// row through the pull.
#include "books/BookListViewController.h"
#include "books/BookStoreViewController.h"
#include "books/CardCatagoryController.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "news/NewsViewController.h"
#include "news/ReviewListViewController.h"
#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/DidDeleteViewController.h"
#include "office/mail/DidSendMessageViewController.h"
#include "office/mail/OAMessageViewController.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/OrdinaryEduViewController.h"

#include "devserver/HeldReply.h"
#include "devserver/services/BroadcastEndpoints.h"
#include "devserver/services/CardStoreEndpoints.h"
#include "devserver/services/MailEndpoints.h"
#include "devserver/services/NewsEndpoints.h"
#include "devserver/services/TeachingEndpoints.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "support/AppServerFixture.h"
#include "support/LayoutCheck.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QLabel>
#include <QMutex>
#include <QPointer>

#include <functional>
#include <optional>
#include <ostream>

using devserver::Reply;
using testsupport::LayoutCheck;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

constexpr char kMore[] = "上拉可以加载更多数据";
constexpr char kComplete[] = "已经全部加载完毕";

struct PagedList {
    const char *id; // the test's name
    const char *name;
    std::function<platform::ViewController *()> make;
    const char *role;
    QString path;
    const char *pageKey; // the query item carrying the page number
    int pageSize;
    bool pullsDown; // a pull-down loads the first page again
    std::function<QVariantMap(int)> row;
    // How many rows the list shows (its table's rows when empty).
    std::function<int(platform::ViewController *)> shown;
    // First pages asked as the screen opens (on loading and again on appearing).
    int openingPages = 1;
    // A grid whose cells take the drag: a person pulls it on by the wheel.
    bool pulledByWheel = false;
};

void PrintTo(const PagedList &list, std::ostream *os) { *os << list.name; }

// The office login the mail lists carry.
void logInToTheOffice()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"userCode", "U0004"}, {"userName", "member01"}, {"userRealName", "张老师"}}, "OAUserDic");
    defaults.synchronize();
}

// Whether the window draws the label's words within the list's area: nearly all of their
// strokes, and little else there.
bool drawnOn(QLabel *label, const platform::ScrollView *view)
{
    QWidget *window = view->window();
    const LayoutCheck::Words words = LayoutCheck::wordsDrawn(label, QRect(view->mapTo(window, QPoint(0, 0)), view->size()));
    return words.strokes >= LayoutCheck::kInkedPixels && words.drawn * 10 >= words.strokes * 9
        && words.foreign * 10 <= words.strokes;
}

std::shared_ptr<ColumnModel> column(const char *code)
{
    return BaseModel::create<ColumnModel>(QVariantMap{{"COLUMNSCODE", code}, {"COLUMNSNAME", "消防安全"}});
}

QVariantMap mail(int i)
{
    return {{"fileCode", QStringLiteral("X%1").arg(i)}, {"fileType", "R"}, {"fileTitle", QStringLiteral("t%1").arg(i)},
            {"isreaded", "1"}, {"createTime", 1767225600000.0}};
}

QVariantMap item(int i)
{
    return {{"CONTENTCODE", QStringLiteral("I%1").arg(i)}, {"COLUMNSCODE", "C0301"},
            {"CONTENTTITLE", QStringLiteral("第%1课").arg(i + 1)}, {"CONTENTAUDIO", "upload/audio/lesson-01.mp3"},
            {"INTEGRAL", 0}};
}

QList<PagedList> pagedLists()
{
    using namespace devserver;
    return {
        {"Inbox", "inbox", [] { return new OAMessageViewController; }, MailEndpoints::kRole, MailEndpoints::kList,
         "pageNumber", 10, true, mail, {}},
        {"CollectedFolder", "collected folder", [] { return new DidCollectMessageViewController; }, MailEndpoints::kRole,
         MailEndpoints::kList, "pageNumber", 10, true, mail, {}, 2},
        {"SentFolder", "sent folder (发件箱)", [] { return new DidSendMessageViewController; }, MailEndpoints::kRole,
         MailEndpoints::kList, "pageNumber", 10, true, mail, {}, 2},
        {"Trash", "trash", [] { return new DidDeleteViewController; }, MailEndpoints::kRole, MailEndpoints::kList,
         "pageNumber", 10, true, mail, {}, 2},
        {"ReceiversFeedback", "receivers' feedback",
         [] {
             auto *feedback = new ReceiveFeedbackViewController;
             feedback->setFileModel(BaseModel::create<FileModel>(QVariantMap{{"fileCode", "F0001"}}));
             return feedback;
         },
         MailEndpoints::kRole, MailEndpoints::kFeedback, "pageNumber", 10, true,
         [](int i) {
             return QVariantMap{{"userRealName", QStringLiteral("人%1").arg(i)}, {"isreceived", "1"}, {"isreaded", "1"}};
         },
         {}},
        {"PaidItems", "paid items (消防安全)",
         [] {
             auto *items = new EducationViewController;
             items->setColumnsCode("C0301");
             items->setColumnModel(column("C0301"));
             return items;
         },
         TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems, "pageNumber", 30, true, item, {}},
        {"PlainItems", "plain items",
         [] {
             auto *items = new OrdinaryEduViewController;
             items->setColumnModel(column("C0301"));
             return items;
         },
         TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems, "pageNumber", 30, false, item, {}},
        {"AudioBookList", "audio-book list",
         [] {
             auto *list = new BookListViewController;
             list->setBestSellerPage(true);
             return list;
         },
         "book", "/velt_book/book/getBookListToInterface.action", "pageNumber", 10, false,
         [](int i) { return QVariantMap{{"bookCode", QStringLiteral("B%1").arg(i)}, {"bookName", QStringLiteral("书%1").arg(i)}}; },
         {}},
        {"BookShop", "book shop", [] { return new BookStoreViewController; }, CardStoreEndpoints::kStoreRole,
         CardStoreEndpoints::kCommodityList, "pageNumber", 10, false,
         [](int i) { return QVariantMap{{"commodityCode", QStringLiteral("S%1").arg(i)}, {"commodityName", QStringLiteral("书%1").arg(i)}}; },
         {}},
        {"Comments", "comments",
         [] {
             auto *comments = new ReviewListViewController;
             comments->setArticleId("A1");
             return comments;
         },
         NewsEndpoints::kRole, NewsEndpoints::kComments, "page", 10, false,
         [](int i) { return QVariantMap{{"id", i}, {"content", QStringLiteral("评论%1").arg(i)}, {"userName", "读者"}}; },
         {}},
        {"CardList", "card list", [] { return new CardCatagoryController("fruit"); }, CardStoreEndpoints::kCardRole,
         CardStoreEndpoints::kCardList, "pageNumber", 300, true,
         [](int i) { return QVariantMap{{"cardCode", QStringLiteral("K%1").arg(i)}, {"imgUrl", ""}}; },
         [](platform::ViewController *screen) { return int(static_cast<CardCatagoryController *>(screen)->dataList().size()); }, 1,
         true},
    };
}

class ListEndTest : public testsupport::AppServerFixture, public ::testing::WithParamInterface<PagedList> {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        logInToTheOffice();
    }

    // The list's pages: `total` rows, pageSize a page, by the page number asked.
    void serve(int total)
    {
        const PagedList list = GetParam();
        server().setHandler(list.role, "GET", list.path, [list, total](const devserver::Request &r) {
            const int page = r.query.value(list.pageKey).toInt();
            QVariantList rows;
            for (int i = (page - 1) * list.pageSize; page >= 1 && i < qMin(total, page * list.pageSize); ++i)
                rows << list.row(i);
            return Reply::json(QVariantMap{{"rows", rows}, {"total", total}});
        });
    }
    // The page numbers the list asked for, in order.
    QList<int> pages()
    {
        QList<int> out;
        for (const auto &r : server().requests(GetParam().role, GetParam().path))
            if (r.query.contains(GetParam().pageKey))
                out << r.query.value(GetParam().pageKey).toInt();
        return out;
    }

    platform::RefreshControl *footer() const
    {
        return screen ? screen->view()->findChild<platform::RefreshControl *>(QStringLiteral("refreshFooter")) : nullptr;
    }
    platform::ScrollView *list() const { return footer() ? footer()->scrollView() : nullptr; }
    QString footerText() const
    {
        auto *label = footer() ? footer()->findChild<QLabel *>() : nullptr;
        return label ? label->text() : QString();
    }
    int shown() const
    {
        if (!screen)
            return -1;
        if (GetParam().shown)
            return GetParam().shown(screen);
        auto *table = qobject_cast<platform::TableView *>(list());
        return table ? table->numberOfRowsInSection(0) : -1;
    }
    // The reply to the last page asked has been applied: no spinner, no overlay, the rows on show.
    bool settledAt(int rows)
    {
        return waitFor([&] {
            return shown() == rows && footer() && !footer()->isRefreshing() && ScreenDriver::overlays().isEmpty();
        });
    }

    void open(int total)
    {
        serve(total);
        server().clearRequests();
        screen = GetParam().make();
        ScreenDriver::show(new BaseNavigationController(screen));
        ASSERT_TRUE(waitFor([&] { return pages().size() == GetParam().openingPages; }));
        ScreenDriver::settle();
    }

    // A person's pull-up at the end of the list: scrolled to the end, dragged further up.
    void dragUp()
    {
        platform::ScrollView *view = list();
        ASSERT_NE(view, nullptr);
        view->setContentOffset(QPoint(0, qMax(0, view->contentSize().height() - view->height())));
        ScreenDriver::swipe(view, QPoint(view->width() / 2, view->height() - 20), QPoint(view->width() / 2, view->height() - 240));
    }
    // A wheel spin at the end of the list, after a rest: it turns on past the end.
    void wheelUp()
    {
        platform::ScrollView *view = list();
        ASSERT_NE(view, nullptr);
        view->setContentOffset(QPoint(0, qMax(0, view->contentSize().height() - view->height())));
        const QPoint middle(view->width() / 2, view->height() / 2);
        ScreenDriver::wheelAt(view, middle, -240, 1000);
        ScreenDriver::wheelAt(view, middle, -240, 20);
    }
    // The pull-up that asks for the next page.
    void pullUp()
    {
        if (GetParam().pulledByWheel)
            wheelUp();
        else
            dragUp();
    }
    // A pull-down at the top: the first page again.
    void dragDown()
    {
        platform::ScrollView *view = list();
        ASSERT_NE(view, nullptr);
        view->setContentOffset(QPoint(0, 0));
        ScreenDriver::swipe(view, QPoint(view->width() / 2, 40), QPoint(view->width() / 2, 300));
    }
    // Every request the input above made is on its way once a later request of the same
    // client has been answered: one to a path no list asks for.
    void waitForEveryRequestSent()
    {
        bool answered = false;
        DOVDataService::requestWithURL(QStringLiteral("/no-list-here"), QVariantMap{}, QStringLiteral("GET"),
                                       [&answered](const QVariant &) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
        ScreenDriver::settle();
    }
    // A person's wheel from the top of the list down until it moves no further.
    void wheelToTheEnd()
    {
        platform::ScrollView *view = list();
        ASSERT_NE(view, nullptr);
        view->setContentOffset(QPoint(0, 0));
        const QPoint middle(view->width() / 2, view->height() / 2);
        for (int turns = 0; turns < 200; ++turns) {
            const QPoint before = view->contentOffset();
            ScreenDriver::wheelAt(view, middle, -360);
            if (view->contentOffset() == before)
                break;
        }
        ScreenDriver::settle();
    }
    // Whether the footer's word is on show: whole within the list's visible area (not past
    // its end), with nothing of the window over the list there, and drawn there.
    bool footerReadable() const
    {
        auto *label = footer() ? footer()->findChild<QLabel *>() : nullptr;
        platform::ScrollView *view = list();
        if (!label || !label->isVisible() || !view)
            return false;
        const QRect word(label->mapTo(view, QPoint(0, 0)), label->size());
        if (!view->rect().contains(word))
            return false;
        platform::Window *window = ScreenDriver::window();
        QWidget *at = window->childAt(view->mapTo(window, word.center()));
        return (at == view || view->isAncestorOf(at)) && drawnOn(label, view);
    }
    // Pulls that must ask nothing: by drag and by wheel, twice each; then the list wheeled
    // through to its end shows that it is complete below its last row.
    void pullsAskNothing(const QList<int> &asked)
    {
        for (int i = 0; i < 2; ++i) {
            dragUp();
            wheelUp();
        }
        wheelToTheEnd();
        waitForEveryRequestSent();
        EXPECT_EQ(pages(), asked);
        EXPECT_EQ(footerText(), kComplete);
        EXPECT_TRUE(footerReadable()) << "the end of " << shown() << " rows shows no \"" << kComplete << "\"";
    }

    QPointer<platform::ViewController> screen;
};

TEST_P(ListEndTest, AShortOrEmptyPageEndsTheListUntilItsFirstPageIsLoadedAgain)
{
    const PagedList &c = GetParam();
    const int n = c.pageSize;
    const QList<int> opened(c.openingPages, 1);

    // A full page, then a short one.
    open(n + 3);
    ASSERT_TRUE(settledAt(n));
    EXPECT_EQ(pages(), opened);
    EXPECT_EQ(footerText(), kMore);
    pullUp();
    ASSERT_TRUE(waitFor([&] { return pages().size() == opened.size() + 1; }));
    ASSERT_TRUE(settledAt(n + 3));
    EXPECT_EQ(pages(), opened + QList<int>{2});
    pullsAskNothing(opened + QList<int>{2});

    if (c.pullsDown) {
        // A refresh makes the list go on again: the next pull-up asks for page 2.
        serve(n + 1);
        dragDown();
        ASSERT_TRUE(waitFor([&] { return pages().size() == opened.size() + 2; }));
        ASSERT_TRUE(settledAt(n));
        EXPECT_EQ(pages(), (opened + QList<int>{2, 1}));
        EXPECT_EQ(footerText(), kMore);
        pullUp();
        ASSERT_TRUE(waitFor([&] { return pages().size() == opened.size() + 3; }));
        ASSERT_TRUE(settledAt(n + 1));
        pullsAskNothing((opened + QList<int>{2, 1, 2}));
    }

    // Exactly full pages: the empty page after them ends the list.
    open(n);
    ASSERT_TRUE(settledAt(n));
    pullUp();
    ASSERT_TRUE(waitFor([&] { return pages().size() == opened.size() + 1; }));
    ASSERT_TRUE(settledAt(n));
    pullsAskNothing(opened + QList<int>{2});

    // A first page that is short (six lessons): complete from the start.
    open(6);
    ASSERT_TRUE(settledAt(6));
    pullsAskNothing(opened);
    if (const QByteArray dir = qgetenv("ANLAN_TEST_PICTURES"); !dir.isEmpty()) {
        list()->setContentOffset(QPoint(0, qMax(0, list()->contentSize().height() - list()->height())));
        ScreenDriver::settle();
        ScreenDriver::window()->grab().save(QString::fromLocal8Bit(dir) + "/list-end-" + c.id + ".png");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListThatPages, ListEndTest, ::testing::ValuesIn(pagedLists()),
                         [](const ::testing::TestParamInfo<PagedList> &info) { return std::string(info.param.id); });

// A list that a pull down at its top loads again, and the first page it is given.
struct PulledList {
    const char *id;
    std::function<platform::ViewController *()> make;
    const char *role;
    const char *method;
    QString path;
    Reply firstPage;
    // First pages asked as the screen opens.
    int openingPages = 1;
};

void PrintTo(const PulledList &list, std::ostream *os) { *os << list.id; }

QList<PulledList> pulledLists()
{
    QList<PulledList> lists;
    for (const PagedList &paged : pagedLists()) {
        if (!paged.pullsDown)
            continue;
        QVariantList rows;
        for (int i = 0; i < 3; ++i)
            rows << paged.row(i);
        lists.append({paged.id, paged.make, paged.role, "GET", paged.path,
                      Reply::json(QVariantMap{{"rows", rows}, {"total", 3}}), paged.openingPages});
    }
    QVariantList articles;
    for (int i = 0; i < 3; ++i)
        articles << QVariantMap{{"TYPEID", 1}, {"ARTICLEID", 500 + i}, {"ARTICLENAME", QStringLiteral("防溺水%1").arg(i)}};
    lists.append({"NewsChannel",
                  [] {
                      auto *home = new NewsViewController;
                      home->setAreaId(QStringLiteral("12"));
                      home->setAreaName(QStringLiteral("西湖区"));
                      return home;
                  },
                  devserver::NewsEndpoints::kRole, "GET", devserver::NewsEndpoints::kArticles,
                  Reply::json(QVariantMap{{"rows", articles}})});
    lists.append({"QuickBroadcasts", [] { return new KuaiBoTableViewController; }, "oa", "POST",
                  devserver::BroadcastEndpoints::kBatchList,
                  Reply::json(QVariantList{QVariantMap{{"fileCode", "K1"}, {"fileTitle", "消防安全"}, {"createTime", 1767225600000.0},
                                                       {"fileContent", "正文"}, {"fileSummary", "摘要"}}})});
    return lists;
}

class PullDownTest : public testsupport::AppServerFixture, public ::testing::WithParamInterface<PulledList> {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        logInToTheOffice();
    }

    // The header of the list on show (a screen of tabs has one list a tab).
    platform::RefreshControl *header() const
    {
        if (!screen)
            return nullptr;
        for (auto *control : screen->view()->findChildren<platform::RefreshControl *>(QStringLiteral("refreshHeader")))
            if (control->scrollView() && control->scrollView()->isVisible())
                return control;
        return nullptr;
    }
    int asked() { return int(server().requests(GetParam().role, GetParam().path).size()); }

    // The header's words, as the window draws them within the list.
    void expectShown(const char *words, const char *when)
    {
        platform::RefreshControl *control = header();
        ASSERT_NE(control, nullptr) << when;
        auto *label = control->findChild<QLabel *>();
        ASSERT_NE(label, nullptr) << when;
        EXPECT_EQ(label->text(), QString::fromUtf8(words)) << when;
        platform::ScrollView *view = control->scrollView();
        const LayoutCheck::Words drawn =
            LayoutCheck::wordsDrawn(label, QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size()));
        EXPECT_TRUE(drawnOn(label, view)) << when << ": of the " << drawn.strokes << " pixels of \"" << words
                                          << "\" the window draws " << drawn.drawn << " above the first row, and "
                                          << drawn.foreign << " others";
    }

    QPointer<platform::ViewController> screen;
};

TEST_P(PullDownTest, TheHeaderSaysEachStepOfThePullAboveTheFirstRow)
{
    const PulledList &c = GetParam();
    server().setReply(c.role, c.method, c.path, c.firstPage);
    server().clearRequests();
    screen = c.make();
    ScreenDriver::show(new BaseNavigationController(screen));
    ASSERT_TRUE(waitFor([&] {
        return asked() == c.openingPages && header() && !header()->isRefreshing() && ScreenDriver::overlays().isEmpty();
    }));
    ScreenDriver::settle();
    ASSERT_EQ(asked(), c.openingPages);

    // The pull's page waits until the header has been read.
    struct Held {
        QMutex mutex;
        std::optional<devserver::HeldReply> reply;
    };
    auto held = std::make_shared<Held>();
    const Reply firstPage = c.firstPage;
    server().setHandler(c.role, c.method, c.path, [held, firstPage](const devserver::Request &) {
        return Reply::held(20000, firstPage, [held](const devserver::HeldReply &reply) {
            QMutexLocker lock(&held->mutex);
            held->reply = reply;
        });
    });

    platform::ScrollView *view = header()->scrollView();
    const QPoint from(view->width() / 2, 60);
    ScreenDriver::pressAt(view, from);
    ScreenDriver::moveTo(view, from + QPoint(0, 20));
    ScreenDriver::moveTo(view, from + QPoint(0, platform::RefreshControl::kHeight - 10));
    expectShown("下拉可以刷新", "pulled short of the header's height");
    ScreenDriver::moveTo(view, from + QPoint(0, 2 * platform::RefreshControl::kHeight));
    expectShown("松开立即刷新", "pulled past it");
    ScreenDriver::releaseAt(view, from + QPoint(0, 2 * platform::RefreshControl::kHeight));
    ASSERT_TRUE(waitFor([&] {
        QMutexLocker lock(&held->mutex);
        return held->reply.has_value();
    }));
    ScreenDriver::settle();
    expectShown("正在刷新数据中...", "let go, while the page is on its way");

    {
        QMutexLocker lock(&held->mutex);
        held->reply->answer(firstPage);
    }
    EXPECT_TRUE(waitFor([&] { return header() && !header()->isRefreshing(); }));
    EXPECT_EQ(asked(), c.openingPages + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryListThatPullsDown, PullDownTest, ::testing::ValuesIn(pulledLists()),
                         [](const ::testing::TestParamInfo<PulledList> &info) { return std::string(info.param.id); });

} // namespace
