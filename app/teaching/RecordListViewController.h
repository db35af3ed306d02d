#pragma once

#include "core/BaseViewController.h"

#include <QVariant>

// The items of one column the user has read aloud and recorded. Its content arrives with
// the streaming-audio feature; until then it shows its title and a note that it is not
// built yet.
class RecordListViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit RecordListViewController(QObject *parent = nullptr);

    QVariant columnsCode() const { return m_columnsCode; }
    void setColumnsCode(const QVariant &code) { m_columnsCode = code; }

protected:
    void viewDidLoad() override;

private:
    QVariant m_columnsCode;
};
