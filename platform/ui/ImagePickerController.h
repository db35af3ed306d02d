#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace platform {

class ImagePickerController;

// Told what the picker chose, on the main thread.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The picture as chosen (the unedited original).
    virtual void imagePickerDidFinishPickingMedia(ImagePickerController *, const QImage &original) = 0;
    virtual void imagePickerDidCancel(ImagePickerController *) = 0;
};

// The picture picker. On the desktop every source (the album, the camera) is a file dialog
// that is opened, never run modally; a test sets a fixture instead: a picture file to answer
// with, or an empty path to cancel, answered on the next turn of the event loop. A file that
// cannot be read as a picture (not one, or larger than the reader's allocation limit) counts
// as a cancel, with errorString() saying why.
class ImagePickerController : public QObject {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    explicit ImagePickerController(QObject *parent = nullptr);
    ~ImagePickerController() override;

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    ImagePickerControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(ImagePickerControllerDelegate *d) { m_delegate = d; }

    void present(QWidget *over);
    void dismiss();
    bool isPresented() const { return m_presented; }
    // Why the last answer was a cancel although a file was chosen (not a picture, too large).
    QString errorString() const { return m_error; }

    // For tests: the answer of every picker from now on (a picture path, or "" to cancel);
    // nothing to go back to the file dialog.
    static void setFixture(const std::optional<QString> &path);

private:
    void answer(const QString &path);

    SourceType m_sourceType = SourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    bool m_presented = false;
    QString m_error;
    ImagePickerControllerDelegate *m_delegate = nullptr;
    QPointer<QFileDialog> m_dialog;
};

} // namespace platform
