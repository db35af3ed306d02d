/*
 * Drives alerts, action sheets, pickers and date pickers and checks what they tell their
 * delegates. Alerts and sheets are shown over a plain screen, and the Answers delegate records the
 * tag and button index of each answer. The pickers are used without being shown. Setting a
 * picker's row or a date in code stays silent, whereas choosing a row as a person would is
 * reported.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using testsupport::ScreenDriver;

namespace {
class Answers : public platform::AlertViewDelegate, public platform::ActionSheetDelegate {
public:
    // Alerts and sheets share this one list, so a test tells them apart by tag; one without a tag
    // set is recorded under 0.
    QList<QPair<int, int>> got; // tag, button
    void clickedButtonAtIndex(platform::AlertView *alert, int index) override { got.append({alert->tag(), index}); }
    void clickedButtonAtIndex(platform::ActionSheet *sheet, int index) override { got.append({sheet->tag(), index}); }
};

class DialogsTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ScreenDriver::show(new platform::ViewController);
    }
    Answers answers;
};
} // namespace

TEST_F(DialogsTest, AlertShowsItsTextsAndAnswersTheDelegateWithTheTappedButton)
{
    auto *alert = new platform::AlertView("提示", "确定退出当前账号？", &answers, "取消", {"确定"});
    alert->setTag(101);
    alert->show();
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1);
    EXPECT_TRUE(ScreenDriver::isShowing("提示"));
    EXPECT_TRUE(ScreenDriver::isShowing("确定退出当前账号？"));
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"取消", "确定"}));
    EXPECT_TRUE(answers.got.isEmpty()) << "nothing waits for the answer";
    ScreenDriver::tapText("确定");
    // The cancel title comes first in an alert, so index 0 is cancel and 1 the confirming button
    // that was tapped.
    EXPECT_EQ(answers.got, (QList<QPair<int, int>>{{101, 1}}));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
}

TEST_F(DialogsTest, AlertWithTextInputKeepsTheTypedText)
{
    auto *alert = new platform::AlertView("密码", QString(), &answers, QString(), {"好"});
    alert->setAlertViewStyle(platform::AlertView::Style::SecureTextInput);
    alert->show();
    QLineEdit *field = alert->textFieldAtIndex(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText("secret");
    QString seen;
    // A local struct cannot reach the test's variables, hence the pointer to seen. The text is
    // read inside the callback, so the field must still exist while the delegate is being told.
    struct Reader : platform::AlertViewDelegate {
        QString *out;
        void clickedButtonAtIndex(platform::AlertView *a, int) override { *out = a->textFieldAtIndex(0)->text(); }
    } reader;
    reader.out = &seen;
    alert->setDelegate(&reader);
    alert->pressButton(0);
    EXPECT_EQ(seen, "secret");
}

TEST_F(DialogsTest, ActionSheetOrdersDestructiveOthersCancelAndATapOutsideCancels)
{
    // The constructor takes cancel before destructive, but the buttons are numbered as shown:
    // destructive 0, the others 1 and 2, cancel 3. Tapping QQ therefore answers 2.
    auto *sheet = new platform::ActionSheet("分享", &answers, "取消", "删除", {"微信", "QQ"});
    sheet->setTag(7);
    sheet->showInView(ScreenDriver::window());
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"删除", "微信", "QQ", "取消"}));
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    ScreenDriver::tapText("QQ");
    EXPECT_EQ(answers.got.last(), (QPair<int, int>{7, 2}));

    auto *again = new platform::ActionSheet(QString(), &answers, "取消", QString(), {"微信"});
    again->showInView(ScreenDriver::window());
    // The point is in the sheet's own coordinates. The sheet covers more than its buttons, and a
    // press near its top left corner lands outside them.
    QTest::mouseClick(again, Qt::LeftButton, {}, QPoint(10, 10));
    // An empty destructive title makes no button, so the one other button is 0 and cancel is 1.
    EXPECT_EQ(answers.got.last(), (QPair<int, int>{0, 1}));
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().isEmpty());
}

namespace {
class Regions : public platform::PickerViewDataSource, public platform::PickerViewDelegate {
public:
    QList<QPair<int, int>> chosen;
    int numberOfComponentsInPickerView(platform::PickerView *) override { return 2; }
    int numberOfRowsInComponent(platform::PickerView *, int c) override { return c == 0 ? 3 : 2; }
    QString titleForRow(platform::PickerView *, int row, int c) override { return QString("%1-%2").arg(c).arg(row); }
    // Records the row first and the component second, the order of the callback's own arguments.
    void didSelectRow(platform::PickerView *, int row, int c) override { chosen.append({row, c}); }
};
} // namespace

TEST_F(DialogsTest, PickerAsksItsRowsAndReportsAChoice)
{
    Regions regions;
    platform::PickerView picker;
    picker.setDataSource(&regions);
    picker.setDelegate(&regions);
    picker.reloadAllComponents();
    EXPECT_EQ(picker.numberOfComponents(), 2);
    EXPECT_EQ(picker.numberOfRowsInComponent(0), 3);
    EXPECT_EQ(picker.titleOf(1, 1), "1-1");
    // Row 2 of component 0, the last of its three rows.
    picker.selectRow(2, 0);
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    EXPECT_TRUE(regions.chosen.isEmpty()) << "selecting in code tells nobody";
    picker.chooseRow(1, 1);
    EXPECT_EQ(regions.chosen, (QList<QPair<int, int>>{{1, 1}}));
}

TEST_F(DialogsTest, DatePickerReportsOnlyChangesAPersonMakes)
{
    platform::DatePicker picker;
    picker.setDatePickerMode(platform::DatePicker::Mode::Date);
    QSignalSpy changed(&picker, &platform::DatePicker::valueChanged);
    const QDateTime day(QDate(2015, 9, 1), QTime(0, 0));
    picker.setDate(day);
    EXPECT_EQ(picker.date(), day);
    EXPECT_EQ(changed.count(), 0);
    // The new minimum lies after the date that was set, so the picker has to move from 1 September
    // 2015 up to 1 January 2016 by itself.
    picker.setMinimumDate(QDateTime(QDate(2016, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker.date().date(), QDate(2016, 1, 1));
}
