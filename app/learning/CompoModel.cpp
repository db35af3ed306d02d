/*
 * Builds a shared CompoModel from the event reply, reading each field through a lambda that looks
 * up its key and converts the value.
 */
#include "learning/CompoModel.h"

#include "model/JsonValue.h"

std::shared_ptr<CompoModel> CompoModel::parseData(const QVariantMap &reply)
{
    auto m = std::make_shared<CompoModel>();
    // A key the reply lacks reaches the converter as an invalid QVariant, so a short reply still
    // yields an object, not null.
    const auto text = [&reply](const char *key) { return JsonValue::text(reply.value(QLatin1String(key))); };
    const auto whole = [&reply](const char *key) { return JsonValue::intValue(reply.value(QLatin1String(key))); };
    m->eventCode = text("eventCode");
    m->eventName = text("eventName");
    m->simpleIntro = text("simpleIntro");
    m->eventIntro = text("eventIntro");
    m->commonQuestion = text("commonQuestion");
    m->eventContent = text("eventContent");
    m->eventDemand = text("eventDemand");
    m->examineForm = text("examineForm");
    m->expertAreaDesc = text("expertAreaDesc");
    m->entryFee = whole("entryFee");
    m->startTime = whole("startTime");
    m->endTime = whole("endTime");
    m->sort = whole("sort");
    return m;
}
