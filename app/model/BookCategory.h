#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// One node of the audio-book category tree. A top-level category keeps its subcategories
// as records; a subcategory keeps the reply's own list of its children, which nothing shows.
class BookCategory {
public:
    QString categoryCode() const { return m_categoryCode; }
    void setCategoryCode(const QString &value) { m_categoryCode = value; }
    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &value) { m_categoryName = value; }
    // The reply's "childCategory" list as it came; unset (an invalid value) when the reply
    // had no non-empty list there.
    QVariant childCategory() const { return m_childCategory; }
    void setChildCategory(const QVariant &value) { m_childCategory = value; }
    // A top-level category's subcategories as records, once the tree was read.
    const QList<std::shared_ptr<BookCategory>> &children() const { return m_children; }

    // One category object: code and name as texts, "childCategory" kept only when it is a
    // non-empty list. Anything that is not an object gives a record without fields.
    static std::shared_ptr<BookCategory> parseResult(const QVariant &dic);
    // The categories shown: the top-level ones with at least one subcategory, in reply
    // order, each with its subcategories as records. A reply that is not a list gives none.
    static QList<std::shared_ptr<BookCategory>> tree(const QVariant &reply);

private:
    QString m_categoryCode;
    QString m_categoryName;
    QVariant m_childCategory;
    QList<std::shared_ptr<BookCategory>> m_children;
};
