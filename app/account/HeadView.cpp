/*
 * Builds the advice board's header from child widgets at computed positions, worked out once from
 * the frame's width and the wrapped height of the topic. The constructor settles the topic text
 * and passes it to initView, which measures it first, because the header's own height and
 * everything under the bubble depend on it. Picture labels are created before the widgets they
 * back, since later siblings are drawn on top.
 */
#include "account/HeadView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <climits>

namespace {

QLabel *imageLabel(const QString &image, const QRect &frame, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(platform::Images::named(image));
    label->setScaledContents(true);
    label->setGeometry(frame);
    return label;
}

} // namespace

HeadView::HeadView(const QRect &frame, const QString &topic, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("headView"));
    // An empty topic that is not null is kept and leaves the bubble blank.
    initView(frame, topic.isNull() ? defaultTopic() : topic);
}

int HeadView::calculateHeightWithString(const QString &text, const QFont &font, int labelWidth)
{
    // The huge height bound lets the text wrap as far down as it needs, so only the width limits
    // it.
    return platform::TextMetrics::size(text, font, QSize(labelWidth, INT_MAX / 2), true).height();
}

void HeadView::initView(const QRect &frame, const QString &topic)
{
    const int w = frame.width();
    int height = frame.height();

    // The topic decides how far everything below it moves down.
    const QFont topicFont = platform::Fonts::system(13);
    const int topicWidth = w - 80;
    int topicHeight = 38;
    const int measured = calculateHeightWithString(topic, topicFont, topicWidth);
    // Up to 38 the bubble keeps its size. A measured 50 gives a label of 55, with 5 of slack, and
    // a header 12 taller.
    if (measured > 38) {
        topicHeight = measured + 5;
        height += measured - 38;
    }
    // Only the frame's size is used: the header sits at 0, 0 of its parent whatever position was
    // passed.
    setGeometry(QRect(0, 0, w, height));
    setMinimumHeight(height);

    imageLabel(QStringLiteral("round.png"), QRect((w - 170) / 2, 10, 170, 20), this, QStringLiteral("nameBackdrop"));
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    // The line is 160 x 12 at y 15; the phone draws a 12-point line past such a frame, a
    // widget clips to it, so the frame grows by 4 above and below about the same middle.
    m_nameLabel->setGeometry((w - 160) / 2, 15 - 4, 160, 12 + 8);
    m_nameLabel->setFont(platform::Fonts::system(12));
    m_nameLabel->setAlignment(Qt::AlignCenter);

    const int topicY = 40;
    imageLabel(QStringLiteral("pubBG.png"), QRect(50, topicY, w - 70, topicHeight + 5), this, QStringLiteral("bubble"));
    m_topicLabel = new QLabel(topic, this);
    m_topicLabel->setObjectName(QStringLiteral("topicLabel"));
    m_topicLabel->setGeometry(60, topicY, topicWidth, topicHeight);
    m_topicLabel->setFont(topicFont);
    m_topicLabel->setWordWrap(true);
    // Markup in a topic is shown literally instead of being rendered.
    m_topicLabel->setTextFormat(Qt::PlainText);
    imageLabel(QStringLiteral("advice.png"), QRect(12, topicY, 38, 38), this, QStringLiteral("adviceIcon"));

    // With a short topic the bubble ends at 40 + 38 + 5 = 83, so the input starts at 93.
    const int bubbleBottom = topicY + topicHeight + 5;
    const QRect inputFrame(12, bubbleBottom + 10, w - 24, 95);
    imageLabel(QStringLiteral("inField.png"), inputFrame, this, QStringLiteral("inputFrame"));
    m_inputView = new QPlainTextEdit(this);
    m_inputView->setObjectName(QStringLiteral("inputView"));
    m_inputView->setGeometry(inputFrame);
    m_inputView->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_inputView->setPlaceholderText(QStringLiteral("请输入您的建议"));

    m_sendButtom = new QPushButton(QStringLiteral("发送"), this);
    m_sendButtom->setObjectName(QStringLiteral("sendButtom"));
    // QRect::bottom() is top + height - 1, hence the + 1: an input from 93 puts the button at 198.
    m_sendButtom->setGeometry(w - 80, inputFrame.bottom() + 1 + 10, 50, 21);
    m_sendButtom->setFont(platform::Fonts::system(15));
    // The background picture stretched over the button, behind its title.
    const QString sendImage = QStringLiteral("sendButton.png");
    // The white title is set only together with the picture behind it; without one the button
    // keeps its default look.
    if (!platform::Images::named(sendImage).isNull())
        m_sendButtom->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);color:white;}")
                                        .arg(platform::Images::resourcePath(sendImage)));

    m_caption = new QLabel(QStringLiteral("最新建议"), this);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_caption->setGeometry(12, height - 21, 60, 21);
    m_caption->setFont(platform::Fonts::system(12));
}
