#pragma once

#include "learning/AnswerModel.h"
#include "model/BaseModel.h"

// One question of an exam paper with its options (in reply order).
class TopicModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant topicCode READ topicCode WRITE setTopicCode)
    Q_PROPERTY(QVariant topicContent READ topicContent WRITE setTopicContent)
    Q_PROPERTY(QVariant topicPictures READ topicPictures WRITE setTopicPictures)
    Q_PROPERTY(QVariant topicScore READ topicScore WRITE setTopicScore)
    Q_PROPERTY(QVariant topicTypeName READ topicTypeName WRITE setTopicTypeName)
    Q_PROPERTY(QVariant answerTime READ answerTime WRITE setAnswerTime)
    ANLAN_FIELD(topicCode, setTopicCode)
    ANLAN_FIELD(topicContent, setTopicContent)
    ANLAN_FIELD(topicPictures, setTopicPictures)
    ANLAN_FIELD(topicScore, setTopicScore)
    ANLAN_FIELD(topicTypeName, setTopicTypeName)
    ANLAN_FIELD(answerTime, setAnswerTime)

public:
    TopicModel() = default;

    const QList<std::shared_ptr<AnswerModel>> &examAnswers() const { return m_examAnswers; }
    void setExamAnswers(QList<std::shared_ptr<AnswerModel>> answers) { m_examAnswers = std::move(answers); }

    // The points as a number (numeric text counts; anything else is 0).
    double points() const;
    QString content() const;
    QString typeName() const;
    QString pictureAddress() const;
    // Positions of the options marked correct, in option order.
    QList<int> correctPositions() const;

    // The base mapping, then the options of "examAnswers" (elements that are no object
    // are skipped).
    BaseModel *initContentWithDic(const QVariant &dic) override;

private:
    QList<std::shared_ptr<AnswerModel>> m_examAnswers;
};
