#include "office/chat/ChatRowLayout.h"

#include "office/chat/ChatMessageBody.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The picture bubble wraps its 40-point thumbnail with 5 points above and below, so it ends
// where the row of a picture ends.
constexpr int kPictureBubbleHeight = 50;
// How much of a media body's start is decoded to judge its kind.
constexpr int kJudgedPrefix = 64 * 1024;

} // namespace

ChatRowLayout::Kind ChatRowLayout::kindOf(const QString &body)
{
    // Bodies of megabytes are judged by their start: a clip whose payload's start decodes to
    // bytes decodes to bytes; a picture's size stands in its header. Only a body whose start
    // does not answer is decoded whole.
    if (body.startsWith(ChatMessageBody::audioPrefix())) {
        if (body.size() > kJudgedPrefix && ChatMessageBody::voicePayload(body.left(kJudgedPrefix) + body.right(ChatMessageBody::kStampLength + 4)))
            return Kind::Voice;
        if (ChatMessageBody::voicePayload(body))
            return Kind::Voice;
        return Kind::Text;
    }
    if (!body.startsWith(ChatMessageBody::imagePrefix()))
        return Kind::Text;
    const auto readable = [](const QString &pictureBody) {
        auto jpeg = ChatMessageBody::picturePayload(pictureBody);
        if (!jpeg)
            return false;
        QBuffer buffer(&*jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return reader.canRead() && reader.size().isValid();
    };
    if (body.size() > kJudgedPrefix && readable(body.left(kJudgedPrefix) + ChatMessageBody::terminator()))
        return Kind::Picture;
    return readable(body) ? Kind::Picture : Kind::Text;
}

ChatRowLayout ChatRowLayout::make(const QString &body, Kind kind, bool outgoing, int width, QSize textSize)
{
    ChatRowLayout l;
    l.kind = kind;
    const int dx = width - 320; // the fixed places of outgoing rows are drawn for 320 points
    const int containerX = 20;
    const int containerY = outgoing ? 0 : 5;
    l.avatar = outgoing ? QRect(275 + dx, 5, 35, 35) : QRect(5, 25, 35, 35);

    const int textX = outgoing ? width - textSize.width() - 90 : containerX + 20;
    const int textY = containerY + (outgoing ? 27 : 30);
    l.text = QPoint(textX, textY);
    const int bubbleY = containerY + 20;
    int contentBottom = 0; // in the container
    switch (kind) {
    case Kind::Text:
        l.bubble = QRect(outgoing ? textX - 20 : containerX, bubbleY, textSize.width() + 40, textSize.height() + 20);
        contentBottom = std::max(l.bubble.y() + l.bubble.height(), textY + textSize.height());
        break;
    case Kind::Picture:
        l.bubble = QRect(outgoing ? 175 + dx : 20, bubbleY, 65, kPictureBubbleHeight);
        l.picture = outgoing ? QRect(185 + dx, 25, 40, 40) : QRect(35, 30, 40, 40);
        contentBottom = std::max(l.bubble.y() + l.bubble.height(), l.picture.y() + l.picture.height());
        break;
    case Kind::Voice:
        l.bubble = QRect(outgoing ? 200 + dx : containerX, bubbleY, 50, 50);
        l.playButton = outgoing ? QRect(210 + dx, 28, 25, 25) : QRect(35, 28, 25, 25);
        contentBottom = std::max(l.bubble.y() + l.bubble.height(), l.playButton.y() + l.playButton.height());
        break;
    }

    const int textHeight = kind == Kind::Text ? textSize.height() : 0;
    const int asked = ChatMessageBody::contentHeight(body, textHeight) + (outgoing ? 40 : 50);
    const int shown = std::max(containerY + contentBottom, l.avatar.y() + l.avatar.height());
    l.rowHeight = std::max(asked, shown);
    // The container reaches 20 points further right than the screen's W - 80, since a widget
    // clips what it holds and the outgoing text bubble ends at W - 70; it runs to the row's end.
    l.container = QRect(containerX, containerY, width - 60, l.rowHeight - containerY);
    return l;
}
