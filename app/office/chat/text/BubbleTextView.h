#pragma once

#include "office/chat/text/MarkupImageEntry.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkDetector.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <optional>

class BubbleLayout;
class BubbleTextViewDelegate;

// The text view of a chat bubble: a label that lays out and draws an attributed string
// itself, finds links in it (web addresses; phone numbers where the device can dial), tints
// and underlines them, highlights the one under the finger and opens it on a tap, and gives
// inline pictures their places without drawing them.
//
// - Layout: the text is set in a rectangle (drawingRect, in text coordinates: origin at the
//   view's bottom left, y upwards) that is the view's bounds, optionally reaching further
//   down (extendBottomToFit: by the overflow plus 10, else 10) and centred vertically; only
//   whole lines that fit are laid out. The layout is built at the first drawing (or link
//   lookup) after setNeedsDisplay() and kept until the next one.
// - Pictures: every build records, for each image entry whose placeholder lies in a laid-out
//   line, [file name, rectangle in text coordinates, rectangle in view coordinates] (the
//   rectangles as RectString text) in imageInfoArr(), in text order; an entry past the laid
//   out text ends the placing. The recorded rectangles are cleared to transparency after
//   the text is drawn, so a picture laid over them shows on a clear ground.
// - Touches: with onlyCatchTouchesOnLinks (on at creation) a press that is not on a link
//   goes to the widget behind the view. A press on a link highlights it; the lift opens it
//   through the application when the finger stayed within 10 points or lifted on the same
//   link, unless the delegate says no.
// - sizeThatFits: the size the text suggests within a size, each side floor(v + 1).
//
// Main thread only.
class BubbleTextView : public platform::Label {
    Q_OBJECT
public:
    // Label alignments and line-break modes, as the phone numbers them.
    enum TextAlignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    enum LineBreakMode { WordWrap = 0, CharWrap = 1, Clip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };

    explicit BubbleTextView(QWidget *parent = nullptr);
    ~BubbleTextView() override;

    // The content, the way the chat gives it: the image entries, then the text.
    void setAttString(const platform::AttributedString &text, const QList<MarkupImageEntry> &images);
    void setAttributedText(const platform::AttributedString &text);
    // The text to draw; rebuilt from the label's text when there is none (empty then).
    platform::AttributedString attributedText();
    bool hasAttributedText() const { return m_attributedText.has_value(); }
    // "\r\n" becomes "\n", white space and line ends go at both ends; the attributed text is
    // rebuilt from the result.
    void setText(const QString &text);
    void resetAttributedText();
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    int textAlignment() const { return m_textAlignment; }
    void setTextAlignment(int alignment);
    int lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(int mode);
    // The paragraph style a label alignment and line-break mode map to.
    static platform::ParagraphStyle paragraphStyle(int alignment, int lineBreakMode);

    bool centerVertically() const { return m_centerVertically; }
    void setCenterVertically(bool on);
    bool extendBottomToFit() const { return m_extendBottomToFit; }
    void setExtendBottomToFit(bool on);
    quint64 automaticallyAddLinksForType() const { return m_linkTypes; }
    void setAutomaticallyAddLinksForType(quint64 types);
    bool underlineLinks() const { return m_underlineLinks; }
    void setUnderlineLinks(bool on) { m_underlineLinks = on; }
    bool onlyCatchTouchesOnLinks() const { return m_onlyCatchTouchesOnLinks; }
    void setOnlyCatchTouchesOnLinks(bool on) { m_onlyCatchTouchesOnLinks = on; }
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color) { m_linkColor = color; }
    QColor highlightedLinkColor() const { return m_highlightedLinkColor; }
    void setHighlightedLinkColor(const QColor &color) { m_highlightedLinkColor = color; }
    BubbleTextViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(BubbleTextViewDelegate *delegate) { m_delegate = delegate; }
    QList<MarkupImageEntry> images() const { return m_images; }
    void setImages(const QList<MarkupImageEntry> &images) { m_images = images; }
    QList<QStringList> imageInfoArr() const { return m_imageInfoArr; }
    void setImageInfoArr(const QList<QStringList> &placements) { m_imageInfoArr = placements; }

    void addCustomLink(const QUrl &url, int location, int length);
    void removeAllCustomLinks();
    QList<platform::TextCheckingResult> customLinks() const { return m_customLinks; }

    // The text with link colours and underlines; nothing when there is no text.
    std::optional<platform::AttributedString> attributedTextWithLinks();
    std::optional<platform::TextCheckingResult> linkAtCharacterIndex(int index);
    std::optional<platform::TextCheckingResult> linkAtPoint(QPointF point);
    std::optional<platform::TextCheckingResult> activeLink() const { return m_activeLink; }
    QSizeF sizeThatFits(QSizeF size);
    // Where the text was laid out (text coordinates); the view's bounds before the first build.
    QRectF drawingRect() const { return m_drawingRect; }

    // Drops the layout and asks for a redraw.
    void setNeedsDisplay();
    void resetTextFrame();
    // Lays the text out at once as the next drawing would, so that the picture places exist
    // before the view is first painted (the chat overlays its faces right after).
    void displayLayer();
    // The widget a press at the point goes to: this view, or none (it goes behind).
    QWidget *hitTest(QPointF point);

    void touchesBegan(QPointF location);
    void touchesEnded(QPointF location);
    void touchesCancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ensureTextFrame();
    void drawTextInRect(QPainter &painter, const QRectF &dirty);
    void buildTextFrame(const platform::AttributedString &text);
    void attachImages();
    void drawActiveLinkHighlight(QPainter &painter);
    void applyLinkStyle(platform::AttributedString &text, const platform::TextCheckingResult &link);
    QList<platform::TextCheckingResult> detectedLinks() const;
    // The top left of the laid-out text in view coordinates.
    QPointF textOrigin() const;
    bool forwardBehind(QMouseEvent *event);

    std::optional<platform::AttributedString> m_attributedText;
    std::unique_ptr<BubbleLayout> m_textFrame;
    int m_visibleLines = 0;
    QSize m_frameSize;
    QRectF m_drawingRect;
    QList<platform::TextCheckingResult> m_customLinks;
    std::optional<platform::TextCheckingResult> m_activeLink;
    QPointF m_touchStartPoint;
    QList<MarkupImageEntry> m_images;
    bool m_underlineLinks = false;
    bool m_centerVertically = false;
    bool m_onlyCatchTouchesOnLinks = true;
    bool m_extendBottomToFit = false;
    QColor m_linkColor;
    QColor m_highlightedLinkColor;
    quint64 m_linkTypes = 0;
    BubbleTextViewDelegate *m_delegate = nullptr;
    QList<QStringList> m_imageInfoArr;
    QColor m_textColor;
    int m_textAlignment = AlignLeft;
    int m_lineBreakMode = TruncateTail;
    // The widget behind that took the press this view let through, until the release.
    QPointer<QWidget> m_passedTo;
};
