#pragma once

#include "platform/ui/ScrollView.h"

#include <QtGlobal>

class DOVSliderSwitchView;
class QWidget;

// Supplies the pager's tabs and pages and hears of selections and edge pans. The last
// three are optional: the defaults do nothing.
class DOVSlideSwitchViewDelegate {
public:
    virtual ~DOVSlideSwitchViewDelegate() = default;
    virtual uint numberOfTab(DOVSliderSwitchView *view) = 0;
    virtual QWidget *slideSwitchView(DOVSliderSwitchView *view, uint index) = 0;
    virtual void didselectTab(DOVSliderSwitchView *, uint) {}
    virtual void panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState) {}
    virtual void panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState) {}
};
