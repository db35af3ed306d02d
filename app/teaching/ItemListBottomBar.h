#pragma once

#include <QStringList>
#include <functional>

class QWidget;

// The bottom bar of the item lists: 40 points high on the pattern "title背景.png", the
// buttons side by side in equal widths, white titles in the system font of 16, tagged from
// firstTag on; a tap reports the button's tag.
class ItemListBottomBar {
public:
    ItemListBottomBar() = delete;
    static QWidget *make(QWidget *parent, int y, int width, const QStringList &titles, int firstTag,
                         std::function<void(int tag)> action);
};
