/*
 * Styles a label that starts hidden; setContent fills in the text and then shows it, even when
 * empty.
 */
#include "learning/ContentLabel.h"

#include "platform/ui/Fonts.h"

ContentLabel::ContentLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFont(platform::Fonts::system(15));
    setStyleSheet(QStringLiteral("color: rgb(255, 236, 179);"));
    hide();
}

void ContentLabel::setContent(const QString &text)
{
    setText(text);
    show();
}
