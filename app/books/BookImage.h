#pragma once

#include <QString>

#include <QAbstractButton>
#include <QLabel>
class QWidget;

// Bundle pictures on the audio-book screens' labels and buttons. The name shown stays
// readable as the widget's "imageName" property, since the screens decide by name.
class BookImage {
public:
    BookImage() = delete;
    static void set(QLabel *view, const QString &name);
    static void set(QAbstractButton *button, const QString &name);
    static QString name(const QWidget *view);
};
