#pragma once

// Optional operations: the tip asks before calling.
class SuccessTipDelegate {
public:
    virtual ~SuccessTipDelegate() = default;
    virtual bool respondsToCloseSuccessTip() const { return false; }
    virtual bool respondsToPracticeAgain() const { return false; }
    virtual void closeSuccessTip() {}
    virtual void practiceAgain() {}
};
