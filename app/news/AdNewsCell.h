#pragma once

#include "model/ArticleModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
}

// An advertisement row (and the row of any kind the list does not know): one picture,
// 300 wide, as high as its proportions make it (100 until its size is known).
class AdNewsCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit AdNewsCell(QWidget *parent = nullptr);

    std::shared_ptr<ArticleModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ArticleModel> &model);
    platform::ImageView *adImageView() const { return m_adImageView; }
    // The picture's address, completed.
    static QString address(const ArticleModel &model);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ArticleModel> m_model;
    platform::ImageView *m_adImageView;
};
