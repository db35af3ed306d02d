/*
 * Shows a list of characters with reading, meaning and picture, plays their readings, and lets the
 * user watch a stroke animation or trace over a template. Detail replies, supplied beforehand or
 * fetched after the word list, become models in m_wordDetailModelArray, and m_lastSelectIndex
 * picks the current one for labels, tabs and pad. buildLayout() must run before the rest, and
 * initView() before a reply can reach the strip. Pictures and animations share one label, so each
 * request raises m_pictureRequest and a late download carrying an older number is dropped.
 */
#include "teaching/literacy/LearnViewController.h"

#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/WordListReply.h"
#include "teaching/literacy/BottomMenuView.h"
#include "teaching/literacy/DrawerView.h"
#include "teaching/literacy/LiteracyMediaCache.h"
#include "teaching/literacy/LittleTipsView.h"
#include "teaching/literacy/WordDetailInfoViewController.h"

#include "platform/app/Scheduler.h"
#include "platform/media/ClipPlayer.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>

namespace {

constexpr char kLiteracyListPath[] = "/getPhecmsLiteracyListToInterface";
constexpr char kDetailPath[] = "/getPhecmsLiteracyByWordCodeToInterface";

QLabel *learnLabel(QWidget *parent, const char *name, int size)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(platform::Fonts::system(size));
    return l;
}

} // namespace

LearnViewController::LearnViewController(QObject *parent) : BaseViewController(parent) {}

LearnViewController::~LearnViewController()
{
    // The tip may be off the screen (then it belongs to nobody but this screen).
    if (m_tipsView && !m_tipsView->parentWidget())
        delete m_tipsView.data();
}

void LearnViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildLayout();
    m_wordDetailModelArray.clear();
    // The screen is taller than a 320 × 480 point display (640 × 960 pixels): only there
    // does it scroll.
    if (QSize(screenWidth(), screenHeight()) == QSize(320, 480))
        m_scrollRoot->setContentSize(QSize(320, 500));
    else
        m_scrollRoot->setScrollEnabled(false);
    m_lastSelectIndex = 0;
    m_offset = 0;
    // Needs m_wordImageView, so it must stay after buildLayout().
    setTouchesOnPicture(false);
    QPointer<LearnViewController> self(this);
    // Loading starts after a delay, outside viewDidLoad(); the guarded pointer covers a screen
    // that is gone by then.
    platform::Scheduler::instance().after(100, this, [self] {
        if (self)
            self->configInfo();
    });
}

void LearnViewController::buildLayout()
{
    QWidget *v = view();
    v->setStyleSheet(QStringLiteral("background:white;"));
    const int w = screenWidth();
    m_scrollRoot = new platform::ScrollView(v);
    m_scrollRoot->setObjectName(QStringLiteral("learnRoot"));
    m_scrollRoot->setGeometry(0, 0, w, screenHeight() - 64);
    m_rootView = m_scrollRoot->contentView();

    m_pronunciationLabel = learnLabel(m_rootView, "pronunciationLabel", 20);
    m_pronunciationLabel->setGeometry(10, 2, 150, 30);

    auto *speaker = new platform::ImageButton(m_rootView);
    speaker->setObjectName(QStringLiteral("pronunciationControl"));
    speaker->setText(QStringLiteral("发音"));
    speaker->setFont(platform::Fonts::system(15));
    speaker->setTitleColor(QColor(46, 204, 113), QColor(46, 204, 113));
    speaker->setGeometry(160, 2, 60, 30);
    connect(speaker, &QAbstractButton::clicked, this, [this, speaker] { prounciationAction(speaker); });
    m_pronunciationControl = speaker;

    auto *meanings = new platform::ImageButton(m_rootView);
    meanings->setObjectName(QStringLiteral("meaningsControl"));
    meanings->setText(QStringLiteral("释义"));
    meanings->setFont(platform::Fonts::system(15));
    meanings->setTitleColor(QColor(46, 204, 113), QColor(46, 204, 113));
    meanings->setGeometry(w - 70, 2, 60, 30);
    connect(meanings, &QAbstractButton::clicked, this, [this, meanings] { jumpToWordDetail(meanings); });
    m_meaningsControl = meanings;

    m_wordImageView = new QLabel(m_rootView);
    m_wordImageView->setObjectName(QStringLiteral("wordImageView"));
    m_wordImageView->setAlignment(Qt::AlignCenter);
    m_wordImageView->setGeometry((w - 300) / 2, 34, 300, 300);
    m_wordImageView->setStyleSheet(QStringLiteral("QLabel{background:#f7f7f7;}"));

    m_interpretationLabel = learnLabel(m_rootView, "interpretationLabel", 13);
    m_interpretationLabel->setWordWrap(true);
    m_interpretationLabel->setGeometry(10, 336, w - 20, 40);

    m_wordGroupLabel = learnLabel(m_rootView, "wordGroupLabel", 13);
    m_wordGroupLabel->setGeometry(10, 376, w - 20, 18);

    m_wordsAndButtonView = new QWidget(m_rootView);
    m_wordsAndButtonView->setObjectName(QStringLiteral("wordsAndButtonView"));
    m_wordsAndButtonView->setGeometry(0, 396, w, 48);
    const QStringList titles{QStringLiteral("读音"), QStringLiteral("笔顺"), QStringLiteral("练习")};
    for (int i = 0; i < 3; ++i) {
        auto *tabButton = new platform::ImageButton(m_wordsAndButtonView);
        tabButton->setObjectName(QStringLiteral("tab%1").arg(2014 + i));
        tabButton->setText(titles.at(i));
        tabButton->setFont(platform::Fonts::system(16));
        tabButton->setTitleColor(QColor(0x86, 0x86, 0x86), Qt::red);
        // On a screen 320 wide each third is 100, so the tabs start at 10, 110 and 210 and are 94
        // wide, with a gap of 6 between them.
        tabButton->setGeometry(10 + i * ((w - 20) / 3), 5, (w - 20) / 3 - 6, 38);
        // buttonAction() and tab() find their way by these tags, 2014 to 2016 from left to right;
        // m_lastIndex holds the tag less 2014.
        platform::ViewTag::setTag(tabButton, 2014 + i);
        connect(tabButton, &QAbstractButton::clicked, this, [this, tabButton] { buttonAction(tabButton); });
    }

    m_contentNextView = new QWidget(m_rootView);
    m_contentNextView->setObjectName(QStringLiteral("contentNextView"));
    m_contentNextView->setGeometry(0, 444, w, 4);

    m_contentBottomMenuView = new QWidget(m_rootView);
    m_contentBottomMenuView->setObjectName(QStringLiteral("contentBottomMenuView"));
    m_contentBottomMenuView->setGeometry(0, 450, w, 48);
}

// Searches below m_wordsAndButtonView only, because tags are not unique on the screen: the strip
// numbers its buttons from 2000, so its fifteenth one has 2014 as well. The result is null before
// the layout exists or when the tagged view is not an image button.
platform::ImageButton *LearnViewController::tab(int tag) const
{
    return m_wordsAndButtonView
               ? qobject_cast<platform::ImageButton *>(platform::ViewTag::viewWithTag(m_wordsAndButtonView, tag))
               : nullptr;
}

void LearnViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Set at each appearance, so the green bar is there again after a return from the detail page.
    if (navigationController())
        navigationController()->navigationBar()->setBackgroundImage(platform::Images::plain(QColor(46, 204, 113)));
}

void LearnViewController::backAction()
{
    if (platform::NavigationController *nav = navigationController()) {
        // The bar is shared by the pages of the navigation controller, so this screen's green
        // background is taken off before the page goes.
        BaseNavigationController::restoreBarBackground(nav);
        nav->popViewControllerAnimated(true);
    }
}

void LearnViewController::configInfo()
{
    // The strip has to exist first: buildUI() returns early without it, and characters added
    // before then would not be shown.
    initView();
    if (m_hasOtherPageArray) {
        // Supplied entries take the same path as detail replies from the server, so each must be
        // an object with the same fields, and no word list is requested.
        for (const QVariant &word : std::as_const(m_otherPageArray))
            afterLoadLiteracyByWordCode(word);
        return;
    }
    loadWordList();
}

void LearnViewController::initView()
{
    m_bottonMenuView = new BottomMenuView(m_contentBottomMenuView->rect(), m_contentBottomMenuView);
    m_bottonMenuView->show();
}

void LearnViewController::loadWordList()
{
    showHUD(QStringLiteral("正在加载"));
    const QString userCode = OAAcountTool::getOAUserCode();
    OrderedParams params{
        {QStringLiteral("pageSize"), 100},
        {QStringLiteral("pageNumber"), 1},
        {QStringLiteral("columnId"), m_columnModel ? m_columnModel->COLUMNSCODE() : QVariant()},
        {QStringLiteral("moduleCode"), m_moduleModel ? m_moduleModel->MODULECODE() : QVariant()},
        {QStringLiteral("moduleTypeCode"), m_moduleModel ? m_moduleModel->MODULETYPEID() : QVariant()},
        {QStringLiteral("terminalOs"), QStringLiteral("iOS")},
        {QStringLiteral("operationUserCode"), userCode.isNull() ? QStringLiteral("") : userCode},
    };
    QPointer<LearnViewController> self(this);
    DOVDataService::requestEducationWithURL(QString::fromLatin1(kLiteracyListPath), params, QStringLiteral("GET"),
                                            [self](const QVariant &reply) {
                                                if (self)
                                                    self->afterLoadWordList(reply);
                                            });
}

void LearnViewController::afterLoadWordList(const QVariant &reply)
{
    hideHUD();
    // An invalid reply stands for a failed request; the strip then stays as it was. The loading
    // sign is already hidden, on this path too.
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("网络不给力"));
        return;
    }
    m_dataList = WordListReply::words(reply);
    QPointer<LearnViewController> self(this);
    // One detail request is made per listed word, and each usable reply adds its character to the
    // strip without waiting for the remaining ones.
    for (const auto &word : std::as_const(m_dataList)) {
        DOVDataService::requestEducationSynchronousWithURL(
            QString::fromLatin1(kDetailPath), {{QStringLiteral("wordCode"), word->WORDCODE()}}, QStringLiteral("GET"),
            [self](const QVariant &detail) {
                // A failed request leaves its character out.
                if (self && detail.isValid())
                    self->afterLoadLiteracyByWordCode(detail);
            });
    }
}

void LearnViewController::afterLoadLiteracyByWordCode(const QVariant &reply)
{
    // Only an object describes a character; anything else would add an empty button.
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    // Models are only ever appended here, so an index already selected keeps pointing at the same
    // character while more replies come in.
    m_wordDetailModelArray.append(WordDetailModel::fromReply(reply, ServerConfig::EducationBaseURL()));
    buildUI();
}

// Turns a position in m_wordDetailModelArray into the strip's tag, so index 3 asks for 2003. The
// result is null before initView() has run, and callers check for a missing button.
platform::ImageButton *LearnViewController::stripButton(int index) const
{
    return m_bottonMenuView ? m_bottonMenuView->wordButton(2000 + index) : nullptr;
}

void LearnViewController::buildUI()
{
    if (m_wordDetailModelArray.isEmpty() || !m_bottonMenuView)
        return;
    // The strip receives the whole array each time, so the highlight is put on again afterwards
    // for the current index.
    m_bottonMenuView->setWordArray(m_wordDetailModelArray);
    if (auto *button = stripButton(m_lastSelectIndex))
        button->setSelected(true);
    setUpUIWithModel(m_wordDetailModelArray.value(m_lastSelectIndex));
}

// Fills the labels and starts the still picture, type "3", for one character. It runs on selection
// and also from buildUI() after each added character, so it has to bear being repeated for the
// same model.
void LearnViewController::setUpUIWithModel(const std::shared_ptr<WordDetailModel> &model)
{
    if (!model)
        return;
    // Writes into the shared model, so later users of it find an empty string here instead of a
    // JSON null.
    if (JsonValue::isNull(model->pronunciation2()))
        model->setPronunciation2(QString());
    m_pronunciationLabel->setText(QStringLiteral("[%1]").arg(JsonValue::text(model->pronunciation1())));
    m_interpretationLabel->setText(QStringLiteral("释义: %1").arg(JsonValue::text(model->interpretation())));
    m_wordGroupLabel->setText(model->exampleLine());
    QPointer<LearnViewController> self(this);
    // All pictures of this call carry one number. If there are several, each may be shown in turn
    // and the last to arrive stays; a later selection or tab raises the number and shuts them all
    // out.
    const int request = ++m_pictureRequest;
    for (const auto &image : model->imagesOfType(QStringLiteral("3")))
        withCachedPicture(image->IMAGEURL(), [self, request](const QString &path) {
            if (self && self->m_pictureRequest == request)
                self->showPicture(path);
        });
}

// Hands over the local path of a picture, fetching the file first if needed. With the file
// present, the callback runs before this method returns; otherwise it runs from the download, when
// the selection may have changed or the screen may be gone. Callers therefore check both inside
// the callback.
void LearnViewController::withCachedPicture(const QVariant &address, std::function<void(const QString &)> use)
{
    const QString path = LiteracyMediaCache::picturePath(address);
    if (QFileInfo(path).isFile()) {
        use(path);
        return;
    }
    LiteracyMediaCache::download(address, path, this, [use, path] { use(path); });
}

void LearnViewController::showPicture(const QString &path)
{
    // The animation is a child laid over the whole label and would hide the new picture if it
    // stayed.
    if (m_animation) {
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    QPixmap picture;
    // The cache holds the picture at its original size under its path, and scaling is done at each
    // showing. A failed load is not cached, so the file is read again next time.
    if (!QPixmapCache::find(path, &picture)) {
        picture.load(path);
        if (!picture.isNull())
            QPixmapCache::insert(path, picture);
    }
    // Something that is not a picture shows nothing.
    m_wordImageView->setPixmap(picture.isNull() ? QPixmap()
                                                : picture.scaled(m_wordImageView->size(), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation));
}

void LearnViewController::showAnimation(const QString &path)
{
    QFile file(path);
    // The file is opened before anything is removed, so an unreadable one leaves the present
    // picture in place.
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (m_animation)
        m_animation->deleteLater();
    // The still picture is cleared, since it would otherwise show through wherever the animation
    // is transparent.
    m_wordImageView->setPixmap(QPixmap());
    m_animation = new platform::AnimatedImageView(file.readAll(), m_wordImageView);
    m_animation->setObjectName(QStringLiteral("strokeAnimation"));
    m_animation->setGeometry(m_wordImageView->rect());
    m_animation->show();
    // A new child is stacked above its siblings, so the pad has to be lifted back over the
    // animation.
    if (m_drawView)
        m_drawView->raise();
}

// Fills the cache with the animation ("2") and the practice template ("1") of a selected
// character, so that the tabs can usually show them from disk. Type "3" is left out because
// setUpUIWithModel() fetches it, and the empty callback means that nothing is shown from here.
void LearnViewController::fetchAhead(const std::shared_ptr<WordDetailModel> &model)
{
    for (const auto &image : model->imageInfos) {
        const QString type = JsonValue::text(image->IMAGETYPE());
        if (type != QLatin1String("2") && type != QLatin1String("1"))
            continue;
        const QString path = LiteracyMediaCache::picturePath(image->IMAGEURL());
        if (!QFileInfo(path).isFile())
            LiteracyMediaCache::download(image->IMAGEURL(), path, this, {});
    }
}

// Decides whether the picture label takes touches. Qt applies the transparent attribute to a
// widget's children too, so the pad inside the label receives no strokes until creatDrawViewWith()
// switches this on.
void LearnViewController::setTouchesOnPicture(bool on)
{
    m_wordImageView->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void LearnViewController::removePracticeButtons()
{
    // Hidden rather than deleted: creatConfirmAndClearButton() shows the same view again. Hiding
    // it also uncovers the three tabs beneath.
    if (m_buttonView)
        m_buttonView->hide();
}

void LearnViewController::selectActionWithButton(QWidget *button)
{
    // A null button ends here as well, which clickNextWord() relies on when the strip has no
    // button for the next index.
    auto *b = qobject_cast<platform::ImageButton *>(button);
    if (!b)
        return;
    for (int tag : {2015, 2016})
        if (auto *t = tab(tag))
            t->setSelected(false);
    removePracticeButtons();
    for (QWidget *child : m_contentNextView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->deleteLater();
    // The highlight moves only when the button is not the current one already. clickNextWord()
    // raises the index before calling, so it skips this block and sets both highlights itself.
    if (b != stripButton(m_lastSelectIndex)) {
        if (auto *old = stripButton(m_lastSelectIndex))
            old->setSelected(false);
        b->setSelected(true);
        // The reverse of stripButton(): tag 2003 gives index 3.
        m_lastSelectIndex = platform::ViewTag::tag(b) - 2000;
    }
    if (!m_wordDetailModelArray.isEmpty()) {
        const auto model = m_wordDetailModelArray.value(m_lastSelectIndex);
        setUpUIWithModel(model);
        if (model)
            fetchAhead(model);
    }
}

// Scrolls the strip back by one step, as long as the strip is wider than its window and m_offset
// is not 0. It needs the strip made by initView(), and m_offset is the running sum of the steps
// taken here and in nextAction().
void LearnViewController::previousAction()
{
    platform::ScrollView *s = m_bottonMenuView->menuScrollView();
    const double step = BottomMenuView::windowWidth(m_contentBottomMenuView->height());
    if (s->contentSize().width() > s->width() && m_offset != 0) {
        m_offset -= step;
        s->setContentOffset(QPoint(int(m_offset), 0), false);
    }
}

void LearnViewController::nextAction()
{
    platform::ScrollView *s = m_bottonMenuView->menuScrollView();
    const double step = BottomMenuView::windowWidth(m_contentBottomMenuView->height());
    // With a content width of 700 and a window of 320, a step is taken while the offset is below
    // 380, that is, while something still lies beyond the right edge.
    if (s->contentSize().width() > s->width() && s->contentOffset().x() + s->width() < s->contentSize().width()) {
        m_offset += step;
        s->setContentOffset(QPoint(int(m_offset), 0), false);
    }
}

void LearnViewController::prounciationAction(QWidget *)
{
    if (m_wordDetailModelArray.isEmpty())
        return;
    const auto model = m_wordDetailModelArray.value(m_lastSelectIndex);
    prounciation1WithWordDetailModel(model);
    QPointer<LearnViewController> self(this);
    // The model is captured, so the second reading belongs to the same character even if another
    // one is selected meanwhile. Starting it replaces the player, which cuts off a first reading
    // that is still running.
    platform::Scheduler::instance().after(1000, this, [self, model] {
        if (self)
            self->prounciation2WithWordDetailModel(model);
    });
}

void LearnViewController::prounciation1WithWordDetailModel(const std::shared_ptr<WordDetailModel> &model)
{
    playPronunciation(1, model);
}

void LearnViewController::prounciation2WithWordDetailModel(const std::shared_ptr<WordDetailModel> &model)
{
    playPronunciation(2, model);
}

// Plays reading 1 or 2 of a character; a value other than 1 means the second. A character without
// that address stays silent. The number also goes into the cache path, and a missing file is
// downloaded first, so the sound may start well after the call.
void LearnViewController::playPronunciation(int n, const std::shared_ptr<WordDetailModel> &model)
{
    if (!model)
        return;
    const QVariant address = n == 1 ? model->pronunciationUrl1() : model->pronunciationUrl2();
    if (!JsonValue::isNonEmpty(address))
        return;
    const QString path = LiteracyMediaCache::pronunciationPath(n, address);
    if (QFileInfo(path).isFile()) {
        startPlayer(path);
        return;
    }
    QPointer<LearnViewController> self(this);
    LiteracyMediaCache::download(address, path, this, [self, path] {
        if (self)
            self->startPlayer(path);
    });
}

void LearnViewController::startPlayer(const QString &path)
{
    // The new player replaces the last one, which ends its playback.
    delete m_player.data();
    m_player = new platform::ClipPlayer(path, this);
    m_player->play();
}

void LearnViewController::jumpToWordDetail(QWidget *)
{
    if (m_wordDetailModelArray.isEmpty() || !navigationController())
        return;
    auto *page = new WordDetailInfoViewController(QStringLiteral("g"), QStringLiteral("j"));
    // The page is handed only the word code of the selected character, not the model held here.
    page->setWordCode(JsonValue::text(m_wordDetailModelArray.value(m_lastSelectIndex)->wordCode()));
    navigationController()->pushViewController(page, true);
}

void LearnViewController::buttonAction(QWidget *tabWidget)
{
    auto *t = qobject_cast<platform::ImageButton *>(tabWidget);
    if (!t)
        return;
    // The previous tab is cleared first, so tapping the tab already selected passes the check
    // below and runs its action again.
    if (auto *last = tab(2014 + m_lastIndex); last && last->isSelected())
        last->setSelected(false);
    if (!t->isSelected()) {
        t->setSelected(true);
        m_lastIndex = platform::ViewTag::tag(t) - 2014;
    }
    // Without characters the tab still changes its highlight, but nothing is played or shown.
    if (m_wordDetailModelArray.isEmpty())
        return;
    const auto model = m_wordDetailModelArray.value(m_lastSelectIndex);
    m_nowSingleModel = model;
    QPointer<LearnViewController> self(this);
    switch (platform::ViewTag::tag(t)) {
    case 2014:
        prounciation1WithWordDetailModel(model);
        // Works like prounciationAction(), but with twice the delay before the second reading.
        platform::Scheduler::instance().after(2000, this, [self, model] {
            if (self)
                self->prounciation2WithWordDetailModel(model);
        });
        break;
    case 2015:
        if (m_drawView) {
            m_drawView->hide();
            removePracticeButtons();
            // Strokes live in the pad, which is reused, so they are emptied here; otherwise they
            // would be back at the next practice.
            m_drawView->lineArray().clear();
            m_drawView->update();
        }
        {
            // A practice template still on its way is made stale too; it would otherwise replace
            // the animation and bring the pad back.
            const int request = ++m_pictureRequest;
            for (const auto &image : model->imagesOfType(QStringLiteral("2")))
                withCachedPicture(image->IMAGEURL(), [self, request](const QString &path) {
                    if (self && self->m_pictureRequest == request)
                        self->showAnimation(path);
                });
        }
        break;
    case 2016:
        loadPracticeImageWithModel(model);
        m_modelIndex = int(m_wordDetailModelArray.indexOf(model));
        // A tip without a parent is off the screen and can go at once; one on display is left to
        // the event loop.
        if (m_tipsView && !m_tipsView->parentWidget())
            delete m_tipsView.data();
        else if (m_tipsView)
            m_tipsView->deleteLater();
        // The new tip must exist before its text is requested, because phraseData() drops a reply
        // when there is no tip. It has no parent yet, so the destructor frees it if it is never
        // shown.
        m_tipsView = new LittleTipsView;
        getLittleTipsViewContentWithModel(model);
        break;
    default:
        break;
    }
}

// Shows the template, type "1", and opens the pad only once that picture is there. A character
// without a template therefore gets neither a pad nor the practice buttons from this call.
void LearnViewController::loadPracticeImageWithModel(const std::shared_ptr<WordDetailModel> &model)
{
    QPointer<LearnViewController> self(this);
    const int request = ++m_pictureRequest;
    for (const auto &image : model->imagesOfType(QStringLiteral("1"))) {
        m_filePath = LiteracyMediaCache::picturePath(image->IMAGEURL());
        withCachedPicture(image->IMAGEURL(), [self, model, request](const QString &path) {
            if (!self || self->m_pictureRequest != request)
                return;
            self->showPicture(path);
            self->creatDrawViewWith(model);
        });
    }
}

void LearnViewController::creatDrawViewWith(const std::shared_ptr<WordDetailModel> &model)
{
    // One pad serves all characters. setModel() changes only its targets, so clearing old strokes
    // is up to the other methods here.
    if (!m_drawView) {
        m_drawView = new DrawerView(m_wordImageView->rect(), m_wordImageView);
        m_drawView->setObjectName(QStringLiteral("drawView"));
    }
    m_drawView->setModel(model);
    m_drawView->show();
    m_drawView->raise();
    // The pad is a child of the label and stays deaf to touches until this call.
    setTouchesOnPicture(true);
    creatConfirmAndClearButton();
}

void LearnViewController::creatConfirmAndClearButton()
{
    if (!m_buttonView) {
        m_buttonView = new QWidget(m_wordsAndButtonView);
        m_buttonView->setObjectName(QStringLiteral("practiceButtons"));
        m_buttonView->setAttribute(Qt::WA_StyledBackground);
        m_buttonView->setStyleSheet(QStringLiteral("#practiceButtons{background:white;}"));
        // Covers the whole tab row with an opaque background, so the tabs cannot be tapped during
        // practice. Selecting a character hides the cover again through selectActionWithButton().
        m_buttonView->setGeometry(m_wordsAndButtonView->rect());
        const struct { int tag; int x; const char *image; const char *name; } buttons[] = {
            {2000, 10, "清除.png", "clearButton"}, {2001, 180, "确定.png", "confirmButton"}};
        for (const auto &b : buttons) {
            auto *button = new platform::ImageButton(m_buttonView);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setBackgroundImage(QString::fromUtf8(b.image));
            button->setGeometry(b.x, 5, 100, 38);
            platform::ViewTag::setTag(button, b.tag);
            connect(button, &QAbstractButton::clicked, this, [this, button] { praticeButtonAction(button); });
        }
    }
    m_buttonView->show();
    m_buttonView->raise();
}

void LearnViewController::praticeButtonAction(QWidget *button)
{
    switch (platform::ViewTag::tag(button)) {
    case 2000:
        clear();
        break;
    case 2001:
        confirm();
        break;
    default:
        break;
    }
}

void LearnViewController::clear()
{
    if (!m_drawView || m_drawView->lineArray().isEmpty())
        return;
    // lineArray() returns the pad's own list, so this empties it in place. The pad is not told of
    // the change and needs the update() to repaint.
    m_drawView->lineArray().clear();
    m_drawView->update();
}

void LearnViewController::revocate()
{
    if (!m_drawView || m_drawView->lineArray().isEmpty())
        return;
    // Takes back the latest finished stroke. The check above is required, as removeLast() must not
    // be called on an empty list.
    m_drawView->lineArray().removeLast();
    m_drawView->update();
}

// Shows the tip whatever has been drawn; the strokes are not compared with the pad's target
// points.
void LearnViewController::confirm() { showSuccessTipView(); }

void LearnViewController::showSuccessTipView()
{
    // The tip is made by the practice tab, so before its first use there is nothing to show.
    if (!m_tipsView)
        return;
    m_tipsView->setDelegate(this);
    m_tipsView->showOn(view());
}

// Requests the character's details again, this time for the tip's text, which phraseData() fills
// in. The model must not be null.
void LearnViewController::getLittleTipsViewContentWithModel(const std::shared_ptr<WordDetailModel> &model)
{
    QPointer<LearnViewController> self(this);
    DOVDataService::requestEducationWithURL(QString::fromLatin1(kDetailPath),
                                            {{QStringLiteral("wordCode"), model->wordCode()}}, QStringLiteral("GET"),
                                            [self](const QVariant &reply) {
                                                if (self)
                                                    self->phraseData(reply);
                                            });
}

void LearnViewController::phraseData(const QVariant &reply)
{
    if (!m_tipsView)
        return;
    // A failed or malformed reply becomes an empty map, so the label is still written and does not
    // keep the text of the character before.
    const QVariantMap dic = reply.typeId() == QMetaType::QVariantMap ? reply.toMap() : QVariantMap();
    m_tipsView->contentLabel()->setText(JsonValue::text(dic.value(QStringLiteral("knowledge"))));
}

void LearnViewController::clickNextWord()
{
    // The strokes go even when no next character follows, since this runs before the range check.
    if (m_drawView) {
        m_drawView->lineArray().clear();
        m_drawView->update();
    }
    // The step goes on from the character selected on the strip.
    if (m_lastSelectIndex < int(m_wordDetailModelArray.size()) - 1) {
        m_modelIndex = m_lastSelectIndex + 1;
        m_nowSingleModel = m_wordDetailModelArray.value(m_modelIndex);
        if (m_drawView)
            m_drawView->setModel(m_nowSingleModel);
        getLittleTipsViewContentWithModel(m_nowSingleModel);
        // The old button has to be looked up before the index is raised, because stripButton()
        // works from that index.
        platform::ImageButton *old = stripButton(m_lastSelectIndex);
        ++m_lastSelectIndex;
        platform::ImageButton *next = stripButton(m_lastSelectIndex);
        // Brings the labels, picture and tab row to the new character and hides the practice
        // buttons.
        selectActionWithButton(next);
        if (next)
            next->setSelected(true);
        if (old)
            old->setSelected(false);
        // The tip is taken off the screen but m_tipsView is not reset here, so the text requested
        // above can still be written to it.
        if (m_tipsView)
            m_tipsView->removeself();
        return;
    }
    showTextMessage(QStringLiteral("没有字了"));
}
