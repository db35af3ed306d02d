// Bubble markup: any text (UTF-8, or raw UTF-16 behind a first byte of 1) parses into a string that ends in its one space, with every image
// entry at a placeholder, in text order; a message body made into markup (escaped, faces to
// picture tags) shows exactly as typed, each face of the table as one placeholder; and the
// text lays out in a bubble's width without harm.
#include "FuzzHome.h"

#include "office/chat/text/BubbleLayout.h"
#include "office/chat/text/CustomMethod.h"
#include "office/chat/text/MarkupParser.h"

#include "platform/ui/Utf16.h"

#include <QRegularExpression>
#include <cstddef>
#include <cstring>
#include <cstdint>

namespace {

void checkEntries(const MarkupParser &parser, const platform::AttributedString &s, const QByteArray &input)
{
    if (!s.string().endsWith(QLatin1Char(' ')) || !s.attributesAt(s.length() - 1).isEmpty())
        fuzzsupport::fail("the string does not end in one plain space", input);
    int last = -1;
    for (const MarkupImageEntry &e : parser.images()) {
        if (e.location <= last || e.location >= s.length() - 1 || s.string().at(e.location) != MarkupParser::kPlaceholder)
            fuzzsupport::fail("an image entry is not at its placeholder in text order", input);
        last = e.location;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpGuiOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A first byte of 1: the rest is UTF-16 as it comes, lone surrogates and all.
    QString text;
    if (!bytes.isEmpty() && bytes.at(0) == 1) {
        text = QString((bytes.size() - 1) / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes.constData() + 1, size_t(text.size()) * sizeof(QChar));
    } else {
        text = QString::fromUtf8(bytes);
    }

    MarkupParser raw;
    const platform::AttributedString markup = raw.attrStringFromMarkup(text);
    checkEntries(raw, markup, bytes);

    const QVariantMap table{{QStringLiteral("[微笑]"), QStringLiteral("f001.gif")},
                            {QStringLiteral("[a]"), QStringLiteral("f002.gif")}};
    MarkupParser parser;
    const platform::AttributedString shown = parser.attrStringFromMarkup(CustomMethod::markupForBody(text, table));
    checkEntries(parser, shown, bytes);
    // What a person typed shows as typed ("&lt" and "&gt" typed as such are the markup's own
    // spellings of "<" and ">"; a lone surrogate half shows as U+FFFD).
    const QString typed = platform::withoutLoneSurrogates(text);
    if (!typed.contains(QLatin1String("&lt")) && !typed.contains(QLatin1String("&gt"))) {
        static const QRegularExpression code(QStringLiteral("\\[[a-zA-Z0-9\\x{4e00}-\\x{9fa5}]+\\]"));
        QString expected;
        qsizetype done = 0;
        for (const QRegularExpressionMatch &m : code.globalMatch(typed)) {
            if (!table.contains(m.captured(0)))
                continue;
            expected += QStringView(typed).mid(done, m.capturedStart() - done);
            expected += MarkupParser::kPlaceholder;
            done = m.capturedEnd();
        }
        expected += QStringView(typed).mid(done);
        expected += QLatin1Char(' ');
        if (shown.string() != expected)
            fuzzsupport::fail("a body does not show as typed", bytes);
    }

    const BubbleLayout layout(shown, 200);
    int covered = 0;
    for (const BubbleLayout::Line &line : layout.lines()) {
        if (line.start < covered || line.length < 0)
            fuzzsupport::fail("lines overlap or run backwards", bytes);
        covered = line.start + line.length;
    }
    if (covered > shown.length())
        fuzzsupport::fail("the lines reach past the text", bytes);
    return 0;
}
