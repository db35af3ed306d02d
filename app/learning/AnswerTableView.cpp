/*
 * Lays out one question and its options as table rows, acting as its own data source and delegate.
 * Row 0 is the question and row n is option n - 1, a shift that the count, cell and height methods
 * must share. Setting the model or the number does not reload the table, so both belong before a
 * reload.
 */
#include "learning/AnswerTableView.h"

#include "learning/AnswerCell.h"
#include "learning/QuestionCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"

#include <climits>

namespace {
constexpr int kAnswersUnbounded = INT_MAX / 2; // measured without a limit, then capped

int measured(const QString &text, int fontSize, int width)
{
    const int h = platform::TextMetrics::size(text, platform::Fonts::system(fontSize), QSize(width, kAnswersUnbounded), true).height();
    // A text measured at 1400 counts as 1000.
    return qMin(h, AnswerTableView::kMaxRowText);
}
} // namespace

AnswerTableView::AnswerTableView(QWidget *parent) : platform::TableView(parent)
{
    setDataSource(this);
    setDelegate(this);
    setSeparatorStyle(SeparatorStyle::None);
    setBackgroundColor(Qt::transparent);
}

int AnswerTableView::questionRowHeight(int topicNum, const TopicModel &model)
{
    const QString text = QStringLiteral("%1.【%2】%3").arg(topicNum).arg(model.typeName(), model.content());
    // A text 44 high with a picture gives 44 + 45 + 126 = 215.
    return measured(text, 18, 300) + 45 + (model.pictureAddress().isEmpty() ? 0 : 126);
}

int AnswerTableView::optionRowHeight(const QString &letter, const AnswerModel &model)
{
    return measured(letter + model.text(), 17, 270) + 20 + (model.pictureAddress().isEmpty() ? 0 : 126);
}

int AnswerTableView::numberOfRowsInSection(platform::TableView *, int)
{
    // Four options give five rows; without a model there are none, so no cell is needed.
    return m_model ? int(m_model->examAnswers().size()) + 1 : 0;
}

platform::TableViewCell *AnswerTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row == 0)
        return QuestionCell::dequeue(table, m_topicNum, m_model);
    const auto &answer = m_model->examAnswers().at(ip.row - 1);
    AnswerCell *cell = AnswerCell::dequeue(table, ip.row - 1, answer);
    // Tick and colour are set for wrong options too, so a reused cell keeps nothing from its
    // earlier row.
    cell->setTicked(answer->isCorrect());
    cell->setTextColor(answer->isCorrect() ? QColor(255, 128, 0) : QColor(Qt::black));
    return cell;
}

int AnswerTableView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (!m_model)
        return 0;
    // The larger of the fixed-width estimate and the cell's own height wins, so the row is never
    // lower than either.
    if (ip.row == 0)
        return qMax(questionRowHeight(m_topicNum, *m_model), QuestionCell::rowHeight(m_topicNum, *m_model));
    const auto &answer = *m_model->examAnswers().at(ip.row - 1);
    return qMax(optionRowHeight(AnswerCell::letter(ip.row - 1), answer), AnswerCell::rowHeight(answer, width()));
}

void AnswerTableView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, false);
}
