/*
 * Edits the pixel width, height, resolution and background colour of image output. LoadSettings
 * copies the whole output settings into m_out and fills the edits. OK is routed to btnOkClick,
 * which checks the numbers and only then writes them into m_out and accepts. After an accepted
 * dialog, Execute calls StoreSettings, which copies the four values into the caller's settings
 * and, when SetSettingsPaths was called, into the product's settings store.
 */
#include "layout/imageoptions.h"

#include "controls/colorbox.h"
#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "storage/settingscatalog.h"

#include <QFormLayout>
#include <QCoreApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TImageOptionsForm::TImageOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TImageOptionsForm"));
    setWindowTitle(tr("Image Settings"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each edit takes at most `digits` characters, with a validator from 0 to 99999 for 5 digits
    // or to 9999 for any other count; the validator is parented to the edit and goes with it.
    auto edit = [&](QLineEdit *&e, const char *name, int digits) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(digits);
        e->setValidator(new QIntValidator(0, digits == 5 ? 99999 : 9999, e));
        e->setAlignment(Qt::AlignRight);
    };
    edit(aedPixelsX, "aedPixelsX", 5);
    edit(aedPixelsY, "aedPixelsY", 5);
    edit(aedResolution, "aedResolution", 4);
    form->addRow(tr("Width (Pixels):"), aedPixelsX);
    form->addRow(tr("Height (Pixels):"), aedPixelsY);
    form->addRow(tr("Resolution (DPI):"), aedResolution);
    acsColor = new TColorSelector(this);
    acsColor->setObjectName(QStringLiteral("acsColor"));
    form->addRow(tr("Background Color:"), acsColor);
    top->addLayout(form);
    AddOkCancelRow(this, top, &btnOk, &btnCancel, false);
    connect(btnOk, &QPushButton::clicked, this, &TImageOptionsForm::btnOkClick);
    // The default shows a message box titled with the application name.
    showInformation = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, QCoreApplication::applicationName(), text);
    };
    setMinimumWidth(280);
}

void TImageOptionsForm::LoadSettings(const TOutputSettings &out)
{
    m_out = out;
    aedPixelsX->setText(QString::number(out.OutImageWidth));
    aedPixelsY->setText(QString::number(out.OutImageHeight));
    aedResolution->setText(QString::number(out.OutImageDpi));
    acsColor->SetSelected(out.OutImageColor);
}

void TImageOptionsForm::btnOkClick()
{
    // An empty or unparsable edit keeps the value loaded, so clearing the width and pressing OK
    // keeps m_out's width rather than failing the check.
    auto read = [](const QLineEdit *e, int current) {
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        return ok ? v : current;
    };
    const int w = read(aedPixelsX, m_out.OutImageWidth);
    const int h = read(aedPixelsY, m_out.OutImageHeight);
    const int dpi = read(aedResolution, m_out.OutImageDpi);
    if (w < Setting::OutImageWidth.lo || h < Setting::OutImageHeight.lo) {
        showInformation(this, tr("Minimum width and height is 100 pixels"));
        return;
    }
    if (dpi < Setting::OutImageDpi.lo || dpi > Setting::OutImageDpi.hi) {
        showInformation(this, tr("DPI value must be between 50 and 1200"));
        return;
    }
    // A page bitmap of more pixels than this cannot be made.
    if (qint64(w) * h > kMaxOutImagePixels) {
        // The size check multiplies in 64 bits, because 99999 x 99999 is near ten billion and
        // would overflow an int; the message divides as integers, so it shows whole millions.
        showInformation(this, tr("The image is too large: at most %L1 million pixels")
                                  .arg(kMaxOutImagePixels / 1'000'000));
        return;
    }
    // m_out changes only after every check has passed; a refused OK leaves the loaded values.
    m_out.OutImageWidth = w;
    m_out.OutImageHeight = h;
    m_out.OutImageDpi = dpi;
    m_out.OutImageColor = acsColor->Selected();
    accept();
}

void TImageOptionsForm::StoreSettings(TOutputSettings &out) const
{
    out.OutImageWidth = m_out.OutImageWidth;
    out.OutImageHeight = m_out.OutImageHeight;
    out.OutImageDpi = m_out.OutImageDpi;
    out.OutImageColor = m_out.OutImageColor;
    // Without settings paths, only the caller's settings change.
    if (m_paths) {
        TSettingsStore ini(m_paths->product);
        WriteSetting(ini, Setting::OutImageWidth, out.OutImageWidth);
        WriteSetting(ini, Setting::OutImageHeight, out.OutImageHeight);
        WriteSetting(ini, Setting::OutImageDpi, out.OutImageDpi);
        WriteSetting(ini, Setting::OutImageColor, out.OutImageColor);
    }
}

int TImageOptionsForm::Execute(TOutputSettings &out, QWidget *owner)
{
    LoadSettings(out);
    const int result = ShowModalDimmed(this, owner);
    if (result == QDialog::Accepted)
        StoreSettings(out);
    return result;
}
