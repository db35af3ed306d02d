#pragma once

#include <QString>

class QLabel;
class QWidget;

// The plain note a screen shows while its function is not built yet, so that nothing on
// it pretends to work.
class NotBuiltYetLabel {
public:
    NotBuiltYetLabel() = delete;
    static QLabel *add(QWidget *view, const QString &text = QStringLiteral("此功能尚在建设中"));
};
