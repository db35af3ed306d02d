#include "platform/ui/Fonts.h"

#include <QGuiApplication>

namespace platform {

QFont Fonts::system(int size)
{
    // The phone's system font is a Chinese one whose Latin letters and digits are narrower
    // than the desktop's default sans; Noto Sans CJK SC comes closest where it is installed.
    QFont f = QGuiApplication::font();
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QGuiApplication::font().family()});
    f.setPixelSize(size);
    return f;
}

QFont Fonts::bold(int size)
{
    QFont f = system(size);
    f.setBold(true);
    return f;
}

QStringList Fonts::familiesFor(const QString &family)
{
    if (family == QLatin1String("ArialMT"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
    if (family == QLatin1String("Palatino-Roman"))
        return {QStringLiteral("P052"), QStringLiteral("TeX Gyre Pagella"), QStringLiteral("DejaVu Serif")};
    return {family};
}

QFont Fonts::named(const QString &family, int size)
{
    QFont f = system(size);
    f.setFamilies(familiesFor(family) + f.families());
    return f;
}

} // namespace platform
