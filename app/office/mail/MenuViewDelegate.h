#pragma once

// Told which row of the pop-up menu was touched.
class MenuViewDelegate {
public:
    virtual ~MenuViewDelegate() = default;
    virtual void menuViewDidSelectRowAtIndex(int index) = 0;
};
