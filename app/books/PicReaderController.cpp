/*
 * Runs a grid in one of two modes, chosen by m_cellType: categories of cards from a server, or a
 * fixed number of placeholders. Loading the view builds the grid first and then requests the
 * catalogue; the reply fills m_dataList and reloads the grid, which asks this object for its
 * sections, cells and headers. These answers are all read from m_dataList by index, and an index
 * outside it gives a null category instead of an error. Selecting a card or pressing a header's
 * button ends in openCategory.
 */
#include "books/PicReaderController.h"

#include "books/CardCatagoryController.h"
#include "books/CatagoryCell.h"
#include "books/CollectionFooter.h"
#include "books/CollectionHeader.h"
#include "books/PeopleCell.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace {

// The fixed item count of the placeholder grid, which does not depend on the reply.
constexpr int kPeople = 100;

} // namespace

PicReaderController::PicReaderController(QObject *parent) : BaseViewController(parent) {}

platform::FlowLayout PicReaderController::layoutFor(int cellType, int screenWidth)
{
    Q_UNUSED(screenWidth)
    platform::FlowLayout layout;
    // Margins are left, top, right, bottom. At a width of 320 the side insets leave 300, and four
    // items take 4 × 67 + 3 × 10 = 298, so four fit in a row.
    if (cellType == 1) {
        layout.itemSize = {67, 67};
        layout.sectionInset = QMargins(10, 0, 10, 10);
        layout.minimumInteritemSpacing = 10;
        layout.minimumLineSpacing = 0;
        layout.headerHeight = 44;
        layout.footerHeight = 1;
    } else {
        // At a width of 320 the insets leave 292, and three items take 3 × 87 + 2 × 14 = 289.
        layout.itemSize = {87, 87};
        layout.sectionInset = QMargins(14, 14, 14, 0);
        layout.minimumInteritemSpacing = 14;
        layout.minimumLineSpacing = 10;
    }
    return layout;
}

void PicReaderController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_cellType == 1 ? QStringLiteral("看图识物") : QStringLiteral("人物"));
    if (auto *nav = navigationController()) {
        nav->navigationBar()->setBackgroundImage(platform::Images::named(QStringLiteral("背景图.png")));
        nav->navigationBar()->setBarStyle(platform::NavigationBar::BarStyle::Default);
    }
    m_dataList.clear();
    // The grid must exist before the request starts, because paraseData reloads it.
    customSubviews();
    startRequest();
    DrawerButtons::addLeft(this, QStringLiteral("返回按钮黑.png"));
}

void PicReaderController::customSubviews()
{
    // The layout is picked here once, while the data source methods read m_cellType on each call;
    // changing the type after loading would mix one mode's layout with the other's content.
    m_collectionView = new platform::CollectionView(layoutFor(m_cellType, screenWidth()), view());
    m_collectionView->setGeometry(view()->rect());
    // Both modes' cells are registered whatever the type; the mode decides only which identifier
    // is dequeued.
    m_collectionView->registerClass(CatagoryCell::reuseIdentifier(), [] { return new CatagoryCell; });
    m_collectionView->registerClass(PeopleCell::reuseIdentifier(), [] { return new PeopleCell; });
    m_collectionView->registerClass(CollectionHeader::reuseIdentifier(), [] { return new CollectionHeader; });
    m_collectionView->registerClass(CollectionFooter::reuseIdentifier(), [] { return new CollectionFooter; });
    m_collectionView->setContentInset(QMargins(0, 0, 0, 64));
    m_collectionView->setBackgroundColor(Qt::white);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->show();
}

void PicReaderController::startRequest()
{
    showHUD(QStringLiteral("加载中..."));
    // The reply may come after this controller is gone; the guarded pointer is null by then and
    // the reply is dropped.
    QPointer<PicReaderController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), QStringLiteral("cardCategory/getCategoryAndCardListToInterface.action"),
                                      QVariantMap(), QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->paraseData(reply);
                                          self->hideHUD();
                                      });
}

void PicReaderController::paraseData(const QVariant &reply)
{
    // Any reply other than a list adds nothing, but the reload below still runs.
    if (reply.typeId() == QMetaType::QVariantList)
        m_dataList.append(BaseModel::createList<CardCategoryModel>(reply));
    m_collectionView->reloadData();
}

int PicReaderController::numberOfSectionsInCollectionView(platform::CollectionView *)
{
    return m_cellType == 1 ? int(m_dataList.size()) : 1;
}

int PicReaderController::numberOfItemsInSection(platform::CollectionView *, int section)
{
    if (m_cellType != 1)
        return kPeople;
    // QList::value returns a null pointer for a section out of range, which then counts as zero
    // items.
    const auto category = m_dataList.value(section);
    return category ? int(category->cardList().size()) : 0;
}

platform::CollectionViewCell *PicReaderController::cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip)
{
    if (m_cellType != 1)
        return cv->dequeueReusableCellWithReuseIdentifier(PeopleCell::reuseIdentifier(), ip);
    // The cast holds because this identifier was registered with a maker of CatagoryCell; the two
    // must be changed together.
    auto *cell = static_cast<CatagoryCell *>(cv->dequeueReusableCellWithReuseIdentifier(CatagoryCell::reuseIdentifier(), ip));
    const auto category = m_dataList.value(ip.section);
    const auto entry = category ? category->cardList().value(ip.row) : nullptr;
    // A dequeued cell can still hold the picture of its earlier use, so an entry without a
    // thumbnail sets an empty pixmap instead of leaving the picture alone.
    const QString thumb = entry ? JsonValue::text(entry->thumbUrl()) : QString();
    // The base followed directly by the path: a path beginning with "/" keeps the "//".
    if (thumb.isEmpty())
        cell->itemImg()->setImage(QPixmap());
    else
        cell->itemImg()->setImageWithURL(platform::RequestAddress::fromText(ServerConfig::CardBaseURL() + thumb));
    return cell;
}

platform::CollectionViewCell *PicReaderController::viewForSupplementaryElement(platform::CollectionView *cv,
                                                                               platform::SupplementaryKind kind, int section)
{
    // The placeholder layout sets no header or footer height, so there is nothing to supply.
    if (m_cellType != 1)
        return nullptr;
    if (kind == platform::SupplementaryKind::Footer)
        return cv->dequeueReusableCellWithReuseIdentifier(CollectionFooter::reuseIdentifier(), {section, 0});
    auto *header = static_cast<CollectionHeader *>(
        cv->dequeueReusableCellWithReuseIdentifier(CollectionHeader::reuseIdentifier(), {section, 0}));
    const auto category = m_dataList.value(section);
    header->setTitle(category ? category->categoryNameText() : QString(), category ? category->cardCountText() : QString());
    QPointer<PicReaderController> self(this);
    // Set on each dequeue, so a reused header opens the section it now stands for. The button
    // passes item 0, and so does nothing for a category without cards.
    header->setButtonDidClick([self, section] {
        if (self)
            self->openCategory(section, 0);
    });
    return header;
}

void PicReaderController::didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    // The people placeholders have no category behind them.
    if (m_cellType == 1)
        openCategory(ip.section, ip.row);
}

// The list's code comes from the chosen entry but its title from the category. A section or item
// out of range leaves entry null and opens nothing; past that check category is known to be set.
void PicReaderController::openCategory(int section, int item)
{
    const auto category = m_dataList.value(section);
    const auto entry = category ? category->cardList().value(item) : nullptr;
    if (!entry)
        return;
    auto *list = new CardCatagoryController(JsonValue::text(entry->categoryCode()));
    list->setTitle(category->categoryNameText());
    navigationController()->pushViewController(list, true);
}
