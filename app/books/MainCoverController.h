#pragma once

#include "core/BaseViewController.h"
#include "model/MainItemModel.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/TurnImageView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <memory>

// The picture-card reader "看图读物": the cards of one category (the card server's first 200)
// or, in trial mode, the bundle's pics.json; a large picture, the names and a longer text, and
// a strip of thumbnails with the current one bordered. A tap on the picture turns it a half
// turn and shows the text panel 0.5 s later; a tap on the panel hides it and turns the picture
// on. Sounds and videos are fetched on first use into Library/Caches/[DataCaches], excluded
// from backup, under the last component of their path.
class MainCoverController : public BaseViewController,
                            public platform::CollectionViewDataSource,
                            public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit MainCoverController(const QString &catagoryCode, QObject *parent = nullptr);

    void setIsTry(bool on) { m_isTry = on; }
    bool isTry() const { return m_isTry; }
    QString catagoryCode() const { return m_catagoryCode; }
    const QList<std::shared_ptr<MainItemModel>> &dataList() const { return m_dataList; }
    std::shared_ptr<MainItemModel> currentModel() const { return m_currentModel; }
    int currentIndex() const { return m_currentIndex; }
    int rotateTimes() const { return m_rotateTimes; }

    platform::TurnImageView *imageView() const { return m_imageView; }
    platform::CollectionView *collectionView() const { return m_collectionView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subTitleLabel() const { return m_subTitleLabel; }
    QTextEdit *thirdTitleTextView() const { return m_thirdTitleTextView; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QWidget *labelContentView() const { return m_labelContentView; }
    QPushButton *voiceButton() const { return m_voiceButton; }
    QPushButton *videoButton() const { return m_videoButton; }
    // The image name the video button shows: "视频" or "没有视频".
    QString videoButtonImage() const { return m_videoButtonImage; }

    void rotate();
    void dismiss();
    void startRead();
    void playVideo();
    // The cache file of a medium's path: [DataCaches] joined with its last path component.
    static QString cachePathFor(const QString &path);
    // The content label's text for a card: "cnName  enName".
    static QString contentText(const MainItemModel &card);

    int numberOfItemsInSection(platform::CollectionView *, int) override { return int(m_dataList.size()); }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override;
    void didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip) override;

signals:
    // A medium of the current card is in the cache (fetched now or before).
    void mediumReady(const QString &cachePath);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupSubViews();
    void startRequest();
    void setUpTryPageData();
    void paraseData(const QVariant &list);
    void setTitles(const MainItemModel &card);
    void fetchMedium(const QVariant &path);

    QString m_catagoryCode;
    bool m_isTry = false;
    QList<std::shared_ptr<MainItemModel>> m_dataList;
    std::shared_ptr<MainItemModel> m_currentModel;
    int m_currentIndex = 0;
    int m_rotateTimes = 1;
    QString m_videoButtonImage;
    QPointer<platform::TurnImageView> m_imageView;
    QPointer<platform::CollectionView> m_collectionView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_subTitleLabel;
    QPointer<QTextEdit> m_thirdTitleTextView;
    QPointer<QLabel> m_contentLabel;
    QPointer<QWidget> m_labelContentView;
    QPointer<QPushButton> m_voiceButton;
    QPointer<QPushButton> m_videoButton;
};
