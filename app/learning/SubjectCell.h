#pragma once

#include "learning/SubjectModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;

// A row of an activity list: the activity's name and its start and end dates on the
// title background.
class SubjectCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("subjectCell"); }
    static constexpr int kHeight = 110;
    explicit SubjectCell(QWidget *parent = nullptr);

    std::shared_ptr<SubjectModel> model() const { return m_model; }
    void setModel(std::shared_ptr<SubjectModel> model);

    QLabel *subjectNameLabel() const { return m_subjectNameLabel; }
    QLabel *beginTimeLabel() const { return m_beginTimeLabel; }
    QLabel *endTimeLabel() const { return m_endTimeLabel; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<SubjectModel> m_model;
    QLabel *m_backImageView;
    QLabel *m_subjectNameLabel;
    QLabel *m_beginTimeLabel;
    QLabel *m_endTimeLabel;
};
