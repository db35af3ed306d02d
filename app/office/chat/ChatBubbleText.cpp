#include "office/chat/ChatBubbleText.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QFontMetrics>

namespace {

// A body of many thousand characters would make one row taller than any screen and slow to
// lay out: the bubble shows its start and says how much more there is.
constexpr int kShownCharacters = 4000;

QString shown(const QString &body)
{
    if (body.size() <= kShownCharacters)
        return body;
    return body.left(kShownCharacters) + QStringLiteral("…(共%1字)").arg(body.size());
}

} // namespace

QSize ChatBubbleText::sizeFor(const QString &body)
{
    const QFontMetrics metrics(platform::Fonts::system(16));
    const QRect r = metrics.boundingRect(QRect(0, 0, kWidth, 1 << 20), Qt::TextWrapAnywhere | Qt::AlignLeft, shown(body));
    return QSize(qMin(kWidth, r.width() + 1), qMax(metrics.height(), r.height()));
}

QWidget *ChatBubbleText::make(const QString &body, QWidget *parent)
{
    auto *label = new platform::Label(parent);
    label->setObjectName(QStringLiteral("bubbleText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(platform::Fonts::system(16));
    label->setText(shown(body));
    label->resize(sizeFor(body));
    return label;
}
