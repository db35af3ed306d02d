/*
 * Runs the news screen of one area: it takes the selected channels from the database, or from the
 * server when none are stored, and builds a tab with a NewsTableView for each. Opening a tab shows
 * cached articles first and asks the server when there are none or they are too old; banners are
 * requested separately. Tab index, position in m_views and position among the selected channels
 * must agree, because replies find their list and channel by index. m_page is one counter for the
 * whole screen, set back to 1 when a tab opens or is refreshed. Taps reach articlepath, which
 * opens the matching screen.
 */
#include "news/NewsViewController.h"

#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/NewsReply.h"
#include "model/SectionModel.h"
#include "news/AdNewsViewController.h"
#include "news/ChannelEditViewController.h"
#include "news/NewsDetailViewController.h"
#include "news/NewsImagesViewController.h"
#include "news/NewsPaths.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/PropertyFile.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WebView.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

NewsViewController::NewsViewController(QObject *parent)
    : BaseViewController(parent), m_db(DOVDataBase::shareInstanceDB())
{
}

// Holds m_times: for each channel id, the time in milliseconds, as text, from which loadData
// reckons the age of its cached articles.
QString NewsViewController::timeFilePath() { return QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("time.plist")); }

// Keeps the order of the tabs, so a list's position here is its tab index; loadNewData and
// loadMoreData rely on that.
QList<NewsTableView *> NewsViewController::views() const
{
    QList<NewsTableView *> out;
    for (const auto &v : m_views)
        out << v.data();
    return out;
}

// Null for an index without a tab. Replies may come after the tabs were rebuilt, so callers have
// to check the result.
NewsTableView *NewsViewController::listAt(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views[index].data() : nullptr;
}

void NewsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Area "0" carries the application's own title; other areas show their name.
    setTitle(m_areaId == QLatin1String("0") ? QStringLiteral("星河悦读") : m_areaName);
    // A web page is one tap away: the engine may start while this stands still.
    platform::WebView::prepareEngineAhead(view());
    const QString path = timeFilePath();
    if (!QFile::exists(path))
        platform::PropertyFile::save(path, QVariantMap());
    // A file that cannot be read counts as an empty dictionary; the next change writes it whole.
    m_times = platform::PropertyFile::load(path);
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("home.png")), QStringLiteral("leftDrawerButton"), this,
        [this] { leftDrawerButtonPress(); }));
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("person.png")), QStringLiteral("rightDrawerButton"), this,
        [this] { rightDrawerButtonPress(); }));
    // With a stored selection the tabs are built at once and no channel request is sent. Otherwise
    // _loadView waits for the reply in afterLoadSectionData.
    const QStringList names = selectedNames();
    if (!names.isEmpty()) {
        m_sectionName = names;
        _loadView();
    } else {
        loadSectionData();
    }
}

void NewsViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // There is no strip until the first _loadView, for example while the channel request is still
    // running, and then there is nothing to rebuild.
    if (!isViewLoaded() || !m_sliderSwitchView)
        return;
    const QStringList names = selectedNames();
    // Catches changes made in the channel editor. The lists are compared in order, so moving a
    // channel rebuilds the tabs as well; with no channel selected the present tabs stay.
    if (!names.isEmpty() && names != m_sectionName) {
        m_sliderSwitchView->hide();
        // Deleted once control is back in the event loop, so its pending handlers can finish;
        // hiding it first keeps it from showing beside the new strip.
        m_sliderSwitchView->deleteLater();
        m_sectionName = names;
        _loadView();
    }
}

QStringList NewsViewController::selectedNames()
{
    QStringList names;
    for (const auto &s : m_db->selectSectionModelByIsselected(QStringLiteral("1"), m_areaId))
        names << JsonValue::text(s->SECTIONNAME());
    return names;
}

// Reads the selection afresh on each call and takes the row at the tab's position. This is right
// only while the tabs were built from that same selection. An index outside it gives an empty id,
// which loadData and loadImageData take as nothing to load.
QString NewsViewController::getMySectionIdWithIndex(int index)
{
    const auto selected = m_db->selectSectionModelByIsselected(QStringLiteral("1"), m_areaId);
    return index >= 0 && index < selected.size() ? JsonValue::text(selected[index]->SECTIONID()) : QString();
}

QString NewsViewController::getMySectionNameWithIndex(int index)
{
    const auto selected = m_db->selectSectionModelByIsselected(QStringLiteral("1"), m_areaId);
    return index >= 0 && index < selected.size() ? JsonValue::text(selected[index]->SECTIONNAME()) : QString();
}

void NewsViewController::leftDrawerButtonPress()
{
    if (auto *drawer = drawerController())
        drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
}

void NewsViewController::rightDrawerButtonPress()
{
    if (auto *drawer = drawerController())
        drawer->toggleDrawerSide(platform::DrawerController::Side::Right, true);
}

void NewsViewController::addAction()
{
    // The editor reports nothing back; viewWillAppear compares the selection when this screen
    // returns.
    auto *editor = new ChannelEditViewController;
    editor->setAreaId(m_areaId);
    if (auto *nav = navigationController())
        nav->pushViewController(editor, true);
}

// ---- channels ----

void NewsViewController::loadSectionData()
{
    OrderedParams params{{QStringLiteral("valueKey"), 0}, {QStringLiteral("areaId"), m_areaId}};
    QPointer<NewsViewController> self(this);
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kSections), params, QStringLiteral("GET"),
                                   [self](const QVariant &reply) {
                                       if (!self)
                                           return;
                                       // An invalid reply means the request failed: the message
                                       // appears and no tabs are built. A valid reply that is not
                                       // a map is passed over silently.
                                       if (!reply.isValid()) {
                                           self->showTextMessage(QStringLiteral("未获取到频道数据"));
                                           return;
                                       }
                                       if (reply.typeId() == QMetaType::QVariantMap)
                                           self->afterLoadSectionData(reply);
                                   });
}

void NewsViewController::afterLoadSectionData(const QVariant &reply)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    // The key is kept per area, so loading one area does not overwrite the value of another.
    defaults.setObject(reply.toMap().value(QStringLiteral("VALUEKEY")), valueKeyName(m_areaId));
    defaults.synchronize();
    const auto channels = NewsReply::sections(reply);
    for (const auto &channel : channels) {
        // A known channel of this area is replaced in this area only: the same channel's rows
        // of other areas keep their own selection and order.
        if (m_db->selectSectionModelBySectionId(JsonValue::text(channel->SECTIONID()), m_areaId))
            m_db->deleteSectionModelBySectionId(JsonValue::text(channel->SECTIONID()), m_areaId);
        // Goes in as not selected; the pass below decides which channels are shown.
        m_db->insertSectionModel(*channel, QStringLiteral("0"), m_areaId);
    }
    if (!channels.isEmpty()) {
        // The ordered rows are read before the area is emptied, since they are what is written
        // back.
        const auto ordered = m_db->selectSectionModelOrderbyNumWithAreaId(m_areaId);
        m_db->deleteAllSectionModelByAreaId(m_areaId);
        for (int i = 0; i < ordered.size(); ++i) {
            // The first eight channels become tabs. With ten channels, positions 0 to 7 are stored
            // with "1" and 8 and 9 with "0". The names are appended, so m_sectionName must be
            // empty on entry, as it is when viewDidLoad found no selection.
            m_db->insertSectionModel(*ordered[i], i < 8 ? QStringLiteral("1") : QStringLiteral("0"), m_areaId);
            if (i < 8)
                m_sectionName << JsonValue::text(ordered[i]->SECTIONNAME());
        }
    }
    // Also runs for an empty channel list, so the strip and its channel button appear and the user
    // can still reach the editor.
    _loadView();
}

// ---- tabs ----

void NewsViewController::_loadView()
{
    const int w = screenWidth();
    const int h = screenHeight();
    auto *strip = new DOVSliderSwitchView(QRect(0, 0, w, h), view());
    strip->setObjectName(QStringLiteral("newsTabs"));
    m_sliderSwitchView = strip;
    // Delegate, titles, lists and the side button are all set before buildUI, because the strip
    // gets its pages from slideSwitchView, which reads m_views.
    strip->setSlideSwitchViewDelegate(this);
    strip->setTabItemNormalColor(DOVSliderSwitchView::colorFromHexRGB(QStringLiteral("868686")));
    strip->setTabItemSelectedColor(DOVSliderSwitchView::colorFromHexRGB(QStringLiteral("ffffff")));
    strip->setShadowImage(platform::Images::named(QStringLiteral("tabselect.png")));
    strip->setTitles(m_sectionName);
    m_views.clear();
    for (int i = 0; i < m_sectionName.size(); ++i) {
        auto *list = new NewsTableView(QRect(), platform::TableView::Style::Plain);
        list->setObjectName(QStringLiteral("newsList%1").arg(i));
        list->setHasRefreshHeader(true);
        list->setHasRefreshFooter(true);
        // Stays hidden until showRows or afterLoadImageData has something to put in it.
        list->hide();
        list->setNewsdelegate(this);
        list->setSlideSwitchViewDelegate(this);
        m_views << list;
    }
    auto *channelButton = new QPushButton;
    channelButton->setObjectName(QStringLiteral("channelButton"));
    channelButton->setFixedSize(40, 40);
    channelButton->setFlat(true);
    // Its picture while held down is the pressed one.
    auto showPicture = [channelButton](const QString &name) {
        // The name is also kept as a property, because a QIcon does not tell which file it came
        // from.
        channelButton->setIcon(platform::Images::named(name));
        channelButton->setProperty("imageName", name);
    };
    showPicture(QStringLiteral("channel_glide.png"));
    connect(channelButton, &QPushButton::pressed, channelButton, [showPicture] { showPicture(QStringLiteral("channel_glide_press.png")); });
    connect(channelButton, &QPushButton::released, channelButton, [showPicture] { showPicture(QStringLiteral("channel_glide.png")); });
    channelButton->setIconSize(QSize(40, 40));
    connect(channelButton, &QPushButton::clicked, this, [this] { addAction(); });
    strip->setRigthSideButton(channelButton);
    strip->buildUI();
    strip->show();
    m_currentIndex = 0;
    // An area without shown channels has no tabs and asks for nothing.
    if (!m_views.isEmpty()) {
        m_newsTableView = m_views.first();
        // The first tab is loaded by hand, as the page change block is not set until later and so
        // cannot be called for it while the strip is built.
        loadData(0);
        loadImageData(0);
        loadNewAndMore();
    }
    QPointer<NewsViewController> self(this);
    strip->setPageChangeBlock([self](int index) {
        if (!self)
            return;
        // Each change of tab goes through loadData again, which sets m_page back to 1 and rechecks
        // the age of the cache.
        self->m_currentIndex = index;
        if (!self->m_views.isEmpty() && self->listAt(index)) {
            self->m_newsTableView = self->listAt(index);
            self->m_newsTableView->setNewsdelegate(self);
            self->loadData(index);
            self->loadImageData(index);
        }
        self->loadNewAndMore();
    });
}

// The strip asks for its pages here; an index without a tab gives null.
QWidget *NewsViewController::slideSwitchView(DOVSliderSwitchView *, uint index)
{
    return listAt(int(index));
}

void NewsViewController::panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state)
{
    // A swipe beyond the first page reveals the left menu, as the drawer's own pan would.
    if (state == platform::ScrollView::PanState::Ended)
        if (auto *drawer = drawerController())
            drawer->openDrawerSide(platform::DrawerController::Side::Left, true);
}

void NewsViewController::panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state)
{
    // Only the end of the swipe counts, so the drawer is asked to open once per swipe and not on
    // each movement. The switch view argument is unused and is null when the call comes from a
    // banner carousel.
    if (state == platform::ScrollView::PanState::Ended)
        if (auto *drawer = drawerController())
            drawer->openDrawerSide(platform::DrawerController::Side::Right, true);
}

void NewsViewController::loadNewAndMore()
{
    NewsTableView *list = m_newsTableView;
    if (!list)
        return;
    QPointer<NewsViewController> self(this);
    // The header and footer keep these blocks while the tabs may be rebuilt, so both the
    // controller and the list are held by guarded pointers and checked on each pull.
    QPointer<NewsTableView> guarded(list);
    if (list->refreshHeader())
        list->refreshHeader()->setBeginRefreshingBlock([self, guarded] {
            if (self && guarded)
                self->loadNewData(guarded);
        });
    if (list->refreshFooter())
        list->refreshFooter()->setBeginRefreshingBlock([self, guarded] {
            if (self && guarded)
                self->loadMoreData(guarded);
        });
}

// ---- pages ----

void NewsViewController::requestPage(int index, int page, std::function<void(const QVariant &)> done)
{
    OrderedParams params{{QStringLiteral("page"), page},
                         {QStringLiteral("rows"), kPageSize},
                         {QStringLiteral("sectionId"), getMySectionIdWithIndex(index)}};
    QPointer<NewsViewController> self(this);
    // done runs only while this controller exists, which is why callers may capture a bare this. A
    // failed request still reaches done, with an invalid reply that each caller must handle.
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kArticles), params, QStringLiteral("GET"),
                                   [self, done](const QVariant &reply) {
                                       if (self)
                                           done(reply);
                                   });
}

void NewsViewController::writeTimes() { platform::PropertyFile::save(timeFilePath(), m_times); }

void NewsViewController::loadData(int index)
{
    m_page = 1;
    const QString sectionId = getMySectionIdWithIndex(index);
    if (sectionId.isEmpty())
        return;
    const bool online = DOVDataService::isConnectionAvailable();
    const auto cached = m_db->selectArticleModelBySectionId(sectionId);
    // Offline, the cached rows are shown however old they are, then the alert; no request is sent
    // and no time is changed.
    if (!online) {
        if (!cached.isEmpty())
            afterLoadFromDB(cached, index);
        auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("暂无网络，请检查网络连接!"), nullptr,
                                              QStringLiteral("确定"), {});
        alert->show();
        return;
    }
    if (!cached.isEmpty()) {
        afterLoadFromDB(cached, index);
        // Cut down to whole seconds: 1700000000789 becomes 1700000000000.
        const quint64 now = quint64(platform::Scheduler::instance().nowMs() / 1000) * 1000;
        // Cached rows without a recorded time count as fresh from now on: the time is stored and
        // no request goes out. This happens on the first visit after the request at the end of
        // this method filled the cache, as that one records no time.
        if (!m_times.contains(sectionId)) {
            m_times.insert(sectionId, QString::number(now));
            writeTimes();
            return;
        }
        // Text that is not a number reads as 0, which makes the rows stale and leads to a refresh.
        const quint64 stored = JsonValue::text(m_times.value(sectionId)).toULongLong();
        // A time in the future gives a huge difference and counts as stale.
        if (now - stored > kRefreshAfterMs) {
            QPointer<NewsTableView> list(listAt(index));
            requestPage(index, 1, [this, index, cached, list](const QVariant &reply) {
                if (reply.isValid()) {
                    afterLoadData(reply, index);
                    return;
                }
                // The refresh failed, so the rows read before the request are put back and the
                // spinner is stopped here; on success afterLoadData stops it.
                afterLoadFromDB(cached, index);
                if (list && list->refreshHeader())
                    list->refreshHeader()->endRefreshing();
            });
            // The spinner shows while this request runs; the pull-down's own request is not sent.
            if (list && list->refreshHeader())
                list->refreshHeader()->showRefreshing();
            // Records when the request was sent, not when it was answered, so after a failed
            // refresh the next automatic one also waits until kRefreshAfterMs has passed.
            m_times.insert(sectionId, QString::number(now));
            writeTimes();
        }
        return;
    }
    // Nothing is cached, so there is nothing to show meanwhile, and a failure is told to the user.
    requestPage(index, 1, [this, index](const QVariant &reply) {
        if (!reply.isValid()) {
            showTextMessage(QStringLiteral("网络不给力"));
            return;
        }
        afterLoadData(reply, index);
    });
}

// Turns the reply into article rows and, when store is set, writes each under the channel. Old
// rows are not removed here; both callers clear the channel first, so the cache ends up holding
// just the newest first page.
NewsTableView::Articles NewsViewController::cacheRows(const QVariant &reply, const QString &sectionId, bool store)
{
    const auto rows = NewsReply::articles(reply, ServerConfig::CMSBaseURL());
    if (store)
        for (const auto &row : rows)
            m_db->insertActicleModel(*row, sectionId);
    return rows;
}

void NewsViewController::showRows(NewsTableView *list, const NewsTableView::Articles &rows)
{
    if (!list)
        return;
    list->setArticles(rows);
    // Lists are created hidden, so the first rows have to make them visible.
    list->show();
    list->reloadData();
}

void NewsViewController::afterLoadData(const QVariant &reply, int index)
{
    NewsTableView *list = listAt(index);
    const QString sectionId = getMySectionIdWithIndex(index);
    endPage(list, reply);
    // An empty page leaves both the cache and the rows on screen as they were and only shows the
    // message. Otherwise the channel's old rows are deleted before the new ones are stored.
    if (NewsReply::listOf(reply, QStringLiteral("rows")).toList().isEmpty()) {
        showTextMessage(QStringLiteral("没有数据"));
    } else {
        m_db->deleteAllArticleModelWithSectionId(sectionId);
        showRows(list, cacheRows(reply, sectionId, true));
    }
    if (list && list->refreshHeader())
        list->refreshHeader()->endRefreshing();
}

void NewsViewController::afterLoadFromDB(const NewsTableView::Articles &rows, int index)
{
    showRows(listAt(index), rows);
}

void NewsViewController::loadImageData(int index)
{
    const QString sectionId = getMySectionIdWithIndex(index);
    if (sectionId.isEmpty())
        return;
    OrderedParams params{{QStringLiteral("sectionId"), sectionId}};
    QPointer<NewsViewController> self(this);
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kBanners), params, QStringLiteral("GET"),
                                   [self, index](const QVariant &reply) {
                                       // A failed banner request is passed over without a message,
                                       // and the carousel keeps what it had.
                                       if (self && reply.isValid())
                                           self->afterLoadImageData(reply, index);
                                   });
}

void NewsViewController::afterLoadImageData(const QVariant &reply, int index)
{
    NewsTableView *list = listAt(index);
    if (!list)
        return;
    // Each reply makes a new list object, so setHeaderImageArray lays the carousel out again and
    // returns it to the first banner, even when the banners are the same.
    list->setHeaderImageArray(std::make_shared<NewsTableView::Banners>(NewsReply::banners(reply, ServerConfig::CMSBaseURL())));
    list->show();
    list->reloadData();
}

void NewsViewController::loadNewData(NewsTableView *list)
{
    const int index = int(views().indexOf(list));
    // A list that belongs to an earlier set of tabs is no longer in m_views and is ignored.
    if (index < 0)
        return;
    m_page = 1;
    QPointer<NewsTableView> guarded(list);
    requestPage(index, 1, [this, index, guarded](const QVariant &reply) {
        if (reply.isValid()) {
            afterLoadNewData(reply, index);
        } else if (guarded && guarded->refreshHeader()) {
            // On failure the rows stay and only the spinner is stopped; on success
            // afterLoadNewData stops it.
            guarded->refreshHeader()->endRefreshing();
        }
    });
    // Pulling down renews the banners too, by a request that does not wait for the articles.
    loadImageData(index);
}

void NewsViewController::afterLoadNewData(const QVariant &reply, int index)
{
    NewsTableView *list = listAt(index);
    const QString sectionId = getMySectionIdWithIndex(index);
    // Unlike afterLoadData, this clears the channel's cache even when the page is empty. The rows
    // on screen then stay, but the next loadData finds no cache and asks the server.
    m_db->deleteAllArticleModelWithSectionId(sectionId);
    endPage(list, reply);
    if (!NewsReply::listOf(reply, QStringLiteral("rows")).toList().isEmpty())
        showRows(list, cacheRows(reply, sectionId, true));
    if (list && list->refreshHeader())
        list->refreshHeader()->endRefreshing();
}

void NewsViewController::loadMoreData(NewsTableView *list)
{
    const int index = int(views().indexOf(list));
    if (index < 0)
        return;
    // Raised before the request: after a first page m_page is 1, so this asks for page 2.
    ++m_page;
    QPointer<NewsTableView> guarded(list);
    requestPage(index, m_page, [this, index, guarded](const QVariant &reply) {
        if (reply.isValid()) {
            afterLoadMoreData(reply, index);
        } else if (guarded && guarded->refreshFooter()) {
            guarded->refreshFooter()->endRefreshing();
        }
    });
}

void NewsViewController::afterLoadMoreData(const QVariant &reply, int index)
{
    NewsTableView *list = listAt(index);
    if (!list)
        return;
    // Later pages are added to the list in memory and not stored, so reopening the channel starts
    // from the cached first page.
    list->articles() += NewsReply::articles(reply, ServerConfig::CMSBaseURL());
    list->reloadData();
    endPage(list, reply);
}

void NewsViewController::endPage(NewsTableView *list, const QVariant &reply)
{
    // The footer gets the number of rows received along with the page size, so it can tell a full
    // page from a short one. The rows are counted in the raw reply, not in the parsed articles.
    if (list && list->refreshFooter())
        list->refreshFooter()->endRefreshingAfterPage(NewsReply::listOf(reply, QStringLiteral("rows")).toList().size(), kPageSize);
}

// ---- opening ----

void NewsViewController::articlepath(const QString &path, const QString &articleid, int type)
{
    // Type 3 needs only the address, type 2 only the article id, and type 1 both. Any other type
    // leaves screen null, and the method returns before it touches the drawer.
    BaseViewController *screen = nullptr;
    if (type == 3) {
        auto *ad = new AdNewsViewController;
        ad->setAdNewsUrl(path);
        screen = ad;
    } else if (type == 2) {
        auto *gallery = new NewsImagesViewController;
        gallery->setArticleId(articleid);
        screen = gallery;
    } else if (type == 1) {
        auto *page = new NewsDetailViewController;
        page->setNewsUrl(path);
        page->setArticleid(articleid);
        screen = page;
    }
    if (!screen)
        return;
    if (auto *drawer = drawerController())
        drawer->setOpenDrawerGestureModeMask(0);
    if (auto *nav = navigationController())
        nav->pushViewController(screen, true);
}
