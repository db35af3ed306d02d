#pragma once

#include "core/BaseViewController.h"
#include "model/MainItemModel.h"

#include "platform/media/AudioPlayer.h"
#include "platform/media/VideoPlayer.h"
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
// a strip of thumbnails with the current one bordered. A tap on the picture turns the card a half
// turn to its back (the picture mirrored) and shows the text panel 0.5 s later; a tap on the
// panel hides it and turns the card on to its face, the right way round. Sounds and videos are
// fetched on first use into Library/Caches/[DataCaches], excluded from backup, under the last
// component of their path. The picture's sound plays at the turn and the Chinese name's at the
// voice button, one sound at a time; the video button turns a card that shows its back face up
// as the panel's tap does, and plays the card's video over the picture in a movie player kept
// while the reader is shown. Leaving the reader stops both. A download that fails stores
// nothing, so the next tap fetches again; a stored file that turns out not to play is dropped
// from the cache for the same reason.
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
    // The half turns the picture's next turn goes to: odd while the card shows its face, even
    // once a tap turned it to its back (the text side).
    int rotateTimes() const { return m_rotateTimes; }
    bool showsBack() const { return m_rotateTimes % 2 == 0; }

    platform::TurnImageView *imageView() const { return m_imageView; }
    platform::CollectionView *collectionView() const { return m_collectionView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subTitleLabel() const { return m_subTitleLabel; }
    QTextEdit *thirdTitleTextView() const { return m_thirdTitleTextView; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QWidget *labelContentView() const { return m_labelContentView; }
    QPushButton *voiceButton() const { return m_voiceButton; }
    QPushButton *videoButton() const { return m_videoButton; }
    // The sound playing now (the last one started), and the movie player once made.
    platform::AudioPlayer *player() const { return m_player.get(); }
    platform::VideoPlayer *moviePlayer() const { return m_moviePlayer.get(); }
    // The image name the video button shows: "视频" or "没有视频".
    QString videoButtonImage() const { return m_videoButtonImage; }

    void rotate();
    void dismiss();
    void startRead();
    void playVideo();
    // The movie player's end: its view leaves the picture.
    void moviePlayerPreloadFinish(platform::VideoPlayer::FinishReason reason);
    // The cache file of a medium's path: [DataCaches] joined with its last path component;
    // empty when that component is no file name ("", "..", an escaped separator).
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
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupSubViews();
    void startRequest();
    void setUpTryPageData();
    void paraseData(const QVariant &list);
    void setTitles(const MainItemModel &card);
    using PlayMedium = void (MainCoverController::*)(const QString &file);
    // Plays the medium at `path` from the cache, or fetches it there first; `failed` (when
    // set) runs when the fetch fails.
    void fetchMedium(const QVariant &path, PlayMedium play, void (MainCoverController::*failed)() = nullptr);
    void playSound(const QString &file);
    void playMovie(const QString &file);
    void removeMovieView();
    // Turns a card that shows its back on to its face.
    void turnFaceUp();

    QString m_catagoryCode;
    bool m_isTry = false;
    QList<std::shared_ptr<MainItemModel>> m_dataList;
    std::shared_ptr<MainItemModel> m_currentModel;
    int m_currentIndex = 0;
    int m_rotateTimes = 1;
    // Counts the turns and cards put on show, so a panel step that is due knows it is stale.
    int m_turnSerial = 0;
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
    std::unique_ptr<platform::AudioPlayer> m_player;
    std::unique_ptr<platform::VideoPlayer> m_moviePlayer;
};
