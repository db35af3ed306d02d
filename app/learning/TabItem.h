#pragma once

#include <QAbstractButton>
#include <QString>

class QLabel;

// A bottom-bar item: one picture of 19 × 20 centred near the top of the item, shown at its
// own size. It acts when a touch ends inside it.
class TabItem : public QAbstractButton {
    Q_OBJECT
public:
    TabItem(const QRect &frame, const QString &imageName, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_imageView;
};
