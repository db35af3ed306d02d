#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class BubbleTextView;

// The text side of chat bubbles: face codes to picture tags, the markup a bubble is built
// from, the face pictures laid over a drawn bubble, and finding addresses in a text.
class CustomMethod {
public:
    CustomMethod() = delete;

    // Every face code ("[微笑]") of the text that the face table holds becomes
    // "<img src='FILE' width='16' height='16'>"; codes not in the table stay as typed. A lone
    // half of a surrogate pair becomes U+FFFD.
    static QString transformString(const QString &text, const QVariantMap &emojiDic);
    // The markup of one message body: the body escaped (so that what a person typed can
    // never be read as a tag), its face codes turned into picture tags, all of it behind
    // "<font color='black' strokeColor='gray' face='Palatino-Roman'>".
    static QString markupForBody(const QString &body, const QVariantMap &emojiDic);
    // Lays an animated picture over every placement the bubble recorded when it was drawn,
    // in front of the text. A picture missing from the bundle gives an empty view there.
    static void drawImage(BubbleTextView *view);
    // "<" to "&lt" and ">" to "&gt" (MarkupParser::escapedString reads them back).
    static QString escapedString(const QString &text);

    static QStringList addHttpArr(const QString &text);
    static QStringList addPhoneNumArr(const QString &text);
    static QStringList addEmailArr(const QString &text);
};
