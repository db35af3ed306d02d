/*
 * Fills a scroll list with sample bubbles and puts one page of the face keyboard under it. Each
 * body goes through the same builder with one face table loaded up front, and the finished text's
 * size decides the size of the coloured ground around it. A running y stacks the grounds and
 * finally gives the content height. Positions are computed once, when the view loads, from the
 * root's size at that moment.
 */
#include "office/chat/text/BubbleDemoViewController.h"

#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/FaceTable.h"
#include "office/chat/text/ZBFaceView.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

#include <QFrame>

namespace {

// The list gets the window's height less this panel.
constexpr int kFacePanelHeight = 170;
constexpr int kPadX = 12;
constexpr int kPadY = 9;
constexpr int kGap = 14;

// The rounded ground of one bubble: green for one's own messages, white for received ones.
QFrame *bubbleGround(bool own, QWidget *parent)
{
    auto *ground = new QFrame(parent);
    // The style sheet selects by this name, so the two must change together; the selector also
    // keeps border and ground off the text view inside.
    ground->setObjectName(own ? QStringLiteral("sentBubble") : QStringLiteral("receivedBubble"));
    ground->setStyleSheet(own ? QStringLiteral("QFrame#sentBubble { background: #a0e75a; border: 1px solid #8ccf4c; border-radius: 8px; }")
                              : QStringLiteral("QFrame#receivedBubble { background: #ffffff; border: 1px solid #d9d9d9; border-radius: 8px; }"));
    return ground;
}

} // namespace

BubbleDemoViewController::BubbleDemoViewController(QObject *parent) : BaseViewController(parent) {}

QList<std::pair<QString, bool>> BubbleDemoViewController::messages()
{
    // The samples cover plain text, faces, a web address with a phone number, markup characters
    // that must appear literally, and a text long enough to wrap.
    return {
        {QStringLiteral("放学后请在校门口等候，老师会把孩子送到门口。"), true},
        {QStringLiteral("收到[微笑][鼓掌] 谢谢老师[爱心]"), false},
        {QStringLiteral("安全须知见 http://127.0.0.1:18081/notice 有事请拨 0571-88886666"), true},
        {QStringLiteral("1 < 2，<b>标签</b>照原样显示"), false},
        {QStringLiteral("今天下午的安全演练[胜利]顺利完成。同学们按照疏散路线有序撤离，用时三分钟[赞]。"
                        "请家长和孩子在家里也聊一聊：遇到火情先捂住口鼻，弯腰沿墙走，不乘电梯[加油]。"
                        "明天早上七点半照常到校，雨天注意交通安全[太阳][微笑]"),
         false},
    };
}

void BubbleDemoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("气泡演示"));
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this,
        [this] { backAction(); }));
    QWidget *root = view();
    root->setObjectName(QStringLiteral("bubbleDemo"));
    root->setStyleSheet(QStringLiteral("QWidget#bubbleDemo { background: #ebebeb; }"));
    const int w = root->width();
    const int h = root->height();

    m_scroll = new platform::ScrollView(root);
    m_scroll->setObjectName(QStringLiteral("bubbleList"));
    m_scroll->setGeometry(0, 0, w, h - kFacePanelHeight);
    const QVariantMap table = FaceTable::load();
    int y = kGap;
    for (const auto &[body, own] : messages()) {
        QFrame *ground = bubbleGround(own, m_scroll->contentView());
        BubbleTextView *bubble = BubbleBuilder::build(body, table, ground);
        bubble->setObjectName(QStringLiteral("bubble%1").arg(m_bubbles.size()));
        // Links stand out here; the chat itself keeps the view's black.
        bubble->setLinkColor(QColor(24, 100, 200));
        bubble->setUnderlineLinks(true);
        // build() has already laid the text out with the earlier link style; dropping that layout
        // makes the next paint style the links again. The view's size stays as it was.
        bubble->setNeedsDisplay();
        const QSize text = bubble->size();
        const int groundWidth = text.width() + 2 * kPadX;
        // Own bubbles keep 10 points from the right edge: with w = 320 and a text 100 wide, the
        // ground is 124 wide and x = 320 - 10 - 124 = 186.
        const int x = own ? w - 10 - groundWidth : 10;
        ground->setGeometry(x, y, groundWidth, text.height() + 2 * kPadY);
        bubble->move(kPadX, kPadY);
        m_bubbles.append(bubble);
        // A text 30 high gives a ground of 48, so the second bubble starts at 14 + 48 + 14 = 76.
        // After the last one, y already includes the bottom gap.
        y += ground->height() + kGap;
    }
    m_scroll->setContentSize(QSize(w, y));

    auto *panel = new QWidget(root);
    panel->setObjectName(QStringLiteral("facePanel"));
    panel->setStyleSheet(QStringLiteral("QWidget#facePanel { background: #f4f4f4; }"));
    panel->setGeometry(0, h - kFacePanelHeight, w, kFacePanelHeight);
    m_facePage = new ZBFaceView(QRect(0, 0, w, kFacePanelHeight), 0, panel);
}

void BubbleDemoViewController::backAction() { dismissViewControllerAnimated(true); }
