#pragma once

#include "model/BaseModel.h"

// One option of a question. Its picture address is completed by the paper-list reply.
class AnswerModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant answersCode READ answersCode WRITE setAnswersCode)
    Q_PROPERTY(QVariant answersPictures READ answersPictures WRITE setAnswersPictures)
    Q_PROPERTY(QVariant correctName READ correctName WRITE setCorrectName)
    Q_PROPERTY(QVariant iscorrectanswers READ iscorrectanswers WRITE setIscorrectanswers)
    Q_PROPERTY(QVariant topicCode READ topicCode WRITE setTopicCode)
    Q_PROPERTY(QVariant userId READ userId WRITE setUserId)
    Q_PROPERTY(QVariant createTime READ createTime WRITE setCreateTime)
    ANLAN_FIELD(answersCode, setAnswersCode)
    ANLAN_FIELD(answersPictures, setAnswersPictures)
    ANLAN_FIELD(correctName, setCorrectName)
    ANLAN_FIELD(iscorrectanswers, setIscorrectanswers)
    ANLAN_FIELD(topicCode, setTopicCode)
    ANLAN_FIELD(userId, setUserId)
    ANLAN_FIELD(createTime, setCreateTime)

public:
    AnswerModel() = default;

    // "Y" marks a correct option; anything else is not.
    bool isCorrect() const;
    // The option's text as shown.
    QString text() const;
    // The completed picture address; empty when the option has none.
    QString pictureAddress() const;
};
