/*
 * Shows a picture set as a sideways pager with caption and page counter over it and the action bar
 * beneath. viewDidLoad builds the views, then asks for the comment count, the favourite state and
 * the pictures. The picture reply fills m_imageModelArray and creates one label per entry, and
 * each image is fitted into its label when the cache delivers it. Scrolling turns the offset into
 * an index into the same array, so labels, tags and array entries must keep the same order. Bar
 * presses go to NewsBarActions, which calls back for sharing.
 */
#include "news/NewsImagesViewController.h"

#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/NewsAddresses.h"
#include "news/ButtomView.h"
#include "news/NewsBarActions.h"
#include "news/NewsPaths.h"
#include "news/NewsShare.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QTextEdit>

NewsImagesViewController::NewsImagesViewController(QObject *parent) : BaseViewController(parent) {}

// The actions exist only from viewDidLoad on; before that the answer is false.
bool NewsImagesViewController::isCollected() const { return m_actions && m_actions->isCollected(); }

qint64 NewsImagesViewController::totalReviews() const { return m_actions ? m_actions->totalReviews() : 0; }

void NewsImagesViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("图集"));
    m_imageModelArray.clear();
    initView();
    initBottomView();
    // Created after initBottomView because it takes the bar's pointer in its constructor.
    m_actions = new NewsBarActions(this, m_bottomView, NewsBarActions::Login::NotAsked);
    // Has to precede the two requests below, which send this id.
    m_actions->setArticleId(m_articleId);
    m_actions->loadReviewData();
    m_actions->requestIsCollected();
    loadImageData();
}

void NewsImagesViewController::initView()
{
    const int w = screenWidth();
    const int h = screenHeight();
    m_imageScrollview = new platform::ScrollView(view());
    m_imageScrollview->setObjectName(QStringLiteral("imageScrollview"));
    // The pager ends exactly where the 40 high action bar begins; initBottomView computes the same
    // edge, so change both together.
    m_imageScrollview->setGeometry(0, 0, w, h - 64 - 40);
    m_imageScrollview->setStyleSheet(QStringLiteral("background: black;"));
    m_imageScrollview->setAutoFillBackground(true);
    QPalette palette = m_imageScrollview->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_imageScrollview->setPalette(palette);
    m_imageScrollview->setPagingEnabled(true);
    m_imageScrollview->setScrollDelegate(this);
    m_imageScrollview->show();

    auto *band = new QLabel(view());
    band->setObjectName(QStringLiteral("captionBand"));
    // Aligns the band's lower edge with the pager's. With a screen height of 568 the pager is 464
    // high, bottom is 463, and the band runs from 214 to 464.
    band->setGeometry(0, m_imageScrollview->geometry().bottom() + 1 - 250, w, 250);
    band->setPixmap(platform::Images::named(QStringLiteral("articleList_headerBack.png"), band->size()));
    band->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks outside the text pass to the pictures below.
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    band->show();

    // Created after the pager and the band, so as a later sibling it is stacked above them and the
    // caption stays readable.
    m_textViewContent = new QTextEdit(view());
    m_textViewContent->setObjectName(QStringLiteral("textViewContent"));
    m_textViewContent->setGeometry(10, band->y() + 250 - 80, 300, 75);
    m_textViewContent->setReadOnly(true);
    m_textViewContent->setFrameStyle(0);
    m_textViewContent->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 14px;"));
    m_textViewContent->show();

    m_labelPage = new QLabel(view());
    m_labelPage->setObjectName(QStringLiteral("labelPage"));
    // Sits directly above the caption: for a band at 214 the counter spans 364 to 384, and the
    // text starts at 384.
    m_labelPage->setGeometry(260, band->y() + 250 - 100, 50, 20);
    m_labelPage->setAlignment(Qt::AlignCenter);
    m_labelPage->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 16px;"));
    m_labelPage->show();
}

void NewsImagesViewController::initBottomView()
{
    m_bottomView = new ButtomView(QRect(0, screenHeight() - 64 - 40, screenWidth(), 40), view());
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setStyleSheet(QStringLiteral("ButtomView { background: rgb(248, 248, 255); }"));
    m_bottomView->setMydelegate(this);
    // The badge stays hidden until a reply brings a count other than zero.
    m_bottomView->moreLabel()->hide();
    m_bottomView->show();
}

void NewsImagesViewController::loadImageData()
{
    OrderedParams params{{QStringLiteral("page"), 1},
                         {QStringLiteral("rows"), 10},
                         {QStringLiteral("articleId"), m_articleId},
                         {QStringLiteral("userId"), NewsBarActions::userId()}};
    // The page may be closed before the reply comes; the callback then finds a null guard and
    // touches nothing.
    QPointer<NewsImagesViewController> self(this);
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kPictures), params, QStringLiteral("GET"),
                                   [self](const QVariant &reply) {
                                       if (!self)
                                           return;
                                       if (!reply.isValid()) {
                                           self->showTextMessage(QStringLiteral("请求超时"));
                                           return;
                                       }
                                       self->afterLoadImageData(reply);
                                   });
}

void NewsImagesViewController::afterLoadImageData(const QVariant &reply)
{
    // Emptied first, so a reply without pictures does not leave the entries of an earlier one
    // behind.
    m_imageModelArray.clear();
    const QVariant list = reply.typeId() == QMetaType::QVariantMap ? reply.toMap().value(QStringLiteral("result"))
                                                                   : QVariant();
    const QString base = ServerConfig::CMSBaseURL();
    // Only the first ten pictures of a set are shown.
    for (const auto &picture : BaseModel::createList<ImageNewsModel>(list, BaseModel::OtherElements::Skipped)) {
        if (m_imageModelArray.size() == 10)
            break;
        // The completed address is stored back in the model, so the loop below loads from it
        // without knowing the base.
        picture->setIMAGEPATH(NewsAddresses::completed(picture->IMAGEPATH(), base));
        m_imageModelArray.append(picture);
    }
    // With an empty array there is no first entry to caption, and scrollViewDidScroll returns
    // early for the same reason.
    if (m_imageModelArray.isEmpty())
        return;
    const int w = screenWidth();
    const int h = m_imageScrollview->height();
    for (QObject *child : m_imageScrollview->contentView()->children())
        if (child->isWidgetType())
            delete child;
    // One screen width for each picture: three pictures on a width of 320 make the content 960
    // wide.
    m_imageScrollview->setContentSize(QSize(w * int(m_imageModelArray.size()), h));
    for (int i = 0; i < m_imageModelArray.size(); ++i) {
        auto *picture = new QLabel(m_imageScrollview->contentView());
        picture->setObjectName(QStringLiteral("picture%1").arg(i));
        picture->setGeometry(i * w, 0, w, h);
        picture->setScaledContents(true);
        // showPicture finds the label again by this tag. It is set before the image is requested,
        // so the label can be found however soon the callback runs.
        platform::ViewTag::setTag(picture, 1000 + i);
        picture->show();
        const QString path = JsonValue::text(m_imageModelArray[i]->IMAGEPATH());
        // A picture without an address still keeps its black page, so page numbers and captions
        // stay in step with the array.
        if (path.isEmpty()) {
            picture->setStyleSheet(QStringLiteral("background: black;"));
            continue;
        }
        QPointer<NewsImagesViewController> self(this);
        platform::ImageCache::sharedCache().imageWithURL(QUrl(path), picture, [self, i](const QImage &image) {
            if (self)
                self->showPicture(i, image);
        });
    }
    // Shows the first page's counter and caption at once, without waiting for a scroll.
    m_labelPage->setText(QStringLiteral("1/%1").arg(m_imageModelArray.size()));
    m_textViewContent->setPlainText(JsonValue::text(m_imageModelArray.first()->IMAGEDESC()));
}

// Looks the label up by tag instead of keeping a pointer to it, so an image that arrives when the
// label no longer exists is dropped.
void NewsImagesViewController::showPicture(int index, const QImage &image)
{
    auto *picture = qobject_cast<QLabel *>(platform::ViewTag::viewWithTag(m_imageScrollview->contentView(), 1000 + index));
    if (!picture)
        return;
    // A failed load leaves a black page; the width test also protects the division below.
    if (image.isNull() || image.width() <= 0) {
        picture->setStyleSheet(QStringLiteral("background: black;"));
        return;
    }
    const int w = screenWidth();
    const int sh = m_imageScrollview->height();
    // Fits the width and keeps the proportions: an image of 640 by 480 on a width of 320 becomes
    // 240 high, and in a pager of 464 it starts at 112. A picture taller than the pager gets a
    // negative top and loses equal parts above and below.
    const int h = int(double(image.height()) * w / image.width());
    picture->setGeometry(index * w, (sh - h) / 2, w, h);
    // The label scales its contents to its own size, so the geometry set above decides how large
    // the picture appears.
    picture->setPixmap(QPixmap::fromImage(image));
}

void NewsImagesViewController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (scrollView != m_imageScrollview || m_imageModelArray.isEmpty())
        return;
    const int w = screenWidth();
    // Whole-number division, so the page changes only after a full width: at a width of 320 an
    // offset of 319 is still page 0, and 320 is page 1.
    int page = w > 0 ? scrollView->contentOffset().x() / w : 0;
    // Keeps an offset beyond either end within the array; the check for an empty array above makes
    // the upper bound at least 0.
    page = qBound(0, page, int(m_imageModelArray.size()) - 1);
    m_labelPage->setText(QStringLiteral("%1/%2").arg(page + 1).arg(m_imageModelArray.size()));
    m_textViewContent->setPlainText(JsonValue::text(m_imageModelArray[page]->IMAGEDESC()));
}

void NewsImagesViewController::pushview(int tag)
{
    // Needs the actions made in viewDidLoad. The lambda runs before this call returns, so this
    // object is still there when it is used.
    m_actions->pushview(tag, [this] { shareNews(); });
}

QString NewsImagesViewController::shareLink() const
{
    // Article 111 gives an address ending in "?articleId=111". Passing all three texts in one arg
    // call keeps a percent sign in an earlier text from being taken for a place marker.
    return QStringLiteral("%1%2?articleId=%3")
        .arg(ServerConfig::CMSBaseURL(), QString::fromLatin1(NewsPaths::kPictures), m_articleId);
}

void NewsImagesViewController::shareNews()
{
    platform::ShareContent content;
    content.text = shareLink();
    content.defaultText = QStringLiteral("禾木安澜");
    content.imagePath = NewsShare::galleryPicture();
    content.title = QStringLiteral("禾木安澜");
    content.url = shareLink();
    content.description = QStringLiteral("禾木安澜图集分享");
    NewsShare::show(this, content);
}
