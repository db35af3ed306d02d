#pragma once

#include "core/BaseViewController.h"

#include <QVariant>

// The base of the lists of one column's items kept on this device (collected, downloaded,
// recorded). Their content arrives with the streaming-audio feature; until then each shows
// its title and a note that it is not built yet.
class LocalItemListViewController : public BaseViewController {
    Q_OBJECT
public:
    QVariant columnsCode() const { return m_columnsCode; }
    void setColumnsCode(const QVariant &code) { m_columnsCode = code; }

protected:
    LocalItemListViewController(const QString &title, QObject *parent);
    void viewDidLoad() override;

private:
    QString m_title;
    QVariant m_columnsCode;
};
