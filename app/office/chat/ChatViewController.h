#pragma once

#include "core/BaseMJTableView.h"
#include "office/chat/ChatBubbleText.h"
#include "office/chat/ChatRowLayout.h"
#include "office/chat/text/ZBFaceViewDelegate.h"
#include "office/mail/PushedMailScreen.h"

#include "platform/media/SpeexPlayerDelegate.h"
#include "platform/media/SpeexRecorderDelegate.h"
#include "platform/ui/FrameAnimationView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppRosterStorage.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <optional>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The conversation: one person or one room. Opened from the address book with a roster user,
// right after a room was created with its address, or from the recent chats with an archived
// contact (fromRecently). The history is the message archive's conversation with the peer,
// oldest first, scrolled to the last row whenever a message joins it; rows are built as they
// come into view and recycled. It is read a page at a time: on opening, the latest messages
// and a few screens above them; older ones while the person scrolls towards the top, so a
// long conversation opens and takes a new message as fast as a short one. Text goes out as "chat" (one to one) or
// "groupchat" (a room) with the input as typed; the return key sends and never inserts a
// line break; an input with nothing but blanks sends nothing. The face button shows the
// keyboard's picture while the faces are up, and a tap on it then goes back to typing. Pictures and voice clips travel as picture and voice bodies: a picked picture
// is fitted inside 423 x 626 with its shape kept and sent as a JPEG; hold-to-talk records
// a Speex clip, released outside the button it sends nothing. Received media are written
// once to their files and drawn as a thumbnail (full screen on a tap) or a play button whose
// icon animates until the clip has played. A body that looks like media but does not decode
// is drawn as text.
class ChatViewController : public PushedMailScreen,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::ImagePickerControllerDelegate,
                           public platform::SpeexRecorderDelegate,
                           public platform::SpeexPlayerDelegate,
                           public ZBFaceViewDelegate {
    Q_OBJECT
public:
    // A picked picture travels fitted inside this box, its shape kept.
    static constexpr int kPictureWidth = 423;
    static constexpr int kPictureHeight = 626;
    // The JPEG quality it travels at (0 to 100). The encoder's lowest quality leaves each
    // 8 x 8 block nearly one flat colour: a face or a sky arrives as visible bands. 50 keeps
    // the JPEG standard's own quantisation tables, unscaled: no bands, and a picture of this
    // size stays a body of tens of kilobytes.
    static constexpr int kPictureQuality = 50;

    explicit ChatViewController(bool isSingleChat, QObject *parent = nullptr);
    ~ChatViewController() override;

    bool isSingleChat() const { return m_isSingleChat; }
    bool fromRecently() const { return m_fromRecently; }
    void setFromRecently(bool on) { m_fromRecently = on; }
    std::optional<platform::XmppRosterUser> userObject() const { return m_userObject; }
    void setUserObject(const platform::XmppRosterUser &user) { m_userObject = user; }
    std::optional<platform::XmppArchivedContact> contactObject() const { return m_contactObject; }
    void setContactObject(const platform::XmppArchivedContact &contact) { m_contactObject = contact; }
    platform::XmppJID roomJID() const { return m_roomJID; }
    void setRoomJID(const platform::XmppJID &jid) { m_roomJID = jid; }

    // Messages read from the archive at a time, as the person scrolls up.
    static constexpr int kPageSize = 20;

    // The archived messages read so far, oldest first (the latest, and older ones as the
    // person scrolls up), and their row heights.
    QList<platform::XmppArchivedMessage> messages() const { return m_messages; }
    QList<int> rowHeights() const { return m_rowHeights; }
    // Whether the archive holds older messages of the conversation than those read.
    bool hasOlderMessages() const { return m_hasOlder; }
    // The peer's bare address the history is read for and messages go to.
    QString peer() const;
    QString imgageStr() const { return m_imgageStr; }
    QVariantMap emojiDic() const { return m_emojiDic; }
    QString audiofilePath() const { return m_audiofilePath; }
    platform::FrameAnimationView *objImgView() const { return m_objImgView; }
    BaseMJTableView *tableView() const { return m_table; }
    QPlainTextEdit *inputTextView() const { return m_input; }
    QWidget *editorBar() const { return m_editorBar; }
    QWidget *facePanel() const { return m_facePanel; }
    QWidget *morePanel() const { return m_morePanel; }
    QPushButton *holdToTalkButton() const { return m_holdButton; }
    QLabel *recordTip() const { return m_recordTip; }
    platform::ImagePickerController *imagePicker() const { return m_picker; }

    // The sender name an incoming row shows.
    QString senderName(const platform::XmppArchivedMessage &message) const;

    void sendMessage();
    void sendPicture(const QImage &picture);
    static QImage imageWithImage(const QImage &image, QSize size);
    void sharePhoto();
    void shareCameror();
    void recordStart();
    void recordStop();
    void recordCancel();
    void sendAudio();
    void playBtnClick(QPushButton *button);
    void seeImage(QLabel *imageView);
    void faceButtonAction();
    void moreButtonAction();
    void voiceButtonAction();
    void hidePanels();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_messages.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    void scrollViewDidEndDragging(platform::ScrollView *, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *) override;

    void imagePickerDidFinishPickingMedia(platform::ImagePickerController *, const QImage &original) override;
    void imagePickerDidCancel(platform::ImagePickerController *) override;
    void recordingFinished(platform::SpeexRecorder *, const QString &path, double seconds) override;
    void playingFinished(platform::SpeexPlayer *, const QString &path) override;
    bool respondsToDidSelecteFace() const override { return true; }
    void didSelecteFace(const QString &faceCode, bool isSelecteDelete) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initViews();
    void initEditorBar();
    void initPanels();
    void dataBinding();
    void readAgain();
    void controllerDidChangeContent();
    // Files what was archived since the last look, a batch at a time: a flood of messages
    // is read and laid out in slices the interface answers between.
    void takeArchived();
    void creatLabelArray();
    ChatRowLayout rowLayout(const platform::XmppArchivedMessage &message);
    // The stream whose archive the conversation is read from.
    static QString streamJid();
    // Reads older pages while less than two screens of rows lie above the shown ones,
    // keeping the shown rows where they are.
    void loadOlderNearTop();
    // What a body's row shows, decided once per body.
    ChatRowLayout::Kind kindOf(const platform::XmppArchivedMessage &message);
    // A media row's payload is decoded, written to its file and (a picture) made ready to
    // draw once, off the interface thread; the row shows it when it is done.
    void decodeMedia(const platform::XmppArchivedMessage &message, ChatRowLayout::Kind kind);
    void mediaDecoded(qint64 pk, const QImage &picture);
    void showPicture(QLabel *thumb, qint64 pk);
    void scrollToLastRow();
    // Scrolls the input so the line of its caret shows whole.
    void keepCaretInView();
    // What occupies the bottom under the editor bar: the keyboard, else an open panel.
    int occupiedBottom() const;
    // Puts the editor bar right above that, the table down to the bar.
    void layoutForBottom(int ms);
    void keyboardWillChangeFrame(const QVariantMap &info);
    void keyboardWillHide();
    // Hands the message to the chat service; its id, or nothing when it was not taken.
    std::optional<QString> sendBody(const QString &to, const QString &type, const QString &body);
    // The outbox's answers for what this screen sent.
    void messageNotKept(const QString &id);
    void messageRefused(const QString &id);
    // Marks each row in view that the server refused as not delivered (and no other).
    void showFailedMarks();
    // Says that the room refused the join (the error's condition), so nothing reaches it.
    void showRoomRefusal(const QString &condition);
    // The id an outgoing archived message was sent with (empty when not known).
    static QString sentId(const platform::XmppArchivedMessage &message);
    void stopAnimatingIcon();

    bool m_isSingleChat;
    bool m_fromRecently = false;
    std::optional<platform::XmppRosterUser> m_userObject;
    std::optional<platform::XmppArchivedContact> m_contactObject;
    platform::XmppJID m_roomJID;

    QList<platform::XmppArchivedMessage> m_messages;
    bool m_hasOlder = false;
    qint64 m_lastPk = 0;
    bool m_loadingOlder = false;
    QList<int> m_rowHeights;
    QList<ChatRowLayout> m_layouts;
    QHash<qint64, ChatRowLayout::Kind> m_kinds; // by archive key
    // Archived messages read and not yet filed into the conversation.
    QList<platform::XmppArchivedMessage> m_incoming;
    QTimer m_takeTimer;
    QElapsedTimer m_sinceTake;
    // Decoded pictures by archive key (a pixmap of the picture no larger than the screen,
    // drawn small as the thumbnail and whole full screen), and the keys of pictures the image
    // reader refused and of clips written, which are never decoded again.
    QCache<qint64, QPixmap> m_pictures{32 * 1024 * 1024};
    QSet<qint64> m_mediaDone;
    QSet<qint64> m_decoding;
    // What this screen sent and the outbox has not answered yet: id -> the typed text
    // (empty for a picture or a clip), put back into the input when it cannot be kept.
    QHash<QString, QString> m_sending;
    QVariantMap m_emojiDic;
    ChatBubbleText m_bubbles;
    QString m_imgageStr;
    QString m_audiofilePath;
    QPointer<platform::XmppMessageArchivingStorage> m_storage;
    QPointer<platform::FrameAnimationView> m_objImgView;
    QPointer<platform::ImagePickerController> m_picker;

    QPointer<BaseMJTableView> m_table;
    QPointer<QWidget> m_editorBar;
    QPointer<QPlainTextEdit> m_input;
    QPointer<QPushButton> m_voiceButton;
    QPointer<QPushButton> m_faceButton;
    QPointer<QPushButton> m_moreButton;
    QPointer<QPushButton> m_holdButton;
    QPointer<QWidget> m_facePanel;
    QPointer<QWidget> m_morePanel;
    QPointer<QLabel> m_recordTip;
    int m_keyboardHeight = 0;
    // Last, so that it goes first: the screen's end waits for the decodes under way, and
    // none answers a screen that is gone.
    QThreadPool m_work;
};
