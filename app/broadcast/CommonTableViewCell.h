/*
 * A row that serves two kinds of content through one set of widgets. Each kind has its own setter,
 * and both fill the same NewsCellParts, so a caller sets the one that fits its list.
 */
#pragma once

#include "broadcast/KuaiBoMessageModel.h"
#include "broadcast/KuaiboNews.h"
#include "broadcast/NewsCellParts.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

// The common 90-point row: a quick broadcast or a news item, with its picture on the left.
class CommonTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("comCell"); }
    explicit CommonTableViewCell(QWidget *parent = nullptr);

    std::shared_ptr<KuaiBoMessageModel> kbModel() const { return m_kbModel; }
    void setKbModel(const std::shared_ptr<KuaiBoMessageModel> &model);
    std::shared_ptr<KuaiboNews> kbNews() const { return m_kbNews; }
    void setKbNews(const std::shared_ptr<KuaiboNews> &news);

    QLabel *titleLabel() const { return m.titleLabel; }
    QLabel *contentLabel() const { return m.contentLabel; }
    platform::ImageView *myImageView() const { return m.myImageView; }
    QLabel *timeLabel() const { return m.timeLabel; }
    QLabel *fromLabel() const { return m.fromLabel; }

protected:
    void layoutSubviews() override;

private:
    NewsCellParts m;
    // Both pointers can be set at once in a reused row, so a non-null kbModel does not prove that
    // a broadcast is what the labels show.
    std::shared_ptr<KuaiBoMessageModel> m_kbModel;
    std::shared_ptr<KuaiboNews> m_kbNews;
};
