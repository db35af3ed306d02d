#pragma once

#include "office/mail/MailPaging.h"
#include "office/mail/MailRequests.h"
#include "core/BaseMJTableView.h"
#include "core/BaseViewController.h"

#include <QMap>
#include <QPointer>
#include <functional>

class MessageListCell;
class QPushButton;

// What the mail folders listed in MessageListCell rows share (inbox, sent folder, trash):
// one folder filter paged ten at a time (the page number is advanced before a next-page
// request and never stepped back; a page shorter than ten ends the list until the first page
// is loaded again; a pull counts from where it let go), 92-point rows, and
// an edit mode whose choices follow the mails, keyed by fileCode: a reload drops the
// choices no longer listed, and the chosen count and select-all always follow the kept
// choices, so a change names exactly the mails shown as chosen.
//
// Every request needs a stored login: without one the screen presents the login screen
// and sends nothing.
class MailFolderViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSelectAllTag = 99;

    explicit MailFolderViewController(QObject *parent = nullptr);

    // A 40 x 20 title button of the navigation bar in the 16-pixel system font.
    static QPushButton *titleButton(const QString &title, const QString &objectName);

    qint64 page() const { return m_page; }
    FileModelList fileModelArray() const { return m_rows; }
    // The chosen mails by fileCode.
    QMap<QString, std::shared_ptr<FileModel>> selectEmailModels() const { return m_choices; }
    int selectCount() const { return m_selectCount; }
    bool isSelectAll() const { return m_isSelectAll; }
    // The mail references of the last change sent.
    QVariantList fileCodeArr() const { return m_fileCodeArr; }
    BaseMJTableView *listView() const { return m_list; }
    QWidget *editView() const { return m_editView; }
    bool isEditing() const;

    // A folder pushed from the inbox: the right button "编辑" switches edit mode; the edit
    // bar slides up from below the screen's view in 0.35 s while the list shortens by the
    // bar's height, and back.
    void editAction();
    virtual void showEditView();
    virtual void hideEditView();
    // The edit bar's buttons act by their tag.
    void buttonAction(QPushButton *button);
    void selectAll(QPushButton *button);
    // Moves the chosen mails to the trash ("isdeleted" "1").
    virtual void deleteChosen();
    void cancel();
    void clearData();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_rows.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    bool canEditRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return true; }
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView *, platform::IndexPath) override
    {
        return platform::TableViewCellEditingStyle::None;
    }
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF velocity, QPoint *target) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

protected:
    struct EditButton {
        QString objectName;
        QString normal;
        QString selected;
        std::function<void(QPushButton *)> action;
    };
    // The list with its pull-down header and pull-up footer, this screen its data source
    // and delegate.
    BaseMJTableView *makeList(const QRect &frame, const QString &objectName);
    // The edit bar over "bottombar_bg.png" with one button per entry, tagged from 99 on in
    // order, each touch going to buttonAction(); select-all (the first) is checkable.
    QWidget *makeEditBar(QWidget *parent, const QRect &frame, const QList<EditButton> &buttons);
    // Select all, delete (deleteChosen) and cancel, as the inbox and the sent folder have them.
    QList<EditButton> selectDeleteCancel();
    // A pushed folder's list (0, 0, W, H - 64), its right button "编辑" and its edit bar
    // just below the view's visible area; the tab bar is hidden while it shows.
    void initPushedFolder(const QString &listName, const QList<EditButton> &buttons);
    void viewWillAppear(bool animated) override;

    virtual QVariantMap folderFilter() const = 0;
    // The first page: the page number back to 1; an overlay with `hudText` while it loads
    // (none when empty); without a reply, the toast `failureText` (none when empty).
    void loadFirstPage(const QString &hudText, const QString &failureText);
    // The first page from a pull-down (or after a change); ends the header's progress.
    void loadNewPage();
    // The next page from a pull-up; ends the footer's progress; an empty page adds nothing.
    void loadNextPage();
    // What a pull-down and a pull-up start.
    virtual void loadNew() { loadNewPage(); }
    virtual void loadMore() { loadNextPage(); }
    // After the rows of a first page replaced the list, before it is reloaded.
    virtual void firstPageShown() {}

    // A row touched outside edit mode.
    virtual void openMail(const std::shared_ptr<FileModel> &mail, platform::IndexPath ip) = 0;
    // The unread mark: shown for "0", hidden for "1"; other values leave it as it was, or
    // hide it when this answers true.
    virtual bool hidesReadMarkForOtherValues() const { return true; }

    // A state change of the chosen mails, in list order: nothing chosen shows `emptyText`
    // and sends nothing. Otherwise the overlay `hudText`, then "请求超时" without a reply;
    // "result" 1: `successText`, the choices cleared, edit mode off and the first page
    // again; 0 or missing: `failureText`; any other value says nothing. Except on success
    // the screen stays in edit mode with its choices.
    struct Change {
        QString key;
        QString value;
        QString emptyText;
        QString hudText;
        QString successText;
        QString failureText;
    };
    bool hasChoices();
    void sendChange(const Change &change);

    bool ensureLogin();
    void slide(QWidget *widget, QPoint to);
    QPushButton *selectAllButton() const;
    static constexpr int kSlideMs = 350;

private:
    void toggleChoice(platform::IndexPath ip);
    // Drops choices no longer listed and recomputes the count and select-all from the rest.
    void recountChoices();
    void afterChange(const Change &change, const QVariant &reply);
    void showFirstPage(const QVariant &reply);

    qint64 m_page = 1;
    FileModelList m_rows;
    QMap<QString, std::shared_ptr<FileModel>> m_choices;
    int m_selectCount = 0;
    bool m_isSelectAll = false;
    QVariantList m_fileCodeArr;
    MailPaging m_paging;
    QPointer<BaseMJTableView> m_list;
    QPointer<QWidget> m_editView;
    QMap<int, std::function<void(QPushButton *)>> m_buttonActions;
    bool m_pushed = false;
};
