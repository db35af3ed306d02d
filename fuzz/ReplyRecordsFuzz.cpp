// Reply JSON into every record type, the advice rows and the quick-broadcast archive: no
// input crashes, and the archive reads back as it was written (archive, restore, archive
// again gives the same dictionaries; kept in the settings and read back, the same).
#include "FuzzHome.h"

#include "account/AdviceModel.h"
#include "account/AdviceStore.h"
#include "account/CityModel.h"
#include "account/OrganizaModel.h"
#include "account/RoleModel.h"
#include "broadcast/KuaiBoMessageModel.h"
#include "broadcast/KuaiBoStore.h"
#include "office/mail/FeedBackModel.h"
#include "office/mail/GroupModel.h"
#include "model/ArticleModel.h"
#include "model/BaseModel.h"
#include "model/ContentModel.h"
#include "model/JsonValue.h"
#include "model/SectionModel.h"
#include "shell/AppModel.h"

#include "platform/app/UserDefaults.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

void everyRecord(const QVariant &dic)
{
    BaseModel::create<ArticleModel>(dic);
    BaseModel::create<ContentModel>(dic);
    BaseModel::create<SectionModel>(dic);
    BaseModel::create<CityModel>(dic);
    BaseModel::create<AdviceModel>(dic);
    BaseModel::create<RoleModel>(dic);
    BaseModel::create<OrganizaModel>(dic);
    BaseModel::create<AppModel>(dic);
    BaseModel::create<KuaiBoMessageModel>(dic);
    BaseModel::create<GroupModel>(dic);
    BaseModel::create<FeedBackModel>(dic);
}

QByteArray text(const QVariantList &archive)
{
    return QJsonDocument::fromVariant(archive).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpOnce();
    const QVariant reply = JsonValue::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    // The reply itself and every element of any list in it, one level down, as the screens
    // take "rows", "data" and bare lists.
    QVariantList lists;
    everyRecord(reply);
    if (reply.typeId() == QMetaType::QVariantList)
        lists << QVariant(reply.toList());
    if (reply.typeId() == QMetaType::QVariantMap) {
        for (const QVariant &value : reply.toMap())
            if (value.typeId() == QMetaType::QVariantList)
                lists << value;
    }
    for (const QVariant &list : lists) {
        for (const QVariant &element : list.toList())
            everyRecord(element);
        AdviceStore::processData(list);

        const KuaiBoMessageList records = KuaiBoStore::loadData(list.toList());
        const QVariantList archive = KuaiBoStore::dataConversion(records);
        const QVariantList again = KuaiBoStore::dataConversion(KuaiBoStore::dataRestore(archive));
        if (archive != again)
            fuzzsupport::fail("archive, restore, archive differs", text(archive) + "\n" + text(again));

        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(KuaiBoStore::archiveKey());
        const KuaiBoMessageList kept = KuaiBoStore::processKuaiBoMessage(records);
        const auto stored = KuaiBoStore::returnLastMessageArry();
        if (!stored)
            fuzzsupport::fail("the archive was not kept");
        if (KuaiBoStore::dataConversion(*stored) != KuaiBoStore::dataConversion(kept))
            fuzzsupport::fail("the kept archive reads back otherwise",
                              text(KuaiBoStore::dataConversion(kept)) + "\n" +
                                  text(KuaiBoStore::dataConversion(*stored)));
        defaults.removeObjectForKey(KuaiBoStore::archiveKey());
    }
    return 0;
}
