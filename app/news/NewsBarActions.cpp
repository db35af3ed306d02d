/*
 * Sends the requests behind an article's action bar and turns the replies into the count badge,
 * the star image and short messages. A press enters through pushview, which picks the action; the
 * count, state and favourite requests go out through DOVDataService, and their callbacks hand the
 * reply to the matching after method. The article id must be set before anything is requested,
 * because it is sent along and also captured, so that a reply for another article can be told
 * apart and dropped.
 */
#include "news/NewsBarActions.h"

#include "account/OAAcountTool.h"
#include "core/BaseViewController.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "model/JsonValue.h"
#include "news/ButtomView.h"
#include "news/NewsPaths.h"
#include "news/ReviewListViewController.h"
#include "news/ReviewNewsViewController.h"

#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A reply that is not a map gives a null text, which equals neither "0" nor "1": the state query
// then changes nothing, and an add or remove counts as failed.
QString resultText(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantMap ? JsonValue::text(reply.toMap().value(QStringLiteral("result")))
                                                    : QString();
}

} // namespace

NewsBarActions::NewsBarActions(BaseViewController *screen, ButtomView *bar, Login login)
    : QObject(screen), m_screen(screen), m_bar(bar), m_login(login)
{
}

// Turns an empty code into a null text, because collectionArticle tests isNull and an empty but
// non-null QString would pass as a user.
QString NewsBarActions::userId()
{
    const QString code = OAAcountTool::getOAUserCode();
    return code.isEmpty() ? QString() : code;
}

void NewsBarActions::loadReviewData()
{
    OrderedParams params{{QStringLiteral("page"), 1},
                         {QStringLiteral("rows"), 10},
                         {QStringLiteral("articleId"), m_articleId},
                         {QStringLiteral("userId"), userId()}};
    // This object is a child of the screen and is deleted with it; the guard then reads as null
    // when the reply arrives.
    QPointer<NewsBarActions> self(this);
    const QString article = m_articleId;
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kComments), params, QStringLiteral("GET"),
                                   [self, article](const QVariant &reply) {
                                       // A count for an article no longer on show is dropped.
                                       if (self && reply.isValid() && self->m_articleId == article)
                                           self->afterLoadReviewData(reply);
                                   });
}

void NewsBarActions::afterLoadReviewData(const QVariant &reply)
{
    m_totalReviews = reply.typeId() == QMetaType::QVariantMap
                         ? JsonValue::intValue(reply.toMap().value(QStringLiteral("total")))
                         : 0;
    if (!m_bar)
        return;
    // A total of 12 shows the badge with "12"; a total of 0, or a reply that is not a map, hides
    // it.
    m_bar->moreLabel()->setVisible(m_totalReviews != 0);
    if (m_totalReviews != 0)
        m_bar->moreLabel()->setText(QString::number(m_totalReviews));
}

void NewsBarActions::requestIsCollected()
{
    OrderedParams params{{QStringLiteral("articleId"), m_articleId}, {QStringLiteral("userId"), userId()}};
    QPointer<NewsBarActions> self(this);
    // Snapshot for the callback: if the counter is 2 here and a favourite press makes it 3 before
    // the reply, that reply is ignored.
    const int changes = m_changesSent;
    const QString article = m_articleId;
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kIsFavourite), params, QStringLiteral("GET"),
                                   [self, changes, article](const QVariant &reply) {
                                       // A state read before the favourite was added or removed
                                       // here, or for another article, is not what the star shows.
                                       if (self && reply.isValid() && self->m_changesSent == changes
                                           && self->m_articleId == article)
                                           self->afterIsCollected(reply);
                                   });
}

void NewsBarActions::afterIsCollected(const QVariant &reply)
{
    const QString result = resultText(reply);
    // Any other result leaves the star as it was instead of guessing a state.
    if (result == QLatin1String("0"))
        setCollected(false);
    else if (result == QLatin1String("1"))
        setCollected(true);
}

void NewsBarActions::showArticle(const QString &id)
{
    // Showing the same article again keeps its count and star and sends nothing.
    if (id == m_articleId)
        return;
    // The id must change before the two requests below, since both send it and capture it for
    // their reply check.
    m_articleId = id;
    m_totalReviews = 0;
    if (m_bar)
        m_bar->moreLabel()->hide();
    setCollected(false);
    loadReviewData();
    requestIsCollected();
}

// The flag and the star image change together here, so the next press adds or removes according to
// what the star shows.
void NewsBarActions::setCollected(bool collected)
{
    m_isCollected = collected;
    if (m_bar)
        ButtomView::setButtonImage(m_bar->collectionBtn(), collected ? QStringLiteral("hadcollectionImage.png")
                                                                     : QStringLiteral("collectionImage.png"));
}

void NewsBarActions::collectionArticle()
{
    const QString user = userId();
    if (m_login == Login::Required && user.isNull()) {
        if (m_screen)
            m_screen->showTextMessage(QStringLiteral("请登录后操作"));
        return;
    }
    OrderedParams params{{QStringLiteral("articleId"), m_articleId}, {QStringLiteral("userId"), user}};
    QPointer<NewsBarActions> self(this);
    // Fixed at the moment of the press, so the reply is handled as the kind of request that was
    // sent even if the flag has changed since.
    const bool remove = m_isCollected;
    // Counted on sending, not on the reply, so a state query already under way cannot overwrite
    // the outcome. A press refused for want of a user returns earlier and is not counted.
    ++m_changesSent;
    const QString article = m_articleId;
    DOVDataService::requestWithURL(
        QString::fromLatin1(remove ? NewsPaths::kDeleteFavourite : NewsPaths::kInsertFavourite), params,
        QStringLiteral("GET"), [self, remove, article](const QVariant &reply) {
            // An invalid reply ends here with no message and the star unchanged.
            if (!self || !reply.isValid() || self->m_articleId != article)
                return;
            if (remove)
                self->afterDeleteCollection(reply);
            else
                self->afterInsertCollection(reply);
        });
}

void NewsBarActions::afterDeleteCollection(const QVariant &reply)
{
    const bool ok = resultText(reply) == QLatin1String("1");
    if (m_screen)
        m_screen->showTextMessage(ok ? QStringLiteral("取消收藏成功") : QStringLiteral("取消收藏失败"));
    // The star follows only a confirmed removal; after a failure it stays set, and the next press
    // tries the removal again.
    if (ok)
        setCollected(false);
}

void NewsBarActions::afterInsertCollection(const QVariant &reply)
{
    const bool ok = resultText(reply) == QLatin1String("1");
    if (m_screen)
        m_screen->showTextMessage(ok ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败"));
    if (ok)
        setCollected(true);
}

void NewsBarActions::reviewNews()
{
    // Checked before the controller is created, so none is made when there is no navigation
    // controller to push it.
    if (!m_screen || !m_screen->navigationController())
        return;
    auto *writer = new ReviewNewsViewController;
    writer->setArticleId(m_articleId);
    m_screen->navigationController()->pushViewController(writer, true);
}

void NewsBarActions::reviewNewsList()
{
    if (!m_screen || !m_screen->navigationController())
        return;
    auto *list = new ReviewListViewController;
    list->setArticleId(m_articleId);
    m_screen->navigationController()->pushViewController(list, true);
}

// The share function is called directly, before this method returns, and only for the share
// button. It must not be empty then, as calling an empty std::function throws.
void NewsBarActions::pushview(int tag, const std::function<void()> &share)
{
    switch (tag) {
    case ButtomView::Collection:
        collectionArticle();
        break;
    case ButtomView::Review:
        reviewNews();
        break;
    case ButtomView::MoreReview:
        reviewNewsList();
        break;
    case ButtomView::Share:
        share();
        break;
    default:
        break;
    }
}
