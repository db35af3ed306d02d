#pragma once

#include "learning/ExampaperModel.h"
#include "learning/SubjectModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
class QPushButton;

// The row of the paper list: the activity's name and dates, and a button that shows the
// state of its last level once that has a score.
class PageCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("examCell"); }
    static constexpr int kHeight = 100;
    explicit PageCell(QWidget *parent = nullptr);

    void setModel(std::shared_ptr<ExampaperModel> model, std::shared_ptr<SubjectModel> subModel);
    std::shared_ptr<ExampaperModel> model() const { return m_model; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *startTimeLabel() const { return m_startTimeLabel; }
    QLabel *endTimeLabel() const { return m_endTimeLabel; }
    QPushButton *answerButton() const { return m_answerButton; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ExampaperModel> m_model;
    std::shared_ptr<SubjectModel> m_subModel;
    QLabel *m_backImageView;
    QLabel *m_titleLabel;
    QLabel *m_startTimeLabel;
    QLabel *m_endTimeLabel;
    QPushButton *m_answerButton;
};
