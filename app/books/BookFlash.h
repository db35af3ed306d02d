#pragma once

#include <QString>

// A short confirmation that needs no answer: an alert without buttons that closes itself
// after one second.
class BookFlash {
public:
    BookFlash() = delete;
    static constexpr int kShownMs = 1000;
    static void show(const QString &title);
};
