/*
 * Builds a properties dialog as a two-column form. The constructor fills in the file's own rows at
 * once: name, folder, size or kind, dates and link target. For a picture file, a worker thread
 * reads its photo facts while a placeholder row waits. When the worker finishes, showFacts swaps
 * the placeholder for picture, camera and location sections, resizes the dialog, sets Complete and
 * emits completed. Each value row is a selectable plain-text label whose objectName is the field
 * name, and that is how Value finds it again.
 */
#include "browser/propertiesdialog.h"
#include "engine/extensions.h"
#include "platform/photofacts.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

// Formats one coordinate as its absolute value with five decimals in the user's locale, and the
// sign picks the letter: -33.8688 with "N"/"S" gives "33.86880° S".
QString Degrees(double value, const QString &positive, const QString &negative)
{
    return QStringLiteral("%1° %2").arg(QLocale().toString(std::abs(value), 'f', 5), value < 0 ? negative : positive);
}

}  // namespace

TPropertiesDialog::TPropertiesDialog(const QString &path, QWidget *parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    const QFileInfo info(path);
    setWindowTitle(tr("Properties of %1").arg(info.fileName()));
    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight);
    layout->addLayout(m_form);

    const QLocale locale;
    addSection(tr("File"));
    addRow("laName", tr("Name:"), info.fileName());
    addRow("laFolder", tr("Folder:"), QDir::toNativeSeparators(info.absolutePath()));
    // A folder gets a Kind row instead of a Size row.
    if (info.isDir()) {
        addRow("laKind", tr("Kind:"), tr("Folder"));
    } else {
        addRow("laSize", tr("Size:"),
               tr("%1 (%2 bytes)").arg(locale.formattedDataSize(info.size()), locale.toString(info.size())));
    }
    addRow("laModified", tr("Modified:"), locale.toString(info.lastModified(), QLocale::LongFormat));
    // Not every file system keeps a creation time, so the row is left out when the time is
    // invalid.
    if (info.birthTime().isValid())
        addRow("laCreated", tr("Created:"), locale.toString(info.birthTime(), QLocale::LongFormat));
    if (info.isSymLink())
        addRow("laLink", tr("Link to:"), QDir::toNativeSeparators(info.symLinkTarget()));

    // Only non-folder files that IsPictureFile accepts start the worker read; any other path is
    // complete as soon as the constructor ends.
    if (!info.isDir() && IsPictureFile(path)) {
        m_reading = new QLabel(tr("Reading the picture's details..."), this);
        m_reading->setObjectName(QStringLiteral("laReading"));
        m_form->addRow(m_reading);
        // The watcher is a child of the dialog and lives on the GUI thread, so its finished signal
        // and showFacts run there. The lambda runs ReadPhotoFacts on Qt's global thread pool with
        // its own copy of the path.
        auto *watcher = new QFutureWatcher<TPhotoFacts>(this);
        connect(watcher, &QFutureWatcher<TPhotoFacts>::finished, this, [this, watcher] {
            showFacts(watcher->result());
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run([path] { return ReadPhotoFacts(path); }));
    } else {
        m_complete = true;
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The first heading of the form gets no top margin; each later one gets 8 pixels so the sections
// stand apart.
void TPropertiesDialog::addSection(const QString &title)
{
    auto *label = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), this);
    if (m_form->rowCount() > 0)
        label->setContentsMargins(0, 8, 0, 0);
    m_form->addRow(label);
}

// An empty value adds no row, so callers can pass optional facts as they are and Value then
// returns empty for them. The name becomes the label's objectName for Value's lookup, and
// plain-text format keeps markup in a file name from being rendered.
void TPropertiesDialog::addRow(const char *name, const QString &label, const QString &value)
{
    if (value.isEmpty())
        return;
    auto *v = new QLabel(value, this);
    v->setObjectName(QLatin1String(name));
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setTextFormat(Qt::PlainText);
    m_form->addRow(label, v);
}

QString TPropertiesDialog::Value(const QString &field) const
{
    const auto *label = findChild<QLabel *>(field);
    return label ? label->text() : QString();
}

void TPropertiesDialog::showFacts(const TPhotoFacts &f)
{
    // QFormLayout::removeRow deletes the placeholder label along with its row, so the pointer is
    // cleared so that nothing uses the deleted label.
    if (m_reading) {
        m_form->removeRow(m_reading);
        m_reading = nullptr;
    }
    const QLocale locale;
    addSection(tr("Picture"));
    if (f.pixels.isValid()) {
        // For example, 6000 × 4000 pixels gives 24,000,000 / 1e6 = 24.0 megapixels.
        const double mp = double(f.pixels.width()) * f.pixels.height() / 1e6;
        addRow("laPixels", tr("Pixels:"),
               tr("%1 × %2 (%3 megapixels)")
                   .arg(f.pixels.width())
                   .arg(f.pixels.height())
                   .arg(locale.toString(mp, 'f', 1)));
    } else {
        addRow("laPixels", tr("Pixels:"), tr("cannot be read"));
    }
    if (f.taken.isValid())
        addRow("laTaken", tr("Taken:"), locale.toString(f.taken, QLocale::LongFormat));
    // The camera section opens only when the camera, lens or exposure is known; an aperture, ISO,
    // focal length or flash alone does not show it.
    if (!f.camera.isEmpty() || !f.lens.isEmpty() || !f.exposure.isEmpty()) {
        addSection(tr("Camera"));
        addRow("laCamera", tr("Camera:"), f.camera);
        addRow("laLens", tr("Lens:"), f.lens);
        addRow("laExposure", tr("Exposure:"), f.exposure);
        addRow("laAperture", tr("Aperture:"), f.aperture);
        addRow("laIso", tr("ISO:"), f.iso);
        addRow("laFocalLength", tr("Focal length:"), f.focalLength);
        addRow("laFlash", tr("Flash:"), f.flash);
    }
    // Both coordinates must be present for a Location section; the altitude is shown only inside
    // it, rounded to whole metres.
    if (f.latitude && f.longitude) {
        addSection(tr("Location"));
        addRow("laPosition", tr("Position:"),
               Degrees(*f.latitude, tr("N"), tr("S")) + QStringLiteral(", ") + Degrees(*f.longitude, tr("E"), tr("W")));
        if (f.altitude)
            addRow("laAltitude", tr("Altitude:"), tr("%1 m").arg(locale.toString(*f.altitude, 'f', 0)));
    }
    // The dialog grows to fit the added rows. Complete is set before completed is emitted, so a
    // listener that checks it sees true.
    adjustSize();
    m_complete = true;
    emit completed();
}
