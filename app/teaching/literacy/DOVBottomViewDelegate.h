#pragma once

class DOVBottomView;

// Declared for owners of a title strip; the strip itself never calls it.
class DOVBottomViewDelegate {
public:
    virtual ~DOVBottomViewDelegate() = default;
    virtual void slideSwitchView(DOVBottomView * /*view*/, unsigned /*index*/) {}
};
