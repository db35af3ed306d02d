#pragma once

#include <QObject>
#include <QStringList>

namespace testsupport {

// Notes, while it lives, what the screens show for a moment: the title of every alert and the
// text of every overlay (text toasts, icon toasts, busy overlays) as it is shown, from the show
// events Qt sends (a text changed while its overlay's label stays shown is not noted). A toast that goes by itself after a second and a half may be gone before a test on a
// busy machine gets to look at the screen, or not there yet; what was shown stays noted. Only
// what is shown while it lives (or since mark()) is noted, so a toast from before the action
// does not count.
//
//   ShownTexts shown;
//   ScreenDriver::tap(button);
//   ASSERT_TRUE(shown.waitForOverlay("已收藏"));
//   ...
//   shown.mark();
//   ScreenDriver::tap(other);
//   ScreenDriver::settle();
//   EXPECT_EQ(shown.overlayTexts(), QStringList()) << "nothing shown for the other";
class ShownTexts : public QObject {
public:
    ShownTexts();
    ~ShownTexts() override;

    QStringList alertTitles() const { return m_alertTitles; }
    // Toasts only: text toasts and icon toasts, which go by themselves.
    QStringList toasts() const { return m_toasts; }
    // Every overlay's text, toasts' too, in the order shown.
    QStringList overlayTexts() const { return m_overlayTexts; }

    // Forgets what was shown so far.
    void mark();
    // Waits for an overlay (or an alert) showing exactly this text since the mark, as waitFor
    // waits (the limit scaled); false when none came.
    bool waitForOverlay(const QString &text, int ms = -1) const;
    bool waitForAlert(const QString &title, int ms = -1) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_alertTitles;
    QStringList m_toasts;
    QStringList m_overlayTexts;
};

} // namespace testsupport
