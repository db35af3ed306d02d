#pragma once

#include <QWidget>

class QLabel;

// The 30-point title above the rows of a front-page block.
class TitleHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit TitleHeaderView(QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
};
