#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// Declares one record field: a QVariant getter and setter named after the JSON key.
// Pair it with Q_PROPERTY(QVariant name READ name WRITE setter) so the model base can
// find the field by its setter name.
#define ANLAN_FIELD(name, setter)                                                              \
public:                                                                                        \
    QVariant name() const { return m_##name; }                                                 \
    void setter(const QVariant &value) { m_##name = value; }                                   \
                                                                                               \
private:                                                                                       \
    QVariant m_##name;

// The base of every record filled from a server reply or a database row.
//
// A record declares one QVariant property per JSON key it keeps, named exactly as the key.
// Filling a record sends each key's value to the setter named "set" + the key's first
// character upper-cased + the rest of the key, when one of the record's declared
// properties has that setter. So "fileTitle" and "FileTitle" both reach the property
// fileTitle, "SECTIONID" reaches SECTIONID, and any other key is dropped without a trace.
// Values pass unchanged: a number stays a number, null stays null, nested arrays and
// dictionaries stay plain.
class BaseModel : public QObject {
    Q_OBJECT
public:
    BaseModel() = default;

    // Fills the record from a parsed JSON object; anything that is not a dictionary
    // (nothing, null, an array, text) maps no key. Subclasses that turn nested values
    // into records override this and call the base first.
    virtual BaseModel *initContentWithDic(const QVariant &dic);

    void dicToObject(const QVariantMap &dic);
    // The setter name for a key; empty for an empty key, which is then skipped.
    static QString setingToSel(const QString &key);
    static QVariantMap dicObjectAtt(const QVariantMap &dic);

    // Whether a declared property of this record has the given setter name.
    bool respondsToSetter(const QString &setterName) const;

    // Builds a record of type T from a dictionary.
    template <class T>
    static std::shared_ptr<T> create(const QVariant &dic)
    {
        auto record = std::make_shared<T>();
        record->initContentWithDic(dic);
        return record;
    }

    // What a list's elements that are not dictionaries become.
    enum class OtherElements { EmptyRecords, Skipped };

    // Builds one record of type T per element of a reply's list, in the list's order.
    // Anything but a list gives no record.
    template <class T>
    static QList<std::shared_ptr<T>> createList(const QVariant &list,
                                                OtherElements others = OtherElements::EmptyRecords)
    {
        QList<std::shared_ptr<T>> records;
        if (list.typeId() != QMetaType::QVariantList)
            return records;
        const QVariantList elements = list.toList();
        records.reserve(elements.size());
        for (const QVariant &element : elements) {
            if (others == OtherElements::Skipped && element.typeId() != QMetaType::QVariantMap)
                continue;
            records.append(create<T>(element));
        }
        return records;
    }

private:
    int propertyIndexForSetter(const QString &setterName) const;
};
