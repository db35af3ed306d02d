#pragma once

// What the bar under a news page asks of its page.
class HtmlUnderViewDelegate {
public:
    virtual ~HtmlUnderViewDelegate() = default;
    virtual void clickPraise() = 0;
    virtual void clickShare() = 0;
};
