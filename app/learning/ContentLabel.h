#pragma once

#include <QLabel>

// The prize view's text: centred, wrapping, hidden until it is given a text.
class ContentLabel : public QLabel {
    Q_OBJECT
public:
    explicit ContentLabel(QWidget *parent = nullptr);
    void setContent(const QString &text);
};
