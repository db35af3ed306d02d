// The audio-book category tree into records: no input crashes, only top-level objects with a
// non-empty "childCategory" list are kept, and each keeps exactly as many subcategories as
// that list holds.
#include "FuzzHome.h"

#include "model/BookCategory.h"
#include "model/JsonValue.h"

#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpOnce();
    const QVariant reply = JsonValue::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const auto tree = BookCategory::tree(reply);
    qsizetype kept = 0;
    if (reply.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : reply.toList()) {
            const QVariant children = element.toMap().value(QStringLiteral("childCategory"));
            if (element.typeId() == QMetaType::QVariantMap && children.typeId() == QMetaType::QVariantList &&
                !children.toList().isEmpty()) {
                if (kept >= tree.size() || tree[kept]->children().size() != children.toList().size())
                    std::abort();
                ++kept;
            }
        }
    }
    if (kept != tree.size())
        std::abort();
    for (const auto &category : tree)
        for (const auto &sub : category->children())
            (void)sub->categoryName().size();
    return 0;
}
