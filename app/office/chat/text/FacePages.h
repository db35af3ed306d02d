#pragma once

#include "platform/ui/ScrollView.h"

class ZBFaceViewDelegate;

// The face keyboard's pages side by side, one page the width of the view. They turn as a
// person expects of pages: a drag (begun anywhere, on a face too) rests on the page it moved
// towards, and each notch of the wheel, turned either way, vertical or horizontal, turns one
// page. Whatever turned them, they come to rest on a whole page, never between two.
class FacePages : public platform::ScrollView {
    Q_OBJECT
public:
    static constexpr int kPageCount = 4;

    FacePages(QSize pageSize, ZBFaceViewDelegate *delegate, QWidget *parent = nullptr);

    int currentPage() const;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    // Eighths of a degree turned since the last page turn (a touchpad sends small steps).
    int m_wheelTurned = 0;
};
