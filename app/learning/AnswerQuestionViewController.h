#pragma once

#include "core/BaseViewController.h"
#include "learning/AwardView.h"
#include "learning/ExampaperModel.h"
#include "learning/QuestionTableView.h"
#include "learning/TitleTableViewDelegate.h"
#include "learning/TopicView.h"

#include "platform/ui/AlertView.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <memory>

class TabItem;

// Playing the levels of an answer activity ("答题"): the first level without a score, one
// question per page, ticks, the previous and next items, and the submit. The score is
// computed on the device and uploaded; the server decides the pass, a passed level draws a
// prize, and play moves on level by level to the last.
//
// Requests: the level's questions (the paper request with its "paperCode"), the score
// upload and the prize draw, all on the news-and-user server. Any failure leaves the level
// as it was (ticks included) with the toast "网络有问题，请稍候再试"; an upload refused by the
// server shows its reason in an alert. "timingTime" counts from when the screen loaded.
class AnswerQuestionViewController : public BaseViewController,
                                     public TitleTableViewDelegate,
                                     public TopicViewDelegate,
                                     public AwardViewDelegate,
                                     public platform::AlertViewDelegate {
    Q_OBJECT
public:
    enum ItemTag { PreviousTag = 2014, ProgressTag = 2015, NextTag = 2016, SubmitTag = 2017 };
    enum AlertTag { AnsweredAlertTag = 1000, SubmitAlertTag = 1001 };

    explicit AnswerQuestionViewController(QObject *parent = nullptr);

    static QString uploadPath() { return QStringLiteral("/exam/insertExamScoreToInterface.action"); }
    static QString drawPath() { return QStringLiteral("/exam/insertUserPassAwardInfoToInterface.action"); }

    void setSubjectId(const QString &id) { m_subjectId = id; }
    QString subjectId() const { return m_subjectId; }
    void setModelArray(QList<std::shared_ptr<ExampaperModel>> papers) { m_modelArray = std::move(papers); }
    const QList<std::shared_ptr<ExampaperModel>> &modelArray() const { return m_modelArray; }

    int paperNum() const { return m_paperNum; }
    QString paperId() const { return m_paperId; }
    int fullScore() const { return m_fullScore; }
    const QList<std::shared_ptr<TopicModel>> &dataList() const { return m_dataList; }
    // The ticked option positions of each question.
    const QList<QSet<int>> &ticked() const { return m_ticked; }
    QuestionTableView *tableView() const { return m_tableView; }
    QLabel *questionNumLabel() const { return m_questionNumLabel; }
    TopicView *topicView() const { return m_topicView; }
    AwardView *awardView() const { return m_awardView; }

    void getPaperNum();
    void loadQuestionsData();
    void itemAction(int tag);
    float getScore() const;
    void uploadScore(float score);
    void getPassAwardWithScore(float score);
    void nextPart();

    void selectAnswerWithContent(const QString &content, int topicNum, int option) override;
    void unSelectAnswerWithContent(const QString &content, int topicNum, int option) override;
    void clickTopicViewWithButton(QPushButton *button) override;
    void clickNextPart() override;
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;

protected:
    void viewDidLoad() override;

private:
    void buildBottomBar();
    void afterLoadQuestionsData(const QVariant &reply);
    void afterUploadScore(const QVariant &reply);
    void afterGetPassAwardInfo(const QVariant &reply);
    void showTipView(int canDraw);
    void showPage(int page);
    void setTitleAndFullScore();
    QVariantMap withUser(QVariantMap params, const QString &userKey) const;
    qint64 timingTime();

    QString m_subjectId;
    QList<std::shared_ptr<ExampaperModel>> m_modelArray;
    int m_paperNum = 0;
    std::shared_ptr<ExampaperModel> m_model;
    QString m_paperId;
    int m_fullScore = 0;
    QList<std::shared_ptr<TopicModel>> m_dataList;
    QList<QSet<int>> m_ticked;
    qint64 m_startTime = 0;
    qint64 m_endTime = 0;
    QPointer<QuestionTableView> m_tableView;
    QPointer<QLabel> m_questionNumLabel;
    QPointer<QWidget> m_bottomView;
    QPointer<TopicView> m_topicView;
    QPointer<AwardView> m_awardView;
};
