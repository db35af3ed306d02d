#pragma once

#include "news/CommentCellDelegate.h"
#include "news/ReviewModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
class QPushButton;

// One comment row: name ("匿名网友" when empty), time, the comment on as many lines as it
// needs, and praise, tread and report with their counts. Each layout shows the record's
// values again.
class CommentCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseId() { return QStringLiteral("ReviewCell"); }
    explicit CommentCell(QWidget *parent = nullptr);

    std::shared_ptr<ReviewModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ReviewModel> &model);
    CommentCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(CommentCellDelegate *delegate) { m_delegate = delegate; }

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *reviewLabel() const { return m_reviewLabel; }
    QPushButton *zanBtn() const { return m_zanBtn; }
    QLabel *zanLabel() const { return m_zanLabel; }
    QPushButton *stepBtn() const { return m_stepBtn; }
    QLabel *stepLabel() const { return m_stepLabel; }
    QPushButton *reportBtn() const { return m_reportBtn; }
    QLabel *reportLabel() const { return m_reportLabel; }

    void zanAction();
    void stepAction();
    void reportAction();

    // The comment's time as the row shows it: "yyyy-MM-dd HH:mm" on the 24-hour clock.
    static QString timeText(const QVariant &milliseconds);
    // The height of the comment text in the row: measured within 300 x 1000 plus 5; 17 empty.
    static int reviewHeight(const QString &content);

protected:
    void layoutSubviews() override;

private:
    QString commentId() const;

    std::shared_ptr<ReviewModel> m_model;
    CommentCellDelegate *m_delegate = nullptr;
    QLabel *m_nameLabel, *m_timeLabel, *m_reviewLabel, *m_zanLabel, *m_stepLabel, *m_reportLabel;
    QPushButton *m_zanBtn, *m_stepBtn, *m_reportBtn;
};
