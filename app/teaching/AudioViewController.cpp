#include "teaching/AudioViewController.h"

#include "Tool/StreamAudioEngine.h"
#include "Tool/ToolClass.h"
#include "account/LoginViewController.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataBase.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "model/JsonValue.h"
#include "payment/PayViewController.h"
#include "teaching/ItemFiles.h"
#include "teaching/ItemPointsFlow.h"
#include "teaching/ItemPointsRequests.h"
#include "teaching/RecordViewController.h"

#include "platform/app/SharedInstance.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QUrl>

namespace {

// The shared player as last handed out: a navigation stack that is torn down deletes the
// screens on it, and the next caller then gets a fresh player rather than a dead one.
QPointer<AudioViewController> &alivePlayer()
{
    static QPointer<AudioViewController> player;
    return player;
}

constexpr int kSelfClosingMs = 1000;

void flash(const QString &title, const QString &message)
{
    (new platform::AlertView(title, message, nullptr, QString(), {}))->showClosingAfter(kSelfClosingMs);
}

} // namespace

AudioViewController::AudioViewController(QObject *parent) : BaseViewController(parent) {}

AudioViewController::~AudioViewController()
{
    tearDownEngine();
}

platform::SharedInstance<AudioViewController> &AudioViewController::holder()
{
    static platform::SharedInstance<AudioViewController> instance([] {
        // Deleted with the holder unless something else has already done it, or its back
        // button has handed it to its navigation stack to go with the pop.
        auto *player = new AudioViewController;
        const QPointer<AudioViewController> guard(player);
        return std::shared_ptr<AudioViewController>(player, [guard](AudioViewController *) {
            if (guard && !guard->m_released)
                delete guard.data();
        });
    });
    return instance;
}

AudioViewController *AudioViewController::shareAudioViewPlayer()
{
    if (holder().peek() && !alivePlayer())
        holder().replace(nullptr);
    AudioViewController *player = &holder().get();
    alivePlayer() = player;
    return player;
}

bool AudioViewController::hasSharedPlayer() { return holder().peek() != nullptr && alivePlayer(); }

bool AudioViewController::event(QEvent *event)
{
    // Popped off a navigation stack other than by its back button, the shared player is let
    // go of rather than deleted: its item, list and playback stay for the next push and the
    // controls.
    if (event->type() == QEvent::DeferredDelete && !m_released && holder().peek() == this && alivePlayer() == this) {
        setParent(nullptr);
        return true;
    }
    return BaseViewController::event(event);
}

// ---- what the lists hand in ----

void AudioViewController::setModel(const std::shared_ptr<ContentModel> &model)
{
    m_model = model;
    m_handedIn = true;
    m_playIndex = int(m_dataList->indexOf(model));
}

void AudioViewController::setDataList(const SharedContentList &list)
{
    m_dataList = list ? list : std::make_shared<Items>();
    m_playIndex = int(m_dataList->indexOf(m_model));
}

// ---- the screen ----

void AudioViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildControls();
    QPointer<AudioViewController> self(this);
    auto *collect = platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("collection.png")), QStringLiteral("collectionButton"), this, [self] {
            if (self)
                self->collectionAction();
        });
    m_collectButton = collect->button();
    navigationItem()->setRightBarButtonItem(collect);
    // The first appearance starts what was handed in; the caller has done the points check.
    m_handedIn = false;
    if (m_model) {
        showItem(m_model);
        requestItemText(m_model);
        playWithContentModel(m_model);
    }
}

void AudioViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Shown again with another item handed in: that item, not the one playing, is what the
    // person chose; one without audio says so each time it is chosen.
    if (m_handedIn && m_model && (m_model != m_startedModel || !hasSound(m_model))) {
        m_handedIn = false;
        tearDownEngine();
        showItem(m_model);
        requestItemText(m_model);
        playWithContentModel(m_model);
    }
    // Playback comes back when the person chose the item again or the recorder held it; a
    // pause the person gave holds until they play again.
    const bool resume = m_handedIn || m_resumeOnReturn;
    m_handedIn = false;
    m_resumeOnReturn = false;
    if (m_musicPlayer && resume)
        play();
    showPlayState();
    // The item may have been collected or let go in a list meanwhile.
    showCollected();
}

void AudioViewController::buildControls()
{
    const int w = screenWidth();
    const int h = screenHeight() - 64;
    QWidget *root = view();

    m_contentTextView = new QTextEdit(root);
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
    m_contentTextView->setGeometry(10, 10, w - 20, h - 170);
    m_contentTextView->setFont(platform::Fonts::system(16));
    m_contentTextView->setReadOnly(true);
    m_contentTextView->setStyleSheet(QStringLiteral("QTextEdit{background-color:rgba(246,202,171,204);border:none;}"));

    const int clockY = h - 150;
    m_currentTime = new QLabel(QStringLiteral("00:00"), root);
    m_currentTime->setObjectName(QStringLiteral("currentTime"));
    m_currentTime->setGeometry(10, clockY, 48, 24);
    m_duration = new QLabel(QStringLiteral("00:00"), root);
    m_duration->setObjectName(QStringLiteral("duration"));
    m_duration->setGeometry(w - 58, clockY, 48, 24);
    m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_progressSlider = new QSlider(Qt::Horizontal, root);
    m_progressSlider->setObjectName(QStringLiteral("progressSlider"));
    m_progressSlider->setGeometry(60, clockY, w - 120, 24);
    m_progressSlider->setRange(0, kSliderSteps);
    m_progressSlider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height:4px;border-image:url(%1);}"
                       "QSlider::sub-page:horizontal{border-image:url(%2);}"
                       "QSlider::handle:horizontal{image:url(%3);width:20px;margin:-8px 0;}"
                       "QSlider::handle:horizontal:pressed{image:url(%3);}")
            .arg(platform::Images::resourcePath(QStringLiteral("sliderRight.png")),
                 platform::Images::resourcePath(QStringLiteral("sliderLeft.png")),
                 platform::Images::resourcePath(QStringLiteral("sliderThum.png"))));
    QPointer<AudioViewController> self(this);
    auto seek = [self] {
        if (self && self->m_progressSlider)
            self->progressChangeValue(double(self->m_progressSlider->sliderPosition()) / kSliderSteps);
    };
    connect(m_progressSlider, &QSlider::sliderMoved, this, seek);
    connect(m_progressSlider, &QSlider::actionTriggered, this, [seek](int action) {
        if (action != QAbstractSlider::SliderMove)
            seek();
    });

    const int rowY = h - 110;
    auto textButton = [root](const QString &title, const QString &name, QRect frame) {
        auto *b = new QPushButton(title, root);
        b->setObjectName(name);
        b->setGeometry(frame);
        b->setFont(platform::Fonts::system(16));
        return b;
    };
    QPushButton *previous = textButton(QStringLiteral("上一首"), QStringLiteral("previousButton"), QRect(20, rowY + 8, 70, 40));
    connect(previous, &QPushButton::clicked, this, [this] { this->previous(); });
    m_playButton = new platform::ImageButton(root);
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_playButton->setGeometry(w / 2 - 28, rowY, 56, 56);
    m_playButton->setBackgroundImage(QStringLiteral("暂停.png"));
    connect(m_playButton, &QAbstractButton::clicked, this, [this] { changeStateAction(); });
    QPushButton *nextButton = textButton(QStringLiteral("下一首"), QStringLiteral("nextButton"), QRect(w - 90, rowY + 8, 70, 40));
    connect(nextButton, &QPushButton::clicked, this, [this] { next(); });

    const int barY = h - 46;
    m_downloadButton = textButton(QStringLiteral("下载"), QStringLiteral("downloadButton"), QRect(20, barY, w / 2 - 30, 36));
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { downloadWithContentModel(m_model); });
    QPushButton *record = textButton(QStringLiteral("录音"), QStringLiteral("recordButton"), QRect(w / 2 + 10, barY, w / 2 - 30, 36));
    connect(record, &QPushButton::clicked, this, [this] { recordAction(); });
}

void AudioViewController::showItem(const std::shared_ptr<ContentModel> &item)
{
    setTitle(JsonValue::text(item->CONTENTTITLE()));
    if (m_contentTextView)
        m_contentTextView->setPlainText(JsonValue::text(item->CONTENT()));
    showCollected();
}

bool AudioViewController::isCollected(const std::shared_ptr<ContentModel> &item)
{
    const auto row = item ? DOVDataBase::shareInstanceDB()->selectContentModelBycontentCode(item->CONTENTCODE()) : nullptr;
    return row && JsonValue::text(row->isCollect()) == QStringLiteral("Y");
}

void AudioViewController::showCollected()
{
    // The same star, filled once the stored row says collected.
    if (m_collectButton)
        m_collectButton->setIcon(platform::Images::named(isCollected(m_model) ? QStringLiteral("collected.png")
                                                                               : QStringLiteral("collection.png")));
}

void AudioViewController::sayNoAudio()
{
    (new platform::AlertView(QStringLiteral("提示"), QStringLiteral("没有音频数据"), nullptr, QStringLiteral("确定"), {}))->show();
}

bool AudioViewController::hasSound(const std::shared_ptr<ContentModel> &item) const
{
    if (!item)
        return false;
    if (!m_isDownloadList)
        return item->hasAudio();
    const QString path = ItemFiles::downloadPath(*item);
    return !path.isEmpty() && QFile::exists(path);
}

void AudioViewController::showNoAudio(const std::shared_ptr<ContentModel> &item)
{
    // Nothing plays: no engine, a clock at zero and the play mark, and the lists' message.
    dropEngine();
    m_startedModel = item;
    m_isPlay = false;
    resetClock();
    setPlayImage(QStringLiteral("暂停.png"));
    sayNoAudio();
}

void AudioViewController::requestItemText(const std::shared_ptr<ContentModel> &item)
{
    QString userCode = ItemPointsRequests::userCode().toString();
    if (userCode.isNull())
        userCode = QStringLiteral("");
    const OrderedParams params{{QStringLiteral("columnsCode"), item->COLUMNSCODE()},
                               {QStringLiteral("contentCode"), item->CONTENTCODE()},
                               {QStringLiteral("moduleCode"), m_moduleModel ? m_moduleModel->MODULECODE() : QVariant()},
                               {QStringLiteral("moduleTypeCode"), m_moduleModel ? m_moduleModel->MODULETYPEID() : QVariant()},
                               {QStringLiteral("terminalOs"), QStringLiteral("iOS")},
                               {QStringLiteral("operationUserCode"), userCode}};
    QPointer<AudioViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/getPhecmsContentInfoToInterface"), params, QStringLiteral("GET"),
                                            [self, item](const QVariant &reply) {
                                                // A text that arrives after the person moved on is not shown.
                                                if (!self || self->m_model != item || !self->m_contentTextView)
                                                    return;
                                                const QVariant text = reply.toMap().value(QStringLiteral("CONTENT"));
                                                if (!OrderedParams::isMissing(text) && text.typeId() != QMetaType::QVariantMap
                                                    && text.typeId() != QMetaType::QVariantList)
                                                    self->m_contentTextView->setPlainText(JsonValue::text(text));
                                            });
}

void AudioViewController::playWithContentModel(const std::shared_ptr<ContentModel> &item)
{
    if (!hasSound(item)) {
        showNoAudio(item);
        return;
    }
    dropEngine();
    m_musicPlayer = std::make_unique<StreamAudioEngine>(true);
    m_musicPlayer->setDelegate(this);
    m_startedModel = item;
    // Set first: a cache hit starts the player within playUrl.
    m_isPlay = true;
    showPlayState();
    if (m_isDownloadList) {
        const QString path = ItemFiles::downloadPath(*item);
        m_musicPlayer->playUrl(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    } else {
        m_musicPlayer->playUrl(QUrl(JsonValue::text(item->CONTENTAUDIO())));
    }
}

void AudioViewController::tearDownEngine()
{
    if (!m_musicPlayer)
        return;
    m_musicPlayer->setDelegate(nullptr);
    m_musicPlayer->toDealloc();
}

void AudioViewController::dropEngine()
{
    tearDownEngine();
    // Later: the engine may be the one whose report is being handled (an item's end moves on).
    if (m_musicPlayer)
        m_musicPlayer.release()->deleteLater();
}

// ---- controls ----

void AudioViewController::play()
{
    // Also while the engine still buffers: its player then starts as it comes.
    if (!m_musicPlayer)
        return;
    m_isPlay = true;
    if (m_musicPlayer->playState() == EnginePlayStateEnded && m_musicPlayer->player()) {
        // An item played to its end (the last of the list) plays again from its start.
        m_musicPlayer->player()->setCurrentTime(0);
        m_musicPlayer->resume();
    } else if (m_musicPlayer->player()) {
        m_musicPlayer->player()->play();
    }
    showPlayState();
}

void AudioViewController::pause()
{
    m_isPlay = false;
    if (m_musicPlayer && m_musicPlayer->player())
        m_musicPlayer->player()->pause();
    // Whoever paused (the button, a media key, the sleep timer), the mark says what a press does.
    showPlayState();
}

void AudioViewController::showPlayState()
{
    setPlayImage(m_isPlay ? QStringLiteral("播放.png") : QStringLiteral("暂停.png"));
}

void AudioViewController::changeStateAction()
{
    if (!m_isPlay && !m_musicPlayer && m_model) {
        // Nothing started: an item waiting for its login or points check is asked for again,
        // one without audio says so.
        checkAndStart(m_model);
        return;
    }
    if (m_isPlay)
        pause();
    else
        play();
}

void AudioViewController::progressChangeValue(double value)
{
    if (m_musicPlayer && m_musicPlayer->player())
        m_musicPlayer->player()->setCurrentTime(value * m_musicPlayer->player()->duration());
}

double AudioViewController::progressValue() const
{
    return m_progressSlider ? double(m_progressSlider->value()) / kSliderSteps : 0.0;
}

void AudioViewController::setPlayImage(const QString &name)
{
    if (m_playButton)
        m_playButton->setBackgroundImage(name);
}

void AudioViewController::notice(const QString &text)
{
    // A player that was never shown (a headset press after the player was closed) has no
    // screen to show it on.
    if (isViewLoaded())
        showTextMessage(text);
}

void AudioViewController::next()
{
    if (m_playIndex < 0 || m_playIndex + 1 >= m_dataList->size()) {
        notice(QStringLiteral("没有可播放音频"));
        return;
    }
    moveTo(m_playIndex + 1);
}

void AudioViewController::previous()
{
    if (m_playIndex <= 0 || m_playIndex >= m_dataList->size()) {
        notice(QStringLiteral("没有可播放音频"));
        return;
    }
    moveTo(m_playIndex - 1);
}

void AudioViewController::moveTo(int index)
{
    m_model = m_dataList->at(index);
    m_handedIn = false;
    m_playIndex = index;
    showItem(m_model);
    // Until the new item starts (a login or a points check may come first) nothing plays.
    dropEngine();
    m_isPlay = false;
    // A new item's clock starts at zero, not where the last one stood.
    resetClock();
    showPlayState();
    checkAndStart(m_model);
}

void AudioViewController::checkAndStart(const std::shared_ptr<ContentModel> &item)
{
    // An item without audio says so before any login or charge: there is nothing to buy.
    if (JsonValue::intValue(item->INTEGRAL()) == 0 || !hasSound(item)) {
        playWithContentModel(item);
        return;
    }
    if (ItemPointsRequests::userCode().isNull()) {
        // After logging in the person moves to the item again.
        presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    ItemPointsFlow::Steps steps;
    // The person may have moved on meanwhile.
    steps.stillWanted = [this, item] { return m_model == item; };
    steps.bought = [this, item] { playWithContentModel(item); };
    steps.charged = steps.bought;
    steps.notice = [this](const QString &text) { notice(text); };
    steps.rechargeMessage = QStringLiteral("您的积分余额不足,是否充值");
    steps.rechargeDelegate = this;
    ItemPointsFlow::check(item->COLUMNSCODE(), m_columnModel, m_moduleModel, item, this, steps);
}

void AudioViewController::clickedButtonAtIndex(platform::AlertView *, int buttonIndex)
{
    if (buttonIndex == 1)
        presentViewController(new BaseNavigationController(new PayViewController), true);
}

// ---- engine reports ----

QString AudioViewController::clockText(double seconds)
{
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    return QString::asprintf("%02d:%02d", int((whole % 3600) / 60), int(whole % 60));
}

void AudioViewController::enginePlayCurrentTime(StreamAudioEngine *, double seconds, double length)
{
    if (m_currentTime)
        m_currentTime->setText(clockText(seconds));
    if (m_duration)
        m_duration->setText(clockText(length));
}

void AudioViewController::enginePlayProgress(StreamAudioEngine *engine, double share)
{
    // The person's finger on the slider wins over the engine's report; an ended item's last
    // report (its whole share) comes after the slider went back to the start.
    if (engine->playState() == EnginePlayStateEnded)
        return;
    if (m_progressSlider && !m_progressSlider->isSliderDown())
        m_progressSlider->setValue(qRound(qBound(0.0, share, 1.0) * kSliderSteps));
}

void AudioViewController::resetClock()
{
    if (m_progressSlider)
        m_progressSlider->setValue(0);
    if (m_currentTime)
        m_currentTime->setText(QStringLiteral("00:00"));
    if (m_duration)
        m_duration->setText(QStringLiteral("00:00"));
}

void AudioViewController::engineDidChangePlayState(StreamAudioEngine *engine, EnginePlayState state)
{
    // The engine starts its player by itself once enough has arrived and again when the
    // download completes; a pause given before (the person's, or the sleep timer's) holds.
    if (state == EnginePlayStatePlaying && !m_isPlay && engine->player()) {
        engine->player()->pause();
        return;
    }
    if (state != EnginePlayStateEnded)
        return;
    m_isPlay = false;
    showPlayState();
    resetClock();
    next();
}

// ---- collect, download, record, back ----

void AudioViewController::collectionAction()
{
    if (!m_model)
        return;
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    const auto row = db->selectContentModelBycontentCode(m_model->CONTENTCODE());
    QString message = QStringLiteral("收藏成功");
    if (!row)
        db->insertContentModel(*m_model, QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"));
    else if (JsonValue::text(row->isCollect()) == QStringLiteral("Y"))
        message = QStringLiteral("已收藏");
    else
        db->updateContentModelWithIscollect(*m_model, QStringLiteral("Y"));
    showCollected();
    flash(QString(), message);
}

void AudioViewController::downloadWithContentModel(const std::shared_ptr<ContentModel> &model)
{
    if (!model)
        return;
    const QString path = ItemFiles::downloadPath(*model);
    if (path.isEmpty()) {
        // No address, or one whose name would leave the download folder.
        notice(QStringLiteral("下载失败"));
        return;
    }
    if (ToolClass::isFileExistAtFilePath(path)) {
        flash(QStringLiteral("已下载"), QString());
        return;
    }
    if (m_downloadButton)
        m_downloadButton->setEnabled(false);
    flash(QString(), QStringLiteral("已添加至下载列表"));
    QPointer<AudioViewController> self(this);
    // The download goes on when the screen is left; its row is written all the same.
    ToolClass::downLoadFileWithURLString(
        JsonValue::text(model->CONTENTAUDIO()), path,
        [self, model] {
            if (self && self->m_downloadButton)
                self->m_downloadButton->setEnabled(true);
            DOVDataBase *db = DOVDataBase::shareInstanceDB();
            const auto row = db->selectContentModelBycontentCode(model->CONTENTCODE());
            if (!row)
                db->insertContentModel(*model, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"));
            else if (JsonValue::text(row->isDownload()) == QStringLiteral("N"))
                db->updateContentModelWithIsdownload(*model, QStringLiteral("Y"));
            flash(JsonValue::text(model->CONTENTTITLE()), QStringLiteral("下载完成"));
        },
        [self] {
            if (!self)
                return;
            if (self->m_downloadButton)
                self->m_downloadButton->setEnabled(true);
            self->notice(QStringLiteral("下载失败"));
        });
}

void AudioViewController::recordAction()
{
    if (!m_model)
        return;
    auto *recorder = new RecordViewController;
    recorder->setModel(m_model);
    m_resumeOnReturn = m_isPlay;
    pause();
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(recorder, true);
    else
        recorder->deleteLater();
}

void AudioViewController::backAction()
{
    dropEngine();
    // The shared reference goes; the navigation stack deletes the screen with the pop.
    m_released = true;
    if (holder().peek() == this)
        holder().replace(nullptr);
    if (alivePlayer() == this)
        alivePlayer() = nullptr;
    if (platform::NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
    else
        deleteLater();
}
