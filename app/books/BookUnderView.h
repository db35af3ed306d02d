#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

class BookUnderViewDelegate {
public:
    virtual ~BookUnderViewDelegate() = default;
    virtual void progressSliderValueChanged(QSlider *sender) = 0;
    virtual void clickCollectButton(QAbstractButton *sender) = 0;
    virtual void clickLastButton(QAbstractButton *sender) = 0;
    virtual void clickPlayButton(QAbstractButton *sender) = 0;
    virtual void clickNextButton(QAbstractButton *sender) = 0;
    virtual void clickDownloadButton(QAbstractButton *sender) = 0;
};

// The reader's bottom bar: the played share (a person may drag it) over the downloaded share
// (shown only), the current time and the length, previous, play or pause, next, collect and
// download. Slider values are shares from 0 to 1.
class BookUnderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 100;
    static constexpr int kSliderSteps = 1000;
    static constexpr int kButtonSize = 44;
    explicit BookUnderView(QWidget *parent = nullptr);

    void setDelegate(BookUnderViewDelegate *delegate) { m_delegate = delegate; }
    QSlider *progressSlider() const { return m_progressSlider; }
    QSlider *downloadSlider() const { return m_downloadSlider; }
    QPushButton *playButton() const { return m_playButton; }
    QPushButton *lastButton() const { return m_lastButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *collectButton() const { return m_collectButton; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QLabel *currentTimeLabel() const { return m_currentTimeLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }

    // A slider's share, and setting it without reporting a change.
    static double share(const QSlider *slider);
    static void setShare(QSlider *slider, double share);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QSlider> m_progressSlider;
    QPointer<QSlider> m_downloadSlider;
    QPointer<QPushButton> m_playButton;
    QPointer<QPushButton> m_lastButton;
    QPointer<QPushButton> m_nextButton;
    QPointer<QPushButton> m_collectButton;
    QPointer<QPushButton> m_downloadButton;
    QPointer<QLabel> m_currentTimeLabel;
    QPointer<QLabel> m_durationLabel;
    BookUnderViewDelegate *m_delegate = nullptr;
};
