#pragma once

#include "platform/ui/AttributedString.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <memory>

class QPainter;
class QTextDocument;
class QTextLayout;

// An attributed string set in lines of a given width: Qt's text layout, with every
// character that carries a run delegate laid out as an inline object of the delegate's size
// standing on the base line. Indices are the string's UTF-16 indices. Positions are in
// points from the top left of the text block; lines run from the top down.
class BubbleLayout {
public:
    struct Line {
        int start = 0;
        int length = 0;
        qreal x = 0;
        qreal top = 0;
        qreal ascent = 0;
        qreal descent = 0;
        qreal width = 0;
        int block = 0;
        int lineInBlock = 0;

        qreal bottom() const { return top + ascent + descent; }
        qreal baseline() const { return top + ascent; }
        bool contains(int index) const { return index >= start && index < start + length; }
    };

    BubbleLayout(const platform::AttributedString &text, qreal width);
    ~BubbleLayout();
    BubbleLayout(const BubbleLayout &) = delete;
    BubbleLayout &operator=(const BubbleLayout &) = delete;

    const QList<Line> &lines() const { return m_lines; }
    // How many lines, from the first, fit wholly in a height.
    int linesFitting(qreal height) const;
    // The size of the lines that fit in the constraint's height: the widest line's text
    // width and the bottom of the last line.
    QSizeF suggestedSize(QSizeF constraint) const;
    // The distance from the line's start to the edge before the character at index.
    qreal xForIndex(const Line &line, int index) const;
    // The index of the character edge nearest to x (measured from the line's start).
    int indexAt(const Line &line, qreal x) const;
    // Draws those of the first count lines that reach into the clip rectangle (painter
    // coordinates), with the text block's top left at origin.
    void draw(QPainter *painter, QPointF origin, int count, const QRectF &clip) const;

    // What showing texts has cost in this process: characters laid out (each layout counts
    // its whole string) and lines drawn. A view can so be held to laying a text out once and
    // drawing only the lines on screen.
    static qint64 charactersLaidOut();
    static qint64 linesDrawn();

private:
    QTextLayout *layoutOf(const Line &line) const;

    std::unique_ptr<QTextDocument> m_document;
    QList<Line> m_lines;
};
