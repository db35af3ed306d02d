/*
 * Turns a message body into a laid-out bubble view, or just into the size such a view needs. Both
 * ways go through the same filling step, so a size measured earlier matches the view built later
 * from the same body and face table. Building then fixes the geometry, lays the text out and adds
 * the faces, in that order.
 */
#include "office/chat/text/BubbleBuilder.h"

#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/CustomMethod.h"
#include "office/chat/text/MarkupParser.h"

#include "platform/ui/Fonts.h"

#include <limits>

void BubbleBuilder::fill(BubbleTextView *view, const QString &body, const QVariantMap &emojiDic)
{
    view->setFont(platform::Fonts::system(15));
    MarkupParser parser;
    platform::AttributedString text = parser.attrStringFromMarkup(CustomMethod::markupForBody(body, emojiDic));
    platform::TextAttributes font;
    font.font = platform::Fonts::system(kFontSize);
    // Covers the whole string, so the runs are laid out at 16 and not at the view's own 15.
    text.addAttributes(font, 0, text.length());
    view->setAttString(text, parser.images());
}

QSize BubbleBuilder::size(const QString &body, const QVariantMap &emojiDic)
{
    BubbleTextView view;
    fill(&view, body, emojiDic);
    return QRectF(QPointF(0, 0), view.sizeThatFits(QSizeF(kWidth, std::numeric_limits<float>::max()))).toRect().size();
}

BubbleTextView *BubbleBuilder::build(const QString &body, const QVariantMap &emojiDic, QWidget *parent)
{
    return build(body, emojiDic, parent, QSize());
}

BubbleTextView *BubbleBuilder::build(const QString &body, const QVariantMap &emojiDic, QWidget *parent,
                                     QSize knownSize)
{
    auto *view = new BubbleTextView(parent);
    fill(view, body, emojiDic);
    // A default QSize is -1 by -1 and therefore invalid, which is how the shorter overload asks
    // for measuring.
    const QSize size = knownSize.isValid()
                           ? knownSize
                           : QRectF(QPointF(0, 0), view->sizeThatFits(QSizeF(kWidth, std::numeric_limits<float>::max())))
                                 .toRect()
                                 .size();
    // The layout takes its width from the view, so the size must be set before displayLayer().
    view->setGeometry(QRect(QPoint(0, 0), size));
    view->displayLayer();
    CustomMethod::drawImage(view);
    return view;
}
