#pragma once

#include <QWidget>

// A search header for tables; no screen creates it yet.
class SearchTableViewHeader : public QWidget {
    Q_OBJECT
public:
    explicit SearchTableViewHeader(QWidget *parent = nullptr);
};
