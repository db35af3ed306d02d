/*
 * Plays a list of papers one at a time, from fetching the questions to moving on to the next
 * paper. Loading the screen picks an index into m_modelArray, and loadQuestionsData() turns that
 * index into m_model, m_paperId and a request whose reply fills m_dataList and m_ticked.
 * Submitting goes through an alert to uploadScore(), then showTipView(), and from there either
 * straight to nextPart() or through the prize draw and its award view. nextPart() advances the
 * index and starts the load again. The replies arrive in callbacks, so the current paper is kept
 * in members between steps.
 */
#include "learning/AnswerQuestionViewController.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/ExamLook.h"
#include "learning/ExamPaperListReply.h"
#include "learning/ExamPaperViewController.h"
#include "learning/LookResultViewController.h"
#include "learning/PaperScore.h"
#include "learning/QuestionTableView.h"
#include "learning/TabItem.h"
#include "model/JsonValue.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewTag.h"

#include <QPushButton>

namespace {
// Shown when the paper reply is invalid or empty, and when the upload or draw reply is not a map.
const QString kAnswerNetworkTrouble = QStringLiteral("网络有问题，请稍候再试");
}

AnswerQuestionViewController::AnswerQuestionViewController(QObject *parent) : BaseViewController(parent) {}

void AnswerQuestionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Taken once per screen and not renewed by nextPart(), so the time sent for a later paper
    // includes the papers played before it.
    m_startTime = platform::Scheduler::instance().nowMs();
    ExamLook::tileBackground(view());
    setTitle(QStringLiteral("答题"));
    const int w = screenWidth();
    m_tableView = new QuestionTableView(view());
    // Of the 164 left free under the table, the bottom bar takes 100.
    m_tableView->setGeometry(0, 0, w, screenHeight() - 164);
    m_tableView->setBounces(false);
    m_tableView->setRowHeight(w);
    // The lambda uses m_questionNumLabel, which buildBottomBar() creates further down, so nothing
    // before that call may change the page. Pages count from 0: page 0 of 10 questions reads
    // "1/10".
    connect(m_tableView, &QuestionTableView::currentPageChanged, this, [this](int page) {
        m_questionNumLabel->setText(QStringLiteral("%1/%2").arg(page + 1).arg(m_dataList.size()));
    });
    // The order matters: the load needs the index chosen here, the bar is placed under the
    // finished table, and the reply handler writes to the label the bar creates.
    getPaperNum();
    buildBottomBar();
    loadQuestionsData();
}

void AnswerQuestionViewController::getPaperNum()
{
    // Stays 0 when every paper has a score, so the first one opens again and its submit offers the
    // answers instead of an upload. With scores on papers 0 and 1 but not on 2, the result is 2.
    m_paperNum = 0;
    for (int i = 0; i < m_modelArray.size(); ++i) {
        if (!m_modelArray.at(i)->hasScore()) {
            m_paperNum = i;
            return;
        }
    }
}

void AnswerQuestionViewController::buildBottomBar()
{
    const int w = screenWidth();
    // Integer division: a width of 320 gives columns of 106, and the last 2 pixels at the right
    // stay unused.
    const int column = w / 3;
    m_bottomView = new QWidget(view());
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
    // table.
    m_bottomView->setGeometry(0, m_tableView->geometry().bottom() + 1, w, 100);
    // The builder captures by reference because it is used only within this method. The click
    // handler outlives the method, so it copies the tag.
    const auto item = [&](const QRect &frame, const QString &image, int tag, const QString &name) {
        auto *tab = new TabItem(frame, image, m_bottomView);
        tab->setObjectName(name);
        platform::ViewTag::setTag(tab, tag);
        connect(tab, &TabItem::clicked, this, [this, tag] { itemAction(tag); });
        return tab;
    };
    item(QRect(0, 5, column, 49), QStringLiteral("上一题.png"), PreviousTag, QStringLiteral("previousItem"));
    // The progress label lies on its item, which does nothing.
    TabItem *progress = item(QRect(column, 0, column, 49), QString(), ProgressTag, QStringLiteral("progressItem"));
    m_questionNumLabel = new QLabel(progress);
    m_questionNumLabel->setObjectName(QStringLiteral("questionNumLabel"));
    m_questionNumLabel->setGeometry(0, 0, column, 49);
    // Lets clicks pass through to the item underneath, whose tag ends in the default branch of
    // itemAction().
    m_questionNumLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_questionNumLabel->setAlignment(Qt::AlignCenter);
    m_questionNumLabel->setFont(platform::Fonts::bold(20));
    m_questionNumLabel->setStyleSheet(QStringLiteral("color: rgb(134, 84, 39);"));
    platform::ViewTag::setTag(m_questionNumLabel, ProgressTag);
    // The next item ends where the submit item below it begins.
    item(QRect(2 * column, 5, column, 45), QStringLiteral("下一题-.png"), NextTag, QStringLiteral("nextItem"));
    item(QRect(2 * column, 50, column, 49), QStringLiteral("提交.png"), SubmitTag, QStringLiteral("submitItem"));
}

// Works on its own copy of the parameters. The caller names the key because the requests differ:
// "userCode" for papers and the draw, "userId" for the upload. With an empty user code the key is
// left out altogether.
QVariantMap AnswerQuestionViewController::withUser(QVariantMap params, const QString &userKey) const
{
    const QString user = OAAcountTool::getOAUserCode();
    if (!user.isEmpty())
        params.insert(userKey, user);
    return params;
}

void AnswerQuestionViewController::loadQuestionsData()
{
    // With an empty paper list index 0 is already out of range, so no HUD appears, no request goes
    // out and m_model stays null.
    if (m_paperNum < 0 || m_paperNum >= m_modelArray.size())
        return;
    showHUD(QStringLiteral("正在加载"));
    m_model = m_modelArray.at(m_paperNum);
    // Kept in a member because the upload and the draw send the same code later.
    m_paperId = JsonValue::text(m_model->paperCode());
    const QVariantMap params = withUser({{QStringLiteral("subjectCode"), m_subjectId}, {QStringLiteral("paperCode"), m_paperId}},
                                        QStringLiteral("userCode"));
    // The reply may come after the screen has been destroyed. The QPointer is null by then and the
    // reply is dropped.
    QPointer<AnswerQuestionViewController> self(this);
    DOVDataService::requestWithURL(ExamPaperViewController::papersPath(), params, QStringLiteral("GET"),
                                   [self](const QVariant &reply) {
                                       if (self)
                                           self->afterLoadQuestionsData(reply);
                                   });
}

void AnswerQuestionViewController::afterLoadQuestionsData(const QVariant &reply)
{
    hideHUD();
    const ExamPaperListReply parsed = ExamPaperListReply::parse(reply, ServerConfig::CMSBaseURL());
    // Returns before the questions or ticks are touched, so a failed load keeps what was on the
    // screen.
    if (!parsed.valid || parsed.papers.isEmpty()) {
        showTextMessage(kAnswerNetworkTrouble);
        return;
    }
    m_dataList = parsed.papers.first()->paperTopics();
    // One empty set per question, in the order of m_dataList. The two lists must keep the same
    // length, since the score is computed from both; replacing the list also drops the ticks of
    // the previous paper.
    m_ticked = QList<QSet<int>>(m_dataList.size());
    m_tableView->setDataList(m_dataList);
    m_tableView->reloadData();
    m_tableView->setBack();
    m_tableView->clearCurrentIndexPath();
    m_questionNumLabel->setText(QStringLiteral("1/%1").arg(m_dataList.size()));
    setTitleAndFullScore();
}

void AnswerQuestionViewController::setTitleAndFullScore()
{
    // The name and full score come from the paper list, not from the reply. The index was
    // range-checked in loadQuestionsData() before the request.
    const auto &paper = m_modelArray.at(m_paperNum);
    setTitle(JsonValue::text(paper->paperName()));
    m_fullScore = int(JsonValue::intValue(paper->paperScore()));
}

void AnswerQuestionViewController::showPage(int page)
{
    // The table is scrolled and also told its page, because itemAction() works out the next step
    // from currentPage().
    m_tableView->scrollToRow(page, true);
    m_tableView->setCurrentPage(page);
}

void AnswerQuestionViewController::itemAction(int tag)
{
    // Both directions stop at the ends: with 5 questions, previous does nothing on page 0 and next
    // does nothing on page 4.
    const int current = m_tableView->currentPage();
    const int count = int(m_dataList.size());
    switch (tag) {
    case PreviousTag:
        if (current >= 1)
            showPage(current - 1);
        return;
    case NextTag:
        if (count > 0 && current < count - 1)
            showPage(current + 1);
        return;
    case SubmitTag: {
        // Null until a paper has been chosen for loading, so submit does nothing on an empty list.
        if (!m_model)
            return;
        platform::AlertView *alert = nullptr;
        // A paper that already has a score is only offered for review; the upload is reached
        // through the other alert. The tags let clickedButtonAtIndex() tell the two apart.
        if (m_model->hasScore()) {
            alert = new platform::AlertView(QStringLiteral("温馨提示"),
                                            QStringLiteral("\n此卷您已答过\n\n满分:%1 得分:%2\n\n要查看答案么？")
                                                .arg(m_fullScore)
                                                .arg(JsonValue::text(m_model->scores())),
                                            this, QStringLiteral("取消"), {QStringLiteral("确定")});
            alert->setTag(AnsweredAlertTag);
        } else {
            alert = new platform::AlertView(QStringLiteral("确认"), QStringLiteral("确定交卷么？"), this,
                                            QStringLiteral("取消"), {QStringLiteral("确定")});
            alert->setTag(SubmitAlertTag);
        }
        alert->show();
        return;
    }
    default:
        return;
    }
}

void AnswerQuestionViewController::clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex)
{
    if (buttonIndex == alert->cancelButtonIndex())
        return;
    if (alert->tag() == AnsweredAlertTag) {
        // Created without a parent, so it is handed to the navigation controller or, when there is
        // none, deleted here.
        auto *review = new LookResultViewController;
        review->setTopicModelArr(m_dataList);
        if (navigationController())
            navigationController()->pushViewController(review, true);
        else
            delete review;
    } else if (alert->tag() == SubmitAlertTag) {
        // The score is computed when the user confirms, from the ticks at that moment.
        uploadScore(getScore());
    }
}

void AnswerQuestionViewController::selectAnswerWithContent(const QString &, int topicNum, int option)
{
    // topicNum is a position counted from 0: with three questions 0 to 2 are accepted and anything
    // else is ignored, as is every tick before the first load. The set counts a repeated tick
    // once.
    if (topicNum >= 0 && topicNum < m_ticked.size())
        m_ticked[topicNum].insert(option);
}

void AnswerQuestionViewController::unSelectAnswerWithContent(const QString &, int topicNum, int option)
{
    // Removing an option that was not ticked changes nothing.
    if (topicNum >= 0 && topicNum < m_ticked.size())
        m_ticked[topicNum].remove(option);
}

// Computed afresh on each call and not stored, so the draw sends a score based on the ticks at
// that time, not a copy of the uploaded one.
float AnswerQuestionViewController::getScore() const { return PaperScore::getScore(m_dataList, m_ticked); }

qint64 AnswerQuestionViewController::timingTime()
{
    // Each call moves the end time, so a draw reports a longer time than the upload before it. A
    // start of 1000 and an end of 61000 give 60000.
    m_endTime = platform::Scheduler::instance().nowMs();
    return m_endTime - m_startTime;
}

void AnswerQuestionViewController::uploadScore(float score)
{
    showHUD(QStringLiteral("加载中..."));
    // The paper goes under "examinationPaperCode" and the user under "userId" here, while the draw
    // uses "paperCode" and "userCode" for the same values. The maps are not interchangeable.
    const QVariantMap params = withUser({{QStringLiteral("scores"), PaperScore::text(score)},
                                         {QStringLiteral("examinationPaperCode"), m_paperId},
                                         {QStringLiteral("subjectCode"), m_subjectId},
                                         {QStringLiteral("timingTime"), QString::number(timingTime())}},
                                        QStringLiteral("userId"));
    QPointer<AnswerQuestionViewController> self(this);
    DOVDataService::requestWithURL(uploadPath(), params, QStringLiteral("POST"), [self](const QVariant &reply) {
        if (self)
            self->afterUploadScore(reply);
    });
}

void AnswerQuestionViewController::afterUploadScore(const QVariant &reply)
{
    hideHUD();
    if (reply.typeId() != QMetaType::QVariantMap) {
        showTextMessage(kAnswerNetworkTrouble);
        return;
    }
    const QVariantMap map = reply.toMap();
    // A result of 1 means the score was accepted, and canDraw is passed on to the tip view. Any
    // other value ends in an alert without a delegate, so closing it does not reach
    // clickedButtonAtIndex().
    if (JsonValue::intValue(map.value(QStringLiteral("result"))) == 1) {
        showTipView(int(JsonValue::intValue(map.value(QStringLiteral("canDraw")))));
        return;
    }
    (new platform::AlertView(QStringLiteral("提示"), JsonValue::text(map.value(QStringLiteral("errMsg"))), nullptr,
                             QStringLiteral("确定"), {}))
        ->show();
}

void AnswerQuestionViewController::showTipView(int canDraw)
{
    // deleteLater() only queues the old view for deletion, so the member can take the new one
    // straight away.
    if (m_topicView)
        m_topicView->deleteLater();
    m_topicView = new TopicView(view()->rect(), view());
    m_topicView->setDelegate(this);
    m_topicView->setCanDraw(canDraw);
    m_topicView->show();
    m_topicView->raise();
}

void AnswerQuestionViewController::clickTopicViewWithButton(QPushButton *button)
{
    // Tag 2 closes the tip and moves on; any other button starts the draw. The tip stays up during
    // the draw and goes only after a successful reply, so it is still there after a failed one.
    if (platform::ViewTag::tag(button) == 2) {
        if (m_topicView) {
            m_topicView->hide();
            m_topicView->deleteLater();
        }
        nextPart();
        return;
    }
    getPassAwardWithScore(getScore());
}

void AnswerQuestionViewController::getPassAwardWithScore(float score)
{
    showHUD(QStringLiteral("抽奖中..."));
    const QVariantMap params = withUser({{QStringLiteral("scores"), PaperScore::text(score)},
                                         {QStringLiteral("paperCode"), m_paperId},
                                         {QStringLiteral("subjectCode"), m_subjectId},
                                         {QStringLiteral("timingTime"), QString::number(timingTime())}},
                                        QStringLiteral("userCode"));
    QPointer<AnswerQuestionViewController> self(this);
    DOVDataService::requestWithURL(drawPath(), params, QStringLiteral("POST"), [self](const QVariant &reply) {
        if (self)
            self->afterGetPassAwardInfo(reply);
    });
}

void AnswerQuestionViewController::afterGetPassAwardInfo(const QVariant &reply)
{
    hideHUD();
    if (reply.typeId() != QMetaType::QVariantMap) {
        showTextMessage(kAnswerNetworkTrouble);
        return;
    }
    const QVariantMap map = reply.toMap();
    // A refused draw ends here with a toast, before the tip view is removed or an award view is
    // made.
    if (JsonValue::intValue(map.value(QStringLiteral("result"))) != 1) {
        showTextMessage(QStringLiteral("抽奖失败！"));
        return;
    }
    const int drawResult = int(JsonValue::intValue(map.value(QStringLiteral("drawResult"))));
    if (m_topicView) {
        m_topicView->hide();
        m_topicView->deleteLater();
    }
    if (m_awardView)
        m_awardView->deleteLater();
    m_awardView = new AwardView(view()->rect(), view());
    m_awardView->setDelegate(this);
    m_awardView->setDrawResult(drawResult);
    // For a win setDrawResult() leaves the two content labels alone, so the prize texts are filled
    // in here. For any other result it has already written its own texts.
    if (drawResult == 1) {
        m_awardView->setContent(JsonValue::text(map.value(QStringLiteral("awardContent"))));
        m_awardView->setAwardNum(JsonValue::text(map.value(QStringLiteral("awardNum"))));
    }
    m_awardView->show();
    m_awardView->raise();
}

void AnswerQuestionViewController::clickNextPart()
{
    if (m_awardView) {
        m_awardView->hide();
        // This runs inside the click of a button that belongs to the award view, so the view is
        // hidden at once but deleted only when control is back in the event loop.
        m_awardView->deleteLater();
    }
    nextPart();
}

void AnswerQuestionViewController::nextPart()
{
    // With 3 papers this stops at index 2. An empty list stops here too, since 0 is not below -1.
    if (m_paperNum >= m_modelArray.size() - 1) {
        showTextMessage(QStringLiteral("已经是最后一关"));
        return;
    }
    // Takes the neighbouring paper whether or not it has a score, unlike getPaperNum(), which
    // looks for one without.
    ++m_paperNum;
    m_tableView->clearCurrentIndexPath();
    loadQuestionsData();
}
