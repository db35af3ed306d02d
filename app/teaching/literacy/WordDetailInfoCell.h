#pragma once

#include "platform/ui/CollectionView.h"

#include <QSize>

class QLabel;

// A card of the meanings page: a bordered multi-line text. cellSize() measures a card for a
// text: the screen's width less 20, the text's height at 14 points plus 50.
class WordDetailInfoCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit WordDetailInfoCell(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    void configData(const QString &text);
    static QSize cellSize(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label = nullptr;
};
