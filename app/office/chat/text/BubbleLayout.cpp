#include "office/chat/text/BubbleLayout.h"

#include "platform/ui/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <atomic>
#include <cmath>

namespace {

constexpr int kInlineObjectType = QTextFormat::UserObject + 1;
constexpr int kDelegateWidth = QTextFormat::UserProperty + 1;
constexpr int kDelegateAscent = QTextFormat::UserProperty + 2;
constexpr int kLongestWord = 256;

std::atomic<qint64> g_charactersLaidOut{0};
std::atomic<qint64> g_linesDrawn{0};

// Sizes inline objects by their run delegates and draws nothing: a picture's place stays
// empty for what is laid over it.
class InlineObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        return QSizeF(qMax<qreal>(0, format.doubleProperty(kDelegateWidth)),
                      qMax<qreal>(0, format.doubleProperty(kDelegateAscent)));
    }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}
};

// The default of a text without a font: the system font at 12.
QFont defaultFont() { return platform::Fonts::named(QStringLiteral("Helvetica"), 12); }

QTextCharFormat charFormat(const platform::TextAttributes &a)
{
    QTextCharFormat f;
    const QFont font = a.font.value_or(defaultFont());
    f.setFont(font);
    const QColor fill = a.foregroundColor.value_or(QColor(Qt::black));
    f.setForeground(fill);
    const float stroke = a.strokeWidth.value_or(0.0f);
    if (stroke != 0.0f) {
        // The width is a percentage of the font size; a positive width outlines only.
        const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        f.setTextOutline(QPen(a.strokeColor.value_or(fill), std::abs(stroke) / 100.0 * size));
        if (stroke > 0)
            f.setForeground(Qt::transparent);
    }
    if (a.underlineStyle.value_or(0) >= 1)
        f.setFontUnderline(true);
    return f;
}

QTextOption textOption(const std::optional<platform::ParagraphStyle> &style)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (!style)
        return option;
    switch (style->alignment) {
    case platform::ParagraphStyle::Right: option.setAlignment(Qt::AlignRight); break;
    case platform::ParagraphStyle::Center: option.setAlignment(Qt::AlignHCenter); break;
    case platform::ParagraphStyle::Justified: option.setAlignment(Qt::AlignJustify); break;
    default: option.setAlignment(Qt::AlignLeft); break;
    }
    switch (style->lineBreakMode) {
    case platform::ParagraphStyle::CharWrap: option.setWrapMode(QTextOption::WrapAnywhere); break;
    case platform::ParagraphStyle::Clip:
    case platform::ParagraphStyle::TruncateHead:
    case platform::ParagraphStyle::TruncateTail:
    case platform::ParagraphStyle::TruncateMiddle: option.setWrapMode(QTextOption::NoWrap); break;
    default: break;
    }
    return option;
}

// Whether the text holds a stretch longer than the limit with nowhere to break it between
// words (no white space, no ideographs, which break between any two).
bool hasLongUnbreakableRun(QStringView text, int limit)
{
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() >= 0x2E80 || c == QChar::ObjectReplacementCharacter)
            run = 0;
        else if (++run > limit)
            return true;
    }
    return false;
}

// Characters the text document would read as structure rather than text (frame marks, a
// stray object mark) stand as replacement characters, one for one.
QString plainText(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == 0xFDD0 || u == 0xFDD1 || u == QChar::ObjectReplacementCharacter)
            c = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace

BubbleLayout::BubbleLayout(const platform::AttributedString &text, qreal width)
    : m_document(std::make_unique<QTextDocument>())
{
    g_charactersLaidOut += text.length();
    QTextDocument &doc = *m_document;
    doc.setUndoRedoEnabled(false);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(defaultFont());
    QTextOption option = textOption(text.runs().isEmpty() ? std::nullopt : text.runs().first().attributes.paragraphStyle);
    // Breaking between words looks for a word's end on every line, so a word of thousands of
    // characters costs time in the square of its length; such a text breaks anywhere.
    if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && hasLongUnbreakableRun(text.string(), kLongestWord))
        option.setWrapMode(QTextOption::WrapAnywhere);
    doc.setDefaultTextOption(option);

    // The text goes in before the document has a layout: with one, every insertion would lay
    // the growing paragraph out again.
    QTextCursor cursor(&doc);
    const QString &string = text.string();
    for (const platform::AttributedString::Run &run : text.runs()) {
        QTextCharFormat format = charFormat(run.attributes);
        if (run.attributes.runDelegate) {
            format.setObjectType(kInlineObjectType);
            format.setProperty(kDelegateWidth, run.attributes.runDelegate->width);
            format.setProperty(kDelegateAscent, run.attributes.runDelegate->ascent + run.attributes.runDelegate->descent);
            cursor.insertText(QString(run.length, QChar::ObjectReplacementCharacter), format);
        } else {
            cursor.insertText(plainText(QStringView(string).mid(run.start, run.length)), format);
        }
    }
    cursor = QTextCursor();
    doc.documentLayout()->registerHandler(kInlineObjectType, new InlineObjectHandler(&doc));
    doc.setTextWidth(width);
    doc.documentLayout()->documentSize(); // lays the whole document out now

    int blockIndex = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++blockIndex) {
        const QTextLayout *layout = block.layout();
        const QPointF at = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            Line l;
            l.start = block.position() + line.textStart();
            l.length = line.textLength();
            l.x = at.x() + line.x();
            l.top = at.y() + line.y();
            l.ascent = line.ascent();
            l.descent = line.descent();
            l.width = line.naturalTextWidth();
            l.block = blockIndex;
            l.lineInBlock = i;
            m_lines.append(l);
        }
    }
}

BubbleLayout::~BubbleLayout() = default;

int BubbleLayout::linesFitting(qreal height) const
{
    int count = 0;
    for (const Line &line : m_lines) {
        if (line.bottom() > height + 0.001)
            break;
        ++count;
    }
    return count;
}

QSizeF BubbleLayout::suggestedSize(QSizeF constraint) const
{
    const int count = linesFitting(constraint.height());
    qreal width = 0;
    qreal height = 0;
    for (int i = 0; i < count; ++i) {
        width = qMax(width, m_lines[i].x + m_lines[i].width);
        height = m_lines[i].bottom();
    }
    return QSizeF(qMin(width, constraint.width()), height);
}

QTextLayout *BubbleLayout::layoutOf(const Line &line) const
{
    return m_document->findBlockByNumber(line.block).layout();
}

qreal BubbleLayout::xForIndex(const Line &line, int index) const
{
    const QTextBlock block = m_document->findBlockByNumber(line.block);
    const QTextLine tl = block.layout()->lineAt(line.lineInBlock);
    return tl.cursorToX(index - block.position()) - tl.x();
}

int BubbleLayout::indexAt(const Line &line, qreal x) const
{
    const QTextBlock block = m_document->findBlockByNumber(line.block);
    const QTextLine tl = block.layout()->lineAt(line.lineInBlock);
    return block.position() + tl.xToCursor(tl.x() + x);
}

void BubbleLayout::draw(QPainter *painter, QPointF origin, int count, const QRectF &clip) const
{
    for (int i = 0; i < count && i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (origin.y() + line.bottom() < clip.top() || origin.y() + line.top > clip.bottom())
            continue;
        const QTextLayout *layout = layoutOf(line);
        layout->lineAt(line.lineInBlock).draw(painter, origin + layout->position());
        ++g_linesDrawn;
    }
}

qint64 BubbleLayout::charactersLaidOut() { return g_charactersLaidOut.load(); }

qint64 BubbleLayout::linesDrawn() { return g_linesDrawn.load(); }

#include "BubbleLayout.moc"
