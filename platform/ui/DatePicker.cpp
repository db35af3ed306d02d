/*
 * Shows a QDateTimeEdit as a date chooser: the editor holds the value and its limits, and its
 * change signal is passed on as valueChanged except while setDate runs.
 */
#include "platform/ui/DatePicker.h"

#include <QDateTimeEdit>

namespace platform {

DatePicker::DatePicker(QWidget *parent) : QWidget(parent), m_edit(new QDateTimeEdit(this))
{
    setObjectName(QStringLiteral("datePicker"));
    resize(320, 216);
    m_edit->setCalendarPopup(false);
    m_edit->setAlignment(Qt::AlignCenter);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_settingInCode)
            emit valueChanged();
    });
    setDatePickerMode(Mode::DateAndTime);
}

void DatePicker::setDatePickerMode(Mode mode)
{
    m_mode = mode;
    switch (mode) {
    case Mode::Time: m_edit->setDisplayFormat(QStringLiteral("HH:mm")); break;
    case Mode::Date: m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd")); break;
    case Mode::DateAndTime: m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm")); break;
    }
}

QDateTime DatePicker::date() const { return m_edit->dateTime(); }

void DatePicker::setDate(const QDateTime &date, bool)
{
    // The editor emits dateTimeChanged from inside setDateTime, so the flag has to surround the
    // call for the constructor's connection to stay quiet.
    m_settingInCode = true;
    m_edit->setDateTime(date);
    m_settingInCode = false;
}

void DatePicker::setMinimumDate(const QDateTime &date) { m_edit->setMinimumDateTime(date); }
void DatePicker::setMaximumDate(const QDateTime &date) { m_edit->setMaximumDateTime(date); }

// The editor stays a row 44 high in the vertical middle: at the initial height of 216 its top is
// at 86.
void DatePicker::resizeEvent(QResizeEvent *) { m_edit->setGeometry(0, (height() - 44) / 2, width(), 44); }

} // namespace platform
