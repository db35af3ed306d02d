#pragma once

#include "office/mail/AddContactViewControllerDelegate.h"
#include "office/mail/FileModel.h"
#include "office/mail/FileTypeModel.h"
#include "office/mail/GroupModel.h"
#include "office/mail/PushedMailScreen.h"

#include "core/CustomTextView.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace platform {
class KeyboardAvoidance;
} // namespace platform

// "写邮件": writes and sends one mail (a new one, a reply or a forward) to recipients
// picked from the organisation tree, with a subject, a body and a category from the
// server's list. Sending leaves the screen open with its fields as they were.
//
// The form is filled from the mail it answers or forwards on its first appearance only, so
// coming back from the picker keeps what was typed. The picker's result replaces the
// chosen recipients; a reply's sender (type "2") stays among them, once. The receiver list
// sent names each code and type once. Without a stored login the send presents the login
// screen and sends nothing.
class SendMessageViewController : public PushedMailScreen,
                                  public AddContactViewControllerDelegate,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMenuRowHeight = 30;
    static constexpr int kMenuHeight = 160;
    explicit SendMessageViewController(QObject *parent = nullptr);

    std::shared_ptr<FileModel> filemodel() const { return m_filemodel; }
    void setFilemodel(std::shared_ptr<FileModel> value) { m_filemodel = value; }
    bool isReply() const { return m_isReply; }
    void setIsReply(bool value) { m_isReply = value; }

    QLineEdit *contactTF() const { return m_contactTF; }
    QLineEdit *titleTF() const { return m_titleTF; }
    CustomTextView *contents() const { return m_contents; }
    QPushButton *typeBtn() const { return m_typeBtn; }
    QPushButton *addContactsButton() const { return m_addButton; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    platform::TableView *menu() const { return m_menu; }
    QList<std::shared_ptr<GroupModel>> contactsArr() const { return m_contactsArr; }
    QList<std::shared_ptr<FileTypeModel>> typearr() const { return m_typearr; }
    QStringList nameArray() const { return m_nameArray; }
    QVariantList receiversIdArray() const { return m_receiversIdArray; }
    double keyboardHeight() const;
    // The scroll beyond the overshoot when the body begins editing: 120 on a screen of
    // 640 × 1136 pixels (320 × 568 points), 65 otherwise.
    static int bodyScrollExtra();

    void getContacts(const QList<std::shared_ptr<GroupModel>> &contacts) override;
    void addContacts();
    void changeType();
    void showtable();
    void sendMessage();
    void loadType();

    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_typearr.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return kMenuRowHeight; }
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillForm();
    void afterChangetype(const QVariant &reply);
    void afterSendMessage(const QVariant &reply);
    void setTypeButtonOpen(bool open);
    void endEditing();
    void alert(const QString &message);

    std::shared_ptr<FileModel> m_filemodel;
    bool m_isReply = false;
    bool m_filled = false;
    QPointer<QLineEdit> m_contactTF;
    QPointer<QLineEdit> m_titleTF;
    QPointer<CustomTextView> m_contents;
    QPointer<QPushButton> m_typeBtn;
    QPointer<QPushButton> m_addButton;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::TableView> m_menu;
    platform::KeyboardAvoidance *m_keyboard = nullptr;
    QList<std::shared_ptr<GroupModel>> m_contactsArr;
    QList<std::shared_ptr<FileTypeModel>> m_typearr;
    QStringList m_nameArray;
    QVariantList m_receiversIdArray;
    QByteArray m_jsonData;
};
