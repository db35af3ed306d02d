#include "office/chat/ChatBubbleText.h"

#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleTextView.h"


QString ChatBubbleText::shown(const QString &body)
{
    if (body.size() <= kShownCharacters)
        return body;
    return body.left(kShownCharacters) + QStringLiteral("…(共%1字)").arg(body.size());
}

QSize ChatBubbleText::sizeFor(const QString &body)
{
    const auto known = m_sizes.constFind(body);
    if (known != m_sizes.constEnd())
        return *known;
    const QSize size = BubbleBuilder::size(shown(body), m_emojiDic);
    m_sizes.insert(body, size);
    return size;
}

BubbleTextView *ChatBubbleText::make(const QString &body, QWidget *parent)
{
    BubbleTextView *view = BubbleBuilder::build(shown(body), m_emojiDic, parent);
    view->setObjectName(QStringLiteral("bubbleText"));
    m_sizes.insert(body, view->size());
    return view;
}
