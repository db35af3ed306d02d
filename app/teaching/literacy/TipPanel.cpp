/*
 * Makes a tip's background clear and rounds its tagged panel, leaving a mark on the panel that
 * isRounded() reads back.
 */
#include "teaching/literacy/TipPanel.h"

#include "platform/ui/ViewTag.h"

#include <QWidget>

void TipPanel::layout(QWidget *tip, int panelTag)
{
    tip->setAttribute(Qt::WA_TranslucentBackground);
    tip->setAutoFillBackground(false);
    QWidget *panel = platform::ViewTag::viewWithTag(tip, panelTag);
    // The lookup may yield nothing or the tip itself, which must stay clear.
    if (!panel || panel == tip)
        return;
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setProperty("cornerRadius", 10);
    // The style selector needs a name; an unnamed panel with tag 10 becomes "tipPanel10".
    const QString name = panel->objectName().isEmpty() ? QStringLiteral("tipPanel%1").arg(panelTag) : panel->objectName();
    panel->setObjectName(name);
    panel->setStyleSheet(QStringLiteral("#%1{border-radius:10px;background:white;}").arg(name));
}

bool TipPanel::isRounded(const QWidget *panel)
{
    return panel && panel->property("cornerRadius").toInt() == 10;
}
