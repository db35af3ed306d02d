#pragma once

#include "platform/ui/CollectionView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>

// A section header of the picture-card categories: the category's name, its card count and
// a button that runs the callback it was given.
class CollectionHeader : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("CollectionHeader"); }
    explicit CollectionHeader(QWidget *parent = nullptr);

    void setTitle(const QString &title, const QString &count);
    void setButtonDidClick(std::function<void()> callback) { m_buttonDidClick = std::move(callback); }
    void buttonDidClick();

    QLabel *title() const { return m_title; }
    QLabel *count() const { return m_count; }
    QPushButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_count;
    QPointer<QPushButton> m_button;
    std::function<void()> m_buttonDidClick;
};
