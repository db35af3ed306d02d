/*
 * Reads the reply's loosely typed score fields as plain numbers and text, and builds the paper's
 * questions from the nested list.
 */
#include "learning/ExampaperModel.h"

#include "model/JsonValue.h"

#include <cmath>

namespace {
// Text such as "nan" or "inf" converts successfully, so the finite check is what turns it into 0.
double number(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}
} // namespace

bool ExampaperModel::hasScore() const { return JsonValue::isSet(scores()); }

double ExampaperModel::scoreValue() const { return hasScore() ? number(scores()) : 0.0; }

double ExampaperModel::fullScoreValue() const { return number(paperScore()); }

QString ExampaperModel::awardCode() const { return JsonValue::text(awardNum()); }

BaseModel *ExampaperModel::initContentWithDic(const QVariant &dic)
{
    BaseModel::initContentWithDic(dic);
    // A reply that is no map leaves the current questions untouched.
    if (dic.typeId() == QMetaType::QVariantMap)
        m_paperTopics = createList<TopicModel>(dic.toMap().value(QStringLiteral("paperTopics")), OtherElements::Skipped);
    return this;
}
