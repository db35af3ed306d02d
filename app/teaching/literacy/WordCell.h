/*
 * Declares a cell that shares ownership of a model and mirrors its word in a label.
 */
#pragma once

#include "model/WordDetailModel.h"

#include "platform/ui/CollectionView.h"

#include <memory>

class QLabel;

// A grid cell showing one character in a bordered label.
class WordCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit WordCell(QWidget *parent = nullptr);

    QLabel *wordLabel() const { return m_wordLabel; }
    std::shared_ptr<WordDetailModel> model() const { return m_model; }
    // Reads the word at once; a later change inside the model shows only after another call or a
    // resize.
    void setModel(const std::shared_ptr<WordDetailModel> &model);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();

    QLabel *m_wordLabel = nullptr;
    std::shared_ptr<WordDetailModel> m_model;
};
