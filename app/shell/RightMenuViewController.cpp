#include "shell/RightMenuViewController.h"

#include "shell/NotBuiltYetLabel.h"

#include <QLabel>

RightMenuViewController::RightMenuViewController(QObject *parent) : BaseViewController(parent) {}

void RightMenuViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget *v = view();
    v->setObjectName(QStringLiteral("rightMenu"));
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(45, 48, 54));
    v->setPalette(pal);
    QLabel *note = NotBuiltYetLabel::add(v, QStringLiteral("个人中心尚在建设中"));
    // The menu shows in the right 200 points of the screen.
    note->setGeometry(0, v->height() / 2 - 60, 200, 40);
}
