/*
 * Declares a grid tile that owns its two labels as child widgets and shares its model with the
 * caller.
 */
#pragma once

#include "shell/AppModel.h"

#include "platform/ui/CollectionView.h"

#include <memory>

class QLabel;

// A tile of the apps page: a rounded icon over its caption.
class AppCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit AppCell(QWidget *parent = nullptr);

    QLabel *iconImagaView() const { return m_icon; }
    QLabel *appNameLabel() const { return m_name; }
    std::shared_ptr<AppModel> model() const { return m_model; }
    // Updates the caption only; the picture is set through iconImagaView().
    void setModel(std::shared_ptr<AppModel> model);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    QLabel *m_icon;
    QLabel *m_name;
    // Null until setModel is called, so callers of model() must check it.
    std::shared_ptr<AppModel> m_model;
};
