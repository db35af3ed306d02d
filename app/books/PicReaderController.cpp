#include "books/PicReaderController.h"

#include "core/DrawerButtons.h"
#include "core/NotBuiltYetLabel.h"

PicReaderController::PicReaderController(QObject *parent) : BaseViewController(parent) {}

void PicReaderController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_cellType == 1 ? QStringLiteral("看图识物") : QStringLiteral("人物"));
    DrawerButtons::addLeft(this);
    NotBuiltYetLabel::add(view());
}
