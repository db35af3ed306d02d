#pragma once

#include "model/ArticleModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
namespace platform {
class ImageView;
}

// A plain article row: thumbnail (when the entry has THUMBNAILIMAGE), title with its prefix
// and colour, summary, comment count and time.
class ArticleNewsCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ArticleNewsCell(QWidget *parent = nullptr);

    std::shared_ptr<ArticleModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ArticleModel> &model);

    platform::ImageView *newsImageView() const { return m_newsImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QLabel *commentCountLabel() const { return m_commentCountLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }

    // The summary as the row shows it: two leading spaces removed, then spaces and tabs
    // trimmed at both ends.
    static QString introductionText(const QVariant &introduction);
    // "MM-dd HH:mm" of a time in milliseconds, in the device's time zone.
    static QString timeText(const QVariant &milliseconds);
    // The title label's look shared with the picture-set row: text with prefix and colour.
    static void showTitle(QLabel *label, const ArticleModel &model);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ArticleModel> m_model;
    platform::ImageView *m_newsImageView;
    QLabel *m_titleLabel, *m_contentLabel, *m_commentCountLabel, *m_timeLabel;
};
