#pragma once

#include "core/BaseViewController.h"
#include "news/ButtomDelegate.h"
#include "news/ButtomView.h"
#include "news/ImageNewsModel.h"

#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <memory>

class NewsBarActions;

// "图集": the pictures of a picture-set article, one per screen width, with a counter and
// each picture's description, and the article action bar under them.
class NewsImagesViewController : public BaseViewController, public ButtomDelegate, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit NewsImagesViewController(QObject *parent = nullptr);

    QString articleId() const { return m_articleId; }
    void setArticleId(const QString &id) { m_articleId = id; }
    const QList<std::shared_ptr<ImageNewsModel>> &imageModelArray() const { return m_imageModelArray; }
    platform::ScrollView *imageScrollview() const { return m_imageScrollview; }
    QTextEdit *textViewContent() const { return m_textViewContent; }
    QLabel *labelPage() const { return m_labelPage; }
    ButtomView *bottomView() const { return m_bottomView; }
    bool isCollected() const;
    qint64 totalReviews() const;

    // The address the gallery shares: the picture list of the article.
    QString shareLink() const;

    void pushview(int tag) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void loadImageData();
    void afterLoadImageData(const QVariant &reply);
    void shareNews();

protected:
    void viewDidLoad() override;

private:
    void initView();
    void initBottomView();
    void showPicture(int index, const QImage &image);

    QString m_articleId;
    QList<std::shared_ptr<ImageNewsModel>> m_imageModelArray;
    QPointer<platform::ScrollView> m_imageScrollview;
    QPointer<QTextEdit> m_textViewContent;
    QPointer<QLabel> m_labelPage;
    QPointer<ButtomView> m_bottomView;
    NewsBarActions *m_actions = nullptr;
};
