#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class HtmlUnderViewDelegate;

// The 40-point bar under a news page: read count, praise count with its button, share.
class HtmlUnderView : public QWidget {
    Q_OBJECT
public:
    explicit HtmlUnderView(QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }
    QLabel *readCountLabel() const { return m_readCountLabel; }
    QLabel *praiseLabel() const { return m_praiseLabel; }
    QPushButton *praiseButton() const { return m_praiseButton; }
    QPushButton *shareButton() const { return m_shareButton; }
    HtmlUnderViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(HtmlUnderViewDelegate *delegate) { m_delegate = delegate; }

    // Every press shows the praised picture, then tells the page.
    void clickPraiseButton(QPushButton *button);
    void clickShareButton(QPushButton *button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_view;
    QLabel *m_readTitle;
    QLabel *m_readCountLabel;
    QPushButton *m_praiseButton;
    QLabel *m_praiseLabel;
    QPushButton *m_shareButton;
    HtmlUnderViewDelegate *m_delegate = nullptr;
};
