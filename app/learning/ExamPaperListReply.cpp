/*
 * Turns the raw paper reply into models and then completes the picture addresses inside them.
 */
#include "learning/ExamPaperListReply.h"

#include "model/JsonValue.h"

// Empty stays empty, so no bare base address results. The prefix test also covers "https";
// "img/1.png" becomes the base followed by "img/1.png".
QString ExamPaperListReply::completePicture(const QString &address, const QString &cmsBaseURL)
{
    if (address.isEmpty() || address.startsWith(QLatin1String("http")))
        return address;
    return cmsBaseURL + address;
}

ExamPaperListReply ExamPaperListReply::parse(const QVariant &reply, const QString &cmsBaseURL)
{
    ExamPaperListReply out;
    if (reply.typeId() != QMetaType::QVariantMap)
        return out;
    out.valid = true;
    const QVariantMap map = reply.toMap();
    out.flag = int(JsonValue::intValue(map.value(QStringLiteral("flag"))));
    out.provinceCode = JsonValue::text(map.value(QStringLiteral("provinceCode")));
    // Elements that are no object are left out here, which the loops below rely on, as they use
    // each pointer unchecked.
    out.papers = BaseModel::createList<ExampaperModel>(map.value(QStringLiteral("papers")),
                                                       BaseModel::OtherElements::Skipped);
    for (const auto &paper : std::as_const(out.papers)) {
        for (const auto &topic : paper->paperTopics()) {
            // The models are shared, so the change shows in out.papers. Unset pictures are passed
            // over and stay unset instead of being overwritten with a text.
            if (JsonValue::isSet(topic->topicPictures()))
                topic->setTopicPictures(completePicture(topic->pictureAddress(), cmsBaseURL));
            for (const auto &answer : topic->examAnswers())
                if (JsonValue::isSet(answer->answersPictures()))
                    answer->setAnswersPictures(completePicture(answer->pictureAddress(), cmsBaseURL));
        }
    }
    return out;
}
