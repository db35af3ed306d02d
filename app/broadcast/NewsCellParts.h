#pragma once

#include "platform/ui/ImageView.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;
class KuaiBoMessageModel;
class KuaiboNews;

// The labels every list cell of the quick-broadcast pages has, and how a record fills them.
struct NewsCellParts {
    QLabel *titleLabel = nullptr;
    QLabel *contentLabel = nullptr;
    platform::ImageView *myImageView = nullptr;
    QLabel *timeLabel = nullptr;
    QLabel *fromLabel = nullptr;

    // Makes the five labels inside the cell's content view.
    void create(QWidget *content, int titleSize);
    // A quick broadcast: title, text, picture, date, "来自：" source; the title colour stays.
    void fill(const KuaiBoMessageModel &model);
    // A news item: title (red when examine is 2), summary, picture, date; no source line.
    void fill(const KuaiboNews &news);

    static QColor examineRed() { return QColor(220, 20, 20); }
};
