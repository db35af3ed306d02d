/*
 * Turns a typed message into markup, places face pictures over a bubble and pulls addresses out of
 * text with patterns. Markup is made by escaping first and replacing face codes second. The
 * pictures come later, from the placements the view has recorded by then, so the view must be laid
 * out before drawImage is called.
 */
#include "office/chat/text/CustomMethod.h"

#include "office/chat/text/BubbleTextView.h"

#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/RectString.h"
#include "platform/ui/Utf16.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QRegularExpression &faceCode()
{
    // One or more letters, digits or characters from U+4E00 to U+9FA5 in brackets; "[]" and "[a
    // b]" do not match.
    static const QRegularExpression pattern(QStringLiteral("\\[[a-zA-Z0-9\\x{4e00}-\\x{9fa5}]+\\]"));
    return pattern;
}

QStringList allMatches(const QRegularExpression &pattern, const QString &text)
{
    QStringList out;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
        out.append(m.captured(0));
    return out;
}

} // namespace

QString CustomMethod::transformString(const QString &input, const QVariantMap &emojiDic)
{
    const QString text = platform::withoutLoneSurrogates(input);
    // Codes are replaced where they were found, in one pass. That is the same as replacing
    // the first remaining occurrence of each code in turn: a code cannot overlap another,
    // and the picture tags put in hold no square brackets.
    QString out;
    out.reserve(text.size());
    // End of the input already copied. With "[x]" in the table, "a[x]b" copies "a", adds the tag,
    // sets this to 4 and leaves "b" for the tail. An unknown code does not move it, so the next
    // copy includes that code.
    qsizetype done = 0;
    for (const QRegularExpressionMatch &m : faceCode().globalMatch(text)) {
        const auto it = emojiDic.constFind(m.captured(0));
        if (it == emojiDic.constEnd())
            continue;
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += QStringLiteral("<img src='%1' width='16' height='16'>").arg(it->toString());
        done = m.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out;
}

QString CustomMethod::markupForBody(const QString &body, const QVariantMap &emojiDic)
{
    // Escaping must come first, or it would also break the brackets of the picture tags.
    return QStringLiteral("<font color='black' strokeColor='gray' face='Palatino-Roman'>")
        + transformString(escapedString(body), emojiDic);
}

QString CustomMethod::escapedString(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('<'), QLatin1String("&lt"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt"));
    return out;
}

void CustomMethod::drawImage(BubbleTextView *view)
{
    if (!view)
        return;
    for (const QStringList &placement : view->imageInfoArr()) {
        if (placement.size() < 3)
            continue;
        QFile file(platform::Images::resourcePath(placement.at(0)));
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        auto *face = new platform::AnimatedImageView(data, view);
        face->setObjectName(QStringLiteral("face:") + placement.at(0));
        // Entry 2 is the rectangle in view coordinates, which child geometry needs; entry 1 is in
        // text coordinates with y upwards.
        face->setGeometry(platform::RectString::toRect(placement.at(2)).toRect());
        face->show();
        face->raise();
    }
}

QStringList CustomMethod::addHttpArr(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("(https?|ftp|file)+://[^\\s]*"));
    return allMatches(pattern, text);
}

QStringList CustomMethod::addPhoneNumArr(const QString &text)
{
    // Order matters, as the first alternative that fits wins: 13812345678 is taken whole because
    // the eleven-digit form stands before the eight-digit one.
    static const QRegularExpression pattern(
        QStringLiteral("\\d{3}-\\d{8}|\\d{3}-\\d{7}|\\d{4}-\\d{8}|\\d{4}-\\d{7}|1+[358]+\\d{9}|\\d{8}|\\d{7}"));
    return allMatches(pattern, text);
}

QStringList CustomMethod::addEmailArr(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*.\\w+([-.]\\w+)*"));
    return allMatches(pattern, text);
}
