#pragma once

#include <QAbstractButton>
#include <QStyle>

// Marks the button selected or not, for the style sheets' [selected="true"] rules, and
// applies them again.
inline void markSelected(QAbstractButton *button, bool on)
{
    button->setProperty("selected", on);
    button->style()->unpolish(button);
    button->style()->polish(button);
}
