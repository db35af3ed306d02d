#pragma once

// Optional operations: the tip asks before calling.
class FailedTipDelegate {
public:
    virtual ~FailedTipDelegate() = default;
    virtual bool respondsToCloseFailedTip() const { return false; }
    virtual bool respondsToWriteAgain() const { return false; }
    virtual void closeFailedTip() {}
    virtual void WriteAgain() {}
};
