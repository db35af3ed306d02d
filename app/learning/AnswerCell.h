#pragma once

#include "learning/AnswerModel.h"
#include "learning/QuestionCell.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
namespace platform {
class ImageView;
class TableView;
}

// An option row of a page: its letter marker, its text on the text background, its
// picture when it has one, and the tick mark at the right.
class AnswerCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("listCell"); }
    explicit AnswerCell(QWidget *parent = nullptr);

    // The letter of the option at a position: "A" to "Z", nothing after that.
    static QString letter(int position);
    // The row's height in a row of this width: the text at the width its label has there
    // (250 at most) in the system font of 16, + 30, + the picture's height and 6 with a
    // picture (126 at the full height).
    static int rowHeight(const AnswerModel &model, int rowWidth, int pictureHeight = QuestionCell::kPictureHeight);
    // The width of the text's label in a row of this width.
    static int textWidth(int rowWidth);

    // A free option cell of the table (a new one when none waits), showing option `position`.
    static AnswerCell *dequeue(platform::TableView *table, int position, std::shared_ptr<AnswerModel> model,
                               int pictureHeight = QuestionCell::kPictureHeight);
    void setAnswer(const QString &answerNum, std::shared_ptr<AnswerModel> model,
                   int pictureHeight = QuestionCell::kPictureHeight);
    QString answerNum() const { return m_answerNum; }
    bool isTicked() const { return m_ticked; }
    void setTicked(bool ticked);
    // The review's look: the text in orange.
    void setTextColor(const QColor &color);

    QLabel *contentLabel() const { return m_contentLabel; }
    QLabel *selectImageView() const { return m_selectImageView; }
    QLabel *letterLabel() const { return m_letterLabel; }
    platform::ImageView *answerImageView() const { return m_answerImageView; }

protected:
    void layoutSubviews() override;

private:
    QString m_answerNum;
    std::shared_ptr<AnswerModel> m_model;
    int m_pictureHeight = QuestionCell::kPictureHeight;
    bool m_ticked = false;
    QLabel *m_backIV;
    QLabel *m_typeIV;
    QLabel *m_letterLabel;
    QLabel *m_contentLabel;
    QLabel *m_selectImageView;
    platform::ImageView *m_answerImageView;
};
