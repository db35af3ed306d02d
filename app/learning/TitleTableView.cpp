/*
 * Lays out one question as a table: row 0 is the question and row n is option n - 1. Cells and row
 * heights both take their picture height from pictureHeight, so the drawn picture and the room
 * kept for it agree. Ticks are keyed by table row, while the delegate gets positions counted from
 * 0.
 */
#include "learning/TitleTableView.h"

#include "learning/AnswerCell.h"
#include "learning/QuestionCell.h"

TitleTableView::TitleTableView(QWidget *parent) : platform::TableView(parent)
{
    setDataSource(this);
    setDelegate(this);
    setSeparatorStyle(SeparatorStyle::None);
    setBackgroundColor(Qt::transparent);
}

int TitleTableView::numberOfRowsInSection(platform::TableView *, int)
{
    // No model means no rows, which lets cellForRowAtIndexPath use m_model unchecked.
    return m_model ? int(m_model->examAnswers().size()) + 1 : 0;
}

platform::TableViewCell *TitleTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row == 0)
        return QuestionCell::dequeue(table, m_topicNum, m_model, pictureHeight());
    AnswerCell *cell = AnswerCell::dequeue(table, ip.row - 1, m_model->examAnswers().at(ip.row - 1), pictureHeight());
    cell->setTicked(m_ticks && m_ticks->value(ip.row, false));
    return cell;
}

int TitleTableView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (!m_model)
        return 0;
    if (ip.row == 0)
        return QuestionCell::rowHeight(m_topicNum, *m_model, pictureHeight());
    return AnswerCell::rowHeight(*m_model->examAnswers().at(ip.row - 1), width(), pictureHeight());
}

int TitleTableView::pictureHeight() const
{
    constexpr int full = QuestionCell::kPictureHeight;
    if (!m_model)
        return full;
    int total = QuestionCell::rowHeight(m_topicNum, *m_model, full);
    int pictures = m_model->pictureAddress().isEmpty() ? 0 : 1;
    for (const auto &answer : m_model->examAnswers()) {
        total += AnswerCell::rowHeight(*answer, width(), full);
        pictures += answer->pictureAddress().isEmpty() ? 0 : 1;
    }
    const int over = total - height();
    if (over <= 0 || pictures == 0)
        return full;
    // The division rounds up so that the pictures together give back at least the excess: 50
    // points over with 3 pictures takes 17 from each, 51 in all. Past the lower limit the rows
    // stay taller than the page.
    return qMax(kLeastPictureHeight, full - (over + pictures - 1) / pictures);
}

void TitleTableView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, false);
    if (ip.row == 0 || !m_model || ip.row > m_model->examAnswers().size())
        return;
    // The qualified call asks the table for its existing cell instead of having the data source
    // make one. When it gives null, the tick state comes from the dictionary.
    auto *cell = static_cast<AnswerCell *>(platform::TableView::cellForRowAtIndexPath(ip));
    const bool ticked = cell ? cell->isTicked() : (m_ticks && m_ticks->value(ip.row, false));
    const QString text = m_model->examAnswers().at(ip.row - 1)->text();
    if (m_delegate) {
        if (ticked)
            m_delegate->unSelectAnswerWithContent(text, m_topicNum - 1, ip.row - 1);
        else
            m_delegate->selectAnswerWithContent(text, m_topicNum - 1, ip.row - 1);
    }
    if (cell)
        cell->setTicked(!ticked);
    if (m_ticks)
        m_ticks->insert(ip.row, !ticked);
}
