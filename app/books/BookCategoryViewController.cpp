/*
 * Fetches the category tree and shows it as a grid, one section for each top-level category and
 * one cell for each of its children. The tree in m_dataArray is the single source for counts,
 * headers, cells and taps, and the grid is reloaded once a reply has filled it. A tap opens a book
 * list for the chosen child. The white navigation bar is applied again on each appearance and
 * disappearance, because other screens share the bar.
 */
#include "books/BookCategoryViewController.h"

#include "books/BookBarLook.h"
#include "books/BookCateCollectionReusableView.h"
#include "books/BookCateCollectionViewCell.h"
#include "books/BookListViewController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ResizeWatch.h"

#include <QLabel>

BookCategoryViewController::BookCategoryViewController(QObject *parent) : BaseViewController(parent) {}

platform::FlowLayout BookCategoryViewController::layoutForWidth(int width)
{
    platform::FlowLayout layout;
    // Two columns: at a width of 375 each item is 172 wide by integer division, and 172 + 1 + 172
    // = 345 fits into the 355 left between the side insets, while a third item does not.
    layout.itemSize = QSize((width - 30) / 2, 50);
    layout.sectionInset = QMargins(10, 0, 10, 0);
    layout.minimumLineSpacing = 1;
    layout.minimumInteritemSpacing = 1;
    layout.headerHeight = 40;
    return layout;
}

void BookCategoryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("分类"));
    m_cateCollectionView = new platform::CollectionView(layoutForWidth(screenWidth()), view());
    m_cateCollectionView->setObjectName(QStringLiteral("cateCollectionView"));
    m_cateCollectionView->setBackgroundColor(Qt::white);
    m_cateCollectionView->setAlwaysBounceVertical(true);
    m_cateCollectionView->setDataSource(this);
    m_cateCollectionView->setDelegate(this);
    QPointer<BookCategoryViewController> self(this);
    // The grid has no geometry of its own until this handler gives it the view's rectangle, and it
    // follows later size changes the same way.
    platform::ResizeWatch::onResize(view(), [self] {
        if (self)
            self->m_cateCollectionView->setGeometry(self->view()->rect());
    });
    m_cateCollectionView->show();
    requestData();
    setUpCollectView();
}

// The identifiers must be registered before the grid asks for cells or headers. The factories also
// decide the real types behind the static casts below, so change both together.
void BookCategoryViewController::setUpCollectView()
{
    m_cateCollectionView->registerClass(BookCateCollectionViewCell::reuseIdentifier(), [] { return new BookCateCollectionViewCell; });
    m_cateCollectionView->registerClass(BookCateCollectionReusableView::reuseIdentifier(),
                                        [] { return new BookCateCollectionReusableView; });
}

void BookCategoryViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    BookBarLook::showWhiteBar(this);
}

void BookCategoryViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    BookBarLook::keepWhite(this);
}

void BookCategoryViewController::requestData()
{
    showHUD(QStringLiteral("加载中..."));
    // The old tree is dropped before the request, so after a failed reply the array stays empty
    // and no outdated category can be opened.
    m_dataArray.clear();
    QPointer<BookCategoryViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::BookBaseURL(), QStringLiteral("category/getBookCategoryListToInterface.action"),
                                      QVariantMap(), QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          // An invalid reply means the request brought nothing;
                                          // the progress display is already hidden, and the
                                          // message takes its place.
                                          if (!reply.isValid()) {
                                              self->showTextMessage(QStringLiteral("网络有问题，请稍候再试"));
                                              return;
                                          }
                                          self->m_dataArray = BookCategory::tree(reply);
                                          self->m_cateCollectionView->reloadData();
                                      });
}

int BookCategoryViewController::numberOfItemsInSection(platform::CollectionView *, int section)
{
    // QList::value gives a null pointer for an index outside the list, so a section without a
    // category counts as empty instead of reading past the end.
    const auto category = m_dataArray.value(section);
    return category ? int(category->children().size()) : 0;
}

platform::CollectionViewCell *BookCategoryViewController::cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip)
{
    auto *cell = static_cast<BookCateCollectionViewCell *>(cv->dequeueReusableCellWithReuseIdentifier(BookCateCollectionViewCell::reuseIdentifier(), ip));
    if (const auto category = m_dataArray.value(ip.section))
        if (const auto sub = category->children().value(ip.row))
            cell->titleLabel()->setText(sub->categoryName());
    return cell;
}

platform::CollectionViewCell *BookCategoryViewController::viewForSupplementaryElement(platform::CollectionView *cv,
                                                                                    platform::SupplementaryKind kind, int section)
{
    // Only headers are supplied; another kind of supplementary view gets a null pointer.
    if (kind != platform::SupplementaryKind::Header)
        return nullptr;
    // A header belongs to the section as a whole, so its index path always uses row 0.
    auto *header = static_cast<BookCateCollectionReusableView *>(
        cv->dequeueReusableCellWithReuseIdentifier(BookCateCollectionReusableView::reuseIdentifier(), {section, 0}));
    if (const auto category = m_dataArray.value(section))
        header->titleLabel()->setText(category->categoryName());
    return header;
}

void BookCategoryViewController::didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    const auto category = m_dataArray.value(ip.section);
    // Both lookups may come back null, and the check below then ignores the tap.
    const auto sub = category ? category->children().value(ip.row) : nullptr;
    if (!sub)
        return;
    auto *list = new BookListViewController;
    // The category is set before the push, so the list already knows it when its view is loaded.
    list->setBookCate(sub);
    navigationController()->pushViewController(list, true);
}
