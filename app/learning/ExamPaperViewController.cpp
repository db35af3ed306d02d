/*
 * Fetches a subject's papers each time the screen appears and shows the last one as its cell.
 * Whether that last paper has a score steers the rest: without one a tap opens the answering
 * screen, with one it opens the result board, and only then does the award button have an effect.
 * A flag of 1 in the reply sends the user to the location screen first. The reply handler replaces
 * m_flag and m_papers together, and the cell, award and tap code read them.
 */
#include "learning/ExamPaperViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "account/ProCityAndDisViewController.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/ActivityResult.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/ExamLook.h"
#include "learning/ExamPaperListReply.h"
#include "learning/PageCell.h"
#include "learning/ResultViewController.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"

#include <QPushButton>

ExamPaperViewController::ExamPaperViewController(QObject *parent) : BaseViewController(parent) {}

// Login is checked before navigation, so a user without a code gets the login screen even where
// nothing could be pushed. Nothing here resumes the opening after login. The subject must not be
// null; its code is set before the push because the load on appearing sends it.
void ExamPaperViewController::openSubject(platform::ViewController *owner, const std::shared_ptr<SubjectModel> &subject)
{
    if (OAAcountTool::getOAUserCode().isEmpty()) {
        owner->presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    if (!owner->navigationController())
        return;
    auto *papers = new ExamPaperViewController;
    papers->setSubjectId(JsonValue::text(subject->SUBJECTCODE()));
    papers->setSubModel(subject);
    owner->navigationController()->pushViewController(papers, true);
}

void ExamPaperViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("试卷列表"));
    ExamLook::tileBackground(view());
    setUpRightButton();
    m_paperTableView = new platform::TableView(view());
    m_paperTableView->setObjectName(QStringLiteral("paperTableView"));
    m_paperTableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    // Lets the tiled picture of the view behind show through the table.
    m_paperTableView->setBackgroundColor(Qt::transparent);
    m_paperTableView->setDataSource(this);
    m_paperTableView->setDelegate(this);
    auto *footer = new QWidget;
    footer->setFixedHeight(1);
    m_paperTableView->setTableFooterView(footer);
    m_paperTableView->setSeparatorInset({});
}

void ExamPaperViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Loading here and not in viewDidLoad refreshes scores and flag when the user comes back from
    // answering or from setting the location.
    loadExamPaperData();
}

void ExamPaperViewController::setUpRightButton()
{
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("dt奖品.png")), QStringLiteral("awardButton"), this, [this] { showAward(); }));
}

void ExamPaperViewController::loadExamPaperData()
{
    showHUD(QStringLiteral("正在加载"));
    QVariantMap params{{QStringLiteral("subjectCode"), m_subjectId}};
    const QString user = OAAcountTool::getOAUserCode();
    if (!user.isEmpty())
        params.insert(QStringLiteral("userCode"), user);
    // The reply may arrive after the screen is gone; the guarded pointer is null by then and the
    // reply is dropped.
    QPointer<ExamPaperViewController> self(this);
    DOVDataService::requestWithURL(papersPath(), params, QStringLiteral("GET"), [self](const QVariant &reply) {
        if (self)
            self->parseResult(reply);
    });
}

void ExamPaperViewController::parseResult(const QVariant &reply)
{
    hideHUD();
    const ExamPaperListReply parsed = ExamPaperListReply::parse(reply, ServerConfig::CMSBaseURL());
    // An unusable reply leaves the earlier flag and papers in place, so a list already shown stays
    // usable.
    if (!parsed.valid) {
        showTextMessage(QStringLiteral("网络有问题，请稍候再试"));
        return;
    }
    m_flag = parsed.flag;
    m_papers = parsed.papers;
    m_paperTableView->reloadData();
}

// Before the award is asked for, the title only says that the paper is answered. Afterwards it
// lists the codes of all papers, not just the last: "A1" and an empty code and "B2" give "兑换码： A1
// B2", the space coming before each code. With no code at all it says that nothing was won.
QString ExamPaperViewController::answerButtonTitle() const
{
    if (!m_awardShown)
        return QStringLiteral("（已答完）");
    QString codes;
    for (const auto &paper : m_papers)
        if (!paper->awardCode().isEmpty())
            codes += QLatin1Char(' ') + paper->awardCode();
    return codes.isEmpty() ? QStringLiteral("（没中奖）") : QStringLiteral("兑换码：") + codes;
}

platform::TableViewCell *ExamPaperViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath)
{
    // The cast holds only as long as PageCell's identifier is used for PageCell alone.
    auto *cell = static_cast<PageCell *>(table->dequeueReusableCellWithIdentifier(PageCell::identifier()));
    if (!cell)
        cell = new PageCell;
    // The index path is ignored and last() needs a non-empty list, so the table must not ask for a
    // row while there are no papers.
    const auto last = m_papers.last();
    cell->setModel(last, m_subModel);
    // Set after setModel so that this title is the one that remains on a scored paper.
    if (last->hasScore())
        cell->answerButton()->setText(answerButtonTitle());
    return cell;
}

int ExamPaperViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) { return PageCell::kHeight; }

// Does nothing until the last paper has a score. Once set, m_awardShown is not cleared by a new
// load, so the codes stay visible after a refresh.
void ExamPaperViewController::showAward()
{
    if (m_papers.isEmpty() || !m_papers.last()->hasScore())
        return;
    m_awardShown = true;
    m_paperTableView->reloadData();
}

void ExamPaperViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (m_papers.isEmpty() || !navigationController())
        return;
    // Tested before the score, so a missing location holds up both answering and viewing the
    // result.
    if (m_flag == 1) {
        // Said on the location screen, where the user now looks.
        auto *location = new ProCityAndDisViewController;
        navigationController()->pushViewController(location, true);
        location->showTextMessage(QStringLiteral("请先设置位置"));
        return;
    }
    table->deselectRowAtIndexPath(ip, true);
    if (!m_papers.last()->hasScore()) {
        auto *answering = new AnswerQuestionViewController;
        answering->setSubjectId(m_subjectId);
        // The whole list is handed over, although only the last paper decided the branch; the
        // result below is likewise computed from all papers.
        answering->setModelArray(m_papers);
        navigationController()->pushViewController(answering, true);
        return;
    }
    const ActivityResult result = ActivityResult::fromPapers(m_papers);
    auto *board = new ResultViewController;
    board->setFullScore(result.fullScore);
    board->setTotalScore(result.totalScore);
    board->setTopicModelArr(result.topicModelArr);
    board->setCorrectNum(result.correctNum);
    navigationController()->pushViewController(board, true);
}
