/*
 * Keeps integer tags as dynamic properties, finds views by them, and hands actions up the widget
 * chain by method name. Both sendAction forms share upTheChain, which tries each widget and then
 * the screen owning it, until a tryInvoke helper reports that the call was made.
 */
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
    // An untagged view reads as 0, so a search for 0 stops at the first view without a tag.
    if (ViewTag::tag(root) == tag)
        return root;
    for (QObject *child : root->children()) {
        // children() also holds layouts and other objects that are not widgets; they are passed
        // over.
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
    // The lookup needs the whole signature: "save" is sought as "save()". Checking first spares
    // the warning invokeMethod prints for an unknown method, as many targets on the way have none.
    const QByteArray sig = QByteArray(action) + "()";
    if (target->metaObject()->indexOfMethod(sig.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(target, action, Qt::DirectConnection);
}

static bool tryInvokeWithSender(QObject *target, const char *action, QWidget *sender)
{
    if (!target)
        return false;
    // Written as Qt normalizes signatures, with no space before the star; otherwise the lookup
    // finds nothing.
    const QByteArray sig = QByteArray(action) + "(QWidget*)";
    if (target->metaObject()->indexOfMethod(sig.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(target, action, Qt::DirectConnection, Q_ARG(QWidget *, sender));
}

// The first view, or screen owning a view, from `from` outwards that the attempt accepts.
template <class Attempt>
static bool upTheChain(QWidget *from, Attempt attempt)
{
    for (QWidget *w = from; w; w = w->parentWidget()) {
        if (attempt(w))
            return true;
        if (ViewController *owner = ViewController::ownerOfView(w)) {
            if (attempt(owner))
                return true;
        }
    }
    return false;
}

bool ViewTag::sendAction(QWidget *from, const char *action)
{
    return upTheChain(from, [action](QObject *target) { return tryInvoke(target, action); });
}

bool ViewTag::sendAction(QWidget *from, const char *action, QWidget *sender)
{
    return upTheChain(from, [action, sender](QObject *target) { return tryInvokeWithSender(target, action, sender); });
}

} // namespace platform
