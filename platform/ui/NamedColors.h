#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace platform {

// The platform's named colours, by the name of their class operation without "Color"
// ("black", "darkGray", "clear"); nothing for a name the platform has no colour for.
class NamedColors {
public:
    NamedColors() = delete;
    static std::optional<QColor> colorNamed(const QString &name);
};

} // namespace platform
