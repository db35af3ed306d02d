#pragma once

#include "model/ModuleModel.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPointer>
#include <memory>


// A module tile of a hub: the module's icon (rounded, the placeholder until it loads or when
// it cannot) over its name.
class ModuleCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit ModuleCell(QWidget *parent = nullptr);

    static QString reuseIdentifier() { return QStringLiteral("ModuleCell"); }
    static QString placeholderImage() { return QStringLiteral("58_icon.png"); }

    std::shared_ptr<ModuleModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<ModuleModel> &model);
    platform::ImageView *imageView() const { return m_imageView; }
    QLabel *nameLabel() const { return m_nameLabel; }

private:
    std::shared_ptr<ModuleModel> m_model;
    QPointer<platform::ImageView> m_imageView;
    QPointer<QLabel> m_nameLabel;
};
