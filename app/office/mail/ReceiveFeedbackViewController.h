#pragma once

#include "office/mail/FileModel.h"
#include "office/mail/PushedMailScreen.h"

#include <memory>

// The receivers' feedback on a sent mail. Until its function is built it shows its title, the back button and a note.
class ReceiveFeedbackViewController : public PushedMailScreen {
    Q_OBJECT
public:
    explicit ReceiveFeedbackViewController(QObject *parent = nullptr);

    std::shared_ptr<FileModel> fileModel() const { return m_fileModel; }
    void setFileModel(std::shared_ptr<FileModel> value) { m_fileModel = value; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<FileModel> m_fileModel;
};
