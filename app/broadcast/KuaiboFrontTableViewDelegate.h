#pragma once

class KuaiboFrontTableView;

// What a front-page block asks of its page: fetch my list again.
class KuaiboFrontTableViewDelegate {
public:
    virtual ~KuaiboFrontTableViewDelegate() = default;
    virtual void clickReloadButtonWithKuaiboFrontTableView(KuaiboFrontTableView *block) = 0;
};
