#pragma once

#include "core/BaseViewController.h"

// The picture cards (first screen of its function). cellType 1 is the category layout
// titled "看图识物"; any other value the layout titled "人物". Set it before the view loads.
// Its content arrives with its own function; until then it shows its title, its bar
// button and a note that it is not built yet.
class PicReaderController : public BaseViewController {
    Q_OBJECT
public:
    explicit PicReaderController(QObject *parent = nullptr);

    int cellType() const { return m_cellType; }
    void setCellType(int type) { m_cellType = type; }

protected:
    void viewDidLoad() override;

private:
    int m_cellType = 0;
};
