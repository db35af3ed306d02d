/*
 * Lays two sliders over each other, with time labels beside them and five buttons below, and
 * passes a person's actions on to the delegate. Playback code writes positions through setShare,
 * which stays silent, while a drag or click on the progress slider reaches the delegate through
 * actionTriggered. That split keeps a position update from being mistaken for a seek. Both
 * directions use whole slider steps, which share and setShare convert from and to fractions.
 */
#include "books/BookUnderView.h"

#include "books/BookImage.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

BookUnderView::BookUnderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bookUnderView"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("BookUnderView { background: rgba(30, 30, 30, 230); }"));
    const auto slider = [this](const char *name) {
        auto *s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, kSliderSteps);
        return s;
    };
    m_downloadSlider = slider("downloadSlider");
    // Disabled, so it takes no input and only displays; its handle is given no width for the same
    // reason.
    m_downloadSlider->setEnabled(false);
    m_downloadSlider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 2px; background: #555555; }"
                                                   "QSlider::sub-page:horizontal { background: #aaaaaa; }"
                                                   "QSlider::handle:horizontal { width: 0px; }"));
    // Created after the download slider and therefore stacked above it, so the mouse reaches this
    // one.
    m_progressSlider = slider("progressSlider");
    // The thumb picture of the played share.
    const QString thumb = platform::Images::resourcePath(QStringLiteral("sliderThum.png"));
    // The groove is transparent so that the download slider's fill shows through to the right of
    // the played part.
    m_progressSlider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 2px; background: transparent; }"
                                                   "QSlider::sub-page:horizontal { background: rgb(71, 188, 99); }"
                                                   "QSlider::handle:horizontal { image: url(%1); width: 16px; margin: -7px 0; }")
                                        .arg(thumb));
    // Qt emits actionTriggered for drags, groove clicks and keys but not for setValue, so setShare
    // never ends up here.
    connect(m_progressSlider, &QSlider::actionTriggered, this, [this](int) {
        // The position has moved with the person's action; the value follows after this.
        QSignalBlocker quiet(m_progressSlider);
        // Copied now because the delegate reads the share from value(), which would otherwise
        // still be the one before the action. The blocker lasts until the lambda ends, so a
        // setShare made by the delegate is silent too.
        m_progressSlider->setValue(m_progressSlider->sliderPosition());
        // The bar works without a delegate: presses and drags are then dropped. The pointer is not
        // owned and is not cleared by itself, so the delegate must outlive the bar or be reset.
        if (m_delegate)
            m_delegate->progressSliderValueChanged(m_progressSlider);
    });
    const auto label = [this](const char *name) {
        auto *l = new platform::Label(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(platform::Fonts::system(11));
        l->setStyleSheet(QStringLiteral("color: white;"));
        l->setText(QStringLiteral("00:00"));
        return l;
    };
    m_currentTimeLabel = label("currentTimeLabel");
    m_durationLabel = label("durationLabel");
    m_durationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An empty image name leaves a button with its title only, as for previous, next and download.
    const auto button = [this](const char *name, const QString &image, const QString &title) {
        auto *b = new QPushButton(title, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; }"));
        // At its laid-out size already, so that every picture it shows is drawn at one size.
        b->resize(kButtonSize, kButtonSize);
        if (!image.isEmpty())
            BookImage::set(b, image);
        return b;
    };
    m_lastButton = button("lastButton", QString(), QStringLiteral("上一章"));
    m_playButton = button("playButton", QStringLiteral("播放bf.png"), QString());
    m_nextButton = button("nextButton", QString(), QStringLiteral("下一章"));
    // The outline star of a chapter not collected; the reader fills it once collected.
    m_collectButton = button("collectButton", QStringLiteral("收藏bf.png"), QString());
    m_downloadButton = button("downloadButton", QString(), QStringLiteral("下载"));
    connect(m_lastButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->clickLastButton(m_lastButton);
    });
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->clickPlayButton(m_playButton);
    });
    connect(m_nextButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->clickNextButton(m_nextButton);
    });
    connect(m_collectButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->clickCollectButton(m_collectButton);
    });
    connect(m_downloadButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->clickDownloadButton(m_downloadButton);
    });
}

// Turns whole steps into a fraction: value 250 of 1000 gives 0.25. A null slider counts as 0.
double BookUnderView::share(const QSlider *slider)
{
    return slider ? double(slider->value()) / kSliderSteps : 0;
}

void BookUnderView::setShare(QSlider *slider, double share)
{
    // While a person holds the thumb, updates are ignored, so playback does not pull it out of
    // their hand.
    if (!slider || slider->isSliderDown())
        return;
    QSignalBlocker quiet(slider);
    // Clamps first, then rounds to the nearest step: 0.3337 becomes 333.7 + 0.5, cut to 334, and
    // 1.2 becomes 1000.
    slider->setValue(int(qBound(0.0, share, 1.0) * kSliderSteps + 0.5));
}

void BookUnderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_currentTimeLabel->setGeometry(10, 6, 50, 20);
    m_durationLabel->setGeometry(w - 60, 6, 50, 20);
    // Both sliders get the same rectangle, so equal shares end at the same point. It leaves 4
    // pixels to each label, which end at 60 and begin at w - 60.
    m_downloadSlider->setGeometry(64, 6, w - 128, 20);
    m_progressSlider->setGeometry(64, 6, w - 128, 20);
    const int y = 40, size = kButtonSize;
    // Six equal gaps surround five buttons: at width 375, (375 - 220) / 6 is 25, so they start at
    // 25, 94, 163, 232 and 301. The division's remainder stays at the right edge.
    const int gap = (w - 5 * size) / 6;
    QPushButton *row[] = {m_collectButton, m_lastButton, m_playButton, m_nextButton, m_downloadButton};
    for (int i = 0; i < 5; ++i)
        row[i]->setGeometry(gap + i * (gap + size), y, size, size);
}
