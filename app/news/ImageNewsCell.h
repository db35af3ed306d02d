#pragma once

#include "model/ArticleModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
namespace platform {
class ImageView;
}

// A picture-set row: title with prefix and colour, up to three pictures (view tags 2012,
// 2013, 2014), comment count and time.
class ImageNewsCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ImageNewsCell(QWidget *parent = nullptr);

    std::shared_ptr<ArticleModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ArticleModel> &model);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *commentCountLabel() const { return m_commentCountLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    platform::ImageView *pictureView(int index) const;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ArticleModel> m_model;
    QLabel *m_titleLabel, *m_commentCountLabel, *m_timeLabel;
};
