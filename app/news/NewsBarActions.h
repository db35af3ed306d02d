#pragma once

#include "core/BaseViewController.h"
#include "news/ButtomView.h"

#include <QObject>
#include <functional>
#include <QPointer>
#include <QString>


// What the article page and the picture gallery do alike with their action bar: the comment
// count badge, the favourite state, adding and removing the favourite, and pushing the
// comment writer and the comment list. Replies that come after the screen went away are
// dropped, and so is a favourite state asked for before the favourite was last added or
// removed here.
class NewsBarActions : public QObject {
    Q_OBJECT
public:
    // The article page refuses the favourite button without a user; the gallery sends it.
    enum class Login { Required, NotAsked };

    NewsBarActions(BaseViewController *screen, ButtomView *bar, Login login);

    void setArticleId(const QString &id) { m_articleId = id; }
    QString articleId() const { return m_articleId; }
    bool isCollected() const { return m_isCollected; }
    qint64 totalReviews() const { return m_totalReviews; }

    // The user code, or a null text when nobody is logged in (the parameter is then left out).
    static QString userId();

    // Another article is on show: the bar starts over for it (count and favourite asked
    // again, answers still due for the earlier article dropped).
    void showArticle(const QString &id);
    void loadReviewData();
    void requestIsCollected();
    void collectionArticle();
    void reviewNews();
    void reviewNewsList();
    // A press of the bar: 1001 favourite, 1002 writer, 1003 list, 1004 the screen's share.
    void pushview(int tag, const std::function<void()> &share);

    void afterIsCollected(const QVariant &reply);
    void afterLoadReviewData(const QVariant &reply);
    void afterInsertCollection(const QVariant &reply);
    void afterDeleteCollection(const QVariant &reply);

private:
    void setCollected(bool collected);

    QPointer<BaseViewController> m_screen;
    QPointer<ButtomView> m_bar;
    Login m_login;
    QString m_articleId;
    bool m_isCollected = false;
    // How many adds and removes of the favourite were sent: a state answer to a question
    // asked before one of them is stale.
    int m_changesSent = 0;
    qint64 m_totalReviews = 0;
};
