#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The width a picture takes in a view of fixed height: its width × height / its height,
// learnt from the picture itself through the one image cache, so each address is fetched
// once. The lookup never waits: until the picture is known (and when it cannot be had) the
// width is 120; the callback runs once it arrives, so the view can lay itself out again.
class PictureSize {
public:
    PictureSize() = delete;
    static constexpr int kUnknownWidth = 120;

    static int widthAtHeight(const QString &address, int height, QObject *context, std::function<void()> arrived);
};
