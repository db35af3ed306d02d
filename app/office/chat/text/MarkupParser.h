#pragma once

#include "office/chat/text/MarkupImageEntry.h"

#include "platform/ui/AttributedString.h"

#include <QColor>
#include <QList>
#include <QString>

// Turns bubble markup (text with <font ...> and <img ...> tags, no closing tags) into an
// attributed string with a placeholder character for every picture, and lists the pictures
// in images().
//
// Text runs carry the current state: colour, the font of that name at 24, stroke colour and
// stroke width. A font tag changes the state for the text after it (color, strokeColor and
// face values; the last of each wins; an unknown colour name leaves the colour); an img tag
// adds the placeholder U+FF0D, sized by the tag's width and height, and an image entry at
// its index. Other tags are dropped. A "<" without its ">" swallows the text up to the next
// ">" or the end. The string always ends in one space without attributes. In text, "&lt"
// stands for "<" and "&gt" for ">". A lone half of a surrogate pair reads as U+FFFD.
//
// One parser serves one markup text: the state and images() carry on from call to call.
class MarkupParser {
public:
    static constexpr QChar kPlaceholder = QChar(0xFF0D);
    static constexpr int kFontSize = 24;

    MarkupParser();

    QString font() const { return m_font; }
    void setFont(const QString &font) { m_font = font; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    float strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(float width) { m_strokeWidth = width; }
    QList<MarkupImageEntry> &images() { return m_images; }
    const QList<MarkupImageEntry> &images() const { return m_images; }
    void setImages(const QList<MarkupImageEntry> &images) { m_images = images; }

    platform::AttributedString attrStringFromMarkup(const QString &markup);
    // "&lt" to "<" and "&gt" to ">".
    static QString escapedString(const QString &text);

private:
    void appendChunk(const QString &chunk, platform::AttributedString &out);
    void applyFontTag(const QString &tag);
    void appendImage(const QString &tag, platform::AttributedString &out);
    platform::TextAttributes currentAttributes() const;

    QString m_font;
    QColor m_color;
    QColor m_strokeColor;
    float m_strokeWidth = 0;
    QList<MarkupImageEntry> m_images;
};
