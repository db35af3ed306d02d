/*
 * Formats and parses dates with ICU's SimpleDateFormat in the system's locale and time zone. Both
 * directions get their formatter from makeFormatter, which gives null when ICU refuses the pattern
 * or locale. Times cross between Qt and ICU as milliseconds since 1970.
 */
#include "Tool/DeviceDateFormat.h"

#include "Tool/IcuText.h"

#include <QLocale>
#include <QTimeZone>

#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    // ICU's buffer need not end in a NUL, so the length is passed along; the QString holds its own
    // copy.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale deviceLocale()
{
    const QLocale system = QLocale::system();
    // Qt calls this locale "C", so it is mapped by hand to ICU's name for the plain POSIX locale.
    if (system.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(system.name().toLatin1().constData());
}

// The zone local time is computed in (TZ when set), so these texts agree with QDateTime's.
icu::TimeZone *deviceTimeZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty()) {
        icu::TimeZone *zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
        // For an id it does not know, ICU gives its "unknown" zone, not an error, hence the
        // comparison. The zone returned belongs to the caller.
        if (zone && *zone != icu::TimeZone::getUnknown())
            return zone;
        delete zone;
    }
    return icu::TimeZone::detectHostTimeZone();
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), deviceLocale(), status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone, so it must not be deleted here.
    formatter->adoptTimeZone(deviceTimeZone());
    return formatter;
}

} // namespace

QString DeviceDateFormat::format(const QDateTime &date, const QString &pattern)
{
    if (!date.isValid() || !DatePattern::isAllowed(pattern.toUtf8().toStdString()))
        return {};
    const auto formatter = makeFormatter(pattern);
    if (!formatter)
        return {};
    icu::UnicodeString out;
    formatter->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

std::optional<QDateTime> DeviceDateFormat::parse(const QString &text, DatePattern pattern)
{
    const auto formatter = makeFormatter(pattern.text());
    if (!formatter || text.isEmpty())
        return std::nullopt;
    // A lenient formatter would roll month 13 over into the next year; this one refuses it.
    formatter->setLenient(false);
    const icu::UnicodeString input = toIcu(text);
    icu::ParsePosition position(0);
    const UDate when = formatter->parse(input, position);
    // ICU stops quietly at text it does not need: "2024-01-02x" under "yyyy-MM-dd" ends at index
    // 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    // A year of many digits reads as a time no 64-bit integer of milliseconds holds.
    constexpr double kLimitMs = 253402300800000.0; // the year 10000, either side of 1970
    // Written as a negated range so that NaN fails too. It must stand before the cast, which is
    // undefined for values outside qint64.
    if (!(when > -kLimitMs && when < kLimitMs))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(when));
}
