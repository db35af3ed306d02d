// Outside input of the teaching catalogue: module types, modules, columns and an item page
// as JSON (read into their records, icons and audio completed as on arrival), the main
// site's column check (read into its state), a per-item points answer and the names of an
// item's local files. No input crashes; a completed address is the base plus the old text
// or the old value itself, a points answer exists only for a number or whole-number text,
// and a local file's name never leaves its folder.
#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/JsonValue.h"
#include "model/ModuleModel.h"
#include "model/TypeModel.h"
#include "teaching/ItemFiles.h"
#include "teaching/ItemPointsReply.h"
#include "teaching/ReadArticleState.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant reply = JsonValue::parse(bytes);
    const QString base = QStringLiteral("http://127.0.0.1:18083/qovd_cms/");

    for (const auto &type : BaseModel::createList<TypeModel>(reply))
        (void)JsonValue::text(type->MODULETYPENAME());
    for (const auto &module : BaseModel::createList<ModuleModel>(reply)) {
        const QVariant before = module->ICON();
        module->completeIcon(base);
        if (module->ICON() != before && module->ICON().toString() != base + before.toString())
            std::abort();
    }
    for (const auto &column : BaseModel::createList<ColumnModel>(reply))
        (void)(JsonValue::intValue(column->INTEGRAL()) + JsonValue::text(column->COLUMNSNAME()).size());
    for (const auto &item : BaseModel::createList<ContentModel>(reply.toMap().value(QStringLiteral("rows")))) {
        item->completeAudio(base);
        (void)item->hasAudio();
        (void)JsonValue::intValue(item->INTEGRAL());
        const QString name = ItemFiles::downloadName(*item);
        if (!name.isEmpty() && !ItemFiles::isSafeName(name))
            std::abort();
        if (name.contains(QLatin1Char('/')) || name == QStringLiteral("..") || name == QStringLiteral("."))
            std::abort(); // a copy's name that leaves the download folder
    }
    const auto state = BaseModel::create<ReadArticleState>(reply);
    (void)(JsonValue::text(state->isRead()) + QString::number(JsonValue::intValue(state->userIntegral())));

    const auto answer = ItemPointsReply::answer(reply);
    const auto kind = reply.typeId();
    if (answer && kind != QMetaType::QString && kind != QMetaType::Int && kind != QMetaType::LongLong &&
        kind != QMetaType::UInt && kind != QMetaType::ULongLong && kind != QMetaType::Double)
        std::abort(); // something that is no number answered a points check
    return 0;
}
