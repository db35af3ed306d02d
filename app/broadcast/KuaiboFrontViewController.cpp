/*
 * Builds the page, starts its fetches and stacks the blocks as their lists arrive. Each reply is
 * reduced to its objects, parsed into the page's own list, handed to the block and followed by a
 * new layout, because a news block grows with its items. A reply without objects marks the block
 * as failed, and its reload button comes back here through the delegate call. The number 1 to 7
 * ties everything together: it is the block's view tag, and block, news list and request category
 * are all derived from it.
 */
#include "broadcast/KuaiboFrontViewController.h"

#include "broadcast/KuaiBoTableViewController.h"
#include "broadcast/KuaiboFrontTableView.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "core/AreaTags.h"
#include "core/DrawerButtons.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// The elements of a reply that are objects; anything but an array gives none.
QVariantList objectsOf(const QVariant &reply)
{
    // An empty result covers both a reply of another type and an array without objects; the
    // callers treat either as a failed fetch. Elements of other types are skipped, so one odd
    // element does not spoil the rest.
    QVariantList out;
    if (reply.metaType().id() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : reply.toList()) {
        if (element.metaType().id() == QMetaType::QVariantMap)
            out.append(element);
    }
    return out;
}

} // namespace

KuaiboFrontViewController::KuaiboFrontViewController(QObject *parent) : BaseViewController(parent) {}

QString KuaiboFrontViewController::getTags()
{
    return AreaTags::currentText().value_or(QString(QLatin1String("")));
}

// The scroll view and all seven blocks must exist before the requests start, since the reply
// handlers index the blocks directly. The closing layout gives the blocks their frames while the
// lists are still empty.
void KuaiboFrontViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_batchModelArray.clear();
    for (auto &list : m_newsModelArrays)
        list.clear();
    setTitle(QStringLiteral("快播平台"));
    view()->setStyleSheet(QStringLiteral("background: rgb(240, 240, 240);"));
    m_scrollview = new platform::ScrollView(view());
    m_scrollview->setObjectName(QStringLiteral("scrollview"));
    for (int i = 0; i < 7; ++i) {
        m_blocks[i] = new KuaiboFrontTableView(m_scrollview->contentView());
        // The tag is one more than the array index and is what a reload click is later recognised
        // by.
        platform::ViewTag::setTag(m_blocks[i], i + 1);
        m_blocks[i]->setObjectName(QStringLiteral("block%1").arg(i + 1));
    }
    // The page learns of size changes of its view through this filter, which runs the layout
    // again.
    view()->installEventFilter(this);
    setupLeftButton();
    setUpRightButton();
    requestBatch();
    for (int tag = 2; tag <= 7; ++tag)
        requestNews(tag);
    for (KuaiboFrontTableView *b : m_blocks)
        b->setDelegate(this);
    viewDidLayoutSubviews();
}

void KuaiboFrontViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The quick broadcasts' bar is white in the default style, under their black pictures;
    // the screens pushed from here keep it.
    if (auto *nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        nav->navigationBar()->setBarStyle(platform::NavigationBar::BarStyle::Default);
        nav->navigationBar()->setBackgroundImage(platform::Images::plain(Qt::white));
    }
}

void KuaiboFrontViewController::setupLeftButton()
{
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮黑.png")),
                                           QStringLiteral("leftDrawerButton"), this, [this] { leftDrawerButtonPress(); }));
}

void KuaiboFrontViewController::setUpRightButton()
{
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("历史快播消息.png")),
                                           QStringLiteral("historyButton"), this, [this] { rightDrawerButtonPress(); }));
}

void KuaiboFrontViewController::leftDrawerButtonPress() { DrawerButtons::toggleLeft(); }

// A new history screen is made for each press, and only when there is a navigation controller to
// push it on.
void KuaiboFrontViewController::rightDrawerButtonPress()
{
    if (auto *nav = navigationController())
        nav->pushViewController(new KuaiBoTableViewController(), true);
}

// Tags outside 1 to 7 give null, so callers must check before use.
KuaiboFrontTableView *KuaiboFrontViewController::block(int tag) const
{
    return tag >= 1 && tag <= 7 ? m_blocks[tag - 1] : nullptr;
}

// Fetches the batch for block 1. The guarded pointer lets a reply that arrives after the page is
// gone end without touching it.
void KuaiboFrontViewController::requestBatch()
{
    QPointer<KuaiboFrontViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::OABaseURL(), batchPath(), {{QStringLiteral("tags"), getTags()}},
                                      QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          const QVariantList items = objectsOf(reply);
                                          if (items.isEmpty()) {
                                              self->m_blocks[0]->setIsFail(true);
                                              return;
                                          }
                                          self->m_blocks[0]->setHidden(false);
                                          for (const QVariant &item : items)
                                              self->m_batchModelArray.append(parserData(item.toMap()));
                                          // The block receives the page's whole list, not just the
                                          // items of this reply. The layout that follows measures
                                          // the page again.
                                          self->m_blocks[0]->setDataList(self->m_batchModelArray);
                                          self->viewDidLayoutSubviews();
                                      });
}

// For tag 2 to 7 only. Block 2 asks for category "1" and block 7 for category "6"; the same tag
// picks the block at tag - 1 and the list at tag - 2, so tag 4 means category "3", block index 3
// and list index 2.
void KuaiboFrontViewController::requestNews(int tag)
{
    const QVariantMap params{{QStringLiteral("tags"), getTags()},
                             {QStringLiteral("ismore"), QStringLiteral("0")},
                             {QStringLiteral("newsCa"), QString::number(tag - 1)},
                             {QStringLiteral("pageSize"), QStringLiteral("8")}};
    QPointer<KuaiboFrontViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::OABaseURL(), newsPath(), params, QStringLiteral("GET"),
                                      [self, tag](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          KuaiboFrontTableView *b = self->m_blocks[tag - 1];
                                          const QVariantList items = objectsOf(reply);
                                          // The list is left untouched on this path, so a later
                                          // reload adds its items to what was there before the
                                          // failure.
                                          if (items.isEmpty()) {
                                              b->setIsFail(true);
                                              return;
                                          }
                                          b->setHidden(false);
                                          KuaiboNewsList &list = self->m_newsModelArrays[tag - 2];
                                          for (const QVariant &item : items)
                                              list.append(parserNewsData(item));
                                          b->setDataList(list);
                                          // The block's height depends on the number of items just
                                          // added, and every block below it has to move down
                                          // accordingly.
                                          self->viewDidLayoutSubviews();
                                      });
}

// Copies the listed keys into model properties of the same name. A key absent from the reply is
// not set at all, so the model keeps its own initial value for it.
std::shared_ptr<KuaiBoMessageModel> KuaiboFrontViewController::parserData(const QVariantMap &dic)
{
    auto model = std::make_shared<KuaiBoMessageModel>();
    // The message text is left out of this table because it needs the fallback below. The push
    // summary is in it, so it keeps its own property even when it also serves as the text.
    static const char *const keys[] = {"createTime", "creatorCode", "creatorName", "fileCode",
                                       "fileExpandCode", "fileTitle", "htmlFilterImgUrl", "htmlUrl",
                                       "inscribe", "pushSummary", "tag", "thumbnailUrl"};
    for (const char *key : keys) {
        if (dic.contains(QLatin1String(key)))
            model->setProperty(key, dic.value(QLatin1String(key)));
    }
    // The rows and the greeting view show the message text: the file's own text, or its
    // push summary when it has none.
    const QVariant content = dic.value(QStringLiteral("fileContent"));
    if (JsonValue::isNonEmpty(content))
        model->setFileContent(content);
    else if (dic.contains(QStringLiteral("pushSummary")))
        model->setFileContent(dic.value(QStringLiteral("pushSummary")));
    return model;
}

// Finds the fetch to repeat from the view tag given in viewDidLoad: 1 is the batch, 2 to 7 are
// news. Any other tag is ignored.
void KuaiboFrontViewController::clickReloadButtonWithKuaiboFrontTableView(KuaiboFrontTableView *b)
{
    const int tag = platform::ViewTag::tag(b);
    if (tag == 1)
        requestBatch();
    else if (tag >= 2 && tag <= 7)
        requestNews(tag);
}

// Reacts to the resize but passes the event on to the base class, so the view still handles it as
// usual.
bool KuaiboFrontViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        viewDidLayoutSubviews();
    return BaseViewController::eventFilter(watched, event);
}

// Stacks the blocks from top to bottom with margins of 10 at the sides and gaps of 15. It runs
// after loading, after each successful reply and on each resize, and recomputes all frames from
// the list sizes. Before the page has loaded there is no scroll view and nothing to place.
void KuaiboFrontViewController::viewDidLayoutSubviews()
{
    if (!m_scrollview)
        return;
    const int w = view()->width();
    m_scrollview->setGeometry(view()->rect());
    // 220 is the height of a batch of two: header 30, first row 100, second row 90.
    m_blocks[0]->setGeometry(10, 15, w - 20, 220);
    int bottom = 15 + 220;
    for (int tag = 2; tag <= 7; ++tag) {
        const int n = int(m_newsModelArrays[tag - 2].size());
        // Header 30, first row 240, further rows 90 each and look-more row 40 come to 90n + 220: 8
        // items need 940. A block still loading or failed has n = 0 and keeps 220 for its spinner
        // or reload button.
        const int h = 90 * n + 220;
        m_blocks[tag - 1]->setGeometry(10, bottom + 15, w - 20, h);
        // Running lower edge of the stack. Block 1 ends at 235, so block 2 starts at 250; if it
        // has 8 items it ends at 1190 and block 3 starts at 1205.
        bottom += 15 + h;
    }
    // Leaves 10 below the last block. With all news lists empty the content is 235 + 6 * 235 + 10
    // = 1655 high.
    m_scrollview->setContentSize(QSize(w - 20, bottom + 10));
}
