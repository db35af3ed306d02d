#pragma once

#include "learning/TopicModel.h"
#include "model/BaseModel.h"

// One exam paper, a level of an answer activity, with the user's result on it.
class ExampaperModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant paperCode READ paperCode WRITE setPaperCode)
    Q_PROPERTY(QVariant paperName READ paperName WRITE setPaperName)
    Q_PROPERTY(QVariant paperTime READ paperTime WRITE setPaperTime)
    Q_PROPERTY(QVariant paperScore READ paperScore WRITE setPaperScore)
    Q_PROPERTY(QVariant passScores READ passScores WRITE setPassScores)
    Q_PROPERTY(QVariant scores READ scores WRITE setScores)
    Q_PROPERTY(QVariant accountName READ accountName WRITE setAccountName)
    Q_PROPERTY(QVariant applicableRangeName READ applicableRangeName WRITE setApplicableRangeName)
    Q_PROPERTY(QVariant drawResult READ drawResult WRITE setDrawResult)
    Q_PROPERTY(QVariant awardNum READ awardNum WRITE setAwardNum)
    ANLAN_FIELD(paperCode, setPaperCode)
    ANLAN_FIELD(paperName, setPaperName)
    ANLAN_FIELD(paperTime, setPaperTime)
    ANLAN_FIELD(paperScore, setPaperScore)
    ANLAN_FIELD(passScores, setPassScores)
    ANLAN_FIELD(scores, setScores)
    ANLAN_FIELD(accountName, setAccountName)
    ANLAN_FIELD(applicableRangeName, setApplicableRangeName)
    ANLAN_FIELD(drawResult, setDrawResult)
    ANLAN_FIELD(awardNum, setAwardNum)

public:
    ExampaperModel() = default;

    const QList<std::shared_ptr<TopicModel>> &paperTopics() const { return m_paperTopics; }
    void setPaperTopics(QList<std::shared_ptr<TopicModel>> topics) { m_paperTopics = std::move(topics); }

    // Answered exactly when the user's score is there (a null score counts as none).
    bool hasScore() const;
    // The score and full score as numbers (0 when absent or no number).
    double scoreValue() const;
    double fullScoreValue() const;
    // The redeem code won on this level; empty when none.
    QString awardCode() const;

    // The base mapping, then the questions of "paperTopics".
    BaseModel *initContentWithDic(const QVariant &dic) override;

private:
    QList<std::shared_ptr<TopicModel>> m_paperTopics;
};
