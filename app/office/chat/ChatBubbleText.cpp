/*
 * Builds bubbles at a size looked up by the exact body text: make asks sizeFor, which measures a
 * body on its first request and has no eviction, so the table grows with each distinct body.
 */
#include "office/chat/ChatBubbleText.h"

#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleTextView.h"

QSize ChatBubbleText::sizeFor(const QString &body)
{
    const auto known = m_sizes.constFind(body);
    if (known != m_sizes.constEnd())
        return *known;
    const QSize size = BubbleBuilder::size(body, m_emojiDic);
    m_sizes.insert(body, size);
    return size;
}

BubbleTextView *ChatBubbleText::make(const QString &body, QWidget *parent)
{
    BubbleTextView *view = BubbleBuilder::build(body, m_emojiDic, parent, sizeFor(body));
    view->setObjectName(QStringLiteral("bubbleText"));
    return view;
}
