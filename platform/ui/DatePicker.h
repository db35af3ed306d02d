#pragma once

#include <QDateTime>
#include <QWidget>

class QDateTimeEdit;

namespace platform {

// A date (or time, or both) chooser; valueChanged follows every change a person makes.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Time, Date, DateAndTime };

    explicit DatePicker(QWidget *parent = nullptr);

    Mode datePickerMode() const { return m_mode; }
    void setDatePickerMode(Mode mode);
    QDateTime date() const;
    void setDate(const QDateTime &date, bool animated = false);
    void setMinimumDate(const QDateTime &date);
    void setMaximumDate(const QDateTime &date);

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Mode m_mode = Mode::DateAndTime;
    QDateTimeEdit *m_edit;
    bool m_settingInCode = false;
};

} // namespace platform
