#pragma once

#include "office/mail/FileModel.h"
#include "office/mail/PushedMailScreen.h"

#include <memory>

// Writing, replying to and forwarding a mail. Until its function is built it shows its title, the back button and a note.
class SendMessageViewController : public PushedMailScreen {
    Q_OBJECT
public:
    explicit SendMessageViewController(QObject *parent = nullptr);

    std::shared_ptr<FileModel> filemodel() const { return m_filemodel; }
    void setFilemodel(std::shared_ptr<FileModel> value) { m_filemodel = value; }
    bool isReply() const { return m_isReply; }
    void setIsReply(bool value) { m_isReply = value; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<FileModel> m_filemodel;
    bool m_isReply = false;
};
