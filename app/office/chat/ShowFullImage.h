#pragma once

class QLabel;
class QObject;

// The full-screen picture: a black backdrop over the window, with the picture growing from
// the tapped thumbnail's place to the screen's width; a tap on the backdrop shrinks it back
// and removes it. One picture at a time (the thumbnail's place is remembered class-wide).
class ShowFullImage {
public:
    static constexpr int kImageTag = 1;
    static void showImage(QLabel *avatarImageView);
    static void hideImage(QObject *backdrop);
};
