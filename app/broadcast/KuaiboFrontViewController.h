#pragma once

#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiboFrontTableViewDelegate.h"
#include "broadcast/KuaiboNews.h"
#include "core/BaseViewController.h"

#include <QPointer>

class KuaiboFrontTableView;
namespace platform {
class ScrollView;
}

// The first screen of the quick broadcasts, "快播平台": one scrolling page of seven blocks,
// the latest batch and the pushed news of six categories, each fetched once when the page
// loads, all seven at the same time. A block whose fetch failed offers its own reload.
class KuaiboFrontViewController : public BaseViewController, public KuaiboFrontTableViewDelegate {
    Q_OBJECT
public:
    explicit KuaiboFrontViewController(QObject *parent = nullptr);

    static QString batchPath() { return QStringLiteral("fileInfo/getFrontBatchFileListToInterface.action"); }
    static QString newsPath() { return QStringLiteral("newsInfo/getPushNewsListToInterface.action"); }

    // The "tags" text: the delegate's tag list, else the stored manual tags, joined with
    // ","; else the empty text.
    static QString getTags();

    platform::ScrollView *scrollview() const { return m_scrollview; }
    KuaiboFrontTableView *batchTableView() const { return m_blocks[0]; }
    KuaiboFrontTableView *pushTableView() const { return m_blocks[1]; }
    KuaiboFrontTableView *thirdTableView() const { return m_blocks[2]; }
    KuaiboFrontTableView *fourthTableView() const { return m_blocks[3]; }
    KuaiboFrontTableView *fifTableView() const { return m_blocks[4]; }
    KuaiboFrontTableView *sixthTableView() const { return m_blocks[5]; }
    KuaiboFrontTableView *seventhTableView() const { return m_blocks[6]; }
    // Block 1 to 7 by its view tag.
    KuaiboFrontTableView *block(int tag) const;

    const KuaiBoMessageList &batchModelArray() const { return m_batchModelArray; }
    // The list of news block 2 to 7.
    const KuaiboNewsList &newsModelArray(int tag) const { return m_newsModelArrays[tag - 2]; }

    void requestBatch();
    void requestPushNews() { requestNews(2); }
    void requestThirdPushNews() { requestNews(3); }
    void requestFourPushNews() { requestNews(4); }
    void requestFivePushNews() { requestNews(5); }
    void requestSixPushNews() { requestNews(6); }
    void requestSevenPushNews() { requestNews(7); }

    static std::shared_ptr<KuaiBoMessageModel> parserData(const QVariantMap &dic);
    static std::shared_ptr<KuaiboNews> parserNewsData(const QVariant &dic) { return KuaiboNews::fromReply(dic); }

    void clickReloadButtonWithKuaiboFrontTableView(KuaiboFrontTableView *block) override;
    void setupLeftButton();
    void setUpRightButton();
    Q_INVOKABLE void leftDrawerButtonPress();
    Q_INVOKABLE void rightDrawerButtonPress();

    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestNews(int tag);
    void viewDidLayoutSubviews();

    QPointer<platform::ScrollView> m_scrollview;
    KuaiboFrontTableView *m_blocks[7] = {};
    KuaiBoMessageList m_batchModelArray;
    KuaiboNewsList m_newsModelArrays[6];
};
