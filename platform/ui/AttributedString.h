#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

namespace platform {

// The size an inline picture takes in a line: it stands on the base line, ascent above it,
// descent below it, width across.
struct RunDelegate {
    qreal ascent = 0;
    qreal descent = 0;
    qreal width = 0;
    bool operator==(const RunDelegate &) const = default;
};

// How a paragraph is set: the label's alignment and line-break mode as text layout numbers.
struct ParagraphStyle {
    enum Alignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
    enum LineBreak { WordWrap = 0, CharWrap = 1, Clip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };
    int alignment = Natural;
    int lineBreakMode = WordWrap;
    bool operator==(const ParagraphStyle &) const = default;
};

// The attributes a stretch of text carries; an attribute not set is absent (not a default).
struct TextAttributes {
    std::optional<QColor> foregroundColor;
    std::optional<QFont> font;
    std::optional<QColor> strokeColor;
    // Negative: fill and outline; positive: outline only; 0: fill only.
    std::optional<float> strokeWidth;
    std::optional<RunDelegate> runDelegate;
    std::optional<int> underlineStyle;
    std::optional<ParagraphStyle> paragraphStyle;

    bool isEmpty() const;
    // Every attribute set in other replaces this one's.
    void merge(const TextAttributes &other);
    bool operator==(const TextAttributes &) const = default;
};

// A text with attributes over stretches of it (UTF-16 indices, as QString counts). Runs are
// kept in order, cover the whole text, and neighbours with equal attributes are joined.
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const TextAttributes &attributes = {});

    const QString &string() const { return m_text; }
    int length() const { return int(m_text.size()); }
    bool isEmpty() const { return m_text.isEmpty(); }
    const QList<Run> &runs() const { return m_runs; }
    // The attributes at a character index (none outside the text).
    TextAttributes attributesAt(int index) const;

    void append(const QString &text, const TextAttributes &attributes = {});
    void append(const AttributedString &other);
    // Sets every attribute given over the range (clipped to the text); others stay.
    void addAttributes(const TextAttributes &attributes, int start, int length);

private:
    void pushRun(Run run);
    // Splits the run that holds index so that a run begins there; returns that run's index.
    int splitAt(int index);
    void joinNeighbours();

    QString m_text;
    QList<Run> m_runs;
};

} // namespace platform
