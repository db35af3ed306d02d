#pragma once

#include <QString>

#include <QLabel>

// The finished-or-serialising badge of audio books. The flag reads one way on the detail
// header and the collected rows of "我的" (0 finished) and the other way on the category
// lists (1 finished); any other value leaves the badge as it was.
class BookBadge {
public:
    BookBadge() = delete;
    static QString finished() { return QStringLiteral("简介页面（已完结）.png"); }
    static QString serialising() { return QStringLiteral("简介页面（ 连载中）.png"); }
    // 0 finished, 1 serialising.
    static void showZeroFinished(QLabel *badge, qint64 isSend);
    // 1 finished, 0 serialising.
    static void showOneFinished(QLabel *badge, qint64 isSend);
};
