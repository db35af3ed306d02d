#include "model/BaseModel.h"

#include <QHash>
#include <QMetaProperty>

BaseModel *BaseModel::initContentWithDic(const QVariant &dic)
{
    if (dic.typeId() == QMetaType::QVariantMap)
        dicToObject(dic.toMap());
    return this;
}

QString BaseModel::setingToSel(const QString &key)
{
    if (key.isEmpty())
        return {};
    return QStringLiteral("set") + key.left(1).toUpper() + key.mid(1);
}

QVariantMap BaseModel::dicObjectAtt(const QVariantMap &dic)
{
    QVariantMap names;
    for (auto it = dic.cbegin(); it != dic.cend(); ++it)
        names.insert(it.key(), it.key());
    return names;
}

int BaseModel::propertyIndexForSetter(const QString &setterName) const
{
    if (setterName.isEmpty())
        return -1;
    // The setter names of a record type are worked out once per type (and thread), not once
    // per key of every record: a reply of thousands of records asks the same few names.
    thread_local QHash<const QMetaObject *, QHash<QString, int>> settersByType;
    const QMetaObject *meta = metaObject();
    auto found = settersByType.find(meta);
    if (found == settersByType.end()) {
        QHash<QString, int> setters;
        // Only the record's own declared properties count, not QObject's; the first one
        // declared wins a name.
        for (int i = BaseModel::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty prop = meta->property(i);
            const QString setter = setingToSel(QString::fromLatin1(prop.name()));
            if (prop.isWritable() && !setters.contains(setter))
                setters.insert(setter, i);
        }
        found = settersByType.insert(meta, setters);
    }
    return found->value(setterName, -1);
}

bool BaseModel::respondsToSetter(const QString &setterName) const
{
    return propertyIndexForSetter(setterName) >= 0;
}

void BaseModel::dicToObject(const QVariantMap &dic)
{
    const QVariantMap names = dicObjectAtt(dic);
    for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
        const QString name = names.value(it.key()).toString();
        if (name.isEmpty())
            continue;
        const int index = propertyIndexForSetter(setingToSel(name));
        if (index < 0)
            continue;
        metaObject()->property(index).write(this, it.value());
    }
}
