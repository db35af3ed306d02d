#pragma once

#include "news/ButtomDelegate.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The action bar under an article page and a picture gallery: favourite, write a comment,
// the comment list with a count badge over it, and share, evenly spaced.
class ButtomView : public QWidget {
    Q_OBJECT
public:
    enum Tag { Collection = 1001, Review = 1002, MoreReview = 1003, Share = 1004 };

    explicit ButtomView(const QRect &frame, QWidget *parent = nullptr);

    QPushButton *collectionBtn() const { return m_collectionBtn; }
    QPushButton *reviewBtn() const { return m_reviewBtn; }
    QPushButton *moreReviewBtn() const { return m_moreReviewBtn; }
    QPushButton *shareBtn() const { return m_shareBtn; }
    QLabel *moreLabel() const { return m_moreLabel; }
    ButtomDelegate *mydelegate() const { return m_delegate; }
    void setMydelegate(ButtomDelegate *delegate) { m_delegate = delegate; }

    // Shows a bundle picture on a button; the name stays readable as the "imageName" property.
    static void setButtonImage(QPushButton *button, const QString &name);

    void creatButtomView();
    void btnClick(QPushButton *button);

private:
    QPushButton *m_collectionBtn = nullptr;
    QPushButton *m_reviewBtn = nullptr;
    QPushButton *m_moreReviewBtn = nullptr;
    QPushButton *m_shareBtn = nullptr;
    QLabel *m_moreLabel = nullptr;
    ButtomDelegate *m_delegate = nullptr;
};
