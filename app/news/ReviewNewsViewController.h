#pragma once

#include "core/BaseViewController.h"
#include "core/CustomTextView.h"

#include <QPointer>


// "发表评论": writes a comment on a news article and goes back after a successful post.
class ReviewNewsViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ReviewNewsViewController(QObject *parent = nullptr);

    QString articleId() const { return m_articleId; }
    void setArticleId(const QString &id) { m_articleId = id; }
    CustomTextView *textView() const { return m_textView; }

    void commentAction();
    void afterComment(const QVariant &reply);

protected:
    void viewDidLoad() override;

private:
    void initViews();

    QString m_articleId;
    QPointer<CustomTextView> m_textView;
};
