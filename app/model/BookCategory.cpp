/*
 * Builds a two-level category tree: tree() reads each top-level element with parseResult(), then
 * uses the same function on the raw child list which that first pass stored.
 */
#include "model/BookCategory.h"

#include "model/JsonValue.h"

#include <QVariantList>
#include <QVariantMap>

std::shared_ptr<BookCategory> BookCategory::parseResult(const QVariant &dic)
{
    auto category = std::make_shared<BookCategory>();
    const QVariantMap map = dic.toMap();
    const QVariant code = map.value(QStringLiteral("categoryCode"));
    const QVariant name = map.value(QStringLiteral("categoryName"));
    if (JsonValue::isSet(code))
        category->setCategoryCode(JsonValue::text(code));
    if (JsonValue::isSet(name))
        category->setCategoryName(JsonValue::text(name));
    const QVariant children = map.value(QStringLiteral("childCategory"));
    if (children.typeId() == QMetaType::QVariantList && !children.toList().isEmpty())
        category->setChildCategory(children);
    return category;
}

QList<std::shared_ptr<BookCategory>> BookCategory::tree(const QVariant &reply)
{
    QList<std::shared_ptr<BookCategory>> out;
    if (reply.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : reply.toList()) {
        auto category = parseResult(element);
        // An invalid value means parseResult() found no children; elements that are not objects
        // also end here, since they parse to an empty record.
        if (!category->childCategory().isValid())
            continue;
        // One level only: a grandchild list stays raw in the child's childCategory().
        for (const QVariant &child : category->childCategory().toList())
            category->m_children.append(parseResult(child));
        out.append(category);
    }
    return out;
}
