#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace platform {

namespace {

// Wraps the text at the width into lines, as many as the height holds; the last one ends
// with an ellipsis when text is left over.
QStringList wrappedLines(const QString &text, const QFont &font, const QSize &room)
{
    const QFontMetrics fm(font);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        // A line fits while its letters do: the lower half of its descent may be cut, as
        // on the phone, where a label's line box is tighter than this font's.
        const auto fits = [&](qreal top) { return top + fm.ascent() + fm.descent() / 2.0 <= room.height(); };
        const bool lastThatFits = !fits(y + fm.lineSpacing());
        if (lastThatFits && line.textStart() + line.textLength() < text.size()) {
            lines.append(fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, room.width()));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        y += fm.lineSpacing();
        if (lastThatFits)
            break;
    }
    layout.endLayout();
    return lines;
}

} // namespace

Label::Label(QWidget *parent) : QLabel(parent) {}

Label::Label(const QString &text, QWidget *parent) : QLabel(text, parent) {}

bool Label::isPlain() const
{
    return pixmap().isNull()
        && (textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())));
}

QRect Label::room() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0)
        r.adjust(indent(), 0, 0, 0);
    return r;
}

bool Label::isTruncated() const
{
    if (!isPlain() || text().isEmpty())
        return false;
    if (wordWrap())
        return heightForWidth(width()) > height();
    return !text().contains(QLatin1Char('\n')) && fontMetrics().horizontalAdvance(text()) > room().width();
}

QStringList Label::displayedLines() const
{
    if (!isTruncated())
        return text().split(QLatin1Char('\n'));
    if (wordWrap())
        return wrappedLines(text(), font(), room().size());
    return {fontMetrics().elidedText(text(), Qt::ElideRight, room().width())};
}

void Label::paintEvent(QPaintEvent *event)
{
    if (!isTruncated()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect r = room();
    const QStringList lines = displayedLines();
    const int lineSpacing = fontMetrics().lineSpacing();
    // What is cut starts at the leading edge; a single line keeps its vertical place.
    Qt::Alignment align = Qt::AlignLeft | (lines.size() == 1 ? (alignment() & Qt::AlignVertical_Mask) : Qt::AlignTop);
    if (lines.size() == 1) {
        style()->drawItemText(&painter, r, int(align), palette(), isEnabled(), lines.first(), foregroundRole());
        return;
    }
    int y = r.top();
    for (const QString &line : lines) {
        style()->drawItemText(&painter, QRect(r.left(), y, r.width(), lineSpacing), int(align), palette(), isEnabled(),
                              line, foregroundRole());
        y += lineSpacing;
    }
}

Label *Label::make(QWidget *parent, const char *objectName, const QFont &font, const char *color)
{
    auto *label = new Label(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return label;
}

} // namespace platform
