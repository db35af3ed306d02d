#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace platform {

// The progress overlay: a dark rounded box in the middle of a view with a spinner, an icon
// (custom view) or text only, and a label. It never blocks: it only covers its view.
class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Text, CustomView };

    explicit ProgressHUD(QWidget *view);

    // Makes an overlay on the view and shows it.
    static ProgressHUD *showHUDAddedTo(QWidget *view, bool animated);
    // Hides the overlay last added to the view; answers whether there was one.
    static bool hideHUDForView(QWidget *view, bool animated);
    static ProgressHUD *HUDForView(QWidget *view);
    static QList<ProgressHUD *> allHUDsForView(QWidget *view);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString labelText() const;
    void setLabelText(const QString &text);
    QFont labelFont() const;
    void setLabelFont(const QFont &font);
    bool dimBackground() const { return m_dim; }
    void setDimBackground(bool dim);
    // A toast lets touches through to the screen under it; a busy overlay takes them.
    bool passesTouches() const { return testAttribute(Qt::WA_TransparentForMouseEvents); }
    void setPassesTouches(bool pass) { setAttribute(Qt::WA_TransparentForMouseEvents, pass); }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    // Taken over: shown in the box in custom-view mode.
    void setCustomView(QWidget *view);
    QWidget *customView() const { return m_custom; }

    void show(bool animated);
    // Animated hiding fades (instant when animations are off); the overlay then leaves its
    // view when removeFromSuperViewOnHide is set.
    void hide(bool animated);
    // Hides after the delay, through the scheduler.
    void hide(bool animated, int delayMs);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void styleLabel();
    QRect boxRect() const;
    void finishHide();

    Mode m_mode = Mode::Indeterminate;
    QLabel *m_label;
    QFont m_labelFont;
    QPointer<QWidget> m_custom;
    QTimer *m_spin;
    int m_angle = 0;
    bool m_dim = false;
    bool m_removeOnHide = false;
};

} // namespace platform
