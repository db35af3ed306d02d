/*
 * Shows an attributed string with tappable links and leaves clear places for pictures laid over
 * it. Setters change the string or its style and drop the cached layout; painting, link lookup or
 * displayLayer() builds it again on demand from a copy of the string with the link styles added.
 * Building also fixes the drawing rectangle, the number of visible lines and the picture places,
 * which drawing and hit testing then share. A press remembers the link under it, and the release
 * decides whether to open it. Presses the view does not take are passed to the widget behind it.
 */
#include "office/chat/text/BubbleTextView.h"

#include "office/chat/text/BubbleLayout.h"
#include "office/chat/text/BubbleTextViewDelegate.h"

#include "platform/app/Application.h"
#include "platform/ui/RectString.h"
#include "platform/ui/TextMetrics.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

// A height no text reaches: "unlimited".
constexpr qreal kUnlimited = 1.0e7;

} // namespace

BubbleTextView::BubbleTextView(QWidget *parent)
    : platform::Label(parent),
      m_linkColor(Qt::black),
      m_highlightedLinkColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.3f)),
      m_textColor(Qt::black)
{
    m_linkTypes = platform::LinkDetector::Link;
    // Phone numbers become links only where the platform can open a tel: address.
    if (platform::Application::sharedApplication().canOpenURL(QUrl(QStringLiteral("tel:0"))))
        m_linkTypes |= platform::LinkDetector::PhoneNumber;
    setAttribute(Qt::WA_TranslucentBackground);
    m_drawingRect = QRectF(QPointF(0, 0), QSizeF(size()));
    resetAttributedText();
}

BubbleTextView::~BubbleTextView() = default;

// ---- content ----

void BubbleTextView::setAttString(const platform::AttributedString &text, const QList<MarkupImageEntry> &images)
{
    setImages(images);
    setAttributedText(text);
}

void BubbleTextView::setAttributedText(const platform::AttributedString &text)
{
    m_attributedText = text;
    // Custom links are ranges in the old string and would point at the wrong characters in the new
    // one, so they must be added after the text is set.
    m_customLinks.clear();
    setNeedsDisplay();
}

platform::AttributedString BubbleTextView::attributedText()
{
    // A view holding only plain text gets its attributed form here; if there is no text either, an
    // empty string is returned.
    if (!m_attributedText)
        resetAttributedText();
    return m_attributedText.value_or(platform::AttributedString());
}

void BubbleTextView::setText(const QString &text)
{
    QString normal = text;
    // Line ends are unified before trimming: " hi\r\nyou " is stored as "hi\nyou".
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    platform::Label::setText(normal.trimmed());
    resetAttributedText();
}

platform::ParagraphStyle BubbleTextView::paragraphStyle(int alignment, int lineBreakMode)
{
    platform::ParagraphStyle style;
    switch (alignment) {
    case AlignLeft: style.alignment = platform::ParagraphStyle::Left; break;
    case AlignCenter: style.alignment = platform::ParagraphStyle::Center; break;
    case AlignRight: style.alignment = platform::ParagraphStyle::Right; break;
    default: style.alignment = platform::ParagraphStyle::Natural; break;
    }
    // Modes 0 to 5 pass through; anything else, such as -1 or 6, falls back to wrapping between
    // words.
    style.lineBreakMode = lineBreakMode >= 0 && lineBreakMode <= 5 ? lineBreakMode : platform::ParagraphStyle::WordWrap;
    return style;
}

void BubbleTextView::resetAttributedText()
{
    // A new view without text thus gets no attributed string, and paintEvent() leaves the drawing
    // to the base label.
    if (text().isEmpty())
        return;
    platform::TextAttributes a;
    a.font = font();
    a.foregroundColor = m_textColor;
    a.paragraphStyle = paragraphStyle(m_textAlignment, m_lineBreakMode);
    setAttributedText(platform::AttributedString(text(), a));
}

void BubbleTextView::setFont(const QFont &font)
{
    if (m_attributedText) {
        platform::TextAttributes a;
        a.font = font;
        // Replaces the font of every run, including fonts set by the caller for single stretches;
        // the base label keeps the font for text set later.
        m_attributedText->addAttributes(a, 0, m_attributedText->length());
        setNeedsDisplay();
    }
    platform::Label::setFont(font);
}

void BubbleTextView::setTextColor(const QColor &color)
{
    if (m_attributedText) {
        platform::TextAttributes a;
        a.foregroundColor = color;
        // Links keep their own colour, since their style is laid over a copy of this string at
        // layout time.
        m_attributedText->addAttributes(a, 0, m_attributedText->length());
        setNeedsDisplay();
    }
    m_textColor = color;
}

void BubbleTextView::setTextAlignment(int alignment)
{
    if (m_attributedText) {
        platform::TextAttributes a;
        // The paragraph style holds alignment and line breaking together, so the current break
        // mode is passed along to survive the change.
        a.paragraphStyle = paragraphStyle(alignment, m_lineBreakMode);
        m_attributedText->addAttributes(a, 0, m_attributedText->length());
        setNeedsDisplay();
    }
    m_textAlignment = alignment;
}

void BubbleTextView::setLineBreakMode(int mode)
{
    if (m_attributedText) {
        platform::TextAttributes a;
        a.paragraphStyle = paragraphStyle(m_textAlignment, mode);
        m_attributedText->addAttributes(a, 0, m_attributedText->length());
        setNeedsDisplay();
    }
    m_lineBreakMode = mode;
}

void BubbleTextView::setCenterVertically(bool on)
{
    m_centerVertically = on;
    setNeedsDisplay();
}

void BubbleTextView::setExtendBottomToFit(bool on)
{
    m_extendBottomToFit = on;
    setNeedsDisplay();
}

void BubbleTextView::setAutomaticallyAddLinksForType(quint64 types)
{
    // A mask of 0 turns detection off; custom links are unaffected.
    m_linkTypes = types;
    setNeedsDisplay();
}

void BubbleTextView::addCustomLink(const QUrl &url, int location, int length)
{
    m_customLinks.append({platform::LinkDetector::Link, location, length, url});
    setNeedsDisplay();
}

void BubbleTextView::removeAllCustomLinks()
{
    m_customLinks.clear();
    setNeedsDisplay();
}

// ---- links ----

QList<platform::TextCheckingResult> BubbleTextView::detectedLinks() const
{
    if (!m_attributedText || m_attributedText->isEmpty() || m_linkTypes == 0)
        return {};
    // The string is scanned anew on each call and nothing is cached, so this costs time on long
    // texts.
    return platform::LinkDetector::matches(m_attributedText->string(), m_linkTypes);
}

void BubbleTextView::applyLinkStyle(platform::AttributedString &text, const platform::TextCheckingResult &link)
{
    int underline = m_underlineLinks ? 1 : 0;
    // A delegate that answers for colours may also change the underline through the pointer;
    // otherwise the view's own settings hold.
    const QColor color = m_delegate && m_delegate->respondsToColorForLink() ? m_delegate->colorForLink(link, &underline)
                                                                            : m_linkColor;
    platform::TextAttributes a;
    // An invalid colour leaves the text's own colour in place.
    if (color.isValid())
        a.foregroundColor = color;
    if (underline >= 1)
        a.underlineStyle = underline;
    text.addAttributes(a, link.location, link.length);
}

std::optional<platform::AttributedString> BubbleTextView::attributedTextWithLinks()
{
    if (!m_attributedText)
        return std::nullopt;
    // Styling a copy keeps link colours out of m_attributedText, so a later change of link types
    // or colours leaves no traces of the old ones.
    platform::AttributedString text = *m_attributedText;
    for (const platform::TextCheckingResult &link : detectedLinks())
        applyLinkStyle(text, link);
    for (const platform::TextCheckingResult &link : m_customLinks)
        applyLinkStyle(text, link);
    return text;
}

// Detected links are asked first, so where one overlaps a custom link the detected one is
// returned.
std::optional<platform::TextCheckingResult> BubbleTextView::linkAtCharacterIndex(int index)
{
    for (const platform::TextCheckingResult &link : detectedLinks()) {
        if (link.contains(index))
            return link;
    }
    for (const platform::TextCheckingResult &link : m_customLinks) {
        if (link.contains(index))
            return link;
    }
    return std::nullopt;
}

QPointF BubbleTextView::textOrigin() const
{
    // m_drawingRect has y running upwards from the view's bottom; this gives the text's top left
    // with y running down. For a view 100 high and a rectangle at y = -30 with height 100, the top
    // is 100 + 30 - 100 = 30.
    return QPointF(m_drawingRect.x(), height() - m_drawingRect.y() - m_drawingRect.height());
}

std::optional<platform::TextCheckingResult> BubbleTextView::linkAtPoint(QPointF point)
{
    // A lookup before the first drawing lays the text out as the drawing would.
    ensureTextFrame();
    if (!m_textFrame)
        return std::nullopt;
    // Compared as it stands, without mirroring: drawingRect is the bounds (or reaches below
    // them), so the test is "within the text's rows, give or take 5 points".
    const QRectF reach = m_drawingRect.adjusted(0, -5, 0, 5);
    if (!reach.contains(point))
        return std::nullopt;
    const QPointF origin = textOrigin();
    const QList<BubbleLayout::Line> &lines = m_textFrame->lines();
    for (int i = 0; i < m_visibleLines; ++i) {
        const BubbleLayout::Line &line = lines[i];
        // Rows are widened by 5 points above and below but not sideways, so a tap to the right of
        // a short line finds nothing. Neighbouring rows overlap, which is why a row without a link
        // at the point does not end the search.
        const QRectF r = QRectF(origin.x() + line.x, origin.y() + line.top, line.width, line.ascent + line.descent)
                             .adjusted(0, -5, 0, 5);
        if (!r.contains(point))
            continue;
        const int index = m_textFrame->indexAt(line, point.x() - r.x());
        if (auto link = linkAtCharacterIndex(index))
            return link;
    }
    return std::nullopt;
}

// ---- layout and drawing ----

QSizeF BubbleTextView::sizeThatFits(QSizeF size)
{
    // Measured with the link styles on, as the text will be drawn.
    const auto text = attributedTextWithLinks();
    if (!text)
        return QSizeF(0, 0);
    QSizeF suggested;
    if (const auto fixed = platform::TextMetrics::fixedFrameSize(text->string(), size))
        suggested = *fixed;
    else
        suggested = BubbleLayout(*text, size.width()).suggestedSize(size);
    // Goes to the next whole number above, even from a whole one: 57.3 and 57 both give 58. The
    // spare fraction keeps text set at the measured width from wrapping once more.
    return QSizeF(std::floor(float(suggested.width()) + 1.0f), std::floor(float(suggested.height()) + 1.0f));
}

void BubbleTextView::buildTextFrame(const platform::AttributedString &text)
{
    // Remembered so that ensureTextFrame() and resizeEvent() can tell whether the layout still
    // matches the view.
    m_frameSize = size();
    m_drawingRect = QRectF(QPointF(0, 0), QSizeF(size()));
    // Line breaks depend on the width alone, so the height changes below need no second layout.
    auto layout = std::make_unique<BubbleLayout>(text, m_drawingRect.width());
    if (m_centerVertically || m_extendBottomToFit) {
        const QSizeF constraint(m_drawingRect.width(), kUnlimited);
        const auto fixed = platform::TextMetrics::fixedFrameSize(text.string(), constraint);
        const qreal s = fixed ? fixed->height() : layout->suggestedSize(constraint).height();
        if (m_extendBottomToFit) {
            // For text 130 high in a view of 100, d = 30 and the margin is 40: the rectangle
            // becomes y = -40, height 140, and its top stays at the view's top while its bottom
            // reaches below the view. Text that already fits gets a margin of 10.
            const float d = std::ceil(float(s) - float(m_drawingRect.height()));
            const qreal margin = d > 0 ? d + 10 : 10;
            m_drawingRect.setY(m_drawingRect.y() - margin); // the height grows with it
        }
        if (m_centerVertically)
            m_drawingRect.translate(0, -(m_drawingRect.height() - s) / 2);
    }
    // Counted after the rectangle has its final height, since an extended bottom lets more lines
    // in. attachImages() needs both this count and the stored layout, so it comes last.
    m_visibleLines = layout->linesFitting(m_drawingRect.height());
    m_textFrame = std::move(layout);
    if (!m_images.isEmpty())
        attachImages();
}

void BubbleTextView::attachImages()
{
    // Each build records the places of its own layout.
    m_imageInfoArr.clear();
    const QList<BubbleLayout::Line> &lines = m_textFrame->lines();
    const QPointF origin = textOrigin();
    const qreal viewHeight = height();
    int next = 0;
    // Pictures on lines beyond the visible ones get no place.
    for (int i = 0; i < m_visibleLines && next < m_images.size(); ++i) {
        const BubbleLayout::Line &line = lines[i];
        // Entries are in text order: those on this line are placed, the first one after it
        // waits for the next line.
        while (next < m_images.size() && line.contains(m_images[next].location)) {
            const MarkupImageEntry &entry = m_images[next];
            const qreal x = origin.x() + line.x + m_textFrame->xForIndex(line, entry.location);
            // Text coordinates: the picture stands on the base line, y upwards.
            const qreal baseline = viewHeight - (origin.y() + line.baseline());
            const QRectF inText(x, baseline, entry.width, entry.height);
            const QRectF inView(x, viewHeight - inText.y() - inText.height(), inText.width(), inText.height());
            // Order matters: file name, place in text coordinates, place in view coordinates.
            // drawTextInRect() reads the second.
            m_imageInfoArr.append({entry.fileName, platform::RectString::fromRect(inText),
                                   platform::RectString::fromRect(inView)});
            ++next;
        }
        if (next < m_images.size() && m_images[next].location < line.start)
            break; // an entry that matches no line (out of order) ends the placing
    }
}

void BubbleTextView::drawActiveLinkHighlight(QPainter &painter)
{
    // Needs both an active link and a layout; drawTextInRect() checks them before calling.
    const platform::TextCheckingResult &link = *m_activeLink;
    const QPointF origin = textOrigin();
    const QList<BubbleLayout::Line> &lines = m_textFrame->lines();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_highlightedLinkColor);
    for (int i = 0; i < m_visibleLines; ++i) {
        const BubbleLayout::Line &line = lines[i];
        const int from = qMax(line.start, link.location);
        const int to = qMin(line.start + line.length, link.location + link.length);
        if (from >= to)
            continue;
        const qreal x0 = m_textFrame->xForIndex(line, from);
        const qreal x1 = m_textFrame->xForIndex(line, to);
        // In right-to-left text the later index can have the smaller x, hence the minimum and the
        // absolute width.
        const QRectF r(origin.x() + line.x + qMin(x0, x1), origin.y() + line.top, std::abs(x1 - x0),
                       line.ascent + line.descent);
        painter.drawRect(r.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
    painter.restore();
}

void BubbleTextView::ensureTextFrame()
{
    // A view resized while hidden hears of it only when shown: the layout follows the size.
    if (m_textFrame && m_frameSize != size())
        resetTextFrame();
    if (m_textFrame)
        return;
    if (const auto text = attributedTextWithLinks())
        buildTextFrame(*text);
}

void BubbleTextView::drawTextInRect(QPainter &painter, const QRectF &dirty)
{
    ensureTextFrame();
    // There is still no layout when the view has no attributed string.
    if (!m_textFrame)
        return;
    // Drawn before the text so that the highlight lies behind the letters.
    if (m_activeLink)
        drawActiveLinkHighlight(painter);
    m_textFrame->draw(&painter, textOrigin(), m_visibleLines, dirty);
    // The pictures' places are left clear for what is laid over them.
    painter.save();
    // Clear mode wipes whatever was drawn there, the highlight included. This relies on the
    // painter working on paintEvent()'s separate layer; on the widget itself it would erase what
    // lies behind the view.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QStringList &placement : m_imageInfoArr) {
        if (placement.size() >= 2) {
            const QRectF inText = platform::RectString::toRect(placement.at(1));
            painter.fillRect(QRectF(inText.x(), height() - inText.y() - inText.height(), inText.width(), inText.height()),
                             Qt::transparent);
        }
    }
    painter.restore();
}

void BubbleTextView::paintEvent(QPaintEvent *event)
{
    if (!m_attributedText) {
        platform::Label::paintEvent(event);
        return;
    }
    // The view's own layer, as far as this paint reaches: the text is drawn into it, the
    // picture places cleared in it, and it is then put over what lies behind the view.
    const QRect dirty = event->rect().intersected(rect());
    if (dirty.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels and rounded up so the edge is not lost: 101 points at a ratio of 1.5
    // need 152 pixels.
    QImage layer(QSize(qCeil(dirty.width() * dpr), qCeil(dirty.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn onto the view.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Lets the drawing code keep using view coordinates although the layer holds only the
        // dirty part.
        p.translate(-dirty.topLeft());
        drawTextInRect(p, dirty);
    }
    QPainter painter(this);
    painter.drawImage(dirty.topLeft(), layer);
}

// Makes the layout and the picture places available at once, without waiting for a paint.
void BubbleTextView::displayLayer() { ensureTextFrame(); }

void BubbleTextView::resizeEvent(QResizeEvent *event)
{
    platform::Label::resizeEvent(event);
    // A view sized while hidden hears of it when first shown: a layout already made at that
    // size is kept (a long text costs a tenth of a second to lay out again).
    if (m_textFrame && m_frameSize == size()) {
        update();
        return;
    }
    setNeedsDisplay();
}

void BubbleTextView::setNeedsDisplay()
{
    // The layout carries colours, link styles and picture places as well as line breaks, so it is
    // dropped even for a mere change of colour.
    resetTextFrame();
    update();
}

void BubbleTextView::resetTextFrame()
{
    m_textFrame.reset();
    // Loops use this count to index the layout's lines, so it must go to zero together with the
    // layout.
    m_visibleLines = 0;
}

// ---- touches ----

QWidget *BubbleTextView::hitTest(QPointF point)
{
    if (!rect().contains(point.toPoint()) || !isVisible() || !isEnabled())
        return nullptr;
    // In this mode a point off every link counts as a miss, and mousePressEvent() hands the press
    // to what lies behind.
    if (m_onlyCatchTouchesOnLinks && !linkAtPoint(point))
        return nullptr;
    return this;
}

void BubbleTextView::touchesBegan(QPointF location)
{
    // Nothing opens yet; the stored link is highlighted and waits for the release.
    m_activeLink = linkAtPoint(location);
    m_touchStartPoint = location;
    setNeedsDisplay();
}

void BubbleTextView::touchesEnded(QPointF location)
{
    const auto linkHere = linkAtPoint(location);
    // The finger counts as still when it moved less than 10 points along each axis.
    const bool still = std::abs(int(m_touchStartPoint.x() - location.x())) < 10
        && std::abs(int(m_touchStartPoint.y() - location.y())) < 10;
    // A larger move still counts if it ends on the same link, for example from the first to the
    // second line of a wrapped address.
    if (m_activeLink && (still || (linkHere && linkHere->sameRange(*m_activeLink)))) {
        // Copied because the delegate or the opened address may run code that resets the active
        // link.
        const platform::TextCheckingResult link = *m_activeLink;
        // Without a delegate that wants to decide, the link is followed; otherwise the delegate's
        // answer counts.
        const bool follow = !(m_delegate && m_delegate->respondsToShouldFollowLink())
            || m_delegate->attributedLabel(this, link);
        if (follow)
            platform::Application::sharedApplication().openURL(link.url);
    }
    m_activeLink.reset();
    setNeedsDisplay();
}

void BubbleTextView::touchesCancelled()
{
    m_activeLink.reset();
    setNeedsDisplay();
}

bool BubbleTextView::forwardBehind(QMouseEvent *event)
{
    QWidget *behind = m_passedTo;
    // The press picks the receiver; later moves and the release go to the same widget even if the
    // pointer has left it.
    if (event->type() == QEvent::MouseButtonPress) {
        QWidget *top = window();
        const QPoint inTop = mapTo(top, event->position().toPoint());
        const bool transparent = testAttribute(Qt::WA_TransparentForMouseEvents);
        // childAt() skips widgets transparent to the mouse, so this view and its children drop out
        // of the search. The earlier setting is put back right after.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        behind = top->childAt(inTop);
        setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
        // childAt() gives null where only the window itself lies under the point.
        if (!behind && top != this)
            behind = top;
        m_passedTo = behind;
    }
    if (!behind || behind == this)
        return false;
    const QPointF local = behind->mapFromGlobal(mapToGlobal(event->position()));
    // Only the local position is recomputed for the receiver; buttons, modifiers and global
    // position stay the same.
    QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(behind, &copy);
    return true;
}

void BubbleTextView::mousePressEvent(QMouseEvent *event)
{
    // Forgets the receiver of an earlier press, so a press taken by this view does not send its
    // moves there.
    m_passedTo = nullptr;
    if (!hitTest(event->position())) {
        forwardBehind(event);
        return;
    }
    touchesBegan(event->position());
}

void BubbleTextView::mouseMoveEvent(QMouseEvent *event)
{
    // The view's own touches ignore moves; only the press and release points count.
    if (m_passedTo)
        forwardBehind(event);
}

void BubbleTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_passedTo) {
        forwardBehind(event);
        // Cleared only after forwarding, which still reads it to find the receiver.
        m_passedTo = nullptr;
        return;
    }
    touchesEnded(event->position());
}

void BubbleTextView::hideEvent(QHideEvent *event)
{
    platform::Label::hideEvent(event);
    // A view hidden during a press may miss the release; dropping the link removes its highlight
    // without opening it.
    if (m_activeLink)
        touchesCancelled();
}
