#pragma once

#include "core/BaseTableView.h"

// A mail list over the base table's dataList (rows with the received/sent mark hidden and
// nothing else filled, 92 points each); a touched row pushes an empty mail detail on the
// stack of the screen holding the table. Kept as the mail list of the base kind.
class MessageTableView : public BaseTableView {
    Q_OBJECT
public:
    explicit MessageTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
};
