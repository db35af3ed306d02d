#pragma once

#include <QObject>
#include <QStringList>

namespace testsupport {

// Notes, while it lives, the title of every alert and the text of every text toast as they are
// shown. A flash or a toast that goes by itself after a second may be gone before a test on a
// busy machine gets to look at the screen; what was shown stays noted.
//
//   ShownTexts shown;
//   ScreenDriver::tap(button);
//   ASSERT_TRUE(waitFor([&] { return shown.alertTitles().contains("已收藏"); }));
class ShownTexts : public QObject {
public:
    ShownTexts();
    ~ShownTexts() override;

    QStringList alertTitles() const { return m_alertTitles; }
    QStringList toasts() const { return m_toasts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_alertTitles;
    QStringList m_toasts;
};

} // namespace testsupport
