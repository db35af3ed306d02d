#pragma once

#include <QString>

class QWidget;
namespace platform {
class ImageView;
}

// The picture of a quick-broadcast list row, loaded through the platform's image cache: the
// view shows the placeholder "主图大1.png" at once and the picture when (and only if) it
// arrives; a row that comes back into view shows a kept picture at once, and a view given a
// new address before the old one arrived ignores the old one.
//
// The view carries what it shows: the property "imageSource" is the address of the picture
// shown, or the placeholder's name.
class NewsPicture {
public:
    NewsPicture() = delete;
    static QString placeholderName() { return QStringLiteral("主图大1.png"); }
    // The picture view of a row, inside the row's content view.
    static platform::ImageView *create(QWidget *content);
    static void load(platform::ImageView *view, const QString &address);
    // Pictures requested and not yet answered (for tests and the benchmark).
    static int pending();
};
