#pragma once

#include "learning/TopicModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
namespace platform {
class ImageView;
class TableView;
}

// The question row of a page: "n.question", its type, and its picture when it has one.
class QuestionCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("titleCell"); }
    static constexpr int kPictureHeight = 120;
    explicit QuestionCell(QWidget *parent = nullptr);

    // A free question cell of the table (a new one when none waits), showing the question
    // with its picture pictureHeight tall.
    static QuestionCell *dequeue(platform::TableView *table, int topicNum, std::shared_ptr<TopicModel> model,
                                 int pictureHeight = kPictureHeight);
    void setTopic(int topicNum, std::shared_ptr<TopicModel> model, int pictureHeight = kPictureHeight);
    // The text shown: "%ld.%@" of the number and the question.
    static QString contentText(int topicNum, const TopicModel &model);
    // The row's height: the text at width 270 in the system font of 15, + 55, + the picture's
    // height and 6 with a picture (126 at the full height).
    static int rowHeight(int topicNum, const TopicModel &model, int pictureHeight = kPictureHeight);

    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    platform::ImageView *topicImageView() const { return m_topicImageView; }

protected:
    void layoutSubviews() override;

private:
    int m_topicNum = 0;
    int m_pictureHeight = kPictureHeight;
    std::shared_ptr<TopicModel> m_model;
    QLabel *m_backView;
    QLabel *m_typeLabel;
    QLabel *m_contentLabel;
    platform::ImageView *m_topicImageView;
};
