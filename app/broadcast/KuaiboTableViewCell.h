/*
 * Declares a news cell that keeps a shared reference to its record and hands the record to its
 * parts, which write the texts and start the picture.
 */
#pragma once

#include "broadcast/KuaiboNews.h"
#include "broadcast/NewsCellParts.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

// The large first row of a news block (240 points): a wide picture over title and summary.
class KuaiboTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Static, because the constructor passes it to the base class and a table needs it to look for
    // a spare cell before it has one.
    static QString reuseIdentifier() { return QStringLiteral("kbCell"); }
    explicit KuaiboTableViewCell(QWidget *parent = nullptr);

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
    std::shared_ptr<KuaiboNews> m_kbNews;
};
