/*
 * Builds the page of one book and decides where its data comes from: a model handed in is shown at
 * once, otherwise a request fetches the book and its reply sets the model. Both paths end in
 * setUpPage, which fills the panels, folds the introduction and lays everything out. The star and
 * the row pictures have no member of their own; they are read from the database whenever they are
 * drawn, so a write has to be followed by a redraw. Every way into the reader goes through
 * openReader.
 */
#include "books/BookListenDetailViewController.h"

#include "books/BookBarLook.h"
#include "books/BookImage.h"
#include "books/BookListenReaderViewController.h"
#include "books/ChapterDownload.h"
#include "data/BookTableWrites.h"
#include "data/DOVDataBase.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ResizeWatch.h"

#include <QLabel>
#include <QPushButton>

BookListenDetailViewController::BookListenDetailViewController(QObject *parent) : BaseViewController(parent) {}

// The three panels stay hidden until setUpPage has a model to fill them with, so a slow or failed
// request does not leave an empty header or table on screen.
void BookListenDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("简介"));
    m_headerView = new ChapterHeaderView(view());
    m_introView = new IntroduceView(view());
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->hide();
    m_headerView->hide();
    m_introView->hide();
    m_headerView->setDelegate(this);
    BookBarLook::addPopToRootButton(this);
    // A QPointer turns null when the page is destroyed, so a resize reported after that does
    // nothing instead of calling into a dead object.
    QPointer<BookListenDetailViewController> self(this);
    platform::ResizeWatch::onResize(view(), [self] {
        if (self)
            self->layoutPage();
    });
    if (m_isDownload)
        setUpPage();
    else
        loadData();
}

// Stacks header, introduction and table from the top. The table gets what height is left, held at
// zero when the first two already fill the window. An introduction height of 240.6 is cut to 240
// here, and the table starts from that same whole number, so no gap opens between them.
void BookListenDetailViewController::layoutPage()
{
    const int w = view()->width();
    const int header = ChapterHeaderView::kHeight, intro = int(m_introHeight);
    m_headerView->setGeometry(0, 0, w, header);
    m_introView->setGeometry(0, header, w, intro);
    m_tableView->setGeometry(0, header + intro, w, qMax(0, view()->height() - header - intro));
}

void BookListenDetailViewController::loadData()
{
    showHUD(QStringLiteral("加载中..."));
    QPointer<BookListenDetailViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::BookBaseURL(), QStringLiteral("book/getBookAndChapterToInterface.action"),
                                      OrderedParams{{QStringLiteral("bookCode"), m_bookCode}}, QStringLiteral("GET"),
                                      [self](const QVariant &reply) {
                                          // The person may have left the page before the reply
                                          // came; nothing of it may be touched then.
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          auto book = BookReplies::detail(reply);
                                          // A failed reply leaves m_model as it was and the panels
                                          // hidden; only a book that could be read replaces the
                                          // model.
                                          if (!reply.isValid() || !book) {
                                              self->showTextMessage(QStringLiteral("网络有问题请稍候再试"));
                                              return;
                                          }
                                          self->m_model = book;
                                          self->setUpPage();
                                      });
}

// Needs the views from viewDidLoad and a model; without a model it returns and the page stays
// empty. It can run again for a new model, and each run folds the introduction back.
void BookListenDetailViewController::setUpPage()
{
    if (!m_model)
        return;
    m_headerView->show();
    m_introView->show();
    m_headerView->setModel(*m_model);
    m_introView->setDelegate(this);
    m_introView->contentLabel()->setText(QStringLiteral("【简介】%1").arg(m_model->introduction()));
    // Must come before layoutPage, which takes the introduction's height from this member.
    m_introHeight = kCollapsedIntroHeight;
    layoutPage();
    m_tableView->reloadData();
    m_tableView->show();
    showCollectState();
}

// The first appearance can come before the reply; showCollectState then returns for want of a
// model, and setUpPage draws the star later.
void BookListenDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    showCollectState();
}

void BookListenDetailViewController::showCollectState()
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    if (!db || !m_model)
        return;
    // The stored row decides, not the model in hand. A book without a row, or with any value but
    // "Y", counts as not collected.
    const auto stored = db->selectBookModelByBookCode(m_model->bookCode());
    const bool collected = stored && stored->isCollect() == QLatin1String("Y");
    BookImage::set(m_headerView->collectButton(), collected ? QStringLiteral("收藏—点击.png") : QStringLiteral("收藏wd.png"));
}

// Looks in the database by chapter code on every call, so a chapter finished since the last
// drawing is seen at once. No database or no row means not downloaded.
bool BookListenDetailViewController::isStoredDownloaded(const ChapterModel &chapter) const
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    const auto stored = db ? db->selectChapterModelByChapterCode(chapter.chapterCode()) : nullptr;
    return stored && stored->isDownload() == QLatin1String("Y");
}

int BookListenDetailViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return m_model ? int(m_model->chaptersArray().size()) : 0;
}

platform::TableViewCell *BookListenDetailViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // The cast holds because the cells made here under this identifier are ChapterTableViewCell.
    auto *cell = static_cast<ChapterTableViewCell *>(table->dequeueReusableCellWithIdentifier(ChapterTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new ChapterTableViewCell;
    cell->setDelegate(this);
    // The button carries its row, and cellClickDownloadWithButton reads it back. It has to be set
    // again for reused cells too, or a press would act on the row shown before.
    cell->downloadButton()->setProperty("tag", ip.row);
    // QList::value gives a null pointer for a row outside the list, hence the checks on chapter
    // below.
    const auto chapter = m_model->chaptersArray().value(ip.row);
    // A reused row shows the picture of its own chapter, not of the row it showed before.
    BookImage::set(cell->downloadButton(),
                   chapter && isStoredDownloaded(*chapter) ? QStringLiteral("播放fl.png") : QStringLiteral("下载—点击.png"));
    cell->titleLabel()->setText(chapter ? chapter->chapterName() : QString());
    return cell;
}

// An index outside the chapters, such as 0 for a book that has none, opens nothing. With
// setBookCode the book's code is written into the shared chapter object itself, not into a copy.
void BookListenDetailViewController::openReader(qint64 index, bool setBookCode)
{
    const auto chapter = m_model ? m_model->chaptersArray().value(index) : nullptr;
    if (!chapter)
        return;
    if (setBookCode)
        chapter->setBookCode(m_model->bookCode());
    auto *reader = new BookListenReaderViewController;
    reader->setBookModel(m_model);
    reader->setChapterModel(chapter);
    reader->setIndex(index);
    navigationController()->pushViewController(reader, true);
}

void BookListenDetailViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    openReader(ip.row, true);
}

// Despite its name this downloads nothing: it opens the reader at the first chapter.
void BookListenDetailViewController::clickDownloadButton()
{
    openReader(0, false);
}

void BookListenDetailViewController::cellClickDownloadWithButton(QPushButton *button)
{
    const int row = button->property("tag").toInt();
    const auto chapter = m_model ? m_model->chaptersArray().value(row) : nullptr;
    if (!chapter)
        return;
    if (isStoredDownloaded(*chapter))
        openReader(row, false);
    else
        downloadWithChapterModel(chapter);
}

void BookListenDetailViewController::downloadWithChapterModel(const std::shared_ptr<ChapterModel> &chapter)
{
    QPointer<BookListenDetailViewController> self(this);
    // The row shows the chapter downloaded as soon as it is, not when it is next laid out.
    ChapterDownload::start(m_model, chapter, BookTableWrites::Event::DetailDownloadDone, 0, [self] {
        if (self && self->m_tableView)
            self->m_tableView->reloadData();
    });
}

void BookListenDetailViewController::clickCollectButton()
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    if (!db || !m_model)
        return;
    BookTableWrites::perform(*db, BookTableWrites::Event::DetailCollect, *m_model, nullptr);
    // The star is drawn from the database again after the write, so it shows what was stored
    // rather than what was asked for.
    showCollectState();
}

// Switches between the full and the folded height. With a full height of 240 the first press goes
// from 100 to 240; at the second the two are equal, so it goes back to 100.
void BookListenDetailViewController::clickOpenButton(QAbstractButton *)
{
    const double height = m_introView->getCellHeight();
    m_introHeight = height != m_introHeight ? height : kCollapsedIntroHeight;
    layoutPage();
}
