#pragma once

#include "model/BaseModel.h"

// Today's question as the main site sends it. The property names are the reply's keys;
// values stay as sent, so a number in place of a text shows as well.
class QuestionModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant questionNum READ questionNum WRITE setQuestionNum)
    Q_PROPERTY(QVariant subject READ subject WRITE setSubject)
    Q_PROPERTY(QVariant questionContent READ questionContent WRITE setQuestionContent)
    Q_PROPERTY(QVariant questionCode READ questionCode WRITE setQuestionCode)
    Q_PROPERTY(QVariant questionOption READ questionOption WRITE setQuestionOption)
    Q_PROPERTY(QVariant correctAnswer READ correctAnswer WRITE setCorrectAnswer)
    Q_PROPERTY(QVariant answerAnalysis READ answerAnalysis WRITE setAnswerAnalysis)
    Q_PROPERTY(QVariant msg READ msg WRITE setMsg)
    ANLAN_FIELD(questionNum, setQuestionNum)
    ANLAN_FIELD(subject, setSubject)
    ANLAN_FIELD(questionContent, setQuestionContent)
    ANLAN_FIELD(questionCode, setQuestionCode)
    ANLAN_FIELD(questionOption, setQuestionOption)
    ANLAN_FIELD(correctAnswer, setCorrectAnswer)
    ANLAN_FIELD(answerAnalysis, setAnswerAnalysis)
    ANLAN_FIELD(msg, setMsg)

public:
    // The options in display order; an option list that is not a list gives none, an
    // option that is not an object an empty one.
    QVariantList options() const;
};
