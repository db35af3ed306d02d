/*
 * Shows one shop book in a scrolled page and passes it on to the order form. viewDidLoad builds
 * the views with provisional frames, then either getPageData asks for the commodity by its code or
 * buildUI fills the page from a model set beforehand. Changes to the content's height, from the
 * reply's text or the measured web page, end in layoutPage, which stacks introduction and web view
 * and sizes the scrolled area. m_bookDetail holds the book and must be set before buildUI runs;
 * m_webContentHeight stays 0 until a loaded page has been measured.
 */
#include "books/BookDetailViewController.h"

#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "payment/BookOrderViewController.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

#include <QPushButton>

namespace {

// The page's own way back floats at the top left, 44 points square 10 points down; the
// scrolled page starts below it, so the title and introduction never pass under it.
constexpr int kBackTop = 10;
constexpr int kBackSize = 44;
constexpr int kPageTop = kBackTop + kBackSize;
constexpr int kInfoHeight = 186; // picture, prices and names above the introduction
constexpr int kBuyHeight = 50;

// One decimal is kept: 30 becomes "30.0" and 25.5 becomes "25.5".
QString priceText(float price) { return QString::asprintf("%.1f", double(price)); }

} // namespace

BookDetailViewController::BookDetailViewController(QObject *parent) : BaseViewController(parent) {}

void BookDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("图书详情"));
    const int w = screenWidth();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // The room left between the back button's strip and the buy button: a view 667 high gives 667
    // - 50 - 54 = 563.
    m_scrollView->setGeometry(0, kPageTop, w, view()->height() - kBuyHeight - kPageTop);
    m_contentView = new QWidget(m_scrollView->contentView());
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setGeometry(0, 0, w, kInfoHeight);
    m_bookInfoView = new QWidget(m_contentView);
    m_bookInfoView->setObjectName(QStringLiteral("bookInfoView"));
    m_bookInfoView->setGeometry(0, 0, w, kInfoHeight);

    m_bookImageView = new platform::ImageView(m_bookInfoView);
    m_bookImageView->setObjectName(QStringLiteral("bookImageView"));
    m_bookImageView->setScaledContents(true);
    m_bookImageView->setGeometry(15, 6, 120, 160);
    // The text column starts 10 past the picture, which ends at 15 + 120 = 135. At a width of 375
    // it is 220 wide, and the two prices take 110 each.
    const int x = 145, tw = w - x - 10;
    m_bookNameLabel = platform::Label::make(m_bookInfoView, "bookNameLabel", platform::Fonts::bold(16), "#222222");
    m_bookNameLabel->setWordWrap(true);
    m_bookNameLabel->setGeometry(x, 6, tw, 44);
    m_authorLabel = platform::Label::make(m_bookInfoView, "authorLabel", platform::Fonts::system(13), "#555555");
    m_authorLabel->setGeometry(x, 54, tw, 18);
    m_publisherLabel = platform::Label::make(m_bookInfoView, "publisherLabel", platform::Fonts::system(13), "#555555");
    m_publisherLabel->setGeometry(x, 76, tw, 18);
    m_presentPriceLabel = platform::Label::make(m_bookInfoView, "presentPriceLabel", platform::Fonts::bold(18), "#e2493c");
    m_presentPriceLabel->setGeometry(x, 106, tw / 2, 26);
    m_originalPriceLabel = platform::Label::make(m_bookInfoView, "originalPriceLabel", platform::Fonts::system(13), "#999999");
    QFont struck = platform::Fonts::system(13);
    struck.setStrikeOut(true);
    m_originalPriceLabel->setFont(struck);
    m_originalPriceLabel->setGeometry(x + tw / 2, 110, tw / 2, 20);
    m_adverLabel = platform::Label::make(m_contentView, "adverLabel", platform::Fonts::system(14), "#444444");
    m_adverLabel->setWordWrap(true);
    m_adverLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_adverLabel->setGeometry(15, kInfoHeight, w - 30, 30);

    m_webView = new platform::WebView(m_scrollView->contentView());
    m_webView->setObjectName(QStringLiteral("webView"));
    // Height 0 keeps the web view from taking up room until its content has been measured.
    m_webView->setGeometry(0, kInfoHeight + 35, w, 0);

    m_buyButton = new QPushButton(QStringLiteral("立即购买"), view());
    m_buyButton->setObjectName(QStringLiteral("buyButton"));
    m_buyButton->setStyleSheet(QStringLiteral("QPushButton { background: #e8534a; color: white; border: none; font-size: 16px; }"));
    m_buyButton->setGeometry(0, view()->height() - kBuyHeight, w, kBuyHeight);
    connect(m_buyButton, &QPushButton::clicked, this, [this] { clickBuyButton(); });

    getPageData();
    m_webView->setDelegate(this);
    setUpLeftButton();
    // With a code set, the page waits for the reply even if a model was handed over; without one
    // no request goes out, so the views have to be filled here.
    if (m_bookDetail && m_codeString.isEmpty())
        buildUI();
    layoutPage();
}

void BookDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Done at each appearance rather than once at load, so the bar is hidden again after a screen
    // pushed on top has shown it.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void BookDetailViewController::setUpLeftButton()
{
    m_leftButton = new QPushButton(view());
    m_leftButton->setObjectName(QStringLiteral("leftButton"));
    m_leftButton->setGeometry(0, kBackTop, kBackSize, kBackSize);
    m_leftButton->setIcon(platform::Images::named(QStringLiteral("返回按钮黑.png")));
    m_leftButton->setIconSize(QSize(22, 22));
    m_leftButton->setFlat(true);
    m_leftButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_leftButton->raise();
    connect(m_leftButton, &QPushButton::clicked, this, [this] {
        auto *nav = navigationController();
        if (!nav)
            return;
        // Shown first in a stack of its own (opened by name), there is nothing to go back
        // to: the button closes that stack.
        if (nav->viewControllers().value(0) == this)
            dismissViewControllerAnimated(true);
        else
            nav->popViewControllerAnimated(true);
    });
}

void BookDetailViewController::getPageData()
{
    if (m_codeString.isEmpty())
        return;
    // The reply can come after the screen is gone; the guarded pointer is then null and the reply
    // is dropped.
    QPointer<BookDetailViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::StoreBaseURL(), QStringLiteral("commodity/getCommodityInfoToInterface.action"),
                                      OrderedParams{{QStringLiteral("commodityCode"), m_codeString}}, QStringLiteral("GET"),
                                      [self](const QVariant &reply) {
                                          if (!self || !reply.isValid())
                                              return;
                                          const QVariant commodity = reply.toMap().value(QStringLiteral("commodity"));
                                          // A reply without a commodity object leaves the page as it is.
                                          if (commodity.typeId() != QMetaType::QVariantMap)
                                              return;
                                          // The new model replaces one given through setBookModel,
                                          // and from here on buy uses it. The text must be in the
                                          // labels before layoutPage measures the introduction.
                                          self->m_bookDetail = BookModel::parseResult(commodity, BookModel::Images::All);
                                          self->buildUI();
                                          self->layoutPage();
                                      });
}

// Needs m_bookDetail to be set, as it is dereferenced at once; both callers see to that. It fills
// the views but moves none of them, so layoutPage has to follow.
void BookDetailViewController::buildUI()
{
    const BookModel &book = *m_bookDetail;
    const QString base = ServerConfig::StoreBaseURL();
    m_bookImageView->setImageWithURL(platform::RequestAddress::fromText(base + book.ImgUrl),
                                     platform::Images::named(QStringLiteral("主图大1.png")));
    m_presentPriceLabel->setText(priceText(book.presentPrice()));
    m_originalPriceLabel->setText(priceText(book.originalPrice));
    m_bookNameLabel->setText(book.commodityNameString());
    m_authorLabel->setText(book.authorString);
    m_publisherLabel->setText(book.publisherString);
    m_adverLabel->setText(book.introductionString);
    // A model handed over without a code and without a detail address loads no page, so the web
    // view keeps height 0.
    if (!book.mDetailUrlString.isEmpty() || !m_codeString.isEmpty())
        m_webView->loadRequest(platform::RequestAddress::fromText(base + book.mDetailUrlString));
}

// Works from top to bottom, since each frame depends on the one above. QRect::bottom() is y +
// height - 1, hence the + 1. An introduction 40 high makes the label 70 high from 186, so the info
// block ends at 256 and the web view starts at 261; with 1000 of web content the scrolled area is
// 1261 high. Running it again with the same text and web height gives the same frames.
void BookDetailViewController::layoutPage()
{
    if (!m_adverLabel)
        return;
    const QRect adver = m_adverLabel->geometry();
    // The font must match the one the label was made with, or the measured height would not fit
    // the text drawn.
    const int h = platform::TextMetrics::size(m_adverLabel->text(), platform::Fonts::system(14), QSize(adver.width(), QWIDGETSIZE_MAX), true).height();
    m_adverLabel->setGeometry(adver.x(), adver.y(), adver.width(), h + 30);
    const QRect content = m_contentView->geometry();
    m_contentView->setGeometry(content.x(), content.y(), content.width(), m_adverLabel->geometry().bottom() + 1);
    const QRect web = m_webView->geometry();
    m_webView->setGeometry(web.x(), m_contentView->geometry().bottom() + 1 + 5, web.width(), m_webContentHeight);
    // The scrolled area covers the info block, the introduction and the whole web page.
    const int contentHeight = m_webView->geometry().bottom() + 1;
    m_scrollView->setContentSize(QSize(m_contentView->width(), contentHeight));
    m_buyButton->setGeometry(0, view()->height() - kBuyHeight, view()->width(), kBuyHeight);
    m_buyButton->raise();
    m_leftButton->raise();
}

void BookDetailViewController::webViewDidStartLoad(platform::WebView *)
{
    showHUD(QStringLiteral("加载中..."));
}

void BookDetailViewController::webViewDidFinishLoad(platform::WebView *web)
{
    hideHUD();
    QPointer<BookDetailViewController> self(this);
    // The larger of the two heights is taken, and a document without a body counts as 0 for the
    // first. The result comes through a callback, so the controller may be gone by then.
    web->evaluateJavaScript(QStringLiteral("Math.max(document.body ? document.body.scrollHeight : 0, document.documentElement.scrollHeight)"),
                            [self](const QString &result) {
                                if (!self)
                                    return;
                                // Text that is not a whole number turns into 0, which collapses
                                // the web view.
                                self->m_webContentHeight = qMax(0, result.toInt());
                                self->layoutPage();
                            });
}

void BookDetailViewController::didFailLoadWithError(platform::WebView *, const QString &)
{
    // A page that does not load takes its overlay with it; the book can still be bought.
    hideHUD();
}

void BookDetailViewController::clickBuyButton()
{
    if (!m_bookDetail)
        return;
    auto *order = new BookOrderViewController;
    order->setBookModel(m_bookDetail);
    navigationController()->pushViewController(order, true);
}
