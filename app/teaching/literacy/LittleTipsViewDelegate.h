#pragma once

// The knowledge tip's next-character request.
class LittleTipsViewDelegate {
public:
    virtual ~LittleTipsViewDelegate() = default;
    virtual void clickNextWord() = 0;
};
