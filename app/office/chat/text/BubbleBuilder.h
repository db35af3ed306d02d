#pragma once

#include <QSize>
#include <QString>
#include <QVariantMap>

class BubbleTextView;
class QWidget;

// The bubble text of one chat message, made as the conversation makes it: the body's markup
// (escaped, faces as picture tags, CustomMethod::markupForBody) parsed, the whole text set
// in the system font at 16, the view sized to what the text needs at a width of 200 points
// (its origin at 0, 0), drawn once so that the faces get their places, and the animated
// faces laid over them.
class BubbleBuilder {
public:
    static constexpr int kWidth = 200;
    static constexpr int kFontSize = 16;

    BubbleBuilder() = delete;
    static BubbleTextView *build(const QString &body, const QVariantMap &emojiDic, QWidget *parent = nullptr);
    // The same at a size size() gave for the body before, which is not measured again.
    static BubbleTextView *build(const QString &body, const QVariantMap &emojiDic, QWidget *parent, QSize knownSize);
    // The size build() gives the view, without drawing it or laying faces over it.
    static QSize size(const QString &body, const QVariantMap &emojiDic);

private:
    // The view's font and the body's parsed text with its image entries.
    static void fill(BubbleTextView *view, const QString &body, const QVariantMap &emojiDic);
};
