#pragma once

#include "platform/kits/ShareKit.h"

class BaseViewController;

// The sharing kit's sheet for a news page: the default targets; "分享成功" only when the kit
// reports success. The bundle pictures shared with an article (PNG) and a gallery (JPEG).
class NewsShare {
public:
    static void show(BaseViewController *screen, platform::ShareContent content);
    static QString articlePicture();
    static QString galleryPicture();
};
