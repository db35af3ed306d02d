/*
 * Builds the result board once, when the view loads, and copies the stored figures into its
 * labels. The caller therefore has to set the score, full score, topics and correct count before
 * the view is loaded. From the board the user can go back or push the review, which receives the
 * same topics.
 */
#include "learning/ResultViewController.h"

#include "learning/ExamLook.h"
#include "learning/LookResultViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"

#include <QPushButton>

namespace {
// The board's size also fixes the rows and the button below, which use positions inside it.
constexpr int kBoardWidth = 280;
constexpr int kBoardHeight = 300;
} // namespace

ResultViewController::ResultViewController(QObject *parent) : BaseViewController(parent) {}

void ResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("答题结果"));
    ExamLook::tileBackground(view());
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this,
        [this] { leftButtonAction(); }));

    m_resultView = new QWidget(view());
    m_resultView->setObjectName(QStringLiteral("resultView"));
    // Centred across the screen, and down it after taking off 64: on a screen of 320 by 568 the
    // board starts at (20, 102).
    m_resultView->setGeometry((screenWidth() - kBoardWidth) / 2, (screenHeight() - kBoardHeight - 64) / 2, kBoardWidth,
                              kBoardHeight);
    QLabel *backIV = ExamLook::capsImage(m_resultView, QStringLiteral("第一关结束答案板.png"), 20, 20, 20, 20);
    backIV->setGeometry(m_resultView->rect());
    // The corner radius is added by replacing a piece of the style sheet that capsImage wrote. If
    // that text changes there, nothing matches and the corners stay as they are.
    backIV->setStyleSheet(backIV->styleSheet().replace(QStringLiteral("border-width: 0px;"),
                                                       QStringLiteral("border-width: 0px; border-radius: 10px;")));

    // Makes one line of the board, caption left and value right, and returns the value label to be
    // filled below. It captures by reference, so it must not outlive this method.
    const auto row = [&](const QString &caption, int y, const QString &name) {
        auto *text = new QLabel(caption, backIV);
        text->setGeometry(30, y, 130, 36);
        text->setFont(platform::Fonts::system(17));
        text->setStyleSheet(QStringLiteral("color: rgb(134, 84, 39);"));
        auto *value = new QLabel(backIV);
        value->setObjectName(name);
        value->setGeometry(160, y, 90, 36);
        value->setFont(platform::Fonts::bold(20));
        value->setStyleSheet(QStringLiteral("color: rgb(232, 83, 74);"));
        return value;
    };
    // The rows are 36 high and start 42 apart, which leaves gaps of 6; the last ends at 192, above
    // the button at 224.
    m_scoreLabel = row(QStringLiteral("您的得分："), 30, QStringLiteral("scoreLabel"));
    m_fullScoreLabel = row(QStringLiteral("满分："), 72, QStringLiteral("fullScoreLabel"));
    m_questionNumLabel = row(QStringLiteral("题目数量："), 114, QStringLiteral("questionNumLabel"));
    m_correctQuestionNumLabel = row(QStringLiteral("答对题数："), 156, QStringLiteral("correctQuestionNumLabel"));
    auto *look = new QPushButton(QStringLiteral("查看正确答案"), backIV);
    look->setObjectName(QStringLiteral("lookCorectAnswerButton"));
    look->setGeometry((kBoardWidth - 160) / 2, 224, 160, 40);
    look->setFont(platform::Fonts::bold(16));
    // A radius of half the button's height of 40 makes its ends round.
    look->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(40, 171, 89); border-radius: 20px; }"));
    connect(look, &QPushButton::clicked, this, &ResultViewController::lookCorectAnswer);

    // The total is shown without decimals, so 14.3 reads "14"; the stored value keeps its
    // fraction.
    m_scoreLabel->setText(QString::asprintf("%.0f", double(m_totalScore)));
    m_fullScoreLabel->setText(QString::number(m_fullScore));
    // The number of questions comes from the list itself, while the number of correct ones is
    // whatever the caller set.
    m_questionNumLabel->setText(QString::number(m_topicModelArr.size()));
    m_correctQuestionNumLabel->setText(QString::number(m_correctNum));
}

void ResultViewController::lookCorectAnswer()
{
    // Checked before the review is created, since without a navigation controller nothing could
    // take it over.
    if (!navigationController())
        return;
    auto *review = new LookResultViewController;
    // The topics are handed over before the push, so the review has them when its view is built.
    review->setTopicModelArr(m_topicModelArr);
    navigationController()->pushViewController(review, true);
}

void ResultViewController::leftButtonAction()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
