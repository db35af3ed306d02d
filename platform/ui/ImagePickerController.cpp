/*
 * Turns a file dialog or a preset fixture into a delegate call. present() arranges for a path to
 * reach answer(), which reads the picture and reports it, or reports a cancel for an empty or
 * unreadable path. m_presented stays set after an answer; only dismiss() clears it, and an answer
 * arriving after that is dropped.
 */
#include "platform/ui/ImagePickerController.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

namespace platform {

namespace {

std::optional<QString> &fixture()
{
    static std::optional<QString> path;
    return path;
}

} // namespace

ImagePickerController::ImagePickerController(QObject *parent) : QObject(parent) {}

ImagePickerController::~ImagePickerController() { dismiss(); }

void ImagePickerController::setFixture(const std::optional<QString> &path) { fixture() = path; }

void ImagePickerController::present(QWidget *over)
{
    m_presented = true;
    // No value means the real dialog; a value holding an empty path is a cancel.
    if (const std::optional<QString> path = fixture()) {
        QMetaObject::invokeMethod(this, [this, p = *path] { answer(p); }, Qt::QueuedConnection);
        return;
    }
    const QString title = m_sourceType == SourceType::Camera ? QStringLiteral("拍照") : QStringLiteral("照片");
    m_dialog = new QFileDialog(over ? over->window() : nullptr, title,
                               QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                               QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { answer(file); });
    connect(m_dialog, &QFileDialog::rejected, this, [this] { answer(QString()); });
    m_dialog->open();
}

void ImagePickerController::answer(const QString &path)
{
    if (!m_presented)
        return;
    QImageReader reader(path);
    const QImage image = path.isEmpty() ? QImage() : reader.read();
    // Set before the delegate is called, so it can read errorString() from inside the cancel.
    m_error = !path.isEmpty() && image.isNull() ? reader.errorString() : QString();
    if (!m_delegate)
        return;
    if (image.isNull())
        m_delegate->imagePickerDidCancel(this);
    else
        m_delegate->imagePickerDidFinishPickingMedia(this, image);
}

void ImagePickerController::dismiss()
{
    m_presented = false;
    if (m_dialog) {
        // Closing an open dialog emits rejected(), which is not to reach this object any more;
        // WA_DeleteOnClose then deletes the dialog.
        m_dialog->disconnect(this);
        m_dialog->close();
    }
}

} // namespace platform
