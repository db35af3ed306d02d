#pragma once

#include <QString>

// Told about ticks on a page: the option's text, the question's position counted from 0,
// and the option's position in the question.
class TitleTableViewDelegate {
public:
    virtual ~TitleTableViewDelegate() = default;
    virtual void selectAnswerWithContent(const QString &content, int topicNum, int option) = 0;
    virtual void unSelectAnswerWithContent(const QString &content, int topicNum, int option) = 0;
};
