/*
 * Keeps the located and the manual tags in the user defaults and the current tags in memory for
 * this run. Each of the two storing setters saves its own list and then rebuilds the current tags
 * through compose(), reading the other list back from the defaults.
 */
#include "core/AreaTags.h"

#include "model/JsonValue.h"

#include "platform/app/SharedInstance.h"
#include "platform/app/UserDefaults.h"

namespace {
const QString kLocatedKey = QStringLiteral("baiduTags");
const QString kManualKey = QStringLiteral("manualTags");

struct Current {
    // Unset and empty differ: unset lets currentText() fall back on the stored manual tags, while
    // an empty list gives an empty text.
    std::optional<QStringList> tags;
};

Current &currentSlot()
{
    static platform::SharedInstance<Current> instance;
    return instance.get();
}

QStringList texts(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &t : list)
        out.append(JsonValue::text(t));
    return out;
}

void store(const QStringList &tags, const QString &key)
{
    platform::UserDefaults::standardUserDefaults().setObject(QVariant(QVariantList(tags.begin(), tags.end())), key);
}
} // namespace

QStringList AreaTags::compose(const QStringList &located, const QStringList &manual) { return located + manual; }

QStringList AreaTags::located() { return texts(platform::UserDefaults::standardUserDefaults().arrayForKey(kLocatedKey)); }

void AreaTags::setLocated(const QStringList &tags)
{
    store(tags, kLocatedKey);
    setCurrent(compose(tags, manual().value_or(QStringList())));
}

std::optional<QStringList> AreaTags::manual()
{
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(kManualKey);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return texts(stored.toList());
}

void AreaTags::setManual(const QStringList &tags)
{
    store(tags, kManualKey);
    const std::optional<QStringList> now = current();
    // With located tags A, AB, ABC current and D, DE, DEF chosen, the result is all six in that
    // order; with no current tags it is D, DE, DEF.
    setCurrent(compose(now && !now->isEmpty() ? located() : QStringList(), tags));
}

std::optional<QStringList> AreaTags::current() { return currentSlot().tags; }

void AreaTags::setCurrent(const std::optional<QStringList> &tags) { currentSlot().tags = tags; }

std::optional<QString> AreaTags::currentText()
{
    if (const std::optional<QStringList> now = current())
        return now->join(QLatin1Char(','));
    // A stored value that is not a list gives an empty text; only a missing key gives nullopt.
    if (platform::UserDefaults::standardUserDefaults().contains(kManualKey))
        return manual().value_or(QStringList()).join(QLatin1Char(','));
    return std::nullopt;
}
