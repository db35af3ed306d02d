/*
 * Shows picture cards one at a time, with a thumbnail strip to choose from, a text side, sounds
 * and a video. Loading the view builds the widgets; then bundled rows or the server's reply reach
 * paraseData, which fills m_dataList and puts the first card on show through setTitles.
 * m_rotateTimes tells which side of the card is up, and m_turnSerial makes a delayed text panel
 * stale once the card has moved on. Sounds and videos go through fetchMedium, which plays a cached
 * file or downloads it first; its callbacks hold the reader by QPointer because they can arrive
 * after it is gone.
 */
#include "books/MainCoverController.h"

#include "Tool/BundleJson.h"
#include "Tool/SafeFileName.h"
#include "Tool/ToolClass.h"
#include "books/MainCoverCell.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include "platform/app/Scheduler.h"
#include "platform/net/RequestAddress.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ResizeWatch.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QUrl>
#include <numbers>

namespace {

Q_LOGGING_CATEGORY(lcCards, "anlan.ui.cards", QtInfoMsg)

constexpr int kTurnMs = 500;
// The 133 high cell plus the strip's insets of 10 above and below.
constexpr int kStripHeight = 153;

} // namespace

MainCoverController::MainCoverController(const QString &catagoryCode, QObject *parent)
    : BaseViewController(parent), m_catagoryCode(catagoryCode)
{
}

void MainCoverController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("看图读物"));
    m_dataList.clear();
    // The widgets must exist before any data comes in: the trial path runs paraseData right here,
    // and that writes to the labels and reloads the strip.
    setupSubViews();
    // The mode is read just once, so setIsTry has to be called before the view loads.
    if (m_isTry)
        setUpTryPageData();
    else
        startRequest();
    m_currentIndex = 0;
    QPointer<MainCoverController> self(this);
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮黑.png")), QStringLiteral("backButton"), this, [self] {
            if (self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        }));
}

// Every frame but the strip's is worked out here from the screen width. The order counts: the
// texts are placed from the picture's frame, the panel copies that frame, and the text view is
// inset from the panel's.
void MainCoverController::setupSubViews()
{
    const int w = screenWidth();
    m_imageView = new platform::TurnImageView(view());
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setGeometry(20, 10, w - 40, (w - 40) * 3 / 4);
    m_imageView->installEventFilter(this);
    // QRect::bottom() is top + height - 1. On a 320 wide screen the picture is 280 by 210, its
    // bottom is 219 and the texts begin at 225.
    const int below = m_imageView->geometry().bottom() + 6;
    const auto label = [this](const char *name, const QFont &font) {
        auto *l = new platform::Label(view());
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        return l;
    };
    m_titleLabel = label("titleLabel", platform::Fonts::bold(18));
    m_titleLabel->setGeometry(20, below, w / 2 - 20, 24);
    m_subTitleLabel = label("subTitleLabel", platform::Fonts::system(14));
    m_subTitleLabel->setStyleSheet(QStringLiteral("color: #7c7c7c;"));
    m_subTitleLabel->setGeometry(20, below + 24, w / 2 - 20, 20);
    m_contentLabel = label("contentLabel", platform::Fonts::system(15));
    m_contentLabel->setTextFormat(Qt::RichText);
    m_contentLabel->setGeometry(20, below + 46, w - 120, 22);
    m_voiceButton = new QPushButton(QStringLiteral("读"), view());
    m_voiceButton->setObjectName(QStringLiteral("voiceButton"));
    m_voiceButton->setGeometry(w - 100, below, 36, 36);
    connect(m_voiceButton, &QPushButton::clicked, this, [this] { startRead(); });
    m_videoButton = new QPushButton(view());
    m_videoButton->setObjectName(QStringLiteral("videoButton"));
    m_videoButton->setGeometry(w - 56, below, 36, 36);
    m_videoButton->setFlat(true);
    m_videoButton->setIconSize(QSize(36, 36));
    // Stays hidden until setTitles has a card and can choose the matching icon.
    m_videoButton->hide();
    connect(m_videoButton, &QPushButton::clicked, this, [this] { playVideo(); });

    // The text panel over the picture: black at 0.4.
    m_labelContentView = new QWidget(view());
    m_labelContentView->setObjectName(QStringLiteral("labelContentView"));
    m_labelContentView->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the dark background on the panel itself; a bare rule would pass down
    // to the text view inside it.
    m_labelContentView->setStyleSheet(QStringLiteral("#labelContentView { background: rgba(0, 0, 0, 102); }"));
    m_labelContentView->setGeometry(m_imageView->geometry());
    m_thirdTitleTextView = new QTextEdit(m_labelContentView);
    m_thirdTitleTextView->setObjectName(QStringLiteral("thirdTitleTextView"));
    m_thirdTitleTextView->setReadOnly(true);
    m_thirdTitleTextView->setFrameShape(QFrame::NoFrame);
    m_thirdTitleTextView->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 15px;"));
    m_thirdTitleTextView->setGeometry(m_labelContentView->rect().adjusted(10, 10, -10, -10));
    // A text edit receives its mouse events on the viewport, so a filter on the text view itself
    // would miss taps on the text.
    m_thirdTitleTextView->viewport()->installEventFilter(this);
    m_labelContentView->installEventFilter(this);
    m_labelContentView->hide();

    platform::FlowLayout layout;
    layout.itemSize = MainCoverCell::cellSize(w);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 10;
    layout.sectionInset = QMargins(10, 10, 10, 10);
    m_collectionView = new platform::CollectionView(layout, view());
    m_collectionView->setObjectName(QStringLiteral("stripView"));
    // The strip stands on the view's bottom edge once the stack has given the view its frame
    // below the title bar; the view's height while it loads is still the whole screen's.
    QPointer<platform::CollectionView> strip(m_collectionView);
    platform::ResizeWatch::onResize(view(), [strip, w] {
        if (strip)
            strip->setGeometry(0, strip->parentWidget()->height() - kStripHeight, w, kStripHeight);
    });
    m_collectionView->registerClass(MainCoverCell::reuseIdentifier(), [] { return new MainCoverCell; });
    // The strip asks this controller for its row count and cells, so m_dataList and m_currentIndex
    // must be up to date before each reloadData().
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->show();
}

// Turns a left button release into a tap: on the picture it turns the card, on the panel or its
// text it closes the panel. Those releases are consumed; other events go on to the base class.
bool MainCoverController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_imageView) {
            rotate();
            return true;
        }
        // The picture's filter is installed before the text view is made, so the pointer is
        // checked before viewport() is called on it.
        if (watched == m_labelContentView || (m_thirdTitleTextView && watched == m_thirdTitleTextView->viewport())) {
            dismiss();
            return true;
        }
    }
    return BaseViewController::eventFilter(watched, event);
}

void MainCoverController::startRequest()
{
    showHUD(QStringLiteral("加载中"));
    const OrderedParams params{{QStringLiteral("createTime"), QStringLiteral("0")},
                             {QStringLiteral("direction"), QStringLiteral("p")},
                             {QStringLiteral("categoryCode"), m_catagoryCode},
                             {QStringLiteral("pageSize"), 200}};
    // The reply can come after the reader is closed; the guarded pointer is then null and the
    // reply is dropped.
    QPointer<MainCoverController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), QStringLiteral("card/getShowCardListToInterface.action"), params,
                                      QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          self->paraseData(reply);
                                      });
}

void MainCoverController::setUpTryPageData()
{
    // The bundled rows take the same way as a server reply. JSON without a "rows" key hands on an
    // invalid QVariant.
    paraseData(BundleJson::read(QStringLiteral("pics.json")).toMap().value(QStringLiteral("rows")));
}

// Adds the cards to those already held and shows the first of this batch. An empty batch leaves
// the current card as it was; with no card at all m_currentModel stays null, which rotate,
// startRead and playVideo check for.
void MainCoverController::paraseData(const QVariant &list)
{
    const auto cards = BaseModel::createList<MainItemModel>(list);
    m_dataList.append(cards);
    if (!cards.isEmpty()) {
        m_currentModel = cards.first();
        setTitles(*m_currentModel);
    }
    m_collectionView->reloadData();
}

QString MainCoverController::contentText(const MainItemModel &card)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the first name is not
    // taken for a placeholder.
    return QStringLiteral("%1  %2").arg(JsonValue::text(card.cnName()), JsonValue::text(card.enName()));
}

// Puts a card on show face up, whichever side the one before had up. It sets texts, video icon and
// picture, but neither m_currentModel nor m_currentIndex: callers keep those in step.
void MainCoverController::setTitles(const MainItemModel &card)
{
    // An odd count means the face is up. Together with the new serial this makes a panel step
    // still waiting from the last card do nothing.
    m_rotateTimes = 1;
    ++m_turnSerial;
    m_titleLabel->setText(JsonValue::text(card.cnName()));
    m_subTitleLabel->setText(JsonValue::text(card.enName()));
    m_thirdTitleTextView->setPlainText(JsonValue::text(card.expand()));
    m_videoButtonImage = JsonValue::isNonEmpty(card.videoUrl()) && !JsonValue::text(card.videoUrl()).isEmpty()
                             ? QStringLiteral("视频")
                             : QStringLiteral("没有视频");
    m_videoButton->setIcon(platform::Images::named(m_videoButtonImage + QStringLiteral(".png")));
    m_videoButton->show();
    const QString text = contentText(card);
    const QString en = JsonValue::text(card.enName());
    // Rich text folds runs of blanks into one: the two between the names are kept as such.
    auto html = [](const QString &plain) { return plain.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")); };
    if (!en.isEmpty()) {
        // The first occurrence of the English name in grey (124/255).
        const qsizetype at = text.indexOf(en);
        // The pieces are cut from the plain text and escaped afterwards, since escaping first
        // would shift the positions. For "猫" and "cat" the text is "猫  cat" and at is 3: the left
        // piece is "猫  ", the grey one "cat" and the rest empty. The name is part of the text, so
        // indexOf finds it.
        m_contentLabel->setText(html(text.left(at)) + QStringLiteral("<span style=\"color: rgb(124,124,124)\">") + html(en)
                                + QStringLiteral("</span>") + html(text.mid(at + en.size())));
    } else {
        m_contentLabel->setText(html(text));
    }
    const QString picture = JsonValue::text(card.imgUrl());
    // Without a picture the view is cleared, or the last card's picture would stay under the new
    // names.
    if (picture.isEmpty())
        m_imageView->setImage(QPixmap());
    else
        m_imageView->setImageWithURL(platform::RequestAddress::fromText(ServerConfig::CardBaseURL() + QStringLiteral("/") + picture));
    // The angle has to agree with the count of 1 set above, or the next turn to pi would not start
    // from the face.
    m_imageView->setAngle(0);
}

platform::CollectionViewCell *MainCoverController::cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip)
{
    auto *cell = static_cast<MainCoverCell *>(cv->dequeueReusableCellWithReuseIdentifier(MainCoverCell::reuseIdentifier(), ip));
    // value() gives a null pointer for a row outside the list, and the cell is then filled with
    // blanks.
    const auto card = m_dataList.value(ip.row);
    const QString thumb = card ? JsonValue::text(card->thumbUrl()) : QString();
    // A reused cell still holds its former thumbnail, so an empty path must clear it.
    if (thumb.isEmpty())
        cell->imageView()->setImage(QPixmap());
    else
        cell->imageView()->setImageWithURL(platform::RequestAddress::fromText(ServerConfig::CardBaseURL() + thumb));
    cell->label()->setText(card ? JsonValue::text(card->cnName()) : QString());
    cell->setNeedBorder(ip.row == m_currentIndex);
    return cell;
}

void MainCoverController::didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    const auto card = m_dataList.value(ip.row);
    if (!card)
        return;
    // Model and index change before the reload, because the cells compare their row with
    // m_currentIndex to draw the border.
    m_currentModel = card;
    m_currentIndex = ip.row;
    m_collectionView->reloadData();
    setTitles(*card);
    // The player is only stopped and its view hidden; the object is kept for the next video.
    if (m_moviePlayer) {
        m_moviePlayer->stop();
        removeMovieView();
    }
}

// Turns the card from face to back, with the text panel following when the turn ends. The sound is
// requested at once and does not wait for the panel.
void MainCoverController::rotate()
{
    // A tap while the card turns to its back (the panel not yet up) changes nothing.
    if (!m_currentModel || showsBack())
        return;
    // The target angle grows with each turn: pi on the first, 2 pi when the card is closed, 3 pi
    // on the next tap. The count is raised after its use, which makes showsBack() true from the
    // start of the turn.
    m_imageView->turnTo(m_rotateTimes * std::numbers::pi, kTurnMs);
    ++m_rotateTimes;
    // The delayed step compares this copy with the serial of its own time; another turn or card in
    // between has raised the serial.
    const int turn = ++m_turnSerial;
    QPointer<MainCoverController> self(this);
    platform::Scheduler::instance().after(kTurnMs, this, [self, turn] {
        // The panel belongs to this turn only: not once the card turned face up again or
        // another card came on show meanwhile.
        if (!self || self->m_turnSerial != turn)
            return;
        self->m_labelContentView->show();
        self->m_labelContentView->raise();
    });
    fetchMedium(m_currentModel->imgSound(), &MainCoverController::playSound);
}

// Also called by playVideo on a card that is face up; then only the panel is hidden and nothing
// turns.
void MainCoverController::dismiss()
{
    m_labelContentView->hide();
    turnFaceUp();
}

void MainCoverController::turnFaceUp()
{
    // Half turns go on in the same direction: the back at an odd number of them, the face,
    // the right way round, at an even number.
    if (!showsBack())
        return;
    m_imageView->turnTo(m_rotateTimes * std::numbers::pi, kTurnMs);
    ++m_rotateTimes;
    // Closing within the 500 ms of the first turn leaves a panel step pending; the new serial
    // keeps it from opening over the face.
    ++m_turnSerial;
}

void MainCoverController::startRead()
{
    if (m_currentModel)
        fetchMedium(m_currentModel->cnSound(), &MainCoverController::playSound);
}

void MainCoverController::playVideo()
{
    // The video plays on the card's face: a card showing its text side closes it as a tap on
    // the panel does, so the picture is the right way round when the video leaves it.
    dismiss();
    // Made at the first use and again after viewWillDisappear has dropped it.
    if (!m_moviePlayer) {
        QString error;
        m_moviePlayer = platform::VideoPlayer::make(m_imageView, m_imageView->rect(), &error);
        if (!m_moviePlayer) {
            qCWarning(lcCards).noquote() << "no movie player:" << error;
            return;
        }
        m_moviePlayer->setPlaybackDidFinish([this](platform::VideoPlayer::FinishReason reason) { moviePlayerPreloadFinish(reason); });
    }
    // A card without a video gets this far on purpose of the order above: it has been turned face
    // up, but no movie view is shown.
    if (!m_currentModel || JsonValue::text(m_currentModel->videoUrl()).isEmpty())
        return;
    // The movie view comes up before the file is there, so it covers the picture during a
    // download.
    if (QWidget *movie = m_moviePlayer->view()) {
        movie->show();
        movie->raise();
    }
    // A video that cannot be fetched leaves no empty player over the picture.
    fetchMedium(m_currentModel->videoUrl(), &MainCoverController::playMovie, &MainCoverController::removeMovieView);
}

// Runs when playback ends. Only a playback error deletes the file, found again through the
// player's content URL; with any other reason it stays cached for the next time.
void MainCoverController::moviePlayerPreloadFinish(platform::VideoPlayer::FinishReason reason)
{
    removeMovieView();
    if (reason == platform::VideoPlayer::FinishReason::PlaybackError && m_moviePlayer) {
        const QString file = m_moviePlayer->contentURL().toLocalFile();
        qCWarning(lcCards).noquote() << "the video" << file << "does not play; dropped from the cache";
        QFile::remove(file);
    }
}

// Doubles as the failure step of a video fetch, which can end after viewWillDisappear has dropped
// the player, hence the null check.
void MainCoverController::removeMovieView()
{
    if (QWidget *movie = m_moviePlayer ? m_moviePlayer->view() : nullptr)
        movie->hide();
}

void MainCoverController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // A null player is also what tells playMovie to ignore a video that arrives from now on.
    m_moviePlayer.reset();
    m_player.reset();
}

void MainCoverController::playSound(const QString &file)
{
    QString error;
    // The new player replaces the one before, which stops the sound playing now.
    m_player = platform::AudioPlayer::make(file, &error);
    // By now the former sound is gone as well, so a file that fails to play leaves silence.
    if (!m_player) {
        qCWarning(lcCards).noquote() << "the sound" << file << "does not play (" << error << "); dropped from the cache";
        // With the file gone fetchMedium no longer finds it, and the next tap downloads it anew.
        QFile::remove(file);
        return;
    }
    m_player->play();
}

void MainCoverController::playMovie(const QString &file)
{
    // A video fetched after the reader let its player go is only kept in the cache.
    if (!m_moviePlayer)
        return;
    m_moviePlayer->setContentURL(QUrl::fromLocalFile(file));
    m_moviePlayer->play();
}

QString MainCoverController::cachePathFor(const QString &path)
{
    // Empty for a path that names no file ("", "..", an escaped separator).
    return SafeFileName::inFolder(ToolClass::getDownloadFolderPathWithName(QStringLiteral("[DataCaches]")),
                                  SafeFileName::lastSegmentAsWritten(path));
}

// Gets a medium from its path to the given play method. A cached file plays before this call
// returns, a download plays later from its callback; in both cases mediumReady is sent just
// before.
void MainCoverController::fetchMedium(const QVariant &pathValue, PlayMedium play, void (MainCoverController::*failed)())
{
    const QString path = JsonValue::text(pathValue);
    // An empty path ends quietly without calling failed, so a caller that has already changed the
    // screen must check for it first, as playVideo does.
    if (path.isEmpty())
        return;
    const QString file = cachePathFor(path);
    // No usable file name counts as a failed fetch, so the movie view shown beforehand is taken
    // away again.
    if (file.isEmpty()) {
        if (failed)
            (this->*failed)();
        return;
    }
    if (QFileInfo(file).isFile()) {
        emit mediumReady(file);
        (this->*play)(file);
        return;
    }
    // A failed download stores nothing and plays nothing: the next tap fetches again.
    QPointer<MainCoverController> self(this);
    ToolClass::downLoadFileWithURLString(ServerConfig::CardBaseURL() + QStringLiteral("/") + path, file, [self, file, play] {
        // Marked before the check for a closed reader, because the file stays in the cache either
        // way and must be kept out of backups.
        ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(file));
        // A download that finishes after the reader was closed is kept in the cache only.
        if (!self)
            return;
        emit self->mediumReady(file);
        (self.data()->*play)(file);
    }, [self, failed] {
        // The failure step is optional: sounds pass none, as they have nothing on screen to undo.
        if (self && failed)
            (self.data()->*failed)();
    });
}
