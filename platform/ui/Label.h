#pragma once

#include <QLabel>

namespace platform {

// A label that, like the phone's, ends a plain text that does not fit with an ellipsis
// instead of cutting it off: one line ends where the width ends; a word-wrapped text ends
// on the last line its height holds. text() keeps the whole text. Rich texts draw as a
// QLabel does.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);

    // A label with its object name, font and text colour (any style-sheet colour: "#222222",
    // "black", "rgb(100, 100, 100)"), as most cells and pages make theirs.
    static Label *make(QWidget *parent, const char *objectName, const QFont &font, const char *color);

    // Whether the text, as the label would draw it, needs more room than it has.
    bool isTruncated() const;
    // The lines as drawn: the whole text, or as much as fits with an ellipsis at its end.
    QStringList displayedLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isPlain() const;
    QRect room() const;
};

} // namespace platform
