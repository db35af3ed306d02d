/*
 * Declares a picker fed by two interfaces: the data source gives the counts, the delegate gives
 * the titles and hears of choices. The picker keeps plain pointers to both and never deletes them,
 * so each must outlive it or be replaced by null first.
 */
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView *) { return 1; }
    virtual int numberOfRowsInComponent(PickerView *, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView *, int row, int component) = 0;
    // Called for choices, not for selectRow or a reload.
    virtual void didSelectRow(PickerView *, int row, int component) { Q_UNUSED(row) Q_UNUSED(component) }
};

// Wheels of choices side by side, one per component; choosing a row tells the delegate.
class PickerView : public QWidget {
    Q_OBJECT
public:
    explicit PickerView(QWidget *parent = nullptr);

    void setDataSource(PickerViewDataSource *ds) { m_dataSource = ds; }
    void setDelegate(PickerViewDelegate *d) { m_delegate = d; }
    void reloadAllComponents();
    void reloadComponent(int component);
    // The count as of the last reloadAllComponents.
    int numberOfComponents() const { return int(m_columns.size()); }
    int numberOfRowsInComponent(int component) const;
    QString titleOf(int row, int component) const;
    // Selects without telling the delegate; animated has no effect.
    void selectRow(int row, int component, bool animated = false);
    // Gives -1 for a component that does not exist.
    int selectedRowInComponent(int component) const;
    // As a person's choice: selects and tells the delegate.
    void chooseRow(int row, int component);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutColumns();
    PickerViewDataSource *m_dataSource = nullptr;
    PickerViewDelegate *m_delegate = nullptr;
    QList<QListWidget *> m_columns;
    // True while code sets the rows, which keeps the row-change handler silent.
    bool m_filling = false;
};

} // namespace platform
