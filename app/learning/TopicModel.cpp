/*
 * Reads typed values out of a question's raw reply fields and builds its options.
 */
#include "learning/TopicModel.h"

#include "model/JsonValue.h"

#include <cmath>

double TopicModel::points() const
{
    bool ok = false;
    const double v = topicScore().toDouble(&ok);
    // Text such as "inf" converts with ok set, so finiteness is tested separately.
    return ok && std::isfinite(v) ? v : 0.0;
}

QString TopicModel::content() const { return JsonValue::text(topicContent()); }

QString TopicModel::typeName() const { return JsonValue::text(topicTypeName()); }

QString TopicModel::pictureAddress() const { return JsonValue::text(topicPictures()); }

QList<int> TopicModel::correctPositions() const
{
    QList<int> positions;
    for (int i = 0; i < m_examAnswers.size(); ++i)
        if (m_examAnswers.at(i)->isCorrect())
            positions.append(i);
    return positions;
}

BaseModel *TopicModel::initContentWithDic(const QVariant &dic)
{
    BaseModel::initContentWithDic(dic);
    // A dictionary without "examAnswers" empties the options, while a value that is no dictionary
    // leaves them as they were.
    if (dic.typeId() == QMetaType::QVariantMap)
        m_examAnswers = createList<AnswerModel>(dic.toMap().value(QStringLiteral("examAnswers")), OtherElements::Skipped);
    return this;
}
