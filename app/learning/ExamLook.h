#pragma once

#include <QString>

class QLabel;
class QWidget;

// The look the answer-activity screens share: the tiled background picture, pictures
// stretched between fixed caps, and dates of the activities.
class ExamLook {
public:
    ExamLook() = delete;

    // The view's background: "dt背景.png" repeated as a pattern.
    static void tileBackground(QWidget *view);
    // A view showing the bundle picture stretched, its edges of the given widths kept.
    static QLabel *capsImage(QWidget *parent, const QString &name, int left, int top, int right, int bottom);
    // Milliseconds since 1970 (a number or numeric text) as "yyyy.MM.dd" in the device's
    // time zone; empty for anything else.
    static QString dateText(const QVariant &milliseconds);
};
