/*
 * Looks a colour up by exact, case-sensitive name in a fixed table.
 */
#include "platform/ui/NamedColors.h"

#include <QHash>

namespace platform {

std::optional<QColor> NamedColors::colorNamed(const QString &name)
{
    // Built at the first call and shared by later ones. The thirds are divided as floats because 1
    // / 3 in integers would be 0; a third reads back as 85 of 255, and the 0.6 alpha of
    // "lightText" as 153.
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("black"), QColor::fromRgbF(0, 0, 0)},
        {QStringLiteral("darkGray"), QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3)},
        {QStringLiteral("lightGray"), QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3)},
        {QStringLiteral("white"), QColor::fromRgbF(1, 1, 1)},
        {QStringLiteral("gray"), QColor::fromRgbF(0.5f, 0.5f, 0.5f)},
        {QStringLiteral("red"), QColor::fromRgbF(1, 0, 0)},
        {QStringLiteral("green"), QColor::fromRgbF(0, 1, 0)},
        {QStringLiteral("blue"), QColor::fromRgbF(0, 0, 1)},
        {QStringLiteral("cyan"), QColor::fromRgbF(0, 1, 1)},
        {QStringLiteral("yellow"), QColor::fromRgbF(1, 1, 0)},
        {QStringLiteral("magenta"), QColor::fromRgbF(1, 0, 1)},
        {QStringLiteral("orange"), QColor::fromRgbF(1, 0.5f, 0)},
        {QStringLiteral("purple"), QColor::fromRgbF(0.5f, 0, 0.5f)},
        {QStringLiteral("brown"), QColor::fromRgbF(0.6f, 0.4f, 0.2f)},
        {QStringLiteral("clear"), QColor::fromRgbF(0, 0, 0, 0)},
        {QStringLiteral("darkText"), QColor::fromRgbF(0, 0, 0)},
        {QStringLiteral("lightText"), QColor::fromRgbF(1, 1, 1, 0.6f)},
    };
    const auto it = colors.constFind(name);
    // An empty optional keeps an unknown name apart from "clear", which is a real colour with zero
    // alpha.
    if (it == colors.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace platform
