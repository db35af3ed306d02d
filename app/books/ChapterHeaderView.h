/*
 * Declares a header widget that shows one book and the interface through which its owner hears of
 * button presses. The owner calls setDelegate once and setModel for a book; the widget keeps no
 * copy of the model, only the views filled from it.
 */
#pragma once

#include "model/BookListenModel.h"

#include <QPointer>
#include <QWidget>

#include <QLabel>
#include <QPushButton>
#include "platform/ui/ImageView.h"

// Implemented by the header's owner. The calls carry no book, so the owner must know which one is
// on show.
class ChapterHeaderViewDelegate {
public:
    virtual ~ChapterHeaderViewDelegate() = default;
    virtual void clickCollectButton() = 0;
    virtual void clickDownloadButton() = 0;
};

// The detail page's header: cover, title, chapter count, author, the finished badge (0 is
// finished here), the collect button and the button that starts listening at chapter one.
class ChapterHeaderView : public QWidget {
    Q_OBJECT
public:
    // The cover ends at 100, which leaves a margin of 10 below it.
    static constexpr int kHeight = 110;
    explicit ChapterHeaderView(QWidget *parent = nullptr);

    void setModel(const BookListenModel &model);
    // The delegate isn't owned: it must outlive the header or be reset with a null pointer first.
    void setDelegate(ChapterHeaderViewDelegate *delegate) { m_delegate = delegate; }

    platform::ImageView *bookImageView() const { return m_bookImageView; }
    QLabel *bookTitleLabel() const { return m_bookTitleLabel; }
    QLabel *chapterCountLabel() const { return m_chapterCountLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *isEndImageView() const { return m_isEndImageView; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QPushButton *collectButton() const { return m_collectButton; }

    void clickCollcetButton();
    void clickDownloadButton();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::ImageView> m_bookImageView;
    QPointer<QLabel> m_bookTitleLabel;
    QPointer<QLabel> m_chapterCountLabel;
    QPointer<QLabel> m_authorLabel;
    QPointer<QLabel> m_isEndImageView;
    QPointer<QPushButton> m_downloadButton;
    QPointer<QPushButton> m_collectButton;
    ChapterHeaderViewDelegate *m_delegate = nullptr;
};
