/*
 * Carries the figures of a finished activity from the caller to the board. The setters only store:
 * viewDidLoad reads the values once, so a later call changes the getter's answer but not the
 * label.
 */
#pragma once

#include "core/BaseViewController.h"
#include "learning/TopicModel.h"

#include <QLabel>
#include <QPointer>
#include <memory>

// The result board of a finished answer activity ("答题结果"): the user's total, the full
// score, the number of questions and of correct ones; it opens the review of all questions.
class ResultViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ResultViewController(QObject *parent = nullptr);

    void setFullScore(int fullScore) { m_fullScore = fullScore; }
    int fullScore() const { return m_fullScore; }
    void setTotalScore(float totalScore) { m_totalScore = totalScore; }
    float totalScore() const { return m_totalScore; }
    // The list holds shared pointers, so the board and its caller work with the same topic
    // objects, not copies of them.
    void setTopicModelArr(QList<std::shared_ptr<TopicModel>> topics) { m_topicModelArr = std::move(topics); }
    const QList<std::shared_ptr<TopicModel>> &topicModelArr() const { return m_topicModelArr; }
    void setCorrectNum(int correctNum) { m_correctNum = correctNum; }
    int correctNum() const { return m_correctNum; }

    // The label getters return null until viewDidLoad has built the board.
    QLabel *scoreLabel() const { return m_scoreLabel; }
    QLabel *fullScoreLabel() const { return m_fullScoreLabel; }
    QLabel *questionNumLabel() const { return m_questionNumLabel; }
    QLabel *correctQuestionNumLabel() const { return m_correctQuestionNumLabel; }

    Q_INVOKABLE void lookCorectAnswer();
    Q_INVOKABLE void leftButtonAction();

protected:
    void viewDidLoad() override;

private:
    int m_fullScore = 0;
    float m_totalScore = 0;
    QList<std::shared_ptr<TopicModel>> m_topicModelArr;
    int m_correctNum = 0;
    QPointer<QWidget> m_resultView;
    // Guarded pointers turn null by themselves when the view destroys its labels, so this
    // controller does not delete them.
    QPointer<QLabel> m_scoreLabel, m_fullScoreLabel, m_questionNumLabel, m_correctQuestionNumLabel;
};
