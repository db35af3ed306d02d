#pragma once

class MyMenuView;

// Told which row of a drop-down filter menu was touched.
class MyMenuViewDelegate {
public:
    virtual ~MyMenuViewDelegate() = default;
    virtual void menuViewDidSelectRowAtIndex(MyMenuView *menu, int index) = 0;
};
