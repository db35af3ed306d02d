#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the audio books, each in its own presented stack: the home with
// its banner and rows, the categories, a category's list, a book's detail page, the reader
// with its font chooser, its sleep timer and its catalogue open, and "我的".
class AudioBookTourSteps {
public:
    AudioBookTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
