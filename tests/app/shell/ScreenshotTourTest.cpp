#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenshotTour.h"

#include "support/AppServerFixture.h"
#include "support/LayoutCheck.h"
#include "support/ProsodyFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <algorithm>

using testsupport::LayoutCheck;
using testsupport::ScreenDriver;

namespace {

// Placements where the layout puts one widget over another on purpose.
const QList<LayoutCheck::AllowedOverlap> kAllowed = {
    // The platform's own layers.
    {"", "QWidget#drawerCloseCatcher", "*", "an open drawer catches taps on the centre to close it"},
    {"", "platform::EdgeSwipeArea#edgeSwipeArea", "*", "the strip at the left edge that swipes a screen back"},
    {"", "platform::ProgressHUD#textToast", "*", "a toast shows over the screen for a moment"},
    {"", "platform::AlertView#alertView", "*", "an alert shows over the screen until it is answered"},
    {"", "QWidget#scrollContent", "platform::RefreshControl#refreshFooter", "a list's footer sign below its last row, over the rest of a short list's page"},
    {"", "platform::WebView#webView", "platform::ProgressHUD#progressHUD", "a page still loading under its overlay"},
    {"", "BGScrollView#BgScrollView", "QWidget#dailyToastHolder", "the daily question's toast over its page"},
    // Pictures the layouts put behind what they frame.
    {"KuaiboFrontTableView", "QLabel#backIV", "platform::TableView#tableView", "a block's card behind its table"},
    // The donation form hides the title bar and keeps its menu button over the form.
    {"", "platform::ScrollView", "QPushButton#menuButton", "the donation's menu button floats over its form"},
    {"", "platform::ScrollView#scrollView", "QPushButton#leftDrawerButton", "the contest page's drawer button over its banner"},
    {"", "platform::ScrollView#scrollView", "QPushButton#leftButton", "the book page's own back button over its picture"},
    {"", "platform::TurnImageView#imageView", "QWidget#labelContentView", "the card reader's text panel over its picture"},
    {"LoopView", "platform::ScrollView#loopScrollView", "platform::PageControl#pageControl", "the banner's page dots over its pictures"},
    {"", "QTextEdit#textView", "CatelogTableView#cateTableView", "the audio-book reader's catalogue opens over the text"},
    {"", "QTextEdit#textView", "FontView#fontView", "the audio-book reader's font chooser opens over the text"},
    {"", "QTextEdit#textView", "TimeView#timeView", "the audio-book reader's sleep timer opens over the text"},
    {"FontView", "QLabel#greenIV", "*", "the chosen size's green line under its button"},
    {"BookUnderView", "QSlider#downloadSlider", "QSlider#progressSlider", "the played share runs over the downloaded share"},
    {"BottomMenuView", "QPushButton#previousArea", "platform::ImageButton#previousButton", "the word strip's arrow over its wider touch area"},
    {"BottomMenuView", "QPushButton#nextArea", "platform::ImageButton#nextButton", "the word strip's arrow over its wider touch area"},
    {"QWidget#wordsAndButtonView", "QWidget#practiceButtons", "*", "the practice buttons cover the learning tabs while practising"},
    {"HeadView", "QLabel#nameBackdrop", "QLabel#nameLabel", "the advice header's name line on its backdrop"},
    {"HeadView", "QLabel#bubble", "QLabel#topicLabel", "the topic in its bubble"},
    {"HeadView", "QLabel#inputFrame", "QPlainTextEdit#inputView", "the input over its frame picture"},
    // The office inbox: its dim menu layer over the list, the pop-up's picture behind its
    // rows, the edit bar's picture behind its buttons, and the edit bar over the tab buttons.
    {"", "BaseMJTableView#messageTableView", "QWidget#menuLayer", "the open menu dims the list"},
    {"MenuView#menuView", "QLabel#bgImageView", "platform::TableView#menuTableView", "the pop-up's rows on its picture"},
    {"QWidget#editView", "QLabel", "*", "the edit bar's buttons on its picture"},
    {"QWidget#tabBar", "QWidget#editView", "*", "in edit mode the edit bar covers the tab buttons"},
    // A member level's columns on its row picture; the buy prompt's shade and box over the
    // screen that shows it.
    {"LevelCell", "platform::ImageView#bgImageView", "*", "a level's columns on its row picture"},
    {"BuyTipsAlertView", "QWidget#backgroundView", "QWidget#tipsView", "the prompt's box on its shade"},
    {"", "BuyTipsAlertView#BuyTipsAlertView", "*", "the prompt covers the screen that shows it"},
    // Drop-down menus open over what lies below their buttons.
    {"", "CustomTextView#contents", "platform::TableView#typeMenu", "compose's category drop-down over the body"},
    {"", "BaseMJTableView#feedbackTableView", "MyMenuView#receiveStateView", "the received filter over the list"},
    {"", "BaseMJTableView#feedbackTableView", "MyMenuView#readStateView", "the read filter over the list"},
    // The collected folder's bottom bar covers the end of its list, its picture behind its buttons.
    {"", "DidCollectionTableView#collectionTableView", "QWidget#bottomView", "the collected folder's bar over the list's end"},
    {"QWidget#bottomView", "QLabel", "*", "the collected folder's bar buttons on its picture"},
    // The level's result and the prize lie over the answering screen.
    {"", "TopicView#topicView", "*", "the level's picture over the question pages"},
    {"", "AwardView#awardView", "*", "the prize over the question pages"},
    // A conversation row: its container spans the row, in front of the time stamp and the
    // avatar (an incoming avatar starts left of it, an outgoing one inside its reach past
    // W - 80, so an outgoing bubble is not clipped); the bubble picture lies behind its
    // text or its thumbnail.
    {"ChatMessageCell", "QWidget#bubbleContainer", "platform::Label#timeLabel", "the time stamp under the row's container"},
    {"ChatMessageCell", "QWidget#bubbleContainer", "QPushButton#avatar", "the avatar under the row's container"},
    {"QWidget#bubbleContainer", "platform::CapInsetsImageView#bubbleImage", "*", "the bubble picture behind what it frames"},
    // The conversation's editor bar places its buttons at fixed points: the input from 35
    // over the voice button's right end (-2.5 to 37.5), the face button at W - 75 over the
    // more button's start at W - 40.
    {"", "QPlainTextEdit#inputTextView", "QPushButton#voiceButton", "the input starts over the voice button's end"},
    {"", "QPushButton#faceButton", "QPushButton#moreButton", "the face button ends over the more button"},
    // The tab pager's selection marker lies behind the selected title; a popup menu lies
    // over the whole window; the paid item list's table starts 5 points down at its full
    // height, so its last 5 points lie under the bottom bar.
    {"DOVSliderSwitchView", "QLabel#shadowImageView", "*", "the selection marker behind the selected tab"},
    {"", "platform::PopupMenu#popupMenu", "*", "a popup menu over the window"},
    {"", "ChildTableView#childTableView", "QWidget#bottomView", "the paid list's last 5 points under its bottom bar"},
    // The area news: the banner's caption strip lies over the foot of its picture; the
    // comment count is a badge on the comments button's corner; a picture set's caption
    // (its shaded band, text and page number) lies over the foot of the pictures.
    {"NewsTableView", "platform::ScrollView#bannerPager", "QWidget#captionStrip", "the banner's caption over its picture"},
    {"ButtomView", "QPushButton#moreReviewBtn", "QLabel#moreLabel", "the comment count's badge on its button"},
    {"", "QLabel#captionBand", "*", "the picture set's shaded band behind its caption, over the pictures"},
    {"", "platform::ScrollView#imageScrollview", "QTextEdit#textViewContent", "the picture set's caption over the pictures"},
    {"", "platform::ScrollView#imageScrollview", "QLabel#labelPage", "the picture set's page number over the pictures"},
};

// Controls the layout places partly past their parent's side on purpose.
const QList<LayoutCheck::AllowedCut> kAllowedCuts = {
    {"QPushButton#voiceButton", 3, "the voice button starts 2.5 points left of the editor bar"},
};

// Buttons a screen floats over its page in place of a title bar's, which must read on their
// ground as a bar's do: the book page's own way back, the audio book's collect star.
const QStringList kBarStandIns = {"leftButton", "collectButton"};

// The drawer's centre slides aside while a drawer is open.
const QStringList kSliding = {"QWidget#centerContainer"};

// Qt's words for drawing gone wrong (a second painter on one device, drawing with none),
// kept while a walk runs; other messages go on as before.
class PaintWarnings {
public:
    PaintWarnings()
    {
        s_kept = this;
        m_previous = qInstallMessageHandler(&PaintWarnings::handle);
    }
    ~PaintWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_kept = nullptr;
    }
    QStringList lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        PaintWarnings *self = s_kept;
        if (!self)
            return;
        if (message.startsWith(QLatin1String("QPainter::")) || message.contains(QLatin1String("Painter not active"))) {
            const QMutexLocker lock(&self->m_mutex);
            self->m_lines.append(message);
        }
        if (self->m_previous)
            self->m_previous(type, context, message);
    }

    static inline PaintWarnings *s_kept = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// What a person sees: the screen presented last, or the window when none is.
QWidget *screenOnTop()
{
    platform::Window *window = ScreenDriver::window();
    platform::ViewController *top = window->topPresentedViewController();
    return top && top != window->rootViewController() ? top->view() : window;
}

// Screens that must be on show under their names, each with a text that proves it (or, after
// "#", the name of a widget on show), by the chapter of the walk that shows them.
struct Proof {
    const char *chapter;
    const char *name;
    const char *text;
};
const QList<Proof> kProofs = {
    {"menus", "03-right-menu", "立即登录"},
    {"menus", "11-advice", "点击右上方登陆"},
    {"account", "30-login", "记住密码"},
    {"account", "30a-right-menu-logged-in", "张老师"},
    {"account", "30b-personal-centre", "用户编码"},
    {"account", "30c-profile-editor", "确认修改"},
    {"account", "30d-password-change", "原密码"},
    {"account", "30e-advice-logged-in", "最新建议"},
    {"account", "30f-greeting", "关闭"},
    {"mail", "40e-compose-categories", "公文"},
    {"mail", "40f-recipient-tree", "第一中学"},
    {"mail", "40g-feedback-filter", "未接收"},
    {"mail", "40h-sent-folder", "发件箱"},
    {"mail", "40i-collected-folder", "确定"},
    {"mail", "40j-trash", "垃圾箱"},
    {"exam", "45-activity-list", "校园安全闯关赛"},
    {"exam", "45c-prize", "恭喜您！"},
    {"exam", "45d-papers-codes", "兑换码： A1 B2"},
    {"exam", "45e-result", "答对题数："},
    {"exam", "45f-review", "1/3"},
    {"payments", "50-recharge", "100积分  ---  ￥10 "},
    {"payments", "51-donation", "我要捐款"},
    {"payments", "52-levels", "普通会员"},
    {"payments", "53-statement", "暂无交易记录"},
    {"payments", "54-book-detail", "立即购买"},
    {"payments", "55-book-order", "收货地址"},
    {"payments", "56-buy-prompt", "所需积分："},
    {"chat", "45c-conversation", "#faceButton"}, // the peer's name follows the roster's order
    {"bubbles", "60-bubbles", "气泡演示"},
    {"learning", "70-daily-answered", "【第12期】科目：语文"},
    {"learning", "70a-daily-revealed", "正确答案"},
    {"learning", "70b-daily-empty", "今日没有答题。"},
    {"learning", "70c-contest", "我要参赛"},
    {"learning", "70d-contest-details", "大赛详情"},
    {"learning", "70e-guide-area", "常见问题"},
    {"learning", "70e1-guide-asked", "咨询成功！"},
    {"learning", "70f-contest-entry", "作品题目"},
    {"learning", "70g-contest-guidance", "王老师"},
    {"literacy", "75-literacy-search", "识字一年级"},
    {"literacy", "75-learn", "[dà]"},
    {"literacy", "75-word-meanings", "大[dài]\n大夫（dài fu）：医生"},
    {"literacy", "75-stroke-order", "笔顺"},
    {"literacy", "75-tracing-practice", "练习"},
    {"teaching", "80-teaching-hub-second-tab", "防溺水课堂"},
    {"teaching", "81-teaching-columns", "交通安全"},
    {"teaching", "82-teaching-items", "第1课 过马路"},
    {"teaching", "83-teaching-paid-list", "我的收藏"},
    {"teaching", "84-sleep-timer", "定时10分钟"},
    {"teaching", "85-teaching-player", "上一首"},
    {"teaching", "86-teaching-collected", "第1课 过马路"},
    {"teaching", "87-teaching-recorder", "开始录音"},
    {"news", "80b-news-comments", "说得好，孩子们的安全最重要。"},
    {"cards", "92-card-list", "试用"},
    {"cards", "94-card-reader-panel", "苹果"},
    {"audiobooks", "921-audiobook-home", "畅销排行"},
    {"audiobooks", "924-audiobook-detail", "初到森林"},
    {"audiobooks", "925a-book-reader-fonts", "#fontView"},
    {"audiobooks", "925b-book-reader-timer", "#timeView"},
    {"audiobooks", "925c-book-reader-second-chapter-largest", "橡果不见了"},
};

// The walk in parts, each a test of its own that starts the application afresh: a part
// takes a minute or so on a loaded machine, and a part that must run again (a sanitizer's
// own crash at exit) costs only its own time.
struct Part {
    const char *name;
    QStringList chapters;
};
bool shows(const QString &proof)
{
    return proof.startsWith(u'#') ? ScreenDriver::findByName(proof.mid(1)) != nullptr : ScreenDriver::isShowing(proof);
}

void PrintTo(const Part &part, std::ostream *os) { *os << part.name; }

const Part kParts[] = {
    {"MenusAndAccount", {"menus", "account"}},
    {"MailAndExam", {"mail", "exam"}},
    {"PaymentsChatAndLearning", {"payments", "chat", "bubbles", "learning"}},
    {"LiteracyAndTeaching", {"literacy", "teaching"}},
    {"NewsCardsAndAudioBooks", {"news", "cards", "audiobooks"}},
};

// The tour against a chat server of its own with the local run's chat accounts: one per demo
// user (name and password of devserver's demo users) and the demo groups, so the logged-in
// member has a roster and the chat screens show a real conversation.
class ScreenshotTourTest : public testsupport::AppServerFixture, public ::testing::WithParamInterface<Part> {
protected:
    void startChatServer()
    {
        QFile users(QStringLiteral(ANLAN_DEVSERVER_DATA) + QStringLiteral("/demo-users.json"));
        ASSERT_TRUE(users.open(QIODevice::ReadOnly)) << qPrintable(users.fileName());
        const QJsonArray list = QJsonDocument::fromJson(users.readAll()).object().value("users").toArray();
        ASSERT_FALSE(list.isEmpty());
        for (const QJsonValue &user : list) {
            const QString name = user["userName"].toString().toLower();
            ASSERT_TRUE(prosody.addAccount(name, user["password"].toString())) << qPrintable(prosody.errorText());
        }
        QFile groups(testsupport::ProsodyServer::demoGroupsPath());
        ASSERT_TRUE(groups.open(QIODevice::ReadOnly)) << qPrintable(groups.fileName());
        ASSERT_TRUE(prosody.setGroups(QString::fromUtf8(groups.readAll()))) << qPrintable(prosody.errorText());
        ASSERT_TRUE(prosody.start()) << qPrintable(prosody.errorText());
        ServerConfig::setChat(prosody.host(), prosody.domain(), prosody.port(), prosody.conferenceDomain());
        ServerConfig::setChatCertificate(prosody.certificateFile());
    }

    testsupport::ProsodyServer prosody;
};

// Every screen of the tour, read as a person sees it: no text cut off, no widget over another
// unless the layout puts it there, no title bar picture shrunk or stretched past reading nor
// lost in its bar's colour, and every picture the screens ask for in the bundle.
TEST_P(ScreenshotTourTest, EveryScreenShowsItsTextsWholeItsWidgetsApartAndItsPictures)
{
    platform::Images::forgetMissingNames();
    startChatServer();
    if (HasFatalFailure())
        return;
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    QTemporaryDir pictures;
    const Part &part = GetParam();
    ScreenshotTour tour(pictures.path(), part.chapters);
    tour.setQuitsAtEnd(false);
    // A page or a detail still loading when the walk gives up is shot under its overlay, which
    // the checks below find covering the screen: give a busy machine the tests' own limit.
    tour.setLoadWaitMs(testsupport::waitLimitMs());
    QStringList clipped, covered, unproven, scaled, faint;
    QMap<QString, QString> proofs;
    for (const Proof &proof : kProofs)
        if (part.chapters.contains(QLatin1String(proof.chapter)))
            proofs.insert(QString::fromUtf8(proof.name), QString::fromUtf8(proof.text));
    tour.setOnShot([&](const QString &name) {
        QWidget *screen = screenOnTop();
        for (const QString &fault : LayoutCheck::clippedTexts(screen))
            clipped.append(name + ": " + fault);
        for (const QString &fault : LayoutCheck::cutAtTheSide(screen, kSliding, kAllowedCuts))
            clipped.append(name + ": " + fault);
        for (const QString &fault : LayoutCheck::overlaps(screen, kAllowed))
            covered.append(name + ": " + fault);
        for (const QString &fault : LayoutCheck::unreadableOverlays(screen))
            clipped.append(name + ": " + fault);
        for (const QString &fault : LayoutCheck::barItemsAtTheSide(screen))
            clipped.append(name + ": " + fault);
        for (const QString &fault : LayoutCheck::scaledBarPictures(screen))
            scaled.append(name + ": " + fault);
        for (const QString &fault : LayoutCheck::faintBarItems(screen, kBarStandIns))
            faint.append(name + ": " + fault);
        if (proofs.contains(name) && !shows(proofs.take(name)))
            unproven.append(name);
    });
    bool finished = false;
    QObject::connect(&tour, &ScreenshotTour::finished, [&] { finished = true; });
    const PaintWarnings paintWarnings;
    tour.start();
    // Half a second a step, for every screen of its chapters.
    ASSERT_TRUE(testsupport::waitFor([&] { return finished; }, 240000));

    EXPECT_TRUE(unproven.isEmpty() && proofs.isEmpty())
        << "not on show: " << qPrintable(unproven.join(", ")) << " never shot: " << qPrintable(proofs.keys().join(", "));
    EXPECT_TRUE(clipped.isEmpty()) << clipped.size() << " cut-off texts:\n" << qPrintable(clipped.join("\n"));
    EXPECT_TRUE(covered.isEmpty()) << covered.size() << " overlaps:\n" << qPrintable(covered.join("\n"));
    EXPECT_TRUE(scaled.isEmpty()) << scaled.size() << " bar pictures scaled past reading:\n"
                                  << qPrintable(scaled.join("\n"));
    EXPECT_TRUE(faint.isEmpty()) << faint.size() << " bar titles or pictures lost in their ground:\n"
                                 << qPrintable(faint.join("\n"));
    EXPECT_TRUE(paintWarnings.lines().isEmpty()) << "drawing went wrong:\n" << qPrintable(paintWarnings.lines().join("\n"));
    const QStringList missing = platform::Images::missingNames().values();
    EXPECT_TRUE(missing.isEmpty()) << "pictures not in the bundle: " << qPrintable(missing.join(", "));
}

INSTANTIATE_TEST_SUITE_P(Chapters, ScreenshotTourTest, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part> &info) { return std::string(info.param.name); });

// Together the parts walk every chapter of the tour, and every chapter has a screen it must
// show, so a part whose walk went nowhere cannot pass.
TEST(ScreenshotTourPartsTest, TogetherTheyWalkEveryChapterEachWithAProvenScreen)
{
    QStringList walked;
    for (const Part &part : kParts)
        walked.append(part.chapters);
    EXPECT_EQ(walked, ScreenshotTour::chapters());
    for (const QString &chapter : ScreenshotTour::chapters()) {
        const bool proven = std::any_of(std::begin(kProofs), std::end(kProofs),
                                        [&](const Proof &proof) { return chapter == QLatin1String(proof.chapter); });
        EXPECT_TRUE(proven) << "no proven screen in the chapter " << qPrintable(chapter);
    }
}

} // namespace
