#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

#include <QLabel>
#include <QPushButton>

class ChapterTableViewCellDelegate {
public:
    virtual ~ChapterTableViewCellDelegate() = default;
    // The button's tag (its "tag" property) is the row.
    virtual void cellClickDownloadWithButton(QPushButton *button) = 0;
};

// A chapter row of the detail page (reuse identifier "chapterCell"): the chapter's name and
// a button that downloads it or, once downloaded ("播放fl.png"), opens it.
class ChapterTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("chapterCell"); }
    explicit ChapterTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    void setDelegate(ChapterTableViewCellDelegate *delegate) { m_delegate = delegate; }
    void clickDownOrReadButton();

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QPushButton> m_downloadButton;
    ChapterTableViewCellDelegate *m_delegate = nullptr;
};
