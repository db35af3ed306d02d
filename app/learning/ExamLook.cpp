/*
 * Offers stateless helpers for a repeated background, stretched pictures and date texts.
 */
#include "learning/ExamLook.h"

#include "platform/ui/Images.h"

#include <QDateTime>
#include <cmath>
#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>

void ExamLook::tileBackground(QWidget *view)
{
    view->setAutoFillBackground(true);
    // Without auto-fill a plain child widget would not paint its palette's Window brush; a brush
    // made from a picture repeats it.
    QPalette pal = view->palette();
    pal.setBrush(QPalette::Window, QBrush(platform::Images::named(QStringLiteral("dt背景.png"))));
    view->setPalette(pal);
}

QLabel *ExamLook::capsImage(QWidget *parent, const QString &name, int left, int top, int right, int bottom)
{
    auto *label = new QLabel(parent);
    // The style sheet wants its slices as top, right, bottom, left, while the parameters start at
    // left: 10, 20, 30, 40 become "20 30 40 10".
    label->setStyleSheet(QStringLiteral("QLabel { border-image: url(%1) %2 %3 %4 %5 stretch stretch; "
                                        "border-width: 0px; }")
                             .arg(platform::Images::resourcePath(name))
                             .arg(top)
                             .arg(right)
                             .arg(bottom)
                             .arg(left));
    return label;
}

// Texts such as "nan" can parse as numbers, hence the finite check; the bound keeps the cast to an
// integer in range. 86400000 gives 86400 seconds, "1970.01.02" in UTC.
QString ExamLook::dateText(const QVariant &milliseconds)
{
    bool ok = false;
    const double ms = milliseconds.toDouble(&ok);
    if (!ok || !milliseconds.isValid() || milliseconds.isNull() || !std::isfinite(ms))
        return {};
    // Seconds since 1970, as the server's milliseconds divided by 1000.
    const qint64 seconds = qint64(std::trunc(qBound(-1e13, ms, 1e13) / 1000.0));
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy.MM.dd"));
}
