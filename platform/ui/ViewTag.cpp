#include "platform/ui/ViewTag.h"

#include "platform/ui/ViewController.h"

#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace platform {

void ViewTag::setTag(QWidget *view, int tag) { view->setProperty("anlanTag", tag); }

int ViewTag::tag(const QWidget *view) { return view->property("anlanTag").toInt(); }

QWidget *ViewTag::viewWithTag(QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    if (ViewTag::tag(root) == tag)
        return root;
    for (QObject *child : root->children()) {
        if (auto *w = qobject_cast<QWidget *>(child)) {
            if (QWidget *found = viewWithTag(w, tag))
                return found;
        }
    }
    return nullptr;
}

static bool tryInvoke(QObject *target, const char *action)
{
    if (!target)
        return false;
    const QByteArray sig = QByteArray(action) + "()";
    if (target->metaObject()->indexOfMethod(sig.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(target, action, Qt::DirectConnection);
}

bool ViewTag::sendAction(QWidget *from, const char *action)
{
    for (QWidget *w = from; w; w = w->parentWidget()) {
        if (tryInvoke(w, action))
            return true;
        if (ViewController *owner = ViewController::ownerOfView(w)) {
            if (tryInvoke(owner, action))
                return true;
        }
    }
    return false;
}

} // namespace platform
